// The end of a run: what each way of leaving the main dialog leaves in the task file, the stamp
// file and the log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ledger/task_table.h"
#include "resources/templates.h"
#include "shell/files/file_store.h"
#include "tests/selector/main_dialog_fixture.h"

namespace {

// Stands for a log already on disk. Expected logs are built as this text plus the new lines, so a
// commit that rewrote or cut the file instead of appending to it would fail the comparison.
const std::string EarlierLog = "04.11.1997 18:00:00 Shutting Down System\r\n";

TEST(SelectorCommit, ATypicalDayCreditsEachTaskTheTimeUntilTheNextChoice) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
    run.Dir.Write("hourvane.prv", StampText(0, "04.11.1997", "18:00:00", 1080));
    run.Dir.Write("hourvane.log", EarlierLog);

    run.Clock.Set(1997, 11, 5, 9, 0, 0);
    run.Run([](TUser& u) {
        EXPECT_EQ(u.Text(MainAccessTimeText), "");
        u.Select(MainTaskList, 0);
        EXPECT_EQ(u.Text(IDOK), "Change Task To: Budget");
        u.DoubleClick(MainTaskList, 0);
    });
    EXPECT_EQ(run.Stamp(), StampText(1, "05.11.1997", "09:00:00", 540));
    std::string log = EarlierLog + "05.11.1997 09:00:00 Budget\r\n";
    EXPECT_EQ(run.Log(), log);
    EXPECT_EQ(run.Tasks(), ThreeTasks(true, 120, 30, 0));

    run.Clock.Set(1997, 11, 5, 11, 30, 0);
    run.Run([](TUser& u) {
        EXPECT_EQ(u.Text(MainTitleText), "Current Task=Budget");
        EXPECT_EQ(u.Text(MainAccessTimeText), "2:30");
        u.Select(MainTaskList, 1);
        EXPECT_EQ(u.Text(IDOK), "Change Task To: Mail                     ");
        u.Click(IDOK);
    });
    EXPECT_EQ(run.Stamp(), StampText(2, "05.11.1997", "11:30:00", 690));
    log += "05.11.1997 11:30:00 " + MailRecord + "\r\n";
    EXPECT_EQ(run.Log(), log);
    EXPECT_EQ(run.Tasks(), ThreeTasks(true, 270, 30, 0));

    run.Clock.Set(1997, 11, 5, 17, 45, 30);
    run.Run([](TUser& u) {
        EXPECT_EQ(u.Text(MainTitleText), "Current Task=Mail - Inbox");
        EXPECT_EQ(u.Text(MainAccessTimeText), "6:15");
        u.Click(MainShutDownButton);
    });
    EXPECT_EQ(run.Stamp(), StampText(0, "05.11.1997", "17:45:30", 1065));
    log += "05.11.1997 17:45:30 Shutting Down System\r\n";
    EXPECT_EQ(run.Log(), log);
    EXPECT_EQ(run.Tasks(), ThreeTasks(true, 270, 405, 0));
    EXPECT_TRUE(run.Backend.Boxes().empty());
}

// Written in forms the program does not write itself, so that a rewrite shows.
std::string OriginalTasks(bool logging) {
    // Just the number before the first space is replaced, with a minus sign for logging on; the
    // rest stays canonical. A file still equal to this text was therefore left alone, while one
    // equal to ThreeTasks was written anew.
    const std::string canonical = ThreeTasks(logging, 120, 30, 0);
    return (logging ? "-3.10" : "3.00") + canonical.substr(canonical.find(' '));
}
// Bare line feeds and the unpadded day and hour differ from what StampText builds. The 17 seconds
// show in the cases below whether a rewritten stamp kept the old moment or took the current one.
const std::string OriginalStamp = "3\n5.11.1997\n9:00:17\n540\n";  // Phone, current

struct TOutcomeCase {
    const char* Name;
    bool Logging;
    std::function<void(TUser&)> Steps;
    std::string Tasks, Stamp, Log;  // afterwards
    std::string StampFile = OriginalStamp;
    std::string TaskFile = "";  // "": OriginalTasks
};

