/*
 * Builds the terminal's message box, Save As and printer dialogs as ordinary host dialogs, so that
 * they run through the same dialog code as the program's own. Each Run function takes its width
 * from the desktop; the last two lay out a template in cells, run a dialog class on it and return
 * true only when it ended with IDOK. Those classes keep a reference to the caller's record, fill
 * their lists in SetupWindow and write the answer to the record just before closing.
 */
#include "shell/terminal/terminal_dialogs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <vector>

#include "shell/host/dialog.h"
#include "shell/host/dialog_backend.h"
#include "shell/host/message_box.h"
#include "shell/host/message_box_dialog.h"
#include "shell/host/program_facts.h"
#include "shell/print/print_service.h"
#include "shell/terminal/terminal_text.h"

namespace {

// The host's measures of the terminal: one cell is 4 x 8 dialog units, a button one line.
TBoxMeasures CellMeasures(TSize desktop) {
    TBoxMeasures measures;
    // The width comes in and the size goes out in dialog units: two lines, the longer of 10 cells,
    // measure 40 by 16. The width starts at 1 so that an empty text still has a size.
    measures.TextSize = [](std::string_view text, int width) {
        const auto lines = WrappedLines(text, width / 4);
        int widest = 1;
        for (const auto& line : lines) {
            widest = std::max(widest, WidthOf(line));
        }
        return TSize{widest * 4, static_cast<int>(lines.size()) * 8};
    };
    measures.LabelWidth = [](std::string_view label) { return WidthOf(LabelOf(label).Text) * 4; };
    measures.ButtonHeight = 8;
    // Leaves 6 columns of the terminal free within limits: 80 columns give 60 cells (240 units),
    // 50 give 44. Below 26 columns the minimum of 20 holds, so a box can be wider than a very
    // narrow terminal.
    measures.MaxWidth = std::clamp(desktop.cx - 6, 20, 60) * 4;
    return measures;
}

// A template laid out in cells.
class TCellTemplate : public TBuiltTemplate {
  public:
    TCellTemplate(std::string name, std::string caption, int columns, int rows)
        : TBuiltTemplate(std::move(name), std::move(caption), columns * 4, rows * 8) {}
    void Add(int id, TControlKind kind, uint32_t style, std::string text, int x, int y, int width,
             int height = 1) {
        // The qualified name is needed: this Add hides the base's, and an unqualified call with
        // these eight arguments would call itself. A field at cell (16, 3) goes to the base at
        // (64, 24).
        TBuiltTemplate::Add(id, kind, style, std::move(text), x * 4, y * 8, width * 4, height * 8);
    }
};

// Push buttons in a row, centred.
void AddButtons(TCellTemplate& made, const std::vector<std::pair<int, std::string>>& buttons,
                int defaultId, int row, TSize desktop) {
    AddButtonRow(made, buttons, defaultId, row * 8, CellMeasures(desktop));
}

// The host's own dialog around a template of cells: centred as the program's are, the focus
// on `FirstFocus`.
class TOwnDialog : public TDialog {
  public:
    TOwnDialog(TWindow* parent, TCellTemplate& made, int firstFocus)
        : TDialog(parent, made.Template()), FirstFocus(firstFocus) {}
    void SetupWindow() override {
        TDialog::SetupWindow();
        CenterOnDesktop(*this);
        // Zero leaves the focus where TDialog put it.
        if (FirstFocus != 0) {
            SetFocus(FirstFocus);
            // The field the dialog opens on is typed over, as every dialog's first field is.
            if (Control(FirstFocus).Kind == TControlKind::Edit) {
                SendDlgItemMessage(FirstFocus, EM_SETSEL, 0, -1);
            }
        }
    }

  private:
    int FirstFocus;
};

// False on any failure of stat, so a path that may not be searched or a link whose target is gone
// counts as absent.
bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Ids of the controls the dialogs read or fill; the labels all share -1 because nothing addresses
// them.
constexpr int FolderEdit = 201;
constexpr int NameEdit = 202;
constexpr int TypeList = 203;
constexpr int PrinterList = 211;
constexpr int FileEdit = 212;

class TSaveAsDialog : public TOwnDialog {
  public:
    TSaveAsDialog(TCellTemplate& made, TOpenFileName& record, const std::string& caption)
        : TOwnDialog(record.Owner, made, NameEdit), Record(record), Caption(caption) {}

