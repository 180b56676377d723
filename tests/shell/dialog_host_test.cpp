#include "shell/dialog_host.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/scripted_backend.h"

namespace {

using K = TControlKind;

// Shared by the three templates that run as windows of their own. The WS_CAPTION in it is why the
// size tests add a title bar to them.
constexpr uint32_t ModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// Template order is tab order: the labels in front of the fields, a group box in front of
// the first radio group, two radio groups split by WS_GROUP, both kinds of check box, a
// notifying list of 5 rows and a silent one of 2.
constexpr TControlTemplate FormControls[] = {
    {-1, K::Static, SS_LEFT, "&Name:", 4, 4, 30, 8},
    {101, K::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP, "", 36, 4, 60, 12},
    {-1, K::Static, SS_LEFT, "&Second:", 4, 18, 30, 8},
    {102, K::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP, "", 36, 18, 60, 12},
    {-1, K::Button, BS_GROUPBOX, "&Colours", 100, 4, 40, 40},
    {103, K::Button, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "&Red", 104, 12, 30, 10},
    {104, K::Button, BS_AUTORADIOBUTTON, "&Green", 104, 22, 30, 10},
    {105, K::Button, BS_AUTORADIOBUTTON, "Bl&ue", 104, 32, 30, 10},
    {106, K::Button, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "&Tiny", 140, 12, 30, 10},
    {107, K::Button, BS_AUTORADIOBUTTON, "&Huge", 140, 22, 30, 10},
    {108, K::Button, BS_CHECKBOX | WS_TABSTOP, "&Logging", 4, 46, 40, 10},
    {109, K::Button, BS_AUTOCHECKBOX | WS_TABSTOP, "&Auto", 50, 46, 40, 10},
    {110, K::ListBox, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, "", 4, 60, 80, 40},
    {111, K::ListBox, WS_BORDER | WS_TABSTOP, "", 90, 60, 40, 16},
    {1, K::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 4, 104, 40, 14},
    {2, K::Button, BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 50, 104, 40, 14},
    {120, K::Button, BS_OWNERDRAW, "", 150, 60, 20, 20},
    {121, K::Button, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP, "&Disabled", 96, 104, 40, 14},
    {122, K::Button, BS_PUSHBUTTON | WS_TABSTOP, "&Open", 140, 104, 30, 14},
    {123, K::Button, BS_PUSHBUTTON | WS_TABSTOP, "Save && &Quit", 140, 88, 30, 14},
    {131, K::Static, SS_CENTER, "CURTIME", 140, 46, 30, 8},
};

// Has an OK button but no control 2, so Escape and the close box have to produce IDCANCEL without
// a button to press.
constexpr TControlTemplate ChildControls[] = {
    {130, K::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP, "", 4, 4, 50, 12},
    {1, K::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 4, 18, 40, 14},
};

// No default push button: Enter still sends IDOK, as the original platform does.
constexpr TControlTemplate PlainControls[] = {
    {125, K::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP, "", 4, 4, 50, 12},
    {126, K::Button, BS_PUSHBUTTON | WS_TABSTOP, "Go", 4, 18, 40, 14},
};

// Both buttons matter to the frame tests: OK has no handler in the client's table, while Cancel
// has one whose log line must stay absent when the frame itself is closed.
constexpr TControlTemplate ClientControls[] = {
    {1, K::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 4, 4, 40, 14},
    {2, K::Button, BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 50, 4, 40, 14},
};

// The font size decides the base units and with them the pixel size: the 8 point templates convert
// at 6x13 and the 10 point CHILD at 7x16. A change to a font, width or height here changes the
// numbers expected in the geometry and frame tests.
constexpr TDialogTemplate Templates[] = {
    {"FORM", "Form", "MS Sans Serif", 8, ModalStyle, 10, 10, 180, 122, FormControls},
    {"CHILD", "Child", "MS Sans Serif", 10, ModalStyle, 20, 20, 60, 34, ChildControls},
    {"PLAIN", nullptr, "MS Sans Serif", 8, ModalStyle, 0, 0, 60, 34, PlainControls},
    {"CLIENT", nullptr, "MS Sans Serif", 8, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 100, 24,
     ClientControls},
};

// The byte lengths matter to the LoadString test: the first text has 25 bytes, and the second has
// 5, of which the last two form one character.
constexpr TStringResource Strings[] = {
    {120, "Text files (*.txt)|*.txt|"},
    {121, "caf\xC3\xA9"},
};

// Has static storage because the fixture hands over its address, and it refers to the two arrays
// above.
const TResourceModule TestModule{Templates, Strings, {}};

std::string Str(int value) {
    return std::to_string(value);
}

// Serves most tests as the dialog under observation, and with another template name also as a
// child dialog. Its handlers write what they saw at the moment they ran, so a test can check both
// the order of events and the state during each one. Controls without a table entry, such as 103
// or 106, leave no trace in the log when they are clicked.
class TFormDialog : public TDialog {
  public:
    explicit TFormDialog(TWindow* parent = nullptr, const char* name = "FORM")
        : TDialog(parent, name) {}

    // Holds the handlers' lines in the order they ran; tests compare it whole, so an extra
    // notification fails them just as a missing one does.
    std::vector<std::string> Log;
    // Runs inside SetupWindow, before Create returns, which lets a test place the focus ahead of
    // the default choice.
    std::function<void(TFormDialog&)> OnSetup;
    std::function<void(TFormDialog&)> OnOpen;  // the command of 122

    // The base class sets up first, so the hook works on a window whose own setup is done.
    void SetupWindow() override {
        TDialog::SetupWindow();
        if (OnSetup) {
            OnSetup(*this);
        }
    }
    // Recording the focus here shows that it has already moved when the edit is told: going from
    // 101 to button 1 logs "kill 101, focus 1", not "focus 101".
    void EvKill101() { Log.push_back("kill 101, focus " + Str(FocusedControl())); }
    void EvKill102() { Log.push_back("kill 102, focus " + Str(FocusedControl())); }
    // The logged focus tells a mouse click from Enter, since a click leaves it on button 1 and
    // Enter leaves it on the edit. Logging comes before CloseWindow, while the dialog is still
    // open.
    void CmOk() {
        Log.push_back("ok, focus " + Str(FocusedControl()));
        CloseWindow(IDOK);
    }
    // Reads the check mark as it stands when the command arrives. For the plain check box 108 that
    // is the old state, as nobody has changed it yet; for 109 in the next handler it is the new
    // one.
    void CmLogging() { Log.push_back("108, checked " + Str(IsDlgButtonChecked(108))); }
    void CmAuto() { Log.push_back("109, checked " + Str(IsDlgButtonChecked(109))); }
    void CmRadio() { Log.push_back("radio"); }
    void EvSelChange() { Log.push_back("selchange " + Str(SendDlgItemMessage(110, LB_GETCURSEL))); }
    void EvDoubleClick() { Log.push_back("dblclk " + Str(SendDlgItemMessage(110, LB_GETCURSEL))); }
    // Wired up for list 111, which lacks LBS_NOTIFY, so that a notification sent by mistake would
    // show in the log.
    void EvSilentList() { Log.push_back("selchange 111"); }
    void CmOpen() {
        if (OnOpen) {
            OnOpen(*this);
        }
    }

