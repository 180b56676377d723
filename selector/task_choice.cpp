#include "selector/task_choice.h"

#include "ledger/activity_log.h"
#include "ledger/clock.h"
#include "ledger/run.h"
#include "resources/strings.h"
#include "shell/files/file_store.h"
#include "shell/host/resource_module.h"
#include "shell/host/window.h"

namespace {}  // namespace

std::string ElapsedText(int32_t minutes) {
    return minutes < 0 ? "-" + HoursAndMinutes(-int64_t{minutes}) : HoursAndMinutes(minutes);
}

bool LoadRunFiles(TRun& run, std::string& refusal) {
    if (LoadTaskFile(run, &refusal) != TLoadResult::Loaded) {
        return false;
    }
    const TStamp stamp = LoadStampFile(run, run.TaskTable.TaskCount);
    if (stamp.Refusal != nullptr) {
        refusal = stamp.Refusal;
        return false;
    }
    run.RunCredit.Begin(stamp);
    run.TaskTable.CurrentTask = run.RunCredit.StampTask();
    return true;
}

TChoiceWrites ChooseTask(TRun& run, int16_t selected) {
    const int current = run.TaskTable.CurrentTask;
    if (selected == current) {
        // Staying on the task: the clock keeps running from the old stamp, so this start's
        // credit goes back.
        run.RunCredit.TakeBack();
        if (run.RunCredit.RewriteStamp()) {
            return TChoiceWrites::TaskChange;
        }
        if (run.RunCredit.StampTask() != current) {
            // The task has moved in the list since the start.
            run.RunCredit.KeepStampMoment();
            return TChoiceWrites::TaskChange;
        }
        return TChoiceWrites::TasksOnly;
    }
    if (selected <= run.TaskTable.TaskCount) {
        run.RunCredit.CommitChange();
        return TChoiceWrites::TaskChange;
    }
    return TChoiceWrites::Nothing;
}

void ChooseShutDown(TRun& run) {
    run.RunCredit.CommitChange();
}

// The stamp and the task file are both written and synced before either is put in place, and
// neither moves unless both were written whole (a new stamp beside the old minutes would lose
// this run's time); they are renamed back to back (a run killed between the two renames is
// completed at the next start), and the log line follows only once both are in place, so that
// the log never records a change that did not happen. Each writer shows its own failure, in
// the order of the steps.
bool CommitTaskChange(const TRun& run, TWindow& owner, int16_t selected) {
    TReplacement stamp;
    PrepareStampFile(run, stamp, selected);
    TReplacement tasks;
    PrepareTaskFile(run, tasks);
    CommitReplacements({&stamp, &tasks});
    // A failed sync of the folder after the renames leaves both files in place all the same.
    auto inPlace = [](TFileResult result) {
        return result == TFileResult::Ok || result == TFileResult::CloseFailed;
    };
    TFileOutcome logged;
    if (run.TaskTable.LoggingEnabled && !run.RunCredit.RewriteStamp() && inPlace(stamp.Result()) &&
        inPlace(tasks.Result())) {
        logged = LogTaskChange(run, selected);
    }
    ShowFileOutcome(owner, StampFileOutcome(stamp.Result()));
    ShowFileOutcome(owner, logged);
    if (tasks.Failure().Step == TFileStep::Apart) {
        owner.MessageBox(FindString(PairApartString));
    } else {
        ShowFileOutcome(owner, TaskFileOutcome(tasks.Result()));
    }
    return stamp.Result() == TFileResult::Ok && logged.Written() &&
           tasks.Result() == TFileResult::Ok;
}

bool SaveTasks(const TRun& run, TWindow& owner) {
    const TFileOutcome saved = SaveTaskFile(run);
    ShowFileOutcome(owner, saved);
    return saved.Written();
}
