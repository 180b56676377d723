#include "app/command_line.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::string_view FolderName = "hourvane";

// One slash between the two, however many `folder` ends with (the root's included).
std::string Joined(std::string folder, std::string_view name) {
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder + "/" + std::string(name);
}

// mkdir -p: each missing folder on the way is made; one that exists already is fine.
int MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
        if (slash == std::string::npos) {
            return 0;
        }
    }
}

std::string Failure(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

}  // namespace

TStartRequest ReadCommandLine(int argc, const char* const argv[]) {
    bool dataFolder = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            return TStartRequest::Help;
        }
        if (argument == "--version") {
            return TStartRequest::Version;
        }
        dataFolder = dataFolder || argument == "--data-folder";
    }
    return dataFolder ? TStartRequest::RunInDataFolder : TStartRequest::Run;
}

std::string HelpText(std::string_view description) {
    std::string text;
    text += "Usage: hourvane [--data-folder] [--terminal]\n";
    text += "       hourvane --help | --version\n\n";
    text += description;
    text +=
        ": a ledger of the minutes you spend on each task. Each start credits the\n"
        "minutes since the last one to the task that was current, then takes the task\n"
        "you work on next. Its files, hourvane.tsk, hourvane.prv and hourvane.log, are\n"
        "in the current folder.\n\n"
        "  --data-folder  work in ${XDG_DATA_HOME:-~/.local/share}/hourvane, creating it,\n"
        "                 as the desktop launcher does\n"
        "  --terminal     run in this terminal, in character cells, even where a display\n"
        "                 answers (so does -platform terminal)\n"
        "  --help         print this text and exit\n"
        "  --version      print the version and exit\n\n"
        "It opens on the X11 display where one answers, else on Wayland, else in the\n"
        "terminal (standard output's, or else the controlling one); without any of them\n"
        "it says so and ends with status 1.\n"
        "Other arguments are ignored, apart from Qt's own (such as -style NAME).\n"
        "See hourvane(1).\n";
    return text;
}

std::string DataFolderPath(const char* xdgDataHome, const std::string& home) {
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        return Joined(xdgDataHome, FolderName);
    }
    return Joined(Joined(home, ".local/share"), FolderName);
}

std::string UserHome() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    const passwd* account = getpwuid(getuid());
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "/";
}

std::string EnterDataFolder(const std::string& path) {
    if (const int error = MakeFolders(path); error != 0) {
        return Failure(path, error);
    }
    if (chdir(path.c_str()) != 0) {
        return Failure(path, errno);
    }
    setenv("PWD", path.c_str(), 1);
    return {};
}
