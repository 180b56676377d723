/*
 * Sets a run's folder name before trying to hold the folder, so ProgramDirectory is usable even
 * when holding fails.
 */
#include "ledger/run.h"

#include "shell/files/file_store.h"

std::string FolderWithSlash(std::string directory) {
    if (directory.empty()) {
        directory.push_back('.');
    }
    if (directory.back() != '/') {
        directory.push_back('/');
    }
    return directory;
}

bool TRun::HoldFolder(const std::string& directory) {
    ProgramDirectory = FolderWithSlash(directory);
    return HoldRunFolder(directory);
}
