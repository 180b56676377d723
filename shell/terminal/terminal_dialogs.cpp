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
#include "shell/print/print_service.h"
#include "shell/terminal/terminal_text.h"

namespace {

constexpr uint32_t Child = WS_CHILD | WS_VISIBLE;
constexpr uint32_t BoxStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME;

// A template laid out in cells, kept with the texts it points to for as long as its dialog.
class TCellTemplate {
  public:
    TCellTemplate(std::string name, std::string caption, int columns, int rows)
        : Name(std::move(name)), Caption(std::move(caption)), Columns(columns), Rows(rows) {}
    void Add(int id, TControlKind kind, uint32_t style, std::string text, int x, int y, int width,
             int height = 1) {
        Texts.push_back(std::move(text));
        Controls.push_back(
            {id, kind, Child | style, Texts.back().c_str(), x * 4, y * 8, width * 4, height * 8});
    }
    const TDialogTemplate& Template() {
        Made = {Name.c_str(), Caption.c_str(), "",      8, BoxStyle, 0, 0,
                Columns * 4,  Rows * 8,        Controls};
        return Made;
    }

  private:
    std::string Name, Caption;
    int Columns, Rows;
    std::deque<std::string> Texts;  // stable addresses
    std::vector<TControlTemplate> Controls;
    TDialogTemplate Made{};
};

// Push buttons in a row, centred in `columns`.
void AddButtons(TCellTemplate& made, const std::vector<std::pair<int, std::string>>& buttons,
                int defaultId, int row, int columns) {
    std::vector<int> widths;
    int total = 0;
    for (const auto& [id, text] : buttons) {
        widths.push_back(std::max(8, WidthOf(LabelOf(text).Text) + 4));
        total += widths.back() + 2;
    }
    int x = std::max(0, (columns - total + 2) / 2);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& [id, text] = buttons[i];
        made.Add(id, TControlKind::Button,
                 WS_TABSTOP | (id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), text, x, row,
                 widths[i]);
        x += widths[i] + 2;
    }
}

int ButtonsWidth(const std::vector<std::pair<int, std::string>>& buttons) {
    int total = 0;
    for (const auto& [id, text] : buttons) {
        total += std::max(8, WidthOf(LabelOf(text).Text) + 4) + 2;
    }
    return total;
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

const char* ButtonText(int answer) {
    switch (answer) {
        case IDCANCEL:
            return "Cancel";
        case IDYES:
            return "&Yes";
        case IDNO:
            return "&No";
        default:
            return "OK";
    }
}

const char* IconSign(unsigned type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONQUESTION:
            return "(?)";
        case MB_ICONEXCLAMATION:
            return "(!)";
        default:
            return "";
    }
}

class TBoxDialog : public TOwnDialog {
  public:
    TBoxDialog(TWindow* parent, TCellTemplate& made, const TMessageBoxLayout& layout)
        : TOwnDialog(parent, made, layout.DefaultAnswer), Layout(layout) {}

  protected:
    // Escape is Cancel where the box has one; a box without Cancel answers Escape with its
    // Escape answer, or not at all.
    void DefaultNotify(int id, int notification) override {
        if (notification != BN_CLICKED) {
            return;
        }
        if (id == IDCANCEL && !HasControl(IDCANCEL)) {
            if (Layout.EscapeAnswer != 0) {
                CloseWindow(Layout.EscapeAnswer);
            }
            return;
        }
        CloseWindow(id);
    }

  private:
    TMessageBoxLayout Layout;
};

bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
}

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
        SendDlgItemMessage(TypeList, LB_SETCURSEL, Record.FilterIndex - 1);
    }

  protected:
    void DefaultNotify(int id, int notification) override {
        if (id == IDOK && notification == BN_CLICKED) {
            Accept();
            return;
        }
        TOwnDialog::DefaultNotify(id, notification);
    }

  private:
    void Accept() {
        const std::string name = GetDlgItemText(NameEdit);
        if (name.empty()) {
            return;
        }
        const std::string path = CleanPath(GetDlgItemText(FolderEdit), name);
        const TSaveAsVerdict verdict = CheckSaveAsChoice(Record, path, {Exists, IsFolder});
        const unsigned type = MB_ICONEXCLAMATION;
        switch (verdict.Kind) {
            case TSaveAsVerdict::OpenFolder:
                SetDlgItemText(FolderEdit, verdict.Path);
                SetDlgItemText(NameEdit, "");
                SetFocus(NameEdit);
                return;
            case TSaveAsVerdict::Refuse:
                MessageBox(verdict.Message, Caption.c_str(), MB_OK | type);
                return;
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
        FillSaveAsRecord(Record, verdict.Path,
                         chosenType >= 0 ? static_cast<int>(chosenType) + 1 : 0);
        CloseWindow(IDOK);
    }

    TOpenFileName& Record;
    std::string Caption;
};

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
            if (chosen <= 0 && file.empty()) {
                SetFocus(FileEdit);
                return;
            }
            UsePrinter(Record, chosen <= 0 ? "" : Printers[static_cast<std::size_t>(chosen - 1)],
                       CleanPath(CurrentFolder(), file));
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
    return std::clamp(desktop.cx - 6, 20, 60);
}

}  // namespace

int RunTerminalMessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                          unsigned type, TSize desktop) {
    const TMessageBoxLayout layout = MessageBoxLayout(type);
    std::vector<std::pair<int, std::string>> buttons;
    for (const int answer : layout.Answers) {
        buttons.emplace_back(answer, ButtonText(answer));
    }
    const std::string sign = IconSign(type);
    const int textLeft = sign.empty() ? 2 : 7;
    const int room = WidestFor(desktop) - textLeft - 2;
    const auto lines = WrappedLines(text, room);
    int textWidth = 1;
    for (const auto& line : lines) {
        textWidth = std::max(textWidth, WidthOf(line));
    }
    const int lineCount = static_cast<int>(lines.size());
    const int columns = std::max({textLeft + textWidth + 2, ButtonsWidth(buttons) + 2, 24});
    const int rows = lineCount + 4;
    TCellTemplate made("message box", caption, columns, rows);
    AddButtons(made, buttons, layout.DefaultAnswer, lineCount + 2, columns);
    if (!sign.empty()) {
        made.Add(-1, TControlKind::Static, SS_LEFT | SS_NOPREFIX, sign, 2, 1, 4);
    }
    made.Add(-1, TControlKind::Static, SS_LEFT | SS_NOPREFIX, text, textLeft, 1, textWidth,
             std::max(2, lineCount));
    TBoxDialog box(owner, made, layout);
    const int answer = box.Execute();
    if (answer == IDCANCEL &&
        std::find(layout.Answers.begin(), layout.Answers.end(), IDCANCEL) == layout.Answers.end()) {
        // Closed by the end of the run: never the default Yes.
        return layout.UnansweredAnswer;
    }
    return answer;
}

bool RunTerminalSaveAs(TOpenFileName& record, TSize desktop) {
    const std::string caption = record.Title != nullptr ? record.Title : "Save As";
    const int columns = WidestFor(desktop);
    const int types = std::clamp(static_cast<int>(FileTypes(record.Filter).size()), 1, 3);
    const int rows = types + 10;
    TCellTemplate made("save as", caption, columns, rows);
    const int field = 16;
    const std::string folder = record.InitialDir != nullptr && *record.InitialDir != '\0'
                                   ? record.InitialDir
                                   : CurrentFolder();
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
    AddButtons(made, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDOK, types + 8, columns);
    TSaveAsDialog dialog(made, record, caption);
    return dialog.Execute() == IDOK;
}

bool RunTerminalPrintDialog(TPrintDlg& record, const std::string& proposedFile, TSize desktop) {
    std::string failure;
    if (PrintModule(failure) == nullptr) {
        DialogBackend().ShowMessageBox(record.Owner, failure, "", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const bool setup = (record.Flags & PD_PRINTSETUP) != 0;
    const std::vector<std::string> printers = PrintServicePrinters();
    std::string file = proposedFile;
    const std::string current = ChosenPrinter(record, file);
    int chosen = 0;
    for (std::size_t i = 0; i < printers.size(); ++i) {
        if (printers[i] == current) {
            chosen = static_cast<int>(i) + 1;
        }
    }
    const int columns = WidestFor(desktop);
    const int rows = std::clamp(static_cast<int>(printers.size()) + 1, 2, 5);
    TCellTemplate made("printer", setup ? "Print Setup" : "Print", columns, rows + 8);
    const int field = 13;
    made.Add(-1, TControlKind::Static, SS_LEFT, "&Printer:", 2, 1, 10);
    made.Add(PrinterList, TControlKind::ListBox, WS_TABSTOP | WS_BORDER | LBS_NOTIFY, "", field, 1,
             columns - field - 2, rows);
    made.Add(-1, TControlKind::Static, SS_LEFT, "PDF &file:", 2, rows + 3, 10);
    made.Add(FileEdit, TControlKind::Edit, WS_TABSTOP | ES_AUTOHSCROLL, file, field, rows + 3,
             columns - field - 2);
    AddButtons(made, {{IDOK, setup ? "OK" : "&Print"}, {IDCANCEL, "Cancel"}}, IDOK, rows + 6,
               columns);
    TPrinterDialog dialog(made, record, printers, chosen);
    return dialog.Execute() == IDOK;
}
