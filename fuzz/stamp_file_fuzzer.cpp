// Stamp file bytes through the reader, as a file and as bytes, against tables of several
// sizes: the stamp may name no task outside 0..TaskCount, whatever the file holds, and a stamp
// read, written and read again is the same stamp, written the same way.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_folder.h"
#include "ledger/clock.h"
#include "ledger/run.h"

namespace {

void Check(const TStamp& stamp, int taskCount) {
    if (stamp.Task < 0 || stamp.Task > taskCount) {
        __builtin_trap();
    }
    if (!stamp.Loaded && (stamp.Task != 0 || stamp.DayNumber != 0)) {
        __builtin_trap();
    }
    if (stamp.Weekday[sizeof stamp.Weekday - 1] != '\0') {
        __builtin_trap();
    }
    if (stamp.Loaded && std::strcmp(stamp.Weekday, WeekdayName(stamp.DayNumber)) != 0) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = fuzz_folder::Make("stamp_file_fuzzer", "hourvane.prv");
    static const std::string file = folder + "/hourvane.prv";
    static TRun run;
    run.ProgramDirectory = folder + "/";
    TRunCredit& RunCredit = run.RunCredit;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static constexpr int taskCounts[] = {0, 1, 3, 20, 1003, 32767};
    for (const int count : taskCounts) {
        const TStamp stamp = ParseStamp(bytes, count);
        Check(stamp, count);
        if (stamp.Loaded) {
            // The commit that stays on a moved task writes the stamp's own moment.
            RunCredit.Begin(stamp);
            RunCredit.KeepStampMoment();
            const std::string written = StampFileText(RunCredit, stamp.Task);
            const TStamp again = ParseStamp(written, count);
            if (!again.Loaded || again.Task != stamp.Task || again.Minute != stamp.Minute ||
                std::memcmp(&again.Date, &stamp.Date, sizeof stamp.Date) != 0 ||
                std::memcmp(&again.Time, &stamp.Time, sizeof stamp.Time) != 0 ||
                again.DayNumber != stamp.DayNumber ||
                StampFileText(RunCredit, again.Task) != written) {
                __builtin_trap();
            }
        }
        // The texts the main dialog shows from a stamp stay inside their buffer.
        if (TimeText(stamp.Time).size() >= ClockTextSize ||
            DateText(stamp.Date).size() >= ClockTextSize) {
            __builtin_trap();
        }
    }

    fuzz_folder::WriteFile(file, data, size);
    const int count = size > 0 ? data[0] % 8 : 0;
    Check(LoadStampFile(run, count), count);
    return 0;
}
