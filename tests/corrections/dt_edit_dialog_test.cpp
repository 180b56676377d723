/*
 * Drives the date and time dialog with scripted users and checks both what its fields show and
 * what it writes back. Each case first stores a reading with Open, then registers a script for the
 * dialog, and at last calls EditDateTime, which runs that script while the dialog is open; a
 * script registered later would come too late. Scripts copy what they see into local variables,
 * and the checks follow once the dialog has closed. The stored reading is watched through two
 * references in the fixture, so a write by the dialog shows there at once.
 */
#include "corrections/dt_edit_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ledger/clock.h"
#include "ledger/run.h"
#include "resources/module.h"
#include "resources/templates.h"
#include "shell/scripted/scripted_backend.h"
#include "tests/support/fake_clock.h"

namespace {

// The dialog's contents as text, padding included: month and hour are filled with a blank to two
// places (" 3"), minute and second with a zero ("05"), while the day stands unpadded ("5").
struct TFields {
    std::string Month, Day, Year, Hour, Minute, Second;
    bool Am = false, Pm = false;
};

// The values are listed in the order of the members of TFields, which is all that ties a control
// to its member; two texts swapped here would still compile.
TFields Read(TUser& u) {
    TWindow& w = u.Window();
    return {u.Text(DateTimeMonthEdit),
            u.Text(DateTimeDayEdit),
            u.Text(DateTimeYearEdit),
            u.Text(DateTimeHourEdit),
            u.Text(DateTimeMinuteEdit),
            u.Text(DateTimeSecondEdit),
            w.IsDlgButtonChecked(DateTimeAmRadio),
            w.IsDlgButtonChecked(DateTimePmRadio)};
}

// Types into a field and moves the focus on, as the Tab key does.
void Leave(TUser& u, int id, const char* text) {
    // Moving the focus is what makes the dialog check the field, so text that is typed and not
    // left stays as it is. The fields' IDs are taken to follow one another, so id + 1 is the next
    // field; the seconds come last and lead back to the month.
    u.Type(id, text).Focus(id == DateTimeSecondEdit ? DateTimeMonthEdit : id + 1);
}

// Shared ground for the tests: a fake clock, the scripted backend and a run whose reading the
// dialog edits.
class DateTimeEditorTest : public testing::Test {
  protected:
    void SetUp() override { SetResourceModule(&ProgramModule()); }
    // Holds for each test of the fixture: editing the reading must not set the computer's clock.
    void TearDown() override { EXPECT_TRUE(Clock.SetCalls.empty()); }

    // Stores the reading the dialog will start from; it does not show the dialog, which
    // EditDateTime does.
    void Open(TDateStamp date, TTimeStamp time) { RunCredit.TakeReading(date, time); }