constexpr const char* ZeroTimesQuestion = "Zero all times?";
constexpr std::string_view RemovalQuestion = "Do you REALLY want to remove";

// Zero Times as the user gives it: Report, its Zero Times button, Yes to the question.
void ZeroTimes(TUser& u) {
    auto& backend = dynamic_cast<TScriptedBackend&>(DialogBackend());
    backend.OnDialog(ReportTemplate, [](TUser& report) { report.Click(ReportZeroTimesButton); });
    backend.AnswerBox(IDYES);
    u.Click(MainReportButton);
}

// A removal as the user gives it: Edit, Remove, the task's row, OK, Yes to the question.
void RemoveRow(TUser& u, int row) {
    auto& backend = dynamic_cast<TScriptedBackend&>(DialogBackend());
    backend.OnDialog(Query3Template, [](TUser& query) { query.Alt('R'); });
    backend.AnswerBox(IDYES);
    u.Click(MainEditButton).Select(MainTaskList, row).Click(IDOK);
}

// Every way a run ends; Phone (task 3) is current, 150 minutes have passed since its stamp.
TEST(SelectorCommit, EachOutcomeLeavesItsFiles) {
    const std::string now = "05.11.1997 11:30:00 ";
    const std::string noTask = StampText(0, "05.11.1997", "09:00:00", 540);
    const std::vector<TOutcomeCase> cases = {
        {"another task chosen", true, [](TUser& u) { u.DoubleClick(MainTaskList, 0); },
         ThreeTasks(true, 120, 30, 150), StampText(1, "05.11.1997", "11:30:00", 690),
         EarlierLog + now + "Budget\r\n"},
        {"another task chosen, logging off", false,
         [](TUser& u) { u.Select(MainTaskList, 1).Click(IDOK); }, ThreeTasks(false, 120, 30, 150),
         StampText(2, "05.11.1997", "11:30:00", 690), EarlierLog},
        {"Shut Down System", true, [](TUser& u) { u.Click(MainShutDownButton); },
         ThreeTasks(true, 120, 30, 150), StampText(0, "05.11.1997", "11:30:00", 690),
         EarlierLog + now + "Shutting Down System\r\n"},
        {"Shut Down System, logging off", false, [](TUser& u) { u.Click(MainShutDownButton); },
         ThreeTasks(false, 120, 30, 150), StampText(0, "05.11.1997", "11:30:00", 690), EarlierLog},
        {"current task chosen", true,
         [](TUser& u) {
             EXPECT_EQ(u.Text(IDOK), "REMAIN ON CURRENT TASK");
             u.Enter();
         },
         ThreeTasks(true, 120, 30, 0), OriginalStamp, EarlierLog},
        {"current task chosen again after looking at another", true,
         [](TUser& u) {
             u.Select(MainTaskList, 0).Select(MainTaskList, 2);
             EXPECT_EQ(u.Text(IDOK), "REMAIN ON CURRENT TASK");
             u.DoubleClick(MainTaskList, 2);
         },
         ThreeTasks(true, 120, 30, 0), OriginalStamp, EarlierLog},
        {"current task chosen after it moved to the top", true,
         [](TUser& u) {
             u.Click(MainSwapTasksButton).Select(MainTaskList, 2).Enter();
             u.Select(MainTaskList, 0).Enter();
             EXPECT_EQ(u.Text(MainTitleText), "Current Task=Phone");
             EXPECT_EQ(u.Text(MainAccessTimeText), "2:30");
             EXPECT_EQ(u.Window().Control(MainTaskList).Selected, 0);
             u.Enter();
         },
         Header("-3.1") + "Phone\r\n3,0\r\n" + MailRecord + "\r\n2,30\r\nBudget\r\n1,120\r\n",
         StampText(1, "05.11.1997", "09:00:17", 540), EarlierLog},
        {"current task chosen after a removal above it", true,
         [](TUser& u) {
             RemoveRow(u, 1);
             EXPECT_EQ(u.Text(MainTitleText), "Current Task=Phone");
             u.Enter();
         },
         Header("-2.1") + "Budget\r\n1,120\r\nPhone\r\n3,0\r\n",
         StampText(2, "05.11.1997", "09:00:17", 540), EarlierLog, OriginalStamp,
         // Only a task without time can be removed.
         "-3.10" + ThreeTasks(true, 120, 0, 0).substr(ThreeTasks(true, 120, 0, 0).find(' '))},
        {"current task chosen after Zero Times", true,
         [](TUser& u) {
             ZeroTimes(u);
             EXPECT_EQ(u.Text(MainAccessTimeText), "0:00");
             // Enter would press Report again, which has the focus now.
             u.Click(IDOK);
         },
         ThreeTasks(true, 0, 0, 0), StampText(3, "05.11.1997", "11:30:00", 690), EarlierLog},
        {"no task chosen after Zero Times", true,
         [](TUser& u) {
             ZeroTimes(u);
             EXPECT_EQ(u.Text(IDOK), "Close Without Activating Any Task");
             u.Click(IDOK);
         },
         ThreeTasks(true, 0, 0, 0), StampText(0, "05.11.1997", "11:30:00", 690), EarlierLog,
         noTask},
        {"another task chosen after Zero Times", true,
         [](TUser& u) {
             ZeroTimes(u);
             u.DoubleClick(MainTaskList, 1);
         },
         ThreeTasks(true, 0, 0, 0), StampText(2, "05.11.1997", "11:30:00", 690),
         EarlierLog + now + MailRecord + "\r\n"},
        {"no task chosen", true, [](TUser& u) { u.Click(IDOK); }, ThreeTasks(true, 120, 30, 0),
         noTask, EarlierLog, noTask},
        {"Cancel", true, [](TUser& u) { u.Click(IDCANCEL); }, OriginalTasks(true), OriginalStamp,
         EarlierLog},
        {"Escape after zeroing", false,
         [](TUser& u) {
             ZeroTimes(u);
             u.Escape();
         },
         OriginalTasks(false), OriginalStamp, EarlierLog},
    };
    for (const TOutcomeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", c.TaskFile.empty() ? OriginalTasks(c.Logging) : c.TaskFile);
        run.Dir.Write("hourvane.prv", c.StampFile);
        run.Dir.Write("hourvane.log", EarlierLog);
        run.Clock.Set(1997, 11, 5, 11, 30, 0);
        run.Run(c.Steps);
        EXPECT_EQ(run.Tasks(), c.Tasks);
        EXPECT_EQ(run.Stamp(), c.Stamp);
        EXPECT_EQ(run.Log(), c.Log);
        // No file's message: the only boxes are the questions of Zero Times and a removal.
        for (const std::string& text : run.Backend.BoxTexts()) {
            EXPECT_TRUE(text == ZeroTimesQuestion || text.starts_with(RemovalQuestion)) << text;
        }
    }
}

