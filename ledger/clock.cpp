#include "ledger/clock.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>

#include "ledger/decimal_scan.h"
#include "ledger/file_messages.h"
#include "ledger/run.h"
#include "ledger/text_mode.h"
#include "resources/strings.h"
#include "shell/files/file_store.h"

// The records are the ones the DOS calls filled field by field; other modules rely on it.
static_assert(offsetof(TDateStamp, Year) == 0 && offsetof(TDateStamp, Day) == 2 &&
              offsetof(TDateStamp, Month) == 3);
static_assert(offsetof(TTimeStamp, Minute) == 0 && offsetof(TTimeStamp, Hour) == 1 &&
              offsetof(TTimeStamp, Hundredths) == 2 && offsetof(TTimeStamp, Second) == 3);

const char* const WeekdayNames[7] = {"Saturday",  "Sunday",   "Monday", "Tuesday",
                                     "Wednesday", "Thursday", "Friday"};

int32_t MinuteOfDay(const TTimeStamp& time) {
    return time.Hour * 60 + time.Minute;
}

int32_t DayNumber(const TDateStamp& date) {
    // Every step in double precision with these constants: the stamp file's day numbers must
    // come out as they always have, and the floors absorb the inexact constants.
    const double m = date.Month + 1;
    const double a = std::floor(1 / m + 0.7);
    const int32_t t = static_cast<int32_t>(-a);
    const double y = date.Year + t;
    const double mm = m - 12.0 * t;
    const double bigA = std::floor(mm * 30.6001);
    const double bigB = std::floor(y * 365.25);
    const double s = bigA + bigB + date.Day;
    const double c = std::floor(y / 100.0);
    const double g = std::floor(c * 0.75 + 0.9);
    return static_cast<int32_t>(s - g);
}

const char* WeekdayName(int32_t dayNumber) {
    return WeekdayNames[(dayNumber % 7 + 7) % 7];
}

std::string TimeText(const TTimeStamp& time) {
    int hour = time.Hour;
    char letter = 'A';
    if (hour == 0) {
        hour = 12;
    } else if (hour == 12) {
        letter = 'P';
    } else if (hour > 12) {
        hour -= 12;
        letter = 'P';
    }
    char text[ClockTextSize];
    std::snprintf(text, sizeof text, "%2d:%02d:%02d%c", hour, time.Minute, time.Second, letter);
    return text;
}

std::string DateText(const TDateStamp& date) {
    char text[ClockTextSize];
    std::snprintf(text, sizeof text, "%d/%d/%d", date.Month, date.Day, date.Year);
    return text;
}

std::string HoursAndMinutes(int64_t minutes, int hoursWidth) {
    const auto hours = static_cast<long long>(minutes / 60);
    const auto rest = static_cast<long long>(minutes % 60);
    std::string text(static_cast<std::size_t>(
                         std::snprintf(nullptr, 0, "%*lld:%02lld", hoursWidth, hours, rest)),
                     '\0');
    std::snprintf(text.data(), text.size() + 1, "%*lld:%02lld", hoursWidth, hours, rest);
    return text;
}

void ReadClock(TRunCredit& credit) {
    TDosServices& services = DosServices();
    TDateStamp date;
    TTimeStamp time;
    uint8_t day = 0;
    do {
        date = services.GetDate();
        time = services.GetTime();
        day = date.Day;
        date = services.GetDate();
    } while (date.Day != day);
    credit.TakeReading(date, time);
}

bool DateExists(const TDateStamp& date) {
    static constexpr uint8_t daysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.Month < 1 || date.Month > 12 || date.Day < 1) {
        return false;
    }
    const int year = date.Year;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = daysIn[date.Month - 1] + (date.Month == 2 && leap ? 1 : 0);
    return date.Day <= last;
}

bool SetSystemClock(const TDateStamp& date, const TTimeStamp& time) {
    // Checked first: the system would refuse these only after the clock had already been put
    // to 01:00, and a normalised date (31 April as 1 May) is not what the user confirmed.
    if (!DateExists(date) || time.Hour > 23 || time.Minute > 59 || time.Second > 59 ||
        time.Hundredths > 99) {
        return false;
    }
    TDosServices& services = DosServices();
    // 01:00 first: setting the date late in the evening and the time afterwards must not
    // let midnight pass in between and move the new date on by a day.
    TTimeStamp oneOClock;
    oneOClock.Hour = 1;
    return services.SetTime(oneOClock) && services.SetDate(date) && services.SetTime(time);
}