    TFakeDosServices Clock;
    TScriptedBackend Backend;
    TRun Run;
    // These references must stay below Run, in this order: members are initialised as declared,
    // and each one is bound to something inside the one before it.
    TRunCredit& RunCredit = Run.RunCredit;
    const TDateStamp& NowDate = RunCredit.Date();
    const TTimeStamp& NowTime = RunCredit.Time();
};

// A reading and the fields it must open with.
struct TOpeningCase {
    const char* Name;
    TDateStamp Date;
    TTimeStamp Time;
    TFields Shown;
};

TEST_F(DateTimeEditorTest, OpensWithTheReadingInTwelveHourForm) {
    // The cases sit on the edges of the twelve-hour form: hour 0 is 12 AM, 11 is the last of the
    // morning, 12 is 12 PM, and from 13 on 12 is taken off, so 13 shows " 1" and 23 shows "11".
    const std::vector<TOpeningCase> cases = {
        {"just after midnight",
         MakeDate(1997, 11, 5),
         MakeTime(0, 5, 9),
         {"11", "5", "1997", "12", "05", "09", true, false}},
        {"early afternoon",
         MakeDate(1997, 3, 14),
         MakeTime(13, 30, 0),
         {" 3", "14", "1997", " 1", "30", "00", false, true}},
        {"noon",
         MakeDate(2000, 12, 31),
         MakeTime(12, 0, 0),
         {"12", "31", "2000", "12", "00", "00", false, true}},
        {"last morning minute",
         MakeDate(2024, 2, 29),
         MakeTime(11, 59, 59),
         {" 2", "29", "2024", "11", "59", "59", true, false}},
        {"last evening hour",
         MakeDate(1980, 1, 1),
         MakeTime(23, 0, 1),
         {" 1", "1", "1980", "11", "00", "01", false, true}},
    };
    for (const TOpeningCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Date, c.Time);
        TFields shown;
        int focused = 0;
        Backend.OnDialog(DateTimeTemplate, [&](TUser& u) {
            shown = Read(u);
            // Taken before the click on Cancel, which would move the focus to the button.
            focused = u.Window().FocusedControl();
            u.Click(IDCANCEL);
        });
        EXPECT_EQ(EditDateTime(nullptr, RunCredit), IDCANCEL);
        EXPECT_EQ(shown.Month, c.Shown.Month);
        EXPECT_EQ(shown.Day, c.Shown.Day);
        EXPECT_EQ(shown.Year, c.Shown.Year);
        EXPECT_EQ(shown.Hour, c.Shown.Hour);
        EXPECT_EQ(shown.Minute, c.Shown.Minute);
        EXPECT_EQ(shown.Second, c.Shown.Second);
        EXPECT_EQ(shown.Am, c.Shown.Am);
        EXPECT_EQ(shown.Pm, c.Shown.Pm);
        EXPECT_EQ(focused, DateTimeMonthEdit);
    }
}

// One edit and what the dialog makes of it, before it is left with Escape.
struct TCheckCase {
    const char* Name;
    TDateStamp Date;
    TTimeStamp Time;
    std::function<void(TUser&)> Edit;
    // The script reads back exactly these IDs in this order, so a case names just the fields it is
    // about.
    std::vector<std::pair<int, std::string>> Texts;  // fields expected after the edit
    // Left empty by the cases on dates, minutes and seconds, where the half of the day is not the
    // point.
    std::optional<bool> Pm;                          // the button expected checked, if any
};

