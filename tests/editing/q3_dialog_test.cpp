/*
 * Checks a query dialog with up to three buttons: the result for each tested way of answering, the
 * texts and buttons it shows, and where it opens. Run is the common path: it hands the user's
 * steps to the scripted backend, builds the dialog with a fixed caption and prompt, and returns
 * what Execute gives. What a test wants to know about the window has to be read inside those
 * steps, while the dialog is open, and is compared after Run returns.
 */
#include "editing/q3_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "resources/module.h"
#include "resources/templates.h"
#include "shell/scripted/scripted_backend.h"

namespace {

class Q3DialogTest : public testing::Test {
  protected:
    void SetUp() override { SetResourceModule(&ProgramModule()); }

    // The steps are handed over before Execute, which plays them and returns once the dialog has
    // ended. An empty b2 or b3 leaves that button out.
    int Run(const char* b1, const char* b2, const char* b3, std::function<void(TUser&)> steps) {
        Backend.OnDialog(Query3Template, std::move(steps));
        TQ3Dialog query(nullptr, "QUERY3", "Hourvane Task Edit", "Edit Task", b1, b2, b3);
        return query.Execute();
    }

    TScriptedBackend Backend;
};

struct TAnswerCase {
    const char* Name;
    const char* Button2Text;
    const char* Button3Text;
    std::function<void(TUser&)> Act;
    // 1, 3 and 4 stand for the first, middle and right button, and 0 for leaving without an
    // answer; IDCANCEL, which is 2, is not among the results.
    int Result;
};

// A result belongs to the button, not to its place among the visible ones: with the middle button
// left out, the right one still gives 4. Alt works with small and capital letters, and Enter takes
// the focused button, which is button 1 when the dialog opens.
TEST_F(Q3DialogTest, EachWayOfAnsweringGivesItsResult) {
    const std::vector<TAnswerCase> cases = {
        {"Alt+A", "&Remove", "&Modify", [](TUser& u) { u.Alt('a'); }, 1},
        {"Alt+R", "&Remove", "&Modify", [](TUser& u) { u.Alt('R'); }, 3},
        {"Alt+M", "&Remove", "&Modify", [](TUser& u) { u.Alt('m'); }, 4},
        {"click on button 1", "&Remove", "&Modify", [](TUser& u) { u.Click(IDOK); }, 1},
        {"click on the middle button", "&Remove", "&Modify",
         [](TUser& u) { u.Click(Query3Button2); }, 3},
        {"click on the right button", "&Remove", "&Modify",
         [](TUser& u) { u.Click(Query3Button3); }, 4},
        {"Enter", "&Remove", "&Modify", [](TUser& u) { u.Enter(); }, 1},
        {"Enter on the focused third button", "&Remove", "&Modify",
         [](TUser& u) { u.Focus(Query3Button3).Enter(); }, 4},
        {"Escape", "&Remove", "&Modify", [](TUser& u) { u.Escape(); }, 0},
        {"the window's close button", "&Remove", "&Modify", [](TUser& u) { u.Close(); }, 0},
        {"Enter with one button", "", "", [](TUser& u) { u.Enter(); }, 1},
        {"Escape with one button", "", "", [](TUser& u) { u.Escape(); }, 0},
        {"the third button alone beside button 1", "", "&Modify", [](TUser& u) { u.Alt('M'); }, 4},
    };
    for (const TAnswerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Run("&Add", c.Button2Text, c.Button3Text, c.Act), c.Result);
    }
}

TEST_F(Q3DialogTest, HiddenButtonsTakeNoInput) {
    const int result = Run("&Add", "", "", [](TUser& u) {
        EXPECT_FALSE(u.Window().InputMnemonic('R'));
        EXPECT_FALSE(u.Window().InputMnemonic('M'));
        u.Click(Query3Button2).Click(Query3Button3);
        // The clicks on the hidden buttons must neither close the window nor leave a result
        // behind: the Escape that follows still gives 0, not 3 or 4.
        EXPECT_FALSE(u.Window().IsClosed());
        u.Escape();
    });
    EXPECT_EQ(result, 0);
}

