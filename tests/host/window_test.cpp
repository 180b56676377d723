// Windows and their controls: focus, clicks, Enter and Escape, buttons, text fields, list
// boxes and what reaches the backend.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/host/host_fixture.h"

namespace {

// ---- Focus, clicks and Enter.

TEST_F(DialogHostTest, ClickMovesTheFocusBeforeTheCommandButEnterLeavesIt) {
    TFormDialog clicked;
    // Click(IDOK) first takes the focus off edit 101 and then sends the command, so a handler that
    // checks the field on kill focus runs before the OK handler.
    Backend.OnDialog("FORM", [](TUser& user) { user.Type(101, "typed").Click(IDOK); });
    EXPECT_EQ(clicked.Execute(), IDOK);
    // The edit hears of its lost focus after the focus has gone to the button, and first.
    EXPECT_EQ(clicked.Log, (std::vector<std::string>{"kill 101, focus 1", "ok, focus 1"}));

    TFormDialog entered;
    Backend.OnDialog("FORM", [](TUser& user) { user.Type(101, "typed").Enter(); });
    EXPECT_EQ(entered.Execute(), IDOK);
    // Enter presses the default button without moving the focus, so no kill focus comes first.
    // Work that relies on that notification has not been done when OK arrives.
    EXPECT_EQ(entered.Log, (std::vector<std::string>{"ok, focus 101"}));
    EXPECT_EQ(entered.GetDlgItemText(101), "typed");
}

TEST_F(DialogHostTest, FirstTabStopGetsTheFocusWithoutKillFocusUnlessSetupPlacedIt) {
    TFormDialog plain;
    plain.Create();
    EXPECT_EQ(plain.FocusedControl(), 101);  // the label in front of it is no tab stop
    EXPECT_TRUE(plain.Log.empty());

    TFormDialog placed;
    // Setup runs before the opening focus is chosen. A focus it has set is kept, and neither way
    // of placing the first focus sends a kill focus.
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
    // Disabling the focused control has to move the focus on, or keys would go to a control that
    // cannot take them. The edit still gets its kill focus, with the new focus already in place.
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
    // A click on a hidden control neither toggles it nor takes the focus. The same click works
    // further down, once the box is shown again.
    dialog.InputClick(109);
    dialog.InputClick(121);  // disabled in the template
    dialog.InputClick(131);  // a static text
    EXPECT_FALSE(dialog.IsDlgButtonChecked(109));
    EXPECT_EQ(dialog.FocusedControl(), 101);
    dialog.ShowWindow(109, SW_SHOW);
    dialog.InputClick(109);
    EXPECT_TRUE(dialog.IsDlgButtonChecked(109));
    EXPECT_EQ(dialog.FocusedControl(), 109);
}

// DefaultButtonId depends on the focus: a focused push button answers for itself, any other
// focused control in the table leaves it to the default button.
TEST_F(DialogHostTest, EnterPressesTheFocusedPushButtonElseTheDefaultElseIdOk) {
    TFormDialog dialog;
    dialog.Create();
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
        // The rows share one dialog, and each sets its own focus first, so their order does not
        // matter.
        dialog.SetFocus(row.focus);
        EXPECT_EQ(dialog.DefaultButtonId(), row.expected);
    }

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
        // Enter would press the disabled OK. Escape and Close both end up at the disabled Cancel,
        // so all three leave the dialog open.
        user.Enter().Escape().Close();
        EXPECT_FALSE(window.IsClosed());
        window.EnableWindow(IDCANCEL, true);
        // With Cancel enabled again the same key closes the dialog, which shows that the disabled
        // button had held it open.
        user.Escape();
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    // The disabled OK sent no command, and Escape closed the dialog without a kill focus for the
    // edit.
    EXPECT_TRUE(dialog.Log.empty());
}

// ---- Dialog results and nesting.