    std::span<const TResponseEntry> Responses() const override;
    static const TResponseEntry Table[];
};

// Pairs a control ID with a notification code or a command. There is no entry for IDCANCEL, so
// cancelling a form falls to the base class, which closes it with IDCANCEL. Of the radio buttons
// just 104 is listed.
const TResponseEntry TFormDialog::Table[] = {
    OnNotify<&TFormDialog::EvKill101>(101, EN_KILLFOCUS),
    OnNotify<&TFormDialog::EvKill102>(102, EN_KILLFOCUS),
    OnCommand<&TFormDialog::CmOk>(IDOK),
    OnCommand<&TFormDialog::CmLogging>(108),
    OnCommand<&TFormDialog::CmAuto>(109),
    OnCommand<&TFormDialog::CmRadio>(104),
    OnNotify<&TFormDialog::EvSelChange>(110, LBN_SELCHANGE),
    OnNotify<&TFormDialog::EvDoubleClick>(110, LBN_DBLCLK),
    OnNotify<&TFormDialog::EvSilentList>(111, LBN_SELCHANGE),
    OnCommand<&TFormDialog::CmOpen>(122),
};

// Has to follow the definition of the table: inside the class the array has no known length, and a
// span can be made from it only once the length is known.
std::span<const TResponseEntry> TFormDialog::Responses() const {
    return Table;
}

// A dialog whose own Cancel closes with 0, as the three-choice query does.
class TOwnCancelDialog : public TDialog {
  public:
    TOwnCancelDialog() : TDialog(nullptr, "CHILD") {}
    void CmCancel() { CloseWindow(0); }
    std::span<const TResponseEntry> Responses() const override;
    static const TResponseEntry Table[];
};
// Replaces the usual result 2 with 0 for button, Escape and close box alike, as they all arrive as
// the command IDCANCEL.
const TResponseEntry TOwnCancelDialog::Table[] = {
    OnCommand<&TOwnCancelDialog::CmCancel>(IDCANCEL),
};

std::span<const TResponseEntry> TOwnCancelDialog::Responses() const {
    return Table;
}

// GoogleTest builds a new fixture for each test, so scripts, answers and recorded calls do not
// carry over from one test to the next.
class DialogHostTest : public ::testing::Test {
  protected:
    // Backend is a member and therefore already exists when this body runs. The module must be set
    // before a dialog is constructed, because a dialog looks up its template name in the
    // constructor.
    DialogHostTest() { SetResourceModule(&TestModule); }

    // Appends "row 0", "row 1" and so on. The texts share their first letter, which the
    // typed-letter step of the list key test relies on.
    void AddRows(TWindow& window, int id, int count) {
        for (int i = 0; i < count; ++i) {
            window.SendDlgItemMessage(id, LB_ADDSTRING, 0, ("row " + Str(i)).c_str());
        }
    }