TEST_F(DateTimeEditorTest, EachFieldIsCorrectedWhenItLosesTheFocus) {
    // These are the values the fallbacks below return to: 15 June 1997, minute 25, second 36, and
    // hour \" 9\" AM or \" 2\" PM.
    const TDateStamp june = MakeDate(1997, 6, 15);
    const TTimeStamp morning = MakeTime(9, 25, 36);
    const TTimeStamp afternoon = MakeTime(14, 25, 36);
    // The script runs later, inside EditDateTime, so it keeps copies of the ID and of the pointer.
    // The pointer stays good because the cases pass string literals.
    const auto leave = [](int id, const char* text) {
        return [=](TUser& u) { Leave(u, id, text); };
    };
    // A value out of range goes back to the one the dialog opened with, not to the last one
    // accepted. Hours 13 to 23 lose 12 and turn to PM, 0 turns to 12 AM, and 1 to 12 leave the
    // button alone. Years 0 to 79 gain 2000, 80 to 99 gain 1900, and 1980 to 2099 stay. Text that
    // is no number counts as 0, which is why it gives minute 00, year 2000 and 12 AM.
    const std::vector<TCheckCase> cases = {
        {"hour 15 is 3 PM",
         june,
         morning,
         leave(DateTimeHourEdit, "15"),
         {{DateTimeHourEdit, " 3"}},
         true},
        {"hour 13 is 1 PM",
         june,
         morning,
         leave(DateTimeHourEdit, "13"),
         {{DateTimeHourEdit, " 1"}},
         true},
        {"hour 23 is 11 PM",
         june,
         morning,
         leave(DateTimeHourEdit, "23"),
         {{DateTimeHourEdit, "11"}},
         true},
        {"hour 0 is 12 AM",
         june,
         afternoon,
         leave(DateTimeHourEdit, "0"),
         {{DateTimeHourEdit, "12"}},
         false},
        {"hour that is no number is 12 AM",
         june,
         afternoon,
         leave(DateTimeHourEdit, "x"),
         {{DateTimeHourEdit, "12"}},
         false},
        {"hour 12 keeps AM",
         june,
         morning,
         leave(DateTimeHourEdit, "12"),
         {{DateTimeHourEdit, "12"}},
         false},
        {"hour 12 keeps PM",
         june,
         afternoon,
         leave(DateTimeHourEdit, "12"),
         {{DateTimeHourEdit, "12"}},
         true},
        {"hour 7 keeps PM",
         june,
         afternoon,
         leave(DateTimeHourEdit, "7"),
         {{DateTimeHourEdit, " 7"}},
         true},
        {"hour 1 keeps a button the user chose",
         june,
         morning,
         [](TUser& u) {
             // The reading opened in the morning, so PM can come just from this click; hour 1 must
             // not undo it.
             u.Click(DateTimePmRadio);
             Leave(u, DateTimeHourEdit, "1");
         },
         {{DateTimeHourEdit, " 1"}},
         true},
        {"hour 24 returns to the opening hour",
         june,
         afternoon,
         leave(DateTimeHourEdit, "24"),
         {{DateTimeHourEdit, " 2"}},
         true},
        {"hour 25 returns to the opening hour and its button",
         june,
         afternoon,
         [](TUser& u) {
             // The click moves the button away from the opening PM first. Without it the case
             // could not show that the fallback restores the button along with the hour.
             u.Click(DateTimeAmRadio);
             Leave(u, DateTimeHourEdit, "25");
         },
         {{DateTimeHourEdit, " 2"}},
         true},
        {"hour -1 returns to the opening hour and its button",
         june,
         morning,
         [](TUser& u) {
             // The mirror of the case before: the opening hour is 9 AM, so the fallback has to
             // take PM back.
             u.Click(DateTimePmRadio);
             Leave(u, DateTimeHourEdit, "-1");
         },
         {{DateTimeHourEdit, " 9"}},
         false},
        {"minute 59 stays",
         june,
         morning,
         leave(DateTimeMinuteEdit, "59"),
         {{DateTimeMinuteEdit, "59"}},
         {}},
        {"minute 0 stays",
         june,
         morning,
         leave(DateTimeMinuteEdit, "0"),
         {{DateTimeMinuteEdit, "00"}},
         {}},
        {"minute 7 is shown as 07",
         june,
         morning,
         leave(DateTimeMinuteEdit, "7"),
         {{DateTimeMinuteEdit, "07"}},
         {}},
        {"minute 60 returns to the opening minute",
         june,
         morning,
         leave(DateTimeMinuteEdit, "60"),
         {{DateTimeMinuteEdit, "25"}},
         {}},
        {"minute -1 returns to the opening minute",
         june,
         morning,
         leave(DateTimeMinuteEdit, "-1"),
         {{DateTimeMinuteEdit, "25"}},
         {}},
        {"minute that is no number is 00",
         june,
         morning,
         leave(DateTimeMinuteEdit, "ab"),
         {{DateTimeMinuteEdit, "00"}},
         {}},
        {"second 59 stays",
         june,
         morning,
         leave(DateTimeSecondEdit, "59"),
         {{DateTimeSecondEdit, "59"}},
         {}},
        {"second 60 returns to the opening second",
         june,
         morning,
         leave(DateTimeSecondEdit, "60"),
         {{DateTimeSecondEdit, "36"}},
         {}},
        {"second -1 returns to the opening second",
         june,
         morning,
         leave(DateTimeSecondEdit, "-1"),
         {{DateTimeSecondEdit, "36"}},
         {}},
        {"month 1 stays",
         june,
         morning,
         leave(DateTimeMonthEdit, "1"),
         {{DateTimeMonthEdit, " 1"}, {DateTimeDayEdit, "15"}},
         {}},
        {"month 12 stays",
         june,
         morning,
         leave(DateTimeMonthEdit, "12"),
         {{DateTimeMonthEdit, "12"}},
         {}},
        {"month 0 returns to the opening month",
         june,
         morning,
         leave(DateTimeMonthEdit, "0"),
         {{DateTimeMonthEdit, " 6"}},
         {}},
        {"month 13 returns to the opening month",
         june,
         morning,
         leave(DateTimeMonthEdit, "13"),
         {{DateTimeMonthEdit, " 6"}},
         {}},
        {"year 5 is 2005",
         june,
         morning,
         leave(DateTimeYearEdit, "5"),
         {{DateTimeYearEdit, "2005"}},
         {}},
        {"year 0 is 2000",
         june,
         morning,
         leave(DateTimeYearEdit, "0"),
         {{DateTimeYearEdit, "2000"}},
         {}},
        {"year that is no number is 2000",
         june,
         morning,
         leave(DateTimeYearEdit, "y"),
         {{DateTimeYearEdit, "2000"}},
         {}},
        {"year 79 is 2079",
         june,
         morning,
         leave(DateTimeYearEdit, "79"),
         {{DateTimeYearEdit, "2079"}},
         {}},
        {"year 80 is 1980",
         june,
         morning,
         leave(DateTimeYearEdit, "80"),
         {{DateTimeYearEdit, "1980"}},
         {}},
        {"year 95 is 1995",
         june,
         morning,
         leave(DateTimeYearEdit, "95"),
         {{DateTimeYearEdit, "1995"}},
         {}},
        {"year 1980 stays",
         june,
         morning,
         leave(DateTimeYearEdit, "1980"),
         {{DateTimeYearEdit, "1980"}},
         {}},
        {"year 2099 stays",
         june,
         morning,
         leave(DateTimeYearEdit, "2099"),
         {{DateTimeYearEdit, "2099"}},
         {}},
        {"year 1979 returns to the opening year",
         june,
         morning,
         leave(DateTimeYearEdit, "1979"),
         {{DateTimeYearEdit, "1997"}},
         {}},
        {"year 2100 returns to the opening year",
         june,
         morning,
         leave(DateTimeYearEdit, "2100"),
         {{DateTimeYearEdit, "1997"}},
         {}},
        {"year 100 returns to the opening year",
         june,
         morning,
         leave(DateTimeYearEdit, "100"),
         {{DateTimeYearEdit, "1997"}},
         {}},
        {"year -1 returns to the opening year",
         june,
         morning,
         leave(DateTimeYearEdit, "-1"),
         {{DateTimeYearEdit, "1997"}},
         {}},
        {"day 30 in June stays",
         june,
         morning,
         leave(DateTimeDayEdit, "30"),
         {{DateTimeDayEdit, "30"}},
         {}},
        {"day 31 in June returns to the opening day",
         june,
         morning,
         leave(DateTimeDayEdit, "31"),
         {{DateTimeDayEdit, "15"}},
         {}},
        {"day 0 returns to the opening day",
         june,
         morning,
         leave(DateTimeDayEdit, "0"),
         {{DateTimeDayEdit, "15"}},
         {}},
        {"day 31 in April returns to the opening day",
         MakeDate(1997, 4, 2),
         morning,
         leave(DateTimeDayEdit, "31"),
         {{DateTimeDayEdit, "2"}},
         {}},
        {"day 31 in September returns to the opening day",
         MakeDate(1997, 9, 2),
         morning,
         leave(DateTimeDayEdit, "31"),
         {{DateTimeDayEdit, "2"}},
         {}},
        {"day 31 in November returns to the opening day",
         MakeDate(1997, 11, 2),
         morning,
         leave(DateTimeDayEdit, "31"),
         {{DateTimeDayEdit, "2"}},
         {}},
        {"day 31 in July stays",
         MakeDate(1997, 7, 2),
         morning,
         leave(DateTimeDayEdit, "31"),
         {{DateTimeDayEdit, "31"}},
         {}},
        {"day 31 in August stays",
         MakeDate(1997, 8, 2),
         morning,
         leave(DateTimeDayEdit, "31"),
         {{DateTimeDayEdit, "31"}},
         {}},
        {"day 32 in December returns to the opening day",
         MakeDate(1997, 12, 2),
         morning,
         leave(DateTimeDayEdit, "32"),
         {{DateTimeDayEdit, "2"}},
         {}},
        {"day 29 in February 1996 stays",
         MakeDate(1996, 2, 10),
         morning,
         leave(DateTimeDayEdit, "29"),
         {{DateTimeDayEdit, "29"}},
         {}},
        {"day 30 in February 1996 returns to the opening day",
         MakeDate(1996, 2, 10),
         morning,
         leave(DateTimeDayEdit, "30"),
         {{DateTimeDayEdit, "10"}},
         {}},
        {"day 28 in February 1997 stays",
         MakeDate(1997, 2, 10),
         morning,
         leave(DateTimeDayEdit, "28"),
         {{DateTimeDayEdit, "28"}},
         {}},
        {"day 29 in February 1997 returns to the opening day",
         MakeDate(1997, 2, 10),
         morning,
         leave(DateTimeDayEdit, "29"),
         {{DateTimeDayEdit, "10"}},
         {}},
        {"month 2 re-checks the day and falls back to the opening day",
         MakeDate(1997, 1, 30),
         morning,
         leave(DateTimeMonthEdit, "2"),
         {{DateTimeMonthEdit, " 2"}, {DateTimeDayEdit, "30"}, {DateTimeYearEdit, "1997"}},
         {}},
        {"month 2 re-checks the day against the typed day",
         MakeDate(1997, 1, 15),
         morning,
         [](TUser& u) {
             // Day 30 is accepted while the month is January. The change to February checks it
             // again, and the result is the opening day 15, not the last day of February.
             Leave(u, DateTimeDayEdit, "30");
             Leave(u, DateTimeMonthEdit, "2");
         },
         {{DateTimeMonthEdit, " 2"}, {DateTimeDayEdit, "15"}},
         {}},
        {"month 4 keeps a day it allows",
         MakeDate(1997, 1, 15),
         morning,
         [](TUser& u) {
             // April has 30 days, so the second check finds nothing to correct; a check that fell
             // back on each change of month would give 15.
             Leave(u, DateTimeDayEdit, "30");
             Leave(u, DateTimeMonthEdit, "4");
         },
         {{DateTimeMonthEdit, " 4"}, {DateTimeDayEdit, "30"}},
         {}},
        {"a month that falls back re-checks the day too",
         MakeDate(1997, 4, 15),
         morning,
         [](TUser& u) {
             // July lets the 31st through. Month 13 then falls back to the opening April, which
             // has 30 days, so the day has to be checked against the month restored and not the
             // one typed: it returns to 15.
             Leave(u, DateTimeMonthEdit, "7");
             Leave(u, DateTimeDayEdit, "31");
             Leave(u, DateTimeMonthEdit, "13");
         },
         {{DateTimeMonthEdit, " 4"}, {DateTimeDayEdit, "15"}},
         {}},
        {"year change re-checks the day",
         MakeDate(1996, 2, 10),
         morning,
         [](TUser& u) {
             // 29 February exists in 1996. The typed 97 becomes 1997 first and the day is checked
             // after that, so it falls back to 10.
             Leave(u, DateTimeDayEdit, "29");
             Leave(u, DateTimeYearEdit, "97");
         },
         {{DateTimeDayEdit, "10"}, {DateTimeYearEdit, "1997"}},
         {}},
        {"year 2000 allows 29 February",
         MakeDate(1997, 2, 10),
         morning,
         [](TUser& u) {
             // The order matters: 2000 is a leap year and 1997 is not, so the day would have
             // returned to 10 had it been typed before the year.
             Leave(u, DateTimeYearEdit, "0");
             Leave(u, DateTimeDayEdit, "29");
         },
         {{DateTimeDayEdit, "29"}, {DateTimeYearEdit, "2000"}},
         {}},
    };
    for (const TCheckCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Date, c.Time);
        std::vector<std::pair<int, std::string>> texts;
        bool pm = false, am = false;
        Backend.OnDialog(DateTimeTemplate, [&](TUser& u) {
            c.Edit(u);
            for (const auto& [id, expected] : c.Texts) {
                texts.emplace_back(id, u.Text(id));
            }
            // Read while the dialog is still open, as the window is not there to ask after
            // EditDateTime returns.
            am = u.Window().IsDlgButtonChecked(DateTimeAmRadio);
            pm = u.Window().IsDlgButtonChecked(DateTimePmRadio);
            u.Escape();
        });
        EXPECT_EQ(EditDateTime(nullptr, RunCredit), IDCANCEL);
        EXPECT_EQ(texts, c.Texts);
        // Exactly one of the two buttons is checked after any of these edits, whether or not the
        // case names which.
        EXPECT_NE(am, pm);
        if (c.Pm) {
            EXPECT_EQ(pm, *c.Pm);
        }
        // Corrections change the fields alone: after Escape the reading is what it was when the
        // dialog opened.
        EXPECT_EQ(NowDate, c.Date);
        EXPECT_EQ(NowTime, c.Time);
    }
}

