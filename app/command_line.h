// How the program was asked to start: what its command line requests (a run with the window,
// one without it for a script, the help or the version), and the data folder that a start
// from the desktop's launcher works in, since a launcher's current folder is whatever the
// desktop had. It runs before any window exists and
// does not start Qt; what a run does with its folder is the program's.
#pragma once

#include <string>
#include <string_view>

#include "selector/windowless_run.h"

enum class TStartRequest {
    Run,         // the window (or the terminal's screens)
    Help,        // --help: print HelpText and end
    Version,     // --version: print the version and end
    Windowless,  // --status, --status=json, --list, --switch NAME, --shut-down, --report
    Misused,     // an option neither Hourvane nor Qt knows, or one used wrongly
};

struct TCommandLine {
    TStartRequest Request = TStartRequest::Run;
    // --data-folder: in the user's data folder, created when missing
    bool DataFolder = false;
    // For Windowless: which, and the name --switch was given.
    TWindowlessCommand Command = TWindowlessCommand::Status;
    std::string TaskName;
    // For Misused: the one line to print, naming the option and --help.
    std::string Complaint;
};

// Read from left to right, as GNU programs read theirs: --help and --version end the reading,
// an option that neither Hourvane nor Qt knows is refused where it stands, and at most one of
// the windowless commands may be given. Qt's own options stay for Qt, with their values, and
// words that are no option are ignored.
TCommandLine ReadCommandLine(int argc, const char* const argv[]);

// The text --help prints; `description` is the program's name and version.
std::string HelpText(std::string_view description);

// ${XDG_DATA_HOME:-~/.local/share}/hourvane. An empty or relative XDG_DATA_HOME counts as
// unset; `home` is the user's home folder. Trailing slashes of either are dropped.
std::string DataFolderPath(const char* xdgDataHome, const std::string& home);
// $HOME, or the home folder of the user's account entry when HOME is empty or unset.
std::string UserHome();

// Creates `path` with every missing parent (mode 0700, as the data folders of desktops are)
// and makes it the current folder, with PWD naming it so that its spelling is kept. Answers
// an empty text, or what failed (the folder and the system's reason) when it could not.
std::string EnterDataFolder(const std::string& path);
