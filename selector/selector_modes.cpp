#include <string>

#include "ledger/task_table.h"
#include "resources/strings.h"
#include "resources/templates.h"
#include "selector/main_dialog.h"
#include "shell/host/resource_module.h"

namespace {

constexpr const char* ChangeTaskTo = "Change Task To: ";
constexpr const char* FirstSwapTask = "1st swap task: ";
constexpr const char* SecondSwapTask = "2nd swap task: ";
constexpr const char* NoTaskForSwap = "NO TASK SELECTED FOR SWAP";
constexpr const char* CancelSwap = "Cancel Swap";
constexpr const char* RemovePrefix = "Remove: ";
constexpr const char* ModifyPrefix = "Modify: ";
constexpr const char* NoTaskToRemove = "NO TASK SELECTED TO REMOVE";
constexpr const char* NoTaskToModify = "NO TASK SELECTED TO MODIFY";
constexpr const char* SelectFirstTitle = "Select first task to swap";
constexpr const char* SelectSecondTitle = "Select second task to swap";

// The commands a mode switches off, in the order they are switched.
constexpr int ModeCommands[] = {
    MainShutDownButton,   MainReportButton,     MainEditButton,      MainSortByNameButton,
    MainSortBySizeButton, MainSortByTypeButton, MainSwapTasksButton, MainLoggingCheck,
    MainAccessTimeArea,   MainCurrentTimeArea,
};

}  // namespace

void TMainDialog::EnableCommands(bool enable) {
    for (int id : ModeCommands) {
        EnableWindow(id, enable);
    }
}

void TMainDialog::EvListSelChange() {
    const long row = SendDlgItemMessage(MainTaskList, LB_GETCURSEL);
    if (row < 0) {
        return;
    }
    SelectedTask = static_cast<int16_t>(row + 1);
    ShowModeCaption();
}

// OK names what it will do with the selected task.
void TMainDialog::ShowModeCaption() {
    std::string caption;
    switch (SelectorMode) {
        case SwapFirstMode:
            caption = SelectedTask == 0 ? NoTaskForSwap
                                        : FirstSwapTask + NamePrefix(Run.TaskTable, SelectedTask);
            break;
        case SwapSecondMode:
            caption = SelectedTask == SwapFirst
                          ? std::string(CancelSwap)
                          : SecondSwapTask + NamePrefix(Run.TaskTable, SelectedTask);
            break;
        case RemoveMode:
            caption = SelectedTask == 0 ? NoTaskToRemove
                                        : RemovePrefix + NamePrefix(Run.TaskTable, SelectedTask);
            break;
        case ModifyMode:
            caption = SelectedTask == 0 ? NoTaskToModify
                                        : ModifyPrefix + NamePrefix(Run.TaskTable, SelectedTask);
            break;
        default:
            caption = SelectedTask == Run.TaskTable.CurrentTask
                          ? std::string(RemainOnTaskCaption)
                          : ChangeTaskTo + NamePrefix(Run.TaskTable, SelectedTask);
            break;
    }
    SetDlgItemText(IDOK, caption);
}

void TMainDialog::CmSwapTasks() {
    EnterMode(SwapFirstMode, SelectFirstTitle);
}

// With one task or none there is nothing to pick: nothing happens, nothing is shown.
void TMainDialog::EnterMode(TSelectorMode mode, const char* title) {
    if (Run.TaskTable.TaskCount <= 1) {
        return;
    }
    SetFocus(MainTaskList);
    EnableCommands(false);
    SelectorMode = mode;
    SetDlgItemText(MainTitleText, title);
    ShowModeCaption();
}

void TMainDialog::PickFirstSwapTask() {
    if (SelectedTask == 0) {
        LeaveMode();
        return;
    }
    SwapFirst = SelectedTask;
    SetDlgItemText(IDOK, CancelSwap);
    SetDlgItemText(MainTitleText, SelectSecondTitle);
    SelectorMode = SwapSecondMode;
}

// CurrentTask follows its task; StampTask stays, so that the commit sees the move.
void TMainDialog::CompleteSwap() {
    SwapTasks(Run.TaskTable, SwapFirst - 1, SelectedTask - 1);
    LeaveMode();
}

// A task that holds time, and the current task, are never removed.
void TMainDialog::CompleteRemove() {
    const char* refusal = nullptr;
    if (Run.TaskTable.TaskMinutes[static_cast<std::size_t>(SelectedTask - 1)] > 0) {
        refusal = FindString(NotEmptyString);
    } else if (SelectedTask == Run.TaskTable.CurrentTask) {
        refusal = FindString(IsCurrentString);
    }
    if (refusal != nullptr) {
        MessageBox(refusal, FindString(RemoveCaptionString), MB_OK | MB_ICONEXCLAMATION);
        LeaveMode();
        return;
    }
    if (!ConfirmRemoval()) {
        LeaveMode();
        return;
    }
    RemoveTask(Run.TaskTable, SelectedTask);
    // The list goes back to the row ListTopIndex last named, however it was scrolled since.
    ReturnToNormalMode();
}

// The question shows the record's two lines, each after a bare carriage return.
bool TMainDialog::ConfirmRemoval() {
    const std::string_view record =
        NameText(Run.TaskTable.Names[static_cast<std::size_t>(SelectedTask - 1)]);
    const std::string prefix = NamePrefix(Run.TaskTable, SelectedTask);
    std::string text = std::string(FindString(ReallyRemoveString)) + '\r' + prefix;
    if (record.size() > prefix.size()) {
        text += '\r';
        text += record.substr(prefix.size());
    }
    return MessageBox(text, FindString(RemoveCaptionString),
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void TMainDialog::RememberListTop() {
    Run.TaskTable.ListTopIndex =
        static_cast<int16_t>(SendDlgItemMessage(MainTaskList, LB_GETTOPINDEX) + 1);
}

void TMainDialog::LeaveMode() {
    SelectorMode = NormalMode;
    RememberListTop();
    EnableCommands(true);
    UpdateDisplay();
}

void TMainDialog::ReturnToNormalMode() {
    SelectorMode = NormalMode;
    EnableCommands(true);
    UpdateDisplay();
}

// With fewer than two tasks a sort does nothing at all, not even a refresh.
void TMainDialog::SortWith(void (*sort)(TTaskTable&)) {
    if (Run.TaskTable.TaskCount <= 1) {
        return;
    }
    sort(Run.TaskTable);
    Run.TaskTable.ListTopIndex = 1;
    UpdateDisplay();
}

void TMainDialog::CmSortByName() {
    SortWith(&SortTasksByName);
}

void TMainDialog::CmSortBySize() {
    SortWith(&SortTasksByMinutes);
}

void TMainDialog::CmSortByType() {
    SortWith(&SortTasksByWorkType);
}

// The check box does not check itself; it shows the flag.
void TMainDialog::CmLogging() {
    Run.TaskTable.LoggingEnabled = Run.TaskTable.LoggingEnabled ? 0 : 1;
    CheckDlgButton(MainLoggingCheck, Run.TaskTable.LoggingEnabled != 0);
}