    TScriptedBackend Backend;
};

// ---- Focus, clicks and Enter.

TEST_F(DialogHostTest, ClickMovesTheFocusBeforeTheCommandButEnterLeavesIt) {
    TFormDialog clicked;
    // The steps do not run here; they are kept under the name "FORM" and played when Execute opens
    // a dialog with that template.
    Backend.OnDialog("FORM", [](TUser& user) { user.Type(101, "typed").Click(IDOK); });
    EXPECT_EQ(clicked.Execute(), IDOK);
    // The edit hears of its lost focus after the focus has gone to the button, and first.
    EXPECT_EQ(clicked.Log, (std::vector<std::string>{"kill 101, focus 1", "ok, focus 1"}));

    TFormDialog entered;
    Backend.OnDialog("FORM", [](TUser& user) { user.Type(101, "typed").Enter(); });
    EXPECT_EQ(entered.Execute(), IDOK);
    EXPECT_EQ(entered.Log, (std::vector<std::string>{"ok, focus 101"}));
    EXPECT_EQ(entered.GetDlgItemText(101), "typed");
}

TEST_F(DialogHostTest, FirstTabStopGetsTheFocusWithoutKillFocusUnlessSetupPlacedIt) {
    TFormDialog plain;
    // Create opens the dialog without waiting for it to close, so no script is needed and the test
    // can go on to inspect it.
    plain.Create();
    EXPECT_EQ(plain.FocusedControl(), 101);  // the label in front of it is no tab stop
    EXPECT_TRUE(plain.Log.empty());

    TFormDialog placed;
    // Setup puts the focus on the list before the dialog chooses a first tab stop. Edit 101
    // therefore never had the focus, and the log must hold no "kill 101".
    placed.OnSetup = [](TFormDialog& dialog) { dialog.SetFocus(110); };
    placed.Create();
    EXPECT_EQ(placed.FocusedControl(), 110);
    EXPECT_TRUE(placed.Log.empty());
}

TEST_F(DialogHostTest, ProgramFocusChangesAndDisablingTheFocusedEditSendKillFocus) {
    TFormDialog dialog;
    dialog.Create();
    dialog.SetFocus(102);
    dialog.SetFocus(102);  // no change, no notification
    // Disabling the control that has the focus must move it on, or keys would go to a dead
    // control. The search goes forward in template order from 102, passes the group box, which is
    // no tab stop, and ends at 103; the edit then hears of its loss as if the user had moved.
    dialog.EnableWindow(102, false);
    // The disabled edit passes the focus to the next tab stop: the first radio button.
    EXPECT_EQ(dialog.FocusedControl(), 103);
    dialog.SetFocus(102);  // a disabled control does not take the focus
    EXPECT_EQ(dialog.FocusedControl(), 103);
    EXPECT_EQ(dialog.Log, (std::vector<std::string>{"kill 101, focus 102", "kill 102, focus 103"}));
}

TEST_F(DialogHostTest, HiddenDisabledAndLabelControlsIgnoreClicks) {
    TFormDialog dialog;
    dialog.Create();
    dialog.ShowWindow(109, SW_HIDE);
    dialog.InputClick(109);
    dialog.InputClick(121);  // disabled in the template
    dialog.InputClick(131);  // a static text
    EXPECT_FALSE(dialog.IsDlgButtonChecked(109));
    EXPECT_EQ(dialog.FocusedControl(), 101);
    // The same click that was ignored while the box was hidden works now, which shows that
    // visibility was the reason and not the control itself.
    dialog.ShowWindow(109, SW_SHOW);
    dialog.InputClick(109);
    EXPECT_TRUE(dialog.IsDlgButtonChecked(109));
    EXPECT_EQ(dialog.FocusedControl(), 109);
}

TEST_F(DialogHostTest, EnterPressesTheFocusedPushButtonElseTheDefaultElseIdOk) {
    TFormDialog dialog;
    dialog.Create();
    // The expected value is the button Enter would press. A push button with the focus takes that
    // role itself; with an edit, a check box or the owner-drawn button focused it stays with the
    // BS_DEFPUSHBUTTON control, here button 1.
    struct Row {
        const char* name;
        int focus;
        int expected;
    } rows[] = {
        {"edit focused: default button", 101, IDOK},
        {"Cancel focused: Cancel", 2, IDCANCEL},
        {"other push button focused: itself", 122, 122},
        {"owner-drawn focused: default button", 120, IDOK},
        {"check box focused: default button", 108, IDOK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialog.SetFocus(row.focus);
        EXPECT_EQ(dialog.DefaultButtonId(), row.expected);
    }

    // The focus is on the edit, so the push button 126 does not count, and Enter has to close the
    // dialog through IDOK although no control carries that ID.
    TDialog plain(nullptr, "PLAIN");
    Backend.OnDialog("PLAIN", [](TUser& user) { user.Type(125, "x").Enter(); });
    EXPECT_EQ(plain.Execute(), IDOK);  // no button 1 at all: the platform's OK closes with 1
}

TEST_F(DialogHostTest, DisabledDefaultButtonIgnoresEnterAndDisabledCancelIgnoresEscape) {
    TFormDialog dialog;
    Backend.OnDialog("FORM", [](TUser& user) {
        TWindow& window = user.Window();
        window.EnableWindow(IDOK, false);
        window.EnableWindow(IDCANCEL, false);
        // All three requests must come to nothing: Enter leads to the disabled button 1, and both
        // Escape and the close box lead to the disabled button 2.
        user.Enter().Escape().Close();
        EXPECT_FALSE(window.IsClosed());
        // Enabling Cancel again both proves that its state was what blocked Escape and gives the
        // script a way to finish; a dialog still open after its last step counts as a failure.
        window.EnableWindow(IDCANCEL, true);
        user.Escape();
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    // An empty log shows that the OK handler did not run, and that the edit kept the focus, since
    // losing it would have logged a line.
    EXPECT_TRUE(dialog.Log.empty());
}

// ---- Dialog results and nesting.

TEST_F(DialogHostTest, EscapeAndCloseGiveTwoUnlessTheDialogHandlesTwoItself) {
    // Escape and the close box must give the same result, so both dialogs go through each. The
    // dialogs are built inside the loop, as each is executed once.
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "escape");
        TFormDialog child(nullptr, "CHILD");  // has no control 2
        Backend.OnDialog("CHILD", [close](TUser& user) { close ? user.Close() : user.Escape(); });
        EXPECT_EQ(child.Execute(), IDCANCEL);

        TOwnCancelDialog own;
        // Scripts are found by template name and not by class, so this dialog too takes one queued
        // for "CHILD".
        Backend.OnDialog("CHILD", [close](TUser& user) { close ? user.Close() : user.Escape(); });
        EXPECT_EQ(own.Execute(), 0);
    }
}

TEST_F(DialogHostTest, NestedModalDialogsReturnTheirOwnResults) {
    TFormDialog form;
    std::vector<int> results;
    // Runs inside the parent's command handler, so both children open and close while the parent's
    // own Execute is still in progress. Each child is a separate object with a result of its own.
    form.OnOpen = [&results](TFormDialog& parent) {
        TFormDialog ok(&parent, "CHILD");
        results.push_back(ok.Execute());
        TFormDialog cancelled(&parent, "CHILD");
        results.push_back(cancelled.Execute());
    };
    Backend.OnDialog("FORM", [](TUser& user) {
        // This one click returns only after both children have closed. The check that follows
        // shows that their results, 1 and 2, did not close the parent as well.
        user.Click(122);
        EXPECT_FALSE(user.Window().IsClosed());
        user.Escape();
    });
    // Two scripts under one name are used in the order they were queued: the first child opened
    // gets the OK click, the second gets Escape.
    Backend.OnDialog("CHILD", [](TUser& user) { user.Type(130, "a").Click(IDOK); });
    Backend.OnDialog("CHILD", [](TUser& user) { user.Escape(); });
    EXPECT_EQ(form.Execute(), IDCANCEL);
    EXPECT_EQ(results, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(Backend.DialogsOpened(), (std::vector<std::string>{"FORM", "CHILD", "CHILD"}));
}

TEST_F(DialogHostTest, ClosedWindowGetsNoFurtherNotifications) {
    TFormDialog dialog;
    Backend.OnDialog("FORM", [](TUser& user) { user.Window().CloseWindow(5); });
    EXPECT_EQ(dialog.Execute(), 5);
    // Goes straight to the dialog, past the script, to show that a closed window drops both a
    // notification and a click. If the OK handler still ran, it would log a line and replace the
    // result 5 by 1.
    dialog.Notify(IDOK, BN_CLICKED);
    dialog.InputClick(IDOK);
    EXPECT_TRUE(dialog.Log.empty());
    EXPECT_EQ(dialog.Result(), 5);
}

// ---- Buttons.

TEST_F(DialogHostTest, AutomaticRadioButtonsClearTheirGroupOnly) {
    TFormDialog dialog;
    dialog.Create();
    // Gives the second group a checked button first, so that the click on 104 has something
    // outside its own group that it could wrongly clear.
    dialog.CheckRadioButton(106, 107, 107);
    dialog.InputClick(104);
    // Index 0 stands for control 103, so the two true values are 104, just clicked, and 107,
    // checked before in the other group.
    const std::vector<bool> expected{false, true, false, false, true};
    for (int id = 103; id <= 107; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(dialog.IsDlgButtonChecked(id), expected[static_cast<std::size_t>(id - 103)]);
    }
    dialog.InputClick(106);  // the second group, cut off by WS_GROUP
    EXPECT_TRUE(dialog.IsDlgButtonChecked(104));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(106));
    EXPECT_FALSE(dialog.IsDlgButtonChecked(107));
    EXPECT_EQ(dialog.Log, (std::vector<std::string>{"kill 101, focus 104", "radio"}));

    // Here the range passed in decides what is cleared and not WS_GROUP: 103 to 105 are set anew,
    // with only 105 checked.
    dialog.CheckRadioButton(103, 105, 105);
    EXPECT_FALSE(dialog.IsDlgButtonChecked(103));
    EXPECT_FALSE(dialog.IsDlgButtonChecked(104));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(105));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(106));  // outside the range
}

TEST_F(DialogHostTest, AutomaticCheckBoxTogglesButAPlainOneWaitsForItsProgram) {
    TFormDialog dialog;
    dialog.Create();
    dialog.InputClick(109);
    dialog.InputClick(108);
    dialog.InputClick(109);
    // The automatic box changes before its command is sent, so its handler reads 1 and then 0. The
    // plain box still reads 0 after a click, because its program is expected to set the mark, as
    // the next call does.
    EXPECT_EQ(dialog.Log, (std::vector<std::string>{"kill 101, focus 109", "109, checked 1",
                                                    "108, checked 0", "109, checked 0"}));
    dialog.CheckDlgButton(108, true);
    EXPECT_TRUE(dialog.IsDlgButtonChecked(108));
}

TEST_F(DialogHostTest, MnemonicsClickButtonsAndLabelsLeadToTheirField) {
    TFormDialog dialog;
    dialog.Create();
    // The rows build on each other: the focus a row expects is where the next one starts. For the
    // two letters that find nothing, 123 is simply the focus left behind by 'q'.
    struct Row {
        char letter;
        bool found;
        int focus;
    } rows[] = {
        {'s', true, 102},   // "&Second:" label: the edit after it
        {'c', true, 103},   // "&Colours" group box: the first radio button after it
        {'G', true, 104},   // a click: checks it
        {'q', true, 123},   // "Save && &Quit"
        {'d', false, 123},  // only a disabled button has it
        {'x', false, 123},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(1, row.letter));
        EXPECT_EQ(dialog.InputMnemonic(row.letter), row.found);
        EXPECT_EQ(dialog.FocusedControl(), row.focus);
    }
    // The upper-case 'G' reached "&Green", so letter case does not matter, and the button was
    // really clicked. The group box letter moved the focus to 103 without adding a command to the
    // log.
    EXPECT_TRUE(dialog.IsDlgButtonChecked(104));
    EXPECT_EQ(dialog.Log,
              (std::vector<std::string>{"kill 101, focus 102", "kill 102, focus 103", "radio"}));
}

