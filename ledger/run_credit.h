// The crediting state of one run and the only operations that change it: the stamp as loaded,
// the clock reading, the minutes since the stamp as shown, what this start credited to the
// current task, and whether the commit rewrites the stamp. Every take-back and correction is
// measured against what this start credited, never against the minutes a later refresh shows.
// It asks nothing and shows nothing: the main dialog runs the questions and hands in the answers.
#pragma once

#include <cstdint>

#include "ledger/clock.h"

struct TTaskTable;

class TRunCredit {
  public:
    // The credit goes to the current task of `table`, the table of the same run.
    explicit TRunCredit(TTaskTable& table) : Table(&table) {}

    // The start of a run: the stamp as read (one that was not loaded has day number 0 and
    // minute 0, so it names no current task) and nothing credited or to be rewritten yet.
    void Begin(const TStamp& stamp);
    // The clock reading of the run, read at start or edited since.
    void TakeReading(const TDateStamp& date, const TTimeStamp& time);

    bool ClockIsBehindStamp() const;
    // The minutes that passed from the stamp to the reading, the stamp first moved to today's
    // count (a stamp of an earlier day gets a negative minute); they are what the next Credit
    // adds. Both are local times: the time zone's rules (DosServices) say how far each lies
    // from UTC, so a change of daylight saving time adds or loses no minute. In the hour
    // repeated when it ends, the reading of the two that makes the time go forward counts.
    int32_t MeasureElapsed();
    // The user's answer to the refresh's questions takes the place of the measured minutes.
    void ReplaceElapsed(int32_t minutes);
    // Adds the minutes as they stand to the current task; they are this start's credit.
    void Credit();
    // Takes this start's credit back off the current task; the next refresh credits anew.
    void TakeBack();
    // Whether this clock reading has been credited: a refresh after it shows that credit and
    // measures nothing, so it asks no question again.
    bool HasCredited() const { return CreditDone != 0; }
    // Access Time: `worked` replaces this start's credit. False when it equals that credit,
    // which changes nothing.
    bool Correct(int32_t worked);
    // Zero Times, and Erase All Tasks when it keeps the current task: the time is counted from
    // the reading on, the next commit rewrites the stamp without a task change, and this
    // start's credit went with the minutes that were reset.
    void Restart();
    // Staying on a current task that moved in the list: the commit writes the stamp's own
    // moment under the task's new number, and no task-change line.
    void KeepStampMoment();
    // Another task chosen, or Shut Down System: the commit is a task change.
    void CommitChange() { Rewrite = 0; }

    const TDateStamp& Date() const { return Now; }
    const TTimeStamp& Time() const { return NowClock; }
    const int32_t& ReadingMinute() const { return NowMinute; }
    // The weekday name of the reading's date.
    const char* Weekday() const { return TodayWeekday; }
    // A stamp was read at the start (it may name no task).
    bool HasStamp() const { return Loaded.Loaded; }
    int16_t StampTask() const { return LoadedTask; }
    const TDateStamp& StampDate() const { return Loaded.Date; }
    const TTimeStamp& StampTime() const { return Loaded.Time; }
    const char* StampWeekday() const { return Loaded.Weekday; }
    int32_t StampMinute() const { return StampAligned; }
    int32_t Elapsed() const { return ElapsedMinutes; }
    int32_t Credited() const { return CreditedMinutes; }
    bool RewriteStamp() const { return Rewrite != 0; }

  private:
    // The minutes that passed, from the wall-clock minutes between the stamp and the reading
    // and the offsets from UTC the zone's rules give each of them.
    int64_t PassedMinutes(int64_t wallMinutes) const;
    int64_t WallMinutes() const;
    void AddToCurrentTask(int64_t minutes);

    TTaskTable* Table;
    TStamp Loaded{};
    int16_t LoadedTask = 0;
    // The local date and time the stamp stands for (the reading's after a restart).
    TDateStamp StampLocalDate{};
    TTimeStamp StampLocalTime{};
    bool StampKnown = false;
    int32_t StampDayNumber = 0;
    // The stamp's minute counted from midnight of StampDayNumber.
    int32_t StampAligned = 0;
    TDateStamp Now{};
    TTimeStamp NowClock{};
    int32_t NowMinute = 0;
    int32_t TodayDayNumber = 0;
    char TodayWeekday[10] = {};
    int32_t ElapsedMinutes = 0;
    int32_t CreditedMinutes = 0;
    uint8_t CreditDone = 0;
    uint8_t Rewrite = 0;
};
