// The commit with each call of the file layer made to fail in turn, once or from then on: every
// data file is afterwards exactly as it was or exactly as the commit writes it, the stamp and the
// task file both old or both new, the log's line there only beside a new pair, the failure
// always shown by its writer's message, and no temporary left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "resources/templates.h"
#include "shell/files/file_store.h"
#include "tests/selector/main_dialog_fixture.h"

namespace {

const std::string OldLog = "05.11.1997 09:00:00 Budget\r\n";

struct TFile {
    const char* Name;
    const char* Upper;  // as the messages name it
    std::string Old;
    std::string New;
    const char* CantOpen;
};

// The message a file that stayed as it was shows for a failure of `call`.
std::string MessageFor(const TFile& file, TFileCall call) {
    switch (call) {
        case TFileCall::Open:
            return std::string("Error: ") + file.CantOpen;
        case TFileCall::Close:
            return std::string("Error: ") + file.Upper + " didn't close correctly";
        default:
            return std::string("Error: Couldn't write to ") + file.Upper + " correctly";
    }
}

// The stamp and the task file move together or not at all, and the log gains its line only
// when they moved. Of a pair that stayed as it was, a file whose call failed shows its writer's
// message for that call and one held back for the other's failure none; a replacement whose
// temporary did not close was never written.
void ExpectWholeCommitOrNone(const TProgramRun& run, const std::vector<TFile>& files,
                             TFileCall call, const std::vector<std::string>& boxes) {
    const TFile& stamp = files[0];
    const TFile& log = files[1];
    const TFile& tasks = files[2];
    auto shown = [&](const TFile& file) {
        return static_cast<int>(std::count_if(
            boxes.begin(), boxes.end(),
            [&](const std::string& box) { return box.find(file.Upper) != std::string::npos; }));
    };
    for (const TFile& file : files) {
        const std::string now = run.Dir.Read(file.Name);
        ASSERT_TRUE(now == file.Old || now == file.New) << file.Name << " is neither old nor new";
    }
    const TFileCall failed = call == TFileCall::Close ? TFileCall::Write : call;
    const bool moved = run.Dir.Read(stamp.Name) == stamp.New;
    ASSERT_EQ(run.Dir.Read(tasks.Name) == tasks.New, moved) << "a mixed pair";
    std::vector<std::string> expected;
    if (!moved) {
        EXPECT_EQ(run.Dir.Read(log.Name), log.Old) << "a line for a change that did not happen";
        EXPECT_EQ(shown(log), 0);
        EXPECT_GE(shown(stamp) + shown(tasks), 1) << "nothing said why the pair stayed old";
        for (const TFile* file : {&stamp, &tasks}) {
            EXPECT_LE(shown(*file), 1) << file->Name;
            if (shown(*file) == 1) {
                expected.push_back(MessageFor(*file, failed));
            }
        }
    } else {
        for (const TFile* file : {&stamp, &log, &tasks}) {
            if (run.Dir.Read(file->Name) == file->Old) {  // the log: its own failure
                EXPECT_EQ(shown(*file), 1) << file->Name;
                expected.push_back(MessageFor(*file, failed));
                continue;
            }
            // In place: no message, or only that its folder or its close failed.
            EXPECT_LE(shown(*file), 1) << file->Name;
            if (shown(*file) == 1) {
                expected.push_back(MessageFor(*file, TFileCall::Close));
            }
        }
    }
    EXPECT_EQ(boxes, expected);  // in the order stamp, log, task file
    EXPECT_TRUE(TemporariesIn(run.Dir.Path()).empty());
}

// Runs the commit (Budget was current; the user chooses Mail) with the failure armed as it
// starts; the boxes shown, in order.
std::vector<std::string> Commit(TProgramRun& run, bool withLog, TFileCall call, int nth,
                                bool persistent) {
    run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
    run.Dir.Write("hourvane.prv", StampText(1, "05.11.1997", "09:00:00", 540));
    if (withLog) {
        run.Dir.Write("hourvane.log", OldLog);
    }
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
    run.Backend.AnswerOkBoxes();
    const std::size_t before = run.Backend.Boxes().size();
    run.Run([&](TUser& u) {
        if (nth > 0) {
            ArmFileFailure(call, nth, call == TFileCall::Write ? ENOSPC : EIO, persistent);
        }
        u.DoubleClick(MainTaskList, 1);
    });
    DisarmFileFailures();
    std::vector<std::string> boxes;
    for (std::size_t i = before; i < run.Backend.Boxes().size(); ++i) {
        boxes.push_back(run.Backend.Boxes()[i].Text);
    }
    return boxes;
}

// With a log and without one: a log that the failed append would have created is not left.
TEST(SelectorCommitFaults, NoFailureOfAnyCallLosesAFileOrHidesItsMessage) {
    int failedRuns = 0;
    for (const bool withLog : {true, false}) {
        SCOPED_TRACE(withLog ? "with a log" : "without a log");
        TProgramRun undisturbed;
        ASSERT_TRUE(Commit(undisturbed, withLog, TFileCall::Open, 0, false).empty());
        const std::vector<TFile> files = {
            {"hourvane.prv", "HOURVANE.PRV", StampText(1, "05.11.1997", "09:00:00", 540),
             undisturbed.Stamp(), "Can't open HOURVANE.PRV for output"},
            {"hourvane.log", "HOURVANE.LOG", withLog ? OldLog : "<missing>", undisturbed.Log(),
             " Can't open HOURVANE.LOG for output"},
            {"hourvane.tsk", "HOURVANE.TSK", ThreeTasks(true, 120, 30, 0), undisturbed.Tasks(),
             "Can't open HOURVANE.TSK for output"},
        };
        for (const TFile& file : files) {
            ASSERT_NE(file.Old, file.New) << file.Name;
        }
        for (const TFileCall call : {TFileCall::Open, TFileCall::Write, TFileCall::Fsync,
                                     TFileCall::Rename, TFileCall::Close}) {
            for (const bool persistent : {false, true}) {
                for (int nth = 1;; ++nth) {
                    SCOPED_TRACE("call kind " + std::to_string(static_cast<int>(call)) +
                                 ", number " + std::to_string(nth) +
                                 (persistent ? " and on" : " once"));
                    TProgramRun run;
                    const std::vector<std::string> boxes =
                        Commit(run, withLog, call, nth, persistent);
                    if (boxes.empty()) {
                        // Fewer calls of this kind than nth: every file is new.
                        for (const TFile& file : files) {
                            EXPECT_EQ(run.Dir.Read(file.Name), file.New) << file.Name;
                        }
                        break;
                    }
                    ++failedRuns;
                    ExpectWholeCommitOrNone(run, files, call, boxes);
                    ASSERT_LT(nth, 40) << "the failure never stops firing";
                }
            }
        }
    }
    EXPECT_GE(failedRuns, 40);
}

}  // namespace