// A copy of what the window shows, so it can be compared after the dialog has gone.
struct TShown {
    std::string Caption, Prompt, Text1, Text2, Text3;
    bool Visible1 = false, Visible2 = false, Visible3 = false;
    TRect Rect1, Rect2, Rect3;
};

// The values must follow the member order of TShown: swapping two of the same type, such as two
// button texts, would still compile and fill the wrong members. Call it while the dialog is open.
TShown Read(TUser& u) {
    const TWindow& w = u.Window();
    return {w.Caption(),
            u.Text(Query3PromptText),
            u.Text(IDOK),
            u.Text(Query3Button2),
            u.Text(Query3Button3),
            w.Control(IDOK).Visible,
            w.Control(Query3Button2).Visible,
            w.Control(Query3Button3).Visible,
            w.Control(IDOK).Rect,
            w.Control(Query3Button2).Rect,
            w.Control(Query3Button3).Rect};
}

struct TShownCase {
    const char* Name;
    // Index 0 is button 1, here and in the two arrays below.
    const char* Texts[3];
    bool Visible[3];
    // What the buttons say; a hidden one keeps its placeholder.
    const char* Shown[3];
};

// Button 1 is the exception to hiding: with an empty text it stays visible and shows nothing. An
// empty text for button 2 or 3 hides it and is not written to it.
TEST_F(Q3DialogTest, ShowsTheCallersTextsAndHidesButtonsWithoutText) {
    const std::vector<TShownCase> cases = {
        {"three buttons",
         {"&Add", "&Remove", "&Modify"},
         {true, true, true},
         {"&Add", "&Remove", "&Modify"}},
        {"button 1 alone", {"OK", "", ""}, {true, false, false}, {"OK", "Button 2", "Button 3"}},
        {"empty button 1 stays", {"", "&No", ""}, {true, true, false}, {"", "&No", "Button 3"}},
        {"a gap in the middle",
         {"&Yes", "", "&Later"},
         {true, false, true},
         {"&Yes", "Button 2", "&Later"}},
    };
    for (const TShownCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TShown shown;
        EXPECT_EQ(Run(c.Texts[0], c.Texts[1], c.Texts[2],
                      [&](TUser& u) {
                          shown = Read(u);
                          u.Escape();
                      }),
                  0);
        EXPECT_EQ(shown.Caption, "Hourvane Task Edit");
        EXPECT_EQ(shown.Prompt, "Edit Task");
        EXPECT_EQ(shown.Text1, c.Shown[0]);
        EXPECT_EQ(shown.Text2, c.Shown[1]);
        EXPECT_EQ(shown.Text3, c.Shown[2]);
        EXPECT_EQ(shown.Visible1, c.Visible[0]);
        EXPECT_EQ(shown.Visible2, c.Visible[1]);
        EXPECT_EQ(shown.Visible3, c.Visible[2]);
        // Hidden buttons keep their places: left to right 1, 127, 126 as in the template.
        EXPECT_EQ(shown.Rect1, (TRect{12, 41, 62, 55}));
        // The buttons are 50 wide and start 60 apart, at 12, 72 and 132, so a hidden middle button
        // leaves a gap. The parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(shown.Rect2, (TRect{72, 41, 122, 55}));
        EXPECT_EQ(shown.Rect3, (TRect{132, 41, 182, 55}));
    }
}

TEST_F(Q3DialogTest, OpensCentredOnTheDesktopWithButton1Focused) {
    // The width of 1281 and the height of 741 are odd, so the rounding matters, and the negative
    // left edge shows that the origin is added.
    Backend.Desktop = {-100, 30, 1181, 771};
    TRect rect;
    int focused = 0;
    Run("&Add", "&Remove", "&Modify", [&](TUser& u) {
        rect = u.Window().GetWindowRect();
        focused = u.Window().FocusedControl();
        u.Escape();
    });
    EXPECT_GT(rect.Width(), 0);
    // Each halving truncates toward zero: 1281 / 2 = 640.
    EXPECT_EQ(rect.left, -100 + 1281 / 2 - rect.Width() / 2);
    // 741 / 2 is 370, so the centre lies at 400; half the window height, truncated as well, is
    // taken from that.
    EXPECT_EQ(rect.top, 30 + 741 / 2 - rect.Height() / 2);
    EXPECT_EQ(focused, IDOK);
}

}  // namespace
