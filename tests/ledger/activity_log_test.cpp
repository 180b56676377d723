/*
 * Checks the writers of the activity log against a real hourvane.log in a temporary folder. The
 * fixture gives the run a folder, a clock reading and three task records; a test then calls
 * LogTaskChange, or AppendLogLine with a ready-made line, and compares the file's bytes and the
 * returned outcome. The reading in RunCredit is shared state from which task lines take their date
 * and time, so tests replace it between calls. File failures are armed just before the call they
 * should hit.
 */
#include "ledger/activity_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ledger/clock.h"
#include "ledger/run.h"
#include "resources/module.h"
#include "shell/files/file_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

// The box a writer's outcome calls for, empty for none.
std::string Box(const TFileOutcome& outcome) {
    // A std::string must not be built from a null pointer, so the null Message of a successful
    // write becomes an empty text here and can be compared like the others.
    return outcome.Message != nullptr ? outcome.Message : "";
}

class ActivityLog : public testing::Test {
  protected:
    void SetUp() override {
        SetResourceModule(&ProgramModule());  // the texts of the outcomes
        Run.ProgramDirectory = Dir.Path() + "/";
        RunCredit.TakeReading(MakeDate(1997, 11, 5), MakeTime(17, 0, 5, 77));

        // Records exactly as the task file stores them: line 1 filled with blanks to 25
        // characters before line 2, a name without line 2 unfilled, and a blank line 1.
        TaskTable = TTaskTable{};
        // Three tasks with room for 20 more, and all three arrays sized to that capacity. Task
        // numbers start at 1 while the arrays start at 0, so task 1 is Names[0]; number 0 stands
        // for no task and logs the shutdown line.
        TaskTable.TaskCount = 3;
        TaskTable.TaskCapacity = 23;
        TaskTable.Names.resize(23);
        TaskTable.WorkType.resize(23);
        TaskTable.TaskMinutes.resize(23);
        std::snprintf(TaskTable.Names[0].Text, TaskNameSize, "%-25s%s", "Budget", "Q3 planning");
        std::snprintf(TaskTable.Names[1].Text, TaskNameSize, "%s", "Mail");
        std::snprintf(TaskTable.Names[2].Text, TaskNameSize, "%-25s%s", "", "Beta");
    }
    void TearDown() override {
        // An armed failure outlives the test that set it, as in the short-write test below, and
        // would hit the file calls of the next one.
        DisarmFileFailures();
        TaskTable = TTaskTable{};
    }

    TTempDir Dir;
    TRun Run;
    // These references are aliases into Run, so what a test changes through them is what a writer
    // called with Run sees.
    TTaskTable& TaskTable = Run.TaskTable;
    TRunCredit& RunCredit = Run.RunCredit;
};

