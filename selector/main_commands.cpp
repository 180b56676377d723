#include <cstdint>

#include "corrections/dt_edit_dialog.h"
#include "corrections/really_dialog.h"
#include "ledger/activity_log.h"
#include "ledger/task_table.h"
#include "report/report_dialog.h"
#include "resources/templates.h"
#include "selector/main_dialog.h"

namespace {

constexpr const char* ChangeSystemTime = "Do you want to change the system time?";
constexpr const char* TimeEditCaption = "Hourvane Time/Date Edit";

}  // namespace

void TMainDialog::CmReport() {
    RunReport(this);
    UpdateDisplay();
}

// Replaces this start's credit with the minutes the user says were worked.
void TMainDialog::CmAccessTime() {
    if (TaskTable.CurrentTask <= 0) {
        return;
    }
    const int32_t worked = QueryWorkTime(this, ElapsedMinutes);
    if (worked == ElapsedMinutes) {
        return;
    }
    CreditCurrentTask(int64_t{worked} - CreditedMinutes);
    CreditedMinutes = worked;
    ElapsedMinutes = worked;
    ShowAccessTime(worked);
    if (TaskTable.LoggingEnabled) {
        AppendLogLine(*this, WorkTimeCorrectionLine(worked));
    }
}

// The edited reading is credited in place of the old one: the credit goes back first, and
// UpdateClock's refresh credits the minutes from the stamp to the new reading.
void TMainDialog::CmCurrentTime() {
    if (EditDateTime(this) != IDOK) {
        return;
    }
    if (TaskTable.LoggingEnabled) {
        AppendLogLine(*this, ClockResetLine(NowDate, NowTime));
    }
    if (MessageBox(ChangeSystemTime, TimeEditCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        SetClockFromReading();
    }
    if (TaskTable.CurrentTask > 0) {
        CreditCurrentTask(-int64_t{CreditedMinutes});
    }
    UpdateClock();
}

void TMainDialog::CompleteModify() {
    LeaveMode();
}
