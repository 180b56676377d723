#include "report/report_print.h"

#include <optional>
#include <vector>

#include "ledger/activity_log.h"
#include "ledger/run.h"
#include "ledger/task_table.h"
#include "ledger/text_mode.h"
#include "report/report_text.h"
#include "resources/strings.h"
#include "resources/templates.h"
#include "shell/base/text_bytes.h"
#include "shell/files/file_store.h"
#include "shell/host/application.h"
#include "shell/host/platform_constants.h"
#include "shell/host/resource_module.h"
#include "shell/host/window.h"

namespace {

constexpr const char* DocumentName = "Hourvane Report";
// The log printed to a PDF file gets a file of its own beside the report's.
constexpr const char* LogPdfName = "hourvane-log.pdf";
constexpr const char* ProposedPdfName = "hourvane-report.pdf";

constexpr unsigned PrintSetupFlags =
    PD_RETURNDC | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;

constexpr std::size_t LogPieceCharacters = 79;

// Where lines go on a page, in device pixels: a sixth of an inch from the left and from the
// top, no line whose top lies below a sixth of an inch and one line above the bottom, lines
// one font height apart. Computed in full int: a 16-bit figure wraps on a large page at a
// high resolution, and no smaller page changes.
struct TPageLayout {
    int X = 0;
    int Top = 0;
    int LowestTop = 0;
    int Advance = 0;
};

TPageLayout LayoutOf(const TTextMetric& metrics, TPrintDC& dc) {
    const int logPixelsY = dc.GetDeviceCaps(LOGPIXELSY);
    return {.X = dc.GetDeviceCaps(LOGPIXELSX) / 6,
            .Top = logPixelsY / 6,
            .LowestTop = dc.GetDeviceCaps(VERTRES) - (logPixelsY / 6 + metrics.tmHeight),
            .Advance = metrics.tmHeight};
}

// 72 columns of the widest character and a third of an inch of margin do not fit across.
bool IsNarrowPage(const TTextMetric& metrics, TPrintDC& dc) {
    return static_cast<int>(ReportColumns) * metrics.tmMaxCharWidth +
               dc.GetDeviceCaps(LOGPIXELSX) / 3 >
           dc.GetDeviceCaps(HORZRES);
}

// One document on the printer: its pages and where the next line goes. Every failure shows
// its message in a box owned by the dialog.
class TPrintedDocument {
  public:
    TPrintedDocument(TWindow& owner, TPrintDC& dc, const TPageLayout& layout)
        : Owner(owner), Dc(dc), Layout(layout), Y(layout.Top) {}

    // A run ended from outside prints nothing more, to a queue or to a file: the box it
    // ended in (the narrow page's, say) was the last thing it did.
    bool StartDocument(const char* pdfFileName = "") {
        if (RunHasEnded()) {
            return false;
        }
        if (Dc.StartDoc({DocumentName, nullptr, pdfFileName}) <= 0) {
            Fail(FindString(CantStartDocumentString));
            return false;
        }
        return true;
    }

    bool StartFirstPage() {
        if (Dc.StartPage() <= 0) {
            Fail(FindString(CantStartPageString));
            return false;
        }
        return true;
    }

    // Before each line: a line that would start below the lowest allowed top goes on a new
    // page. False when the page could not be ended or the next one started; the caller then
    // prints no more lines.
    bool BreakPageWhenFull() {
        if (Y <= Layout.LowestTop) {
            return true;
        }
        Y = Layout.Top;
        if (Dc.EndPage() <= 0) {
            Fail(FindString(CantEndPageString));
            return false;
        }
        Drawn = false;
        if (Dc.StartPage() <= 0) {
            Fail(FindString(CantStartPageString));
            return false;
        }
        return true;
    }

    void Draw(std::string_view text) {
        Dc.TextOut(Layout.X, Y, text);
        Y += Layout.Advance;
        Drawn = true;
    }
    // Whether a line went onto the page since it was started.
    bool DrawnOnPage() const { return Drawn; }

    // A page that failed to end is tried once more here.
    void EndPage() {
        if (Dc.EndPage() <= 0) {
            Fail(FindString(CantEndPageString));
        }
    }

    void EndDocument() {
        if (Dc.EndDoc() <= 0) {
            Fail(FindString(CantEndDocumentString));
        }
    }

    // Whether every step of the document succeeded, so that all of it is on paper (or in its
    // file).
    bool Whole() const { return !Failed; }

  private:
    void Fail(const char* message) {
        Failed = true;
        Owner.MessageBox(message);
    }

