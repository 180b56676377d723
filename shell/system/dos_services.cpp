#include "shell/system/dos_services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "shell/base/misuse.h"

namespace {

TDosServices* Installed = nullptr;

struct TNow {
    timespec Stamp{};
    tm Local{};
};

TNow ReadNow() {
    TNow now;
    clock_gettime(CLOCK_REALTIME, &now.Stamp);
    localtime_r(&now.Stamp.tv_sec, &now.Local);
    return now;
}

// mktime quietly turns 31 April into 1 May and a time in the gap of a daylight-saving change
// into the hour after it; the user asked for the fields as given, so a normalised answer
// means the moment does not exist and the setting is refused. `refusal` tells why it was.
bool SetLocal(tm wanted, long nanoseconds, TClockRefusal& refusal) {
    refusal = TClockRefusal::Other;
    const tm asked = wanted;
    wanted.tm_isdst = -1;
    errno = 0;
    const time_t seconds = mktime(&wanted);
    if (seconds == static_cast<time_t>(-1) && errno != 0) {
        return false;
    }
    if (wanted.tm_year != asked.tm_year || wanted.tm_mon != asked.tm_mon ||
        wanted.tm_mday != asked.tm_mday || wanted.tm_hour != asked.tm_hour ||
        wanted.tm_min != asked.tm_min || wanted.tm_sec != asked.tm_sec) {
        return false;
    }
    const timespec stamp{seconds, nanoseconds};
    if (clock_settime(CLOCK_REALTIME, &stamp) == 0) {
        return true;
    }
    if (errno == EPERM) {
        refusal = TClockRefusal::NotPermitted;
    }
    return false;
}

bool SameFile(const char* a, const char* b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The shell's rule for trusting $PWD: absolute, and no "." or ".." component that would
// make the spelling differ from the way the directory was reached.
bool PlainAbsolutePath(std::string_view path) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(start, end - start);
        if (part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

TDosDate SystemDate() {
    const TNow now = ReadNow();
    TDosDate date;
    date.Year = static_cast<int16_t>(now.Local.tm_year + 1900);
    date.Day = static_cast<uint8_t>(now.Local.tm_mday);
    date.Month = static_cast<uint8_t>(now.Local.tm_mon + 1);
    return date;
}

TDosTime SystemTime() {
    const TNow now = ReadNow();
    TDosTime time;
    time.Minute = static_cast<uint8_t>(now.Local.tm_min);
    // A leap second reads as 60; the records hold 0 to 59.
    time.Second = static_cast<uint8_t>(now.Local.tm_sec > 59 ? 59 : now.Local.tm_sec);
    time.Hour = static_cast<uint8_t>(now.Local.tm_hour);
    time.Hundredths = static_cast<uint8_t>(now.Stamp.tv_nsec / 10'000'000);
    return time;
}

std::string SystemCurrentDirectory() {
    // Through a symbolic link the user knows the folder by the link's name; keep it.
    const char* pwd = std::getenv("PWD");
    if (pwd != nullptr && PlainAbsolutePath(pwd) && SameFile(pwd, ".")) {
        return WithoutTrailingSlashes(pwd);
    }
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            // A folder removed under us has no name any more; "." still reaches it, where an
            // empty answer would put the data files in the root folder.
            return ".";
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace

// Each reading of the fields, in winter time and in summer time, is tried: mktime gives the
// moment, and the fields read as UTC less that moment is the reading's offset. A reading the
// zone does not have at that date comes back with other fields and is left out, unless
// neither is had, in the hour that is skipped.
TLocalOffsets LocalZoneOffsets(const TDosDate& date, const TDosTime& time) {
    tm fields{};
    fields.tm_year = date.Year - 1900;
    fields.tm_mon = date.Month - 1;
    fields.tm_mday = date.Day;
    fields.tm_hour = time.Hour;
    fields.tm_min = time.Minute;
    tm asUtc = fields;
    const time_t wall = timegm(&asUtc);
    TLocalOffsets kept{.Count = 0, .Minutes = {0, 0}};
    TLocalOffsets tried{.Count = 0, .Minutes = {0, 0}};
    for (const int summer : {1, 0}) {
        tm local = fields;
        local.tm_isdst = summer;
        errno = 0;
        const time_t moment = mktime(&local);
        if (moment == static_cast<time_t>(-1) && errno != 0) {
            continue;
        }
        const auto offset = static_cast<int32_t>((wall - moment) / 60);
        const bool had = local.tm_isdst == summer && local.tm_hour == fields.tm_hour &&
                         local.tm_min == fields.tm_min && local.tm_mday == fields.tm_mday;
        for (TLocalOffsets* list : {&tried, &kept}) {
            if ((list == &tried || had) && (list->Count == 0 || list->Minutes[0] != offset)) {
                list->Minutes[list->Count++] = offset;
            }
        }
    }
    if (kept.Count > 0) {
        return kept;
    }
    return tried.Count > 0 ? tried : TLocalOffsets{};
}

TDosServices* SetDosServices(TDosServices* services) {
    TDosServices* previous = Installed;
    Installed = services;
    return previous;
}

TDosServices& DosServices() {
    if (Installed == nullptr) {
        Misuse(
            "no clock services are installed: shell/main.cpp installs TSystemDosServices, a "
            "test constructs a TFakeDosServices first");
    }
    return *Installed;
}

TDosDate TSystemReadings::GetDate() {
    return SystemDate();
}

TDosTime TSystemReadings::GetTime() {
    return SystemTime();
}

std::string TSystemReadings::CurrentDirectory() {
    if (!Directory) {
        Directory = SystemCurrentDirectory();
    }
    return *Directory;
}

bool TSystemReadings::SetDate(const TDosDate&) {
    return false;
}

bool TSystemReadings::SetTime(const TDosTime&) {
    return false;
}

bool TSystemDosServices::SetDate(const TDosDate& date) {
    TNow now = ReadNow();
    now.Local.tm_year = date.Year - 1900;
    now.Local.tm_mon = date.Month - 1;
    now.Local.tm_mday = date.Day;
    return SetLocal(now.Local, now.Stamp.tv_nsec, Refusal);
}

bool TSystemDosServices::SetTime(const TDosTime& time) {
    if (time.Hundredths > 99) {
        Refusal = TClockRefusal::Other;
        return false;
    }
    TNow now = ReadNow();
    now.Local.tm_hour = time.Hour;
    now.Local.tm_min = time.Minute;
    now.Local.tm_sec = time.Second;
    return SetLocal(now.Local, time.Hundredths * 10'000'000L, Refusal);
}
