/*
 * Ties a run to its folder and turns the lock's outcome into a text for the caller, where an empty
 * text means go on.
 */
#include "app/run_folder.h"

#include "ledger/clock.h"
#include "ledger/run.h"
#include "resources/strings.h"
#include "shell/files/file_paths.h"
#include "shell/host/resource_module.h"

void HoldWorkingFolder(TRun& run, const std::string& directory) {
    run.HoldFolder(directory);
}

std::string TakeFolderLock() {
    return LockRefusalText(LockRunFolder({TaskFileName, StampFileName}));
}

std::string LockRefusalText(TLockResult result) {
    switch (result) {
        case TLockResult::HeldByUser:
            return FindString(AlreadyRunningString);
        case TLockResult::HeldByOtherUser:
            return FindString(RunningForOtherUserString);
        case TLockResult::Blocked:
            return FindString(LockInTheWayString);
        // A lock that was taken and one that could not be had give the same empty text, so callers
        // cannot tell them apart here.
        case TLockResult::Acquired:
        case TLockResult::Unavailable:
            break;
    }
    return {};
}
