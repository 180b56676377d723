// The runs the command line asks for without a window: the status line for a status bar, the
// task list for a launcher menu, the switch to a named task, Shut Down System and the report's
// text. They load, credit and commit by the same steps as the main dialog, so a switch leaves
// the files a choice in the window leaves; a question the window would ask first is not
// guessed: such a run writes nothing and says so. Every message, a file writer's included,
// goes to a box owned by the window handed in (the entry shows them on standard error).
#pragma once

#include <string>
#include <string_view>

class TRun;
class TWindow;

enum class TWindowlessCommand {
    Status,      // one line: the current task, the stamp's time, the minutes since
    StatusJson,  // the same as one JSON object for a status bar
    List,        // every task as the list shows it, one a line
    Switch,      // the named task becomes the current one
    ShutDown,    // no task is timed from now on
    Report,      // the report's text, with LF line ends
};

// The exit statuses of a windowless run.
constexpr int WindowlessDone = 0;
constexpr int WindowlessFailed = 1;       // a file unreadable or unwritten, no or two matches
constexpr int WindowlessNeedsWindow = 3;  // what only a start with the window can settle

// Runs `command` on `run`, whose folder is held; `taskName` is the name --switch was given. What is
// to go to standard output is added to `output`. Status, List and Report write nothing. Answers the
// exit status.
int RunWithoutWindow(TRun& run, TWindowlessCommand command, std::string_view taskName,
                     TWindow& owner, std::string& output);
