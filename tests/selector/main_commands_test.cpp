// The two clock corrections of the main dialog: the access time (the minutes this start
// credited) and the current time (the clock reading of the run), seen on screen, in the log and
// in the files Shut Down System leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ledger/task_table.h"
#include "resources/templates.h"
#include "tests/selector/main_dialog_fixture.h"

namespace {

// The log is compared as one whole string, so the four leading blanks and the line end count.
// Unlike the shutdown line, a correction carries no date or time.
const std::string Correction60 = "    Time actually worked on above:60 minutes\r\n";

// Phone (task 3) holds 410 minutes; its stamp is at 10:00 and the clock reads 11:30, so this
// start credits 90 and Phone shows 500.
void StartWithPhoneCurrent(TProgramRun& run, bool logging, int stampTask = 3) {
    // The 410 minutes in the file do not yet include this start. A test that ends with 410 has
    // therefore given the credit back, and one that ends with 500 has kept it.
    run.Dir.Write("hourvane.tsk", ThreeTasks(logging, 120, 30, 410));
    // The last field is the minute of the day and must agree with the time text: 10:00 is 600. The
    // clock's 11:30 is 690, and 690 - 600 gives the 90 minutes credited. With stampTask 0 no task
    // is current and Phone keeps its 410.
    run.Dir.Write("hourvane.prv", StampText(stampTask, "05.11.1997", "10:00:00", 600));
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
}

// One row of the access time test. Query is handed to the backend before the start, because it
// runs while the click on the access time is still in progress; After runs once that click has
// returned.
struct TAccessCase {
    const char* Name;
    bool Logging;
    std::function<void(TUser&)> Query;  // steps in the work time query
    std::function<void(TUser&)> After;  // in the main dialog, after the query closed
    const char* AccTime;                // shown after those steps
    int32_t Phone;                      // in the task file after Shut Down System
    std::string Corrections;            // log lines before the shutdown line
};

// The answer replaces the credit and is not added to it: 410 + 90 = 500 is shown at the start, and
// an answer of 60 gives 500 - 90 + 60 = 470. Rows that keep the 90 minutes must end at 500 without
// a correction line.
TEST(SelectorCommands, AccessTimeReplacesThisStartsCreditWithTheAnswer) {
    // Before typing, these steps check that the query proposes the 90 credited minutes split as 1
    // and 30. The corrected rows thus also test the proposal.
    const auto sixty = [](TUser& u) {
        EXPECT_EQ(u.Text(ReallyHoursEdit), "1");
        EXPECT_EQ(u.Text(ReallyMinutesEdit), "30");
        u.Type(ReallyHoursEdit, "1").Type(ReallyMinutesEdit, "0").Click(IDOK);
    };
    // The loop calls After without testing it, and an empty std::function would throw, so rows
    // without further steps need a function that does nothing.
    const auto nothing = [](TUser&) {};
    // The second row repeats the first with logging off: the minutes must change just the same,
    // and no log file may appear. The cancelled row types a 7 first, so an answer taken over in
    // spite of Cancel would show in the time and in the file.
    const std::vector<TAccessCase> cases = {
        {"corrected to 60", true, sixty, nothing, "1:00", 470, Correction60},
        {"corrected to 60, logging off", false, sixty, nothing, "1:00", 470, ""},
        {"confirmed as shown", true, [](TUser& u) { u.Enter(); }, nothing, "1:30", 500, ""},
        {"cancelled", true, [](TUser& u) { u.Type(ReallyHoursEdit, "7").Click(IDCANCEL); }, nothing,
         "1:30", 500, ""},
        // A later refresh shows what this start credited, not the minutes measured again.
        {"corrected, then a refresh", true, sixty, [](TUser& u) { u.Click(MainSortByTypeButton); },
         "1:00", 470, Correction60},
    };
    // A run per row gives a fresh folder and backend, so files and scripted answers of one row
    // cannot reach the next.
    for (const TAccessCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        StartWithPhoneCurrent(run, c.Logging);
        // The steps have to be registered before Run, since the query opens in the middle of a
        // click and finds its user there.
        run.Backend.OnDialog(ReallyTemplate, c.Query);
        run.Run([&](TUser& u) {
            EXPECT_EQ(u.Text(MainAccessTimeText), "1:30");
            u.Click(MainAccessTimeArea);
            c.After(u);
            EXPECT_EQ(u.Text(MainAccessTimeText), c.AccTime);
            u.Click(MainShutDownButton);
        });
        EXPECT_EQ(run.Tasks(), ThreeTasks(c.Logging, 120, 30, c.Phone));
        // With logging off the log file is not even created, which the fixture reads back as
        // "<missing>" and not as an empty string.
        EXPECT_EQ(run.Log(), c.Logging
                                 ? c.Corrections + "05.11.1997 11:30:00 Shutting Down System\r\n"
                                 : "<missing>");
        EXPECT_TRUE(run.Backend.Boxes().empty());
    }
}

// After the correction to 60 (Phone 470) and a sort, the access time still shows 1:00 and the
// query proposes it: OK on it, or typing 1:00 again, changes nothing and logs nothing; another
// answer replaces the 60 credited.
TEST(SelectorCommands, AfterARefreshTheQueryProposesWhatThisStartCredited) {
    // One row describes the second query; the first is answered with 1:00 in all rows. SecondLine
    // stays empty where the answer equals the 60 minutes already credited.
    struct TSecondCase {
        const char* Name;
        std::function<void(TUser&)> Query;
        const char* AccTime;
        int32_t Phone;
        std::string SecondLine;
    };
    // The returned steps run long after this call has ended, so they capture the two pointers by
    // value. The pointers must refer to text that lives on, as the string literals in the table
    // do.
    const auto answer = [](const char* hours, const char* minutes) {
        return [=](TUser& u) {
            u.Type(ReallyHoursEdit, hours).Type(ReallyMinutesEdit, minutes).Click(IDOK);
        };
    };
    // The new answer counts from the 410 of the file, not from the corrected 470: 1:31 is 91
    // minutes and gives 501, and 0:45 gives 455. Adding 91 to 470 would give 561.
    const std::vector<TSecondCase> cases = {
        {"OK on the value shown", [](TUser& u) { u.Enter(); }, "1:00", 470, ""},
        {"1:00 typed again", answer("1", "0"), "1:00", 470, ""},
        {"1:31", answer("1", "31"), "1:31", 501,
         "    Time actually worked on above:91 minutes\r\n"},
        {"0:45", answer("0", "45"), "0:45", 455,
         "    Time actually worked on above:45 minutes\r\n"},
    };
    for (const TSecondCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        StartWithPhoneCurrent(run, true);
        // Two sets of steps for the same template are used in the order given: this one corrects
        // to 60, the next meets the query after the sort. Swapping them would check the proposal
        // too early, when it is still 1:30.
        run.Backend.OnDialog(ReallyTemplate, answer("1", "0"));
        run.Backend.OnDialog(ReallyTemplate, [&](TUser& u) {
            EXPECT_EQ(u.Text(ReallyHoursEdit), "1");
            EXPECT_EQ(u.Text(ReallyMinutesEdit), "0");
            c.Query(u);
        });
        run.Run([&](TUser& u) {
            // The sort is the refresh under test. It must lie between the two queries, as the
            // clock still measures 90 minutes and a refresh that took them over would propose
            // 1:30.
            u.Click(MainAccessTimeArea).Click(MainSortByTypeButton);
            EXPECT_EQ(u.Text(MainAccessTimeText), "1:00");
            u.Click(MainAccessTimeArea);
            EXPECT_EQ(u.Text(MainAccessTimeText), c.AccTime);
            u.Click(MainShutDownButton);
        });
        EXPECT_EQ(run.Tasks(), ThreeTasks(true, 120, 30, c.Phone));
        // Both corrections stay in the log, in the order they were made; the second does not
        // replace the line of the first.
        EXPECT_EQ(run.Log(),
                  Correction60 + c.SecondLine + "05.11.1997 11:30:00 Shutting Down System\r\n");
    }
}

// Dialogs receives the backend itself because the rows differ in what they open: none, the date
// and time editor with a box, or the report with a box.
struct TTakeBackCase {
    const char* Name;
    std::function<void(TScriptedBackend&)> Dialogs;  // what the user does in the dialogs opened
    std::function<void(TUser&)> Steps;  // in the main dialog, after the correction to 60
    std::string Tasks;                  // afterwards
};

// A display-only refresh shows the minutes from the clock again, but what goes back is what
// this start credited: REMAIN gives Phone its 410 again, a new clock reading replaces the
// corrected credit, and after Zero Times nothing is left to give back.
TEST(SelectorCommands, EveryTakeBackReturnsWhatThisStartCredited) {
    const auto none = [](TScriptedBackend&) {};
    // REMAIN must take back 60 from 470; taking the measured 90 would leave 380. The confirmed
    // time first returns the 60 and then credits 690 - 600 = 90, so Phone ends at 500. After Zero
    // Times a further take-back would leave Phone at -60.
    const std::vector<TTakeBackCase> cases = {
        {"REMAIN", none, [](TUser& u) { u.Click(IDOK); }, ThreeTasks(false, 120, 30, 410)},
        {"a sort, then REMAIN", none, [](TUser& u) { u.Click(MainSortByTypeButton).Click(IDOK); },
         ThreeTasks(false, 120, 30, 410)},
        {"a sort, then the current time confirmed",
         [](TScriptedBackend& b) {
             b.OnDialog(DateTimeTemplate, [](TUser& u) { u.Click(IDOK); });
             b.AnswerBox(IDNO);
         },
         [](TUser& u) {
             u.Click(MainSortByTypeButton).Click(MainCurrentTimeArea).Click(MainShutDownButton);
         },
         ThreeTasks(false, 120, 30, 500)},
        {"Zero Times, then REMAIN",
         [](TScriptedBackend& b) {
             b.OnDialog(ReportTemplate, [](TUser& u) { u.Click(ReportZeroTimesButton); });
             b.AnswerBox(IDYES);
         },
         [](TUser& u) { u.Click(MainReportButton).Click(IDOK); }, ThreeTasks(false, 0, 0, 0)},
    };
    for (const TTakeBackCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        StartWithPhoneCurrent(run, false);
        // The correction to 60 comes first in all rows, so that the credited minutes (60) and the
        // measured ones (90) differ and a mix-up shows in the file.
        run.Backend.OnDialog(ReallyTemplate, [](TUser& u) {
            u.Type(ReallyHoursEdit, "1").Type(ReallyMinutesEdit, "0").Click(IDOK);
        });
        c.Dialogs(run.Backend);
        run.Run([&](TUser& u) {
            u.Click(MainAccessTimeArea);
            EXPECT_EQ(u.Text(MainAccessTimeText), "1:00");
            c.Steps(u);
        });
        EXPECT_EQ(run.Tasks(), c.Tasks);
    }
}

// No steps are registered for the query or the editor, and the list of opened dialogs must hold
// MAIN alone. The current time is clicked just in swap mode, because without a current task it
// does open its editor, as the last row of the next test shows.
TEST(SelectorCommands, AccessTimeOpensNothingWithoutACurrentTaskOrInAMode) {
    for (const bool inMode : {false, true}) {
        SCOPED_TRACE(inMode ? "in swap mode" : "no current task");
        TProgramRun run;
        StartWithPhoneCurrent(run, true, inMode ? 3 : 0);
        run.Run([&](TUser& u) {
            if (inMode) {
                u.Click(MainSwapTasksButton);
            }
            u.Click(MainAccessTimeArea);
            if (inMode) {
                u.Click(MainCurrentTimeArea);
            }
            // In swap mode the first Escape merely leaves the mode, so a second one is needed to
            // end the run.
            u.Escape();
            if (inMode) {
                u.Escape();
            }
        });
        EXPECT_EQ(run.Backend.DialogsOpened(), std::vector<std::string>{"MAIN"});
    }
}

// Answers and Boxes belong together: one answer for one expected box, in the order they appear.
// RefuseFromCall stands last with a default, so that rows with a willing clock can leave it out; 1
// makes the first attempt to set it fail.
struct TCurrentCase {
    const char* Name;
    int StampTask;
    std::function<void(TUser&)> Edit;  // steps in the date and time editor
    std::vector<int> Answers;
    std::vector<TBox> Boxes;
    const char* CurTime;
    const char* AccTime;
    int32_t Phone;
    std::string Log;  // the log after Shut Down System
    std::string Stamp;
    size_t SetCalls;
    int RefuseFromCall = 0;
};

// A new reading replaces the credit: the old minutes go back and those from the stamp to the new
// reading are added. The new reading also dates the shutdown line and the stamp, whether or not
// the system clock was set.
TEST(SelectorCommands, CurrentTimeEditsTheReadingAsksAndCreditsAnew) {
    const TBox ask{"Do you want to change the system time?", "Hourvane Time/Date Edit",
                   MB_YESNO | MB_ICONQUESTION, "MAIN"};
    // Only the minute field is typed, so 11:30 becomes 11:00. That is minute 660, and 660 - 600
    // credits 60: Phone ends at 410 + 60 = 470.
    const auto back30 = [](TUser& u) { u.Type(DateTimeMinuteEdit, "00").Click(IDOK); };
    const auto unchanged = [](TUser& u) { u.Click(IDOK); };
    // This line is expected for an answer of No and for a refusing clock too, since it records the
    // change of the run's reading and not that of the system clock.
    const std::string reset1100 = "   Time reset to 11:00:00, date to 05.11.1997\r\n";
    const std::string reset1130 = "   Time reset to 11:30:00, date to 05.11.1997\r\n";
    // Shut Down System leaves task number 0 in the stamp, with the minute of the reading. In the
    // evening row 7:30 PM is minute 1170, and 1170 - 600 = 570 minutes is 9:30, more than eight
    // hours, so a second question appears; Yes keeps them and Phone ends at 410 + 570 = 980.
    const std::vector<TCurrentCase> cases = {
        {"cancelled in the editor",
         3,
         [](TUser& u) { u.Type(DateTimeMinuteEdit, "00").Click(IDCANCEL); },
         {},
         {},
         "11:30:00A",
         "1:30",
         500,
         "05.11.1997 11:30:00 Shutting Down System\r\n",
         StampText(0, "05.11.1997", "11:30:00", 690),
         0},
        {"moved back 30 minutes, the clock left alone",
         3,
         back30,
         {IDNO},
         {ask},
         "11:00:00A",
         "1:00",
         470,
         reset1100 + "05.11.1997 11:00:00 Shutting Down System\r\n",
         StampText(0, "05.11.1997", "11:00:00", 660),
         0},
        {"unchanged, the clock set",
         3,
         unchanged,
         {IDYES},
         {ask},
         "11:30:00A",
         "1:30",
         500,
         reset1130 + "05.11.1997 11:30:00 Shutting Down System\r\n",
         StampText(0, "05.11.1997", "11:30:00", 690),
         3},
        {"the clock refuses",
         3,
         unchanged,
         {IDYES, IDOK},
         {ask, {"Error: Can't set the system clock", "", MB_OK, "MAIN"}},
         "11:30:00A",
         "1:30",
         500,
         reset1130 + "05.11.1997 11:30:00 Shutting Down System\r\n",
         StampText(0, "05.11.1997", "11:30:00", 690),
         1,
         1},
        {"moved past eight hours: the question comes again",
         3,
         [](TUser& u) { u.Type(DateTimeHourEdit, "7").Click(DateTimePmRadio).Click(IDOK); },
         {IDNO, IDYES},
         {ask,
          {"Current Task=Phone?  Did you REALLY work that long?", "Hourvane",
           MB_YESNO | MB_ICONQUESTION, "MAIN"}},
         " 7:30:00P",
         "9:30",
         980,
         "   Time reset to 19:30:00, date to 05.11.1997\r\n"
         "05.11.1997 19:30:00 Shutting Down System\r\n",
         StampText(0, "05.11.1997", "19:30:00", 1170),
         0},
        {"no current task: no minutes move",
         0,
         back30,
         {IDNO},
         {ask},
         "11:00:00A",
         "",
         410,
         reset1100 + "05.11.1997 11:00:00 Shutting Down System\r\n",
         StampText(0, "05.11.1997", "11:00:00", 660),
         0},
    };
    for (const TCurrentCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        StartWithPhoneCurrent(run, true, c.StampTask);
        run.Clock.RefuseFromCall = c.RefuseFromCall;
        run.Backend.OnDialog(DateTimeTemplate, c.Edit);
        // The answers are queued before the start and used up box by box, so their order must
        // match that of Boxes.
        for (int answer : c.Answers) {
            run.Backend.AnswerBox(answer);
        }
        run.Run([&](TUser& u) {
            u.Click(MainCurrentTimeArea);
            EXPECT_EQ(u.Text(MainCurrentTimeText), c.CurTime);
            EXPECT_EQ(u.Text(MainAccessTimeText), c.AccTime);
            u.Click(MainShutDownButton);
        });
        EXPECT_EQ(BoxesOf(run.Backend), c.Boxes);
        EXPECT_EQ(run.Tasks(), ThreeTasks(true, 120, 30, c.Phone));
        EXPECT_EQ(run.Log(), c.Log);
        EXPECT_EQ(run.Stamp(), c.Stamp);
        // This has to be an ASSERT: the lines below index into SetCalls, and a shorter vector
        // would be read past its end.
        ASSERT_EQ(run.Clock.SetCalls.size(), c.SetCalls);
        // A willing clock is set in three steps whose order matters here: the time to 1:00, then
        // the date, then the real time. A refusal at the first step ends the attempt, hence the
        // count of 1 in that row.
        if (c.SetCalls == 3) {
            EXPECT_EQ(run.Clock.SetCalls[0].Time, MakeTime(1, 0, 0, 0));
            EXPECT_EQ(run.Clock.SetCalls[1].Date, MakeDate(1997, 11, 5));
            EXPECT_EQ(run.Clock.SetCalls[2].Time, MakeTime(11, 30, 0, 0));
        }
    }
}

}  // namespace
