#include "selector/task_choice.h"

#include <cstdio>

#include "ledger/activity_log.h"
#include "ledger/clock.h"
#include "ledger/run_credit.h"
#include "ledger/task_table.h"
#include "shell/files/file_store.h"

std::string ElapsedText(int32_t minutes) {
    const int64_t magnitude = minutes < 0 ? -int64_t{minutes} : minutes;
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld:%02ld", minutes < 0 ? "-" : "",
                  static_cast<long>(magnitude / 60), static_cast<long>(magnitude % 60));
    return text;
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

bool CommitTaskChange(TWindow& owner, int16_t selected) {
    TReplacement stamp;
    PrepareStampFile(stamp, selected);
    TReplacement tasks;
    PrepareTaskFile(tasks);
    CommitReplacements({&stamp, &tasks});
    TFileResult logged = TFileResult::Ok;
    if (TaskTable.LoggingEnabled && !RunCredit.RewriteStamp()) {
        logged = WriteTaskChange(selected);
    }
    ReportStampFile(owner, stamp.Result());
    ReportLogResult(owner, logged);
    ReportTaskFile(owner, tasks.Result());
    return stamp.Result() == TFileResult::Ok && logged == TFileResult::Ok &&
           tasks.Result() == TFileResult::Ok;
}