// ---- Text fields.

TEST_F(DialogHostTest, TypingReplacesTheTextWithoutControlCharacters) {
    TFormDialog dialog;
    dialog.Create();
    // Fills the field before the record of changes is cleared, so this change by the program does
    // not count below.
    dialog.SetDlgItemText(102, "old");
    Backend.ClearStateChanges();
    dialog.InputType(102, "new");
    // The literal is cut into pieces because a hex escape takes every hex digit after it: "\x1A"
    // followed by "d", or "\x7F" followed by "f", would otherwise be read as one longer escape.
    // The carriage return, line feed, tab, 0x1A and 0x7F are dropped, while the two bytes of the
    // accented letter stay.
    dialog.InputType(101,
                     "a\rb\nc\x1A"
                     "d\te\x7F"
                     "f\xC3\xA9");
    EXPECT_EQ(dialog.GetDlgItemText(102), "new");
    EXPECT_EQ(dialog.GetDlgItemText(101), "abcdef\xC3\xA9");
    // Only the filtered text goes back to the view, which showed what was typed.
    std::vector<int> textChanges;
    for (const auto& change : Backend.StateChanges()) {
        // Typing moves the focus too, so other kinds of change are skipped and only those to the
        // text are compared.
        if (change.Aspect == TAspect::Text) {
            textChanges.push_back(change.Id);
        }
    }
    EXPECT_EQ(textChanges, std::vector<int>{101});
}

TEST_F(DialogHostTest, GetDlgItemIntParsesLeadingBlanksMinusAndDigits) {
    TFormDialog dialog;
    dialog.Create();
    // Reading stops at the first character that is no digit, so "12abc" gives 12. A minus must
    // touch its digits, and a plus is not accepted. The value has to fit 16 signed bits: 32767 and
    // -32768 pass, while one step beyond either gives 0 with the flag false rather than a wrapped
    // number.
    struct Row {
        const char* text;
        int value;
        bool translated;
    } rows[] = {
        {"42", 42, true},     {"  -17", -17, true},
        {"\t 8", 8, true},    {"12abc", 12, true},
        {"007", 7, true},     {" 1 2", 1, true},
        {"", 0, false},       {"abc", 0, false},
        {"-", 0, false},      {"- 5", 0, false},
        {"+5", 0, false},     {"32767", 32767, true},
        {"32768", 0, false},  {"-32768", -32768, true},
        {"-32769", 0, false}, {"99999999999999999999", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("\"") + row.text + "\"");
        dialog.SetDlgItemText(101, row.text);
        // Starts as the opposite of the expected answer, so a call that left the flag alone would
        // fail the check.
        bool translated = !row.translated;
        EXPECT_EQ(dialog.GetDlgItemInt(101, &translated), row.value);
        EXPECT_EQ(translated, row.translated);
    }
    dialog.SetDlgItemInt(101, -305);
    EXPECT_EQ(dialog.GetDlgItemText(101), "-305");
}

TEST_F(DialogHostTest, ALetterOnAFocusedButtonIsItsMnemonicAndOnAnEditIsText) {
    TFormDialog dialog;
    dialog.Create();
    dialog.SetFocus(101);
    // The result tells whether the dialog used up the letter. False for an edit means that the
    // letter is still to be entered as text.
    EXPECT_FALSE(dialog.InputLetter('g'));  // the edit takes the letter as text
    EXPECT_FALSE(dialog.IsDlgButtonChecked(104));
    dialog.SetFocus(122);
    EXPECT_TRUE(dialog.InputLetter('g'));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(104));
    EXPECT_EQ(dialog.FocusedControl(), 104);
    // On a button a letter cannot become text, so it counts as used even with no match, and the
    // focus stays where it was.
    EXPECT_TRUE(dialog.InputLetter('z'));  // taken, though no control offers it
    EXPECT_EQ(dialog.FocusedControl(), 104);
}

TEST_F(DialogHostTest, ListKeysSelectAsAClickWouldAndNotifyOnlyOnAChange) {
    TFormDialog dialog;
    dialog.Create();
    AddRows(dialog, 110, 5);                   // 40 units high: 5 rows shown, a page is 4
    dialog.InputListKey(110, TListKey::Down);  // nothing selected: the top row
    dialog.InputListKey(110, TListKey::Down);
    // From row 1 a page of 4 aims at row 5, which does not exist, so the selection stops at row 4
    // and that is logged.
    dialog.InputListKey(110, TListKey::PageDown);
    dialog.InputListKey(110, TListKey::PageDown);  // held to the last row: no change
    dialog.InputListKey(110, TListKey::Home);
    dialog.InputListKey(110, TListKey::Up);
    // All rows begin with the same letter, so the search must start after the selected row 0 and
    // find row 1; starting at row 0 itself would change nothing. The capital matches the small
    // letter.
    dialog.InputListTyped(110, "R");
    EXPECT_EQ(dialog.FocusedControl(), 110);
    EXPECT_EQ(dialog.Log,
              (std::vector<std::string>{"kill 101, focus 110", "selchange 0", "selchange 1",
                                        "selchange 4", "selchange 0", "selchange 1"}));
}

TEST_F(DialogHostTest, GetDlgItemTextKeepsSizeMinusOneBytesAndWholeUtf8Sequences) {
    TFormDialog dialog;
    dialog.Create();
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀: 1+2+3+4 bytes
    dialog.SetDlgItemText(101, text);
    dialog.SendDlgItemMessage(110, LB_ADDSTRING, 0, text.c_str());
    // The size counts the terminating zero, and a character that does not fit whole is left out.
    // The characters end at bytes 1, 3, 6 and 10, so size 6 leaves room for 5 bytes but keeps 3,
    // while size 7 keeps 6.
    struct Row {
        int size;
        std::size_t kept;
    } rows[] = {{1, 0}, {2, 1}, {3, 1}, {4, 3}, {6, 3}, {7, 6}, {10, 6}, {11, 10}, {40, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE("size " + Str(row.size));
        char buffer[64];
        // Filling the buffer first makes a terminator that was not written, or was put in the
        // wrong place, show up as trailing X characters.
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(dialog.GetDlgItemText(101, buffer, row.size), static_cast<int>(row.kept));
        EXPECT_EQ(std::string(buffer), text.substr(0, row.kept));
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_GETTEXT, 0, buffer, row.size),
                  static_cast<long>(row.kept));
        EXPECT_EQ(std::string(buffer), text.substr(0, row.kept));
    }
    // With a size of 0 there is no room even for the terminator, so the buffer must keep its old
    // content.
    char untouched[4] = "abc";
    EXPECT_EQ(dialog.GetDlgItemText(101, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc");
    // Bytes that are no UTF-8 (Windows-1252 quotes look like continuation bytes) cut plainly.
    dialog.SetDlgItemText(102, "\x93\x92\x92\x94x");
    char buffer[8];
    // Room for two bytes gives exactly two. Stepping back over everything that looks like the
    // middle of a character would have ended with an empty text.
    EXPECT_EQ(dialog.GetDlgItemText(102, buffer, 3), 2);
    // Only row 0 was added above, so row 1 is out of range and gives an error instead of a length.
    EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_GETTEXT, 1, buffer, 8), LB_ERR);
}

