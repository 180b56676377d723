#include <cstdint>

#include "corrections/dt_edit_dialog.h"
#include "corrections/really_dialog.h"
#include "editing/edit_command.h"
#include "editing/task_edit_dialog.h"
#include "ledger/activity_log.h"
#include "ledger/task_table.h"
#include "report/report_dialog.h"
#include "resources/strings.h"
#include "resources/templates.h"
#include "selector/main_dialog.h"
#include "shell/host/resource_module.h"

namespace {

constexpr const char* SelectToRemove = "Select the task to remove";
constexpr const char* SelectToModify = "Select the task to modify";

}  // namespace

void TMainDialog::CmReport() {
    RunReport(this, Run);
    UpdateDisplay();
}

// Replaces this start's credit with the minutes the user says were worked; the query proposes
// that credit, so OK on it changes nothing.
void TMainDialog::CmAccessTime() {
    if (Run.TaskTable.CurrentTask <= 0) {
        return;
    }
    const int32_t worked = QueryWorkTime(this, Run.RunCredit.Credited());
    if (!Run.RunCredit.Correct(worked)) {
        return;
    }
    ShowAccessTime(worked);
    if (Run.TaskTable.LoggingEnabled) {
        ShowFileOutcome(*this, AppendLogLine(Run, WorkTimeCorrectionLine(worked)));
    }
}

// The edited reading is credited in place of the old one: the credit goes back first, and
// UpdateClock's refresh credits the minutes from the stamp to the new reading.
void TMainDialog::CmCurrentTime() {
    if (EditDateTime(this, Run.RunCredit) != IDOK) {
        return;
    }
    if (Run.TaskTable.LoggingEnabled) {
        ShowFileOutcome(
            *this, AppendLogLine(Run, ClockResetLine(Run.RunCredit.Date(), Run.RunCredit.Time())));
    }
    if (MessageBox(FindString(ChangeSystemTimeString), FindString(TimeEditCaptionString),
                   MB_YESNO | MB_ICONQUESTION) == IDYES) {
        SetClockFromReading();
    }
    Run.RunCredit.TakeBack();
    UpdateClock();
}

// Add runs the task editor on a new slot and shows the list again, whether or not the task was
// added; Remove and Modify let the user pick the task from the list.
void TMainDialog::CmEdit() {
    switch (AskEditChoice(*this)) {
        case TEditChoice::Add:
            if (AddTaskWithEditor(*this, Run.TaskTable) != TAddResult::Refused) {
                UpdateDisplay();
            }
            break;
        case TEditChoice::Remove:
            EnterMode(RemoveMode, SelectToRemove);
            break;
        case TEditChoice::Modify:
            EnterMode(ModifyMode, SelectToModify);
            break;
        case TEditChoice::None:
            break;
    }
}

// The editor's answer does not matter: OK has stored the edits, Cancel nothing but the work
// type its constructor held in range.
void TMainDialog::CompleteModify() {
    EditTask(this, Run.TaskTable, SelectedTask);
    LeaveMode();
}
