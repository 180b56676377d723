#include "ledger/activity_log.h"

#include <cstdio>
#include <string>

#include "ledger/file_messages.h"
#include "ledger/run.h"
#include "resources/strings.h"
#include "shell/base/misuse.h"
#include "shell/files/file_store.h"

namespace {
constexpr TFileMessages LogMessages = {LogCantOpenString, LogCouldntWriteString,
                                       LogDidntCloseString};

TFileResult AppendText(const TRun& run, std::string_view text) {
    // Built whole so that the file layer can append it with one write: another copy of the
    // program appending at the same moment can never split it.
    std::string line(text);
    line += "\r\n";
    return AppendLine(run.ProgramDirectory + LogFileName, line);
}
}  // namespace

TFileOutcome AppendLogLine(const TRun& run, std::string_view text) {
    return FileOutcome(AppendText(run, text), LogMessages);
}

TFileOutcome LogTaskChange(const TRun& run, int task) {
    const TTaskTable& table = run.TaskTable;
    const bool known =
        task >= 0 && task <= table.TaskCount && task <= static_cast<int>(table.Names.size());
    if (!known) {
        Misuse("LogTaskChange(" + std::to_string(task) +
               "): the number names no task of the table");
    }
    char moment[48];
    const TDateStamp& date = run.RunCredit.Date();
    const TTimeStamp& time = run.RunCredit.Time();
    std::snprintf(moment, sizeof moment, "%02d.%02d.%04d %02d:%02d:%02d ", date.Day, date.Month,
                  date.Year, time.Hour, time.Minute, time.Second);
    std::string line = moment;
    if (task == 0) {
        line += "Shutting Down System";
    } else {
        // The record as stored, line 1 with its blank fill, not the list's display form.
        line += NameText(table.Names[task - 1]);
    }
    return AppendLogLine(run, line);
}

std::string WorkTimeCorrectionLine(int32_t minutes) {
    char line[64];
    // The longest value, -2147483648, makes 53 characters, which fits the buffer with its
    // terminator.
    std::snprintf(line, sizeof line, "    Time actually worked on above:%ld minutes",
                  static_cast<long>(minutes));
    return line;
}

std::string ClockResetLine(const TDateStamp& date, const TTimeStamp& time) {
    char line[64];
    std::snprintf(line, sizeof line, "   Time reset to %02d:%02d:%02d, date to %02d.%02d.%04d",
                  time.Hour, time.Minute, time.Second, date.Day, date.Month, date.Year);
    return line;
}
