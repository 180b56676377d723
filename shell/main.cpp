// The program's entry: wires the Qt backend, the system's clock and the resources, makes
// sure no other copy works in this folder, then runs the application.
#include "resources/module.h"
#include "shell/app.h"
#include "shell/dialog_host.h"
#include "shell/dos_services.h"
#include "shell/file_store.h"
#include "shell/qt/qt_backend.h"

namespace {
constexpr const char* AlreadyRunning =
    "Hourvane is already running in this directory.\rFinish that copy first.";
}

int main(int argc, char* argv[]) {
    TQtBackend backend(argc, argv);
    TSystemDosServices services;
    SetDosServices(&services);
    SetResourceModule(&ProgramModule());

    // The lock is held until the process ends, so a second copy never touches the files.
    const std::string directory = services.CurrentDirectory();
    TDirectoryLock lock;
    if (!lock.Acquire(directory)) {
        DialogBackend().ShowMessageBox(nullptr, AlreadyRunning, "", MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    RemoveStaleTemporaries(directory);
    return OwlMain(argc, argv);
}
