// The program's entry: wires the Qt backend, the system's clock and the resources, makes
// sure no other copy works in this folder, then runs the application.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "resources/module.h"
#include "shell/app.h"
#include "shell/dialog_backend.h"
#include "shell/dos_services.h"
#include "shell/file_store.h"
#include "shell/platform_constants.h"
#include "shell/qt/qt_backend.h"
#include "shell/qt/qt_display.h"
#include "shell/resource_module.h"

namespace {
constexpr const char* AlreadyRunning =
    "Hourvane is already running in this directory.\rFinish that copy first.";
}

int main(int argc, char* argv[]) {
    // Before Qt starts, and before any file is looked at.
    const TDisplayStart start = ChooseDisplay(argc, argv);
    if (start.Missing.has_value()) {
        std::fprintf(stderr, "%s\n", start.Missing->c_str());
        return 1;
    }
    // Qt reads the platform from the environment when it starts.
    if (!start.QtPlatform.empty()) {
        setenv("QT_QPA_PLATFORM", start.QtPlatform.c_str(), 1);
    }
    TQtBackend backend(argc, argv);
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
