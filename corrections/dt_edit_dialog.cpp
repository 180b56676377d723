/*
 * Shows a date and time in editable fields and hands what the user confirms to the run's clock
 * reading. Setup fills the fields from the records, and OK reads them back. In between, the
 * handlers for lost focus correct only the field text, so the records still hold the opening
 * values used as fallbacks. The month and year handlers rewrite their own field first and then run
 * the day check, which reads both fields.
 */
#include "corrections/dt_edit_dialog.h"

#include <cstdint>
#include <cstdio>

#include "ledger/run_credit.h"
#include "resources/templates.h"

TDTEditDialog::TDTEditDialog(TWindow* parent, std::string_view templateName, TDateStamp& date,
                             TTimeStamp& time)
    : TDialog(parent, templateName), DateRef(date), TimeRef(time) {}

std::span<const TResponseEntry> TDTEditDialog::Responses() const {
    static constexpr TResponseEntry table[] = {
        OnCommand<&TDTEditDialog::CmOk>(IDOK),
        OnNotify<&TDTEditDialog::EvHourKillFocus>(DateTimeHourEdit, EN_KILLFOCUS),
        OnNotify<&TDTEditDialog::EvMinuteKillFocus>(DateTimeMinuteEdit, EN_KILLFOCUS),
        OnNotify<&TDTEditDialog::EvSecondKillFocus>(DateTimeSecondEdit, EN_KILLFOCUS),
        OnNotify<&TDTEditDialog::EvMonthKillFocus>(DateTimeMonthEdit, EN_KILLFOCUS),
        OnNotify<&TDTEditDialog::EvDayKillFocus>(DateTimeDayEdit, EN_KILLFOCUS),
        OnNotify<&TDTEditDialog::EvYearKillFocus>(DateTimeYearEdit, EN_KILLFOCUS),
    };
    return table;
}

void TDTEditDialog::SetPadded(int id, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d", value);
    SetDlgItemText(id, text);
}

void TDTEditDialog::SetTwoDigits(int id, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    SetDlgItemText(id, text);
}

// Hours past 23 can only come from a field confirmed with Enter; they are shown as hour - 12
// with PM, which OK turns back into the same hour (24 aside, which comes back as 12).
void TDTEditDialog::ShowTwelveHour(int hour) {
    // Midnight and noon both show as 12 and differ only in the button: 0 gives 12 AM, 12 gives 12
    // PM, 15 gives 3 PM.
    const bool afternoon = hour >= 12;
    int shown = hour > 12 ? hour - 12 : hour;
    if (shown == 0) {
        shown = 12;
    }
    SetPadded(DateTimeHourEdit, shown);
    CheckRadioButton(DateTimeAmRadio, DateTimePmRadio,
                     afternoon ? DateTimePmRadio : DateTimeAmRadio);
}

void TDTEditDialog::SetupWindow() {
    TDialog::SetupWindow();
    CenterOnDesktop(*this);
    ShowTwelveHour(TimeRef.Hour);
    SetTwoDigits(DateTimeMinuteEdit, TimeRef.Minute);
    SetTwoDigits(DateTimeSecondEdit, TimeRef.Second);
    SetPadded(DateTimeMonthEdit, DateRef.Month);
    SetDlgItemInt(DateTimeDayEdit, DateRef.Day);
    SetDlgItemInt(DateTimeYearEdit, DateRef.Year);
}

void TDTEditDialog::EvHourKillFocus() {
    const int hour = GetDlgItemInt(DateTimeHourEdit);
    // An hour typed in 24-hour form settles the button too: 15 becomes 3 PM. Text that is no
    // number reads as 0, so an emptied field ends as 12 AM.
    if (hour == 0) {
        SetPadded(DateTimeHourEdit, 12);
        CheckRadioButton(DateTimeAmRadio, DateTimePmRadio, DateTimeAmRadio);
    } else if (hour >= 13 && hour <= 23) {
        SetPadded(DateTimeHourEdit, hour - 12);
        CheckRadioButton(DateTimeAmRadio, DateTimePmRadio, DateTimePmRadio);
    } else if (hour >= 1 && hour <= 12) {
        // 1 to 12 fits either half of the day, so the chosen button stays.
        SetPadded(DateTimeHourEdit, hour);
    } else {
        // The opening hour brings back its own AM or PM as well, replacing a button the user had
        // changed.
        ShowTwelveHour(TimeRef.Hour);
    }
}

