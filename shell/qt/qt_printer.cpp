#include "shell/qt/qt_printer.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>

#include "shell/qt/qt_columns.h"
#include "shell/qt/qt_fonts.h"
#include "shell/qt/qt_text.h"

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
class THostPrintDialog : public QPrintDialog {
  public:
    THostPrintDialog(QPrinter* printer, QWidget* owner, bool pageRange, QString proposedFile)
        : QPrintDialog(printer, owner),
          PageRange(pageRange),
          ProposedFile(std::move(proposedFile)) {}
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
    bool PageRange;
    QString ProposedFile;
};

class TQtPrintDC : public TPrintDC {
  public:
    explicit TQtPrintDC(std::shared_ptr<QPrinter> printer)
        : Printer(std::move(printer)), Font(PrinterDefaultFont()) {}

    // A context released in the middle of a document abandons it, as the printer would.
    ~TQtPrintDC() override {
        if (Painter.isActive()) {
            Printer->abort();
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
            Printer->setOutputFileName(NextFreeFile(FirstFile));
        }
        if (Documents == 0) {
            FirstFile = Printer->outputFileName();
        }
        if (!Painter.begin(Printer.get())) {
            return -1;
        }
        Painter.setFont(Font);
        Painter.setPen(Qt::black);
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
        if (PagesStarted > 0 && !Printer->newPage()) {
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
        DrawTextInColumns(Painter, QPointF(x, y + Painter.fontMetrics().ascent()), text);
        return true;
    }

    int EndPage() override {
        if (!Painter.isActive() || !PageOpen) {
            return -1;
        }
        PageOpen = false;
        return Printer->printerState() == QPrinter::Error ? -1 : 1;
    }

    int EndDoc() override {
        if (!Painter.isActive()) {
            return -1;
        }
        PageOpen = false;
        const bool ended = Painter.end();
        return ended && Printer->printerState() != QPrinter::Error ? 1 : -1;
    }

  private:
    std::shared_ptr<QPrinter> Printer;
    QFont Font;
    QPainter Painter;
    QString FirstFile;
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
    THostPrintDialog dialog(printer.get(), owner, pageRange, proposedFile);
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
