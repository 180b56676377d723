/*
 * Runs the report dialog against a scripted backend, which plays the user's clicks and answers the
 * Save As dialogs and message boxes. Each test queues its answers first and then calls Run, which
 * returns once the dialog has closed. What it checks afterwards are the list rows, the saved
 * bytes, the printed pages, the boxes shown, and the task table and time stamp held in Session.
 * Tests that loop over cases set up the table, file or folder again for each one, and compare box
 * counts with the count before, because the backend keeps its record across runs.
 */
#include "report/report_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ledger/run.h"
#include "report/report_text.h"
#include "resources/module.h"
#include "resources/templates.h"
#include "shell/files/file_store.h"
#include "shell/scripted/scripted_backend.h"
#include "tests/report/report_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

// The second button, No, is the default in both kinds, so a bare Enter does not overwrite or erase
// anything.
constexpr unsigned YesNoQuestion = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
constexpr unsigned YesNoWarning = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;

// The part of a recorded box that the tests compare, as one value, so that a failure shows the
// whole box. Owner is the template name of the window the box belongs to.
struct TBox {
    std::string Text, Caption;
    unsigned Type = 0;
    std::string Owner;
    bool operator==(const TBox&) const = default;
};

// GoogleTest finds this by its name and uses it in failure messages. The type is in hexadecimal to
// keep its flags readable: with the Win32 values YesNoQuestion is 0x4 + 0x20 + 0x100, printed as
// 0x124. The stream is set back to decimal for what follows.
void PrintTo(const TBox& box, std::ostream* out) {
    *out << "{\"" << box.Text << "\", \"" << box.Caption << "\", 0x" << std::hex << box.Type
         << std::dec << ", " << box.Owner << "}";
}

class ReportDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        SetResourceModule(&ProgramModule());
        // The closing slash is part of the value: the Save As test expects the same string as its
        // starting folder.
        Session.ProgramDirectory = Dir.Path() + "/";
        BeginRunAt540();
        TaskTable = MakeTable(NamesTasks());
    }
    void TearDown() override {
        // Armed failures are not members of this fixture, so one left over from a test that
        // stopped early has to be cleared here before the next test touches a file.
        DisarmFileFailures();
        FreeTaskTable(TaskTable);
        Session.ProgramDirectory.clear();
        RunCredit.Begin(TStamp{});
    }

    // A run whose stamp lies at 09:00, nothing restarted yet.
    void BeginRunAt540() {
        RunCredit.Begin(TStamp{.Loaded = true, .Minute = 540});
        // The reading is what a restarted stamp is compared with. A stamp still at 540 has
        // therefore not been restarted.
        RunCredit.TakeReading(Date2026, Time2026);
    }

    // Opens the report, lets the user take `steps`, and returns the dialog's result.
    int Run(std::function<void(TUser&)> steps) {
        // The steps must be registered before RunReport, since they run while it is showing the
        // dialog.
        Backend.OnDialog(ReportTemplate, std::move(steps));
        return RunReport(nullptr, Session);
    }

    // A Save As answered with `name` in the test's folder.
    void AnswerSaveAs(const std::string& name) {
        // The name is captured by value because the answer is used later, during Run, when the
        // caller's string may be gone.
        Backend.OnSaveAs([this, name](TOpenFileName& record) {
            // Cuts a path that is too long to the record's buffer and still ends it with a zero
            // byte.
            std::snprintf(record.File, static_cast<std::size_t>(record.MaxFile), "%s",
                          Dir.File(name).c_str());
            // True stands for a chosen file; an answer that returns false is a cancelled dialog.
            return true;
        });
    }

    std::vector<TBox> Boxes() const {
        std::vector<TBox> boxes;
        for (const TRecordedBox& box : Backend.Boxes()) {
            boxes.push_back({box.Text, box.Caption, box.Type, box.OwnerTemplate});
        }
        return boxes;
    }

    TTempDir Dir;
    TFakeDosServices Clock;
    TScriptedBackend Backend;
    TRun Session;
    // Short names for parts of Session, not copies. Session has to be declared before them, since
    // members are initialised in the order of declaration.
    TTaskTable& TaskTable = Session.TaskTable;
    TRunCredit& RunCredit = Session.RunCredit;
};

