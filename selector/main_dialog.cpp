#include "selector/main_dialog.h"

#include <cstdio>

#include "corrections/dt_edit_dialog.h"
#include "corrections/really_dialog.h"
#include "ledger/activity_log.h"
#include "ledger/clock.h"
#include "ledger/task_table.h"
#include "resources/templates.h"
#include "shell/base/text_bytes.h"

namespace {

// Above eight hours the user is asked whether they really worked that long.
constexpr int32_t LongestUnaskedMinutes = 480;

constexpr const char* WelcomeTitle = "Welcome To Hourvane.  Select Your Task";
constexpr const char* EmptyListHint = "No tasks yet: choose Edit, then Add.";
constexpr const char* CurrentTaskTitle = "Current Task=";
constexpr const char* ReallyThatLong = "?  Did you REALLY work that long?";
constexpr const char* ReallyCaption = "Hourvane";
constexpr const char* CloseWithoutTask = "Close Without Activating Any Task";

const TTaskName& NameOf(int task) {
    return TaskTable.Names[static_cast<std::size_t>(task - 1)];
}

}  // namespace

std::string NamePrefix(int task) {
    return std::string(CutText(NameText(NameOf(task)), TaskLine1Width));
}

TMainDialog::TMainDialog(TWindow* parent, std::string_view templateName)
    : TDialog(parent, templateName) {}

std::span<const TResponseEntry> TMainDialog::Responses() const {
    static constexpr TResponseEntry table[] = {
        OnCommand<&TMainDialog::CmOk>(IDOK),
        OnNotify<&TMainDialog::CmOk>(MainTaskList, LBN_DBLCLK),
        OnNotify<&TMainDialog::EvListSelChange>(MainTaskList, LBN_SELCHANGE),
        OnCommand<&TMainDialog::CmCancel>(IDCANCEL),
        OnCommand<&TMainDialog::CmShutDown>(MainShutDownButton),
        OnCommand<&TMainDialog::CmReport>(MainReportButton),
        OnCommand<&TMainDialog::CmSortByName>(MainSortByNameButton),
        OnCommand<&TMainDialog::CmSortBySize>(MainSortBySizeButton),
        OnCommand<&TMainDialog::CmSortByType>(MainSortByTypeButton),
        OnCommand<&TMainDialog::CmSwapTasks>(MainSwapTasksButton),
        OnCommand<&TMainDialog::CmLogging>(MainLoggingCheck),
        OnCommand<&TMainDialog::CmCurrentTime>(MainCurrentTimeArea),
        OnCommand<&TMainDialog::CmAccessTime>(MainAccessTimeArea),
        OnCommand<&TMainDialog::CmEdit>(MainEditButton),
    };
    return table;
}

void TMainDialog::SetupWindow() {
    TDialog::SetupWindow();
    // A first start meets an empty list: the hint says how a task gets there.
    SetEmptyListHint(MainTaskList, EmptyListHint);
    if (!LoadTasks()) {
        return;
    }
    if (!LoadStamp()) {
        return;
    }
    ReadClock();
    if (RunCredit.ClockIsBehindStamp() && EditDateTime(this) == IDOK) {
        SetClockFromReading();
    }
    SelectorMode = NormalMode;
    UpdateClock();
}

// Saving over a task file that could not be read would lose it, so such a run ends at once
// with the reason and writes nothing.
bool TMainDialog::LoadTasks() {
    std::string refusal;
    if (LoadTaskFile(&refusal) == TLoadResult::Loaded) {
        return true;
    }
    MessageBox(refusal);
    CloseWithoutWriting();
    return false;
}

// A stamp file that is there but cannot be read is refused as the task file is: replacing it
// at the commit would lose the minutes since that stamp.
bool TMainDialog::LoadStamp() {
    const TStamp stamp = LoadStampFile(TaskTable.TaskCount);
    if (stamp.Refusal != nullptr) {
        MessageBox(stamp.Refusal);
        CloseWithoutWriting();
        return false;
    }
    RunCredit.Begin(stamp);
    TaskTable.CurrentTask = RunCredit.StampTask();
    return true;
}

void TMainDialog::SetClockFromReading() {
    if (!SetSystemClock(NowDate, NowTime)) {
        MessageBox(ClockRefusalText());
    }
}

void TMainDialog::UpdateClock() {
    SetDlgItemText(MainCurrentTimeText, TimeText(NowTime));
    SetDlgItemText(MainCurrentDateText, DateText(NowDate));
    SetDlgItemText(MainCurrentDayText, RunCredit.Weekday());
    ElapsedCredited = 0;
    UpdateDisplay();
}

