#include "selector/main_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "corrections/dt_edit_dialog.h"
#include "corrections/really_dialog.h"
#include "ledger/activity_log.h"
#include "ledger/task_table.h"
#include "resources/templates.h"
#include "shell/base/text_bytes.h"

namespace {

constexpr int32_t MinutesPerDay = 1440;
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
    StampTask = TaskTable.CurrentTask;
    NowMinuteOfDay = MinuteOfDay(NowTime);
    TodayDayNumber = DayNumber(NowDate);
    if (ClockIsBehindStamp() && EditDateTime(this) == IDOK) {
        SetClockFromReading();
    }
    RewriteStamp = 0;
    CreditedMinutes = 0;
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
    TaskTable.CurrentTask = stamp.Loaded ? stamp.Task : 0;
    StampDayNumber = stamp.Loaded ? stamp.DayNumber : 0;
    if (!stamp.Loaded) {
        StampMinute = 0;
        return true;
    }
    StampDate = stamp.Date;
    StampTime = stamp.Time;
    StampMinute = stamp.Minute;
    StampMinuteOfDay = stamp.Minute;
    std::memcpy(StampWeekday, stamp.Weekday, sizeof StampWeekday);
    return true;
}

bool TMainDialog::ClockIsBehindStamp() const {
    return StampDayNumber > TodayDayNumber ||
           (StampDayNumber == TodayDayNumber && StampMinute > NowMinuteOfDay);
}

void TMainDialog::SetClockFromReading() {
    if (!SetSystemClock(NowDate, NowTime)) {
        MessageBox(ClockRefusalText());
    }
}

void TMainDialog::UpdateClock() {
    NowMinuteOfDay = MinuteOfDay(NowTime);
    TodayDayNumber = DayNumber(NowDate);
    SetDlgItemText(MainCurrentTimeText, TimeText(NowTime));
    SetDlgItemText(MainCurrentDateText, DateText(NowDate));
    SetDlgItemText(MainCurrentDayText, WeekdayText);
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

    AlignStampToToday();
    ElapsedCorrected = 0;
    ElapsedMinutes = SaturatedInt32(int64_t{NowMinuteOfDay} - StampMinute);

    const std::string title = CurrentTaskTitle + DisplayName(NameOf(current));
    SetDlgItemText(MainTitleText, title);
    SetDlgItemText(MainLastTimeText, TimeText(StampTime));
    SetDlgItemText(MainLastDayText, StampWeekday);
    SetDlgItemText(MainLastDateText, DateText(StampDate));

    if (ElapsedMinutes < 0) {
        ElapsedMinutes = QueryWorkTime(this, 0);
        ElapsedCorrected = 1;
    }
    if (!ElapsedCredited && ElapsedMinutes > LongestUnaskedMinutes) {
        ConfirmLongElapsedTime(title);
    }
    ShowAccessTime(ElapsedMinutes);
    if (!ElapsedCredited) {
        CreditCurrentTask(ElapsedMinutes);
        CreditedMinutes = ElapsedMinutes;
    }
    if (TaskTable.LoggingEnabled && ElapsedCorrected) {
        AppendLogLine(*this, WorkTimeCorrectionLine(ElapsedMinutes));
    }
    ElapsedCredited = 1;
}

// Minutes are 32-bit, but a stamp file from another system can lie thousands of years away
// and the work time query takes any number of hours: the sums are formed in 64 bits and held
// at the nearest 32-bit limit rather than wrapped into a number of the other sign.
void TMainDialog::CreditCurrentTask(int64_t minutes) {
    int32_t& total = TaskTable.TaskMinutes[static_cast<std::size_t>(TaskTable.CurrentTask - 1)];
    total = SaturatedInt32(total + minutes);
}

void TMainDialog::ShowAccessTime(int32_t minutes) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", static_cast<long>(minutes / 60),
                  static_cast<long>(minutes % 60));
    SetDlgItemText(MainAccessTimeText, text);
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

// A stamp from an earlier day moves to today's count, with a negative minute.
void TMainDialog::AlignStampToToday() {
    if (TodayDayNumber == StampDayNumber) {
        return;
    }
    const int64_t days = int64_t{TodayDayNumber} - StampDayNumber;
    StampMinute = SaturatedInt32(StampMinute - days * MinutesPerDay);
    StampDayNumber = TodayDayNumber;
}

void TMainDialog::ConfirmLongElapsedTime(const std::string& title) {
    const int answer =
        MessageBox(title + ReallyThatLong, ReallyCaption, MB_YESNO | MB_ICONQUESTION);
    if (answer == IDNO) {
        ElapsedMinutes = QueryWorkTime(this, ElapsedMinutes);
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
        if (current > 0) {
            CreditCurrentTask(-int64_t{CreditedMinutes});
        }
        if (RewriteStamp) {
            CommitTaskChange();
        } else if (StampTask != current) {
            // The task has moved in the list since the start: the stamp keeps its moment
            // under the task's new number.
            NowDate = StampDate;
            NowTime = StampTime;
            NowMinuteOfDay = StampMinuteOfDay;
            RewriteStamp = 1;
            CommitTaskChange();
        } else {
            SaveTasksAndClose();
        }
    } else if (SelectedTask <= TaskTable.TaskCount) {
        RewriteStamp = 0;
        CommitTaskChange();
    }
}

// Nothing is timed from now on; the minutes credited at this start stay with the task.
void TMainDialog::CmShutDown() {
    SelectedTask = 0;
    RewriteStamp = 0;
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
    if (TaskTable.LoggingEnabled && !RewriteStamp) {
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
