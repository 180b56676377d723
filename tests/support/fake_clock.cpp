/*
 * Gives the program the dates and times a test chooses and notes its attempts to set them. A fake
 * takes the place of the services in force and puts them back when it ends, so fakes that overlap
 * must end in reverse order. Dates and times are queued apart, so a date and the time read after
 * it can lie on either side of midnight. TLocalZone changes TZ for the whole process in the same
 * install and restore manner.
 */
#include "tests/support/fake_clock.h"

#include <cstdlib>
#include <ctime>

TFakeDosServices::TFakeDosServices() : Previous(SetDosServices(this)) {}

TFakeDosServices::~TFakeDosServices() {
    SetDosServices(Previous);
}

void TFakeDosServices::Set(int year, int month, int day, int hour, int minute, int second,
                           int hundredths) {
    Date = MakeDate(year, month, day);
    Time = MakeTime(hour, minute, second, hundredths);
}

TDosDate TFakeDosServices::GetDate() {
    ++DateReads;
    if (QueuedDates.empty()) {
        return Date;
    }
    const TDosDate date = QueuedDates.front();
    QueuedDates.pop_front();
    return date;
}

TDosTime TFakeDosServices::GetTime() {
    ++TimeReads;
    if (QueuedTimes.empty()) {
        return Time;
    }
    const TDosTime time = QueuedTimes.front();
    QueuedTimes.pop_front();
    return time;
}

bool TFakeDosServices::Refused() const {
    // The current call is already in SetCalls, so with RefuseFromCall 2 the first call sees size 1
    // and passes, and the second is refused.
    return RefuseFromCall > 0 && static_cast<int>(SetCalls.size()) >= RefuseFromCall;
}

bool TFakeDosServices::SetDate(const TDosDate& date) {
    SetCalls.push_back({.IsDate = true, .Date = date, .Time = {}, .Accepted = false});
    if (Refused()) {
        return false;
    }
    SetCalls.back().Accepted = true;
    if (SetsMoveClock) {
        Date = date;
    }
    return true;
}

bool TFakeDosServices::SetTime(const TDosTime& time) {
    SetCalls.push_back({.IsDate = false, .Date = {}, .Time = time, .Accepted = false});
    if (Refused()) {
        return false;
    }
    SetCalls.back().Accepted = true;
    if (SetsMoveClock) {
        Time = time;
    }
    return true;
}

TDosDate MakeDate(int year, int month, int day) {
    TDosDate date;
    date.Year = static_cast<int16_t>(year);
    date.Day = static_cast<uint8_t>(day);
    date.Month = static_cast<uint8_t>(month);
    return date;
}

TDosTime MakeTime(int hour, int minute, int second, int hundredths) {
    TDosTime time;
    time.Minute = static_cast<uint8_t>(minute);
    time.Hour = static_cast<uint8_t>(hour);
    time.Hundredths = static_cast<uint8_t>(hundredths);
    time.Second = static_cast<uint8_t>(second);
    return time;
}

TLocalZone::TLocalZone(const char* name) {
    // Copied before setenv, which may invalidate the pointer. HadZone tells an unset TZ from an
    // empty one.
    if (const char* zone = std::getenv("TZ")) {
        HadZone = true;
        Previous = zone;
    }
    setenv("TZ", name, 1);
    tzset();
}

TLocalZone::~TLocalZone() {
    if (HadZone) {
        setenv("TZ", Previous.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}
