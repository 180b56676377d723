// One table of a user's keys, each row run through all three backends: the scripted one, Qt on
// the offscreen platform, and the terminal through a pseudo-terminal. After every key the
// host's state (the focus, the texts and selections of the fields, the checks, the list's
// selection, the commands sent) is compared with the row's expectation, backend by backend, so
// that no backend decides an input differently from the others.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resources/templates.h"
#include "shell/host/dialog.h"
#include "shell/host/dialog_host.h"
#include "shell/qt/qt_backend.h"
#include "shell/scripted/scripted_backend.h"
#include "shell/terminal/terminal_backend.h"
#include "shell/terminal/terminal_layout.h"
#include "tests/support/pseudo_terminal.h"

namespace {

constexpr uint32_t Child = WS_CHILD | WS_VISIBLE;
// The expected states in the table spell these IDs out as digits, so a changed number must be
// changed there too.
constexpr int NameEdit = 201, KindList = 202, SoundCheck = 203, LowRadio = 204, HighRadio = 205;

// A form with a field, a list, a check box and a radio group, beside the program's own
// templates.
constexpr TControlTemplate FormControls[] = {
    {-1, TControlKind::Static, Child | SS_LEFT, "&Name:", 8, 10, 36, 8},
    {NameEdit, TControlKind::Edit, Child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "", 48, 8, 100,
     12},
    {KindList, TControlKind::ListBox, Child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, "",
     8, 32, 140, 33},
    {SoundCheck, TControlKind::Button, Child | WS_TABSTOP | BS_AUTOCHECKBOX, "&Sound", 160, 32, 50,
     12},
    {LowRadio, TControlKind::Button, Child | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, "&Low",
     160, 50, 40, 12},
    {HighRadio, TControlKind::Button, Child | BS_AUTORADIOBUTTON, "&High", 160, 60, 40, 12},
    {IDOK, TControlKind::Button, Child | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, "OK", 40, 104,
     50, 14},
    {IDCANCEL, TControlKind::Button, Child | WS_TABSTOP | BS_PUSHBUTTON, "Cancel", 120, 104, 50,
     14},
};
// The controls stand in Tab order: the field first, then the list, the check box, the radio group
// and the buttons. WS_GROUP on Low and on OK bounds the radio group, which is what keeps the arrow
// keys between Low and High.
constexpr TDialogTemplate FormTemplate{
    "FORM", "Form", "MS Sans Serif", 8, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0,
    228,    124,    FormControls};

// What a step does: presses its key, types its text, presses Alt with the letter of its text,
// or clicks the middle of the control whose ID its text holds.
enum class TAct { Press, Type, Alt, Click };

// One input and the state it must lead to. Which of Key and Text is read depends on Act; the
// builders above the table leave the other one empty.
struct TStep {
    TAct Act;
    TKeyPress Key;         // the key a Press presses
    std::string Text;      // the characters of Type, the letter of Alt, the ID of Click
    std::string Expected;  // the host's state afterwards, as State writes it
};

// A row is data alone, so that the three runners can replay it without knowing which case it is.
// Dialog wins over Template when it is set, and Template must then not be relied on, as the form's
// rows leave it null.
struct TRow {
    const char* Name;
    const TDialogTemplate* Dialog;  // nullptr: the program's template named Template
    const char* Template;
    std::vector<int> Shown;  // the controls whose state the row follows
    // May be empty, as in the row of clicks; the dialog then opens with what its template gives.
    std::function<void(TWindow&)> Setup;
    std::vector<TStep> Steps;
};

// A dialog that records every command and notification and closes on none of them, so that
// a row can press OK or Escape and go on.
class TRecordingDialog : public TDialog {
  public:
    // The row is kept by reference and must outlive the dialog. Rows() holds the table in a
    // static, so this is so for the whole run.
    TRecordingDialog(const TRow& row)
        : TDialog(nullptr, row.Dialog != nullptr ? *row.Dialog : FindTemplate(row.Template)),
          Row(row) {}
    // The row's setup comes after the base class's, so that its texts, checks and focus are the
    // ones the dialog opens with.
    void SetupWindow() override {
        TDialog::SetupWindow();
        if (Row.Setup) {
            Row.Setup(*this);
        }
    }
    // Each entry begins with a blank, which lets State append the whole text straight after the
    // word "sent".
    std::string Sent;

