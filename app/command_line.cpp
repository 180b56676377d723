/*
 * Turns the argument list into a TCommandLine in one pass, and finds and enters the data folder.
 * ReadCommandLine sorts each argument in a fixed order: the program's plain options, then words,
 * then Qt's options, and last the windowless commands that CommandNamed recognises; the first
 * complaint ends the pass. Reading changes nothing outside its result. The folder functions are
 * called later and chain: UserHome feeds DataFolderPath, whose path EnterDataFolder creates and
 * enters, changing the current folder and PWD for the whole process.
 */
#include "app/command_line.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

namespace {

constexpr std::string_view FolderName = "hourvane";

// One slash between the two, however many `folder` ends with (the root's included).
std::string Joined(std::string folder, std::string_view name) {
    // The root "/" is emptied here and gets its slash back below, so it gives "/hourvane" and not
    // "//hourvane".
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder + "/" + std::string(name);
}

// mkdir -p: each missing folder on the way is made; one that exists already is fine.
int MakeFolders(const std::string& path) {
    // The search starts at 1 so that the leading slash of an absolute path does not yield an empty
    // first part. "/a/b" makes "/a", then "/a/b" once no slash is left.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // A plain file of that name gives EEXIST too. It passes here and fails at the next mkdir,
        // or at the chdir in EnterDataFolder when it is the last part.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
        // Must leave before the loop steps on: npos + 1 wraps to 0 and the search would begin
        // again.
        if (slash == std::string::npos) {
            return 0;
        }
    }
}

std::string Failure(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

// A lone "-" is a word, as it is for GNU programs.
bool IsOption(std::string_view argument) {
    // The size test comes first, so an empty argument is a word and its first character is not
    // read.
    return argument.size() > 1 && argument[0] == '-';
}

// Qt's own options, which Qt reads from the same command line once it starts: with one dash or
// two, those of the first list followed by their value (or with it after an equals sign).
constexpr std::string_view QtValueOptions[] = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "title",         "name",
    "style",           "stylesheet"};
// Recognised only without a value: "-reverse" is Qt's, "-reverse=1" is not.
constexpr std::string_view QtFlagOptions[] = {"reverse", "widgetcount", "nograb",
                                              "dograb",  "sync",        "testability"};
// Recognised only with an attached value: "-dialogs=x" is Qt's, "-dialogs" alone is not.
constexpr std::string_view QtEqualsOptions[] = {"qmljsdebugger", "dialogs", "fontengine"};
// Kept apart from 0, which means an option of Qt's with nothing to skip after it.
constexpr std::size_t NoQtOption = static_cast<std::size_t>(-1);

// How many arguments after `argument` are its value, when it is one of Qt's options.
std::size_t QtOptionValues(std::string_view argument) {
    // One dash or two are dropped, then anything from the equals sign on. "-platform xcb" answers
    // 1, "--platform=xcb" answers 0.
    std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
    const std::size_t equals = name.find('=');
    const bool valueAttached = equals != std::string_view::npos;
    name = name.substr(0, equals);
    const auto among = [&](std::span<const std::string_view> names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    if (among(QtValueOptions)) {
        return valueAttached ? 0 : 1;
    }
    if ((among(QtFlagOptions) && !valueAttached) || (among(QtEqualsOptions) && valueAttached)) {
        return 0;
    }
    return NoQtOption;
}

// The windowless command an option names with its value (after "="), if any; nothing when it
// names none, or the value is not one it takes.
std::optional<TWindowlessCommand> CommandNamed(std::string_view name,
                                               std::optional<std::string_view> value) {
    // An empty value is still a value, so "--status=" is refused where "--status" is taken.
    if (name == "--status") {
        if (!value.has_value()) {
            return TWindowlessCommand::Status;
        }
        return *value == "json" ? std::optional(TWindowlessCommand::StatusJson) : std::nullopt;
    }
    // Accepted with or without a value, since the name may also be the next argument;
    // ReadCommandLine fetches it.
    if (name == "--switch") {
        return TWindowlessCommand::Switch;
    }
    // The commands below take no value, so this test has to stay after the two above that may have
    // one.
    if (value.has_value()) {
        return std::nullopt;
    }
    if (name == "--list") {
        return TWindowlessCommand::List;
    }
    if (name == "--shut-down") {
        return TWindowlessCommand::ShutDown;
    }
    if (name == "--report") {
        return TWindowlessCommand::Report;
    }
    return std::nullopt;
}

}  // namespace