// ---- List boxes.

TEST_F(DialogHostTest, ProgramSelectionIsSilentUserSelectionNotifies) {
    TFormDialog dialog;
    dialog.Create();
    AddRows(dialog, 110, 3);
    AddRows(dialog, 111, 3);
    // LB_SETCURSEL returns the row it selected. The log stays empty, as a selection made by the
    // program must not look like one made by the user.
    EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_SETCURSEL, 1), 1);
    EXPECT_EQ(dialog.SendDlgItemMessage(111, LB_SETCURSEL, 2), 2);
    EXPECT_TRUE(dialog.Log.empty());
    dialog.InputSelectRow(110, 2);
    dialog.InputSelectRow(110, 2);  // the row already selected notifies again
    // A double click selects first and opens second, so the handler of LBN_DBLCLK already finds
    // the new row: "selchange 0" comes before "dblclk 0".
    dialog.InputDoubleClickRow(110, 0);
    dialog.InputSelectRow(111, 0);  // no LBS_NOTIFY
    EXPECT_EQ(dialog.Log, (std::vector<std::string>{"kill 101, focus 110", "selchange 2",
                                                    "selchange 2", "selchange 0", "dblclk 0"}));
    // The silent list did take the row and the focus; it merely told nobody.
    EXPECT_EQ(dialog.SendDlgItemMessage(111, LB_GETCURSEL), 0);
    EXPECT_EQ(dialog.FocusedControl(), 111);
}

TEST_F(DialogHostTest, ListScrollingClampsAndBringsTheSelectionIntoView) {
    TFormDialog dialog;
    dialog.Create();
    // The expected tops below depend on a view of 5 rows, so the test stops here if that does not
    // hold.
    ASSERT_EQ(dialog.Control(110).VisibleRows(), 5);
    AddRows(dialog, 110, 12);
    // The rows run in order on one list and each starts from the scroll position and selection of
    // the row before. With 12 entries and 5 visible, the largest top is 12 - 5 = 7. Selecting
    // entry 9 from top 0 moves the top to 9 - 5 + 1 = 5, the least that shows it; entry 6 is then
    // within 5 to 9 and moves nothing.
    struct Row {
        const char* name;
        // Kept as a function so that the action happens in the loop, just before its results are
        // read, and not while the table is built.
        std::function<long()> act;
        long result;
        int top;
        int selected;
    } rows[] = {
        {"top past the end clamps to count - visible",
         [&] { return dialog.SendDlgItemMessage(110, LB_SETTOPINDEX, 20); }, 0, 7, -1},
        {"negative top clamps to 0",
         [&] { return dialog.SendDlgItemMessage(110, LB_SETTOPINDEX, -3); }, 0, 0, -1},
        {"select below the view scrolls down just enough",
         [&] { return dialog.SendDlgItemMessage(110, LB_SETCURSEL, 9); }, 9, 5, 9},
        {"select inside the view does not scroll",
         [&] { return dialog.SendDlgItemMessage(110, LB_SETCURSEL, 6); }, 6, 5, 6},
        {"select above the view scrolls up to it",
         [&] { return dialog.SendDlgItemMessage(110, LB_SETCURSEL, 2); }, 2, 2, 2},
        {"select out of range clears",
         [&] { return dialog.SendDlgItemMessage(110, LB_SETCURSEL, 12); }, LB_ERR, 2, -1},
        {"user scrolls",
         [&] {
             dialog.InputScroll(110, 4);
             return 0L;
         },
         0, 4, -1},
        {"user scrolls past the end",
         [&] {
             dialog.InputScroll(110, 11);
             return 0L;
         },
         0, 7, -1},
        {"user picks a visible row",
         [&] {
             // Row 8 lies in the visible range 7 to 11, so the top stays, and a pick by the user
             // obeys the same rule as one by the program.
             dialog.InputSelectRow(110, 8);
             return 0L;
         },
         0, 7, 8},
        {"select -1 clears", [&] { return dialog.SendDlgItemMessage(110, LB_SETCURSEL, -1); },
         LB_ERR, 7, -1},
        {"the last row", [&] { return dialog.SendDlgItemMessage(110, LB_SETCURSEL, 11); }, 11, 7,
         11},
        {"reset", [&] { return dialog.SendDlgItemMessage(110, LB_RESETCONTENT); }, 0, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.act(), row.result);
        EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_GETTOPINDEX), row.top);
        EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_GETCURSEL), row.selected);
    }
    EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_GETCOUNT), 0);
    AddRows(dialog, 110, 3);
    // With 3 entries in a view of 5, count minus visible is negative, so the largest top is 0 and
    // the request for 2 has no effect.
    EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_SETTOPINDEX, 2), 0);
    EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_GETTOPINDEX), 0);  // fewer rows than the view
    // The result is the index of the new entry: after rows 0 to 2 it is 3, which the next call
    // uses to read the text back.
    EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_ADDSTRING, 0, "appended"), 3);
    char buffer[16];
    dialog.SendDlgItemMessage(110, LB_GETTEXT, 3, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "appended");
}

// ---- State reported to the backend.

TEST_F(DialogHostTest, EveryRealChangeReachesTheBackendOnceAndInputIsNotEchoed) {
    TFormDialog dialog;
    dialog.Create();
    AddRows(dialog, 110, 8);
    // Drops the changes from creating the dialog and filling the list, so the record starts with
    // the steps below.
    Backend.ClearStateChanges();
    dialog.SetDlgItemText(102, "x");
    dialog.SetDlgItemText(102, "x");
    dialog.CheckRadioButton(103, 105, 103);
    dialog.InputClick(104);         // the group changes, the focus moves: reported
    dialog.InputScroll(110, 2);     // what the view shows already: not reported
    dialog.InputSelectRow(110, 3);  // the focus moves; the row is the view's own
    dialog.InputFocus(101);         // the view's own focus
    dialog.SendDlgItemMessage(110, LB_SETCURSEL, 3);  // already selected
    dialog.SetCaption("Form");                        // unchanged
    dialog.SetCaption("Other");
    using A = TAspect;
    std::vector<std::pair<int, A>> seen;
    for (const auto& change : Backend.StateChanges()) {
        seen.emplace_back(change.Id, change.Aspect);
    }
    // The order counts too. The click on 104 reports the focus first, then 103 losing its mark,
    // then 104 gaining it. Of the two equal calls that set the text of 102 just one is reported,
    // and ID 0 stands for the window itself, not a control.
    EXPECT_EQ(seen, (std::vector<std::pair<int, A>>{{102, A::Text},
                                                    {103, A::Checked},
                                                    {104, A::Focus},
                                                    {103, A::Checked},
                                                    {104, A::Checked},
                                                    {110, A::Focus},
                                                    {0, A::Caption}}));
}