    void SetupWindow() override {
        TOwnDialog::SetupWindow();
        for (const TFileType& type : FileTypes(Record.Filter)) {
            SendDlgItemMessage(TypeList, LB_ADDSTRING, 0, type.Description.c_str());
        }
        // FilterIndex counts from 1 and list rows from 0, so index 1 selects the first row. Accept
        // converts back and records 0 when no row is selected.
        SendDlgItemMessage(TypeList, LB_SETCURSEL, Record.FilterIndex - 1);
    }

  protected:
    // OK does not reach the base class: Accept alone decides whether the dialog closes. Everything
    // else, Cancel included, is handled as in any dialog.
    void DefaultNotify(int id, int notification) override {
        if (id == IDOK && notification == BN_CLICKED) {
            Accept();
            return;
        }
        TOwnDialog::DefaultNotify(id, notification);
    }

  private:
    // Every early return leaves the dialog open with the record not yet filled, so the user can
    // correct the entry and press OK again.
    void Accept() {
        const std::string name = GetDlgItemText(NameEdit);
        if (name.empty()) {
            return;
        }
        const std::string path = CleanPath(GetDlgItemText(FolderEdit), name);
        const TSaveAsVerdict verdict = CheckSaveAsChoice(Record, path, {Exists, IsFolder});
        const unsigned type = MB_ICONEXCLAMATION;
        switch (verdict.Kind) {
            // A name that turns out to be a folder is a move, not a choice: the folder goes into
            // its own field and the name is asked for afresh.
            case TSaveAsVerdict::OpenFolder:
                SetDlgItemText(FolderEdit, verdict.Path);
                SetDlgItemText(NameEdit, "");
                SetFocus(NameEdit);
                return;
            case TSaveAsVerdict::Refuse:
                MessageBox(verdict.Message, Caption.c_str(), MB_OK | type);
                return;
            // No is the default button, so a hasty Enter does not agree to replace the file; any
            // answer but Yes returns to the dialog.
            case TSaveAsVerdict::AskReplace:
                if (MessageBox(verdict.Message, Caption.c_str(), MB_YESNO | MB_DEFBUTTON2 | type) !=
                    IDYES) {
                    return;
                }
                break;
            case TSaveAsVerdict::Accept:
                break;
        }
        const long chosenType = SendDlgItemMessage(TypeList, LB_GETCURSEL);
        // The path recorded is the one from the verdict, not the one put together above. The
        // record is filled before CloseWindow because the caller reads it once Execute returns.
        FillSaveAsRecord(Record, verdict.Path,
                         chosenType >= 0 ? static_cast<int>(chosenType) + 1 : 0);
        CloseWindow(IDOK);
    }

    TOpenFileName& Record;
    std::string Caption;
};

// Row 0 of the list is the PDF output and printer i stands in row i + 1; `Chosen` uses the same
// numbering.
class TPrinterDialog : public TOwnDialog {
  public:
    TPrinterDialog(TCellTemplate& made, TPrintDlg& record, std::vector<std::string> printers,
                   int chosen)
        : TOwnDialog(record.Owner, made, PrinterList),
          Record(record),
          Printers(std::move(printers)),
          Chosen(chosen) {}

    void SetupWindow() override {
        TOwnDialog::SetupWindow();
        // This row has to be added first, and the list must stay unsorted, or the row numbers no
        // longer match `Printers`.
        SendDlgItemMessage(PrinterList, LB_ADDSTRING, 0, "PDF file");
        for (const std::string& printer : Printers) {
            SendDlgItemMessage(PrinterList, LB_ADDSTRING, 0, printer.c_str());
        }
        SendDlgItemMessage(PrinterList, LB_SETCURSEL, Chosen);
    }

  protected:
    void DefaultNotify(int id, int notification) override {
        if (id == IDOK && notification == BN_CLICKED) {
            const long chosen = SendDlgItemMessage(PrinterList, LB_GETCURSEL);
            const std::string file = GetDlgItemText(FileEdit);
            // Only the PDF output needs a file name, and no selection (-1) counts as PDF. Without
            // a name the focus moves to the file field and the dialog stays open.
            if (chosen <= 0 && file.empty()) {
                SetFocus(FileEdit);
                return;
            }
            // Row 2 is Printers[1]; an empty printer name stands for the PDF output.
            UsePrinter(Record, chosen <= 0 ? "" : Printers[static_cast<std::size_t>(chosen - 1)],
                       CleanPath(ProgramFacts().Folder, file));
            CloseWindow(IDOK);
            return;
        }
        TOwnDialog::DefaultNotify(id, notification);
    }

