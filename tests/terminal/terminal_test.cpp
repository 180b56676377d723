// The terminal backend on a pseudo-terminal: each control kind, the focus, the default button
// and the mnemonics as the screen shows them, a wide-character name, message boxes, Save As and
// a resize, compared as whole screens (text and attributes) with the golden ones in fixtures/.
#include <gtest/gtest.h>

#include <algorithm>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "shell/host/dialog.h"
#include "shell/host/dialog_host.h"
#include "shell/terminal/terminal_backend.h"
#include "shell/terminal/terminal_text.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t Child = WS_CHILD | WS_VISIBLE;
constexpr int NameEdit = 101, KindList = 102, SoundCheck = 103, LowRadio = 104, HighRadio = 105,
              ClockArea = 106, LineText = 107;

// One dialog with every kind of control the program's templates use.
constexpr TControlTemplate Controls[] = {
    {NameEdit, TControlKind::Edit, Child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "", 48, 8, 100,
     12},
    {KindList, TControlKind::ListBox, Child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, "",
     8, 32, 140, 33},
    {SoundCheck, TControlKind::Button, Child | WS_TABSTOP | BS_AUTOCHECKBOX, "&Sound", 160, 32, 50,
     12},
    {LowRadio, TControlKind::Button, Child | WS_GROUP | BS_AUTORADIOBUTTON, "&Low", 160, 50, 40,
     12},
    {HighRadio, TControlKind::Button, Child | BS_AUTORADIOBUTTON, "&High", 160, 60, 40, 12},
    {ClockArea, TControlKind::Button, Child | WS_TABSTOP | BS_OWNERDRAW, "", 160, 76, 56, 20},
    {IDOK, TControlKind::Button, Child | WS_TABSTOP | BS_DEFPUSHBUTTON, "OK", 40, 104, 50, 14},
    {IDCANCEL, TControlKind::Button, Child | WS_TABSTOP | BS_PUSHBUTTON, "Cancel", 120, 104, 50,
     14},
    {-1, TControlKind::Static, Child | SS_LEFT, "&Name:", 8, 10, 36, 8},
    {LineText, TControlKind::Static, Child | SS_CENTER, "12:00", 164, 86, 48, 8},
    {-1, TControlKind::Button, Child | BS_GROUPBOX, "Clock", 160, 76, 56, 20},
};
constexpr TDialogTemplate ControlsTemplate{"CONTROLS",
                                           "ALL CONTROLS",
                                           "MS Sans Serif",
                                           8,
                                           WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                                           0,
                                           0,
                                           228,
                                           124,
                                           Controls};

class TCentredDialog : public TDialog {
  public:
    explicit TCentredDialog(std::string name = "Ann")
        : TDialog(nullptr, ControlsTemplate), Name(std::move(name)) {}
    void SetupWindow() override {
        TDialog::SetupWindow();
        for (const char* row : {"Budget", "Mail", "Meetings", "Phone", "Travel"}) {
            SendDlgItemMessage(KindList, LB_ADDSTRING, 0, row);
        }
        SetDlgItemText(NameEdit, Name);
        CenterOnDesktop(*this);
    }

  private:
    std::string Name;
};

