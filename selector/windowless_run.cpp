#include "selector/windowless_run.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "ledger/clock.h"
#include "ledger/run.h"
#include "report/report_text.h"
#include "resources/strings.h"
#include "resources/templates.h"
#include "selector/task_choice.h"
#include "shell/base/text_bytes.h"
#include "shell/host/resource_module.h"
#include "shell/host/window.h"

namespace {

// A task as the list shows it, and its line 1 without the blank fill.
std::string ShownName(const TRun& run, int task) {
    return TextAsUtf8(DisplayName(NameOf(run.TaskTable, task)));
}

std::string ShownLine1(const TRun& run, int task) {
    std::string_view line1 = NameLines(NameOf(run.TaskTable, task)).Line1;
    while (!line1.empty() && line1.back() == ' ') {
        line1.remove_suffix(1);
    }
    return TextAsUtf8(line1);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// "9:00", the hour without a leading zero, as a status bar shows a time.
std::string ClockTime(const TTimeStamp& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", time.Hour, time.Minute);
    return text;
}

std::string Moment(const TDateStamp& date, const TTimeStamp& time) {
    return ClockTime(time) + " on " + DateText(date);
}

std::string IsoMoment(const TDateStamp& date, const TTimeStamp& time) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.Year, date.Month,
                  date.Day, time.Hour, time.Minute, time.Second);
    return text;
}

// The tasks whose name as --list prints it is `name`, 1-based; where none is, those whose line 1
// is. So a task "Mail" stays within reach beside "Mail - Inbox", whose line 1 is "Mail" too.
std::vector<int16_t> TasksNamed(const TRun& run, std::string_view name) {
    std::vector<int16_t> listed;
    std::vector<int16_t> byLine1;
    for (int task = 1; task <= run.TaskTable.TaskCount; ++task) {
        if (ShownName(run, task) == name) {
            listed.push_back(static_cast<int16_t>(task));
        } else if (ShownLine1(run, task) == name) {
            byLine1.push_back(static_cast<int16_t>(task));
        }
    }
    return listed.empty() ? byLine1 : listed;
}

// The run's files and its one clock reading, as the main dialog's start takes them; false
// when a file could not be read (its message is shown, nothing is written).
bool StartRun(TRun& run, TWindow& owner) {
    std::string refusal;
    if (!LoadRunFiles(run, refusal)) {
        owner.MessageBox(refusal);
        FreeTaskTable(run.TaskTable);
        return false;
    }
    ReadClock(run.RunCredit);
    if (run.TaskTable.CurrentTask != 0) {
        run.RunCredit.MeasureElapsed();
    }
    return true;
}

// Why the window would ask before it credits anything, or "" when it credits without asking.
std::string QuestionBeforeCredit(const TRun& run) {
    if (run.RunCredit.ClockIsBehindStamp()) {
        return FillString(ClockBehindStampString,
                          {Moment(run.RunCredit.Date(), run.RunCredit.Time()),
                           Moment(run.RunCredit.StampDate(), run.RunCredit.StampTime())});
    }
    const int current = run.TaskTable.CurrentTask;
    if (current != 0 && run.RunCredit.Elapsed() > LongestUnaskedMinutes) {
        return FillString(LongRunString,
                          {ShownName(run, current), ElapsedText(run.RunCredit.Elapsed()),
                           Moment(run.RunCredit.StampDate(), run.RunCredit.StampTime())});
    }
    return {};
}

// The crediting refresh of a start the window would not have questioned.
void CreditWithoutQuestion(TRun& run) {
    if (run.TaskTable.CurrentTask != 0) {
        run.RunCredit.Credit();
    }
}

// The list's top row once the main dialog has shown the current task and the user has picked
// `chosen` (0: no row): scrolled just enough to show each, as the window's list does.
void RememberListTop(TRun& run, int16_t chosen) {
    int rows = 1;
    for (const TControlTemplate& control : FindTemplate(MainTemplate).Controls) {
        if (control.Id == MainTaskList) {
            rows = ListRowsShown(control.Cy);
        }
    }
    const int count = run.TaskTable.TaskCount;
    int top = ClampedTopRow(run.TaskTable.ListTopIndex - 1, count, rows);
    top = TopRowShowing(run.TaskTable.CurrentTask - 1, top, count, rows);
    top = TopRowShowing(chosen - 1, top, count, rows);
    run.TaskTable.ListTopIndex = static_cast<int16_t>(top + 1);
}

int Finished(TRun& run, bool written) {
    FreeTaskTable(run.TaskTable);
    return written ? WindowlessDone : WindowlessFailed;
}

struct TStatus {
    std::string Task;  // "" for none
    std::string Line;
    std::string Text;
    std::string Since;  // "" without a stamp
    bool Running = false;
    bool HasMinutes = false;
    int32_t Minutes = 0;
};

