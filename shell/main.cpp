// The program's entry: wires the Qt backend, the system's clock and the resources, makes
// sure no other copy works in this folder, then runs the application.
#include "resources/module.h"
#include "shell/app.h"
#include "shell/dialog_host.h"
#include "shell/dos_services.h"
#include "shell/file_store.h"
#include "shell/platform_choice.h"
#include "shell/qt/qt_backend.h"

#include <cstdlib>
#include <span>

namespace {
constexpr const char* AlreadyRunning =
    "Hourvane is already running in this directory.\rFinish that copy first.";

// Qt reads the platform from the environment when it starts.
void ChooseQtPlatform(int argc, char* argv[]) {
    const std::span<const char* const> arguments(argv, static_cast<size_t>(argc));
    const std::string platform =
        QtPlatformName(ChoosePlatform(CurrentDisplayEnvironment(), arguments));
    if (!platform.empty()) {
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    }
}
}  // namespace

int main(int argc, char* argv[]) {
    ChooseQtPlatform(argc, argv);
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
