// The date and time editor: month, day, year, hour (twelve-hour form with AM and PM), minute
// and second of a clock reading, each field corrected as it loses the focus. It edits the
// records it is given and never sets the system clock; its callers do.
#pragma once

#include <span>
#include <string_view>

#include "ledger/clock.h"
#include "shell/host/dialog.h"

class TDTEditDialog : public TDialog {
  public:
    // The records keep their opening values until OK writes the fields into them; the field
    // checks fall back to those values.
    TDTEditDialog(TWindow* parent, std::string_view templateName, TDateStamp& date,
                  TTimeStamp& time);

    void SetupWindow() override;
    std::span<const TResponseEntry> Responses() const override;

    void CmOk();
    void EvHourKillFocus();
    void EvMinuteKillFocus();
    void EvSecondKillFocus();
    void EvMonthKillFocus();
    void EvDayKillFocus();
    void EvYearKillFocus();

  private:
    void ShowTwelveHour(int hour);
    void SetTwoDigits(int id, int value);
    void SetPadded(int id, int value);

    TDateStamp& DateRef;
    TTimeStamp& TimeRef;
};

class TRunCredit;

// Edits the run's clock reading (its RunCredit); 1 after OK with the reading taken from the
// fields, 2 after Cancel with the reading untouched.
int EditDateTime(TWindow* parent, TRunCredit& credit);
