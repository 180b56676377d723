// The activity log hourvane.log: task-change lines and indented remark lines, each appended by
// itself with one write, so no line is ever half written. It does not decide when a line is
// due (the callers test LoggingEnabled) and never reads the log.
#pragma once

#include <string_view>

class TWindow;

// Appends `text` and a line end; failures are shown in boxes owned by `owner`.
void AppendLogLine(TWindow& owner, std::string_view text);
// The line of a committed task change from NowDate and NowTime: the stored name record of
// `task`, or "Shutting Down System" for 0.
void LogTaskChange(TWindow& owner, int task);
