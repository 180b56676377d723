// Dialogs, frames and the application: results, nesting, centring, the frame around its
// client, message boxes and strings.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/host/host_fixture.h"

namespace {

// ---- Geometry.

TEST_F(DialogHostTest, CenteringHalvesEachTermOnItsOwnTowardZero) {
    // Each expected x is the desktop's left edge plus half its width less half the dialog's width,
    // every half truncated by itself; y likewise. In the first row y is 240 - 50 = 190, while
    // halving the difference 379 would give 189. Left of the origin, x is -641 + 320 - 50 = -371.
    // In the last row the width 40001 wraps to -25535 as a signed 16-bit value, half of that is
    // -12767, and less 100 it makes -12867.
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
        // SWP_NOMOVE makes the call ignore 7 and 9, so only the size is set here and the position
        // checked below comes from CenterOnDesktop.
        dialog.SetWindowPos(7, 9, row.width, row.height, SWP_NOMOVE | SWP_NOZORDER);
        CenterOnDesktop(dialog);
        EXPECT_EQ(dialog.GetWindowRect(),
                  (TRect{row.x, row.y, row.x + row.width, row.y + row.height}));
    }
}

TEST(DialogUnits, ConvertLikeMulDivRoundingHalfAwayFromZero) {
    // Horizontal units are multiplied by the base and divided by 4, vertical ones by 8. Origin and
    // size are rounded separately and then added: in the row "halves round up" the top is 4 * 13 /
    // 8 = 6.5, so 7, the height of 4 units is 7 again, and the bottom is 14, where converting the
    // edge 8 directly would give 13.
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
    // The results fit a division by 52 rounded to nearest: 337 / 52 is just under 6.5 and gives 6,
    // 338 / 52 is exactly 6.5 and gives 7.
    EXPECT_EQ(BaseUnitXFromAdvance(312), 6);
    EXPECT_EQ(BaseUnitXFromAdvance(337), 6);
    EXPECT_EQ(BaseUnitXFromAdvance(338), 7);
}

TEST_F(DialogHostTest, ScriptedWindowSizesAddTheCaptionAndBorders) {
    TFormDialog form;  // 8 point, caption: 180 x 122 units
    form.Create();
    // At 8 point the base is 6x13: 180 * 6 / 4 = 270 and 122 * 13 / 8 = 198.25, so 198. The
    // borders add 8 each way and the caption 19 to the height.
    EXPECT_EQ(Backend.WindowSize(form), (TSize{270 + 8, 198 + 19 + 8}));
    TFormDialog child(nullptr, "CHILD");  // 10 point, caption: 60 x 34 units
    child.Create();
    EXPECT_EQ(child.GetWindowRect(), (TRect{0, 0, 105 + 8, 68 + 19 + 8}));
}

// ---- Frame and application.

class TClient : public TDialog {
  public:
    // The list belongs to the application and is shared with the frame, so the entries of both
    // windows land in one place in the order they happened.
    explicit TClient(std::vector<std::string>& log) : TDialog(nullptr, "CLIENT"), Log(log) {}
    void SetupWindow() override {
        TDialog::SetupWindow();
        Log.push_back("client setup");
    }
    void CmCancel() {
        Log.push_back("client cancel");
        CloseWindow(IDCANCEL);
    }
    std::span<const TResponseEntry> Responses() const override;
    static const TResponseEntry Table[];
    std::vector<std::string>& Log;
};
const TResponseEntry TClient::Table[] = {OnCommand<&TClient::CmCancel>(IDCANCEL)};

// The span needs the array's length, which the class does not give, so this body has to follow the
// definition of Table.
std::span<const TResponseEntry> TClient::Responses() const {
    return Table;
}

class TFrame : public TFrameWindow {
  public:
    TFrame(TWindow* client, std::vector<std::string>& log)
        : TFrameWindow(nullptr, "Frame", client), Log(log) {}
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
    void InitMainWindow() override {
        // The client has to exist before the frame that is given its pointer. Both stay owned by
        // the application, so a test can still read their state after Run; being declared after
        // Log, they are destroyed before the list they refer to.
        Client = std::make_unique<TClient>(Log);
        Frame = std::make_unique<TFrame>(Client.get(), Log);
        // Clears bits 16 to 19: system menu, sizing border and the minimize and maximize boxes.
        // The caption bits 0x00C00000 stay, as the 0x12C00000 expected below shows.
        Frame->AttrStyle() &= 0xFFF0FFFF;
        SetMainWindow(Frame.get());
    }
    bool CanClose() override {
        Log.push_back("app can close");
        return true;
    }
    std::vector<std::string> Log;
    std::unique_ptr<TClient> Client;
    std::unique_ptr<TFrame> Frame;
};

TEST_F(DialogHostTest, FrameRunsAroundItsClientAndClosesWithIt) {
    TApp app;
    EXPECT_EQ(GetApplication(), &app);
    Backend.OnDialog("CLIENT", [](TUser& user) { user.Click(IDOK); });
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
    // The request reaches the frame while the client is running. The client does handle IDCANCEL,
    // so a log without "client cancel" shows that it was closed without going through its response
    // table.
    Backend.OnDialog("CLIENT", [&app](TUser&) { app.Frame->InputClose(); });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(app.Client->IsClosed());
    EXPECT_EQ(app.Log, (std::vector<std::string>{"client setup", "frame setup, client created 1",
                                                 "app can close"}));
}

