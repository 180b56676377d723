// The program's entry: wires the Qt or the terminal backend, the system's clock and the resources,
// makes sure no other copy works in this folder, then runs the application.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/command_line.h"
#include "app/display_probe.h"
#include "resources/module.h"
#include "shell/files/file_store.h"
#include "shell/host/application.h"
#include "shell/host/dialog_backend.h"
#include "shell/host/platform_constants.h"
#include "shell/host/resource_module.h"
#include "shell/qt/qt_backend.h"
#include "shell/qt/qt_font_preload.h"
#include "shell/system/dos_services.h"
#include "shell/terminal/terminal_backend.h"

namespace {
constexpr const char* AlreadyRunning =
    "Hourvane is already running in this directory.\rFinish that copy first.";
constexpr const char* NoDataFolder = "Hourvane can't use its data folder.\r";

// The exit status of printing `text`: a full disk or a closed pipe is no success.
int Printed(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}

// The run once the backend is up: the data folder, the lock, the application. The lock and the
// files are released when it returns.
int RunInFolder(int argc, char* argv[], const std::string& folderFailure) {
    if (!folderFailure.empty()) {
        std::fprintf(stderr, "hourvane: can't use the data folder %s\n", folderFailure.c_str());
        DialogBackend().ShowMessageBox(nullptr, NoDataFolder + folderFailure, "",
                                       MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    TSystemDosServices services;
    SetDosServices(&services);
    // The lock is held until the process ends, so a second copy never touches the files. A
    // folder that cannot be locked at all (a file system without locks) still works as it
    // always did, without the guard; its leftovers are then not touched either.
    const std::string directory = services.CurrentDirectory();
    ConnectProgram(directory);
    // From here on every file call goes through the folder as it is now, whatever is later
    // renamed or linked in its place.
    HoldRunFolder(directory);
    TDirectoryLock lock;
    switch (lock.Acquire(directory)) {
        case TLockResult::HeldElsewhere:
            DialogBackend().ShowMessageBox(nullptr, AlreadyRunning, "", MB_OK | MB_ICONEXCLAMATION);
            return 1;
        case TLockResult::Acquired:
            RemoveStaleTemporaries(directory);
            break;
        case TLockResult::Unavailable:
            break;
    }
    return OwlMain(argc, argv);
}
}  // namespace

int main(int argc, char* argv[]) {
    // The help and the version need no display and touch no file, so they come before Qt.
    const TStartRequest request = ReadCommandLine(argc, argv);
    if (request == TStartRequest::Help) {
        return Printed(HelpText(ModuleDescription));
    }
    if (request == TStartRequest::Version) {
        return Printed(std::string(ModuleDescription) + "\n");
    }
    // Before Qt starts, and before any file is looked at.
    const TDisplayStart start = ChooseDisplay(argc, argv);
    if (start.Missing.has_value()) {
        std::fprintf(stderr, "%s\n", start.Missing->c_str());
        return 1;
    }
    // Only Qt draws with fontconfig: its loading then overlaps the rest of the start.
    std::optional<TFontConfigPreload> fonts;
    if (!start.Terminal) {
        fonts.emplace();
    }
    // Qt reads the platform from the environment when it starts.
    if (!start.Terminal && !start.QtPlatform.empty()) {
        setenv("QT_QPA_PLATFORM", start.QtPlatform.c_str(), 1);
    }
    std::string folderFailure;
    if (request == TStartRequest::RunInDataFolder) {
        folderFailure = EnterDataFolder(DataFolderPath(std::getenv("XDG_DATA_HOME"), UserHome()));
    }
    std::unique_ptr<TDialogBackend> backend;
    if (start.Terminal) {
        // The terminal shows the characters of the user's locale, UTF-8 as a rule.
        std::setlocale(LC_CTYPE, "");
        backend = std::make_unique<TTerminalBackend>();
    } else {
        backend = std::make_unique<TQtBackend>(argc, argv, HOURVANE_APP_ID);
        fonts->Wait();
    }
    const int status = RunInFolder(argc, argv, folderFailure);
    // The lock, the files and the windows are released by now; what is left is Qt's own
    // teardown, skipped where it can hang.
    if (!start.Terminal && QtTeardownMayHang()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
