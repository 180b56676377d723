// The clock and directory services the program takes from the system: get and set the date
// and the time, and the current directory. The records keep the layout in which the DOS
// calls delivered them. It does not do calendar arithmetic or formatting (ledger/clock).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct TDosDate {
    int16_t Year = 0;
    uint8_t Day = 0;
    uint8_t Month = 0;
    bool operator==(const TDosDate&) const = default;
};

struct TDosTime {
    uint8_t Minute = 0;
    uint8_t Hour = 0;
    uint8_t Hundredths = 0;
    uint8_t Second = 0;
    bool operator==(const TDosTime&) const = default;
};

// How far a local date and time lie ahead of UTC, in minutes, by the time zone's rules: one
// offset for most moments, two in the hour repeated when daylight saving time ends (the
// summer's first), and for a time in the hour skipped when it begins, the two offsets around
// the gap.
struct TLocalOffsets {
    int Count = 1;
    int32_t Minutes[2] = {0, 0};
};

// Why the system refused the last setting of the date or the time: the user lacks the
// privilege, or anything else (a moment that does not exist, a clock that cannot be set).
enum class TClockRefusal { NotPermitted, Other };

class TDosServices {
  public:
    virtual ~TDosServices() = default;
    virtual TDosDate GetDate() = 0;
    virtual TDosTime GetTime() = 0;
    // Each answers whether the system accepted the setting.
    virtual bool SetDate(const TDosDate& date) = 0;
    virtual bool SetTime(const TDosTime& time) = 0;
    // Meaningful after SetDate or SetTime answered false.
    virtual TClockRefusal LastClockRefusal() const { return TClockRefusal::Other; }
    // The working directory, without a trailing slash unless it is "/"; "." when the
    // directory has no name any more (it was removed).
    virtual std::string CurrentDirectory() = 0;
    // The zone's offsets of a local moment; services without zone rules keep every local time
    // at UTC.
    virtual TLocalOffsets LocalOffsets(const TDosDate&, const TDosTime&) { return {}; }
};

// The offsets of the local time zone in force (TZ, else the system's), by its rules.
TLocalOffsets LocalZoneOffsets(const TDosDate& date, const TDosTime& time);

// The services in force; only shell/main.cpp installs the real ones, tests a fake.
// SetDosServices answers the services it replaces (nullptr when none were installed);
// DosServices stops the program with a sentence when none are installed.
TDosServices* SetDosServices(TDosServices* services);
TDosServices& DosServices();

// The system's readings: the local date and time of the system clock, and the working
// directory (getcwd, or $PWD when it names the same folder, so a path through a symbolic link
// keeps its spelling), read once: every later answer is the first, so that a run names its
// folder one way however the names around it change. Setting is refused: these services never
// change the clock.
class TSystemReadings : public TDosServices {
  public:
    TDosDate GetDate() override;
    TDosTime GetTime() override;
    bool SetDate(const TDosDate& date) override;
    bool SetTime(const TDosTime& time) override;
    std::string CurrentDirectory() override;
    TLocalOffsets LocalOffsets(const TDosDate& date, const TDosTime& time) override {
        return LocalZoneOffsets(date, time);
    }

  private:
    std::optional<std::string> Directory;
};

// The system's own services: the readings, and clock_settime. A date or time that does not
// exist, or one the system refuses (a normal user may not set the clock), is answered with
// false. Constructed by shell/main.cpp only.
class TSystemDosServices : public TSystemReadings {
  public:
    bool SetDate(const TDosDate& date) override;
    bool SetTime(const TDosTime& time) override;
    TClockRefusal LastClockRefusal() const override { return Refusal; }

  private:
    TClockRefusal Refusal = TClockRefusal::Other;
};
