// The start of a run: what the main dialog shows, what it credits and which questions it asks,
// seen on screen and in the files that Shut Down System leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ledger/task_table.h"
#include "resources/templates.h"
#include "tests/selector/main_dialog_fixture.h"

namespace {

// Starts the program against prepared task, stamp and log files and a set clock, then checks the
// main dialog and what the run wrote back. The stamp names a task counting from 1 and the moment
// it became current. The start credits the minutes from there to the clock reading, asking first
// when they exceed 480 or when the clock lies behind the stamp. Answers and dialog handlers have
// to be queued before Run, because those questions come before the main dialog's own script. The
// files are compared after Run, when the script's last click has saved them.
const std::string EarlierLog = "04.11.1997 18:00:00 Shutting Down System\r\n";
// The text carries the task's name, so this constant only fits runs whose stamp names task 1,
// Budget, of ThreeTasks.
const TBox ReallyThatLong{"Current Task=Budget?  Did you REALLY work that long?", "Hourvane", 0x24,
                          "MAIN"};

// Pads with a leading zero, as the stamp and the log write days, months, hours and minutes: 5
// becomes "05", while 11 stays "11".
std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// With no task file there are no rows, and with no stamp there is no current task, so the
// selection is -1 and the texts about the last stamp stay blank. OK still writes the task file,
// but creates neither a stamp nor a log.
TEST(SelectorStart, WithoutAnyFileTheWelcomeIsShownAndOkLeavesATaskFileOfOneLine) {
    TProgramRun run;
    run.Clock.Set(1997, 11, 5, 9, 0, 5);
    run.Run([](TUser& u) {
        EXPECT_TRUE(u.Window().Control(MainTaskList).Rows.empty());
        EXPECT_EQ(u.Window().Control(MainTaskList).Selected, -1);
        EXPECT_EQ(u.Text(MainTitleText), "Welcome To Hourvane.  Select Your Task");
        EXPECT_EQ(u.Text(IDOK), "Close Without Activating Any Task");
        for (int id : {MainLastTimeText, MainLastDayText, MainLastDateText, MainAccessTimeText}) {
            EXPECT_EQ(u.Text(id), "") << "control " << id;
        }
        // The hour is padded with a space rather than a zero, and the half of the day is a single
        // letter, so the expected text starts with a blank.
        EXPECT_EQ(u.Text(MainCurrentTimeText), " 9:00:05A");
        EXPECT_EQ(u.Text(MainCurrentDayText), "Wednesday");
        EXPECT_EQ(u.Text(MainCurrentDateText), "11/5/1997");
        EXPECT_FALSE(u.Window().IsDlgButtonChecked(MainLoggingCheck));
        u.Click(IDOK);
    });
    EXPECT_EQ(run.Tasks(), Header("0.0"));
    EXPECT_EQ(run.Stamp(), "<missing>");
    EXPECT_EQ(run.Log(), "<missing>");
    EXPECT_TRUE(run.Backend.Boxes().empty());
    EXPECT_EQ(run.Backend.DialogsOpened(), std::vector<std::string>{"MAIN"});
    // Without a stamp there is no moment the clock could be behind, so the start has no reason to
    // open the clock editor or set the clock.
    EXPECT_TRUE(run.Clock.SetCalls.empty());
}

// Stamp task 2 is list row 1, since the stamp counts tasks from 1 and the list counts rows from 0.
// The 12-hour display turns 14:07:33 into " 2:07:33P".
TEST(SelectorStart, TheListShowsDisplayNamesAndTheTitleAndTextsNameTheCurrentTaskAndStamp) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
    run.Dir.Write("hourvane.prv", StampText(2, "03.11.1997", "14:07:33", 847));
    run.Clock.Set(1997, 11, 5, 13, 30, 0);
    // The span of 2843 minutes is above 480, so the start asks its question, and this answer has
    // to be waiting before Run begins.
    run.Backend.AnswerBox(IDYES);
    run.Run([](TUser& u) {
        EXPECT_EQ(u.Window().Control(MainTaskList).Rows,
                  (std::vector<std::string>{"Budget", "Mail - Inbox", "Phone"}));
        EXPECT_EQ(u.Window().Control(MainTaskList).Selected, 1);
        EXPECT_EQ(u.Text(MainTitleText), "Current Task=Mail - Inbox");
        EXPECT_EQ(u.Text(IDOK), "REMAIN ON CURRENT TASK");
        EXPECT_EQ(u.Text(MainLastTimeText), " 2:07:33P");
        EXPECT_EQ(u.Text(MainLastDayText), "Monday");
        EXPECT_EQ(u.Text(MainLastDateText), "11/3/1997");
        EXPECT_EQ(u.Text(MainCurrentTimeText), " 1:30:00P");
        EXPECT_TRUE(u.Window().IsDlgButtonChecked(MainLoggingCheck));
        // Two days less the 37 minutes from 13:30 to 14:07.
        EXPECT_EQ(u.Text(MainAccessTimeText), "47:23");
        u.Escape();
    });
    EXPECT_EQ(BoxesOf(run.Backend),
              (std::vector<TBox>{{"Current Task=Mail - Inbox?  Did you REALLY work that long?",
                                  "Hourvane", 0x24, "MAIN"}}));
}

