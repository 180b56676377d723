#include "shell/print/qt_printer.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>

#include "shell/files/file_store.h"
#include "shell/print/print_service_job.h"
#include "shell/qt/qt_columns.h"
#include "shell/qt/qt_fonts.h"
#include "shell/qt/qt_message_box.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/qt_title_bar.h"

namespace {

// A later document of the same context must not replace the file of an earlier one: it goes
// to the first free name "name-2.pdf", "name-3.pdf" and so on beside it.
QString NextFreeFile(const QString& first) {
    const QFileInfo info(first);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    for (int number = 2;; ++number) {
        const QString candidate = stem + QLatin1Char('-') + QString::number(number) + suffix;
        if (!QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
}

// Without page numbers the dialog offers no page range at all; Qt's own option only disables
// some of its buttons, and only once the dialog is shown. With a print service's printer
// chosen, Qt fills the file of its PDF entry with a name of its own in the home folder; the
// program's proposal stands there instead, so that choosing PDF writes where the program said.
//
// Qt's own check of the PDF file on OK opens it for appending, which follows a planted link,
// creates the file at a dangling link's end and waits on a named pipe; OK here only asks
// whether an existing file is to be replaced, and the file layer judges the file when the
// document is written.
//
// The dialog is destroyed only once the loop runs again (see RunPrintDialog), and holds its
// printer until then: Qt's dialog keeps a bare pointer to it to its end. The hold is a base
// listed before the dialog, so that the printer goes after the dialog, never before it.
struct TPrinterHold {
    std::shared_ptr<QPrinter> HeldPrinter;
};

class THostPrintDialog : private TPrinterHold, public QPrintDialog {
  public:
    THostPrintDialog(std::shared_ptr<QPrinter> printer, QWidget* owner, bool pageRange,
                     QString proposedFile, const TModalHook& hook)
        : TPrinterHold{std::move(printer)},
          QPrintDialog(HeldPrinter.get(), owner),
          PageRange(pageRange),
          ProposedFile(std::move(proposedFile)),
          Hook(hook) {
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            QObject::disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
            QObject::connect(buttons, &QDialogButtonBox::accepted, this,
                             &THostPrintDialog::AcceptChosenFile);
        }
    }
    void setVisible(bool visible) override {
        QPrintDialog::setVisible(visible);
        if (!visible) {
            return;
        }
        if (!PageRange) {
            if (auto* range = findChild<QWidget*>(QStringLiteral("gbPrintRange"))) {
                range->hide();
            }
        }
        if (printer()->outputFormat() != QPrinter::PdfFormat) {
            if (auto* file = findChild<QLineEdit*>(QStringLiteral("filename"))) {
                file->setText(ProposedFile);
            }
        }
    }

  private:
    void AcceptChosenFile() {
        auto* file = findChild<QLineEdit*>(QStringLiteral("filename"));
        if (file != nullptr && file->isEnabled() && FileExists(ToHostPath(file->text())) &&
            RunMessageBox(
                this, ToHostPath(file->text()) + " already exists.\rDo you want to overwrite it?",
                ToHostText(windowTitle()), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                PlatformTitleBarsIgnoreFlags(), Hook) != IDYES) {
            return;
        }
        accept();
    }

    bool PageRange;
    QString ProposedFile;
    const TModalHook& Hook;
};

// Room for the PDF of a long report (a thousand lines take about 50 KiB); a longer one grows.
constexpr qsizetype PdfRoom = 256 * 1024;

class TQtPrintDC : public TPrintDC {
  public:
    explicit TQtPrintDC(std::shared_ptr<QPrinter> printer)
        : Printer(std::move(printer)), Font(PrinterDefaultFont()) {}

    // A context released in the middle of a document abandons it, as the printer would.
    ~TQtPrintDC() override {
        if (Painter.isActive()) {
            if (!Pdf) {
                Printer->abort();
            }
            Painter.end();
        }
    }

    bool GetTextMetrics(TTextMetric& metrics) override {
        if (!Printer->isValid()) {
            return false;
        }
        const QFontMetrics font(Font, Printer.get());
        metrics.tmHeight = font.height();
        metrics.tmAscent = font.ascent();
        metrics.tmDescent = font.descent();
        metrics.tmExternalLeading = std::max(0, font.leading());
        const int em = qRound(Font.pointSizeF() * Printer->logicalDpiY() / 72.0);
        metrics.tmInternalLeading = std::max(0, font.height() - em);
        metrics.tmAveCharWidth = font.averageCharWidth();
        // The widest character that can be printed; Qt's maxWidth() counts glyphs far wider
        // than any letter of the font.
        int widest = 0;
        for (char16_t c = 0x20; c < 0x7F; ++c) {
            widest = std::max(widest, font.horizontalAdvance(QChar(c)));
        }
        metrics.tmMaxCharWidth = widest;
        return true;
    }

    int GetDeviceCaps(int index) override {
        switch (index) {
            case HORZRES:
                return Printer->width();
            case VERTRES:
                return Printer->height();
            case LOGPIXELSX:
                return Printer->logicalDpiX();
            case LOGPIXELSY:
                return Printer->logicalDpiY();
            default:
                return 0;
        }
    }

    int StartDoc(const TDocInfo& info) override {
        if (Painter.isActive()) {
            return -1;
        }
        Printer->setDocName(FromHostText(info.DocName));
        if (info.Output != nullptr) {
            Printer->setOutputFileName(FromHostPath(info.Output));
        } else if (Documents > 0 && Printer->outputFormat() == QPrinter::PdfFormat &&
                   !FirstFile.isEmpty()) {
            const QString own = info.PdfFileName.empty()
                                    ? QString()
                                    : QFileInfo(FirstFile).path() + QLatin1Char('/') +
                                          FromHostPath(info.PdfFileName);
            Printer->setOutputFileName(own.isEmpty()            ? NextFreeFile(FirstFile)
                                       : QFileInfo::exists(own) ? NextFreeFile(own)
                                                                : own);
        }
        if (Documents == 0) {
            FirstFile = Printer->outputFileName();
        }
        if (!BeginOnDevice()) {
            return -1;
        }
        Painter.setFont(Font);
        Painter.setPen(Qt::black);
        // Measured once per document, not per line.
        Columns = ColumnFont(Painter.font());
        Ascent = Painter.fontMetrics().ascent();
        ++Documents;
        PagesStarted = 0;
        PageOpen = false;
        return Documents;
    }

    // Beginning to paint opened the first page; every later page is a new page of Qt's.
    int StartPage() override {
        if (!Painter.isActive() || PageOpen) {
            return -1;
        }
        if (PagesStarted > 0 && !Device()->newPage()) {
            return -1;
        }
        ++PagesStarted;
        PageOpen = true;
        return 1;
    }

    bool TextOut(int x, int y, std::string_view text) override {
        if (!Painter.isActive() || !PageOpen) {
            return false;
        }
        // The host gives the top-left corner of the text; Qt draws from the baseline.
        DrawTextInColumns(Painter, QPointF(x, y + Ascent), text, Columns);
        return true;
    }

    int EndPage() override {
        if (!Painter.isActive() || !PageOpen) {
            return -1;
        }
        PageOpen = false;
        return !Pdf && Printer->printerState() == QPrinter::Error ? -1 : 1;
    }

    // A PDF is in place only when all of it was written: it goes to its file whole, through
    // the file layer, and a full disk leaves no part of it.
    int EndDoc() override {
        if (!Painter.isActive()) {
            return -1;
        }
        PageOpen = false;
        const bool ended = Painter.end();
        if (Pdf) {
            Pdf.reset();
            const QByteArray bytes = PdfBytes.data();
            PdfBytes.close();
            PdfBytes.setData(QByteArray());
            return ended && !bytes.isEmpty() &&
                           ReplaceFile(PdfPath,
                                       std::string_view(bytes.constData(),
                                                        static_cast<std::size_t>(bytes.size()))) ==
                               TFileResult::Ok
                       ? 1
                       : -1;
        }
        // Ending the painter sent the job; whether the service took it is asked of the service.
        return ended && Printer->printerState() != QPrinter::Error && QueueTookLastJob() ? 1 : -1;
    }

  private:
    // A PDF is drawn into memory with the printer's page and resolution, and its file is judged
    // by the file layer first: no planted link is followed and no named pipe opened. Qt sends a
    // document to the print service only at its end, and says nothing when the service refuses
    // it; a queue that rejects jobs is therefore found out before anything is drawn.
    bool BeginOnDevice() {
        if (Printer->outputFormat() != QPrinter::PdfFormat) {
            return QueueAcceptsJobs(Printer->printerName().toStdString()) &&
                   Painter.begin(Printer.get());
        }
        PdfPath = ToHostPath(Printer->outputFileName());
        if (PdfPath.empty() || !MayReplace(PdfPath)) {
            return false;
        }
        PdfBytes.setData(QByteArray());
        // The PDF engine writes in many small pieces: straight into room made once.
        PdfBytes.buffer().reserve(PdfRoom);
        if (!PdfBytes.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            return false;
        }
        Pdf = std::make_unique<QPdfWriter>(&PdfBytes);
        Pdf->setResolution(Printer->resolution());
        Pdf->setPageLayout(Printer->pageLayout());
        Pdf->setPdfVersion(Printer->pdfVersion());
        Pdf->setTitle(Printer->docName());
        Pdf->setCreator(Printer->creator());
        if (!Painter.begin(Pdf.get())) {
            Pdf.reset();
            PdfBytes.close();
            return false;
        }
        return true;
    }

    QPagedPaintDevice* Device() const {
        return Pdf ? static_cast<QPagedPaintDevice*>(Pdf.get()) : Printer.get();
    }

    std::shared_ptr<QPrinter> Printer;
    QFont Font;
    std::unique_ptr<QPdfWriter> Pdf;  // while a PDF document is drawn
    QBuffer PdfBytes;
    std::string PdfPath;
    QPainter Painter;
    QString FirstFile;
    TColumnFont Columns;
    int Ascent = 0;
    int Documents = 0;
    int PagesStarted = 0;
    bool PageOpen = false;
};

}  // namespace

std::unique_ptr<TPrintDC> MakePrinterDC(std::shared_ptr<QPrinter> printer) {
    return std::make_unique<TQtPrintDC>(std::move(printer));
}

std::shared_ptr<QPrinter> DefaultPrinter(const QString& proposedFile) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        printer->setOutputFileName(proposedFile);
    }
    return printer;
}

