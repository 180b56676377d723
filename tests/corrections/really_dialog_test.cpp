/*
 * Checks a dialog that shows a count of minutes as an hours text and a minutes text and turns the
 * texts back into a count on OK. A test first gives the scripted backend the steps of the user,
 * then runs the dialog, either directly or through QueryWorkTime, and the steps play while it is
 * open. The direct runs show what is written into the caller's count, the runs through
 * QueryWorkTime what the caller gets back. The reading of the hours text is also tested alone,
 * without a window.
 */
#include "corrections/really_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "resources/module.h"
#include "resources/templates.h"
#include "shell/scripted/scripted_backend.h"
#include "tests/support/fake_clock.h"

namespace {

constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

class ReallyDialogTest : public testing::Test {
  protected:
    void SetUp() override { SetResourceModule(&ProgramModule()); }

    TFakeDosServices Clock;
    TScriptedBackend Backend;
};

struct TShownCase {
    const char* Name;
    int32_t Initial;
    const char* ShownHours;
    const char* ShownMinutes;
};

// The split truncates toward zero and both parts carry the sign: -135 gives -2 and -15, while -30
// gives 0 and -30, so the sign survives when there are no whole hours. At the limit, 35791394 * 60
// + 7 is exactly Max.
TEST_F(ReallyDialogTest, OpensWithTheCountAsHoursAndMinutesAndOkGivesItBack) {
    const std::vector<TShownCase> cases = {
        {"two and a quarter hours", 135, "2", "15"},
        {"under an hour", 59, "0", "59"},
        {"nothing", 0, "0", "0"},
        {"whole hours", 120, "2", "0"},
        {"negative below an hour", -30, "0", "-30"},
        {"negative", -135, "-2", "-15"},
        {"largest", Max, "35791394", "7"},
        {"smallest", Min, "-35791394", "-8"},
    };
    for (const TShownCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string hours, minutes;
        // The texts have to be read before the click, because OK ends the dialog.
        Backend.OnDialog(ReallyTemplate, [&](TUser& u) {
            hours = u.Text(ReallyHoursEdit);
            minutes = u.Text(ReallyMinutesEdit);
            u.Click(IDOK);
        });
        int32_t count = c.Initial;
        TReallyDialog dialog(nullptr, "REALLY", count);
        EXPECT_EQ(dialog.Execute(), IDOK);
        EXPECT_EQ(hours, c.ShownHours);
        EXPECT_EQ(minutes, c.ShownMinutes);
        // OK on untouched fields must lose nothing: -2 * 60 - 15 is -135 again.
        EXPECT_EQ(count, c.Initial);
    }
}

struct TAnswerCase {
    const char* Name;
    // A std::string, unlike MinutesText, because one case builds its text from 37 blanks.
    std::string HoursText;
    const char* MinutesText;
    int32_t Stored;    // what OK writes into the count
    int32_t Returned;  // what QueryWorkTime gives
};

// Minutes may exceed 59: 1 * 60 + 90 is 150. The fields treat large numbers differently: hours are
// held at the 32-bit limits, but minutes of 40000, above the signed 16-bit maximum of 32767, count
// as 0. The total is held as well, so 35791394 * 60 + 8, one more than Max, stores Max.
TEST_F(ReallyDialogTest, OkStoresHoursTimesSixtyPlusMinutes) {
    const std::vector<TAnswerCase> cases = {
        {"minutes above an hour", "1", "90", 150, 150},
        {"decimal hours stop at the point", "2.5", "0", 120, 120},
        {"hours that are no number", "abc", "30", 30, 30},
        {"negative hours", "-1", "0", -60, 0},
        {"negative minutes", "1", "-90", -30, 0},
        {"both empty", "", "", 0, 0},
        {"blanks and a plus sign", "  +3h", "5", 185, 185},
        {"two signs are no number", "+-3", "5", 5, 5},
        {"minutes beyond 16 bits read 0", "2", "40000", 120, 120},
        {"minutes that are no number", "2", "x", 120, 120},
        {"the largest total that fits", "35791394", "7", Max, Max},
        {"one minute past it is held", "35791394", "8", Max, Max},
        {"hours beyond 32 bits are held", "99999999999999999999", "59", Max, Max},
        {"negative totals are held too", "-99999999999999999999", "-59", Min, 0},
        // Only 38 characters are read: the 38th is the "1" of "12".
        {"hours past 38 characters are cut", std::string(37, ' ') + "12", "0", 60, 60},
    };
    for (const TAnswerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto answer = [&](TUser& u) {
            u.Type(ReallyHoursEdit, c.HoursText).Type(ReallyMinutesEdit, c.MinutesText).Click(IDOK);
        };
        Backend.OnDialog(ReallyTemplate, answer);
        // No case stores 999, so a count that OK failed to write would show.
        int32_t count = 999;
        TReallyDialog dialog(nullptr, "REALLY", count);
        EXPECT_EQ(dialog.Execute(), IDOK);
        EXPECT_EQ(count, c.Stored);

        Backend.OnDialog(ReallyTemplate, answer);
        // The same input through QueryWorkTime: a total below zero comes back as 0, so hours of -1
        // store -60 above but return 0 here.
        EXPECT_EQ(QueryWorkTime(nullptr, 999), c.Returned);
    }
    EXPECT_TRUE(Clock.SetCalls.empty());
}

TEST_F(ReallyDialogTest, EnterTakesTheFieldsAsTyped) {
    Backend.OnDialog(ReallyTemplate, [](TUser& u) {
        u.Type(ReallyHoursEdit, "3").Type(ReallyMinutesEdit, "7").Enter();
    });
    EXPECT_EQ(QueryWorkTime(nullptr, 45), 187);
}

// The hours field opens with its text selected, and Tab selects the minutes: typing replaces
// what the dialog shows instead of adding to it.
TEST_F(ReallyDialogTest, TypingAsItOpensReplacesTheHoursAndAfterTabTheMinutes) {
    // Keys names no field and goes to the focused one, so this also depends on the hours having
    // the focus at the start and on Tab moving to the minutes.
    Backend.OnDialog("REALLY", [](TUser& u) { u.Keys("1").Tab().Keys("5").Click(IDOK); });
    EXPECT_EQ(QueryWorkTime(nullptr, 165), 65) << "2:45 retyped as 1:05";
}

struct TCancelCase {
    const char* Name;
    int32_t Initial;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*Leave)(TUser&);
    int32_t Returned;
};