// An edit that confirms the dialog, and the reading it must leave behind.
struct TOkCase {
    const char* Name;
    TDateStamp Date;
    TTimeStamp Time;
    std::function<void(TUser&)> Edit;  // ends with OK, by mouse or by Enter
    TDateStamp Stored;
    TTimeStamp StoredTime;
};

TEST_F(DateTimeEditorTest, OkWritesTheFieldsIntoTheReading) {
    const TDateStamp june = MakeDate(1997, 6, 15);
    // The 42 hundredths have no field in the dialog. They are set to something other than zero so
    // that a loss of them on the way through would show.
    const TTimeStamp morning = MakeTime(9, 25, 36, 42);
    const TTimeStamp afternoon = MakeTime(14, 25, 36, 42);
    // The click takes the focus from the hour field, so the hour is corrected before it is stored.
    const auto hourThenOk = [](const char* text) {
        return [=](TUser& u) { u.Type(DateTimeHourEdit, text).Click(IDOK); };
    };
    // Going back to 24 hours, PM adds 12 except to 12 itself, and 12 AM becomes 0. Enter leaves
    // the focus where it is, so the field being edited is stored unchecked: 15 typed in the
    // afternoon becomes 15 + 12 = 27 with Enter, but is turned into 3 PM and stored as 15 with a
    // click. Minute 99 likewise stays 99 with Enter and returns to 25 with a click.
    const std::vector<TOkCase> cases = {
        {"unchanged", MakeDate(1997, 11, 5), MakeTime(0, 5, 9, 42), [](TUser& u) { u.Click(IDOK); },
         MakeDate(1997, 11, 5), MakeTime(0, 5, 9, 42)},
        {"12 AM is hour 0", june, morning, hourThenOk("12"), june, MakeTime(0, 25, 36, 42)},
        {"12 PM is hour 12", june, afternoon, hourThenOk("12"), june, MakeTime(12, 25, 36, 42)},
        {"7 PM is hour 19", june, afternoon, hourThenOk("7"), june, MakeTime(19, 25, 36, 42)},
        {"1 PM is hour 13", june, afternoon, hourThenOk("1"), june, MakeTime(13, 25, 36, 42)},
        {"11 AM is hour 11", june, afternoon,
         [](TUser& u) { u.Type(DateTimeHourEdit, "11").Click(DateTimeAmRadio).Click(IDOK); }, june,
         MakeTime(11, 25, 36, 42)},
        {"PM chosen with its mnemonic", june, morning, [](TUser& u) { u.Alt('P').Click(IDOK); },
         june, MakeTime(21, 25, 36, 42)},
        {"every field edited", june, morning,
         [](TUser& u) {
             // The month has to come before the day: in June the 31st would fall back to 15, in
             // December it stands.
             u.Type(DateTimeMonthEdit, "12")
                 .Type(DateTimeDayEdit, "31")
                 .Type(DateTimeYearEdit, "98");
             // Hour 11 leaves the button at AM, so the click on PM is what makes it 23. The
             // seconds are still focused when OK is clicked and are checked by that click.
             u.Type(DateTimeHourEdit, "11")
                 .Click(DateTimePmRadio)
                 .Type(DateTimeMinuteEdit, "59")
                 .Type(DateTimeSecondEdit, "58")
                 .Click(IDOK);
         },
         MakeDate(1998, 12, 31), MakeTime(23, 59, 58, 42)},
        {"a click on OK corrects the focused field first", june, morning,
         [](TUser& u) { u.Type(DateTimeMinuteEdit, "99").Click(IDOK); }, june, morning},
        {"a click on OK converts the focused hour first", june, afternoon,
         [](TUser& u) { u.Type(DateTimeHourEdit, "15").Click(IDOK); }, june,
         MakeTime(15, 25, 36, 42)},
        {"Enter leaves the focused hour as typed", june, afternoon,
         [](TUser& u) { u.Type(DateTimeHourEdit, "15").Enter(); }, june, MakeTime(27, 25, 36, 42)},
        {"Enter leaves the focused minute as typed", june, morning,
         [](TUser& u) { u.Type(DateTimeMinuteEdit, "99").Enter(); }, june, MakeTime(9, 99, 36, 42)},
        {"Enter leaves the focused day as typed", june, morning,
         [](TUser& u) { u.Type(DateTimeDayEdit, "31").Enter(); }, MakeDate(1997, 6, 31), morning},
        {"Enter still takes the fields corrected before", june, morning,
         [](TUser& u) { u.Type(DateTimeYearEdit, "5").Type(DateTimeMinuteEdit, "7").Enter(); },
         MakeDate(2005, 6, 15), MakeTime(9, 7, 36, 42)},
        {"opening day kept past a shorter month's end", MakeDate(1997, 1, 30), morning,
         [](TUser& u) { u.Type(DateTimeMonthEdit, "2").Click(IDOK); }, MakeDate(1997, 2, 30),
         morning},
    };
    for (const TOkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Date, c.Time);
        // The case's edit is the whole script, so it has to end the dialog itself.
        Backend.OnDialog(DateTimeTemplate, c.Edit);
        EXPECT_EQ(EditDateTime(nullptr, RunCredit), IDOK);
        // Compared part by part, so a failure names the part that differs.
        EXPECT_EQ(NowDate.Year, c.Stored.Year);
        EXPECT_EQ(NowDate.Month, c.Stored.Month);
        EXPECT_EQ(NowDate.Day, c.Stored.Day);
        EXPECT_EQ(NowTime.Hour, c.StoredTime.Hour);
        EXPECT_EQ(NowTime.Minute, c.StoredTime.Minute);
        EXPECT_EQ(NowTime.Second, c.StoredTime.Second);
        EXPECT_EQ(NowTime.Hundredths, c.StoredTime.Hundredths);
    }
}

