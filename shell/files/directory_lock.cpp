#include "shell/files/directory_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "shell/files/file_replacement.h"

using namespace file_detail;

TDirectoryLock::~TDirectoryLock() {
    Release();
}

TLockResult TDirectoryLock::Acquire(const std::string& directory) {
    Release();
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return TLockResult::Unavailable;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return held ? TLockResult::HeldElsewhere : TLockResult::Unavailable;
        }
    }
    Fd = fd;
    return TLockResult::Acquired;
}

void TDirectoryLock::Release() {
    if (Fd >= 0) {
        ::close(Fd);  // closing the last descriptor of the open file drops the lock
        Fd = -1;
    }
}

void RemoveStaleTemporaries(const std::string& directory) {
    DIR* folder = ::opendir(directory.c_str());
    if (folder == nullptr) {
        return;
    }
    std::vector<std::string> stale;
    std::vector<TWaiting> waiting;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= TemporaryPrefix.size() ||
            name.substr(0, TemporaryPrefix.size()) != TemporaryPrefix) {
            continue;
        }
        struct stat info {};
        if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            continue;
        }
        stale.emplace_back(name);
        // Only the user's own file may become one of the user's data files.
        const std::optional<TWaiting> parsed = ParseWaitingName(name);
        if (parsed && info.st_uid == ::geteuid() && info.st_nlink == 1) {
            waiting.push_back(*parsed);
        }
    }
    bool completed = false;
    for (const TWaiting& w : waiting) {
        if (CompleteWaiting(::dirfd(folder), directory, w)) {
            completed = true;
        }
    }
    for (const std::string& name : stale) {
        ::unlinkat(::dirfd(folder), name.c_str(), 0);  // gone already when it was completed
    }
    if (completed) {
        ::fsync(::dirfd(folder));
    }
    ::closedir(folder);
}
