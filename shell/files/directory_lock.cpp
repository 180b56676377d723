#include "shell/files/directory_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "shell/files/file_paths.h"
#include "shell/files/file_replacement.h"

using namespace file_detail;

namespace {

// Write bits of the folder become read and write bits of the lock file: whoever may write the
// folder may open its lock for writing, nobody else.
mode_t LockModeFor(const struct stat& folder) {
    mode_t mode = 0600;
    if ((folder.st_mode & S_IWGRP) != 0) {
        mode |= 0060;
    }
    if ((folder.st_mode & S_IWOTH) != 0) {
        mode |= 0006;
    }
    return mode;
}

// Gives a file of the user's own the mode and the group that let the folder's writers in.
void LetWritersIn(int fd, const struct stat& file, const struct stat& folder) {
    if (file.st_nlink != 1) {
        return;
    }
    if ((folder.st_mode & S_IWGRP) != 0 && file.st_gid != folder.st_gid) {
        ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid);  // only a member may; else as it is
    }
    ::fchmod(fd, LockModeFor(folder));
}

// The lock file opened for writing, created when missing with the mode and group that let
// every writer of the folder open it. Invalid with errno set when it cannot be opened.
TFd OpenLockFile(int folder, const struct stat& folderInfo) {
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int attempt = 0; attempt < 100; ++attempt) {
        TFd fd(::openat(folder, LockFileName, flags));
        if (fd.Valid() || errno != ENOENT) {
            return fd;
        }
        fd = TFd(::openat(folder, LockFileName, flags | O_CREAT | O_EXCL, 0600));
        struct stat file {};
        if (fd.Valid() && ::fstat(fd.Get(), &file) == 0) {
            LetWritersIn(fd.Get(), file, folderInfo);  // at once, so no writer finds it closed
        }
        if (fd.Valid()) {
            return fd;
        }
        if (errno != EEXIST) {
            return fd;
        }
        // made by another copy meanwhile: open that one
    }
    errno = EAGAIN;
    return TFd();
}

// Whether the name still leads to the file open as `fd`: a copy that was ending may have
// removed it between the open and the lock.
bool StillNamed(int folder, int fd) {
    struct stat named {};
    struct stat held {};
    return ::fstatat(folder, LockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &held) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// Who holds the lock on the file open as `fd`: its owner, since the holder keeps only a lock
// file of its own (see TakeOver).
TLockResult HolderOf(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) != 0 || info.st_uid == ::geteuid() ? TLockResult::HeldByUser
                                                                 : TLockResult::HeldByOtherUser;
}