TEST_F(DialogHostTest, EscapeAndCloseGiveTwoUnlessTheDialogHandlesTwoItself) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "escape");
        // Escape and Close need no Cancel button: without a control 2 the platform's own handling
        // closes the dialog with IDCANCEL.
        TFormDialog child(nullptr, "CHILD");  // has no control 2
        Backend.OnDialog("CHILD", [close](TUser& user) { close ? user.Close() : user.Escape(); });
        EXPECT_EQ(child.Execute(), IDCANCEL);

        TOwnCancelDialog own;
        // A scripted opening serves one Execute, so the second dialog needs its own, although it
        // uses the same template name.
        Backend.OnDialog("CHILD", [close](TUser& user) { close ? user.Close() : user.Escape(); });
        // The dialog's own handler for command 2 decides the result, here 0, in place of the
        // platform's 2.
        EXPECT_EQ(own.Execute(), 0);
    }
}

TEST_F(DialogHostTest, NestedModalDialogsReturnTheirOwnResults) {
    TFormDialog form;
    std::vector<int> results;
    // Runs inside the click on button 122, so both children open and close while the form is still
    // in the middle of handling that click.
    form.OnOpen = [&results](TFormDialog& parent) {
        TFormDialog ok(&parent, "CHILD");
        results.push_back(ok.Execute());
        TFormDialog cancelled(&parent, "CHILD");
        results.push_back(cancelled.Execute());
    };
    Backend.OnDialog("FORM", [](TUser& user) {
        user.Click(122);
        // The second child was cancelled, yet the form stays open: a child's result goes to its
        // caller and does not close the parent.
        EXPECT_FALSE(user.Window().IsClosed());
        user.Escape();
    });
    // Openings with the same name are used in the order they were scripted: the first child gets
    // OK, the second Escape.
    Backend.OnDialog("CHILD", [](TUser& user) { user.Type(130, "a").Click(IDOK); });
    Backend.OnDialog("CHILD", [](TUser& user) { user.Escape(); });
    EXPECT_EQ(form.Execute(), IDCANCEL);
    EXPECT_EQ(results, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(Backend.DialogsOpened(), (std::vector<std::string>{"FORM", "CHILD", "CHILD"}));
}

TEST_F(DialogHostTest, ClosedWindowGetsNoFurtherNotifications) {
    TFormDialog dialog;
    // Closing from the program with 5 makes 5 the result of Execute, whatever button ids the
    // template has.
    Backend.OnDialog("FORM", [](TUser& user) { user.Window().CloseWindow(5); });
    EXPECT_EQ(dialog.Execute(), 5);
    // A late OK after the close must neither reach the handler nor replace the stored result, so
    // Log stays empty and Result stays 5.
    dialog.Notify(IDOK, BN_CLICKED);
    dialog.InputClick(IDOK);
    EXPECT_TRUE(dialog.Log.empty());
    EXPECT_EQ(dialog.Result(), 5);
}

// ---- Buttons.

TEST_F(DialogHostTest, AutomaticRadioButtonsClearTheirGroupOnly) {
    TFormDialog dialog;
    dialog.Create();
    // Checks a button of the second group first, so that the click on 104 can be seen to leave
    // that group alone.
    dialog.CheckRadioButton(106, 107, 107);
    dialog.InputClick(104);
    // Indexed by id minus 103: only 104, at index 1, and 107, at index 4, are checked.
    const std::vector<bool> expected{false, true, false, false, true};
    for (int id = 103; id <= 107; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(dialog.IsDlgButtonChecked(id), expected[static_cast<std::size_t>(id - 103)]);
    }
    dialog.InputClick(106);  // the second group, cut off by WS_GROUP
    EXPECT_TRUE(dialog.IsDlgButtonChecked(104));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(106));
    EXPECT_FALSE(dialog.IsDlgButtonChecked(107));
    // The click on 106 adds nothing: the focus left radio button 104, not an edit, and no handler
    // of this form logs that button.
    EXPECT_EQ(dialog.Log, (std::vector<std::string>{"kill 101, focus 104", "radio"}));

    // The program's call goes by the id range it is given, not by WS_GROUP: it checks the third id
    // and clears the rest from 103 to 105.
    dialog.CheckRadioButton(103, 105, 105);
    EXPECT_FALSE(dialog.IsDlgButtonChecked(103));
    EXPECT_FALSE(dialog.IsDlgButtonChecked(104));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(105));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(106));  // outside the range
}

