#include "ledger/activity_log.h"

#include <cstdio>
#include <string>

#include "ledger/file_messages.h"
#include "ledger/run_credit.h"
#include "ledger/task_table.h"
#include "resources/strings.h"
#include "shell/base/misuse.h"
#include "shell/files/file_store.h"

namespace {
constexpr TFileMessages LogMessages = {LogCantOpenString, LogCouldntWriteString,
                                       LogDidntCloseString};

TFileResult AppendText(std::string_view text) {
    // Built whole so that the file layer can append it with one write: another copy of the
    // program appending at the same moment can never split it.
    std::string line(text);
    line += "\r\n";
    return AppendLine(ProgramDirectory + LogFileName, line);
}
}  // namespace

void AppendLogLine(TWindow& owner, std::string_view text) {
    ReportLogResult(owner, AppendText(text));
}

void ReportLogResult(TWindow& owner, TFileResult result) {
    ReportFileResult(owner, result, LogMessages);
}

TFileResult WriteTaskChange(int task) {
    const bool known = task >= 0 && task <= TaskTable.TaskCount &&
                       task <= static_cast<int>(TaskTable.Names.size());
    if (!known) {
        Misuse("LogTaskChange(" + std::to_string(task) +
               "): the number names no task of the table");
    }
    char moment[48];
    std::snprintf(moment, sizeof moment, "%02d.%02d.%04d %02d:%02d:%02d ", NowDate.Day,
                  NowDate.Month, NowDate.Year, NowTime.Hour, NowTime.Minute, NowTime.Second);
    std::string line = moment;
    if (task == 0) {
        line += "Shutting Down System";
    } else {
        // The record as stored, line 1 with its blank fill, not the list's display form.
        line += NameText(TaskTable.Names[task - 1]);
    }
    return AppendText(line);
}

void LogTaskChange(TWindow& owner, int task) {
    ReportLogResult(owner, WriteTaskChange(task));
}

std::string WorkTimeCorrectionLine(int32_t minutes) {
    char line[64];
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