TEST_F(ReportDialogTest, ShowsTheReportLinesCentredAndDoneOrEscapeEndIt) {
    Backend.Desktop = {0, 0, 1024, 768};
    std::vector<std::string> rows;
    TRect rect;
    EXPECT_EQ(Run([&](TUser& u) {
                  // Rows and position are copied while the dialog is open, before the click that
                  // ends it.
                  rows = u.Window().Control(ReportList).Rows;
                  rect = u.Window().GetWindowRect();
                  u.Click(IDOK);
              }),
              IDOK);
    EXPECT_EQ(rows, FixtureLines("names"));
    EXPECT_GT(rect.Width(), 0);
    // The middle of the 1024 by 768 desktop is 512, 384. Half the size is rounded down, so a width
    // of 401 would give a left edge of 512 - 200 = 312.
    EXPECT_EQ(rect.left, 512 - rect.Width() / 2);
    EXPECT_EQ(rect.top, 384 - rect.Height() / 2);

    EXPECT_EQ(Run([](TUser& u) { u.Escape(); }), IDCANCEL);
    EXPECT_EQ(TaskTable.TaskCount, 5);
    EXPECT_EQ(TaskTable.TaskMinutes[0], 250);
    // After two runs that only looked at the report, the stamp is where SetUp put it and is not
    // marked for rewriting.
    EXPECT_EQ(RunCredit.StampMinute(), 540);
    EXPECT_FALSE(RunCredit.RewriteStamp());
}

// Wide and combining characters: the rows the list shows, the file saved and the lines printed
// are the fixture's, in columns by display width.
TEST_F(ReportDialogTest, WideNamesLineUpOnScreenInTheFileAndOnPaper) {
    // Replaces the table from SetUp before the dialog reads it.
    TaskTable = MakeTable(WideNamesTasks());
    AnswerSaveAs("wide.txt");
    std::vector<std::string> rows;
    EXPECT_EQ(Run([&](TUser& u) {
                  rows = u.Window().Control(ReportList).Rows;
                  u.Click(ReportSaveAsButton).Click(ReportPrintButton).Click(IDOK);
              }),
              IDOK);
    EXPECT_EQ(rows, FixtureLines("wide_names"));
    EXPECT_EQ(Dir.Read("wide.txt"), FixtureBytes("wide_names"));
    // One page holding all the lines.
    EXPECT_EQ(Backend.Printer().Pages,
              (std::vector<std::vector<std::string>>{FixtureLines("wide_names")}));
}

// The file is the list's rows in UTF-8 as a whole: the name written on another system
// (Windows-1252) is converted, its columns kept.
TEST_F(ReportDialogTest, SaveAsWritesTheListRowsWithCrLfAndProposesTheSameNameEveryTime) {
    // The answers are used in the order they are given: the first click saves weekly.txt, the
    // second hourvane.txt, and the third is cancelled.
    AnswerSaveAs("weekly.txt");
    AnswerSaveAs("hourvane.txt");
    Backend.OnSaveAs([](TOpenFileName&) { return false; });  // cancelled: nothing happens
    EXPECT_EQ(Run([](TUser& u) {
                  u.Click(ReportSaveAsButton)
                      .Click(ReportSaveAsButton)
                      .Click(ReportSaveAsButton)
                      .Click(IDOK);
              }),
              IDOK);

    EXPECT_EQ(Dir.Read("weekly.txt"), FixtureBytes("names_saved"));
    EXPECT_EQ(Dir.Read("hourvane.txt"), FixtureBytes("names_saved"));
    // Neither file existed before, so there is no overwrite question, and a save that works shows
    // no message either.
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(Backend.SaveAsCalls().size(), 3u);
    for (const TScriptedBackend::TSaveAsCall& call : Backend.SaveAsCalls()) {
        EXPECT_EQ(call.Filter, "Text File(*.TXT)|*.txt|All Files(*.*)|*.*|");
        EXPECT_EQ(call.FilterIndex, 1);
        // The second call comes after a save as weekly.txt, so this also shows that the name last
        // chosen is not proposed again.
        EXPECT_EQ(call.File, "hourvane.txt");
        EXPECT_EQ(call.InitialDir, Dir.Path() + "/");
        EXPECT_EQ(call.DefExt, "txt");
        EXPECT_EQ(call.Flags, 0x800u);
    }
    EXPECT_TRUE(TemporariesIn(Dir.Path()).empty());
}

