#include "app/run_folder.h"

#include "ledger/clock.h"
#include "ledger/run.h"
#include "shell/files/file_paths.h"

namespace {
constexpr const char* AlreadyRunning =
    "Hourvane is already running in this directory.\rFinish that copy first.";
constexpr const char* RunningForOtherUser =
    "Hourvane is already running in this directory for another user.\r"
    "Try again when that copy has finished.";
constexpr const char* LockInTheWay =
    "Hourvane can't lock this directory.\r"
    "Its .hourvane-lock is another user's, or no file: remove it, or ask its owner to.";
}  // namespace

void HoldWorkingFolder(TRun& run, const std::string& directory) {
    run.HoldFolder(directory);
}

std::string TakeFolderLock() {
    return LockRefusalText(LockRunFolder({TaskFileName, StampFileName}));
}

std::string LockRefusalText(TLockResult result) {
    switch (result) {
        case TLockResult::HeldByUser:
            return AlreadyRunning;
        case TLockResult::HeldByOtherUser:
            return RunningForOtherUser;
        case TLockResult::Blocked:
            return LockInTheWay;
        case TLockResult::Acquired:
        case TLockResult::Unavailable:
            break;
    }
    return {};
}