bool WriteLock(int fd, int command, struct flock& lock) {
    lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int result;
    do {
        result = ::fcntl(fd, command, &lock);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// A lock file that this user cannot open for writing: held by a copy of someone else, or in
// the way (another user's file, something that is no file).
TLockResult NotOpenable(int folder) {
    const TFd fd(
        ::openat(folder, LockFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    struct flock lock {};
    if (fd.Valid() && ::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode) &&
        WriteLock(fd.Get(), F_OFD_GETLK, lock) && lock.l_type != F_UNLCK) {
        return HolderOf(fd.Get());
    }
    return TLockResult::Blocked;
}

void TidyFolder(int held) {
    const int listed = ::openat(held, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (folder == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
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
        if (CompleteWaiting(::dirfd(folder), w)) {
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

// A lock file left by another user's copy that was killed, now locked by this one: a file of
// this user's, locked before it is renamed over it, takes its place, so that the owner of the
// lock file is always its holder. A copy that opened the old file meanwhile finds it locked,
// or, once this one lets go of it, no longer named. Where the rename is refused (a sticky
// folder) the old file stays locked as it is. The descriptor of the lock now held.
TFd TakeOver(int folder, TFd held, const struct stat& folderInfo) {
    // A temporary's name, so that a copy killed right here leaves nothing the tidying keeps.
    const std::string name =
        std::string(TemporaryPrefix) + "lock." + std::to_string(static_cast<long>(::getpid()));
    TFd own(
        ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat info {};
    struct flock lock {};
    if (!own.Valid()) {
        return held;
    }
    if (::fstat(own.Get(), &info) == 0 && WriteLock(own.Get(), F_OFD_SETLK, lock)) {
        LetWritersIn(own.Get(), info, folderInfo);
        if (::renameat(folder, name.c_str(), folder, LockFileName) == 0) {
            return own;
        }
    }
    ::unlinkat(folder, name.c_str(), 0);
    return held;
}

// The run's own lock.
TDirectoryLock RunLock;

}  // namespace

TDirectoryLock::~TDirectoryLock() {
    Release();
}

TLockResult TDirectoryLock::Acquire(const std::string& directory) {
    Release();
    const TFd folder = OpenFolder(directory);
    if (!folder.Valid()) {
        return TLockResult::Unavailable;
    }
    return AcquireFolder(folder.Get());
}

TLockResult TDirectoryLock::AcquireFolder(int folder) {
    struct stat folderInfo {};
    // Whoever may only read the folder takes no lock: there is nothing it could write to guard.
    if (::fstat(folder, &folderInfo) != 0 || ::faccessat(folder, ".", W_OK, AT_EACCESS) != 0) {
        return TLockResult::Unavailable;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        TFd fd = OpenLockFile(folder, folderInfo);
        if (!fd.Valid()) {
            if (errno == EACCES || errno == EPERM || errno == ELOOP || errno == ENXIO ||
                errno == EISDIR || errno == ETXTBSY) {
                return NotOpenable(folder);
            }
            return TLockResult::Unavailable;  // a full table of inodes, a read-only mount
        }
        struct stat file {};
        if (::fstat(fd.Get(), &file) != 0 || !S_ISREG(file.st_mode)) {
            return TLockResult::Blocked;  // a named pipe or a device opens, but is no lock file
        }
        struct flock lock {};
        if (!WriteLock(fd.Get(), F_OFD_SETLK, lock)) {
            if (errno == EAGAIN || errno == EACCES) {
                return HolderOf(fd.Get());
            }
            return TLockResult::Unavailable;  // a file system without locks
        }
        if (!StillNamed(folder, fd.Get())) {
            continue;  // locked a file that an ending copy had just removed: open the new one
        }
        if (file.st_uid == ::geteuid()) {
            LetWritersIn(fd.Get(), file, folderInfo);
        } else {
            fd = TakeOver(folder, std::move(fd), folderInfo);
        }
        Folder = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
        Fd = fd.Release();
        return TLockResult::Acquired;
    }
    return TLockResult::Unavailable;
}

void TDirectoryLock::Release() {
    if (Fd >= 0) {
        // Removed while it is still locked, so that a copy that opened it meanwhile finds it
        // gone once it has the lock, and makes a new one.
        if (Folder >= 0 && StillNamed(Folder, Fd)) {
            ::unlinkat(Folder, LockFileName, 0);
        }
        ::close(Fd);  // closing the last descriptor of the open file drops the lock
        Fd = -1;
    }
    if (Folder >= 0) {
        ::close(Folder);
        Folder = -1;
    }
}

namespace {

// A data file that is a link into another folder has its temporaries there (a run killed while
// it wrote one leaves it): that folder is tidied too, under its own lock, so that another copy
// working in it is never disturbed.
void TidyLinkedFolder(int folder, std::string_view name) {
    TFd held(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    TTarget target;
    int error = 0;
    if (!held.Valid() || !ResolveTargetIn(std::move(held), std::string(name), target, error) ||
        !target.Followed) {
        return;
    }
    struct stat here {};
    struct stat there {};
    if (::fstat(folder, &here) != 0 || ::fstat(target.Folder.Get(), &there) != 0 ||
        (here.st_dev == there.st_dev && here.st_ino == there.st_ino)) {
        return;
    }
    TDirectoryLock lock;
    if (lock.AcquireFolder(target.Folder.Get()) == TLockResult::Acquired) {
        TidyFolder(target.Folder.Get());
    }
}

void TidyWithLinkedFolders(int folder, std::initializer_list<std::string_view> dataFiles) {
    TidyFolder(folder);
    for (const std::string_view name : dataFiles) {
        TidyLinkedFolder(folder, name);
    }
}

}  // namespace

TLockResult LockRunFolder(std::initializer_list<std::string_view> dataFiles) {
    RunLock.Release();
    const TFd folder = RunFolder();
    if (!folder.Valid()) {
        return TLockResult::Unavailable;
    }
    const TLockResult result = RunLock.AcquireFolder(folder.Get());
    if (result == TLockResult::Acquired) {
        TidyWithLinkedFolders(folder.Get(), dataFiles);
    }
    return result;
}

void UnlockRunFolder() {
    RunLock.Release();
}

void RemoveStaleTemporaries(const std::string& directory,
                            std::initializer_list<std::string_view> dataFiles) {
    const TFd folder = OpenFolder(directory);
    if (folder.Valid()) {
        TidyWithLinkedFolders(folder.Get(), dataFiles);
    }
}
