// The activity log hourvane.log: task-change lines and indented remark lines, each appended by
// itself with one write, so no line is ever half written. It does not decide when a line is
// due (the callers test LoggingEnabled) and never reads the log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ledger/clock.h"
#include "ledger/file_messages.h"
#include "shell/files/file_store.h"

class TRun;

// The log's name in the run's ProgramDirectory; the report dialog prints and erases the same file.
constexpr const char* LogFileName = "hourvane.log";

// Appends `text` and a line end, whether or not logging is on: the caller decides that
// (TaskTable.LoggingEnabled). A failed append loses the line (the next one tries again); its
// outcome names the box to show.
TFileOutcome AppendLogLine(const TRun& run, std::string_view text);
// The line of a committed task change at the run's clock reading: the stored name record of
// `task` (1..TaskCount), or "Shutting Down System" for 0. Also unconditional.
TFileOutcome LogTaskChange(const TRun& run, int task);

// The remark lines, for AppendLogLine: a correction of the credited minutes (four blanks
// first) and a reset of the clock reading to `date` and `time` (three blanks first).
std::string WorkTimeCorrectionLine(int32_t minutes);
std::string ClockResetLine(const TDateStamp& date, const TTimeStamp& time);
