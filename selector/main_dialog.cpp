#include "selector/main_dialog.h"

#include "corrections/dt_edit_dialog.h"
#include "corrections/really_dialog.h"
#include "ledger/activity_log.h"
#include "ledger/clock.h"
#include "ledger/task_table.h"
#include "resources/strings.h"
#include "resources/templates.h"
#include "selector/task_choice.h"
#include "shell/base/text_bytes.h"
#include "shell/host/resource_module.h"

namespace {

constexpr const char* WelcomeTitle = "Welcome To Hourvane.  Select Your Task";
constexpr const char* EmptyListHint = "No tasks yet: choose Edit, then Add.";
constexpr const char* CurrentTaskTitle = "Current Task=";
constexpr const char* CloseWithoutTask = "Close Without Activating Any Task";

}  // namespace

std::string NamePrefix(const TTaskTable& table, int task) {
    return std::string(CutText(NameText(NameOf(table, task)), TaskLine1Width));
}

TMainDialog::TMainDialog(TWindow* parent, std::string_view templateName, TRun& run)
    : TDialog(parent, templateName), Run(run) {}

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
    if (!LoadFiles()) {
        return;
    }
    ReadClock(Run.RunCredit);
    if (Run.RunCredit.ClockIsBehindStamp() && EditDateTime(this, Run.RunCredit) == IDOK) {
        SetClockFromReading();
    }
    SelectorMode = NormalMode;
    UpdateClock();
}

// Saving over a task file or a stamp that could not be read would lose it, so such a run ends
// at once with the reason and writes nothing.
bool TMainDialog::LoadFiles() {
    std::string refusal;
    if (LoadRunFiles(Run, refusal)) {
        return true;
    }
    MessageBox(refusal);
    CloseWithoutWriting();
    return false;
}

void TMainDialog::SetClockFromReading() {
    if (!SetSystemClock(Run.RunCredit.Date(), Run.RunCredit.Time())) {
        MessageBox(ClockRefusalText());
    }
}

void TMainDialog::UpdateClock() {
    SetDlgItemText(MainCurrentTimeText, TimeText(Run.RunCredit.Time()));
    SetDlgItemText(MainCurrentDateText, DateText(Run.RunCredit.Date()));
    SetDlgItemText(MainCurrentDayText, Run.RunCredit.Weekday());
    UpdateDisplay();
}

void TMainDialog::UpdateDisplay() {
    SendDlgItemMessage(MainTaskList, LB_RESETCONTENT);
    for (int task = 1; task <= Run.TaskTable.TaskCount; ++task) {
        SendDlgItemMessage(MainTaskList, LB_ADDSTRING, 0,
                           DisplayName(NameOf(Run.TaskTable, task)).c_str());
    }
    CheckDlgButton(MainLoggingCheck, Run.TaskTable.LoggingEnabled != 0);
    SendDlgItemMessage(MainTaskList, LB_SETTOPINDEX, Run.TaskTable.ListTopIndex - 1);

    const int current = Run.TaskTable.CurrentTask;
    if (current == 0) {
        ShowNoCurrentTask();
        return;
    }

    SelectedTask = static_cast<int16_t>(current);
    SendDlgItemMessage(MainTaskList, LB_SETCURSEL, current - 1);
    SetDlgItemText(IDOK, RemainOnTaskCaption);

    const std::string title = CurrentTaskTitle + DisplayName(NameOf(Run.TaskTable, current));
    SetDlgItemText(MainTitleText, title);
    SetDlgItemText(MainLastTimeText, TimeText(Run.RunCredit.StampTime()));
    SetDlgItemText(MainLastDayText, Run.RunCredit.StampWeekday());
    SetDlgItemText(MainLastDateText, DateText(Run.RunCredit.StampDate()));

    // A display-only refresh measures nothing again: it would show, offer and ask about
    // minutes other than those credited, and a negative count would bring the work time
    // query back whose answer is never credited.
    if (!Run.RunCredit.HasCredited()) {
        CreditElapsedTime(title);
    }
    ShowAccessTime(Run.RunCredit.Credited());
}

// The minutes from the stamp to the reading, corrected by the user where they cannot be
// right (the clock behind the stamp) or may not be (above eight hours), are credited, and a
// correction is logged: what is shown, logged and credited is the one value.
void TMainDialog::CreditElapsedTime(const std::string& title) {
    bool corrected = false;
    if (Run.RunCredit.MeasureElapsed() < 0) {
        Run.RunCredit.ReplaceElapsed(QueryWorkTime(this, 0));
        corrected = true;
    }
    if (Run.RunCredit.Elapsed() > LongestUnaskedMinutes && ConfirmLongElapsedTime(title)) {
        corrected = true;
    }
    Run.RunCredit.Credit();
    if (Run.TaskTable.LoggingEnabled && corrected) {
        ShowFileOutcome(*this,
                        AppendLogLine(Run, WorkTimeCorrectionLine(Run.RunCredit.Credited())));
    }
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

// True when the user said No and the work time query replaced the minutes.
bool TMainDialog::ConfirmLongElapsedTime(const std::string& title) {
    const int answer = MessageBox(title + FindString(ReallyThatLongString),
                                  FindString(ReallyCaptionString), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDNO) {
        return false;
    }
    Run.RunCredit.ReplaceElapsed(QueryWorkTime(this, Run.RunCredit.Elapsed()));
    return true;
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
    switch (ChooseTask(Run, SelectedTask)) {
        case TChoiceWrites::TaskChange:
            CommitTaskChange();
            break;
        case TChoiceWrites::TasksOnly:
            SaveTasksAndClose();
            break;
        case TChoiceWrites::Nothing:
            break;
    }
}

// Nothing is timed from now on; the minutes credited at this start stay with the task.
void TMainDialog::CmShutDown() {
    SelectedTask = 0;
    ChooseShutDown(Run);
    CommitTaskChange();
}

// The dialog closes in every case, whatever the writers reported.
void TMainDialog::CommitTaskChange() {
    RememberListTop();
    ::CommitTaskChange(Run, *this, SelectedTask);
    CmCancel();
}

void TMainDialog::SaveTasksAndClose() {
    RememberListTop();
    SaveTasks(Run, *this);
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
    FreeTaskTable(Run.TaskTable);
}

void TMainDialog::CloseWithoutWriting() {
    FreeTaskTable(Run.TaskTable);
    CloseWindow(IDCANCEL);
}