  private:
    TPrintDlg& Record;
    std::vector<std::string> Printers;
    int Chosen;
};

int WidestFor(TSize desktop) {
    return CellMeasures(desktop).MaxWidth / 4;
}

}  // namespace

int RunTerminalMessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                          unsigned type, TSize desktop) {
    return RunMessageBoxDialog(owner, text, caption, type, CellMeasures(desktop));
}

bool RunTerminalSaveAs(TOpenFileName& record, TSize desktop) {
    const std::string caption = record.Title != nullptr ? record.Title : "Save As";
    const int columns = WidestFor(desktop);
    // The list is one row high even without types and at most three, so a long filter does not
    // stretch the dialog.
    const int types = std::clamp(static_cast<int>(FileTypes(record.Filter).size()), 1, 3);
    // With two types the list starts in row 5, the buttons stand in row 10 and the dialog is 12
    // rows high.
    const int rows = types + 10;
    TCellTemplate made("save as", caption, columns, rows);
    // The labels start at column 2 and the longest takes 14, so the fields begin right after it;
    // in a 60-column dialog they are 42 wide.
    const int field = 16;
    // A null and an empty initial folder both fall back to the program's folder.
    const std::string folder = record.InitialDir != nullptr && *record.InitialDir != '\0'
                                   ? record.InitialDir
                                   : ProgramFacts().Folder;
    made.Add(-1, TControlKind::Static, SS_LEFT, "&Folder:", 2, 1, 13);
    made.Add(FolderEdit, TControlKind::Edit, WS_TABSTOP | ES_AUTOHSCROLL, folder, field, 1,
             columns - field - 2);
    made.Add(-1, TControlKind::Static, SS_LEFT, "File &name:", 2, 3, 13);
    made.Add(NameEdit, TControlKind::Edit, WS_TABSTOP | ES_AUTOHSCROLL,
             record.File != nullptr ? record.File : "", field, 3, columns - field - 2);
    made.Add(-1, TControlKind::Static, SS_LEFT, "Save as &type:", 2, 5, 14);
    // A list box shows its height in rows; its border stands around them.
    made.Add(TypeList, TControlKind::ListBox, WS_TABSTOP | WS_BORDER | LBS_NOTIFY, "", field, 5,
             columns - field - 2, types);
    AddButtons(made, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDOK, types + 8, desktop);
    TSaveAsDialog dialog(made, record, caption);
    return dialog.Execute() == IDOK;
}

bool RunTerminalPrintDialog(TPrintDlg& record, const std::string& proposedFile, TSize desktop) {
    std::string failure;
    // Without the print module the user gets its failure text and the caller sees the same false
    // as after Cancel.
    if (PrintModule(failure) == nullptr) {
        DialogBackend().ShowMessageBox(record.Owner, failure, "", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const bool setup = (record.Flags & PD_PRINTSETUP) != 0;
    const std::vector<std::string> printers = PrintServicePrinters();
    std::string file = proposedFile;
    const std::string current = ChosenPrinter(record, file);
    // Stays 0, the PDF row, when no listed printer has the current name.
    int chosen = 0;
    for (std::size_t i = 0; i < printers.size(); ++i) {
        if (printers[i] == current) {
            chosen = static_cast<int>(i) + 1;
        }
    }
    const int columns = WidestFor(desktop);
    // One row more than there are printers, for the PDF entry, kept between 2 and 5. Three
    // printers give 4 rows, which puts the file field in row 7 and the buttons in row 10 of 12.
    const int rows = std::clamp(static_cast<int>(printers.size()) + 1, 2, 5);
    TCellTemplate made("printer", setup ? "Print Setup" : "Print", columns, rows + 8);
    const int field = 13;
    made.Add(-1, TControlKind::Static, SS_LEFT, "&Printer:", 2, 1, 10);
    made.Add(PrinterList, TControlKind::ListBox, WS_TABSTOP | WS_BORDER | LBS_NOTIFY, "", field, 1,
             columns - field - 2, rows);
    made.Add(-1, TControlKind::Static, SS_LEFT, "PDF &file:", 2, rows + 3, 10);
    made.Add(FileEdit, TControlKind::Edit, WS_TABSTOP | ES_AUTOHSCROLL, file, field, rows + 3,
             columns - field - 2);
    // Only the button's label differs between setup and printing; both end with IDOK.
    AddButtons(made, {{IDOK, setup ? "OK" : "&Print"}, {IDCANCEL, "Cancel"}}, IDOK, rows + 6,
               desktop);
    TPrinterDialog dialog(made, record, printers, chosen);
    return dialog.Execute() == IDOK;
}