// One start with Budget current. Answers has two uses: its entries are queued as replies, and its
// being empty means that no question may appear. Query is null where the work time query must stay
// closed.
struct TCreditCase {
    const char* Name;
    std::string StampFile;  // always task 1, Budget, which holds 120 minutes
    int Day, Hour, Minute;  // November 1997
    bool Logging;
    std::vector<int> Answers;           // to the question whether they really worked that long
    std::function<void(TUser&)> Query;  // in the work time query, when it opens
    const char* AccTime;
    int32_t Budget;           // in the task file after Shut Down System
    std::string Corrections;  // log lines before the shutdown line
};

TEST(SelectorStart, CreditsTheMinutesSinceTheStampAndAsksOnlyAboveEightHours) {
    const std::string nine = StampText(1, "05.11.1997", "09:00:00", 540);
    // The query opens with the credited time split into hours and minutes, so 481 shows as 8 and
    // 1. The typed 7 and 30 make 450 minutes, which replace the 481: Budget ends at 120 + 450 =
    // 570.
    const auto answerSevenThirty = [](TUser& u) {
        EXPECT_EQ(u.Text(ReallyHoursEdit), "8");
        EXPECT_EQ(u.Text(ReallyMinutesEdit), "1");
        u.Type(ReallyHoursEdit, "7").Type(ReallyMinutesEdit, "30").Click(IDOK);
    };
    // Cancelling keeps the full 481 minutes, giving 120 + 481 = 601. The correction line is still
    // logged, with the unchanged figure.
    const auto cancelQuery = [](TUser& u) { u.Click(IDCANCEL); };
    // The credit is whole days times 1440 plus the difference in minutes of the day. The morning
    // gives 690 - 540 = 150, so Budget goes from 120 to 270. Past midnight it is 1440 + 45 - 1410
    // = 75, and three days are 4320. The pair 480 and 481 pins the limit: eight hours exactly pass
    // without a question, one minute more brings it up. The largest 32-bit value, 2147483647
    // minutes, shows as 35791394:07.
    const std::vector<TCreditCase> cases = {
        {"the morning", nine, 5, 11, 30, true, {}, nullptr, "2:30", 270, ""},
        {"nothing since the stamp", nine, 5, 9, 0, true, {}, nullptr, "0:00", 120, ""},
        {"midnight passed",
         StampText(1, "04.11.1997", "23:30:00", 1410),
         5,
         0,
         45,
         true,
         {},
         nullptr,
         "1:15",
         195,
         ""},
        {"three days, Yes",
         StampText(1, "02.11.1997", "09:00:00", 540),
         5,
         9,
         0,
         true,
         {IDYES},
         nullptr,
         "72:00",
         4440,
         ""},
        {"across the year's end",
         StampText(1, "31.12.1997", "22:00:00", 1320),
         0,
         1,
         0,
         true,
         {},
         nullptr,
         "3:00",
         300,
         ""},
        {"exactly 480", nine, 5, 17, 0, true, {}, nullptr, "8:00", 600, ""},
        {"481, Yes", nine, 5, 17, 1, true, {IDYES}, nullptr, "8:01", 601, ""},
        {"481, No, corrected",
         nine,
         5,
         17,
         1,
         true,
         {IDNO},
         answerSevenThirty,
         "7:30",
         570,
         "    Time actually worked on above:450 minutes\r\n"},
        {"481, No, query cancelled",
         nine,
         5,
         17,
         1,
         true,
         {IDNO},
         cancelQuery,
         "8:01",
         601,
         "    Time actually worked on above:481 minutes\r\n"},
        // A stamp written with a year far in the past puts more minutes between it and now
        // than 32 bits hold: the elapsed time and the credit are held at the largest value
        // instead of wrapping to a negative total.
        {"beyond 32 bits, Yes",
         StampText(1, "01.01.-30000", "09:00:00", 540),
         5,
         9,
         0,
         true,
         {IDYES},
         nullptr,
         "35791394:07",
         2147483647,
         ""},
        {"481, No, corrected, logging off",
         nine,
         5,
         17,
         1,
         false,
         {IDNO},
         answerSevenThirty,
         "7:30",
         570,
         ""},
    };
    // Every case gets its own TProgramRun, so files, queued answers and recorded boxes do not
    // carry over from one case to the next.
    for (const TCreditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", ThreeTasks(c.Logging, 120, 30, 0));
        run.Dir.Write("hourvane.prv", c.StampFile);
        run.Dir.Write("hourvane.log", EarlierLog);
        // Day 0 stands for 1 January 1998.
        const int year = c.Day == 0 ? 1998 : 1997;
        // Month and day need the same switch as the year. In the case across the year's end the
        // stamp of 22:00 on 31 December and the reading of 01:00 on 1 January are 120 + 60 = 180
        // minutes apart.
        const int month = c.Day == 0 ? 1 : 11;
        const int day = c.Day == 0 ? 1 : c.Day;
        run.Clock.Set(year, month, day, c.Hour, c.Minute, 0);
        for (int answer : c.Answers) {
            run.Backend.AnswerBox(answer);
        }
        // The handler is registered only for cases that answer No, since Yes, or no question at
        // all, leaves the work time query closed.
        if (c.Query) {
            run.Backend.OnDialog(ReallyTemplate, c.Query);
        }
        run.Run([&](TUser& u) {
            // The credit is made during the start, so the access time already shows it before the
            // first click. For a corrected case this is the corrected time, not the elapsed one.
            EXPECT_EQ(u.Text(MainAccessTimeText), c.AccTime);
            u.Click(MainShutDownButton);
        });

        std::vector<TBox> expectedBoxes;
        // At most one box is expected, whatever the length of the span: the case of three days
        // asks once, just as the one of 481 minutes does.
        if (!c.Answers.empty()) {
            expectedBoxes.push_back(ReallyThatLong);
        }
        EXPECT_EQ(BoxesOf(run.Backend), expectedBoxes);
        EXPECT_EQ(run.Tasks(), ThreeTasks(c.Logging, c.Budget, 30, 0));
        const std::string date =
            TwoDigits(day) + "." + TwoDigits(month) + "." + std::to_string(year);
        const std::string time = TwoDigits(c.Hour) + ":" + TwoDigits(c.Minute) + ":00";
        // Shutting down replaces the task number with 0, so the next start finds no current task
        // to credit, while the moment is the clock reading of this run.
        EXPECT_EQ(run.Stamp(), StampText(0, date.c_str(), time.c_str(), c.Hour * 60 + c.Minute));
        const std::string shutdown = date + " " + time + " Shutting Down System\r\n";
        // A correction line comes before the shutdown line, because it is written during the
        // start. With logging off the earlier log must stay byte for byte, even when the time was
        // corrected.
        EXPECT_EQ(run.Log(), c.Logging ? EarlierLog + c.Corrections + shutdown : EarlierLog);
    }
}

