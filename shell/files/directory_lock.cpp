/*
 * Keeps two copies of the program from working on one folder at once, and tidies what a killed run
 * left there. The lock is an flock on a file in the runtime folder, or on the folder itself when
 * no such file can be had. The tidying lists the folder, completes the waiting files of a
 * half-done commit, and only then deletes the remaining temporaries.
 */
#include "shell/files/directory_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shell/files/file_paths.h"
#include "shell/files/file_replacement.h"

using namespace file_detail;

namespace {

// The user's own runtime folder, or none: one that others could write would let them take
// the lock file's name first.
TFd RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') {
        return TFd();
    }
    TFd folder(::open(runtime, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder.Valid() || ::fstat(folder.Get(), &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return TFd();
    }
    return folder;
}

// The file whose lock stands for the folder's: the user's own, in the runtime folder.
TFd LockFileFor(int folder) {
    struct stat info {};
    const TFd runtime = RuntimeFolder();
    if (!runtime.Valid() || ::fstat(folder, &info) != 0) {
        return TFd();
    }
    // The longest name is 47 characters: 9 for the leading word and dash, two numbers of up to 16
    // hexadecimal digits, a dash and the 5 of the ending.
    char name[80];
    std::snprintf(name, sizeof name, "hourvane-%llx-%llx.lock",
                  static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    // Without O_EXCL, since a second copy must open the very same file for the two locks to
    // collide.
    TFd file(::openat(runtime.Get(), name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                      0600));
    struct stat fileInfo {};
    if (!file.Valid() || ::fstat(file.Get(), &fileInfo) != 0 || !S_ISREG(fileInfo.st_mode) ||
        fileInfo.st_uid != ::geteuid()) {
        return TFd();
    }
    return file;
}

}  // namespace

TDirectoryLock::~TDirectoryLock() {
    Release();
}

TLockResult TDirectoryLock::Acquire(const std::string& directory) {
    // An earlier lock goes first, so after a failed attempt this object holds none.
    Release();
    const TFd folder = OpenFolder(directory);
    if (!folder.Valid()) {
        return TLockResult::Unavailable;
    }
    TFd fd = LockFileFor(folder.Get());
    if (!fd.Valid()) {
        // OpenFolder gives an O_PATH descriptor, which flock refuses, so the folder is opened
        // again for reading.
        fd = TFd(::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd.Valid()) {
            return TLockResult::Unavailable;
        }
    }
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return errno == EWOULDBLOCK ? TLockResult::HeldElsewhere : TLockResult::Unavailable;
        }
    }
    // Ownership moves to the member; otherwise the local's destructor would close the descriptor
    // and drop the lock.
    Fd = fd.Release();
    return TLockResult::Acquired;
}

void TDirectoryLock::Release() {
    if (Fd >= 0) {
        ::close(Fd);  // closing the last descriptor of the open file drops the lock
        Fd = -1;
    }
}

void RemoveStaleTemporaries(const std::string& directory) {
    const TFd held = OpenFolder(directory);
    const int listed =
        held.Valid() ? ::openat(held.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    DIR* folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (folder == nullptr) {
        // fdopendir owns the descriptor once it succeeds, so it is closed by hand only when that
        // failed.
        if (listed >= 0) {
            ::close(listed);
        }
        return;
    }
    // Names are gathered first and acted on after the listing, because renaming or deleting
    // entries during readdir may change what it returns.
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
        // Waiting files are listed here too, so one that cannot be completed is deleted below.
        stale.emplace_back(name);
        // Only the user's own file may become one of the user's data files.
        const std::optional<TWaiting> parsed = ParseWaitingName(name);
        if (parsed && info.st_uid == ::geteuid() && info.st_nlink == 1) {
            waiting.push_back(*parsed);
        }
    }
    bool completed = false;
    for (const TWaiting& w : waiting) {
        if (CompleteWaiting(::dirfd(folder), w)) {
            completed = true;
        }
    }
    for (const std::string& name : stale) {
        ::unlinkat(::dirfd(folder), name.c_str(), 0);  // gone already when it was completed
    }
    // Makes the completing renames durable.
    if (completed) {
        ::fsync(::dirfd(folder));
    }
    ::closedir(folder);
}
