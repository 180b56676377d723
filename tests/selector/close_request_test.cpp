// A close request from outside (the window manager's close, a logout) ends the run as Cancel
// does, whatever the dialog is doing: no file changes, nothing more is shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ledger/task_table.h"
#include "resources/templates.h"
#include "tests/selector/main_dialog_fixture.h"

namespace {

const std::string EarlierLog = "04.11.1997 18:00:00 Shutting Down System\r\n";
const std::string PhoneStamp = "3\n5.11.1997\n9:00:17\n540\n";

void CloseFromOutside() {
    GetApplication()->GetMainWindow()->InputClose();
    EXPECT_TRUE(RunHasEnded());
    EXPECT_TRUE(GetApplication()->GetMainWindow()->IsClosed());
}

TEST(SelectorCloseRequest, EndsTheRunWritingNothingInEveryModeAndInsideItsDialogs) {
    struct TCloseCase {
        const char* Name;
        std::function<void(TUser&)> Steps;  // in MAIN
        const char* Dialog = nullptr;       // opened by the steps; the close comes inside it
        std::function<void(TUser&)> DialogSteps = nullptr;
    };
    const std::vector<TCloseCase> cases = {
        {"normal mode, after a sort and a toggle",
         [](TUser& u) {
             u.Click(MainSortByNameButton).Click(MainLoggingCheck);
             CloseFromOutside();
         }},
        {"waiting for the first swap task",
         [](TUser& u) {
             u.Click(MainSwapTasksButton).Select(MainTaskList, 0);
             CloseFromOutside();
         }},
        {"waiting for the second swap task",
         [](TUser& u) {
             u.Click(MainSwapTasksButton).Select(MainTaskList, 0).Enter().Select(MainTaskList, 1);
             CloseFromOutside();
         }},
        {"remove mode, entered by the Edit command",
         [](TUser& u) {
             u.Click(MainEditButton);
             EXPECT_EQ(u.Text(MainTitleText), "Select the task to remove");
             CloseFromOutside();
         },
         Query3Template, [](TUser& q) { q.Alt('R'); }},
        {"in the work time query", [](TUser& u) { u.Click(MainAccessTimeArea); }, ReallyTemplate,
         [](TUser& u) {
             u.Type(ReallyHoursEdit, "0");
             CloseFromOutside();
         }},
        // Without the close, OK here would log, ask about the system clock and credit anew.
        {"in the date and time editor", [](TUser& u) { u.Click(MainCurrentTimeArea); },
         DateTimeTemplate,
         [](TUser& u) {
             u.Type(DateTimeMinuteEdit, "00");
             CloseFromOutside();
         }},
    };
    for (const TCloseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
        run.Dir.Write("hourvane.prv", PhoneStamp);
        run.Dir.Write("hourvane.log", EarlierLog);
        run.Clock.Set(1997, 11, 5, 11, 30, 0);
        if (c.Dialog != nullptr) {
            run.Backend.OnDialog(c.Dialog, c.DialogSteps);
        }
        run.Run(c.Steps);
        EXPECT_EQ(run.Tasks(), ThreeTasks(true, 120, 30, 0));
        EXPECT_EQ(run.Stamp(), PhoneStamp);
        EXPECT_EQ(run.Log(), EarlierLog);
        EXPECT_TRUE(run.Backend.Boxes().empty());
        EXPECT_TRUE(run.Clock.SetCalls.empty());
    }
}

// The clock runs behind the stamp: the editor opens before the dialog is shown, and after its
// Cancel the work time query. A close inside the query would otherwise leave a correction line
// in the log, and the next question would still be asked.
TEST(SelectorCloseRequest, WhatTheProgramDoesAfterItsDialogCameBackShowsAndWritesNothing) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
    run.Dir.Write("hourvane.prv", StampText(3, "05.11.1997", "12:00:00", 720));
    run.Dir.Write("hourvane.log", EarlierLog);
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
    run.Backend.OnDialog(DateTimeTemplate, [](TUser& u) { u.Click(IDCANCEL); });
    run.Backend.OnDialog(ReallyTemplate, [](TUser&) { CloseFromOutside(); });
    run.Run(nullptr);
    EXPECT_EQ(run.Backend.DialogsOpened(),
              (std::vector<std::string>{"MAIN", "DATETIME", "REALLY"}));
    EXPECT_EQ(run.Tasks(), ThreeTasks(true, 120, 30, 0));
    EXPECT_EQ(run.Log(), EarlierLog);
    EXPECT_TRUE(run.Backend.Boxes().empty());
    EXPECT_TRUE(run.Clock.SetCalls.empty());
}