// The question before the main window shows is answered No by Escape and by the window
// manager's close, as a Yes/No box answers them on this desktop: the work time query follows.
TEST(SelectorStart, TheEightHoursQuestionEscapedOrClosedAnswersNo) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "closed");
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", ThreeTasks(false, 120, 30, 0));
        run.Dir.Write("hourvane.prv", StampText(1, "05.11.1997", "09:00:00", 540));
        run.Clock.Set(1997, 11, 5, 17, 1, 0);
        if (escape) {
            run.Backend.AnswerBoxWithEscape();
        } else {
            run.Backend.AnswerBoxWithClose();
        }
        // The handler running at all shows that the answer counted as No. A Yes would have
        // credited all 481 minutes and left 601; the typed hour gives 120 + 60 = 180 instead.
        run.Backend.OnDialog(ReallyTemplate, [](TUser& u) {
            u.Type(ReallyHoursEdit, "1").Type(ReallyMinutesEdit, "0").Click(IDOK);
        });
        run.Run([](TUser& u) {
            EXPECT_EQ(u.Text(MainAccessTimeText), "1:00");
            u.Click(MainShutDownButton);
        });
        EXPECT_EQ(BoxesOf(run.Backend), std::vector<TBox>{ReallyThatLong});
        EXPECT_EQ(run.Tasks(), ThreeTasks(false, 180, 30, 0));
    }
}

