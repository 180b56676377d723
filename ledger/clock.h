// The clock reading of a run, the calendar arithmetic that turns dates into day numbers, the
// texts in which times and dates are shown, and the stamp file hourvane.prv.
// It does not decide what is credited (ledger/run_credit keeps the reading and the credit) and
// reads no clock directly: the date and time come from shell/system/dos_services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ledger/file_messages.h"
#include "shell/files/file_store.h"
#include "shell/system/dos_services.h"

// The layouts in which the system delivers a date and a time.
using TDateStamp = TDosDate;  // Year, Day, Month
using TTimeStamp = TDosTime;  // Minute, Hour, Hundredths, Second

extern const char* const WeekdayNames[7];
// The most a clock text takes, its terminator included, whatever the fields hold.
constexpr std::size_t ClockTextSize = 20;

int32_t MinuteOfDay(const TTimeStamp& time);
// Consecutive dates give consecutive numbers; 1 January 2000 is a multiple of 7. Dates
// before the year 1 give negative numbers, whose weekday is taken from the remainder
// counted upwards (0..6), so WeekdayNames is never indexed outside its seven names.
int32_t DayNumber(const TDateStamp& date);
// The weekday name of a day number.
const char* WeekdayName(int32_t dayNumber);

// "%2d:%02d:%02d%c" on the twelve-hour clock with A or P; "%d/%d/%d" month first.
std::string TimeText(const TTimeStamp& time);
std::string DateText(const TDateStamp& date);
// Minutes as hours and minutes, "%*lld:%02lld" of minutes / 60 and minutes % 60, the hours
// right-aligned to `hoursWidth` columns: the access time and every time of the report.
std::string HoursAndMinutes(int64_t minutes, int hoursWidth = 0);

class TRun;
class TRunCredit;

// Takes the run's clock reading (RunCredit) so that its date and time belong to the same day.
void ReadClock(TRunCredit& credit);
// Whether the day exists in its month of the Gregorian calendar.
bool DateExists(const TDateStamp& date);
// Sets 01:00:00.00, then the date, then the time; stops at the first step the system
// refuses, and answers whether every step was accepted. A date that does not exist in its
// month, or a time outside 00:00:00.00 to 23:59:59.99, is refused before anything is set.
bool SetSystemClock(const TDateStamp& date, const TTimeStamp& time);
// The message of a refused SetSystemClock, with the reason on a second line when the user
// lacks the privilege to set the clock.
std::string ClockRefusalText();

// The stamp as read from hourvane.prv.
struct TStamp {
    // A complete stamp was read. False for a missing file and for one that stops short of
    // its fourth number or does not follow the form; such a file yields no current task and
    // day number 0, and the other values are to be ignored.
    bool Loaded = false;
    int16_t Task = 0;  // CurrentTask of the stamp, 0 = none
    TDateStamp Date{};
    TTimeStamp Time{};   // Hundredths always 0
    int32_t Minute = 0;  // minute of day as read: StampMinute and StampMinuteOfDay
    int32_t DayNumber = 0;
    char Weekday[10] = {};
    // Set when something is there that cannot be read or is no regular file: taking it as no
    // stamp would replace it at the commit and lose the minutes since it, so the caller shows
    // this text and ends the run writing nothing.
    const char* Refusal = nullptr;
};
// The stamp file's name in the run's ProgramDirectory.
constexpr const char* StampFileName = "hourvane.prv";

// Reads the run's ProgramDirectory + "hourvane.prv". A task number outside 0..taskCount yields
// task 0 and keeps the rest of the stamp.
TStamp LoadStampFile(const TRun& run, int taskCount);
// The reading form of the stamp file applied to its bytes (what LoadStampFile does once the
// file is read).
TStamp ParseStamp(std::string_view bytes, int taskCount);
// Writes the stamp for `task` from the run's clock reading, replacing the file
// as a whole (a failed write keeps the old stamp); its outcome names the box to show.
TFileOutcome SaveStampFile(const TRun& run, int16_t task);
// The bytes SaveStampFile writes for `task` and the clock reading as it stands.
std::string StampFileText(const TRunCredit& credit, int16_t task);
// SaveStampFile in its two steps, for a commit that puts several files in place together.
void PrepareStampFile(const TRun& run, TReplacement& file, int16_t task);
TFileOutcome StampFileOutcome(TFileResult result);