// ---- Geometry.

TEST_F(DialogHostTest, CenteringHalvesEachTermOnItsOwnTowardZero) {
    // The position is the desktop's origin plus half its size minus half the window's, each half
    // cut toward zero. For 480 and 101 that is 240 - 50 = 190, where halving the difference 379
    // would give 189. In the wrap row 40001 becomes -25535 in 16 bits, half of it is -12767, and
    // less 100 that is -12867.
    struct Row {
        const char* name;
        TRect desktop;
        int width, height;
        int x, y;
    } rows[] = {
        {"640x480, 200x101", {0, 0, 640, 480}, 200, 101, 220, 190},
        {"odd width halves separately", {0, 0, 640, 480}, 201, 99, 220, 191},
        {"odd desktop", {0, 0, 639, 479}, 200, 100, 219, 189},
        {"desktop with an origin", {100, 50, 740, 530}, 200, 100, 320, 240},
        {"larger than the desktop", {0, 0, 640, 480}, 701, 503, -30, -11},
        {"left of the origin", {-641, -481, 0, 0}, 100, 100, -371, -291},
        {"16-bit wrap truncates toward zero", {0, 0, 40001, 480}, 200, 100, -12867, 190},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Backend.Desktop = row.desktop;
        TFormDialog dialog;
        dialog.Create();
        // SWP_NOMOVE makes the call ignore the 7 and 9, so it sets the size alone. The position
        // checked afterwards comes from CenterOnDesktop, which must leave that size as it is.
        dialog.SetWindowPos(7, 9, row.width, row.height, SWP_NOMOVE | SWP_NOZORDER);
        CenterOnDesktop(dialog);
        EXPECT_EQ(dialog.GetWindowRect(),
                  (TRect{row.x, row.y, row.x + row.width, row.y + row.height}));
    }
}

TEST(DialogUnits, ConvertLikeMulDivRoundingHalfAwayFromZero) {
    // Horizontal units are multiplied by the base width and divided by 4, vertical ones by the
    // base height and divided by 8. Origin and size are rounded apart and then added: at 6x13 a
    // left edge of 1 gives 1.5, so 2, and a width of 1 gives another 2, so the right edge is 4.
    // Converting the right edge 2 directly would give 3.
    struct Row {
        const char* name;
        TRect units;
        TBaseUnits base;
        TRect pixels;
    } rows[] = {
        {"list box of MAIN at 6x13", {5, 35, 221, 152}, {6, 13}, {8, 57, 332, 247}},
        {"exact", {4, 8, 8, 16}, {6, 13}, {6, 13, 12, 26}},
        {"halves round up", {1, 4, 3, 8}, {6, 13}, {2, 7, 5, 14}},
        {"negative halves round away from zero", {-1, -4, 0, 0}, {6, 13}, {-2, -7, 0, 0}},
        {"origin and size each on their own", {1, 1, 2, 2}, {6, 13}, {2, 2, 4, 4}},
        {"10 point", {28, 8, 37, 20}, {7, 16}, {49, 16, 65, 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DialogUnitsToPixels(row.units, row.base), row.pixels);
    }
    // The three results fit a division by 52 rounded to the nearest whole number: 312 / 52 is 6,
    // 337 / 52 is about 6.48 and still 6, and 338 / 52 is 6.5 and goes up to 7.
    EXPECT_EQ(BaseUnitXFromAdvance(312), 6);
    EXPECT_EQ(BaseUnitXFromAdvance(337), 6);
    EXPECT_EQ(BaseUnitXFromAdvance(338), 7);
}

TEST_F(DialogHostTest, ScriptedWindowSizesAddTheCaptionAndBorders) {
    TFormDialog form;  // 8 point, caption: 180 x 122 units
    form.Create();
    // The width is 180 * 6 / 4 = 270, and the height 122 * 13 / 8 = 198.25, so 198. The title bar
    // adds 19 to the height, and the borders add 8 in each direction.
    EXPECT_EQ(Backend.WindowSize(form), (TSize{270 + 8, 198 + 19 + 8}));
    TFormDialog child(nullptr, "CHILD");  // 10 point, caption: 60 x 34 units
    child.Create();
    // At 10 point the units are 7x16, which gives 60 * 7 / 4 = 105 and 34 * 16 / 8 = 68. The
    // rectangle starts at 0, 0 and not at the 20, 20 of the template.
    EXPECT_EQ(child.GetWindowRect(), (TRect{0, 0, 105 + 8, 68 + 19 + 8}));
}

// ---- Frame and application.

class TClient : public TDialog {
  public:
    // Keeps a reference to the caller's log and no copy, so client, frame and application write
    // into one list and their order can be compared.
    explicit TClient(std::vector<std::string>& log) : TDialog(nullptr, "CLIENT"), Log(log) {}
    void SetupWindow() override {
        TDialog::SetupWindow();
        Log.push_back("client setup");
    }
    // Logs a line so that a test can tell whether the client's own cancel handler took part in
    // closing.
    void CmCancel() {
        Log.push_back("client cancel");
        CloseWindow(IDCANCEL);
    }
    std::span<const TResponseEntry> Responses() const override;
    static const TResponseEntry Table[];
    std::vector<std::string>& Log;
};
// Lists nothing for IDOK, so clicking OK closes the client through the base class with result 1.
const TResponseEntry TClient::Table[] = {OnCommand<&TClient::CmCancel>(IDCANCEL)};

std::span<const TResponseEntry> TClient::Responses() const {
    return Table;
}

// Its setup line records whether the client window already exists at that point. The expected
// "client created 1", placed after "client setup", fixes the order in which the two are built.
class TFrame : public TFrameWindow {
  public:
    TFrame(TWindow* client, std::vector<std::string>& log)
        : TFrameWindow(nullptr, "Frame", client, true), Log(log) {}
    void SetupWindow() override {
        TFrameWindow::SetupWindow();
        Log.push_back("frame setup, client created " +
                      Str(ClientWindow() != nullptr && ClientWindow()->IsCreated()));
    }
    std::vector<std::string>& Log;
};

class TApp : public TApplication {
  public:
    explicit TApp(const char* name = nullptr) : TApplication(name) {}
    // The client comes first because the frame's constructor takes a pointer to it.
    void InitMainWindow() override {
        Client = std::make_unique<TClient>(Log);
        Frame = std::make_unique<TFrame>(Client.get(), Log);
        // Clears bits 16 to 19 of the frame's style and keeps the rest. It is done before the
        // frame becomes the main window and is created; the frame test compares the style that
        // remains.
        Frame->AttrStyle() &= 0xFFF0FFFF;
        SetMainWindow(Frame.get());
    }
    // Returning true lets the closing go on. The tests expect the line exactly once, whether the
    // client or the frame started it.
    bool CanClose() override {
        Log.push_back("app can close");
        return true;
    }
    // Members are destroyed in reverse order, so the frame goes first, then the client it points
    // to, and last the log that both refer to.
    std::vector<std::string> Log;
    std::unique_ptr<TClient> Client;
    std::unique_ptr<TFrame> Frame;
};

TEST_F(DialogHostTest, FrameRunsAroundItsClientAndClosesWithIt) {
    TApp app;
    // Constructing the application is enough to make it the current one; Run has not been called
    // yet.
    EXPECT_EQ(GetApplication(), &app);
    Backend.OnDialog("CLIENT", [](TUser& user) { user.Click(IDOK); });
    // Run returns 0 although the client closed with 1: the client's result does not become the
    // program's exit value and is read from the client itself.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.Log, (std::vector<std::string>{"client setup", "frame setup, client created 1",
                                                 "app can close"}));
    EXPECT_TRUE(app.Frame->IsClosed());
    EXPECT_EQ(app.Client->Result(), IDOK);
    EXPECT_EQ(app.Frame->AttrStyle(), 0x12C00000u);
    // The client has no caption: the frame is the client's 150 x 39 pixels and its title bar.
    EXPECT_EQ(app.Frame->GetWindowRect(), (TRect{0, 0, 150 + 8, 39 + 19 + 8}));
}

