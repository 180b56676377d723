// The fake clock and directory services of the tests: settable readings, scripted sequences
// of readings (so midnight can pass between any two reads), a record of every set call, and
// a refusal switch. It never touches the system clock.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "shell/system/dos_services.h"

class TFakeDosServices : public TDosServices {
  public:
    TFakeDosServices();            // installs itself with SetDosServices
    ~TFakeDosServices() override;  // restores the services that were in force

    // The reading returned when no scripted reading is queued.
    void Set(int year, int month, int day, int hour, int minute, int second = 0,
             int hundredths = 0);
    // Queued readings, returned one per call before falling back to the set reading.
    std::deque<TDosDate> QueuedDates;
    std::deque<TDosTime> QueuedTimes;

    // Every set call in order, refused ones included.
    struct TSetCall {
        bool IsDate = false;
        TDosDate Date{};  // for a date
        TDosTime Time{};  // for a time
        bool Accepted = false;
    };
    std::vector<TSetCall> SetCalls;
    // When > 0, the n-th set call (1-based) and all after it are refused, for this reason.
    int RefuseFromCall = 0;
    TClockRefusal Refusal = TClockRefusal::Other;
    // How often each reading was taken.
    int DateReads = 0;
    int TimeReads = 0;
    // When set, an accepted set changes the reading too.
    bool SetsMoveClock = true;

    std::string Directory;  // the current directory reported

    // When set, local times are converted with the rules of the zone in force (TLocalZone
    // below); otherwise every local time is UTC, as in a zone without daylight saving time.
    bool ZoneRules = false;
    TLocalOffsets LocalOffsets(const TDosDate& date, const TDosTime& time) override {
        return ZoneRules ? LocalZoneOffsets(date, time) : TLocalOffsets{};
    }

    TDosDate Date{};
    TDosTime Time{};

    TDosDate GetDate() override;
    TDosTime GetTime() override;
    bool SetDate(const TDosDate& date) override;
    bool SetTime(const TDosTime& time) override;
    TClockRefusal LastClockRefusal() const override { return Refusal; }
    std::string CurrentDirectory() override { return Directory; }

  private:
    bool Refused() const;
    TDosServices* Previous = nullptr;
};

// Puts the process in the time zone `name` (TZ) for the test's lifetime, then back.
class TLocalZone {
  public:
    explicit TLocalZone(const char* name);
    ~TLocalZone();
    TLocalZone(const TLocalZone&) = delete;
    TLocalZone& operator=(const TLocalZone&) = delete;

  private:
    bool HadZone = false;
    std::string Previous;
};

TDosDate MakeDate(int year, int month, int day);
TDosTime MakeTime(int hour, int minute, int second = 0, int hundredths = 0);
