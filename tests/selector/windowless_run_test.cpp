// Runs without a window: a switch and Shut Down System leave the very files the same choice in
// the window leaves; whatever the window would ask first, a name that is no task's or more than
// one's, and files that cannot be read all leave the files as they were; the status, the list and
// the report say what the window shows and write nothing.
#include "selector/windowless_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ledger/run_credit.h"
#include "ledger/task_table.h"
#include "resources/templates.h"
#include "shell/files/file_store.h"
#include "tests/selector/main_dialog_fixture.h"

namespace {

// Ends in CR LF, so a test can write the log it expects after a run as EarlierLog followed by the
// new line.
const std::string EarlierLog = "04.11.1997 18:00:00 Shutting Down System\r\n";

// The outcome of one RunScript call. Status stays -1 until RunWithoutWindow returns, and Boxes
// holds the texts of this run alone, without those the backend kept from earlier runs in the same
// test.
struct TWindowless {
    int Status = -1;
    std::string Output;
    std::vector<std::string> Boxes;
};

// One start of the program from a script in the run's folder, as a fresh process has it.
TWindowless RunScript(TProgramRun& run, TWindowlessCommand command, std::string_view name = "") {
    // A new TRun for each call, so nothing held in memory passes from one script run to the next.
    // Two runs in one test share only what `run` holds: the folder, the clock and the backend.
    TRun session;
    session.ProgramDirectory = FolderWithSlash(run.Clock.Directory);
    run.Backend.AnswerOkBoxes();
    // The backend keeps its boxes from run to run, so the count taken here marks where this run's
    // begin. With 2 boxes before and 3 after, result.Boxes gets the one text at index 2.
    const std::size_t boxesBefore = run.Backend.Boxes().size();
    TWindowless result;
    {
        // The owner lives only in this inner block, so it is destroyed before the checks below
        // look at the session and the boxes.
        TWindow owner(nullptr);
        result.Status = RunWithoutWindow(session, command, name, owner, result.Output);
    }
    // Checked here rather than in the tests, so that it covers refused and failed runs as well as
    // finished ones.
    EXPECT_EQ(session.TaskTable.TaskCapacity, 0) << "the run ended without freeing the task table";
    // Kept in a local because both iterators of the assign below must come from one and the same
    // vector.
    const std::vector<std::string> texts = run.Backend.BoxTexts();
    result.Boxes.assign(texts.begin() + static_cast<std::ptrdiff_t>(boxesBefore), texts.end());
    return result;
}

// The contents of a run's folder before the start, byte for byte. The refusal test reads a missing
// Tasks or Stamp differently: there it puts a folder in the file's place.
struct TFiles {
    std::optional<std::string> Tasks, Stamp, Log;  // nullopt: none

