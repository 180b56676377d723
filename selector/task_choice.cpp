#include "selector/task_choice.h"

#include <cstdio>

#include "ledger/activity_log.h"
#include "ledger/clock.h"
#include "ledger/run_credit.h"
#include "ledger/task_table.h"
#include "resources/strings.h"
#include "shell/files/file_store.h"
#include "shell/host/resource_module.h"
#include "shell/host/window.h"

namespace {}  // namespace

std::string ElapsedText(int32_t minutes) {
    return minutes < 0 ? "-" + HoursAndMinutes(-int64_t{minutes}) : HoursAndMinutes(minutes);
}

bool LoadRunFiles(std::string& refusal) {
    if (LoadTaskFile(&refusal) != TLoadResult::Loaded) {
        return false;
    }
    const TStamp stamp = LoadStampFile(TaskTable.TaskCount);
    if (stamp.Refusal != nullptr) {
        refusal = stamp.Refusal;
        return false;
    }
    RunCredit.Begin(stamp);
    TaskTable.CurrentTask = RunCredit.StampTask();
    return true;
}

TChoiceWrites ChooseTask(int16_t selected) {
    const int current = TaskTable.CurrentTask;
    if (selected == current) {
        // Staying on the task: the clock keeps running from the old stamp, so this start's
        // credit goes back.
        RunCredit.TakeBack();
        if (RunCredit.RewriteStamp()) {
            return TChoiceWrites::TaskChange;
        }
        if (RunCredit.StampTask() != current) {
            // The task has moved in the list since the start.
            RunCredit.KeepStampMoment();
            return TChoiceWrites::TaskChange;
        }
        return TChoiceWrites::TasksOnly;
    }
    if (selected <= TaskTable.TaskCount) {
        RunCredit.CommitChange();
        return TChoiceWrites::TaskChange;
    }
    return TChoiceWrites::Nothing;
}

void ChooseShutDown() {
    RunCredit.CommitChange();
}

// The stamp and the task file are both written and synced before either is put in place, and
// neither moves unless both were written whole (a new stamp beside the old minutes would lose
// this run's time); they are renamed back to back (a run killed between the two renames is
// completed at the next start), and the log line follows only once both are in place, so that
// the log never records a change that did not happen. Each writer shows its own failure, in
// the order of the steps.
bool CommitTaskChange(TWindow& owner, int16_t selected) {
    TReplacement stamp;
    PrepareStampFile(stamp, selected);
    TReplacement tasks;
    PrepareTaskFile(tasks);
    CommitReplacements({&stamp, &tasks});
    // A failed sync of the folder after the renames leaves both files in place all the same.
    auto inPlace = [](TFileResult result) {
        return result == TFileResult::Ok || result == TFileResult::CloseFailed;
    };
    TFileResult logged = TFileResult::Ok;
    if (TaskTable.LoggingEnabled && !RunCredit.RewriteStamp() && inPlace(stamp.Result()) &&
        inPlace(tasks.Result())) {
        logged = WriteTaskChange(selected);
    }
    ReportStampFile(owner, stamp.Result());
    ReportLogResult(owner, logged);
    if (tasks.Failure().Step == TFileStep::Apart) {
        owner.MessageBox(FindString(PairApartString));
    } else {
        ReportTaskFile(owner, tasks.Result());
    }
    return stamp.Result() == TFileResult::Ok && logged == TFileResult::Ok &&
           tasks.Result() == TFileResult::Ok;
}