TEST_F(ReallyDialogTest, CancelGivesTheInitialValueBackNeverNegative) {
    const std::vector<TCancelCase> cases = {
        {"Cancel button", 135, [](TUser& u) { u.Click(IDCANCEL); }, 135},
        {"Escape", 135, [](TUser& u) { u.Escape(); }, 135},
        {"window closed", 135, [](TUser& u) { u.Close(); }, 135},
        {"negative initial value", -30, [](TUser& u) { u.Click(IDCANCEL); }, 0},
        {"smallest initial value", Min, [](TUser& u) { u.Escape(); }, 0},
    };
    for (const TCancelCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Backend.OnDialog(ReallyTemplate, [&](TUser& u) {
            u.Type(ReallyHoursEdit, "9").Type(ReallyMinutesEdit, "9");
            c.Leave(u);
        });
        EXPECT_EQ(QueryWorkTime(nullptr, c.Initial), c.Returned);

        Backend.OnDialog(ReallyTemplate, [&](TUser& u) {
            u.Type(ReallyHoursEdit, "9");
            c.Leave(u);
        });
        // Run directly, the dialog leaves a count of -30 at -30; raising it to 0 is the work of
        // QueryWorkTime.
        int32_t count = c.Initial;
        TReallyDialog dialog(nullptr, "REALLY", count);
        EXPECT_EQ(dialog.Execute(), IDCANCEL);
        EXPECT_EQ(count, c.Initial);
    }
}

TEST_F(ReallyDialogTest, OpensCentredOnTheDesktopWithTheHoursFocused) {
    // 800 wide and 600 high with an origin other than 0, so a position that ignored the origin
    // would fail. A window 200 wide would open at 10 + 400 - 100 = 310.
    Backend.Desktop = {10, 20, 810, 620};
    TRect rect;
    int focused = 0;
    Backend.OnDialog(ReallyTemplate, [&](TUser& u) {
        rect = u.Window().GetWindowRect();
        focused = u.Window().FocusedControl();
        u.Escape();
    });
    QueryWorkTime(nullptr, 0);
    EXPECT_GT(rect.Width(), 0);
    EXPECT_EQ(rect.left, 10 + 800 / 2 - rect.Width() / 2);
    EXPECT_EQ(rect.top, 20 + 600 / 2 - rect.Height() / 2);
    EXPECT_EQ(focused, ReallyHoursEdit);
}

struct TParseCase {
    const char* Text;
    int32_t Hours;
};

// Leading blanks and tabs are skipped, one sign may follow, and digits must come directly after
// it: "- 7" and "--7" give 0. Reading stops at the first character that is no digit, so "1e3"
// gives 1. Values out of range are held: 2147483648 becomes Max.
TEST(ParseHoursTest, TakesTheSignedNumberAtTheStart) {
    const std::vector<TParseCase> cases = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"12", 12},
        {"  12 hours", 12},
        {"\t7", 7},
        {"+7", 7},
        {"-7", -7},
        {"--7", 0},
        {"- 7", 0},
        {"007", 7},
        {"2.5", 2},
        {"1e3", 1},
        {"2147483647", Max},
        {"2147483648", Max},
        {"-2147483648", Min},
        {"-2147483649", Min},
        {"99999999999999999999999999999999999999", Max},
        {"-99999999999999999999999999999999999999", Min},
    };
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseHours(c.Text), c.Hours);
    }
}

}  // namespace