    void WriteTo(const TTempDir& dir) const {
        // The pairs hold pointers, so the texts are not copied; **file goes through the pointer
        // and then the optional. A file that is nullopt is skipped, not deleted, so the folder
        // should be a fresh one.
        for (const auto& [file, name] :
             {std::pair{&Tasks, "hourvane.tsk"}, std::pair{&Stamp, "hourvane.prv"},
              std::pair{&Log, "hourvane.log"}}) {
            if (file->has_value()) {
                dir.Write(name, **file);
            }
        }
    }
};

// The set sorts the names, so two listings compare equal whatever order the directory gives them
// in. This catches a file added, removed or renamed, temporaries included, but not a changed one:
// the tests compare contents separately.
std::set<std::string> FolderListing(const TTempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Budget, Mail and Phone with logging on, Budget timed since 9:00, a log of one line.
TFiles UsualFiles() {
    // In a stamp the first number is the task, counted from 1 with 0 for none, and the last is the
    // time in minutes since midnight: 9:00 is 9 * 60 = 540.
    return {ThreeTasks(true, 120, 30, 0), StampText(1, "05.11.1997", "09:00:00", 540), EarlierLog};
}

struct TClock {
    int Year, Month, Day, Hour, Minute, Second = 0;
};

void SetClock(TProgramRun& run, const TClock& c) {
    run.Clock.Set(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second);
}

// 150 minutes after BudgetAtNine, so a run at this time owes Budget 2:30, well under the eight
// hours that need the window.
const TClock Morning{1997, 11, 5, 11, 30, 0};
const std::string BudgetAtNine = StampText(1, "05.11.1997", "09:00:00", 540);

// Three records, to match the 3 in the header. The last two share the first line "Mail" and differ
// in the second, so "Mail" fits both while a whole name such as "Mail - Outbox" fits one.
std::string TwoMails() {
    return Header("3.0") + "Budget\r\n1,0\r\n" + MailRecord + "\r\n2,0\r\n" +
           TwoLines("Mail", "Outbox") + "\r\n2,0\r\n";
}

// A name written on another system: "Café" in Windows-1252.
const std::string CafeTasks = Header("2.0") + "Caf\xe9\r\n4,10\r\nBudget\r\n1,0\r\n";

// One choice made twice from equal folders, by script and in the window. ShutDown picks the
// command, and TaskName is nullptr when it is true. WindowSteps has to make the same choice by
// hand: list rows count from 0, so "Mail", task 2 in a stamp, is row 1.
struct TSameChoiceCase {
    const char* Name;
    TFiles Before;
    TClock Now;
    bool ShutDown;
    const char* TaskName;  // for --switch
    TSteps WindowSteps;    // the same choice in the main dialog
    // The n-th open of the file layer fails (0: none); the first two read the task file and
    // the stamp.
    int FailingOpen = 0;
};

TEST(WindowlessRun, ASwitchOrShutDownLeavesTheFilesTheSameChoiceInTheWindowLeaves) {
    // The inner lambdas copy `row`, because they are kept in the case table and run long after the
    // outer call has returned. pick and selectThenOk are the two ways to choose a task in the
    // window, and both must match the script.
    const auto pick = [](int row) { return [row](TUser& u) { u.DoubleClick(MainTaskList, row); }; };
    const auto selectThenOk = [](int row) {
        return [row](TUser& u) { u.Select(MainTaskList, row).Click(IDOK); };
    };
    const auto shutDown = [](TUser& u) { u.Click(MainShutDownButton); };
    // Cases chosen for their edges. Across midnight, 23:30 to 0:45 is 75 minutes. From 9:00:00 to
    // 17:00:59 counts as 480 minutes, since seconds are left out, and so is still not more than
    // eight hours. Where one task is listed as "Mail - Inbox" and another as plain "Mail", the
    // name "Mail" means the second, because a whole listed name goes before a first line.
    const TSameChoiceCase cases[] = {
        {"another task by its first line, logging on",
         {ThreeTasks(true, 120, 30, 0), BudgetAtNine, EarlierLog},
         Morning,
         false,
         "Mail",
         selectThenOk(1)},
        {"another task by its name as listed, logging off",
         {ThreeTasks(false, 120, 30, 0), BudgetAtNine, std::nullopt},
         Morning,
         false,
         "Mail - Inbox",
         pick(1)},
        {"the current task again: its credit goes back, the stamp stays",
         {ThreeTasks(true, 120, 30, 0), BudgetAtNine, EarlierLog},
         Morning,
         false,
         "Budget",
         pick(0)},
        {"Shut Down System",
         {ThreeTasks(true, 120, 30, 0), BudgetAtNine, EarlierLog},
         Morning,
         true,
         nullptr,
         shutDown},
        {"a task after Shut Down System",
         {ThreeTasks(true, 120, 30, 0), StampText(0, "04.11.1997", "18:00:00", 1080), EarlierLog},
         Morning,
         false,
         "Phone",
         pick(2)},
        {"a task at the first start, with no stamp",
         {ThreeTasks(true, 0, 0, 0), {}, {}},
         Morning,
         false,
         "Phone",
         pick(2)},
        {"across midnight",
         {ThreeTasks(true, 120, 30, 0), StampText(1, "04.11.1997", "23:30:00", 1410), EarlierLog},
         {1997, 11, 5, 0, 45, 10},
         false,
         "Phone",
         pick(2)},
        {"exactly eight hours, which the window does not question",
         {ThreeTasks(true, 120, 30, 0), BudgetAtNine, EarlierLog},
         {1997, 11, 5, 17, 0, 59},
         false,
         "Mail",
         pick(1)},
        {"a list scrolled to the current task, then to the one chosen",
         {TwentyTasks(1), StampText(18, "05.11.1997", "09:00:00", 540), {}},
         Morning,
         false,
         "Task 02",
         selectThenOk(1)},
        {"Shut Down System keeps the list where the current task showed it",
         {TwentyTasks(20), StampText(3, "05.11.1997", "09:00:00", 540), {}},
         Morning,
         true,
         nullptr,
         shutDown},
        {"a name written on another system, by the name as listed",
         {CafeTasks, StampText(2, "05.11.1997", "09:00:00", 540), {}},
         Morning,
         false,
         "Caf\xc3\xa9",
         pick(0)},
        {"a name as listed before a first line of the same text",
         {Header("2.0") + MailRecord + "\r\n2,0\r\nMail\r\n2,0\r\n", {}, {}},
         Morning,
         false,
         "Mail",
         pick(1)},
        {"a stamp that cannot be written: its message, then the rest",
         {ThreeTasks(true, 120, 30, 0), BudgetAtNine, EarlierLog},
         Morning,
         false,
         "Phone",
         pick(2),
         3},
    };
    for (const TSameChoiceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun window;
        c.Before.WriteTo(window.Dir);
        SetClock(window, c.Now);
        window.Backend.AnswerOkBoxes();
        // Armed last, just before the run, so that the count begins with the run's own opens: 1 is
        // the task file, 2 the stamp, and 3, used by the last case, the writing of the stamp.
        if (c.FailingOpen != 0) {
            ArmFileFailure(TFileCall::Open, c.FailingOpen, ENOSPC);
        }
        window.Run(c.WindowSteps);
        // Disarmed before the second folder is prepared, so that the failure meant for the window
        // cannot strike there. The script's run is then armed afresh and counts from 1 again.
        DisarmFileFailures();

        TProgramRun script;
        c.Before.WriteTo(script.Dir);
        SetClock(script, c.Now);
        if (c.FailingOpen != 0) {
            ArmFileFailure(TFileCall::Open, c.FailingOpen, ENOSPC);
        }
        // TaskName is passed only for a switch. In the Shut Down cases it is nullptr, which must
        // not be turned into a string_view.
        const TWindowless run = c.ShutDown
                                    ? RunScript(script, TWindowlessCommand::ShutDown)
                                    : RunScript(script, TWindowlessCommand::Switch, c.TaskName);
        DisarmFileFailures();

        EXPECT_EQ(script.Tasks(), window.Tasks());
        EXPECT_EQ(script.Stamp(), window.Stamp());
        EXPECT_EQ(script.Log(), window.Log());
        // Compares the number, the order and the wording of the boxes, so a message the window
        // shows and the script leaves out fails here too.
        EXPECT_EQ(run.Boxes, window.Backend.BoxTexts());
        // A failed write must show in the status even though the run goes on and the other files
        // still match the window's.
        EXPECT_EQ(run.Status, c.FailingOpen == 0 ? WindowlessDone : WindowlessFailed);
        EXPECT_EQ(run.Output, "");
        // The failed write counts here as well: it may leave no temporary file behind.
        EXPECT_EQ(TemporariesIn(script.Dir.Path()), std::vector<std::string>{});
    }
}

// The comparison above holds only if the window's files are right: the first case spelled out.
TEST(WindowlessRun, ASwitchCreditsTheTimeSinceTheStampAndLogsTheChange) {
    TProgramRun run;
    UsualFiles().WriteTo(run.Dir);
    SetClock(run, Morning);
    const TWindowless result = RunScript(run, TWindowlessCommand::Switch, "Mail");
    EXPECT_EQ(result.Status, WindowlessDone);
    // Budget had 120 minutes and gets the 150 from 9:00 to 11:30, which makes 270. Mail and Phone
    // keep theirs.
    EXPECT_EQ(run.Tasks(), ThreeTasks(true, 270, 30, 0));
    // The new stamp names Mail, task 2, at 11 * 60 + 30 = 690 minutes, so the next credit starts
    // from here.
    EXPECT_EQ(run.Stamp(), StampText(2, "05.11.1997", "11:30:00", 690));
    EXPECT_EQ(run.Log(), EarlierLog + "05.11.1997 11:30:00 " + MailRecord + "\r\n");
    EXPECT_TRUE(result.Boxes.empty());
}

// A start that must change nothing. Message is the whole text of the single box expected, not a
// part of it.
struct TRefusalCase {
    const char* Name;
    TFiles Before;
    TClock Now;
    TWindowlessCommand Command;
    const char* TaskName;
    int Status;
    std::string Message;
};

TEST(WindowlessRun, RefusalsSayWhyAndLeaveEveryFileAsItWas) {
    const TFiles usual = UsualFiles();
    // 17:01 less 9:00 is 481 minutes, the first value over the limit of 480. The comparison test
    // above has the 480 that still passes.
    const TClock longAfter{1997, 11, 5, 17, 1, 0};
    // An hour before the stamp, so the elapsed time would be negative. This is refused even when
    // the stamp names no task and there is nothing to credit.
    const TClock beforeStamp{1997, 11, 5, 8, 0, 0};
    const std::string longRun =
        "Budget has run 8:01 since 9:00 on 11/5/1997, more than eight hours: a start with the "
        "window must confirm them. Nothing was written.";
    const std::string clockBehind =
        "The clock (8:00 on 11/5/1997) is behind the last stamp (9:00 on 11/5/1997): a start "
        "with the window must settle the clock first. Nothing was written.";
    // The nullopt here does not mean a missing file, which would be an ordinary first start: the
    // loop below makes a folder of that name, so that reading fails.
    const TFiles folderAsTasks{std::nullopt, BudgetAtNine, EarlierLog};
    const TFiles folderAsStamp{ThreeTasks(true, 120, 30, 0), std::nullopt, EarlierLog};
    // Staying on the current task is refused like a switch once the time is over eight hours,
    // since it would credit the same minutes. The cases that cannot be read also use Status and
    // Report, which must fail with the same message instead of showing partial results.
    const TRefusalCase cases[] = {
        {"more than eight hours, switching", usual, longAfter, TWindowlessCommand::Switch, "Mail",
         WindowlessNeedsWindow, longRun},
        {"more than eight hours, shutting down", usual, longAfter, TWindowlessCommand::ShutDown,
         nullptr, WindowlessNeedsWindow, longRun},
        {"more than eight hours, staying on the task", usual, longAfter, TWindowlessCommand::Switch,
         "Budget", WindowlessNeedsWindow, longRun},
        {"the clock behind the stamp", usual, beforeStamp, TWindowlessCommand::ShutDown, nullptr,
         WindowlessNeedsWindow, clockBehind},
        {"the clock behind a stamp of no task",
         {usual.Tasks, StampText(0, "05.11.1997", "09:00:00", 540), EarlierLog},
         beforeStamp,
         TWindowlessCommand::Switch,
         "Mail",
         WindowlessNeedsWindow,
         clockBehind},
        {"no task of that name", usual, Morning, TWindowlessCommand::Switch, "Tea",
         WindowlessFailed,
         "No task is named \"Tea\"; hourvane --list shows the names. Nothing was written."},
        {"an empty name", usual, Morning, TWindowlessCommand::Switch, "", WindowlessFailed,
         "No task is named \"\"; hourvane --list shows the names. Nothing was written."},
        {"line 2 alone is no name", usual, Morning, TWindowlessCommand::Switch, "Inbox",
         WindowlessFailed,
         "No task is named \"Inbox\"; hourvane --list shows the names. Nothing was written."},
        {"two tasks of that name",
         {TwoMails(), BudgetAtNine, EarlierLog},
         Morning,
         TWindowlessCommand::Switch,
         "Mail",
         WindowlessFailed,
         "\"Mail\" names 2 tasks: \"Mail - Inbox\", \"Mail - Outbox\"; give the whole name as "
         "hourvane --list shows it. Nothing was written."},
        {"a task file that is no task file",
         {"Budget\r\n1,0\r\n", BudgetAtNine, EarlierLog},
         Morning,
         TWindowlessCommand::Switch,
         "Budget",
         WindowlessFailed,
         "Error: HOURVANE.TSK is not a task file"},
        {"a task file that cannot be read", folderAsTasks, Morning, TWindowlessCommand::Status,
         nullptr, WindowlessFailed, "Error: Can't read HOURVANE.TSK"},
        {"a stamp that cannot be read", folderAsStamp, Morning, TWindowlessCommand::ShutDown,
         nullptr, WindowlessFailed, "Error: Can't read HOURVANE.PRV"},
        {"a stamp that cannot be read, for the report", folderAsStamp, Morning,
         TWindowlessCommand::Report, nullptr, WindowlessFailed, "Error: Can't read HOURVANE.PRV"},
    };
    for (const TRefusalCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        c.Before.WriteTo(run.Dir);
        // A folder in a file's place: there, and no file that can be read.
        for (const auto& [file, name] : {std::pair{&c.Before.Tasks, "hourvane.tsk"},
                                         std::pair{&c.Before.Stamp, "hourvane.prv"}}) {
            if (!file->has_value()) {
                mkdir(run.Dir.File(name).c_str(), 0700);
            }
        }
        // Taken after the folders are made, so that they belong to the state the run must leave.
        const std::set<std::string> listing = FolderListing(run.Dir);
        SetClock(run, c.Now);
        const TWindowless result =
            RunScript(run, c.Command, c.TaskName != nullptr ? c.TaskName : "");
        EXPECT_EQ(result.Status, c.Status);
        // Exactly one box: a second message, or none, fails as surely as a wrong text.
        EXPECT_EQ(result.Boxes, std::vector<std::string>{c.Message});
        EXPECT_EQ(result.Output, "");
        EXPECT_EQ(FolderListing(run.Dir), listing);
        // Where a folder stands in for the file there is no text to compare, and the listing above
        // has to do.
        if (c.Before.Tasks) {
            EXPECT_EQ(run.Tasks(), *c.Before.Tasks);
        }
        if (c.Before.Stamp) {
            EXPECT_EQ(run.Stamp(), *c.Before.Stamp);
        }
        EXPECT_EQ(run.Log(), c.Before.Log.value_or("<missing>"));
    }
}

// One state of the files with both forms of the status expected from it, each without the line
// feed that ends the output.
struct TStatusCase {
    const char* Name;
    TFiles Before;
    TClock Now;
    std::string Line;
    std::string Json;
};

TEST(WindowlessRun, TheStatusNamesTheTaskItsStartAndItsTimeAndWritesNothing) {
    // The 45 seconds must not count: from 14:00:00 to 16:24:45 is 144 minutes, shown as 2:24.
    const TClock afternoon{2027, 1, 3, 16, 24, 45};
    const std::string tasks = ThreeTasks(true, 120, 30, 0);
    // The name holds what JSON must escape, quotes and a backslash, and a Windows-1252 byte, E9,
    // that must come out as the UTF-8 pair C3 A9.
    const std::string odd = Header("1.0") + "Say \"hi\" \\ to caf\xe9\r\n1,0\r\n";
    // Hours do not wrap at a day: from 9:00 yesterday to 16:24 is 24:00 + 7:24 = 31:24, or 1884
    // minutes. A clock behind the stamp is no refusal here, as nothing is written: 16:24 less
    // 16:55 shows as -0:31. Without a task, "task" and "minutes" are null, while "since" is null
    // only without a stamp.
    const TStatusCase cases[] = {
        {"a task running",
         {tasks, StampText(2, "03.01.2027", "14:00:00", 840), {}},
         afternoon,
         "Mail - Inbox since 14:00, 2:24",
         R"({"text":"Mail - Inbox 2:24","tooltip":"Mail - Inbox since 14:00, 2:24",)"
         R"("class":"running","task":"Mail - Inbox","since":"2027-01-03T14:00:00","minutes":144})"},
        {"after Shut Down System",
         {tasks, StampText(0, "03.01.2027", "09:05:07", 545), {}},
         afternoon,
         "No task since 9:05",
         R"({"text":"No task","tooltip":"No task since 9:05","class":"stopped","task":null,)"
         R"("since":"2027-01-03T09:05:07","minutes":null})"},
        {"no stamp yet",
         {tasks, {}, {}},
         afternoon,
         "No task",
         R"({"text":"No task","tooltip":"No task","class":"stopped","task":null,"since":null,)"
         R"("minutes":null})"},
        {"since yesterday",
         {tasks, StampText(1, "02.01.2027", "09:00:00", 540), {}},
         afternoon,
         "Budget since 9:00, 31:24",
         R"({"text":"Budget 31:24","tooltip":"Budget since 9:00, 31:24","class":"running",)"
         R"("task":"Budget","since":"2027-01-02T09:00:00","minutes":1884})"},
        {"a clock behind the stamp",
         {tasks, StampText(1, "03.01.2027", "16:55:00", 1015), {}},
         afternoon,
         "Budget since 16:55, -0:31",
         R"({"text":"Budget -0:31","tooltip":"Budget since 16:55, -0:31","class":"running",)"
         R"("task":"Budget","since":"2027-01-03T16:55:00","minutes":-31})"},
        {"quotes, a backslash and a name written on another system",
         {odd, StampText(1, "03.01.2027", "16:00:00", 960), {}},
         afternoon,
         "Say \"hi\" \\ to caf\xc3\xa9 since 16:00, 0:24",
         R"({"text":"Say \"hi\" \\ to caf)"
         "\xc3\xa9"
         R"( 0:24","tooltip":"Say \"hi\" \\ to caf)"
         "\xc3\xa9"
         R"( since 16:00, 0:24","class":"running","task":"Say \"hi\" \\ to caf)"
         "\xc3\xa9"
         R"(","since":"2027-01-03T16:00:00","minutes":24})"},
    };
    for (const TStatusCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        c.Before.WriteTo(run.Dir);
        const std::set<std::string> listing = FolderListing(run.Dir);
        SetClock(run, c.Now);
        const TWindowless line = RunScript(run, TWindowlessCommand::Status);
        EXPECT_EQ(line.Status, WindowlessDone);
        EXPECT_EQ(line.Output, c.Line + "\n");
        // Runs on the folder the first status left, so the checks below cover both runs.
        const TWindowless json = RunScript(run, TWindowlessCommand::StatusJson);
        EXPECT_EQ(json.Status, WindowlessDone);
        EXPECT_EQ(json.Output, c.Json + "\n");
        EXPECT_TRUE(line.Boxes.empty() && json.Boxes.empty());
        EXPECT_EQ(FolderListing(run.Dir), listing);
        EXPECT_EQ(run.Tasks(), *c.Before.Tasks);
        // "<missing>" is the text the fixture gives for a file that is not there, so the case
        // without a stamp also proves that none was made.
        EXPECT_EQ(run.Stamp(), c.Before.Stamp.value_or("<missing>"));
    }
}

TEST(WindowlessRun, TheListShowsEveryTaskAsTheWindowsListDoesInTheFilesOrder) {
    TProgramRun run;
    // No stamp is written here: the list needs only the task file.
    run.Dir.Write("hourvane.tsk", CafeTasks);
    run.Clock.Set(1997, 11, 5, 9, 0);
    TWindowless list = RunScript(run, TWindowlessCommand::List);
    EXPECT_EQ(list.Output, "Caf\xc3\xa9\nBudget\n");
    EXPECT_EQ(list.Status, WindowlessDone);

    run.Dir.Write("hourvane.tsk", ThreeTasks(false, 0, 0, 0));
    std::vector<std::string> rows;
    run.Run([&](TUser& u) {
        // Copied while the dialog is open, before Escape closes it. The rows then serve as the
        // expected list, so the script cannot drift from the window's wording.
        rows = u.Window().Control(MainTaskList).Rows;
        u.Escape();
    });
    list = RunScript(run, TWindowlessCommand::List);
    std::string expected;
    for (const std::string& row : rows) {
        expected += row + "\n";
    }
    EXPECT_EQ(list.Output, expected);

    // A file with no tasks gives no output at all, not an empty line.
    run.Dir.Write("hourvane.tsk", Header("0.0"));
    EXPECT_EQ(RunScript(run, TWindowlessCommand::List).Output, "");
}

std::string WithLineFeeds(const std::string& crlf) {
    std::string text;
    for (std::size_t i = 0; i < crlf.size(); ++i) {
        // Drops a CR only when an LF follows: "a\r\nb" becomes "a\nb", while "a\rb" and a CR at
        // the very end stay. The size check keeps the look ahead inside the text.
        if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) {
            text += crlf[i];
        }
    }
    return text;
}