// From 09:00 to 17:30 are 510 minutes, so Budget goes from 120 to 630. A refresh that credited
// again would reach 1140, and one that asked again would find no second answer queued and raise
// the count of boxes to 2.
TEST(SelectorStart, ARefreshAfterTheStartCreditsNothingAndAsksNothing) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
    run.Dir.Write("hourvane.prv", StampText(1, "05.11.1997", "09:00:00", 540));
    run.Clock.Set(1997, 11, 5, 17, 30, 0);
    run.Backend.AnswerBox(IDYES);
    run.Run([](TUser& u) {
        // Task 1 of the stamp is index 0 here. The table in memory already holds the credit,
        // although the task file is not compared until the run has ended.
        EXPECT_EQ(MainOf(u).Run.TaskTable.TaskMinutes[0], 630);
        MainOf(u).UpdateDisplay();
        MainOf(u).UpdateDisplay();
        EXPECT_EQ(MainOf(u).Run.TaskTable.TaskMinutes[0], 630);
        EXPECT_EQ(u.Text(MainAccessTimeText), "8:30");
        u.Click(MainShutDownButton);
    });
    EXPECT_EQ(run.Backend.Boxes().size(), 1u);
    EXPECT_EQ(run.Tasks(), ThreeTasks(true, 630, 30, 0));
}

// The stamp's day is aligned once: later refreshes of the same reading find the same minutes,
// and staying on the task takes back exactly what the start credited.
TEST(SelectorStart, AStampFromAnEarlierDayIsAlignedOnlyOnce) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(false, 120, 30, 0));
    run.Dir.Write("hourvane.prv", StampText(1, "04.11.1997", "23:30:00", 1410));
    run.Clock.Set(1997, 11, 5, 0, 45, 0);
    run.Run([](TUser& u) {
        EXPECT_EQ(u.Text(MainAccessTimeText), "1:15");
        MainOf(u).UpdateDisplay();
        EXPECT_EQ(u.Text(MainAccessTimeText), "1:15");
        EXPECT_EQ(MainOf(u).Run.TaskTable.TaskMinutes[0], 195);
        // Staying on the task undoes the credit of 75 minutes, 195 - 75 = 120, and keeps the old
        // stamp. The span since 23:30 is therefore still open and can be credited by a later
        // start; saving both the credit and the old stamp would count it twice.
        u.Enter();
    });
    EXPECT_EQ(run.Tasks(), ThreeTasks(false, 120, 30, 0));
    EXPECT_EQ(run.Stamp(), StampText(1, "04.11.1997", "23:30:00", 1410));
}

// The clock behind the stamp: the stamp later today, or on a later day.
TEST(SelectorStart, ClockBehindTheStampOpensTheEditorWhoseOkSetsTheClockOneOClockFirst) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(false, 120, 30, 0));
    run.Dir.Write("hourvane.prv", StampText(1, "05.11.1997", "14:00:00", 840));
    run.Clock.Set(1997, 11, 5, 13, 0, 0);
    run.Backend.OnDialog(DateTimeTemplate, [](TUser& u) {
        EXPECT_EQ(u.Text(DateTimeMonthEdit), "11");
        EXPECT_EQ(u.Text(DateTimeDayEdit), "5");
        EXPECT_EQ(u.Text(DateTimeYearEdit), "1997");
        EXPECT_EQ(u.Text(DateTimeHourEdit), " 1");
        EXPECT_TRUE(u.Window().IsDlgButtonChecked(DateTimePmRadio));
        u.Type(DateTimeHourEdit, "3").Click(IDOK);
    });
    run.Run([](TUser& u) {
        EXPECT_EQ(u.Text(MainCurrentTimeText), " 3:00:00P");
        EXPECT_EQ(u.Text(MainAccessTimeText), "1:00");
        u.Click(MainShutDownButton);
    });
    // An ASSERT rather than an EXPECT, because the lines below index three entries and must not
    // run when there are fewer. The order matters too: the time goes to one o'clock, then the date
    // is set, and the wanted time comes last.
    ASSERT_EQ(run.Clock.SetCalls.size(), 3u);
    EXPECT_FALSE(run.Clock.SetCalls[0].IsDate);
    EXPECT_EQ(run.Clock.SetCalls[0].Time, MakeTime(1, 0, 0, 0));
    EXPECT_TRUE(run.Clock.SetCalls[1].IsDate);
    EXPECT_EQ(run.Clock.SetCalls[1].Date, MakeDate(1997, 11, 5));
    EXPECT_FALSE(run.Clock.SetCalls[2].IsDate);
    EXPECT_EQ(run.Clock.SetCalls[2].Time, MakeTime(15, 0, 0, 0));
    EXPECT_TRUE(run.Backend.Boxes().empty());
    EXPECT_EQ(run.Tasks(), ThreeTasks(false, 180, 30, 0));
    EXPECT_EQ(run.Stamp(), StampText(0, "05.11.1997", "15:00:00", 900));
}