// A pseudo-terminal of a given size with the backend on its far side. The test's steps run
// whenever the backend waits for a key; each looks at the screen and types.
class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::setlocale(LC_CTYPE, "C.UTF-8");
        SetProgramFacts({"Hourvane", "hourvane.pdf", std::filesystem::current_path().string()});
        ASSERT_TRUE(Terminal.Opened());
        Backend =
            std::make_unique<TTerminalBackend>(Terminal.Out(), Terminal.In(), "xterm-256color");
        Backend->SetIdleHook([this](TWindow&) { NextStep(); });
    }
    void TearDown() override {
        EXPECT_TRUE(Steps.empty()) << Steps.size() << " steps were not taken";
        Backend.reset();
    }

    void NextStep() {
        Terminal.Drain();
        if (Steps.empty()) {
            ADD_FAILURE() << "the backend waits for a key, but the test has none left";
            EndRun();
            return;
        }
        auto step = std::move(Steps.front());
        Steps.pop_front();
        step();
    }
    void Then(std::function<void()> step) { Steps.push_back(std::move(step)); }
    void Keys(const std::string& bytes) { ASSERT_TRUE(Terminal.Type(bytes)); }
    void Resize(int columns, int rows) { Terminal.Resize(columns, rows); }
    // The cell where `text` first shows on the screen.
    std::pair<int, int> CellOf(const std::string& text) const {
        const std::vector<std::string> lines = Backend->Screen().ShownText();
        for (std::size_t y = 0; y < lines.size(); ++y) {
            if (const std::size_t at = lines[y].find(text); at != std::string::npos) {
                return {CellWidth(lines[y].substr(0, at)), static_cast<int>(y)};
            }
        }
        ADD_FAILURE() << "\"" << text << "\" is not on the screen:\n" << Shown();
        return {0, 0};
    }
    // What xterm sends for the left button pressed and released at a cell, in its SGR (1006)
    // reports, which count from 1.
    static std::string ClickAt(std::pair<int, int> cell, int button = 0) {
        const std::string at = std::to_string(button) + ";" + std::to_string(cell.first + 1) + ";" +
                               std::to_string(cell.second + 1);
        return "\x1b[<" + at + "M" + (button < 64 ? "\x1b[<" + at + "m" : "");
    }
    // The screen now, as "text" lines, a line "--", and the attribute lines.
    std::string Shown() const {
        std::string shown;
        for (const std::string& line : Backend->Screen().ShownText()) {
            shown += line + "\n";
        }
        shown += "--\n";
        for (const std::string& line : Backend->Screen().ShownAttributes()) {
            shown += line + "\n";
        }
        return shown;
    }
    // A field that shows `hidden`, such as a temporary folder's name, shows as '#' from the
    // name's start to the frame beside it, whatever the name's length.
    void ExpectScreen(const std::string& name, const std::string& hidden = "") {
        const std::string path = std::string(SCREEN_FIXTURES) + "/" + name + ".txt";
        std::string shown = Shown();
        const std::string shownStart = hidden.substr(0, std::min<std::size_t>(hidden.size(), 8));
        for (std::size_t at = 0;
             !hidden.empty() && (at = shown.find(shownStart, at)) != std::string::npos;) {
            const std::size_t frame = shown.find("\xE2\x94\x82", at);
            const std::size_t lineEnd = shown.find('\n', at);
            const std::size_t end = std::min(frame, lineEnd);
            shown.replace(at, end - at, std::string(end - at, '#'));
        }
        if (std::getenv("HOURVANE_WRITE_SCREENS") != nullptr) {
            std::ofstream(path, std::ios::binary) << shown;
        }
        std::ifstream file(path, std::ios::binary);
        std::stringstream golden;
        golden << file.rdbuf();
        EXPECT_EQ(shown, golden.str()) << "screen " << name << " differs from " << path;
    }

    TApplication Application;  // each test a run of its own
    TPseudoTerminal Terminal;  // outlives the backend on it
    std::unique_ptr<TTerminalBackend> Backend;
    std::deque<std::function<void()>> Steps;
};

constexpr const char* Down = "\x1bOB";