TEST(WindowlessRun, TheReportIsWhatSaveAsWritesAfterTheStartsCreditWithLineFeeds) {
    TProgramRun run;
    UsualFiles().WriteTo(run.Dir);
    SetClock(run, Morning);
    // Answers the Save As dialog with a path in the run's folder; snprintf keeps it within the
    // record's buffer, and true stands for OK. Both this and the report dialog's steps must be in
    // place before Run, which opens those dialogs.
    run.Backend.OnSaveAs([&](TOpenFileName& record) {
        std::snprintf(record.File, static_cast<std::size_t>(record.MaxFile), "%s",
                      run.Dir.File("report.txt").c_str());
        return true;
    });
    run.Backend.OnDialog(ReportTemplate, [](TUser& u) { u.Click(ReportSaveAsButton).Click(IDOK); });
    run.Run([](TUser& u) { u.Click(MainReportButton).Escape(); });
    const std::string saved = run.Dir.Read("report.txt");
    // 120 minutes and the start's 150 make 270, or 4:30. Without that credit in the window's
    // report the comparison below would prove little, so the test stops here.
    ASSERT_NE(saved.find("    4:30"), std::string::npos) << "the window's report lacks the credit";
    // Removed so that the script finds the folder without the file the window's report was saved
    // to.
    std::filesystem::remove(run.Dir.File("report.txt"));

    const std::set<std::string> listing = FolderListing(run.Dir);
    const TWindowless report = RunScript(run, TWindowlessCommand::Report);
    EXPECT_EQ(report.Status, WindowlessDone);
    EXPECT_EQ(report.Output, WithLineFeeds(saved));
    EXPECT_TRUE(report.Boxes.empty());
    EXPECT_EQ(FolderListing(run.Dir), listing);
    // The credit appears in the report only: the file still has Budget at 120, not 270.
    EXPECT_EQ(run.Tasks(), ThreeTasks(true, 120, 30, 0));
    EXPECT_EQ(run.Log(), EarlierLog);
}

TEST(WindowlessRun, TheReportLeavesOutMinutesTheWindowWouldQuestionAndSaysSo) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
    run.Dir.Write("hourvane.prv", BudgetAtNine);
    // 14 hours after the stamp, beyond the eight the window lets pass without a question.
    SetClock(run, {1997, 11, 5, 23, 0, 0});
    const TWindowless report = RunScript(run, TWindowlessCommand::Report);
    EXPECT_EQ(report.Status, WindowlessDone);
    // The total is 120 + 30 + 0 = 150 minutes, or 2:30; with the 14 hours it would be 16:30. The
    // line feeds on both sides make it match a whole line.
    EXPECT_NE(report.Output.find(
                  "\n                                                                    2:30\n"),
              std::string::npos)
        << report.Output;
    // The box only informs: unlike a refused switch, the report is still printed and the status
    // stays WindowlessDone.
    EXPECT_EQ(report.Boxes,
              std::vector<std::string>{
                  "Budget has run 14:00 since 9:00 on 11/5/1997, more than eight hours: a start "
                  "with the window must confirm them. The report counts no minutes of this "
                  "start."});
}

}  // namespace