TEST_F(DialogHostTest, CloseRequestToTheFrameTakesTheClientWithoutItsHandlers) {
    TApp app;
    // The application is captured by reference because its frame does not exist yet;
    // InitMainWindow creates it during Run, before this step is played.
    Backend.OnDialog("CLIENT", [&app](TUser&) { app.Frame->InputClose(); });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(app.Client->IsClosed());
    // No "client cancel" line appears: closing the frame takes the client down directly instead of
    // sending it a cancel command, yet the application is still asked.
    EXPECT_EQ(app.Log, (std::vector<std::string>{"client setup", "frame setup, client created 1",
                                                 "app can close"}));
}

// ---- Message boxes, strings, collation.

TEST_F(DialogHostTest, MessageBoxWithoutCaptionTakesTheApplicationsName) {
    TFormDialog dialog;
    dialog.Create();
    // Answers are handed out in the order they were queued, one for each box, so these four must
    // match the four calls below in order and in the buttons offered.
    Backend.AnswerBox(IDOK);
    Backend.AnswerBox(IDNO);
    Backend.AnswerBox(IDOK);
    Backend.AnswerBox(IDOK);
    dialog.MessageBox("no application");
    int answer = 0;
    {
        // The inner blocks end one application before the next begins, so the caption of each box
        // depends on which application is current at that moment. A caption passed to the call
        // takes precedence over the application's name.
        TApp unnamed;
        answer = dialog.MessageBox("unnamed", nullptr, MB_YESNO | MB_ICONQUESTION);
        dialog.MessageBox("own caption", "Hourvane");
    }
    {
        TApp named("Named");
        dialog.MessageBox("named");
    }
    EXPECT_EQ(answer, IDNO);
    // Stops the test if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(Backend.Boxes().size(), 4u);
    const std::vector<std::string> captions{"", "", "Hourvane", "Named"};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        SCOPED_TRACE(Backend.Boxes()[i].Text);
        EXPECT_EQ(Backend.Boxes()[i].Caption, captions[i]);
        EXPECT_EQ(Backend.Boxes()[i].Owner, &dialog);
        EXPECT_EQ(Backend.Boxes()[i].OwnerTemplate, "FORM");
    }
    EXPECT_EQ(Backend.Boxes()[1].Type, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(DialogHostTest, LoadStringKeepsSizeMinusOneBytes) {
    char buffer[64];
    EXPECT_EQ(LoadString(120, buffer, sizeof buffer), 25);
    EXPECT_STREQ(buffer, "Text files (*.txt)|*.txt|");
    EXPECT_EQ(LoadString(120, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Text");
    // Size 5 leaves room for 4 bytes, which would cut the last character between its two bytes, so
    // 3 are kept and 3 is returned.
    EXPECT_EQ(LoadString(121, buffer, 5), 3);  // é is not split
    EXPECT_STREQ(buffer, "caf");
    // An ID that is not in the string table gives length 0 and does not stop the program, unlike
    // an unknown template or control.
    EXPECT_EQ(LoadString(999, buffer, sizeof buffer), 0);
}

TEST(Collation, NamesSortAsTheUserReadsThem) {
    // Lower case first within the same letters; accents after case-less differences; blanks
    // count, hyphens and apostrophes weigh lightly; a name that is no UTF-8 reads as
    // Windows-1252.
    const std::vector<std::string> expected{
        "9 to 5", "ab",   "alpha beta", "alphabet",    "apple", "Apple", "apples", "a-z",
        "banana", "cafe", "Cafe",       "caf\xC3\xA9", "co-op", "coop",  "don't",  "Zebra",
    };
    // Starts from the exact reverse, so the sort has to move nearly everything. As it is stable,
    // two names that compared equal would stay reversed and fail the check.
    std::vector<std::string> names(expected.rbegin(), expected.rend());
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return lstrcmp(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(names, expected);
    // Checks each neighbouring pair both ways, since a sort can come out right even when the
    // comparison contradicts itself with its arguments swapped.
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_LT(lstrcmp(expected[i].c_str(), expected[i + 1].c_str()), 0);
        EXPECT_GT(lstrcmp(expected[i + 1].c_str(), expected[i].c_str()), 0);
    }
    // The single byte 0xE9 is no valid UTF-8 and is read as Windows-1252, where it is the same
    // accented letter as the two-byte form, so the two names compare equal.
    EXPECT_EQ(lstrcmp("caf\xE9", "caf\xC3\xA9"), 0);
    EXPECT_EQ(lstrcmp("", ""), 0);
    EXPECT_EQ(TextAsUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(TextAsUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
}

// ---- The scripted backend holds the test to its script.

TEST_F(DialogHostTest, ScriptedBackendFailsForAnUnexpectedDialogNamingIt) {
    TFormDialog dialog(nullptr, "CHILD");
    int result = -1;
    // The macro passes only if the statement raises exactly one non-fatal failure whose message
    // contains this text. The result shows that the call still returns, as if cancelled, instead
    // of waiting for input that will not come.
    EXPECT_NONFATAL_FAILURE(result = dialog.Execute(), "unexpected dialog CHILD");
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogHostTest, ScriptedBackendFailsForADialogLeftOpenNamingIt) {
    TFormDialog dialog;
    int result = -1;
    // The script types but closes nothing. Execute must then report the open dialog and end it
    // with IDCANCEL, so that the test does not hang.
    Backend.OnDialog("FORM", [](TUser& user) { user.Type(101, "x"); });
    EXPECT_NONFATAL_FAILURE(result = dialog.Execute(), "dialog FORM is still open after its steps");
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogHostTest, ScriptedBackendFailsForAnUnexpectedOrIllFittingBox) {
    TFormDialog dialog;
    dialog.Create();
    int answer = 0;
    // Without a queued answer the box is reported and still answered with one of its own buttons:
    // No for a Yes/No box and, further down, OK for a box with nothing else.
    EXPECT_NONFATAL_FAILURE(answer = dialog.MessageBox("Sure?", "Q", MB_YESNO),
                            "unexpected message box \"Sure?\"");
    EXPECT_EQ(answer, IDNO);
    EXPECT_NONFATAL_FAILURE(answer = dialog.MessageBox("Error: x", nullptr, MB_OK),
                            "unexpected message box \"Error: x\"");
    EXPECT_EQ(answer, IDOK);
    // Yes is queued for a box that has just an OK button, so the failure is about the answer and
    // not about a missing script.
    Backend.AnswerBox(IDYES);
    EXPECT_NONFATAL_FAILURE(dialog.MessageBox("Only OK"), "is not a button of message box");
    // Boxes are recorded even when they fail, so all three texts are there in order.
    EXPECT_EQ(Backend.BoxTexts(), (std::vector<std::string>{"Sure?", "Error: x", "Only OK"}));
}

TEST_F(DialogHostTest, ScriptedBackendFailsForScriptLeftOverAndLateSteps) {
    // The inner backend lives in a block of its own so that its destructor, which reports unused
    // script, runs while the macro is still catching failures.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedBackend inner;
            inner.OnDialog("FORM", [](TUser&) {});
        },
        "scripted opening(s) of dialog FORM did not happen");
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedBackend inner;
            inner.AnswerBox(IDOK);
        },
        "message box answer(s) were not used");
    TFormDialog dialog;
    // The first click closes the dialog, so the second comes too late and must be reported by step
    // and dialog name. This case runs on the fixture's backend again, after both inner ones have
    // gone.
    Backend.OnDialog("FORM", [](TUser& user) { user.Click(IDOK).Click(2); });
    EXPECT_NONFATAL_FAILURE(dialog.Execute(), "Click(2) in dialog FORM, which is closed already");
}

TEST_F(DialogHostTest, RecordingPrinterRecordsPagesAndInjectedFailures) {
    TPrintDlg record;
    record.Flags = PD_RETURNDC | PD_NOPAGENUMS;
    ASSERT_TRUE(PrintDlg(record));
    ASSERT_TRUE(record.DC);
    TRecordingPrinter& printer = Backend.Printer();
    // Makes the second EndPage fail, so the first page ends normally and the error comes in the
    // middle of a document.
    printer.FailEndPageAt = 2;
    TTextMetric metrics;
    EXPECT_TRUE(record.DC->GetTextMetrics(metrics));
    EXPECT_EQ(metrics.tmHeight, 50);
    EXPECT_EQ(record.DC->GetDeviceCaps(HORZRES), 2400);
    EXPECT_GT(record.DC->StartDoc({"Hourvane Report"}), 0);
    EXPECT_GT(record.DC->StartPage(), 0);
    record.DC->TextOut(0, 0, "line 1");
    EXPECT_GT(record.DC->EndPage(), 0);
    EXPECT_GT(record.DC->StartPage(), 0);
    record.DC->TextOut(0, 50, "line 2");
    EXPECT_LE(record.DC->EndPage(), 0);
    // Gives up the device context, which is what the count of deleted contexts below checks.
    record.DC.reset();
    // The second page is recorded with its text although ending it failed.
    EXPECT_EQ(printer.Pages, (std::vector<std::vector<std::string>>{{"line 1"}, {"line 2"}}));
    // The seven are StartDoc and, for both pages, StartPage, TextOut and EndPage. Asking for
    // metrics or capabilities is not counted, nor is deleting the context, so index 6 is the
    // EndPage that failed.
    ASSERT_EQ(printer.Calls.size(), 7u);
    EXPECT_EQ(printer.Calls[0].Text, "Hourvane Report");
    EXPECT_TRUE(printer.Calls[6].Failed);
    EXPECT_EQ(printer.DeletedDCs, 1);
    EXPECT_EQ(Backend.PrintDlgCalls(), std::vector<unsigned>{PD_RETURNDC | PD_NOPAGENUMS});
}

TEST_F(DialogHostTest, SaveAsIsScriptedAndRecorded) {
    char file[64] = "hourvane.txt";
    TOpenFileName record;
    // The filter is a list of texts each ended by a zero byte, with one more zero after the last;
    // the literal's own terminator supplies that one. The recorded copy shows the zero bytes as
    // bars.
    record.Filter = "Text files (*.txt)\0*.txt\0";
    record.File = file;
    record.MaxFile = sizeof file;
    record.DefExt = "txt";
    record.Flags = OFN_OVERWRITEPROMPT;
    Backend.OnSaveAs([](TOpenFileName& r) {
        // Writes the chosen path into the caller's own buffer, where the test reads it from
        // afterwards.
        std::strcpy(r.File, "/tmp/x.txt");
        return true;
    });
    EXPECT_TRUE(GetSaveFileName(record));
    EXPECT_STREQ(file, "/tmp/x.txt");
    ASSERT_EQ(Backend.SaveAsCalls().size(), 1u);
    EXPECT_EQ(Backend.SaveAsCalls()[0].Filter, "Text files (*.txt)|*.txt|");
    // The recorded name is the one proposed before the call, so it was copied before the script
    // overwrote the buffer.
    EXPECT_EQ(Backend.SaveAsCalls()[0].File, "hourvane.txt");
    EXPECT_EQ(Backend.SaveAsCalls()[0].DefExt, "txt");
    // Starts as true so that the false below must come from the call. The script served one
    // dialog, so the second is unexpected and counts as cancelled.
    bool chosen = true;
    EXPECT_NONFATAL_FAILURE(chosen = GetSaveFileName(record), "unexpected Save As dialog");
    EXPECT_FALSE(chosen);
}

// ---- Misuse stops the program with a sentence.

class DialogHostDeathTest : public DialogHostTest {
  protected:
    // In this style GoogleTest runs the test program anew for each death check instead of going on
    // from a plain fork, so the statement starts in a new process.
    DialogHostDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Its OK handler calls Execute on the dialog that is running it, the one thing the third case
// below needs.
class TReentrantDialog : public TDialog {
  public:
    TReentrantDialog() : TDialog(nullptr, "CHILD") {}
    void CmOk() { Execute(); }
    std::span<const TResponseEntry> Responses() const override;
    static const TResponseEntry Table[];
};
const TResponseEntry TReentrantDialog::Table[] = {OnCommand<&TReentrantDialog::CmOk>(IDOK)};

std::span<const TResponseEntry> TReentrantDialog::Responses() const {
    return Table;
}

TEST_F(DialogHostDeathTest, MisuseNamesTheMistake) {
    // The constructor alone must stop the program: the template name is looked up there and not at
    // Create. The second argument is a pattern matched against the error output.
    EXPECT_DEATH(TFormDialog(nullptr, "NOSUCH"), "no dialog template named \"NOSUCH\"");
    EXPECT_DEATH(
        {
            TFormDialog dialog;
            dialog.Create();
            dialog.SetDlgItemText(999, "x");
        },
        "dialog FORM has no control with ID 999");
    // The statement runs in a child process, so the script queued here is not left over in the
    // parent's backend when the test ends.
    EXPECT_DEATH(
        {
            TReentrantDialog dialog;
            Backend.OnDialog("CHILD", [](TUser& user) { user.Click(IDOK); });
            dialog.Execute();
        },
        "Execute on dialog CHILD, which is already running");
    // Control 101 exists but is an edit, so the message must name the wrong kind of control and
    // not a missing one.
    EXPECT_DEATH(
        {
            TFormDialog dialog;
            dialog.Create();
            dialog.SendDlgItemMessage(101, LB_GETCOUNT);
        },
        "control 101 of dialog FORM, which is not a list box");
}

}  // namespace