void TMainDialog::UpdateDisplay() {
    SendDlgItemMessage(MainTaskList, LB_RESETCONTENT);
    for (int task = 1; task <= TaskTable.TaskCount; ++task) {
        SendDlgItemMessage(MainTaskList, LB_ADDSTRING, 0, DisplayName(NameOf(task)).c_str());
    }
    CheckDlgButton(MainLoggingCheck, TaskTable.LoggingEnabled != 0);
    SendDlgItemMessage(MainTaskList, LB_SETTOPINDEX, TaskTable.ListTopIndex - 1);

    const int current = TaskTable.CurrentTask;
    if (current == 0) {
        ShowNoCurrentTask();
        ElapsedCredited = 1;
        return;
    }

    SelectedTask = static_cast<int16_t>(current);
    SendDlgItemMessage(MainTaskList, LB_SETCURSEL, current - 1);
    SetDlgItemText(IDOK, RemainOnTaskCaption);

    ElapsedCorrected = 0;
    const int32_t elapsed = RunCredit.MeasureElapsed();

    const std::string title = CurrentTaskTitle + DisplayName(NameOf(current));
    SetDlgItemText(MainTitleText, title);
    SetDlgItemText(MainLastTimeText, TimeText(RunCredit.StampTime()));
    SetDlgItemText(MainLastDayText, RunCredit.StampWeekday());
    SetDlgItemText(MainLastDateText, DateText(RunCredit.StampDate()));

    if (elapsed < 0) {
        RunCredit.ReplaceElapsed(QueryWorkTime(this, 0));
        ElapsedCorrected = 1;
    }
    if (!ElapsedCredited && RunCredit.Elapsed() > LongestUnaskedMinutes) {
        ConfirmLongElapsedTime(title);
    }
    ShowAccessTime(RunCredit.Elapsed());
    if (!ElapsedCredited) {
        RunCredit.Credit();
    }
    if (TaskTable.LoggingEnabled && ElapsedCorrected) {
        AppendLogLine(*this, WorkTimeCorrectionLine(RunCredit.Elapsed()));
    }
    ElapsedCredited = 1;
}

void TMainDialog::ShowAccessTime(int32_t minutes) {
    SetDlgItemText(MainAccessTimeText, HoursAndMinutes(minutes));
}

void TMainDialog::ShowNoCurrentTask() {
    SetDlgItemText(MainLastTimeText, "");
    SetDlgItemText(MainLastDayText, "");
    SetDlgItemText(MainLastDateText, "");
    SetDlgItemText(MainAccessTimeText, "");
    SetDlgItemText(MainTitleText, WelcomeTitle);
    SetDlgItemText(IDOK, CloseWithoutTask);
    SelectedTask = 0;
    SendDlgItemMessage(MainTaskList, LB_SETCURSEL, -1);
}

void TMainDialog::ConfirmLongElapsedTime(const std::string& title) {
    const int answer =
        MessageBox(title + ReallyThatLong, ReallyCaption, MB_YESNO | MB_ICONQUESTION);
    if (answer == IDNO) {
        RunCredit.ReplaceElapsed(QueryWorkTime(this, RunCredit.Elapsed()));
        ElapsedCorrected = 1;
    }
}

void TMainDialog::CmOk() {
    switch (SelectorMode) {
        case NormalMode:
            CommitChoice();
            break;
        case SwapFirstMode:
            PickFirstSwapTask();
            break;
        case SwapSecondMode:
            if (SelectedTask == 0 || SelectedTask == SwapFirst) {
                LeaveMode();
            } else {
                CompleteSwap();
            }
            break;
        case RemoveMode:
            if (SelectedTask == 0) {
                LeaveMode();
            } else {
                CompleteRemove();
            }
            break;
        case ModifyMode:
            if (SelectedTask == 0) {
                LeaveMode();
            } else {
                CompleteModify();
            }
            break;
        default:
            break;
    }
}

void TMainDialog::CommitChoice() {
    const int current = TaskTable.CurrentTask;
    if (SelectedTask == current) {
        // Staying on the task: the clock keeps running from the old stamp, so this start's
        // credit goes back.
        RunCredit.TakeBack();
        if (RunCredit.RewriteStamp()) {
            CommitTaskChange();
        } else if (RunCredit.StampTask() != current) {
            // The task has moved in the list since the start.
            RunCredit.KeepStampMoment();
            CommitTaskChange();
        } else {
            SaveTasksAndClose();
        }
    } else if (SelectedTask <= TaskTable.TaskCount) {
        RunCredit.CommitChange();
        CommitTaskChange();
    }
}

// Nothing is timed from now on; the minutes credited at this start stay with the task.
void TMainDialog::CmShutDown() {
    SelectedTask = 0;
    RunCredit.CommitChange();
    CommitTaskChange();
}

// Each writer shows its own failure and the commit goes on: the dialog closes in every case.
// The stamp and the task file are both written and synced before either is put in place,
// then renamed back to back (a run killed between the two renames is completed at the next
// start), and the log line follows once they are in place, so that a crash never leaves a
// new stamp beside the old minutes nor a line for a change that did not happen. The messages
// come in the order of the steps.
void TMainDialog::CommitTaskChange() {
    TReplacement stamp;
    PrepareStampFile(stamp, SelectedTask);
    RememberListTop();
    TReplacement tasks;
    PrepareTaskFile(tasks);
    CommitReplacements({&stamp, &tasks});
    TFileResult logged = TFileResult::Ok;
    if (TaskTable.LoggingEnabled && !RunCredit.RewriteStamp()) {
        logged = WriteTaskChange(SelectedTask);
    }
    ReportStampFile(*this, stamp.Result());
    ReportLogResult(*this, logged);
    ReportTaskFile(*this, tasks.Result());
    CmCancel();
}

void TMainDialog::SaveTasksAndClose() {
    RememberListTop();
    SaveTaskFile(*this);
    CmCancel();
}

// In a mode, Cancel (and Escape) only leaves the mode.
void TMainDialog::CmCancel() {
    if (SelectorMode == NormalMode) {
        CloseWithoutWriting();
    } else {
        LeaveMode();
    }
}

TMainDialog::~TMainDialog() {
    FreeTaskTable();
}

void TMainDialog::CloseWithoutWriting() {
    FreeTaskTable();
    CloseWindow(IDCANCEL);
}