// A screen reader walks each radio group as one object: the runs the clicks above act on, with
// a lone radio button left out, named by the buttons it holds.
TEST_F(DialogHostTest, RadioGroupsForAScreenReaderAreTheGroupsClicksActOn) {
    TFormDialog dialog;
    dialog.Create();
    // A copy, so the edits below change what RadioGroups sees but not the dialog.
    std::vector<TControl> controls = dialog.Controls();
    using TGroups = std::vector<std::pair<std::size_t, std::size_t>>;
    // Each pair holds the first and last index into the control list, both included: 5 to 7 are
    // ids 103 to 105, and 8 to 9 are 106 and 107.
    EXPECT_EQ(RadioGroups(controls), (TGroups{{5, 7}, {8, 9}}));
    EXPECT_EQ(RadioGroupName(controls, 5, 7), "&Red, &Green or Bl&ue");
    EXPECT_EQ(RadioGroupName(controls, 8, 9), "&Tiny or &Huge");
    // Cut off by WS_GROUP, the last button stands alone; a text between two buttons ends a run.
    controls[9].Style |= WS_GROUP;
    // Now 5 and 7 are separated by a text, and 9 starts a group of its own after 8. Each remaining
    // run has one button, so no group is left.
    controls[6] = controls[0];
    EXPECT_EQ(RadioGroups(controls), TGroups{});
}

TEST_F(DialogHostTest, AutomaticCheckBoxTogglesButAPlainOneWaitsForItsProgram) {
    TFormDialog dialog;
    dialog.Create();
    dialog.InputClick(109);
    dialog.InputClick(108);
    dialog.InputClick(109);
    // The automatic box is toggled before its handler runs, so the handler reads the new state: 1
    // after the first click, 0 after the second. The plain box 108 reports its click but stays at
    // 0 until CheckDlgButton sets it.
    EXPECT_EQ(dialog.Log, (std::vector<std::string>{"kill 101, focus 109", "109, checked 1",
                                                    "108, checked 0", "109, checked 0"}));
    dialog.CheckDlgButton(108, true);
    EXPECT_TRUE(dialog.IsDlgButtonChecked(108));
}

TEST_F(DialogHostTest, MnemonicsClickButtonsAndLabelsLeadToTheirField) {
    TFormDialog dialog;
    dialog.Create();
    // The rows run on one dialog in order, and the expected focus of a row without a match is the
    // one the row before it left.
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
        // A label or group box only passes the focus on, which is why 'c' reaches 103 without
        // checking it, while a button is clicked. Case does not count, and "&&" is a plain
        // ampersand, so "Save && &Quit" answers to q.
        EXPECT_EQ(dialog.InputMnemonic(row.letter), row.found);
        EXPECT_EQ(dialog.FocusedControl(), row.focus);
    }
    EXPECT_TRUE(dialog.IsDlgButtonChecked(104));
    EXPECT_EQ(dialog.Log,
              (std::vector<std::string>{"kill 101, focus 102", "kill 102, focus 103", "radio"}));
}

// ---- Text fields.

TEST_F(DialogHostTest, TypingReplacesTheTextWithoutControlCharacters) {
    TFormDialog dialog;
    dialog.Create();
    dialog.SetDlgItemText(102, "old");
    // Drops the changes made by opening and by setting "old", so that only those caused by typing
    // are counted.
    Backend.ClearStateChanges();
    dialog.InputType(102, "new");
    // CR, LF, 0x1A, tab and DEL are dropped while the two bytes of "é" stay. The literal is split
    // because a hex escape takes in every hex digit after it: "\x1A" followed directly by "d"
    // would be read as one number.
    dialog.InputType(101,
                     "a\rb\nc\x1A"
                     "d\te\x7F"
                     "f\xC3\xA9");
    EXPECT_EQ(dialog.GetDlgItemText(102), "new");
    EXPECT_EQ(dialog.GetDlgItemText(101), "abcdef\xC3\xA9");
    // Only the filtered text goes back to the view, which showed what was typed.
    std::vector<int> textChanges;
    // Other aspects may change as well when text is typed, so only the text changes are collected.
    // Field 102 needed no filtering and must not appear.
    for (const auto& change : Backend.StateChanges()) {
        if (change.Aspect == TAspect::Text) {
            textChanges.push_back(change.Id);
        }
    }
    EXPECT_EQ(textChanges, std::vector<int>{101});
}