bool RunPrintDialog(TPrintDlg& record, QWidget* owner, const QString& proposedFile,
                    const TModalHook& hook) {
    std::shared_ptr<QPrinter> printer;
    if (const auto settings = std::dynamic_pointer_cast<TQtPrinterSettings>(record.DevMode)) {
        printer = settings->Printer();
    } else {
        printer = DefaultPrinter(proposedFile);
    }
    const bool setup = (record.Flags & PD_PRINTSETUP) != 0;
    const bool pageRange = !setup && (record.Flags & PD_NOPAGENUMS) == 0;
    // Destroying the dialog waits for the thread of its file name completer, which can take
    // many milliseconds: it goes once the loop runs again, after the document is printed.
    const std::unique_ptr<THostPrintDialog, TDeleteLater> owned(
        new THostPrintDialog(printer, owner, pageRange, proposedFile, hook));
    THostPrintDialog& dialog = *owned;
    dialog.setWindowModality(Qt::ApplicationModal);
    // PD_HIDEPRINTTOFILE hides a check box of the original dialog; Qt's PrintToFile option is the
    // PDF printer itself, which stays.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, pageRange);
    if (!pageRange) {
        printer->setPrintRange(QPrinter::AllPages);
    }
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    if (setup) {
        dialog.setWindowTitle(QStringLiteral("Print Setup"));
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
                ok->setText(QStringLiteral("OK"));
            }
        }
    }
    if (ExecModal(dialog, hook) != QDialog::Accepted) {
        return false;
    }
    auto settings = std::make_shared<TQtPrinterSettings>(printer);
    record.DevMode = settings;
    record.DevNames = settings;
    if ((record.Flags & PD_RETURNDC) != 0) {
        record.DC = MakePrinterDC(printer);
    }
    return true;
}