// A normal user may not set the clock: the run says so once, with the reason when it is the
// missing privilege, and goes on with the edited reading.
TEST(SelectorStart, ARefusedClockSettingIsShownAndTheEditedReadingIsUsed) {
    // Both rows run the same steps and differ only in the reason for the refusal, which adds a
    // second line to the message when the privilege is missing.
    const struct {
        const char* Name;
        TClockRefusal Refusal;
        const char* Message;
    } cases[] = {
        {"any refusal", TClockRefusal::Other, "Error: Can't set the system clock"},
        {"no privilege", TClockRefusal::NotPermitted,
         "Error: Can't set the system clock\rOnly the system administrator may set the clock."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", ThreeTasks(false, 120, 30, 0));
        run.Dir.Write("hourvane.prv", StampText(1, "05.11.1997", "14:00:00", 840));
        run.Clock.Set(1997, 11, 5, 13, 0, 0);
        // Refusal begins with the first attempt to set the clock. The single answer queued below
        // matches the single box expected, even though an accepted edit makes three setting calls.
        run.Clock.RefuseFromCall = 1;
        run.Clock.Refusal = c.Refusal;
        run.Backend.OnDialog(DateTimeTemplate,
                             [](TUser& u) { u.Type(DateTimeHourEdit, "3").Click(IDOK); });
        run.Backend.AnswerBox(IDOK);
        run.Run([](TUser& u) {
            EXPECT_EQ(u.Text(MainCurrentTimeText), " 3:00:00P");
            EXPECT_EQ(u.Text(MainAccessTimeText), "1:00");
            u.Click(MainShutDownButton);
        });
        EXPECT_EQ(BoxesOf(run.Backend), (std::vector<TBox>{{c.Message, "", MB_OK, "MAIN"}}));
        // The system clock still reads 13:00, while the display, the credit and the stamp use the
        // edited 15:00. The run therefore has to carry its own reading forward instead of asking
        // the clock again.
        EXPECT_EQ(run.Clock.Date, MakeDate(1997, 11, 5));
        EXPECT_EQ(run.Clock.Time, MakeTime(13, 0, 0, 0));
        EXPECT_EQ(run.Tasks(), ThreeTasks(false, 180, 30, 0));
        EXPECT_EQ(run.Stamp(), StampText(0, "05.11.1997", "15:00:00", 900));
    }
}

struct TBehindCase {
    const char* Name;
    std::string StampFile;
};

// With the editor cancelled the clock stays behind the stamp, so no elapsed time can be worked out
// and the user is asked for it, starting from 0. The second case has a stamp at minute 480 against
// a reading of 780: comparing minutes of the day alone would miss that it lies on the next day.
TEST(SelectorStart, EditorCancelledLeavesTheClockAndTheQueryOpensWithZero) {
    const std::vector<TBehindCase> cases = {
        {"stamp later today", StampText(1, "05.11.1997", "14:00:00", 840)},
        {"stamp tomorrow, earlier in the day", StampText(1, "06.11.1997", "08:00:00", 480)},
    };
    for (const TBehindCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
        run.Dir.Write("hourvane.prv", c.StampFile);
        run.Clock.Set(1997, 11, 5, 13, 0, 0);
        run.Backend.OnDialog(DateTimeTemplate, [](TUser& u) { u.Click(IDCANCEL); });
        run.Backend.OnDialog(ReallyTemplate, [](TUser& u) {
            EXPECT_EQ(u.Text(ReallyHoursEdit), "0");
            EXPECT_EQ(u.Text(ReallyMinutesEdit), "0");
            u.Type(ReallyMinutesEdit, "45").Click(IDOK);
        });
        run.Run([](TUser& u) {
            EXPECT_EQ(u.Text(MainAccessTimeText), "0:45");
            u.Click(MainShutDownButton);
        });
        EXPECT_EQ(run.Backend.DialogsOpened(),
                  (std::vector<std::string>{"MAIN", "DATETIME", "REALLY"}));
        // Cancelling sets nothing, and no eight hours question comes up. The 45 typed minutes are
        // credited, 120 + 45 = 165, and logged, and the new stamp takes the unchanged reading of
        // 13:00.
        EXPECT_TRUE(run.Clock.SetCalls.empty());
        EXPECT_TRUE(run.Backend.Boxes().empty());
        EXPECT_EQ(run.Tasks(), ThreeTasks(true, 165, 30, 0));
        EXPECT_EQ(run.Stamp(), StampText(0, "05.11.1997", "13:00:00", 780));
        EXPECT_EQ(run.Log(),
                  "    Time actually worked on above:45 minutes\r\n"
                  "05.11.1997 13:00:00 Shutting Down System\r\n");
    }
}

// The clock behind the stamp is asked about once per start: the later refreshes show the
// answer credited and ask nothing, so the screen, the log and the task file agree.
TEST(SelectorStart, TheClockBehindTheStampIsAskedAboutOnce) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 410));
    run.Dir.Write("hourvane.prv", StampText(3, "05.11.1997", "12:00:00", 720));
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
    run.Backend.OnDialog(DateTimeTemplate, [](TUser& u) { u.Click(IDCANCEL); });
    run.Backend.OnDialog(ReallyTemplate,
                         [](TUser& u) { u.Type(ReallyMinutesEdit, "30").Click(IDOK); });
    run.Run([](TUser& u) {
        EXPECT_EQ(u.Text(MainAccessTimeText), "0:30");
        // Two sorts and a direct refresh each give the dialog an occasion to ask again or to
        // credit again. The sort by name comes last, which puts the tasks back in the order
        // ThreeTasks writes them.
        u.Click(MainSortByTypeButton).Click(MainSortByNameButton);
        MainOf(u).UpdateDisplay();
        EXPECT_EQ(u.Text(MainAccessTimeText), "0:30");
        u.Click(MainShutDownButton);
    });
    EXPECT_EQ(run.Backend.DialogsOpened(),
              (std::vector<std::string>{"MAIN", "DATETIME", "REALLY"}));
    // Phone gets the 30 typed minutes once, 410 + 30 = 440. A repeated credit would show here and
    // as a second correction line in the log.
    EXPECT_EQ(run.Tasks(), ThreeTasks(true, 120, 30, 440));
    EXPECT_EQ(run.Log(),
              "    Time actually worked on above:30 minutes\r\n"
              "05.11.1997 11:30:00 Shutting Down System\r\n");
}