TEST_F(ReportDialogTest, AnExistingFileIsReplacedOnlyAfterYes) {
    struct TCase {
        const char* Name;
        int Answer;
        bool Replaced;
    };
    const TCase cases[] = {{"No keeps it", IDNO, false}, {"Yes replaces it", IDYES, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Written anew for each case, so that neither depends on what the one before left.
        Dir.Write("old.txt", "earlier report\r\n");
        AnswerSaveAs("old.txt");
        Backend.AnswerBox(c.Answer);
        const std::size_t boxesBefore = Backend.Boxes().size();
        Run([](TUser& u) { u.Click(ReportSaveAsButton).Click(IDOK); });
        EXPECT_EQ(Dir.Read("old.txt"),
                  c.Replaced ? FixtureBytes("names_saved") : "earlier report\r\n");
        // Exactly one new box: the question itself, with no further message after either answer.
        ASSERT_EQ(Backend.Boxes().size(), boxesBefore + 1);
        EXPECT_EQ(Boxes().back(), (TBox{"Do you want to overwrite the output file?", "File Exists",
                                        YesNoQuestion, "REPORT"}));
    }
}

// What is at `path`: "missing", "folder", "pipe", or the bytes of a regular file.
std::string WhatIsAt(const std::string& path) {
    struct stat info {};
    // Uses lstat, so a symbolic link is looked at itself and not followed. A failure of any kind
    // counts as missing, also when the parent folder does not exist.
    if (lstat(path.c_str(), &info) != 0) {
        return "missing";
    }
    if (S_ISDIR(info.st_mode)) {
        return "folder";
    }
    // The type is settled before the file is opened, because opening a pipe for reading would wait
    // for a writer and hang the test.
    if (S_ISFIFO(info.st_mode)) {
        return "pipe";
    }
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            bytes.append(buffer, got);
        }
        std::fclose(file);
    }
    // The prefix keeps a file's content apart from the other answers: an empty file gives "file:",
    // not an empty string, and one containing the word missing gives "file:missing".
    return "file:" + bytes;
}

