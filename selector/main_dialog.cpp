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
    if (!LoadFiles()) {
        return;
    }
    ReadClock();
    if (RunCredit.ClockIsBehindStamp() && EditDateTime(this) == IDOK) {
        SetClockFromReading();
    }
    SelectorMode = NormalMode;
    UpdateClock();
}

// Saving over a task file or a stamp that could not be read would lose it, so such a run ends
// at once with the reason and writes nothing.
bool TMainDialog::LoadFiles() {
    std::string refusal;
    if (LoadRunFiles(refusal)) {
        return true;
    }
    MessageBox(refusal);
    CloseWithoutWriting();
    return false;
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
        return;
    }

    SelectedTask = static_cast<int16_t>(current);
    SendDlgItemMessage(MainTaskList, LB_SETCURSEL, current - 1);
    SetDlgItemText(IDOK, RemainOnTaskCaption);

    const std::string title = CurrentTaskTitle + DisplayName(NameOf(current));
    SetDlgItemText(MainTitleText, title);
    SetDlgItemText(MainLastTimeText, TimeText(RunCredit.StampTime()));
    SetDlgItemText(MainLastDayText, RunCredit.StampWeekday());
    SetDlgItemText(MainLastDateText, DateText(RunCredit.StampDate()));

    // A display-only refresh measures nothing again: it would show, offer and ask about
    // minutes other than those credited, and a negative count would bring the work time
    // query back whose answer is never credited.
    if (!RunCredit.HasCredited()) {
        CreditElapsedTime(title);
    }
    ShowAccessTime(RunCredit.Credited());
}

// The minutes from the stamp to the reading, corrected by the user where they cannot be
// right (the clock behind the stamp) or may not be (above eight hours), are credited, and a
// correction is logged: what is shown, logged and credited is the one value.
void TMainDialog::CreditElapsedTime(const std::string& title) {
    bool corrected = false;
    if (RunCredit.MeasureElapsed() < 0) {
        RunCredit.ReplaceElapsed(QueryWorkTime(this, 0));
        corrected = true;
    }
    if (RunCredit.Elapsed() > LongestUnaskedMinutes && ConfirmLongElapsedTime(title)) {
        corrected = true;
    }
    RunCredit.Credit();
    if (TaskTable.LoggingEnabled && corrected) {
        AppendLogLine(*this, WorkTimeCorrectionLine(RunCredit.Credited()));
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
    RunCredit.ReplaceElapsed(QueryWorkTime(this, RunCredit.Elapsed()));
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
    switch (ChooseTask(SelectedTask)) {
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
    ChooseShutDown();
    CommitTaskChange();
}

// The dialog closes in every case, whatever the writers reported.
void TMainDialog::CommitTaskChange() {
    RememberListTop();
    ::CommitTaskChange(*this, SelectedTask);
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