// A new stamp beside the old minutes would lose this run's time, and a log line would record a
// change that did not happen: when either file cannot be written, neither moves and the log
// gains nothing; the box names the file that failed.
TEST(SelectorCommit, AFileThatCannotBeWrittenKeepsThePairAndTheLogAsTheyWere) {
    struct TCase {
        const char* Name;
        TFileCall Call;
        int Nth;
        const char* Box;
    };
    const TCase cases[] = {
        {"the stamp file cannot be created", TFileCall::Open, 1,
         "Error: Can't open HOURVANE.PRV for output"},
        {"the task file's disk is full", TFileCall::Write, 2,
         "Error: Couldn't write to HOURVANE.TSK correctly"},
        // The task file first waits under a name bound to the new stamp, then the stamp and
        // the task file are renamed into place: the stamp is renamed back.
        {"the task file's rename fails", TFileCall::Rename, 3,
         "Error: Couldn't write to HOURVANE.TSK correctly"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", OriginalTasks(true));
        run.Dir.Write("hourvane.prv", OriginalStamp);
        run.Clock.Set(1997, 11, 5, 11, 30, 0);
        run.Backend.AnswerBox(IDOK);
        run.Run([&](TUser& u) {
            ArmFileFailure(c.Call, c.Nth, c.Call == TFileCall::Write ? ENOSPC : EIO);
            u.DoubleClick(MainTaskList, 0);
        });
        DisarmFileFailures();
        EXPECT_EQ(BoxesOf(run.Backend), (std::vector<TBox>{{c.Box, "", MB_OK, "MAIN"}}));
        EXPECT_EQ(run.Stamp(), OriginalStamp);
        EXPECT_EQ(run.Tasks(), OriginalTasks(true));
        EXPECT_EQ(run.Log(), "<missing>");
        EXPECT_TRUE(TemporariesIn(run.Dir.Path()).empty());
    }
}

// Both files links into other folders: a kill between their renames could not be completed at
// the next start, so neither is saved, and the box says why.
TEST(SelectorCommit, AStampAndATaskFileThatBothLeadElsewhereAreNotSaved) {
    TProgramRun run;
    ASSERT_EQ(mkdir(run.Dir.File("a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(run.Dir.File("b").c_str(), 0700), 0);
    run.Dir.Write("a/tasks", OriginalTasks(true));
    run.Dir.Write("b/stamp", OriginalStamp);
    ASSERT_EQ(symlink("a/tasks", run.Dir.File("hourvane.tsk").c_str()), 0);
    ASSERT_EQ(symlink("b/stamp", run.Dir.File("hourvane.prv").c_str()), 0);
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
    run.Backend.AnswerBox(IDOK);
    run.Run([](TUser& u) { u.DoubleClick(MainTaskList, 0); });
    const std::vector<TBox> boxes = BoxesOf(run.Backend);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.rfind("Error: HOURVANE.PRV and HOURVANE.TSK both lead", 0), 0u);
    EXPECT_EQ(run.Dir.Read("b/stamp"), OriginalStamp);
    EXPECT_EQ(run.Dir.Read("a/tasks"), OriginalTasks(true));
    EXPECT_EQ(run.Log(), "<missing>");
}

// Rows count from 1 in the files and from 0 in the list control. A saved top of 5 is therefore
// shown as index 4, and a list left at index 2 is saved as 3.
struct TTopCase {
    const char* Name;
    int ListTopInFile;
    int StampTask;   // 0: none
    int UserScroll;  // -1: none
    int ShownTop;    // 0-based, when the dialog is shown
    int SavedTop;
};

// The list shows 14 of its 20 rows; the next start shows it scrolled as it was left.
TEST(SelectorCommit, TheListOpensAtTheSavedTopRowAndSavesTheOneItWasLeftAt) {
    const std::vector<TTopCase> cases = {
        {"top from the file", 5, 0, -1, 4, 5},
        {"top 0 shows the first row", 0, 0, -1, 0, 1},
        {"beyond the end held at the last full page", 30, 0, -1, 6, 7},
        {"current task below the rows shown", 1, 20, -1, 6, 7},
        {"current task above the rows shown", 10, 3, -1, 2, 3},
        {"current task among the rows shown", 5, 8, -1, 4, 5},
        {"scrolled by the user", 5, 0, 2, 4, 3},
        {"scrolled past the end by the user", 5, 0, 9, 4, 7},
    };
    for (const TTopCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", TwentyTasks(c.ListTopInFile));
        const std::string stamp = StampText(c.StampTask, "05.11.1997", "09:00:00", 540);
        run.Dir.Write("hourvane.prv", stamp);
        run.Clock.Set(1997, 11, 5, 9, 0, 0);
        run.Run([&](TUser& u) {
            EXPECT_EQ(u.Window().Control(MainTaskList).TopIndex, c.ShownTop);
            if (c.UserScroll >= 0) {
                u.Scroll(MainTaskList, c.UserScroll);
            }
            u.Click(IDOK);
        });
        EXPECT_EQ(run.Tasks(), TwentyTasks(c.SavedTop));
        EXPECT_EQ(run.Stamp(), stamp);
    }
}

}  // namespace