// Task 0: the last run ended with Shut Down System. The stamp's moment still counts for the
// clock-behind test.
TEST(SelectorStart, AStampOfTaskZeroCreditsNothingButStillTestsTheClock) {
    struct TRow {
        const char* Name;
        int Hour;
        bool EditorOpens;
    };
    for (const TRow& row :
         {TRow{"clock after the stamp", 11, false}, TRow{"clock behind the stamp", 7, true}}) {
        SCOPED_TRACE(row.Name);
        TProgramRun run;
        const std::string stamp = StampText(0, "05.11.1997", "08:00:00", 480);
        run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
        run.Dir.Write("hourvane.prv", stamp);
        run.Clock.Set(1997, 11, 5, row.Hour, 30, 0);
        // Only the editor is expected when the clock is behind. The work time query stays closed
        // even after Cancel, as there is no current task to credit, hence two dialogs and not
        // three.
        if (row.EditorOpens) {
            run.Backend.OnDialog(DateTimeTemplate, [](TUser& u) { u.Click(IDCANCEL); });
        }
        run.Run([](TUser& u) {
            EXPECT_EQ(u.Text(MainTitleText), "Welcome To Hourvane.  Select Your Task");
            EXPECT_EQ(u.Text(IDOK), "Close Without Activating Any Task");
            EXPECT_EQ(u.Text(MainAccessTimeText), "");
            // The stamp does hold a time, but it belongs to no task, so the dialog leaves the last
            // time blank.
            EXPECT_EQ(u.Text(MainLastTimeText), "");
            EXPECT_EQ(u.Window().Control(MainTaskList).Selected, -1);
            u.Click(IDOK);
        });
        EXPECT_EQ(run.Backend.DialogsOpened().size(), row.EditorOpens ? 2u : 1u);
        EXPECT_EQ(run.Tasks(), ThreeTasks(true, 120, 30, 0));
        // Closing without a task leaves the stamp as it was and adds no log line, even with
        // logging on. The moment of the last shutdown stays available to the clock test of the
        // next start.
        EXPECT_EQ(run.Stamp(), stamp);
        EXPECT_EQ(run.Log(), "<missing>");
    }
}