// ---- Message boxes, strings, collation.

TEST_F(DialogHostTest, MessageBoxWithoutCaptionTakesTheApplicationsName) {
    TFormDialog dialog;
    dialog.Create();
    Backend.AnswerBox(IDOK);
    Backend.AnswerBox(IDNO);
    Backend.AnswerBox(IDOK);
    Backend.AnswerBox(IDOK);
    dialog.MessageBox("no application");
    int answer = 0;
    {
        // The block ends this application before the next one is made, so each box finds the
        // application meant for it.
        TApp unnamed;
        answer = dialog.MessageBox("unnamed", nullptr, MB_YESNO | MB_ICONQUESTION);
        dialog.MessageBox("own caption", "Hourvane");
    }
    {
        TApp named("Named");
        dialog.MessageBox("named");
    }
    EXPECT_EQ(answer, IDNO);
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
    // String 121 is five bytes, the last two being é. Four would fit beside the terminator, but
    // the fourth is only the first half of é, so three are kept.
    EXPECT_EQ(LoadString(121, buffer, 5), 3);  // é is not split
    EXPECT_STREQ(buffer, "caf");
    EXPECT_EQ(LoadString(999, buffer, sizeof buffer), 0);
    EXPECT_STREQ(FindString(121), "caf\xc3\xa9");
    EXPECT_EQ(FillString(122, {"%s", "9:00"}), "%s before 9:00.");  // a value is not a format
}

TEST(Collation, NamesSortAsTheUserReadsThem) {
    // Lower case first within the same letters; accents after case-less differences; blanks
    // count, hyphens and apostrophes weigh lightly; a name that is no UTF-8 reads as
    // Windows-1252.
    const std::vector<std::string> expected{
        "9 to 5", "ab",   "alpha beta", "alphabet",    "apple", "Apple", "apples", "a-z",
        "banana", "cafe", "Cafe",       "caf\xC3\xA9", "co-op", "coop",  "don't",  "Zebra",
    };
    // Starting from the reverse order makes the sort do all the work; names comparing equal would
    // keep that reversed order and fail the check.
    std::vector<std::string> names(expected.rbegin(), expected.rend());
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return lstrcmp(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(names, expected);
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_LT(lstrcmp(expected[i].c_str(), expected[i + 1].c_str()), 0);
        EXPECT_GT(lstrcmp(expected[i + 1].c_str(), expected[i].c_str()), 0);
    }
    EXPECT_EQ(lstrcmp("caf\xE9", "caf\xC3\xA9"), 0);
    EXPECT_EQ(lstrcmp("", ""), 0);
    // E9 is not followed by a continuation byte, so the whole text is read as Windows-1252: E9
    // becomes é and 80 the euro sign.
    EXPECT_EQ(TextAsUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(TextAsUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
}

// ---- Misuse stops the program with a sentence.

class DialogHostDeathTest : public DialogHostTest {
  protected:
    DialogHostDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

class TReentrantDialog : public TDialog {
  public:
    TReentrantDialog() : TDialog(nullptr, "CHILD") {}
    // Runs inside the first Execute, so the dialog asks to be run again while it is still running.
    void CmOk() { Execute(); }
    std::span<const TResponseEntry> Responses() const override;
    static const TResponseEntry Table[];
};
const TResponseEntry TReentrantDialog::Table[] = {OnCommand<&TReentrantDialog::CmOk>(IDOK)};

std::span<const TResponseEntry> TReentrantDialog::Responses() const {
    return Table;
}

// Each statement runs in a child process, and the text is matched as a regular expression against
// what that process writes to stderr. What a statement changes, such as a script given to Backend,
// does not reach the parent.
TEST_F(DialogHostDeathTest, MisuseNamesTheMistake) {
    EXPECT_DEATH(TFormDialog(nullptr, "NOSUCH"), "no dialog template named \"NOSUCH\"");
    EXPECT_DEATH(FindString(999), "the resource module has no string 999");
    EXPECT_DEATH(FillString(122, {"one"}), "string 122 does not take 1 values");
    EXPECT_DEATH(FillString(122, {"one", "two", "three"}), "string 122 does not take 3 values");
    EXPECT_DEATH(
        {
            TFormDialog dialog;
            dialog.Create();
            dialog.SetDlgItemText(999, "x");
        },
        "dialog FORM has no control with ID 999");
    EXPECT_DEATH(
        {
            TReentrantDialog dialog;
            Backend.OnDialog("CHILD", [](TUser& user) { user.Click(IDOK); });
            dialog.Execute();
        },
        "Execute on dialog CHILD, which is already running");
    // 101 is an edit field, so the list box message is refused because of the control's kind, not
    // because of a missing ID.
    EXPECT_DEATH(
        {
            TFormDialog dialog;
            dialog.Create();
            dialog.SendDlgItemMessage(101, LB_GETCOUNT);
        },
        "control 101 of dialog FORM, which is not a list box");
}

}  // namespace