TEST_F(TerminalTest, EveryControlKindWithItsFocus) {
    TCentredDialog dialog;
    Then([&] {
        // The name field has the focus and its text selected, OK is the default.
        ExpectScreen("controls_open");
        Keys("Zoë 東京");  // typed over "Ann"
        Keys("\t");
        Keys(Down);
        Keys(Down);
    });
    Then([&] {
        EXPECT_EQ(dialog.GetDlgItemText(NameEdit), "Zoë 東京");
        EXPECT_EQ(dialog.SendDlgItemMessage(KindList, LB_GETCURSEL), 1);
        ExpectScreen("controls_list_focus");  // the wide name, the selected row, the list's focus
        Keys("\t");
        Keys(" ");
        Keys("\x1bh");  // Alt+H
    });
    Then([&] {
        EXPECT_TRUE(dialog.IsDlgButtonChecked(SoundCheck));
        EXPECT_TRUE(dialog.IsDlgButtonChecked(HighRadio));
        Keys("\t");
    });
    Then([&] {
        ExpectScreen("controls_hot_area_focus");  // the invisible area shows its outline
        Keys("\t\t");
    });
    Then([&] {
        ExpectScreen("controls_cancel_default");  // the focused Cancel is the default now
        Keys("\r");
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

TEST_F(TerminalTest, ListKeysScrollAndTypeAhead) {
    TCentredDialog dialog;
    Then([&] {
        Keys("\t");
        Keys("\x1bOF");  // End
    });
    Then([&] {
        const TControl& list = dialog.Control(KindList);
        EXPECT_EQ(list.Selected, 4);
        EXPECT_EQ(list.TopIndex, 1);  // four rows shown, scrolled to the last one
        Keys("m");
    });
    Then([&] {
        EXPECT_EQ(dialog.Control(KindList).Selected, 1);  // type-ahead: Mail
        ExpectScreen("list_scrolled");
        Keys("\x1b");
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

// The host's caret and selection, moved and used by the terminal's keys: Tab back to the field
// selects it all again, a Windows-1252 text becomes the UTF-8 of what it showed once edited.
TEST_F(TerminalTest, FieldKeysEditAtTheHostsCaret) {
    struct TCase {
        const char* Name;
        std::string Text;  // the field's text when the dialog opens, all of it selected
        std::string Keys;
        std::string Kept;
    };
    const std::string left = "\x1bOD", right = "\x1bOC", home = "\x1bOH", end = "\x1bOF";
    const std::string backspace = "\x7f", del = "\x1b[3~";
    const TCase cases[] = {
        {"typed over", "Ann", "Bo", "Bo"},
        {"the caret after a left arrow", "Ann", left + "x", "xAnn"},
        {"the caret after a right arrow", "Ann", right + "x", "Annx"},
        {"home, delete, end, backspace", "Anna", home + del + end + backspace, "nn"},
        {"a wide character taken whole", "東京", end + left + backspace + "x", "x京"},
        {"backspace takes the selection", "Ann", backspace + "Eve", "Eve"},
        {"a Windows-1252 text edited", "Caf\xE9", end + "!", "Café!"},
        // Its placeholder shown for a byte Windows-1252 leaves unassigned keeps that character.
        {"a placeholder in a Windows-1252 text edited", "Caf\xE9\x81", end + "!",
         "Caf\xC3\xA9\xC2\x81!"},
        {"a placeholder deleted whole", "a\u202Eb", home + right + del, "ab"},
        {"Tab round to the field selects it", "Ann", end + "\t\t\t\t\t\tZ", "Z"},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        TCentredDialog dialog(row.Text);
        Then([&] { Keys(row.Keys); });
        Then([&] {
            EXPECT_EQ(dialog.GetDlgItemText(NameEdit), row.Kept);
            Keys("\x1b");
        });
        EXPECT_EQ(dialog.Execute(), IDCANCEL);
    }
}

// Hears what the mouse made of the controls.
class TRecordingDialog : public TCentredDialog {
  public:
    std::vector<std::pair<int, int>> Heard;  // control, notification

  protected:
    void DefaultNotify(int id, int notification) override {
        Heard.emplace_back(id, notification);
        TCentredDialog::DefaultNotify(id, notification);
    }
};

TEST_F(TerminalTest, TheMouseClicksButtonsRowsFieldsAndHotAreas) {
    TRecordingDialog dialog;
    const auto heard = [&](int id, int notification) {
        return std::count(dialog.Heard.begin(), dialog.Heard.end(), std::pair{id, notification});
    };
    // Two clicks on one cell within the double-click time count as one double click.
    Then([&] { Keys(ClickAt(CellOf("Sound"))); });
    Then([&] {
        EXPECT_TRUE(dialog.IsDlgButtonChecked(SoundCheck));
        auto meetings = CellOf("Meetings");
        Keys(ClickAt(meetings) + ClickAt(meetings));
    });
    Then([&] {
        EXPECT_EQ(dialog.Control(KindList).Selected, 2);
        EXPECT_EQ(heard(KindList, LBN_DBLCLK), 1);
        EXPECT_EQ(dialog.FocusedControl(), KindList);
        Keys(ClickAt(CellOf("12:00")));  // the hot area under the clock's text
    });
    Then([&] {
        EXPECT_EQ(heard(ClockArea, BN_CLICKED), 1);
        EXPECT_EQ(dialog.FocusedControl(), ClockArea);
        ExpectScreen("controls_hot_area_clicked");  // its outline shows the focus
        auto name = CellOf("Ann");
        name.first += 1;
        // A click between "A" and "nn", and at once the wheel, down: the click is not lost
        // behind the later event.
        Keys(ClickAt(name));
        Keys(ClickAt(CellOf("Phone"), 65));
    });
    Then([&] {
        const TControl& field = dialog.Control(NameEdit);
        EXPECT_EQ(dialog.FocusedControl(), NameEdit);
        EXPECT_EQ(field.SelStart, 1u);
        EXPECT_EQ(field.SelEnd, 1u);
        EXPECT_EQ(dialog.Control(KindList).TopIndex, 1);  // as far as the rows go
        Keys(ClickAt(CellOf("Cancel")));
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_EQ(heard(IDCANCEL, BN_CLICKED), 1);
}

TEST_F(TerminalTest, MessageBoxesShowTheirSignAndTheHostsButtons) {
    TCentredDialog dialog;
    Then([&] {
        EXPECT_EQ(dialog.MessageBox("Erase the log?\rIt cannot be undone.", "",
                                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
                  IDYES);
        // Escape on a Yes/No box answers No.
        EXPECT_EQ(dialog.MessageBox("Erase the log?", "", MB_YESNO | MB_ICONQUESTION), IDNO);
        Keys("\x1b");
    });
    Then([&] {
        ExpectScreen("message_box_yes_no");  // the sign, both buttons, No the default
        Keys("y");
    });
    Then([&] { Keys("\x1b"); });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

// Down to 40 x 12 a dialog larger than the terminal shows the part around the focus; below
// that the terminal says what it lacks, and Escape ends the run.
TEST_F(TerminalTest, ADialogLargerThanTheTerminalFollowsTheFocusAndATooSmallOneSaysSo) {
    TCentredDialog dialog;
    Then([&] {
        ExpectScreen("controls_open");
        Resize(40, 12);
    });
    Then([&] {
        // Rows without a control gave way; the field with the focus is in view.
        ExpectScreen("scrolled_to_name");
        Keys("\t\t");  // to Sound, beyond the right edge
    });
    Then([&] {
        EXPECT_EQ(dialog.FocusedControl(), SoundCheck);
        ExpectScreen("scrolled_to_sound");
        Resize(39, 11);
    });
    Then([&] {
        ExpectScreen("too_small");  // the size that works on one line, and what Escape does
        Keys("\r");                 // nothing but Escape counts here
    });
    Then([&] {
        EXPECT_FALSE(RunHasEnded());
        Keys("\x1b");
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_TRUE(RunHasEnded());
}

// A terminal of any size: one of 32768 x 32768 is used in its top-left 1000 x 500 cells.
TEST_F(TerminalTest, AHugeTerminalIsUsedInItsTopLeftPart) {
    TCentredDialog dialog;
    Then([&] { Resize(32768, 32768); });
    Then([&] {
        EXPECT_EQ(Backend->Screen().Columns(), TTerminalScreen::MaxColumns);
        EXPECT_EQ(Backend->Screen().Rows(), TTerminalScreen::MaxRows);
        CellOf("ALL CONTROLS");  // drawn, in the middle of what is used
        Keys("\x1b");
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

// A paste goes into the focused field as text, without its line breaks, and into nothing else:
// its Enter commits nothing. A byte that is no UTF-8 is dropped alone, the key after it kept.
TEST_F(TerminalTest, APasteIsTextForAFieldAndAnInvalidByteEatsNoKey) {
    TCentredDialog dialog;
    Then([&] { Keys("\x1b[200~Mail\rnotes\r\x1b[201~"); });
    Then([&] {
        EXPECT_EQ(dialog.GetDlgItemText(NameEdit), "Mailnotes");
        Keys("\t\x1b[200~Phone\r\x1b[201~");  // on the list: nothing
    });
    Then([&] {
        EXPECT_EQ(dialog.FocusedControl(), KindList);
        EXPECT_EQ(dialog.SendDlgItemMessage(KindList, LB_GETCURSEL), -1);
        Keys("\xE9\r");  // a Latin-1 "é", then Enter: the default button
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_FALSE(RunHasEnded());
}

// Ctrl-C, a signal that ends the process, a terminal that hangs up: the run ends as Cancel at
// once, from inside a nested box too, and the backend names the signal for the exit status.
TEST_F(TerminalTest, CtrlCSignalsAndAHangUpEndTheRunAsCancel) {
    struct TCase {
        const char* What;
        std::function<void()> Act;
        int Signal;
    };
    const std::vector<TCase> cases = {
        {"Ctrl-C", [this] { Keys("\x03"); }, SIGINT},
        {"SIGTERM", [] { std::raise(SIGTERM); }, SIGTERM},
        {"SIGQUIT", [] { std::raise(SIGQUIT); }, SIGQUIT},
        {"SIGUSR1", [] { std::raise(SIGUSR1); }, SIGUSR1},
        {"SIGHUP", [] { std::raise(SIGHUP); }, SIGHUP},
        {"the terminal gone", [this] { Terminal.HangUp(); }, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A signal this process was started with ignored (nohup) stays ignored, as it should.
        struct sigaction inherited {};
        if (c.Signal != 0 && c.Signal != SIGINT && sigaction(c.Signal, nullptr, &inherited) == 0 &&
            inherited.sa_handler == SIG_IGN) {
            continue;
        }
        TearDown();
        SetUp();
        TApplication run;  // each case a run of its own
        TCentredDialog dialog;
        int answer = -1;
        Then([&] { answer = dialog.MessageBox("Go on?", "", MB_YESNO); });
        Then([&] { c.Act(); });
        EXPECT_EQ(dialog.Execute(), IDCANCEL);
        EXPECT_EQ(answer, IDNO);  // the box's unanswered answer
        EXPECT_TRUE(RunHasEnded());
        EXPECT_EQ(Backend->EndingSignal(), c.Signal);
    }
}

// Standard input at its end (a terminal program started with </dev/null and no terminal to
// read): the run ends as Cancel at once rather than waiting for keys that never come.
TEST_F(TerminalTest, InputAtItsEndEndsTheRunAtOnce) {
    Backend.reset();
    FILE* nothing = std::fopen("/dev/null", "r");
    ASSERT_NE(nothing, nullptr);
    Backend = std::make_unique<TTerminalBackend>(Terminal.Out(), nothing, "xterm-256color");
    TCentredDialog dialog;
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_TRUE(RunHasEnded());
    Backend.reset();
    std::fclose(nothing);
}

// Characters that would make a name show as another, or show nothing, each drawn as one
// placeholder cell: bidirectional controls, zero-width characters, a line separator, C1
// controls of a Windows-1252 name; and an unassigned code point with a combining mark, which
// ncurses refuses, drawn as the placeholder rather than as an unset cell.
TEST_F(TerminalTest, InvisibleAndReorderingCharactersShowAsPlaceholders) {
    TCentredDialog dialog("A\u202Eb\u2067c\u200Bd\uFEFFe\u2028f\u0378\u0301g");
    Then([&] {
        dialog.SendDlgItemMessage(KindList, LB_ADDSTRING, 0, "Caf\xE9 \x81\x9D!");
        dialog.SendDlgItemMessage(KindList, LB_ADDSTRING, 0, "x\u200Dy\u202Az\u0085.");
        dialog.SendDlgItemMessage(KindList, LB_SETTOPINDEX, 4);
        Keys("\x0c");  // Ctrl-L: drawn anew
    });
    Then([&] {
        ExpectScreen("placeholders");
        EXPECT_EQ(dialog.GetDlgItemText(NameEdit),
                  "A\u202Eb\u2067c\u200Bd\uFEFFe\u2028f\u0378\u0301g");  // kept as it is
        Keys("\x1b");
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

// Under LANG=C the frames are the terminal's line drawing still, and each character the locale
// cannot show is one placeholder.
TEST_F(TerminalTest, TheCLocaleShowsFramesAndOnePlaceholderACharacter) {
    Backend.reset();
    std::setlocale(LC_CTYPE, "C");
    Backend = std::make_unique<TTerminalBackend>(Terminal.Out(), Terminal.In(), "xterm-256color");
    Backend->SetIdleHook([this](TWindow&) { NextStep(); });
    TCentredDialog dialog("Café 会議");
    Then([&] {
        ExpectScreen("c_locale");
        Keys("\x1b");
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    Backend.reset();
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

// This program links no drawing half of the print service, as a binary whose print module is
// missing: the print dialog is not shown, a box says in its one line what is missing, and
// nothing is printed.
TEST_F(TerminalTest, PrintingWithoutThePrintModuleSaysWhatIsMissing) {
    TCentredDialog dialog;
    TPrintDlg record;
    record.Owner = &dialog;
    record.Flags = PD_RETURNDC;
    Then([&] {
        EXPECT_FALSE(PrintDlg(record));
        EXPECT_EQ(record.DC, nullptr);
        Keys("\x1b");
    });
    Then([&] {
        EXPECT_NE(Shown().find("hourvane: can't load"), std::string::npos) << Shown();
        EXPECT_NE(Shown().find(": no such file"), std::string::npos) << Shown();
        EXPECT_EQ(Shown().find("PDF file:"), std::string::npos) << Shown();
        Keys("\r");
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

TEST_F(TerminalTest, SaveAsTakesAFolderANameAndAType) {
    TTempDir folder;
    folder.Write("old.txt", "old");
    char file[256] = "hourvane.txt";
    char title[64] = "";
    TOpenFileName record;
    record.Filter = "Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    record.File = file;
    record.MaxFile = sizeof file;
    record.FileTitle = title;
    record.MaxFileTitle = sizeof title;
    const std::string initial = folder.Path();
    record.InitialDir = initial.c_str();
    record.DefExt = "txt";
    record.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    Then([&] {
        EXPECT_TRUE(GetSaveFileName(record));
        EXPECT_EQ(std::string(file), folder.File("old.txt"));
        EXPECT_EQ(std::string(title), "old.txt");
        EXPECT_EQ(record.FilterIndex, 2);
        Keys("\x1b");
    });
    Then([&] {
        ExpectScreen("save_as", initial);
        // "old" for the name (the default extension makes it old.txt), and the second type.
        Keys("old\t");  // typed over the proposed name
        Keys(Down);
        Keys("\r");
    });
    Then([&] {
        ExpectScreen("save_as_replace", initial);  // old.txt exists: replace it? No is the default
        Keys("\x1bY");
    });
    TCentredDialog dialog;
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

}  // namespace