// A logout while a question waits is no answer: each box gives its No, so the clock is not set,
// nothing is printed, no log is erased and no file is written. Only what the program did before
// the question stays (the Current Time command logs the new reading before it asks).
TEST(SelectorCloseRequest, EveryQuestionBoxLeftOpenByTheEndAnswersNo) {
    struct TQuestionCase {
        const char* Question;
        std::function<void(TProgramRun&)> Dialogs;  // the dialogs the steps open, and the
                                                    // answers before the question
        std::function<void(TUser&)> Steps;          // in MAIN, up to the question
        int Hour = 11;                              // of the clock; 19 asks at the start
        std::string Log = EarlierLog;
        int Documents = 0;  // printed before the question
    };
    const auto report = [](std::function<void(TUser&)> steps) {
        return [steps](TProgramRun& run) { run.Backend.OnDialog("REPORT", steps); };
    };
    const auto clickReport = [](TUser& u) { u.Click(MainReportButton); };
    const std::vector<TQuestionCase> cases = {
        {"Current Task=Phone?  Did you REALLY work that long?", [](TProgramRun&) {}, nullptr, 19},
        {"Do you REALLY want to remove:\rMail                     \rInbox",
         [](TProgramRun& run) { run.Backend.OnDialog("QUERY3", [](TUser& q) { q.Alt('R'); }); },
         [](TUser& u) { u.Click(MainEditButton).Select(MainTaskList, 1).Enter(); }},
        {"Do you want to change the system time?",
         [](TProgramRun& run) {
             run.Backend.OnDialog("DATETIME",
                                  [](TUser& u) { u.Type(DateTimeMinuteEdit, "45").Click(IDOK); });
         },
         [](TUser& u) { u.Click(MainCurrentTimeArea); }, 11,
         EarlierLog + "   Time reset to 11:45:00, date to 05.11.1997\r\n"},
        {"Do you want to overwrite the output file?",
         [](TProgramRun& run) {
             run.Backend.OnDialog("REPORT", [](TUser& u) { u.Click(ReportSaveAsButton); });
             const std::string path = run.Dir.File("hourvane.txt");
             run.Backend.OnSaveAs([path](TOpenFileName& record) {
                 std::snprintf(record.File, static_cast<std::size_t>(record.MaxFile), "%s",
                               path.c_str());
                 return true;
             });
         },
         clickReport},
        {"Erase ALL TASKS?", report([](TUser& u) { u.Click(ReportEraseAllTasksButton); }),
         clickReport},
        {"Zero all times?", report([](TUser& u) { u.Click(ReportZeroTimesButton); }), clickReport},
        // The narrow report is not sent once the run has ended (an OK box, no question, but
        // what follows it must not happen either).
        {"Printer not wide enough - narrow mode engaged.",
         [](TProgramRun& run) {
             run.Backend.Printer().HorzRes = 600;
             run.Backend.OnDialog("REPORT", [](TUser& u) { u.Click(ReportPrintButton); });
         },
         clickReport},
        {"Do you want to print the log file?", report([](TUser& u) { u.Click(ReportPrintButton); }),
         clickReport, 11, EarlierLog, 1},
        {"Do you want to erase the log file?",
         [](TProgramRun& run) {
             run.Backend.OnDialog("REPORT", [](TUser& u) { u.Click(ReportPrintButton); });
             run.Backend.AnswerBox(IDYES);
         },
         clickReport, 11, EarlierLog, 2},
    };
    for (const TQuestionCase& c : cases) {
        SCOPED_TRACE(c.Question);
        TProgramRun run;
        const std::string tasks = ThreeTasks(true, 120, 0, 0);
        run.Dir.Write("hourvane.tsk", tasks);
        run.Dir.Write("hourvane.prv", PhoneStamp);
        run.Dir.Write("hourvane.log", EarlierLog);
        run.Dir.Write("hourvane.txt", "an earlier report\r\n");
        run.Clock.Set(1997, 11, 5, c.Hour, 30, 0);
        c.Dialogs(run);
        run.Backend.EndRunInBox();
        run.Run(c.Steps);
        ASSERT_FALSE(run.Backend.Boxes().empty());
        EXPECT_EQ(run.Backend.Boxes().back().Text, c.Question) << "a box came after the end";
        EXPECT_EQ(run.Tasks(), tasks);
        EXPECT_EQ(run.Stamp(), PhoneStamp);
        EXPECT_EQ(run.Log(), c.Log);
        EXPECT_EQ(run.Dir.Read("hourvane.txt"), "an earlier report\r\n");
        EXPECT_TRUE(run.Clock.SetCalls.empty());
        EXPECT_EQ(run.Backend.Printer().StartDocs, c.Documents);
    }
}

}  // namespace