// The caret keys, Backspace and Delete are the host's, whatever backend reads them: a
// character takes its combining marks along, a selection goes first, and a field that holds
// Windows-1252 bytes becomes the UTF-8 of what it showed once the user changes it.
TEST_F(DialogHostTest, EditKeysMoveTheCaretAndTakeWholeCharacters) {
    const auto K = [](TEditKey key) { return key; };
    // Selection and caret are byte offsets, so one key can move them by several. Right from 0 in
    // "e", U+0301, "x" gives 3: one byte for the letter and two for its mark.
    struct Row {
        const char* Name;
        std::string Text;
        std::size_t SelStart, SelEnd;
        std::vector<TEditKey> Keys;
        std::string Typed;  // typed after the keys
        std::string Shown;
        std::size_t Caret;
    } rows[] = {
        {"Left twice, then typing",
         "abc",
         3,
         3,
         {K(TEditKey::Left), K(TEditKey::Left)},
         "X",
         "aXbc",
         2},
        {"Left leaves a selection at its start", "abc", 0, 3, {K(TEditKey::Left)}, "", "abc", 0},
        {"Right leaves it at its end", "abc", 1, 2, {K(TEditKey::Right)}, "", "abc", 2},
        {"Home and End", "abc", 1, 1, {K(TEditKey::End), K(TEditKey::Home)}, "", "abc", 0},
        {"Left at the start stays", "ab", 0, 0, {K(TEditKey::Left)}, "", "ab", 0},
        {"Backspace takes the character before",
         "a\xC3\xA9z",
         3,
         3,
         {K(TEditKey::Backspace)},
         "",
         "az",
         1},
        {"Delete takes the one after", "a\xC3\xA9z", 1, 1, {K(TEditKey::Delete)}, "", "az", 1},
        {"Backspace takes the selection", "abcd", 1, 3, {K(TEditKey::Backspace)}, "", "ad", 1},
        {"Backspace at the start takes nothing", "ab", 0, 0, {K(TEditKey::Backspace)}, "", "ab", 0},
        {"a combining mark goes with its letter",
         "e\xCC\x81x",
         0,
         0,
         {K(TEditKey::Right)},
         "",
         "e\xCC\x81x",
         3},
        {"Backspace takes the letter with its mark",
         "e\xCC\x81x",
         3,
         3,
         {K(TEditKey::Backspace)},
         "",
         "x",
         0},
        {"Windows-1252 turns into what it showed",
         "caf\xE9s",
         5,
         5,
         {K(TEditKey::Backspace)},
         "",
         "caf\xC3\xA9",
         5},
        {"Windows-1252 caret moves one byte a character",
         "\xE9\xE8",
         2,
         2,
         {K(TEditKey::Left)},
         "x",
         "\xC3\xA9x\xC3\xA8",
         3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TFormDialog dialog;
        dialog.Create();
        dialog.SetDlgItemText(101, row.Text);
        dialog.InputFocus(101);
        // Set after the text and the focus, since both can move the selection.
        dialog.InputSelect(101, row.SelStart, row.SelEnd);
        for (const TEditKey key : row.Keys) {
            dialog.InputEditKey(key);
        }
        if (!row.Typed.empty()) {
            dialog.InputChars(row.Typed);
        }
        // For "caf\xE9s" with the caret at 5, the change to UTF-8 makes "é" two bytes and puts the
        // caret at 6. Backspace then takes the "s", which leaves five bytes and the caret at 5.
        EXPECT_EQ(dialog.GetDlgItemText(101), row.Shown);
        const TControl& field = dialog.Control(101);
        // Both ends are compared with the same offset, so a selection left over would fail here.
        EXPECT_EQ(field.SelStart, row.Caret);
        EXPECT_EQ(field.SelEnd, row.Caret);
    }
}

struct TArrivalCase {
    const char* Name;
    // Runs after Create, so for the field the dialog opens on it has nothing to do.
    std::function<void(TFormDialog&)> Arrive;  // the focus reaches field 102 or 101
    int Field;
    std::string Shown;  // after typing "7"
};

// A field that gets the focus when its dialog opens, by Tab or Shift+Tab, or by its label's
// mnemonic has its whole text selected, so that typing replaces it; a click (the view's own
// focus) and the program's SetFocus leave the caret where it was, after the text.
TEST_F(DialogHostTest, AFieldReachedByOpeningTabOrMnemonicHasItsTextSelected) {
    const std::vector<TArrivalCase> cases = {
        {"the dialog opens on it", [](TFormDialog&) {}, 101, "7"},
        {"Tab", [](TFormDialog& d) { d.InputTab(true); }, 102, "7"},
        {"Shift+Tab back", [](TFormDialog& d) { d.InputTab(true), d.InputTab(false); }, 101, "7"},
        {"a label's mnemonic", [](TFormDialog& d) { d.InputMnemonic('s'); }, 102, "7"},
        {"a click", [](TFormDialog& d) { d.InputFocus(102); }, 102,
         "old2"
         "7"},
        {"the program's SetFocus", [](TFormDialog& d) { d.SetFocus(102); }, 102,
         "old2"
         "7"},
    };
    for (const TArrivalCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFormDialog dialog;
        // The texts are put in during setup, before the opening focus is given. Field 101
        // therefore already holds "old1" when its text is selected.
        dialog.OnSetup = [](TFormDialog& d) {
            d.SetDlgItemText(101, "old1");
            d.SetDlgItemText(102, "old2");
        };
        dialog.Create();
        c.Arrive(dialog);
        // InputChars names no field and types into the focused one. With the wrong focus the text
        // check below would mean nothing, hence the ASSERT.
        ASSERT_EQ(dialog.FocusedControl(), c.Field);
        dialog.InputChars("7");
        // "7" alone shows that the old text was selected and replaced; "old27" shows a caret that
        // stood after it.
        EXPECT_EQ(dialog.GetDlgItemText(c.Field), c.Shown);
    }
}

TEST_F(DialogHostTest, KeysGoInAtTheSelectionTheViewReportsAndEmSetSelSets) {
    TFormDialog dialog;
    dialog.Create();
    dialog.SetDlgItemText(101,
                          "Gr\xC3\xBC\xC3\x9F"
                          "e");
    dialog.InputSelect(101, 2, 4);  // "ü"
    dialog.InputChars("u");
    EXPECT_EQ(dialog.GetDlgItemText(101),
              "Gru\xC3\x9F"
              "e");
    // An offset inside a character is held to its start.
    dialog.InputSelect(101, 4, 5);
    // The text is now "Gru", the two bytes of "ß" at 3 and 4, and "e". Offset 4 lies inside "ß"
    // and is moved back to 3, so the whole letter is replaced and no half of it stays behind.
    dialog.InputChars("ss");
    EXPECT_EQ(dialog.GetDlgItemText(101), "Grusse");
    // An end of -1 stands for the end of the text, here byte 6.
    dialog.SendDlgItemMessage(101, EM_SETSEL, 0, -1);
    EXPECT_EQ(dialog.Control(101).SelStart, 0u);
    EXPECT_EQ(dialog.Control(101).SelEnd, 6u);
    dialog.SendDlgItemMessage(101, EM_LIMITTEXT, 4);
    // A limit leaves the text as it was, which may then change but not grow.
    EXPECT_EQ(dialog.GetDlgItemText(101), "Grusse");
    // The text of six bytes is already over the limit of 4, so six is what it may keep. The seven
    // typed bytes replace the selection and lose their last one, the "!".
    dialog.InputChars("Grosse!");
    EXPECT_EQ(dialog.GetDlgItemText(101), "Grosse");
    // A paste keeps what fits the four bytes.
    dialog.SetDlgItemText(101, "ab");
    dialog.SendDlgItemMessage(101, EM_SETSEL, 0, -1);
    // The selected "ab" makes room before the limit is applied, so all four bytes are free for the
    // paste.
    dialog.InputChars("abcdef");
    EXPECT_EQ(dialog.GetDlgItemText(101), "abcd");
    dialog.InputChars("e");
    EXPECT_EQ(dialog.GetDlgItemText(101), "abcd") << "a keystroke past the limit is refused";
}

TEST_F(DialogHostTest, GetDlgItemIntParsesLeadingBlanksMinusAndDigits) {
    TFormDialog dialog;
    dialog.Create();
    // Numbers are held to 16 bits: -32768 and 32767 pass, one step beyond either fails. Digits end
    // at the first other character, so "12abc" gives 12, but a sign must be a minus directly
    // before a digit.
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
        // Starts as the opposite of what is expected, so a call that leaves the flag unset fails
        // the row.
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
    // False tells the caller that the letter was not used as a mnemonic and is to be typed as
    // text.
    EXPECT_FALSE(dialog.InputLetter('g'));  // the edit takes the letter as text
    EXPECT_FALSE(dialog.IsDlgButtonChecked(104));
    dialog.SetFocus(122);
    EXPECT_TRUE(dialog.InputLetter('g'));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(104));
    EXPECT_EQ(dialog.FocusedControl(), 104);
    // On a button a letter can only be a mnemonic, so it counts as used even without a match and
    // is not offered as text.
    EXPECT_TRUE(dialog.InputLetter('z'));  // taken, though no control offers it
    EXPECT_EQ(dialog.FocusedControl(), 104);
}

