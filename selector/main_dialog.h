// The main dialog: the start of a run (task table, stamp and the one clock reading, the minutes
// since the stamp credited to the task that was current) and its end (the chosen task committed
// to the stamp file, the log and the task file, or Cancel, which writes nothing). It keeps no
// data of its own between runs; the files hold all of it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ledger/clock.h"
#include "shell/dialog_host.h"

class TMainDialog : public TDialog {
  public:
    TMainDialog(TWindow* parent, std::string_view templateName);

    void SetupWindow() override;
    std::span<const TResponseEntry> Responses() const override;

    // Shows the clock reading and runs the refresh that credits it.
    void UpdateClock();
    // Shows everything from the program state again; credits ElapsedMinutes only in the first
    // refresh after UpdateClock.
    void UpdateDisplay();
    // Sets the system clock from NowDate and NowTime; a refusal is shown and the run goes on
    // with the reading as it is.
    void SetClockFromReading();

    void CmOk();
    void CmCancel();
    void CmShutDown();
    // The report dialog, then a refresh, whatever happened in it.
    void CmReport();
    void EvListSelChange();
    void CommitTaskChange();
    void SaveTasksAndClose();

    uint8_t ElapsedCredited = 0;
    uint8_t ElapsedCorrected = 0;
    int16_t StampTask = 0;
    int32_t StampDayNumber = 0;
    int32_t StampMinuteOfDay = 0;
    char StampWeekday[10] = {};
    int32_t TodayDayNumber = 0;
    int32_t ElapsedMinutes = 0;
    TDateStamp StampDate{};
    TTimeStamp StampTime{};
    int16_t SelectedTask = 0;
    int16_t SwapFirst = 0;
    int16_t SelectorMode = 0;

  private:
    bool LoadTasks();
    void LoadStamp();
    bool ClockIsBehindStamp() const;
    void ShowNoCurrentTask();
    void AlignStampToToday();
    void ConfirmLongElapsedTime(const std::string& title);
    void CloseWithoutWriting();
};

// The first 25 bytes of a stored name record (line 1 with its blank fill), the short form the
// OK button names; a shorter record whole. A UTF-8 character is never cut in two.
std::string NamePrefix(int task);
