// The main dialog: the start of a run (task table, stamp and the one clock reading, the minutes
// since the stamp credited to the task that was current), the modes in which OK picks a task to
// swap, remove or modify, the small list commands and the clock corrections, and the end of the
// run (the chosen task committed to the stamp file, the log and the task file, or Cancel, which
// writes nothing). It keeps no data of its own between runs; the files hold all of it.
//
// main_dialog.cpp: start, crediting, commit and close, the response table.
// selector_modes.cpp: the modes, OK captions, enabling of the commands, sorts, swap, removal,
// logging. main_commands.cpp: the commands that run other dialogs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ledger/run.h"
#include "shell/host/dialog.h"

// What the next OK (or double click) in the list means.
enum TSelectorMode : int16_t {
    NormalMode = 0,      // commit the selected task
    SwapFirstMode = 1,   // pick the first task to swap
    SwapSecondMode = 2,  // pick the second task to swap
    RemoveMode = 3,      // pick the task to remove (entered by the Edit command)
    ModifyMode = 4,      // pick the task to modify (entered by the Edit command)
};

class TMainDialog : public TDialog {
  public:
    // The dialog works on `run`, which outlives it.
    TMainDialog(TWindow* parent, std::string_view templateName, TRun& run);

    // A run ended from outside leaves the table to the dialog's end, once no handler of it
    // runs any more.
    ~TMainDialog() override;

    void SetupWindow() override;
    std::span<const TResponseEntry> Responses() const override;

    // Shows the clock reading and runs the refresh that credits it.
    void UpdateClock();
    // Shows everything from the program state again; the first refresh after a reading was
    // taken (or its credit taken back) measures, asks and credits, every later one shows what
    // this start credited.
    void UpdateDisplay();
    // Sets the system clock from the run's reading; a refusal is shown and the run goes on
    // with the reading as it is.
    void SetClockFromReading();
    // Enables or disables every command but OK, Cancel and the list: a mode runs with them off.
    void EnableCommands(bool enable);

    void CmOk();
    void CmCancel();
    void CmShutDown();
    // The report dialog, then a refresh, whatever happened in it.
    void CmReport();
    void EvListSelChange();
    void CommitTaskChange();
    void SaveTasksAndClose();

    void CmSwapTasks();
    void CmSortByName();
    void CmSortBySize();
    void CmSortByType();
    void CmLogging();
    void CmAccessTime();
    void CmCurrentTime();
    void CmEdit();

    TRun& Run;
    int16_t SelectedTask = 0;
    int16_t SwapFirst = 0;
    int16_t SelectorMode = NormalMode;

  private:
    // OK's caption when it keeps the current task, after a refresh and after a selection.
    static constexpr const char* RemainOnTaskCaption = "REMAIN ON CURRENT TASK";

    bool LoadFiles();
    void ShowNoCurrentTask();
    void CreditElapsedTime(const std::string& title);
    bool ConfirmLongElapsedTime(const std::string& title);
    void CloseWithoutWriting();
    void CommitChoice();
    void ShowAccessTime(int32_t minutes);

    void ShowModeCaption();
    // Swap, remove and modify mode begin alike: the list takes the focus, the other commands
    // go off, the title asks for the task and OK names the selected one.
    void EnterMode(TSelectorMode mode, const char* title);
    void PickFirstSwapTask();
    void CompleteSwap();
    void CompleteRemove();
    void CompleteModify();
    bool ConfirmRemoval();
    void SortWith(void (*sort)(TTaskTable&));
    // The list's top row + 1, so that the next refresh or start shows it scrolled as it is.
    void RememberListTop();
    // Back to NormalMode with the commands on and everything shown again; LeaveMode first
    // remembers how the list is scrolled, ReturnToNormalMode keeps ListTopIndex.
    void LeaveMode();
    void ReturnToNormalMode();
};

// The first 25 bytes of a stored name record (line 1 with its blank fill), the short form the
// OK button names; a shorter record whole. A UTF-8 character is never cut in two.
std::string NamePrefix(const TTaskTable& table, int task);