TEST_F(DialogHostTest, ListKeysSelectAsAClickWouldAndNotifyOnlyOnAChange) {
    TFormDialog dialog;
    dialog.Create();
    AddRows(dialog, 110, 5);                   // 40 units high: 5 rows shown, a page is 4
    dialog.InputListKey(110, TListKey::Down);  // nothing selected: the top row
    dialog.InputListKey(110, TListKey::Down);
    // From row 1 a page of 4 leads to 5, which is held to the last row, 4. The next Page Down
    // stays there and sends nothing.
    dialog.InputListKey(110, TListKey::PageDown);
    dialog.InputListKey(110, TListKey::PageDown);  // held to the last row: no change
    dialog.InputListKey(110, TListKey::Home);
    // Row 0 is already selected and there is none above it, so this key sends no notification
    // either.
    dialog.InputListKey(110, TListKey::Up);
    // The search starts after the selected row, so it moves from row 0 to row 1.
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
    struct Row {
        // One byte goes to the terminator, and a character that does not fit whole is left out.
        // Size 6 has room for five bytes, but "€" takes bytes 3 to 5, so three are kept.
        int size;
        std::size_t kept;
    } rows[] = {{1, 0}, {2, 1}, {3, 1}, {4, 3}, {6, 3}, {7, 6}, {10, 6}, {11, 10}, {40, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE("size " + Str(row.size));
        char buffer[64];
        // Filled with 'X' so that a missing terminator would show as extra characters in the
        // string built from the buffer.
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(dialog.GetDlgItemText(101, buffer, row.size), static_cast<int>(row.kept));
        EXPECT_EQ(std::string(buffer), text.substr(0, row.kept));
        std::memset(buffer, 'X', sizeof buffer);
        // The list box text follows the same cut as the edit text, and the return value is the
        // number of bytes kept, without the terminator.
        EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_GETTEXT, 0, buffer, row.size),
                  static_cast<long>(row.kept));
        EXPECT_EQ(std::string(buffer), text.substr(0, row.kept));
    }
    // With size 0 there is no room even for a terminator, so the buffer must stay as it is.
    char untouched[4] = "abc";
    EXPECT_EQ(dialog.GetDlgItemText(101, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc");
    // Bytes that are no UTF-8 (Windows-1252 quotes look like continuation bytes) cut plainly.
    dialog.SetDlgItemText(102, "\x93\x92\x92\x94x");
    char buffer[8];
    // Two bytes are kept. Going back to the start of a character, as for valid UTF-8, would keep
    // none of these.
    EXPECT_EQ(dialog.GetDlgItemText(102, buffer, 3), 2);
    // The list has only the row at index 0, so index 1 is an error.
    EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_GETTEXT, 1, buffer, 8), LB_ERR);
}

