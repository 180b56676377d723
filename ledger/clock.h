// The clock reading of a run, the calendar arithmetic that turns dates into day numbers, the
// texts in which times and dates are shown, and the stamp file hourvane.prv.
// It does not decide what is credited (selector/main_dialog) and reads no clock directly:
// the date and time come from shell/dos_services.
#pragma once

#include <cstdint>
#include <string>

#include "shell/dos_services.h"

class TWindow;

// The layouts in which the system delivers a date and a time.
using TDateStamp = TDosDate;  // Year, Day, Month
using TTimeStamp = TDosTime;  // Minute, Hour, Hundredths, Second

// The clock reading of this run.
extern TDateStamp NowDate;
extern TTimeStamp NowTime;
extern int32_t NowMinuteOfDay;

// Filled by every DayNumber call with the weekday name of its date.
extern char WeekdayText[10];
extern const char* const WeekdayNames[7];

int32_t MinuteOfDay(const TTimeStamp& time);
int32_t DayNumber(const TDateStamp& date);

// Both fill the shared ClockText buffer and return it; the next call overwrites it.
const char* TimeText(const TTimeStamp& time);
const char* DateText(const TDateStamp& date);

// Fills NowDate and NowTime so that both belong to the same day.
void ReadClock();
// Sets 01:00:00.00, then the date, then the time; stops at the first step the system
// refuses, and answers whether every step was accepted. A date that does not exist in its
// month is refused before anything is set.
bool SetSystemClock(const TDateStamp& date, const TTimeStamp& time);

// The stamp as read from hourvane.prv.
struct TStamp {
    bool Loaded = false;  // the file opened
    int16_t Task = 0;     // CurrentTask of the stamp, 0 = none
    TDateStamp Date{};
    TTimeStamp Time{};
    int32_t Minute = 0;  // minute of day as read
    int32_t DayNumber = 0;
    char Weekday[10] = {};
};
// Reads the stamp file; a task number outside 0..taskCount yields task 0.
TStamp LoadStampFile(int taskCount);
// Writes the stamp for `task` from NowDate, NowTime and NowMinuteOfDay, replacing the file;
// its failures are shown in boxes owned by `owner`.
void SaveStampFile(TWindow& owner, int16_t task);