    TWindow& Owner;
    TPrintDC& Dc;
    TPageLayout Layout;
    int Y;
    bool Drawn = false;
    bool Failed = false;
};

void PrintRows(TWindow& reportDialog, TPrintedDocument& document, bool narrow) {
    for (const std::string& row : ReportListRows(reportDialog)) {
        if (!document.BreakPageWhenFull()) {
            return;
        }
        document.Draw(narrow ? NarrowRow(row) : row);
    }
}

// False unless the whole log was printed: a log printed only in part, or into a file that
// was not written whole, is not offered for erasing, for it would then be lost.
bool PrintLog(TWindow& owner, TPrintDC& dc, const TPageLayout& layout,
              const std::vector<std::string>& pieces) {
    TPrintedDocument document(owner, dc, layout);
    if (!document.StartDocument(LogPdfName) || !document.StartFirstPage()) {
        return false;
    }
    for (const std::string& piece : pieces) {
        if (!document.BreakPageWhenFull()) {
            break;
        }
        document.Draw(piece);
    }
    if (document.DrawnOnPage()) {
        document.EndPage();
    }
    document.EndDocument();
    return document.Whole();
}

// Empties the log where it is, so that the next append extends the same file.
void EraseLog(TWindow& owner, const std::string& path) {
    switch (TruncateFile(path)) {
        case TFileResult::Ok:
            return;
        case TFileResult::CloseFailed:
            owner.MessageBox(FindString(CantCloseErasedLogString), FindString(ReportCaptionString));
            return;
        default:
            owner.MessageBox(FindString(CantEraseLogString), FindString(ReportCaptionString));
            return;
    }
}

// The log is read whole before anything is asked, so no file stays open while a question
// waits for the user.
void OfferLog(TWindow& owner, TPrintDC& dc, const TPageLayout& layout, const TRun& run) {
    const std::string path = run.ProgramDirectory + LogFileName;
    std::string bytes;
    switch (ReadFileToShow(path, bytes)) {
        case TShownRead::Read:
            break;
        case TShownRead::SecondName:
            // Its text could be another file's that the document would hand on.
            owner.MessageBox(FindString(LogHasSecondNameString), FindString(ReportCaptionString));
            return;
        case TShownRead::Missing:
        case TShownRead::Unreadable:
            return;
    }
    const TLogPrintout printout = LogPrintout(bytes);
    if (printout.Pieces.empty()) {
        return;
    }
    if (owner.MessageBox(FindString(PrintLogQuestionString), FindString(ReportCaptionString),
                         MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    // Erasing takes the whole file: lines after a Ctrl-Z, which no reader sees, would go
    // unprinted.
    if (!PrintLog(owner, dc, layout, printout.Pieces) || !printout.Whole) {
        return;
    }
    if (owner.MessageBox(FindString(EraseLogQuestionString), FindString(ReportCaptionString),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
        EraseLog(owner, path);
    }
}

// The printer's context and blocks go; the next dialog on the record starts from the default
// printer.
void ReleasePrinter(TPrintDlg& setup) {
    setup.DC.reset();
    setup.DevMode.reset();
    setup.DevNames.reset();
}

void PrintOnChosenPrinter(TWindow& reportDialog, TPrintDC& dc, const TRun& run) {
    TTextMetric metrics;
    if (!dc.GetTextMetrics(metrics)) {
        reportDialog.MessageBox(FindString(NoTextMetricsString));
        return;
    }
    const bool narrow = IsNarrowPage(metrics, dc);
    if (narrow) {
        reportDialog.MessageBox(FindString(NarrowModeEngagedString),
                                FindString(PrintoutCaptionString));
    }
    const TPageLayout layout = LayoutOf(metrics, dc);

    TPrintedDocument document(reportDialog, dc, layout);
    if (!document.StartDocument()) {
        return;
    }
    if (document.StartFirstPage()) {
        PrintRows(reportDialog, document, narrow);
        document.EndPage();
    }
    document.EndDocument();
    OfferLog(reportDialog, dc, layout, run);
}

}  // namespace

TLogPrintout LogPrintout(std::string_view bytes) {
    TLogPrintout printout;
    const std::string_view readable = BeforeCtrlZ(bytes);
    printout.Whole =
        bytes.substr(readable.size()).find_first_not_of('\x1A') == std::string_view::npos;
    const std::string text = TextModeText(readable);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t lineEnd = rest.find('\n');
        std::string_view line = rest.substr(0, lineEnd);
        rest = lineEnd == std::string_view::npos ? std::string_view() : rest.substr(lineEnd + 1);
        do {
            const std::size_t pieceBytes = CharacterBytes(line, LogPieceCharacters);
            printout.Pieces.emplace_back(line.substr(0, pieceBytes));
            line.remove_prefix(pieceBytes);
        } while (!line.empty());
    }
    return printout;
}

std::vector<std::string> ReportListRows(TWindow& reportDialog) {
    std::vector<std::string> rows;
    const long count = reportDialog.SendDlgItemMessage(ReportList, LB_GETCOUNT);
    for (long row = 0; row < count; ++row) {
        // Sized for the widest row the report can hold, so no row is ever cut.
        char line[ReportLineBufferSize];
        const long length =
            reportDialog.SendDlgItemMessage(ReportList, LB_GETTEXT, row, line, sizeof line);
        rows.emplace_back(line, length > 0 ? static_cast<std::size_t>(length) : 0);
    }
    return rows;
}

// Columns, not characters: a wide character counts two, as the report lays out its names. A
// wide character across column 25 leaves a blank in its place.
std::string NarrowRow(std::string_view row) {
    if (DisplayWidth(row) < ReportNameColumns) {
        return std::string(row);
    }
    std::string narrow =
        PaddedToWidth(row.substr(0, DisplayColumnsBytes(row, TaskLine1Width)), TaskLine1Width);
    narrow += row.substr(DisplayColumnsBytes(row, ReportNameColumns));
    return narrow;
}

void InitPrintSetup(TPrintDlg& setup, TWindow& owner, const TRun& run) {
    setup = TPrintDlg{};
    setup.Owner = &owner;
    setup.Flags = PrintSetupFlags;
    setup.ProposedOutputFile = run.ProgramDirectory + ProposedPdfName;
}

void RunPrinterSetup(TPrintDlg& setup) {
    setup.Flags |= PD_PRINTSETUP;
    PrintDlg(setup);
    // Only the choice is kept; every Print makes its own context.
    setup.DC.reset();
}

void PrintReport(TWindow& reportDialog, TPrintDlg& setup, const TRun& run) {
    setup.Flags &= ~PD_PRINTSETUP;
    if (!PrintDlg(setup)) {
        return;
    }
    if (setup.DC) {
        PrintOnChosenPrinter(reportDialog, *setup.DC, run);
    } else {
        reportDialog.MessageBox(FindString(NoTextMetricsString));
    }
    ReleasePrinter(setup);
}
