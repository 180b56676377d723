// The terminal backend on a pseudo-terminal: each control kind, the focus, the default button
// and the mnemonics as the screen shows them, a wide-character name, message boxes, Save As and
// a resize, compared as whole screens (text and attributes) with the golden ones in fixtures/.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>

#include <array>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>

#include "shell/host/dialog.h"
#include "shell/host/dialog_host.h"
#include "shell/terminal/terminal_backend.h"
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
    TCentredDialog() : TDialog(nullptr, ControlsTemplate) {}
    void SetupWindow() override {
        TDialog::SetupWindow();
        for (const char* row : {"Budget", "Mail", "Meetings", "Phone", "Travel"}) {
            SendDlgItemMessage(KindList, LB_ADDSTRING, 0, row);
        }
        CenterOnDesktop(*this);
    }
};

// A pseudo-terminal of a given size with the backend on its far side. The test's steps run
// whenever the backend waits for a key; each looks at the screen and types.
class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::setlocale(LC_CTYPE, "C.UTF-8");
        winsize size{24, 80, 0, 0};
        ASSERT_EQ(openpty(&Master, &Slave, nullptr, nullptr, &size), 0);
        fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
        In = fdopen(dup(Slave), "r");
        Out = fdopen(dup(Slave), "w");
        Backend = std::make_unique<TTerminalBackend>(Out, In, "xterm-256color");
        Backend->SetIdleHook([this](TWindow&) { NextStep(); });
    }
    void TearDown() override {
        EXPECT_TRUE(Steps.empty()) << Steps.size() << " steps were not taken";
        Backend.reset();
        Drain();
        std::fclose(In);
        std::fclose(Out);
        close(Slave);
        close(Master);
    }

    // What the backend wrote is read off, so that the terminal never stops it.
    void Drain() {
        std::array<char, 4096> buffer;
        while (read(Master, buffer.data(), buffer.size()) > 0) {
        }
    }
    void NextStep() {
        Drain();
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
    void Keys(const std::string& bytes) {
        ASSERT_EQ(write(Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void Resize(int columns, int rows) {
        winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
        ioctl(Master, TIOCSWINSZ, &size);
        std::raise(SIGWINCH);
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
    int Master = -1, Slave = -1;
    FILE* In = nullptr;
    FILE* Out = nullptr;
    std::unique_ptr<TTerminalBackend> Backend;
    std::deque<std::function<void()>> Steps;
};

constexpr const char* Down = "\x1bOB";

TEST_F(TerminalTest, EveryControlKindWithItsFocus) {
    TCentredDialog dialog;
    Then([&] {
        ExpectScreen("controls_open");  // the name field has the focus, OK is the default
        Keys("Zoë 東京");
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

TEST_F(TerminalTest, MessageBoxesShowTheirSignAndTheHostsButtons) {
    TCentredDialog dialog;
    Then([&] {
        EXPECT_EQ(dialog.MessageBox("Erase the log?\rIt cannot be undone.", "",
                                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
                  IDYES);
        Keys("\x1b");
    });
    Then([&] { Keys("\x1b"); });  // a Yes/No box takes no Escape
    Then([&] {
        ExpectScreen("message_box_yes_no");  // the sign, both buttons, No the default
        Keys("y");
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

TEST_F(TerminalTest, ATooSmallTerminalSaysSoUntilItIsLargeEnough) {
    TCentredDialog dialog;
    Then([&] {
        ExpectScreen("controls_open");
        Resize(40, 12);
    });
    Then([&] {
        ExpectScreen("too_small");
        Resize(80, 24);
    });
    Then([&] {
        ExpectScreen("controls_open");  // back in its place
        Keys("\x1b");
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
        Keys(std::string(12, '\x7f') + "old\t");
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
