// The program's entry: wires the Qt or the terminal backend, the system's clock and the resources,
// makes sure no other copy works in this folder, then runs the application; or, for a script,
// runs without a window and without any backend.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/command_line.h"
#include "app/console_messages.h"
#include "app/display_probe.h"
#include "app/run_folder.h"
#include "ledger/run.h"
#include "resources/module.h"
#include "resources/strings.h"
#include "selector/windowless_run.h"
#include "shell/files/file_store.h"
#include "shell/host/application.h"
#include "shell/host/dialog_backend.h"
#include "shell/host/platform_constants.h"
#include "shell/host/resource_module.h"
#include "shell/qt/qt_module.h"
#include "shell/system/dos_services.h"
#include "shell/system/program_modules.h"
#include "shell/terminal/terminal_module.h"

namespace {
// The exit status of printing `text`: a full disk or a closed pipe is no success.
int Printed(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}

// What a run does with its folder: a window and a windowless switch take the lock; a
// windowless run that only reads (a status bar's, every second) takes none.
enum class TFolderUse { Window, Reading, Writing };

// The data folder `--data-folder` names is entered, then the working folder is held before
// anything else looks at a file: from here on every file call goes through the folder as the
// process holds it, whatever is renamed or linked in its place; its name is only what the run
// shows and names its files by. The failure to enter it, empty when there is none.
std::string HoldFolder(const TCommandLine& line, TSystemDosServices& services, TRun& run) {
    const std::string failure =
        line.DataFolder ? EnterDataFolder(DataFolderPath(std::getenv("XDG_DATA_HOME"), UserHome()))
                        : std::string();
    if (failure.empty()) {
        HoldWorkingFolder(run, services.CurrentDirectory());
    }
    return failure;
}

// The run once the backend is up: the lock, then `run`. The lock and the files are released
// when it returns.
int RunInFolder(const std::string& folderFailure, TFolderUse use, TSystemDosServices& services,
                const std::function<int()>& run) {
    if (!folderFailure.empty()) {
        // Without a window the box is that line already.
        if (use == TFolderUse::Window) {
            std::fprintf(stderr, "hourvane: can't use the data folder %s\n", folderFailure.c_str());
        }
        SetResourceModule(&ProgramModule());  // the box's text, before any folder is used
        DialogBackend().ShowMessageBox(nullptr, FindString(NoDataFolderString) + folderFailure, "",
                                       MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    SetDosServices(&services);
    ConnectProgram(services.CurrentDirectory());
    if (use == TFolderUse::Reading) {
        return run();
    }
    // The lock is held until the run ends, so a second copy never touches the files. A
    // folder that cannot be locked at all (a file system without locks, a folder this user may
    // only read) still works as it always did, without the guard; its leftovers are then not
    // touched either.
    const std::string refusal = TakeFolderLock();
    if (!refusal.empty()) {
        DialogBackend().ShowMessageBox(nullptr, refusal, "", MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    const int status = run();
    UnlockRunFolder();
    return status;
}

// A run for a script: no display is looked for and no backend started; its boxes are lines on
// standard error, what it prints goes to standard output.
int RunWithoutWindow(const TCommandLine& line) {
    TSystemDosServices services;
    TRun run;
    const std::string folderFailure = HoldFolder(line, services, run);
    TConsoleMessages messages;
    SetDialogBackend(&messages);
    const TWindowlessCommand command = line.Command;
    const bool writes =
        command == TWindowlessCommand::Switch || command == TWindowlessCommand::ShutDown;
    std::string output;
    const int status = RunInFolder(
        folderFailure, writes ? TFolderUse::Writing : TFolderUse::Reading, services, [&] {
            TWindow owner(nullptr);
            return RunWithoutWindow(run, command, line.TaskName, owner, output);
        });
    SetDialogBackend(nullptr);
    const int printed = Printed(output);
    return status != 0 ? status : printed;
}

// A run ended by a signal ends the process as that signal would, so that a shell sees it
// (Ctrl-C: 130): by the signal itself, or by its number where it would leave a core file in
// the data folder.
int EndedBy(int signal) {
    std::fflush(nullptr);
    if (signal != SIGQUIT) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return 128 + signal;
}

// The Qt backend, from its module: loaded only here, where a window is to be shown.
struct TQtModule {
    TStartQt Start = nullptr;
    TQtTeardownMayHang TeardownMayHang = nullptr;
};

// The terminal backend, from its module: loaded only here, where the run is in a terminal.
struct TTerminalModule {
    TStartTerminal Start = nullptr;
    TTerminalEndingSignal EndingSignal = nullptr;
};

std::optional<TTerminalModule> LoadTerminalModule(std::string& failure) {
    TTerminalModule module;
    if (!LoadModuleEntry(TerminalModuleFile, "HourvaneStartTerminal", module.Start, failure) ||
        !LoadModuleEntry(TerminalModuleFile, "HourvaneTerminalEndingSignal", module.EndingSignal,
                         failure)) {
        return std::nullopt;
    }
    return module;
}

std::optional<TQtModule> LoadQtModule(std::string& failure) {
    TQtModule module;
    if (!LoadModuleEntry(QtModuleFile, "HourvaneStartQt", module.Start, failure) ||
        !LoadModuleEntry(QtModuleFile, "HourvaneQtTeardownMayHang", module.TeardownMayHang,
                         failure)) {
        return std::nullopt;
    }
    return module;
}
}  // namespace

int main(int argc, char* argv[]) {
    // The help, the version and the runs for scripts need no display, so they come before Qt.
    const TCommandLine line = ReadCommandLine(argc, argv);
    if (line.Request == TStartRequest::Help) {
        return Printed(HelpText(ModuleDescription));
    }
    if (line.Request == TStartRequest::Version) {
        return Printed(std::string(ModuleDescription) + "\n");
    }
    if (line.Request == TStartRequest::Misused) {
        std::fprintf(stderr, "%s\n", line.Complaint.c_str());
        return 2;
    }
    if (line.Request == TStartRequest::Windowless) {
        return RunWithoutWindow(line);
    }
    // Before Qt starts, and before any file is looked at. The Qt module loads while the X server
    // is asked whether it takes a window: where it does not, the terminal runs beside a module
    // it never calls.
    std::optional<TQtModule> qt;
    std::string failure;
    bool qtLoaded = false;
    const auto loadQt = [&] {
        if (!qtLoaded) {
            qtLoaded = true;
            qt = LoadQtModule(failure);
        }
    };
    const TDisplayStart start = ChooseDisplay(argc, argv, loadQt);
    if (start.Missing.has_value()) {
        std::fprintf(stderr, "%s\n", start.Missing->c_str());
        return 1;
    }
    // A window start without its module says so, and goes on in the terminal where there is one.
    bool inTerminal = start.Terminal;
    if (!inTerminal) {
        loadQt();
        if (!qt.has_value()) {
            std::fprintf(stderr, "%s\n", failure.c_str());
            if (!TerminalAnswers()) {
                return 1;
            }
            inTerminal = true;
        }
    }
    // The terminal's module too is looked for before any file is.
    std::optional<TTerminalModule> terminal;
    if (inTerminal) {
        terminal = LoadTerminalModule(failure);
        if (!terminal.has_value()) {
            std::fprintf(stderr, "%s\n", failure.c_str());
            return 1;
        }
    }
    // Qt reads the platform from the environment when it starts.
    if (!inTerminal && !start.QtPlatform.empty()) {
        setenv("QT_QPA_PLATFORM", start.QtPlatform.c_str(), 1);
    }
    TSystemDosServices services;
    TRun run;
    const std::string folderFailure = HoldFolder(line, services, run);
    std::unique_ptr<TDialogBackend> backend;
    if (inTerminal) {
        // The terminal shows the characters of the user's locale, UTF-8 as a rule.
        std::setlocale(LC_CTYPE, "");
        const TTerminalStreams streams = OpenTerminalStreams();
        backend.reset(terminal->Start(streams.Out, streams.In));
    } else {
        backend.reset(qt->Start(&argc, argv, HOURVANE_APP_ID));
    }
    const int status = RunInFolder(folderFailure, TFolderUse::Window, services,
                                   [&] { return OwlMain(argc, argv, run); });
    if (inTerminal && terminal->EndingSignal(backend.get()) != 0) {
        const int signal = terminal->EndingSignal(backend.get());
        backend.reset();  // the terminal as it was
        return EndedBy(signal);
    }
    // The lock, the files and the windows are released by now; what is left is Qt's own
    // teardown, skipped where it can hang.
    if (!inTerminal && qt->TeardownMayHang() != 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