  protected:
    // The base class is not called, which is why OK and Escape leave the dialog open here. OK
    // arrives as "1/0", Escape as "2/0", and a field that loses the focus as its ID with 512, for
    // example "101/512".
    void DefaultNotify(int id, int notification) override {
        Sent += " " + std::to_string(id) + "/" + std::to_string(notification);
    }

  private:
    const TRow& Row;
};

// "focus 101 | 101 '2'[0,1] | 107 x | 108 - | 202 row 1 top 0 | sent 1/0"; the commands sent
// are those since the last state.
std::string State(TRecordingDialog& dialog, const std::vector<int>& shown) {
    // Reading the state also empties the record of commands, so a runner must call this once when
    // the dialog opens and once after each step. A second call for the same step would lose that
    // step's "sent" part.
    std::string state = "focus " + std::to_string(dialog.FocusedControl());
    for (const int id : shown) {
        const TControl& control = dialog.Control(id);
        state += " | " + std::to_string(id) + " ";
        switch (control.Kind) {
            case TControlKind::Edit:
                // The selection is counted in bytes of UTF-8, not in characters. "Ann\xC3\xA9" has
                // five bytes, so End gives [5,5] and Left steps over both bytes of the last letter
                // to [3,3].
                state += "'" + control.Text + "'[" + std::to_string(control.SelStart) + "," +
                         std::to_string(control.SelEnd) + "]";
                break;
            case TControlKind::ListBox:
                // A list without a selection shows row -1. The top row is part of the state
                // because scrolling must agree between the backends too.
                state += "row " + std::to_string(control.Selected) + " top " +
                         std::to_string(control.TopIndex);
                break;
            default:
                state += control.Checked ? "x" : "-";
                break;
        }
    }
    if (!dialog.Sent.empty()) {
        state += " | sent" + dialog.Sent;
        dialog.Sent.clear();
    }
    return state;
}

// ---- The three backends, each giving the row's keys as its own user would.

using TStates = std::vector<std::string>;

// Runs the row through the scripted user. Like the other two runners it returns the opening state
// at index 0 and the state after step n at index n, so a row of seven steps gives eight states.
TStates RunScripted(const TRow& row) {
    TScriptedBackend backend;
    TRecordingDialog dialog(row);
    TStates states;
    // The script has to be registered before Execute, which calls it while the dialog is open; it
    // is matched by the template's name.
    backend.OnDialog(dialog.Template()->Name, [&](TUser& user) {
        states.push_back(State(dialog, row.Shown));
        for (const TStep& step : row.Steps) {
            switch (step.Act) {
                case TAct::Type:
                    user.TypeKeys(step.Text);
                    break;
                case TAct::Alt:
                    // A scripted user has no Alt key press here: the letter goes straight to the
                    // window's mnemonic handling, which the other two backends reach through real
                    // key events or bytes.
                    user.Window().InputMnemonic(step.Text[0]);
                    break;
                case TAct::Click:
                    user.Click(std::stoi(step.Text));
                    break;
                case TAct::Press:
                    user.Press(step.Key);
                    break;
            }
            states.push_back(State(dialog, row.Shown));
        }
        // The recording dialog closes on no command, so each runner has to end it itself or
        // Execute would not return.
        user.Window().Destroy(IDCANCEL);
    });
    dialog.Execute();
    return states;
}

// There is no default branch, so a compiler that checks switches over enums can point out a key
// added to TKeyPress but not here. The return at the end serves values outside the enum.
Qt::Key QtKeyOf(TKeyPress key) {
    switch (key) {
        case TKeyPress::Tab:
            return Qt::Key_Tab;
        case TKeyPress::BackTab:
            // Qt reports Shift+Tab as a key of its own; QtStep adds the Shift modifier that comes
            // with it.
            return Qt::Key_Backtab;
        case TKeyPress::Enter:
            return Qt::Key_Return;
        case TKeyPress::Escape:
            return Qt::Key_Escape;
        case TKeyPress::Space:
            return Qt::Key_Space;
        case TKeyPress::Up:
            return Qt::Key_Up;
        case TKeyPress::Down:
            return Qt::Key_Down;
        case TKeyPress::Left:
            return Qt::Key_Left;
        case TKeyPress::Right:
            return Qt::Key_Right;
        case TKeyPress::Home:
            return Qt::Key_Home;
        case TKeyPress::End:
            return Qt::Key_End;
        case TKeyPress::PageUp:
            return Qt::Key_PageUp;
        case TKeyPress::PageDown:
            return Qt::Key_PageDown;
        case TKeyPress::Backspace:
            return Qt::Key_Backspace;
        case TKeyPress::Delete:
            return Qt::Key_Delete;
    }
    return Qt::Key_unknown;
}

// Gives one step to Qt as the window system would: a click goes to the control's own widget, a key
// to whichever widget has the focus. A missing target is recorded as a failure and the step is
// dropped, so the state comparison then tells at which step it happened.
void QtStep(const TStep& step, const TQtBackend& backend, const TWindow& dialog) {
    if (step.Act == TAct::Click) {
        QWidget* control = backend.ControlWidget(dialog, std::stoi(step.Text));
        if (control == nullptr) {
            ADD_FAILURE() << "control " << step.Text << " has no widget";
            return;
        }
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
        // Work that Qt has queued is done before the caller reads the state, which would otherwise
        // be that of a step half handled.
        QCoreApplication::processEvents();
        return;
    }
    QWidget* target = QApplication::focusWidget();
    // A window may be active while none of its widgets has the focus; the window itself then takes
    // the key.
    if (target == nullptr) {
        target = QApplication::activeWindow();
    }
    if (target == nullptr) {
        ADD_FAILURE() << "no Qt window has the focus";
        return;
    }
    switch (step.Act) {
        case TAct::Type:
            for (const QChar c : QString::fromStdString(step.Text)) {
                // Qt's key codes for letters are those of the capitals, while the text carries the
                // letter as typed: "m" is sent as key 0x4D with the text "m". A field inserts the
                // text, so its case must survive.
                QTest::sendKeyEvent(QTest::Click, target,
                                    static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
                // A typed letter can move the focus, as "h" does from the check box to the High
                // button, so the next letter must go to the new widget.
                target =
                    QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : target;
            }
            break;
        case TAct::Alt:
            QTest::keyClick(target, static_cast<Qt::Key>(QChar(step.Text[0]).toUpper().unicode()),
                            Qt::AltModifier);
            break;
        case TAct::Press:
            QTest::keyClick(target, QtKeyOf(step.Key),
                            step.Key == TKeyPress::BackTab ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        // Clicks have returned above; the branch is here to keep the switch complete.
        case TAct::Click:
            break;
    }
    QCoreApplication::processEvents();
}

TStates RunQt(const TRow& row) {
    TQtBackend backend;
    TRecordingDialog dialog(row);
    TStates states;
    // The hook runs inside Execute, once the dialog's window exists, and takes the place of the
    // user for the whole row.
    backend.SetModalHook([&](QWidget& window) {
        // Qt names a focus widget just for an active window, so without this QtStep could find no
        // target for the first key.
        window.activateWindow();
        QCoreApplication::processEvents();
        states.push_back(State(dialog, row.Shown));
        for (const TStep& step : row.Steps) {
            QtStep(step, backend, dialog);
            states.push_back(State(dialog, row.Shown));
        }
        dialog.Destroy(IDCANCEL);
    });
    dialog.Execute();
    return states;
}

// What xterm sends for each key (its application cursor keys, as the backend asks for them),
// and for the left button pressed and released in the middle of a control (its SGR reports,
// which count cells from 1).
std::string TerminalKeyBytes(TKeyPress key) {
    // A lone escape byte is the Escape key, yet the same byte also opens the arrow sequences and
    // the Alt form in TerminalBytes. The backend has to tell them apart by what follows, and these
    // rows exercise both.
    switch (key) {
        case TKeyPress::Tab:
            return "\t";
        case TKeyPress::BackTab:
            return "\x1b[Z";
        case TKeyPress::Enter:
            return "\r";
        case TKeyPress::Escape:
            return "\x1b";
        case TKeyPress::Space:
            return " ";
        case TKeyPress::Up:
            return "\x1bOA";
        case TKeyPress::Down:
            return "\x1bOB";
        case TKeyPress::Right:
            return "\x1bOC";
        case TKeyPress::Left:
            return "\x1bOD";
        case TKeyPress::Home:
            return "\x1bOH";
        case TKeyPress::End:
            return "\x1bOF";
        case TKeyPress::PageUp:
            return "\x1b[5~";
        case TKeyPress::PageDown:
            return "\x1b[6~";
        case TKeyPress::Backspace:
            return "\x7f";
        case TKeyPress::Delete:
            return "\x1b[3~";
    }
    return "";
}

// Turns a step into the bytes a terminal would send. The dialog is needed for clicks alone, whose
// position depends on where the window stands at that moment.
std::string TerminalBytes(const TStep& step, const TWindow& dialog) {
    switch (step.Act) {
        case TAct::Press:
            return TerminalKeyBytes(step.Key);
        case TAct::Type:
            return step.Text;
        case TAct::Alt:
            // A terminal sends Alt with a letter as an escape byte followed by the letter.
            return "\x1b" + step.Text;
        case TAct::Click: {
            // Sums window corner, client offset and the middle of the control, then adds 1 for
            // counting from 1. With the window at column 10, an offset of 1 and a control from
            // cell 4 up to 14, the column is 10 + 1 + 9 + 1 = 21. The row takes bottom - 1, so a
            // control two cells high is hit in its upper cell.
            const TRect outer = dialog.GetWindowRect();
            const TSize client = ClientOffset(dialog);
            const TRect cells = ControlCells(dialog.Control(std::stoi(step.Text)));
            const std::string at =
                "0;" + std::to_string(outer.left + client.cx + (cells.left + cells.right) / 2 + 1) +
                ";" +
                std::to_string(outer.top + client.cy + (cells.top + cells.bottom - 1) / 2 + 1);
            // The same position is sent twice: a final M is the press and a final m the release,
            // and the leading 0 is the left button.
            return "\x1b[<" + at + "M\x1b[<" + at + "m";
        }
    }
    return "";
}

TStates RunTerminal(const TRow& row) {
    // The character type locale governs how the C library splits bytes into characters; UTF-8 is
    // needed for the row with the two-byte letter. The setting holds for the whole process and is
    // not put back.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const TPseudoTerminal terminal;
    if (!terminal.Opened()) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {};
    }
    TStates states;
    // The terminal type is fixed, so the outcome does not hang on the TERM of whoever runs the
    // tests. The pseudo-terminal is declared first and therefore outlives the backend that uses
    // its descriptors.
    TTerminalBackend backend(terminal.Out(), terminal.In(), "xterm-256color");
    TRecordingDialog dialog(row);
    std::size_t next = 0;
    // The backend waits for a key: the state the last one left, then the next key.
    backend.SetIdleHook([&](TWindow&) {
        terminal.Drain();
        states.push_back(State(dialog, row.Shown));
        // Checked after the state is stored, so the last step's result is kept too. For three
        // steps the hook runs four times: three calls send a step and the fourth closes the
        // dialog.
        if (next == row.Steps.size()) {
            dialog.Destroy(IDCANCEL);
            return;
        }
        if (!terminal.Type(TerminalBytes(row.Steps[next++], dialog))) {
            ADD_FAILURE() << "the key did not reach the terminal";
        }
    });
    dialog.Execute();
    return states;
}

// ---- The table.

TStep Press(TKeyPress key, std::string expected) {
    return {TAct::Press, key, "", std::move(expected)};
}
TStep Type(std::string text, std::string expected) {
    // The empty braces give a zero key, which no runner reads for this act.
    return {TAct::Type, {}, std::move(text), std::move(expected)};
}
TStep Alt(char letter, std::string expected) {
    return {TAct::Alt, {}, std::string(1, letter), std::move(expected)};
}
TStep Click(int id, std::string expected) {
    // The ID travels as decimal text and each runner turns it back with std::stoi, so Text must
    // hold digits and nothing else for a click.
    return {TAct::Click, {}, std::to_string(id), std::move(expected)};
}

// A static inside the function is built at the first call, which comes while the test suite is
// being registered, before main. A plain global could be read too early if it were ever moved to
// another source file.
const std::vector<TRow>& Rows() {
    static const std::vector<TRow> rows = {
        {"RadioArrowsCheckTheNextOfTheGroup",
         nullptr,
         DateTimeTemplate,
         {DateTimeAmRadio, DateTimePmRadio},
         [](TWindow& w) {
             // The group has just two buttons, so both Down and Up lead to the other one, and Down
             // from the last wraps round to the first.
             w.CheckRadioButton(DateTimeAmRadio, DateTimePmRadio, DateTimeAmRadio);
             w.SetFocus(DateTimeAmRadio);
         },
         {
             Press(TKeyPress::Down, "focus 108 | 107 - | 108 x | sent 108/0"),
             Press(TKeyPress::Down, "focus 107 | 107 x | 108 - | sent 107/0"),
             Press(TKeyPress::Up, "focus 108 | 107 - | 108 x | sent 108/0"),
             Press(TKeyPress::Space, "focus 108 | 107 - | 108 x | sent 108/0"),
             Alt('a', "focus 107 | 107 x | 108 - | sent 107/0"),
             // The radio buttons are no tab stops: Tab leaves them, Shift+Tab does not come back.
             Press(TKeyPress::Tab, "focus 1 | 107 x | 108 -"),
             Press(TKeyPress::BackTab, "focus 106 | 107 x | 108 -"),
         }},
        {"AFieldTheKeyboardLeadsBackToIsTypedOver",
         nullptr,
         ReallyTemplate,
         {ReallyHoursEdit, ReallyMinutesEdit},
         [](TWindow& w) {
             // The selection from 0 to -1 covers the whole text, hence "'2'[0,1]". Typing 1 over
             // it leaves "'1'[1,1]"; were the selection lost on the way back by Shift+Tab, the
             // text would have two digits.
             w.SetDlgItemText(ReallyHoursEdit, "2");
             w.SetDlgItemText(ReallyMinutesEdit, "30");
             w.SendDlgItemMessage(ReallyHoursEdit, EM_SETSEL, 0, -1);
         },
         {
             Press(TKeyPress::Tab, "focus 102 | 101 '2'[0,1] | 102 '30'[0,2] | sent 101/512"),
             Press(TKeyPress::BackTab, "focus 101 | 101 '2'[0,1] | 102 '30'[0,2] | sent 102/512"),
             Type("1", "focus 101 | 101 '1'[1,1] | 102 '30'[0,2]"),
             Press(TKeyPress::Tab, "focus 102 | 101 '1'[1,1] | 102 '30'[0,2] | sent 101/512"),
             Press(TKeyPress::Tab, "focus 1 | 101 '1'[1,1] | 102 '30'[0,2] | sent 102/512"),
             Press(TKeyPress::Enter, "focus 1 | 101 '1'[1,1] | 102 '30'[0,2] | sent 1/0"),
             Press(TKeyPress::Escape, "focus 1 | 101 '1'[1,1] | 102 '30'[0,2] | sent 2/0"),
         }},
        {"EditKeysMoveTheCaretAndTakeCharacters",
         &FormTemplate,
         nullptr,
         {NameEdit},
         [](TWindow& w) { w.SetDlgItemText(NameEdit, "Ann\xC3\xA9"); },
         {
             Press(TKeyPress::End, "focus 201 | 201 'Ann\xC3\xA9'[5,5]"),
             Press(TKeyPress::Left, "focus 201 | 201 'Ann\xC3\xA9'[3,3]"),
             Press(TKeyPress::Backspace, "focus 201 | 201 'An\xC3\xA9'[2,2]"),
             Press(TKeyPress::Delete, "focus 201 | 201 'An'[2,2]"),
             Press(TKeyPress::Home, "focus 201 | 201 'An'[0,0]"),
             Type("J", "focus 201 | 201 'JAn'[1,1]"),
             Press(TKeyPress::Right, "focus 201 | 201 'JAn'[2,2]"),
             Press(TKeyPress::Space, "focus 201 | 201 'JA n'[3,3]"),
         }},
        {"ListKeysTypeAheadAndTheCheckBox",
         &FormTemplate,
         nullptr,
         {KindList, SoundCheck, LowRadio, HighRadio},
         [](TWindow& w) {
             // Two rows share the letter m, so the first m goes from Budget to Mail and the second
             // on to Meetings. End selects row 4 and makes row 1 the top one, which shows that
             // four of the five rows fit.
             for (const char* row : {"Budget", "Mail", "Meetings", "Phone", "Travel"}) {
                 w.SendDlgItemMessage(KindList, LB_ADDSTRING, 0, row);
             }
         },
         {
             Press(TKeyPress::Tab,
                   "focus 202 | 202 row -1 top 0 | 203 - | 204 - | 205 - | sent 201/512"),
             Press(TKeyPress::Down,
                   "focus 202 | 202 row 0 top 0 | 203 - | 204 - | 205 - | sent 202/1"),
             Type("m", "focus 202 | 202 row 1 top 0 | 203 - | 204 - | 205 - | sent 202/1"),
             Type("m", "focus 202 | 202 row 2 top 0 | 203 - | 204 - | 205 - | sent 202/1"),
             Press(TKeyPress::End,
                   "focus 202 | 202 row 4 top 1 | 203 - | 204 - | 205 - | sent 202/1"),
             Press(TKeyPress::Tab, "focus 203 | 202 row 4 top 1 | 203 - | 204 - | 205 -"),
             Press(TKeyPress::Space,
                   "focus 203 | 202 row 4 top 1 | 203 x | 204 - | 205 - | sent 203/0"),
             Type("h", "focus 205 | 202 row 4 top 1 | 203 x | 204 - | 205 x | sent 205/0"),
             Press(TKeyPress::Left,
                   "focus 204 | 202 row 4 top 1 | 203 x | 204 x | 205 - | sent 204/0"),
             Alt('n', "focus 201 | 202 row 4 top 1 | 203 x | 204 x | 205 -"),
         }},
        {"ClicksCheckAndMoveTheFocusFirst",
         &FormTemplate,
         nullptr,
         {SoundCheck, LowRadio, HighRadio},
         nullptr,
         {
             Click(SoundCheck, "focus 203 | 203 x | 204 - | 205 - | sent 201/512 203/0"),
             Click(HighRadio, "focus 205 | 203 x | 204 - | 205 x | sent 205/0"),
             Click(SoundCheck, "focus 203 | 203 - | 204 - | 205 x | sent 203/0"),
             Click(LowRadio, "focus 204 | 203 - | 204 x | 205 - | sent 204/0"),
             Click(IDOK, "focus 1 | 203 - | 204 x | 205 - | sent 1/0"),
         }},
    };
    return rows;
}

// The parameter is an index into Rows(), not the row itself.
class Conformance : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Conformance, EveryBackendLeavesTheHostInTheSameStateAfterEachKey) {
    const TRow& row = Rows()[GetParam()];
    const TStates scripted = RunScripted(row);
    const TStates qt = RunQt(row);
    const TStates terminal = RunTerminal(row);
    ASSERT_EQ(scripted.size(), row.Steps.size() + 1);
    for (std::size_t step = 0; step < row.Steps.size(); ++step) {
        // The text in brackets is empty for a Press; the step's number is what identifies it.
        SCOPED_TRACE("after key " + std::to_string(step + 1) + " (" + row.Steps[step].Text + ")");
        EXPECT_EQ(scripted[step + 1], row.Steps[step].Expected) << "scripted";
        EXPECT_EQ(step + 1 < qt.size() ? qt[step + 1] : "<none>", row.Steps[step].Expected) << "Qt";
        EXPECT_EQ(step + 1 < terminal.size() ? terminal[step + 1] : "<none>",
                  row.Steps[step].Expected)
            << "terminal";
    }
    // The dialog opened alike everywhere too.
    EXPECT_EQ(qt.empty() ? "<none>" : qt[0], scripted[0]) << "Qt";
    // The opening state has no expectation of its own in the table: the scripted backend's serves
    // as the measure for both others.
    EXPECT_EQ(terminal.empty() ? "<none>" : terminal[0], scripted[0]) << "terminal";
}

INSTANTIATE_TEST_SUITE_P(Rows, Conformance, ::testing::Range<std::size_t>(0, Rows().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique and made of letters, digits or underscores.
                             return std::string(Rows()[info.param].Name);
                         });

}  // namespace