TCommandLine ReadCommandLine(int argc, const char* const argv[]) {
    TCommandLine line;
    std::string_view command;  // the windowless command given, as it was spelled
    // Fields read before the mistake stay as they were in the returned line; Request is what tells
    // the caller to disregard them.
    const auto complain = [&](const std::string& complaint) {
        line.Request = TStartRequest::Misused;
        line.Complaint = "hourvane: " + complaint + " (see hourvane --help)";
        return line;
    };
    // Refuses any second command, the same one repeated included: "--list --list" is a complaint.
    // `command` only views the text in argv, which outlasts the call.
    const auto take = [&](std::string_view option, TWindowlessCommand windowless) {
        if (!command.empty()) {
            return false;
        }
        command = option;
        line.Request = TStartRequest::Windowless;
        line.Command = windowless;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Replaces the request of a command read earlier, so "--list --help" prints the help; a
        // wrong option before it has already returned.
        if (argument == "--help") {
            line.Request = TStartRequest::Help;
            return line;
        }
        if (argument == "--version") {
            line.Request = TStartRequest::Version;
            return line;
        }
        if (argument == "--data-folder") {
            line.DataFolder = true;
            continue;
        }
        if (argument == "--") {
            break;  // what follows are words, whatever they look like
        }
        // Nothing is stored for --terminal, as ChooseDisplay is given the same arguments; it is
        // passed over here so that it is not refused as unknown below.
        if (argument == "--terminal" || !IsOption(argument)) {
            continue;
        }
        if (const std::size_t qtValues = QtOptionValues(argument); qtValues != NoQtOption) {
            // Skips the option's value, so the "--list" in "-title --list" is not read as a
            // command. When the value is absent, i passes argc and the loop simply ends.
            i += static_cast<int>(qtValues);
            continue;
        }
        // Split at the first equals sign only: "--switch=a=b" names the task "a=b".
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const std::optional<std::string_view> value =
            equals == std::string_view::npos ? std::nullopt
                                             : std::optional(argument.substr(equals + 1));
        const std::optional<TWindowlessCommand> request = CommandNamed(name, value);
        if (!request.has_value()) {
            // Asking again without the value tells the two mistakes apart: "--list=x" is a known
            // option with a wrong value, "--foo=x" an unknown option, quoted whole.
            return complain(value.has_value() && CommandNamed(name, std::nullopt).has_value()
                                ? "option '" + std::string(name) + "' does not take the value '" +
                                      std::string(*value) + "'"
                                : "unknown option '" + std::string(argument) + "'");
        }
        if (!take(name, *request)) {
            return complain("'" + std::string(command) + "' and '" + std::string(name) +
                            "' cannot be given together");
        }
        if (*request == TWindowlessCommand::Switch && !value.has_value()) {
            if (i + 1 >= argc) {
                return complain("option '--switch' needs the name of a task");
            }
            // Taken as it stands, even when it begins with a dash, so a task's name is never
            // mistaken for an option.
            line.TaskName = argv[++i];
        } else if (*request == TWindowlessCommand::Switch) {
            line.TaskName = std::string(*value);
        }
    }
    return line;
}

// The text is kept by hand beside ReadCommandLine, so a changed option needs its line changed here
// too. `description` runs straight into a colon and so should not end with a line break.
std::string HelpText(std::string_view description) {
    std::string text;
    text += "Usage: hourvane [--data-folder] [--terminal]\n";
    text += "       hourvane [--data-folder] --status[=json] | --list | --switch NAME\n";
    text += "                                | --shut-down | --report\n";
    text += "       hourvane --help | --version\n\n";
    text += description;
    text +=
        ": a ledger of the minutes you spend on each task.\n"
        "Each start credits the minutes since the last one to the task that was current,\n"
        "then takes the task you work on next. Its files, hourvane.tsk, hourvane.prv and\n"
        "hourvane.log, are in the current folder.\n\n"
        "  --data-folder    work in ${XDG_DATA_HOME:-~/.local/share}/hourvane, creating\n"
        "                   it, as the desktop launcher does\n"
        "  --terminal       run in this terminal, in character cells, even where a\n"
        "                   display answers (so does -platform terminal)\n"
        "  --help           print this text and exit\n"
        "  --version        print the version and exit\n\n"
        "Without a window, for scripts, status bars and hotkeys:\n"
        "  --status         print the current task, since when and for how long:\n"
        "                   \"Budget since 9:00, 2:30\"; writes nothing\n"
        "  --status=json    the same as one JSON object (text, tooltip, class, task,\n"
        "                   since, minutes), as waybar and i3blocks read it\n"
        "  --list           print every task as the list shows it, one a line\n"
        "  --switch NAME    credit the time since the last start and make NAME the\n"
        "                   current task, as choosing it in the window does; NAME is a\n"
        "                   line of --list or the first line of a task's name\n"
        "  --shut-down      Shut Down System: credit the time, time no task from now on\n"
        "  --report         print the report as Save As writes it; writes nothing\n\n"
        "Exit status: 0 done; 1 a file could not be read or written, another copy is\n"
        "running, NAME names no task or more than one, or no display or terminal for a\n"
        "window; 2 a wrong option; 3 --switch or --shut-down wrote nothing because a\n"
        "start with the window must settle something first (more than eight hours since\n"
        "the last start, or the clock behind it).\n\n"
        "A window opens on the X11 display where one answers, else on Wayland, else in\n"
        "the terminal (standard output's, or else the controlling one); without any of\n"
        "them it says so and ends with status 1.\n"
        "Qt's own options (such as -style NAME) are left to Qt; other words are ignored.\n"
        "See hourvane(1).\n";
    return text;
}

std::string DataFolderPath(const char* xdgDataHome, const std::string& home) {
    // "/data/" gives "/data/hourvane"; null, "" or "data" falls through to the home folder, giving
    // "/home/me/.local/share/hourvane" for "/home/me".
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
    // The entry belongs to the C library and may be overwritten by a later call; the returned
    // string is a copy. Without an entry or a folder in it, the root stands in.
    const passwd* account = getpwuid(getuid());
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "/";
}

// Folders already made stay when a later step fails, but the current folder and PWD are then
// unchanged.
std::string EnterDataFolder(const std::string& path) {
    if (const int error = MakeFolders(path); error != 0) {
        return Failure(path, error);
    }
    if (chdir(path.c_str()) != 0) {
        return Failure(path, errno);
    }
    // Set only after chdir has succeeded; the 1 replaces the inherited PWD, which still names the
    // folder the process started in.
    setenv("PWD", path.c_str(), 1);
    return {};
}