TStatus ReadStatus(const TRun& run) {
    TStatus status;
    const int current = run.TaskTable.CurrentTask;
    if (!run.RunCredit.HasStamp()) {
        status.Line = status.Text = "No task";
        return status;
    }
    const std::string since = ClockTime(run.RunCredit.StampTime());
    status.Since = IsoMoment(run.RunCredit.StampDate(), run.RunCredit.StampTime());
    if (current == 0) {
        status.Text = "No task";
        status.Line = "No task since " + since;
        return status;
    }
    status.Running = true;
    status.HasMinutes = true;
    status.Minutes = run.RunCredit.Elapsed();
    status.Task = ShownName(run, current);
    const std::string elapsed = ElapsedText(status.Minutes);
    status.Text = status.Task + " " + elapsed;
    status.Line = status.Task + " since " + since + ", " + elapsed;
    return status;
}

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            json += escape;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string StatusJson(const TStatus& status) {
    std::string json = "{\"text\":" + JsonString(status.Text);
    json += ",\"tooltip\":" + JsonString(status.Line);
    json += ",\"class\":" + JsonString(status.Running ? "running" : "stopped");
    json += ",\"task\":" + (status.Running ? JsonString(status.Task) : "null");
    json += ",\"since\":" + (status.Since.empty() ? "null" : JsonString(status.Since));
    json += ",\"minutes\":" + (status.HasMinutes ? std::to_string(status.Minutes) : "null");
    return json + "}\n";
}

int ShowStatus(TRun& run, bool json, std::string& output) {
    const TStatus status = ReadStatus(run);
    output += json ? StatusJson(status) : status.Line + "\n";
    return Finished(run, true);
}

int ListTasks(TRun& run, std::string& output) {
    for (int task = 1; task <= run.TaskTable.TaskCount; ++task) {
        output += ShownName(run, task) + "\n";
    }
    return Finished(run, true);
}

// The report as the window's report dialog shows it after the start's refresh: with this
// start's credit, unless the window would have asked about it first.
int ShowReport(TRun& run, TWindow& owner, std::string& output) {
    const std::string question = QuestionBeforeCredit(run);
    if (question.empty()) {
        CreditWithoutQuestion(run);
    } else {
        owner.MessageBox(question + FindString(ReportWithoutCreditString));
    }
    for (const std::string& line :
         BuildReportLines(run.TaskTable, run.RunCredit.Date(), run.RunCredit.Time())) {
        output += line + "\n";
    }
    return Finished(run, true);
}

// A choice as the window's commit takes it, after the start's crediting.
int Commit(TRun& run, TWindow& owner, bool shutDown, int16_t selected) {
    if (const std::string question = QuestionBeforeCredit(run); !question.empty()) {
        owner.MessageBox(question + FindString(NothingWrittenString));
        FreeTaskTable(run.TaskTable);
        return WindowlessNeedsWindow;
    }
    CreditWithoutQuestion(run);
    RememberListTop(run, selected);
    if (shutDown) {
        ChooseShutDown(run);
        return Finished(run, CommitTaskChange(run, owner, 0));
    }
    switch (ChooseTask(run, selected)) {
        case TChoiceWrites::TaskChange:
            return Finished(run, CommitTaskChange(run, owner, selected));
        case TChoiceWrites::TasksOnly:
            return Finished(run, SaveTasks(run, owner));
        case TChoiceWrites::Nothing:
            break;
    }
    return Finished(run, false);
}

int SwitchTo(TRun& run, std::string_view name, TWindow& owner) {
    const std::vector<int16_t> found = TasksNamed(run, name);
    if (found.size() == 1) {
        return Commit(run, owner, false, found.front());
    }
    if (found.empty()) {
        owner.MessageBox(FillString(NoTaskNamedString, {Quoted(name)}) +
                         FindString(NothingWrittenString));
    } else {
        std::string names;
        for (const int16_t task : found) {
            names += (names.empty() ? "" : ", ") + Quoted(ShownName(run, task));
        }
        owner.MessageBox(
            FillString(NamesManyTasksString, {Quoted(name), std::to_string(found.size()), names}) +
            FindString(NothingWrittenString));
    }
    return Finished(run, false);
}

}  // namespace

int RunWithoutWindow(TRun& run, TWindowlessCommand command, std::string_view taskName,
                     TWindow& owner, std::string& output) {
    if (!StartRun(run, owner)) {
        return WindowlessFailed;
    }
    switch (command) {
        case TWindowlessCommand::Status:
            return ShowStatus(run, false, output);
        case TWindowlessCommand::StatusJson:
            return ShowStatus(run, true, output);
        case TWindowlessCommand::List:
            return ListTasks(run, output);
        case TWindowlessCommand::Report:
            return ShowReport(run, owner, output);
        case TWindowlessCommand::ShutDown:
            return Commit(run, owner, true, 0);
        case TWindowlessCommand::Switch:
            return SwitchTo(run, taskName, owner);
    }
    return Finished(run, false);
}
