#include "ledger/run_credit.h"

#include <cstring>

#include "ledger/task_table.h"
#include "shell/base/text_bytes.h"

namespace {

constexpr int32_t MinutesPerDay = 1440;

// Minutes are 32-bit, but a stamp file from another system can lie thousands of years away
// and the work time query takes any number of hours: the sums are formed in 64 bits and held
// at the nearest 32-bit limit rather than wrapped into a number of the other sign.
void AddToCurrentTask(int64_t minutes) {
    if (TaskTable.CurrentTask <= 0) {
        return;
    }
    int32_t& total = TaskTable.TaskMinutes[static_cast<std::size_t>(TaskTable.CurrentTask - 1)];
    total = SaturatedInt32(total + minutes);
}

}  // namespace

TRunCredit RunCredit;
const TDateStamp& NowDate = RunCredit.Date();
const TTimeStamp& NowTime = RunCredit.Time();
const int32_t& NowMinuteOfDay = RunCredit.ReadingMinute();

void TRunCredit::Begin(const TStamp& stamp) {
    *this = TRunCredit{};
    if (!stamp.Loaded) {
        return;
    }
    Loaded = stamp;
    LoadedTask = stamp.Task;
    StampDayNumber = stamp.DayNumber;
    StampAligned = stamp.Minute;
}

void TRunCredit::TakeReading(const TDateStamp& date, const TTimeStamp& time) {
    Now = date;
    NowClock = time;
    NowMinute = ::MinuteOfDay(time);
    TodayDayNumber = DayNumber(date);
    std::memcpy(TodayWeekday, WeekdayText, sizeof TodayWeekday);
}

bool TRunCredit::ClockIsBehindStamp() const {
    return StampDayNumber > TodayDayNumber ||
           (StampDayNumber == TodayDayNumber && StampAligned > NowMinute);
}

int32_t TRunCredit::MeasureElapsed() {
    if (TodayDayNumber != StampDayNumber) {
        const int64_t days = int64_t{TodayDayNumber} - StampDayNumber;
        StampAligned = SaturatedInt32(StampAligned - days * MinutesPerDay);
        StampDayNumber = TodayDayNumber;
    }
    ElapsedMinutes = SaturatedInt32(int64_t{NowMinute} - StampAligned);
    return ElapsedMinutes;
}

void TRunCredit::ReplaceElapsed(int32_t minutes) {
    ElapsedMinutes = minutes;
}

void TRunCredit::Credit() {
    AddToCurrentTask(ElapsedMinutes);
    CreditedMinutes = ElapsedMinutes;
}

void TRunCredit::TakeBack() {
    AddToCurrentTask(-int64_t{CreditedMinutes});
    CreditedMinutes = 0;
}

bool TRunCredit::Correct(int32_t worked) {
    if (worked == CreditedMinutes) {
        return false;
    }
    AddToCurrentTask(int64_t{worked} - CreditedMinutes);
    CreditedMinutes = worked;
    ElapsedMinutes = worked;
    return true;
}

void TRunCredit::Restart() {
    StampAligned = NowMinute;
    Rewrite = 1;
    CreditedMinutes = 0;
}

void TRunCredit::KeepStampMoment() {
    Now = Loaded.Date;
    NowClock = Loaded.Time;
    NowMinute = Loaded.Minute;
    Rewrite = 1;
}