// ---- List boxes.

TEST_F(DialogHostTest, ProgramSelectionIsSilentUserSelectionNotifies) {
    TFormDialog dialog;
    dialog.Create();
    AddRows(dialog, 110, 3);
    AddRows(dialog, 111, 3);
    // LB_SETCURSEL returns the row it selected. No notification follows, so a handler that selects
    // a row itself is not called again by that.
    EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_SETCURSEL, 1), 1);
    EXPECT_EQ(dialog.SendDlgItemMessage(111, LB_SETCURSEL, 2), 2);
    EXPECT_TRUE(dialog.Log.empty());
    dialog.InputSelectRow(110, 2);
    dialog.InputSelectRow(110, 2);  // the row already selected notifies again
    // A double click first selects the row and then reports the double click, so the handler
    // already finds row 0 selected.
    dialog.InputDoubleClickRow(110, 0);
    dialog.InputSelectRow(111, 0);  // no LBS_NOTIFY
    EXPECT_EQ(dialog.Log, (std::vector<std::string>{"kill 101, focus 110", "selchange 2",
                                                    "selchange 2", "selchange 0", "dblclk 0"}));
    // Without LBS_NOTIFY the user's choice still takes effect; only the notification is left out.
    EXPECT_EQ(dialog.SendDlgItemMessage(111, LB_GETCURSEL), 0);
    EXPECT_EQ(dialog.FocusedControl(), 111);
}