void TDTEditDialog::EvMinuteKillFocus() {
    const int minute = GetDlgItemInt(DateTimeMinuteEdit);
    // An emptied field reads as 0, which is in range, so it becomes 00 and not the opening minute.
    SetTwoDigits(DateTimeMinuteEdit, minute >= 0 && minute <= 59 ? minute : TimeRef.Minute);
}

void TDTEditDialog::EvSecondKillFocus() {
    const int second = GetDlgItemInt(DateTimeSecondEdit);
    SetTwoDigits(DateTimeSecondEdit, second >= 0 && second <= 59 ? second : TimeRef.Second);
}

void TDTEditDialog::EvMonthKillFocus() {
    const int month = GetDlgItemInt(DateTimeMonthEdit);
    SetPadded(DateTimeMonthEdit, month >= 1 && month <= 12 ? month : DateRef.Month);
    EvDayKillFocus();
}

// The opening day is the fallback even when it lies past the new month's end; such a date is
// refused later, when the clock is set.
void TDTEditDialog::EvDayKillFocus() {
    const int month = GetDlgItemInt(DateTimeMonthEdit);
    int limit = 30;
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            limit = 31;
            break;
        case 2:
            // Divisibility by 4 is enough for the years the year check accepts, 1980 to 2099,
            // since 2000 is a leap year.
            limit = GetDlgItemInt(DateTimeYearEdit) % 4 == 0 ? 29 : 28;
            break;
        default:
            break;
    }
    const int day = GetDlgItemInt(DateTimeDayEdit);
    SetDlgItemInt(DateTimeDayEdit, day >= 1 && day <= limit ? day : DateRef.Day);
}

void TDTEditDialog::EvYearKillFocus() {
    int year = GetDlgItemInt(DateTimeYearEdit);
    // Two-digit years land in 1980 to 2079: 79 becomes 2079, 80 becomes 1980.
    if (year >= 0 && year <= 79) {
        year += 2000;
    } else if (year >= 80 && year <= 99) {
        year += 1900;
    }
    if (year < 1980 || year > 2099) {
        year = DateRef.Year;
    }
    SetDlgItemInt(DateTimeYearEdit, year);
    EvDayKillFocus();
}

// The fields are taken as they stand: one confirmed with Enter was never checked.
void TDTEditDialog::CmOk() {
    int hour = GetDlgItemInt(DateTimeHourEdit);
    if (IsDlgButtonChecked(DateTimePmRadio)) {
        hour += 12;
    }
    // Of the twelve-hour values only the two twelves are now 12 too high: 12 AM stands at 12 and
    // becomes 0, 12 PM stands at 24 and becomes 12. 3 PM is already right at 15.
    if (hour == 12 || hour == 24) {
        hour -= 12;
    }
    TimeRef.Hour = static_cast<uint8_t>(hour);
    TimeRef.Minute = static_cast<uint8_t>(GetDlgItemInt(DateTimeMinuteEdit));
    TimeRef.Second = static_cast<uint8_t>(GetDlgItemInt(DateTimeSecondEdit));
    DateRef.Month = static_cast<uint8_t>(GetDlgItemInt(DateTimeMonthEdit));
    DateRef.Day = static_cast<uint8_t>(GetDlgItemInt(DateTimeDayEdit));
    DateRef.Year = static_cast<int16_t>(GetDlgItemInt(DateTimeYearEdit));
    CloseWindow(IDOK);
}

int EditDateTime(TWindow* parent, TRunCredit& credit) {
    // The dialog works on copies, so the run's reading changes only through TakeReading after OK.
    TDateStamp date = credit.Date();
    TTimeStamp time = credit.Time();
    TDTEditDialog dialog(parent, DateTimeTemplate, date, time);
    const int result = dialog.Execute();
    if (result == IDOK) {
        credit.TakeReading(date, time);
    }
    return result;
}