// Leave is a plain function pointer, so the lambdas given for it cannot capture anything.
struct TCancelCase {
    const char* Name;
    void (*Leave)(TUser&);
};

// Each field reached as the dialog opens or by Tab has its text selected: keys replace it.
TEST_F(DateTimeEditorTest, KeysTypedAsItOpensAndAfterTabReplaceEachField) {
    // The afternoon is chosen on purpose: the 2 typed for the hour keeps the opening PM and is
    // stored as 14. The seconds are never reached and keep their 0.
    Open(MakeDate(1997, 11, 5), MakeTime(13, 30, 0));
    Backend.OnDialog("DATETIME", [](TUser& u) {
        // Each Tab leaves a field and so has it checked: 98 becomes 1998 on the way to the hour.
        // Keys added to the old text instead of replacing it would turn day 5 into a two-digit
        // number and fail the date below.
        u.Keys("3").Tab().Keys("4").Tab().Keys("98").Tab().Keys("2").Tab().Keys("7");
        u.Click(IDOK);
    });
    EXPECT_EQ(EditDateTime(nullptr, RunCredit), IDOK);
    EXPECT_EQ(NowDate, MakeDate(1998, 3, 4));
    EXPECT_EQ(NowTime, MakeTime(14, 7, 0));
}

TEST_F(DateTimeEditorTest, CancelWritesNothing) {
    // Three ways out that must end alike, with IDCANCEL and an untouched reading.
    const std::vector<TCancelCase> cases = {
        {"Cancel button", [](TUser& u) { u.Click(IDCANCEL); }},
        {"Escape", [](TUser& u) { u.Escape(); }},
        {"window closed", [](TUser& u) { u.Close(); }},
    };
    for (const TCancelCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDateStamp date = MakeDate(1997, 11, 5);
        const TTimeStamp time = MakeTime(0, 5, 9, 42);
        Open(date, time);
        Backend.OnDialog(DateTimeTemplate, [&](TUser& u) {
            // Every field gets a valid value that differs from the opening one, so that a write of
            // any part would show in the comparison. PM is clicked because the reading opens in
            // the morning.
            u.Type(DateTimeMonthEdit, "3")
                .Type(DateTimeDayEdit, "4")
                .Type(DateTimeYearEdit, "2001")
                .Type(DateTimeHourEdit, "5")
                .Click(DateTimePmRadio);
            u.Type(DateTimeMinuteEdit, "6").Type(DateTimeSecondEdit, "7");
            // Comes last, once all the edits are in place.
            c.Leave(u);
        });
        EXPECT_EQ(EditDateTime(nullptr, RunCredit), IDCANCEL);
        EXPECT_EQ(NowDate, date);
        EXPECT_EQ(NowTime, time);
    }
}