TEST_F(DialogHostTest, ListScrollingClampsAndBringsTheSelectionIntoView) {
    TFormDialog dialog;
    dialog.Create();
    ASSERT_EQ(dialog.Control(110).VisibleRows(), 5);
    AddRows(dialog, 110, 12);
    // The steps build on each other, so each expects the state the one before it left. With 12
    // rows and 5 shown the top can be at most 7. Selecting row 9 from top 0 gives top 5, since
    // rows 5 to 9 then fill the view.
    struct Row {
        const char* name;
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
        // The action must run before the two queries below, which read the state it leaves.
        EXPECT_EQ(row.act(), row.result);
        EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_GETTOPINDEX), row.top);
        EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_GETCURSEL), row.selected);
    }
    EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_GETCOUNT), 0);
    AddRows(dialog, 110, 3);
    // Three rows in a view of five would give a largest top of -2, which is held to 0, so the list
    // does not scroll.
    EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_SETTOPINDEX, 2), 0);
    EXPECT_EQ(dialog.SendDlgItemMessage(110, LB_GETTOPINDEX), 0);  // fewer rows than the view
    // Returns the index of the new row, which is the count from before it was added.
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
    // Opening the dialog and adding rows have reported changes of their own, which must not be
    // counted here.
    Backend.ClearStateChanges();
    // A new text also resets the selection, so this one call reports Text and Selection. Setting
    // the same text again reports neither.
    dialog.SetDlgItemText(102, "x");
    dialog.SetDlgItemText(102, "x");
    // Only 103 changes state, so only 103 is reported, not the whole range.
    dialog.CheckRadioButton(103, 105, 103);
    // Gives three reports in this order: the focus on 104, 103 cleared, 104 checked. The check
    // marks are reported because the host, not the view, works out the group.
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
    // The order is compared too. Id 0 stands for the window itself, whose caption changed once.
    EXPECT_EQ(seen, (std::vector<std::pair<int, A>>{{102, A::Text},
                                                    {102, A::Selection},
                                                    {103, A::Checked},
                                                    {104, A::Focus},
                                                    {103, A::Checked},
                                                    {104, A::Checked},
                                                    {110, A::Focus},
                                                    {0, A::Caption}}));
}

}  // namespace