// Whatever fails, the earlier file is whole (or there is none), no temporary is left, the
// dialog stays open with its list, and the table is untouched.
TEST_F(ReportDialogTest, AFailedSaveShowsItsMessageAndKeepsTheEarlierFile) {
    struct TCase {
        const char* Name;
        std::function<void(const std::string& path)> Prepare;
        const char* File;
        const char* Message;
    };
    // Makes a Prepare step that puts an earlier file in place and then has the first call of the
    // given kind fail with the given error. Arming comes last, so that the failure is left for the
    // dialog's save.
    const auto earlier = [](TFileCall call, int error) {
        return [=](const std::string& path) {
            FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fputs("earlier report\r\n", file);
            std::fclose(file);
            ArmFileFailure(call, 1, error);
        };
    };
    const std::vector<TCase> cases = {
        {"not created", earlier(TFileCall::Open, EACCES), "out.txt", "Error opening output file"},
        {"a folder that does not exist", [](const std::string&) {}, "missing/out.txt",
         "Error opening output file"},
        {"a folder of that name", [](const std::string& path) { mkdir(path.c_str(), 0755); },
         "out.txt", "Error opening output file"},
        {"a named pipe", [](const std::string& path) { mkfifo(path.c_str(), 0644); }, "out.txt",
         "Error opening output file"},
        {"a write", earlier(TFileCall::Write, ENOSPC), "out.txt", "Error writing to output file"},
        {"full part-way, no earlier file",
         [](const std::string&) {
             // The first write gets only 100 bytes out and the second fails for lack of space, so
             // the save breaks off with part of the report written.
             ArmShortWrite(1, 100);
             ArmFileFailure(TFileCall::Write, 2, ENOSPC);
         },
         "out.txt", "Error writing to output file"},
        {"fsync", earlier(TFileCall::Fsync, EIO), "out.txt", "Error writing to output file"},
        {"the rename", earlier(TFileCall::Rename, EPERM), "out.txt", "Error replacing output file"},
        {"close", earlier(TFileCall::Close, EIO), "out.txt", "Error writing to output file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder for each case, so that a pipe, a folder or a file from an earlier case
        // cannot be in the way.
        TTempDir dir;
        Session.ProgramDirectory = dir.Path() + "/";
        const std::string path = dir.File(c.File);
        c.Prepare(path);
        // Taken after Prepare, so it is the state that the failed save has to leave behind.
        const std::string before = WhatIsAt(path);
        Backend.OnSaveAs([&](TOpenFileName& record) {
            std::snprintf(record.File, static_cast<std::size_t>(record.MaxFile), "%s",
                          path.c_str());
            return true;
        });
        // Anything at the path brings up the overwrite question first, a folder or a pipe too.
        // Seven of the nine cases therefore show two boxes, and the two with nothing there show
        // one.
        const bool asked = before != "missing";
        if (asked) {
            Backend.AnswerBox(IDYES);
        }
        // Queued after the Yes, because the error message comes after the question.
        Backend.AnswerBox(IDOK);
        std::vector<std::string> rowsAfter;
        const std::size_t boxesBefore = Backend.Boxes().size();
        EXPECT_EQ(Run([&](TUser& u) {
                      u.Click(ReportSaveAsButton);
                      // Read after the failed save, which shows that the dialog is still open and
                      // its list unchanged.
                      rowsAfter = u.Window().Control(ReportList).Rows;
                      u.Click(IDOK);
                  }),
                  IDOK);
        // Disarmed before the checks, so that a failure the save did not use up cannot hit them or
        // the next case.
        DisarmFileFailures();
        ASSERT_EQ(Backend.Boxes().size(), boxesBefore + (asked ? 2 : 1));
        EXPECT_EQ(Boxes().back(), (TBox{c.Message, "Hourvane Report", MB_OK, "REPORT"}));
        EXPECT_EQ(WhatIsAt(path), before);
        EXPECT_EQ(rowsAfter, FixtureLines("names"));
        EXPECT_TRUE(TemporariesIn(dir.Path()).empty());
        EXPECT_EQ(TaskTable.TaskCount, 5);
    }
}

TEST_F(ReportDialogTest, WithoutItsFilterStringSaveAsSaysSoAndStops) {
    const TResourceModule& program = ProgramModule();
    // A copy of the program's strings with the filter left out; templates and icons stay the same,
    // so the dialog itself still opens.
    std::vector<TStringResource> others;
    for (const TStringResource& string : program.Strings) {
        if (string.Id != SaveAsFilterString) {
            others.push_back(string);
        }
    }
    const TResourceModule withoutFilter{program.Templates, others, program.Icons};
    SetResourceModule(&withoutFilter);
    Backend.AnswerBox(IDOK);
    Run([](TUser& u) { u.Click(ReportSaveAsButton).Click(IDOK); });
    EXPECT_EQ(
        Boxes(),
        (std::vector<TBox>{{"Can't read filter string from resource!", "", MB_OK, "REPORT"}}));
    // The dialog gives up before it asks for a file name.
    EXPECT_TRUE(Backend.SaveAsCalls().empty());
    // The replacement is a local of this test, so the program's module is put back before it goes
    // out of scope.
    SetResourceModule(&program);
}

// One click on a reset button, the answer to its question, and the state expected afterwards.
struct TResetCase {
    const char* Name;
    int Button;
    int Answer;
    // Counted from 1, so 5 is T5; 0 means that no task is current.
    int16_t CurrentTask;
    // The table afterwards as name, work type, minutes.
    std::vector<TTaskRow> Tasks;
    int16_t CurrentAfter;
    bool StampRestarted;
    int Result;  // 0: the dialog stays open (then Done)
};

TEST_F(ReportDialogTest, TheTableResetsAskThenChangeTheTableAndEndTheDialog) {
    const std::vector<TTaskRow> eight = {{"T1", 1, 10}, {"T2", 2, 20}, {"T3", 3, 30},
                                         {"T4", 4, 40}, {"T5", 5, 50}, {"T6", 6, 60},
                                         {"T7", 7, 70}, {"T8", 8, 80}};
    // Zeroing clears the minutes only: names, work types and the number of tasks stay.
    std::vector<TTaskRow> zeroed = eight;
    for (TTaskRow& row : zeroed) {
        row.Minutes = 0;
    }
    const std::vector<TResetCase> cases = {
        {"erase keeps the current task alone, with no minutes",
         ReportEraseAllTasksButton,
         IDYES,
         5,
         {{"T5", 5, 0}},
         1,
         true,
         IDCANCEL},
        {"erase without a current task empties the table",
         ReportEraseAllTasksButton,
         IDYES,
         0,
         {},
         0,
         false,
         IDCANCEL},
        {"erase answered No", ReportEraseAllTasksButton, IDNO, 5, eight, 5, false, 0},
        {"zero times", ReportZeroTimesButton, IDYES, 3, zeroed, 3, true, IDCANCEL},
        {"zero times answered No", ReportZeroTimesButton, IDNO, 3, eight, 3, false, 0},
    };
    for (const TResetCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TaskTable = MakeTable(eight);
        TaskTable.CurrentTask = c.CurrentTask;
        // A value other than 1, so that a list put back to its top can be told from one left
        // alone.
        TaskTable.ListTopIndex = 4;
        BeginRunAt540();
        Backend.AnswerBox(c.Answer);
        const std::size_t boxesBefore = Backend.Boxes().size();
        const int result = Run([&](TUser& u) {
            u.Click(c.Button);
            // A Yes closes the dialog by itself, so Done is clicked only where it is still open,
            // after a No.
            if (!u.Window().IsClosed()) {
                u.Click(IDOK);
            }
        });
        EXPECT_EQ(result, c.Result == 0 ? IDOK : c.Result);
        ASSERT_EQ(Backend.Boxes().size(), boxesBefore + 1);
        EXPECT_EQ(Boxes().back(),
                  c.Button == ReportEraseAllTasksButton
                      ? (TBox{"Erase ALL TASKS?", "Hourvane Clear All", YesNoWarning, "REPORT"})
                      : (TBox{"Zero all times?", "Hourvane Zero Times", YesNoWarning, "REPORT"}));

        ASSERT_EQ(TaskTable.TaskCount, static_cast<int16_t>(c.Tasks.size()));
        // The arrays count from 0 and task numbers from 1: after the first case T5 lies in slot 0
        // and is current task 1.
        for (std::size_t i = 0; i < c.Tasks.size(); ++i) {
            EXPECT_STREQ(TaskTable.Names[i].Text, c.Tasks[i].Name.c_str());
            EXPECT_EQ(TaskTable.WorkType[i], c.Tasks[i].WorkType);
            EXPECT_EQ(TaskTable.TaskMinutes[i], c.Tasks[i].Minutes);
        }
        EXPECT_EQ(TaskTable.CurrentTask, c.CurrentAfter);
        // Only a confirmed erase moves the list back to the top; zeroing the times keeps its
        // position.
        EXPECT_EQ(TaskTable.ListTopIndex,
                  c.Button == ReportEraseAllTasksButton && c.Answer == IDYES ? 1 : 4);
        // The stamp moves to the reading's minute when the times are zeroed or the current task is
        // kept by an erase. It stays at 540 after a No, and after an erase with no current task.
        EXPECT_EQ(RunCredit.StampMinute(), c.StampRestarted ? RunCredit.ReadingMinute() : 540);
        EXPECT_EQ(RunCredit.RewriteStamp(), c.StampRestarted);
    }
    // The resets work on the table in memory; neither data file may appear in the program's
    // folder.
    EXPECT_TRUE(Dir.Read("hourvane.tsk") == "<missing>" && Dir.Read("hourvane.prv") == "<missing>")
        << "a table reset wrote a data file";
}

// With no rows there are no minutes to clear, yet a Yes still closes the dialog and restarts the
// stamp. An erase without a current task differs: it leaves the stamp alone.
TEST_F(ReportDialogTest, ZeroTimesOnAnEmptyTableStillRestartsTheStamp) {
    TaskTable = MakeTable({});
    Backend.AnswerBox(IDYES);
    EXPECT_EQ(Run([](TUser& u) { u.Click(ReportZeroTimesButton); }), IDCANCEL);
    EXPECT_EQ(TaskTable.TaskCount, 0);
    EXPECT_EQ(RunCredit.StampMinute(), RunCredit.ReadingMinute());
    EXPECT_TRUE(RunCredit.RewriteStamp());
}

}  // namespace