// Hours past 23 reach the reading only through a field confirmed with Enter; the next opening
// shows them on the afternoon side and OK gives them back unchanged.
TEST_F(DateTimeEditorTest, AnHourPastTheDayRoundTrips) {
    Open(MakeDate(1997, 6, 15), MakeTime(9, 0, 0));
    // The reading opens in the morning, where an hour other than 12 is stored as it stands: 99
    // stays 99. A click on OK would have checked the field and brought back 9.
    Backend.OnDialog(DateTimeTemplate, [](TUser& u) { u.Type(DateTimeHourEdit, "99").Enter(); });
    // The second half needs this result as its starting point, so a failure stops the test here.
    ASSERT_EQ(EditDateTime(nullptr, RunCredit), IDOK);
    ASSERT_EQ(NowTime.Hour, 99);
    TFields shown;
    Backend.OnDialog(DateTimeTemplate, [&](TUser& u) {
        shown = Read(u);
        // The dialog opened with the focus on the month, so this click has the month checked and
        // not the hour. That is why the hour stays at 87, beyond what a check would let pass, and
        // 87 + 12 gives 99 again.
        u.Click(IDOK);
    });
    EXPECT_EQ(EditDateTime(nullptr, RunCredit), IDOK);
    // 99 counts as afternoon, and 99 - 12 = 87.
    EXPECT_EQ(shown.Hour, "87");
    EXPECT_TRUE(shown.Pm);
    EXPECT_EQ(NowTime.Hour, 99);
}

TEST_F(DateTimeEditorTest, OpensCentredOnTheDesktop) {
    // The desktop does not start at 0, 0, so a dialog centred by the desktop's size alone would
    // miss by 10 and 20. It is 800 wide and 600 high.
    Backend.Desktop = {10, 20, 810, 620};
    Open(MakeDate(1997, 6, 15), MakeTime(9, 0, 0));
    TRect rect;
    Backend.OnDialog(DateTimeTemplate, [&](TUser& u) {
        rect = u.Window().GetWindowRect();
        u.Escape();
    });
    EditDateTime(nullptr, RunCredit);
    // Makes sure the script caught a window with a size before its position is judged.
    EXPECT_GT(rect.Width(), 0);
    // Both halves are rounded down separately, which matters for an odd size: a width of 301 gives
    // 10 + 400 - 150 = 260, while half of the difference, 249, would give 259.
    EXPECT_EQ(rect.left, 10 + 800 / 2 - rect.Width() / 2);
    EXPECT_EQ(rect.top, 20 + 600 / 2 - rect.Height() / 2);
}

}  // namespace
