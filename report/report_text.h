// The report as text lines: every task with time on it, its work type and its time in hours
// and minutes, the grand total, and a summary by work type with percentages, laid out in
// columns for a fixed-pitch font. It only reads the table and the clock reading it is given;
// it shows nothing, writes nothing and leaves the clock texts as it found them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/clock.h"
#include "ledger/task_table.h"
#include "shell/base/text_bytes.h"

// The columns of a task line, in display columns of a fixed-pitch font: the name column, a
// blank, the work type in two, a blank and the time in eight, ReportColumns in all (the header
// and the rules are as wide). A two-line name fills the first TaskLine1Width columns with its
// line 1, as the task editor shows it.
constexpr std::size_t ReportNameColumns = 60;
constexpr std::size_t ReportColumns = 72;

// The most bytes one report line can take, whatever the table holds: a full name record of
// characters without width (combining marks), padded by blanks to line 1's columns and to the
// name column, a work type of 16 bits and the hours of 32-bit minutes. Every other line is
// shorter. A buffer of this size plus its terminator never cuts a line (an ASCII report with
// work types 0..99 stays within 79 bytes).
constexpr std::size_t MaxReportLineBytes =
    (TaskNameSize - 1) + TaskLine1Width + ReportNameColumns + sizeof(" -32768 35791394:59") - 1;
constexpr int ReportLineBufferSize = static_cast<int>(MaxReportLineBytes) + 1;

// The lines of the report, without line ends, for the table and the date and time given.
std::vector<std::string> BuildReportLines(const TTaskTable& table, const TDateStamp& date,
                                          const TTimeStamp& time);