std::string ClockRefusalText() {
    std::string text = "Error: Can't set the system clock";
    if (DosServices().LastClockRefusal() == TClockRefusal::NotPermitted) {
        text += "\rOnly the system administrator may set the clock.";
    }
    return text;
}

namespace {

// The stamp file's reading form "%d\n%d.%d.%d\n%d:%d:%d\n%ld" as scanf applies it: blanks
// and line ends (CR included) before each number, the point and the colon literally, decimal
// digits with an optional sign, leading zeros decimal.
class TStampReader {
  public:
    explicit TStampReader(std::string_view bytes) : Text(bytes) {}

    // Large numbers saturate; the fields keep their low bits as the records always did.
    std::optional<TScannedInteger> Number() {
        TScannedInteger value;
        if (!ScanInteger(Text, Pos, value)) {
            return std::nullopt;
        }
        return value;
    }

    bool Literal(char c) {
        if (Pos < Text.size() && Text[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }

  private:
    std::string_view Text;
    size_t Pos = 0;
};

}  // namespace

TStamp ParseStamp(std::string_view bytes, int taskCount) {
    TStampReader reader(BeforeCtrlZ(bytes));
    std::optional<TScannedInteger> task, day, month, year, hour, minute, second, minuteOfDay;
    // Stops at the first number or separator that is not there; the fields read so far are
    // not used (see TStamp::Loaded).
    const bool complete =
        (task = reader.Number()) && (day = reader.Number()) && reader.Literal('.') &&
        (month = reader.Number()) && reader.Literal('.') && (year = reader.Number()) &&
        (hour = reader.Number()) && reader.Literal(':') && (minute = reader.Number()) &&
        reader.Literal(':') && (second = reader.Number()) && (minuteOfDay = reader.Number());
    TStamp stamp;
    if (!complete) {
        return stamp;
    }

    stamp.Loaded = true;
    // The task file may have been replaced since the stamp was written; a number that names
    // no task of the table is no current task rather than a position outside the table.
    if (task->Saturated >= 0 && task->Saturated <= taskCount) {
        stamp.Task = static_cast<int16_t>(task->Saturated);
    }
    stamp.Date.Year = static_cast<int16_t>(static_cast<uint16_t>(year->LowBits));
    stamp.Date.Day = static_cast<uint8_t>(day->LowBits);
    stamp.Date.Month = static_cast<uint8_t>(month->LowBits);
    stamp.Time.Minute = static_cast<uint8_t>(minute->LowBits);
    stamp.Time.Hour = static_cast<uint8_t>(hour->LowBits);
    stamp.Time.Hundredths = 0;
    stamp.Time.Second = static_cast<uint8_t>(second->LowBits);
    stamp.Minute = static_cast<int32_t>(minuteOfDay->LowBits);
    stamp.DayNumber = DayNumber(stamp.Date);
    std::snprintf(stamp.Weekday, sizeof stamp.Weekday, "%s", WeekdayName(stamp.DayNumber));
    return stamp;
}

namespace {
constexpr TFileMessages StampFileMessages = {StampFileCantOpenString, StampFileCouldntWriteString,
                                             StampFileDidntCloseString};
}  // namespace

TStamp LoadStampFile(const TRun& run, int taskCount) {
    std::string bytes;
    switch (ReadDataFile(run.ProgramDirectory + StampFileName, bytes)) {
        case TReadResult::Missing:
            return {};
        case TReadResult::Unreadable: {
            TStamp refused;
            refused.Refusal = "Error: Can't read HOURVANE.PRV";
            return refused;
        }
        case TReadResult::Read:
            break;
    }
    return ParseStamp(bytes, taskCount);
}

std::string StampFileText(const TRunCredit& credit, int16_t task) {
    const TDateStamp& date = credit.Date();
    const TTimeStamp& time = credit.Time();
    char contents[96];
    std::snprintf(contents, sizeof contents, "%d\r\n%02d.%02d.%04d\r\n%02d:%02d:%02d\r\n%ld\r\n",
                  task, date.Day, date.Month, date.Year, time.Hour, time.Minute, time.Second,
                  static_cast<long>(credit.ReadingMinute()));
    return contents;
}

void PrepareStampFile(const TRun& run, TReplacement& file, int16_t task) {
    file.Prepare(run.ProgramDirectory + StampFileName, StampFileText(run.RunCredit, task));
}

TFileOutcome StampFileOutcome(TFileResult result) {
    return FileOutcome(result, StampFileMessages);
}

TFileOutcome SaveStampFile(const TRun& run, int16_t task) {
    TReplacement file;
    PrepareStampFile(run, file, task);
    CommitReplacements({&file});
    return StampFileOutcome(file.Result());
}
