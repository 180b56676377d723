// The program's entry: wires the Qt backend, the system's clock and the resources, makes
// sure no other copy works in this folder, then runs the application.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "resources/module.h"
#include "shell/app.h"
#include "shell/dialog_host.h"
#include "shell/dos_services.h"
#include "shell/file_store.h"
#include "shell/launch.h"
#include "shell/qt/qt_backend.h"

namespace {
constexpr const char* AlreadyRunning =
    "Hourvane is already running in this directory.\rFinish that copy first.";
constexpr const char* NoDataFolder = "Hourvane can't use its data folder.\r";

// The exit status of printing `text`: a full disk or a closed pipe is no success.
int Printed(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char* argv[]) {
    // The help and the version need no display and touch no file, so they come before Qt.
    std::string folderFailure;
    switch (ReadCommandLine(argc, argv)) {
        case TStartRequest::Help:
            return Printed(HelpText(ModuleDescription));
        case TStartRequest::Version:
            return Printed(std::string(ModuleDescription) + "\n");
        case TStartRequest::RunInDataFolder:
            folderFailure =
                EnterDataFolder(DataFolderPath(std::getenv("XDG_DATA_HOME"), UserHome()));
            break;
        case TStartRequest::Run:
            break;
    }
    TQtBackend backend(argc, argv);
    if (!folderFailure.empty()) {
        std::fprintf(stderr, "hourvane: can't use the data folder %s\n", folderFailure.c_str());
        DialogBackend().ShowMessageBox(nullptr, NoDataFolder + folderFailure, "",
                                       MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    TSystemDosServices services;
    SetDosServices(&services);
    SetResourceModule(&ProgramModule());

    // The lock is held until the process ends, so a second copy never touches the files. A
    // folder that cannot be locked at all (a file system without locks) still works as it
    // always did, without the guard; its leftovers are then not touched either.
    const std::string directory = services.CurrentDirectory();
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