// A stamp that does not belong to the task file names no task of it; it is then taken as naming
// none, rather than reaching past the table.
TEST(SelectorStart, AStampNamingNoLoadedTaskMeansNoCurrentTask) {
    // The file holds three tasks, so 4 is the first number past the end, 17 lies well beyond it
    // and -1 below it. The stamp must also survive the run unchanged.
    for (int task : {4, 17, -1}) {
        SCOPED_TRACE(task);
        TProgramRun run;
        const std::string stamp = StampText(task, "05.11.1997", "09:00:00", 540);
        run.Dir.Write("hourvane.tsk", ThreeTasks(false, 120, 30, 0));
        run.Dir.Write("hourvane.prv", stamp);
        run.Clock.Set(1997, 11, 5, 11, 30, 0);
        run.Run([](TUser& u) {
            EXPECT_EQ(u.Text(MainTitleText), "Welcome To Hourvane.  Select Your Task");
            EXPECT_EQ(u.Text(MainAccessTimeText), "");
            u.Click(IDOK);
        });
        EXPECT_EQ(run.Tasks(), ThreeTasks(false, 120, 30, 0));
        EXPECT_EQ(run.Stamp(), stamp);
    }
    // The last task of the file is still a task.
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(false, 120, 30, 0));
    // Number 3 is the upper edge that must still be accepted. Together with 4 above it fixes the
    // boundary: Phone is credited 690 - 540 = 150 minutes.
    run.Dir.Write("hourvane.prv", StampText(3, "05.11.1997", "09:00:00", 540));
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
    run.Run([](TUser& u) {
        EXPECT_EQ(u.Text(MainTitleText), "Current Task=Phone");
        u.Click(MainShutDownButton);
    });
    EXPECT_EQ(run.Tasks(), ThreeTasks(false, 120, 30, 150));
}

// What a hostile data file is, for comparing it before and after a run.
std::string Describe(const TTempDir& dir, const char* name) {
    // Uses lstat so that a link is examined itself and not what it points to. The kind is checked
    // before any reading, because opening a named pipe for reading would wait for a writer and
    // hang the test.
    struct stat info {};
    if (lstat(dir.File(name).c_str(), &info) != 0) {
        return "<missing>";
    }
    if (S_ISFIFO(info.st_mode)) {
        return "<named pipe>";
    }
    if (S_ISDIR(info.st_mode)) {
        return "<folder>";
    }
    return dir.Read(name);
}

// Saving over a task or stamp file that could not be read would lose it: the run ends at once
// with the reason, before the clock is read, and writes nothing.
TEST(SelectorStart, ARefusedDataFileEndsTheRunWithItsMessageWritingNothing) {
    struct TRow {
        const char* Name;
        std::function<void(TTempDir&)> Prepare;
        const char* Message;
    };
    // Returns a preparation step for the given file name. The ASSERT inside ends only that step
    // when the pipe cannot be made; the test itself would go on with the failure recorded.
    auto pipeAt = [](const char* name) {
        return [name](TTempDir& dir) { ASSERT_EQ(mkfifo(dir.File(name).c_str(), 0600), 0); };
    };
    // The first row announces 1004 tasks but holds just one, so the count in the header alone is
    // enough for the refusal. The random bytes are given with an explicit length of 10, which
    // keeps the two zero bytes at the end that a plain literal would lose.
    const std::vector<TRow> rows = {
        {"more tasks than the table holds",
         [](TTempDir& dir) { dir.Write("hourvane.tsk", Header("1004.0") + "Budget\r\n1,5\r\n"); },
         "Error: HOURVANE.TSK holds more than 1003 tasks"},
        {"a task file that cannot be read",
         [](TTempDir& dir) { std::filesystem::create_directory(dir.File("hourvane.tsk")); },
         "Error: Can't read HOURVANE.TSK"},
        {"a task file that is a named pipe", pipeAt("hourvane.tsk"),
         "Error: Can't read HOURVANE.TSK"},
        {"random bytes for a task file",
         [](TTempDir& dir) { dir.Write("hourvane.tsk", std::string("\x89PNG\r\n\x1a\n\0\0", 10)); },
         "Error: HOURVANE.TSK is not a task file"},
        {"a stamp file that is a folder",
         [](TTempDir& dir) { std::filesystem::create_directory(dir.File("hourvane.prv")); },
         "Error: Can't read HOURVANE.PRV"},
        {"a stamp file that is a named pipe", pipeAt("hourvane.prv"),
         "Error: Can't read HOURVANE.PRV"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TProgramRun run;
        row.Prepare(run.Dir);
        // Fills in a good task file, and below a good stamp, wherever the row has not put
        // something of its own, so that one bad file is the sole cause of the refusal. The check
        // looks at the entry itself, without opening it, and so also works for pipes and folders.
        if (!std::filesystem::exists(
                std::filesystem::symlink_status(run.Dir.File("hourvane.tsk")))) {
            run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
        }
        if (!std::filesystem::exists(
                std::filesystem::symlink_status(run.Dir.File("hourvane.prv")))) {
            // The stamp lies a day ahead of the clock set below. A run that went on past the bad
            // task file would open the clock editor, and the list of dialogs would show it.
            run.Dir.Write("hourvane.prv", StampText(1, "06.11.1997", "09:00:00", 540));  // ahead
        }
        // Taken after both files are in place and before the run, to be compared with the same
        // description afterwards.
        const std::string tasks = Describe(run.Dir, "hourvane.tsk");
        const std::string stamp = Describe(run.Dir, "hourvane.prv");
        run.Clock.Set(1997, 11, 5, 11, 30, 0);
        run.Backend.AnswerBox(IDOK);
        // No user script is given, since the run has to end by itself once the message is
        // answered.
        run.Run(nullptr);
        EXPECT_EQ(BoxesOf(run.Backend), (std::vector<TBox>{{row.Message, "", MB_OK, "MAIN"}}));
        EXPECT_EQ(run.Backend.DialogsOpened(), std::vector<std::string>{"MAIN"});
        // Neither the date nor the time may have been read, which shows that the files are checked
        // before anything is worked out from the clock.
        EXPECT_EQ(run.Clock.DateReads + run.Clock.TimeReads, 0);
        EXPECT_EQ(Describe(run.Dir, "hourvane.tsk"), tasks);
        EXPECT_EQ(Describe(run.Dir, "hourvane.prv"), stamp);
        EXPECT_EQ(run.Log(), "<missing>");
        // A file left over from a save that was begun would count as writing too, even with both
        // data files unchanged.
        EXPECT_TRUE(TemporariesIn(run.Dir.Path()).empty());
    }
}

}  // namespace

