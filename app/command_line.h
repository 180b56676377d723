// How the program was asked to start: what its command line requests (a run, the help or the
// version), and the data folder that a start from the desktop's launcher works in, since a
// launcher's current folder is whatever the desktop had. It runs before any window exists and
// does not start Qt; what a run does with its folder is the program's.
#pragma once

#include <string>
#include <string_view>

enum class TStartRequest {
    Run,              // in the current folder, as a start from a shell does
    RunInDataFolder,  // --data-folder: in the user's data folder, created when missing
    Help,             // --help: print HelpText and end
    Version,          // --version: print the version and end
};

// The first of --help and --version decides; otherwise --data-folder asks for the data
// folder. Every other argument is ignored, Qt's own options included (Qt reads them later).
TStartRequest ReadCommandLine(int argc, const char* const argv[]);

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