TEST_F(ActivityLog, TaskChangeLinesCarryTheReadingAndTheStoredName) {
    struct TRow {
        const char* Name;
        int Task;
        TTimeStamp Time;
        const char* Line;
    };
    const TRow rows[] = {
        {"shutdown", 0, MakeTime(17, 0, 5, 77), "05.11.1997 17:00:05 Shutting Down System\r\n"},
        {"name with line 2", 1, MakeTime(9, 0, 12),
         "05.11.1997 09:00:12 Budget                   Q3 planning\r\n"},
        {"name without line 2", 2, MakeTime(10, 30, 0), "05.11.1997 10:30:00 Mail\r\n"},
        {"blank line 1", 3, MakeTime(0, 0, 0),
         "05.11.1997 00:00:00                          Beta\r\n"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Emptied for each row, because the writer appends and the comparison is with a single
        // line.
        Dir.Write("hourvane.log", "");
        RunCredit.TakeReading(RunCredit.Date(), row.Time);
        EXPECT_EQ(Box(LogTaskChange(Run, row.Task)), "");
        EXPECT_EQ(Dir.Read("hourvane.log"), row.Line);
    }
}

TEST_F(ActivityLog, RemarkLinesHaveTheirIndents) {
    AppendLogLine(Run, WorkTimeCorrectionLine(45));
    RunCredit.TakeReading(MakeDate(1997, 11, 5), MakeTime(10, 31, 0, 50));
    AppendLogLine(Run, ClockResetLine(RunCredit.Date(), RunCredit.Time()));
    // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
    // It must come out with its sign and all ten digits.
    AppendLogLine(Run, WorkTimeCorrectionLine(-2147483647 - 1));
    EXPECT_EQ(Dir.Read("hourvane.log"),
              "    Time actually worked on above:45 minutes\r\n"
              "   Time reset to 10:31:00, date to 05.11.1997\r\n"
              "    Time actually worked on above:-2147483648 minutes\r\n");
}

TEST_F(ActivityLog, AppendsToWhatIsThereInOrder) {
    Dir.Write("hourvane.log", "05.11.1997 09:00:12 Mail\r\n");
    AppendLogLine(Run, WorkTimeCorrectionLine(45));
    RunCredit.TakeReading(RunCredit.Date(), MakeTime(10, 30, 0));
    LogTaskChange(Run, 0);
    EXPECT_EQ(Dir.Read("hourvane.log"),
              "05.11.1997 09:00:12 Mail\r\n"
              "    Time actually worked on above:45 minutes\r\n"
              "05.11.1997 10:30:00 Shutting Down System\r\n");
}

// The file layer counts its calls: a failure armed for the second write hits the second
// line, so the first one took exactly one write.
TEST_F(ActivityLog, EachLineIsOneWriteAndAFailedOneLeavesNothingBehind) {
    ArmFileFailure(TFileCall::Write, 2, ENOSPC);
    EXPECT_TRUE(LogTaskChange(Run, 2).Written());
    const TFileOutcome failed = LogTaskChange(Run, 1);
    EXPECT_FALSE(failed.Written());
    EXPECT_EQ(Box(failed), "Error: Couldn't write to HOURVANE.LOG correctly");
    EXPECT_EQ(Dir.Read("hourvane.log"), "05.11.1997 17:00:05 Mail\r\n");

    DisarmFileFailures();
    // The next good line follows directly on the first, which shows that the failed line left no
    // bytes and no gap.
    LogTaskChange(Run, 0);
    EXPECT_EQ(Dir.Read("hourvane.log"),
              "05.11.1997 17:00:05 Mail\r\n05.11.1997 17:00:05 Shutting Down System\r\n");
}

TEST_F(ActivityLog, AShortWriteIsCutBackOffTheLog) {
    Dir.Write("hourvane.log", "before\r\n");
    ArmShortWrite(1, 10);
    EXPECT_EQ(Box(LogTaskChange(Run, 1)), "Error: Couldn't write to HOURVANE.LOG correctly");
    EXPECT_EQ(Dir.Read("hourvane.log"), "before\r\n");
}

// A log written on another system may end in Ctrl-Z, where every reader (printing too) stops:
// the new line takes the marker's place, so it is read, printed and erased with the rest. A
// short write puts the marker back as it was.
TEST_F(ActivityLog, ANewLineNeverLandsAfterACtrlZ) {
    const std::string line = "    Time actually worked on above:45 minutes\r\n";
    struct TRow {
        const char* Name;
        std::string Before;
        std::string After;
    };
    // The literal with "b" is split in two because a hex escape takes as many hex digits as
    // follow: "\x1Ab" would be one escape, not a Ctrl-Z and a letter.
    const std::vector<TRow> rows = {
        {"no marker", "a\r\n", "a\r\n" + line},
        {"a marker at the end", "a\r\n\x1A", "a\r\n" + line},
        {"markers at the end", "a\r\n\x1A\x1A\x1A", "a\r\n" + line},
        {"bytes no reader sees after the marker",
         "a\r\n\x1A"
         "b\r\n",
         "a\r\n" + line},
        {"only a marker", "\x1A", line},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Dir.Write("hourvane.log", row.Before);
        EXPECT_TRUE(AppendLogLine(Run, WorkTimeCorrectionLine(45)).Written());
        EXPECT_EQ(Dir.Read("hourvane.log"), row.After);

        Dir.Write("hourvane.log", row.Before);
        // The second pass repeats the row with a write that stops part-way. Undoing it means more
        // than cutting the new bytes off: the marker and what stood after it must be back too.
        ArmShortWrite(1, 10);
        EXPECT_FALSE(AppendLogLine(Run, WorkTimeCorrectionLine(45)).Written());
        DisarmFileFailures();
        EXPECT_EQ(Dir.Read("hourvane.log"), row.Before);
    }
}

TEST_F(ActivityLog, EachFailureShowsItsOwnMessage) {
    struct TRow {
        const char* Name;
        TFileCall Call;
        int Error;
        const char* Message;
        const char* Left;  // the log afterwards
    };
    // A failed close comes after the line has reached the file, so Left holds the new line there
    // although Written() is false. The other two failures leave the log as it was.
    const TRow rows[] = {
        {"cannot open", TFileCall::Open, EACCES, "Error:  Can't open HOURVANE.LOG for output",
         "before\r\n"},
        {"cannot write", TFileCall::Write, EIO, "Error: Couldn't write to HOURVANE.LOG correctly",
         "before\r\n"},
        {"close reports an error", TFileCall::Close, EIO,
         "Error: HOURVANE.LOG didn't close correctly", "before\r\n05.11.1997 17:00:05 Mail\r\n"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Dir.Write("hourvane.log", "before\r\n");
        ArmFileFailure(row.Call, 1, row.Error);
        const TFileOutcome logged = LogTaskChange(Run, 2);
        DisarmFileFailures();

        EXPECT_EQ(Dir.Read("hourvane.log"), row.Left);
        EXPECT_FALSE(logged.Written());
        EXPECT_EQ(Box(logged), row.Message);
        EXPECT_EQ(logged.Caption, nullptr);  // the application's name
    }
}

TEST_F(ActivityLog, AFolderThatIsGoneGivesOnlyTheOpenMessage) {
    // This folder was not created, so opening the log fails. The writer must report that and not
    // make the folder itself.
    Run.ProgramDirectory = Dir.File("gone") + "/";
    EXPECT_EQ(Box(AppendLogLine(Run, WorkTimeCorrectionLine(45))),
              "Error:  Can't open HOURVANE.LOG for output");
    EXPECT_FALSE(Dir.Exists("gone"));
}

}  // namespace