// Local times are counted by the zone's rules: the minutes credited are the minutes that
// passed. In Berlin the clocks go from 02:00 to 03:00 on 29 March 2026 and from 03:00 back to
// 02:00 on 25 October 2026; a start in the repeated hour takes the reading that makes the time
// go forward and finds no clock behind the stamp.
TEST(SelectorStart, DaylightSavingChangesAddOrLoseNoMinute) {
    // Phone starts every case with 410 minutes, so the expected total is 410 plus the credit that
    // AccTime shows in hours and minutes.
    struct TZoneCase {
        const char* Name;
        std::string StampFile;
        int Day, Month, Hour, Minute;
        const char* AccTime;
        int32_t Phone;
    };
    // The first case spans two hours on the clock face, but one was skipped: 60 minutes, giving
    // 470. From 23:00 to 04:00 are five hours less that one, 240 minutes. In autumn 01:30 to 03:30
    // gains an hour, 180 minutes. The stamp 02:45 with the reading 02:15 looks like half an hour
    // backwards; taking the reading as the second 02:15 makes it 30 minutes forward. The ordinary
    // day is the control, with a plain 90.
    const std::vector<TZoneCase> cases = {
        {"spring, across the skipped hour", StampText(3, "29.03.2026", "01:30:00", 90), 29, 3, 3,
         30, "1:00", 470},
        {"spring, from the evening before", StampText(3, "28.03.2026", "23:00:00", 1380), 29, 3, 4,
         0, "4:00", 650},
        {"autumn, across the repeated hour", StampText(3, "25.10.2026", "01:30:00", 90), 25, 10, 3,
         30, "3:00", 590},
        {"autumn, inside the repeated hour", StampText(3, "25.10.2026", "02:45:00", 165), 25, 10, 2,
         15, "0:30", 440},
        {"an ordinary day", StampText(3, "24.10.2026", "10:00:00", 600), 24, 10, 11, 30, "1:30",
         500},
    };
    // Declared outside the loop so that it outlives all the runs in it.
    const TLocalZone berlin("Europe/Berlin");
    for (const TZoneCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Clock.ZoneRules = true;
        run.Dir.Write("hourvane.tsk", ThreeTasks(false, 120, 30, 410));
        run.Dir.Write("hourvane.prv", c.StampFile);
        run.Clock.Set(2026, c.Month, c.Day, c.Hour, c.Minute, 0);
        run.Run([&](TUser& u) {
            EXPECT_EQ(u.Text(MainAccessTimeText), c.AccTime);
            u.Click(MainShutDownButton);
        });
        // The main dialog alone may open. The clock editor here would mean that the repeated hour
        // had been taken for a clock behind the stamp.
        EXPECT_EQ(run.Backend.DialogsOpened(), std::vector<std::string>{"MAIN"});
        EXPECT_EQ(run.Tasks(), ThreeTasks(false, 120, 30, c.Phone));
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "%02d.%02d.2026", c.Day, c.Month);
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:00", c.Hour, c.Minute);
        // The stamp is written in local clock time, so its minutes of the day come straight from
        // the reading, 2 * 60 + 15 = 135 for the repeated hour, whatever number of minutes was
        // credited.
        EXPECT_EQ(run.Stamp(), StampText(0, stamp, time, c.Hour * 60 + c.Minute));
    }
}
