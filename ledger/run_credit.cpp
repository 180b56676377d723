#include "ledger/run_credit.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "ledger/task_table.h"
#include "shell/base/text_bytes.h"

namespace {
constexpr int32_t MinutesPerDay = 1440;
}  // namespace

// Minutes are 32-bit, but a stamp file from another system can lie thousands of years away
// and the work time query takes any number of hours: the sums are formed in 64 bits and held
// at the nearest 32-bit limit rather than wrapped into a number of the other sign.
void TRunCredit::AddToCurrentTask(int64_t minutes) {
    if (Table->CurrentTask <= 0) {
        return;
    }
    int32_t& total = Table->TaskMinutes[static_cast<std::size_t>(Table->CurrentTask - 1)];
    total = SaturatedInt32(total + minutes);
}

void TRunCredit::Begin(const TStamp& stamp) {
    *this = TRunCredit(*Table);
    if (!stamp.Loaded) {
        return;
    }
    Loaded = stamp;
    LoadedTask = stamp.Task;
    StampLocalDate = stamp.Date;
    StampLocalTime = stamp.Time;
    StampKnown = true;
    StampDayNumber = stamp.DayNumber;
    StampAligned = stamp.Minute;
}

void TRunCredit::TakeReading(const TDateStamp& date, const TTimeStamp& time) {
    Now = date;
    NowClock = time;
    NowMinute = ::MinuteOfDay(time);
    TodayDayNumber = DayNumber(date);
    std::snprintf(TodayWeekday, sizeof TodayWeekday, "%s", WeekdayName(TodayDayNumber));
}

int64_t TRunCredit::WallMinutes() const {
    return (int64_t{TodayDayNumber} - StampDayNumber) * MinutesPerDay + NowMinute - StampAligned;
}

// A local time lies `offset` minutes ahead of UTC, so the minutes that passed are the wall
// minutes less the reading's offset plus the stamp's. In the repeated hour a local time has two
// offsets: the pair that makes the time go forward by the least counts, and when none makes it
// go forward, the one that puts the clock least far behind.
int64_t TRunCredit::PassedMinutes(int64_t wallMinutes) const {
    if (!StampKnown) {
        return wallMinutes;
    }
    TDosServices& zone = DosServices();
    const TLocalOffsets stampOffsets = zone.LocalOffsets(StampLocalDate, StampLocalTime);
    const TLocalOffsets nowOffsets = zone.LocalOffsets(Now, NowClock);
    std::optional<int64_t> forward;
    std::optional<int64_t> behind;
    for (int s = 0; s < stampOffsets.Count; ++s) {
        for (int n = 0; n < nowOffsets.Count; ++n) {
            const int64_t passed = wallMinutes - nowOffsets.Minutes[n] + stampOffsets.Minutes[s];
            if (passed >= 0) {
                forward = std::min(forward.value_or(passed), passed);
            } else {
                behind = std::max(behind.value_or(passed), passed);
            }
        }
    }
    return forward ? *forward : behind.value_or(wallMinutes);
}

bool TRunCredit::ClockIsBehindStamp() const {
    return PassedMinutes(WallMinutes()) < 0;
}

int32_t TRunCredit::MeasureElapsed() {
    if (TodayDayNumber != StampDayNumber) {
        const int64_t days = int64_t{TodayDayNumber} - StampDayNumber;
        StampAligned = SaturatedInt32(StampAligned - days * MinutesPerDay);
        StampDayNumber = TodayDayNumber;
    }
    ElapsedMinutes = SaturatedInt32(PassedMinutes(int64_t{NowMinute} - StampAligned));
    return ElapsedMinutes;
}

void TRunCredit::ReplaceElapsed(int32_t minutes) {
    ElapsedMinutes = minutes;
}

void TRunCredit::Credit() {
    AddToCurrentTask(ElapsedMinutes);
    CreditedMinutes = ElapsedMinutes;
    CreditDone = 1;
}

void TRunCredit::TakeBack() {
    AddToCurrentTask(-int64_t{CreditedMinutes});
    CreditedMinutes = 0;
    CreditDone = 0;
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
    StampLocalDate = Now;
    StampLocalTime = NowClock;
    StampKnown = true;
    Rewrite = 1;
    CreditedMinutes = 0;
}

void TRunCredit::KeepStampMoment() {
    Now = Loaded.Date;
    NowClock = Loaded.Time;
    NowMinute = Loaded.Minute;
    Rewrite = 1;
}
