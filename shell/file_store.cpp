#include "shell/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One armed failure of the seam; it fires once, on the n-th call after it was armed.
struct TArmed {
    bool Active = false;
    int Nth = 0;
    int Seen = 0;
    int Error = 0;
};

bool WritesStopped = false;

TArmed Armed[5];
TArmed ArmedShortWrite;
std::size_t ShortWriteBytes = 0;

TArmed& ArmedFor(TFileCall call) {
    return Armed[static_cast<int>(call)];
}

bool Fires(TArmed& armed) {
    if (!armed.Active || ++armed.Seen != armed.Nth) {
        return false;
    }
    armed.Active = false;
    errno = armed.Error;
    return true;
}

int SysOpen(const char* path, int flags, mode_t mode = 0) {
    if (Fires(ArmedFor(TFileCall::Open))) {
        return -1;
    }
    return ::open(path, flags, mode);
}

int SysMakeTemporary(std::vector<char>& name) {
    if (Fires(ArmedFor(TFileCall::Open))) {
        return -1;
    }
    return ::mkostemp(name.data(), O_CLOEXEC);
}

ssize_t SysWrite(int fd, const char* data, std::size_t size) {
    const bool shortNow = Fires(ArmedShortWrite);
    if (Fires(ArmedFor(TFileCall::Write))) {
        return -1;
    }
    if (shortNow) {
        size = std::min(size, ShortWriteBytes);
    }
    return ::write(fd, data, size);
}

int SysFsync(int fd) {
    if (Fires(ArmedFor(TFileCall::Fsync))) {
        return -1;
    }
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

int SysRename(const char* from, const char* to) {
    if (Fires(ArmedFor(TFileCall::Rename))) {
        return -1;
    }
    return ::rename(from, to);
}

// Linux releases the descriptor even when close reports an error, so it is never retried;
// an injected failure releases it too.
int SysClose(int fd) {
    const int result = ::close(fd);
    const int error = errno;
    if (Fires(ArmedFor(TFileCall::Close))) {
        return -1;
    }
    errno = error;
    return result;
}

TFileResult Fail(TFileFailure* failure, TFileResult result, TFileStep step, int error) {
    if (failure != nullptr) {
        *failure = {step, error};
    }
    return result;
}

// Writes all of `data`, going on after short writes and interruptions.
bool WriteAll(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = SysWrite(fd, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            errno = EIO;  // nothing moves: no point in asking again
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that is really to be replaced: `path` itself, or the end of its chain of
// symbolic links, named through the real path of its folder so that the temporary lands
// beside it and the rename replaces it rather than the link.
bool ResolveTarget(const std::string& path, std::string& target, int& error) {
    std::string current = path;
    bool followed = false;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                break;  // a new file, or the missing target of a dangling link
            }
            error = errno;
            return false;
        }
        if (!S_ISLNK(info.st_mode)) {
            break;
        }
        if (hops == 40) {
            error = ELOOP;
            return false;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string destination(link.data(), static_cast<std::size_t>(length));
        current = destination.front() == '/' ? destination : FolderOf(current) + "/" + destination;
        followed = true;
    }
    if (!followed) {
        target = current;
        return true;
    }
    char* real = ::realpath(FolderOf(current).c_str(), nullptr);
    if (real == nullptr) {
        error = errno;
        return false;
    }
    const std::string folder = real;
    std::free(real);
    target = (folder == "/" ? "" : folder) + "/" + NameOf(current);
    return true;
}

// The process's umask, read without changing it (umask() can only be read by setting it,
// which would race with any other thread creating a file).
mode_t CurrentUmask() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr) {
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        }
        std::fclose(status);
        if (found) {
            return static_cast<mode_t>(mask);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

void StopDataWrites(bool stop) {
    WritesStopped = stop;
}

bool DataWritesStopped() {
    return WritesStopped;
}

TFileResult ReplaceFile(const std::string& path, std::string_view contents, TFileFailure* failure) {
    if (WritesStopped) {
        return Fail(failure, TFileResult::OpenFailed, TFileStep::Create, ECANCELED);
    }
    std::string target;
    int error = 0;
    if (!ResolveTarget(path, target, error)) {
        return Fail(failure, TFileResult::OpenFailed, TFileStep::Resolve, error);
    }
    const std::string folder = FolderOf(target);

    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    const mode_t mode = hadOld ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());

    const std::string pattern = folder + "/.hourvane.XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = SysMakeTemporary(temporary);
    if (fd < 0) {
        return Fail(failure, TFileResult::OpenFailed, TFileStep::Create, errno);
    }
    auto abandon = [&](TFileResult result, TFileStep step, int stepError, bool open) {
        if (open) {
            ::close(fd);
        }
        ::unlink(temporary.data());
        return Fail(failure, result, step, stepError);
    };

    if (!WriteAll(fd, contents)) {
        return abandon(TFileResult::WriteFailed, TFileStep::Write, errno, true);
    }
    if (hadOld && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Only root may give the file back to another owner; anyone else keeps it as their own.
        [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    // After fchown, which may clear the set-ID bits, and before fsync, so the mode is synced.
    if (::fchmod(fd, mode) != 0) {
        return abandon(TFileResult::WriteFailed, TFileStep::Permissions, errno, true);
    }
    if (SysFsync(fd) != 0) {
        return abandon(TFileResult::WriteFailed, TFileStep::Sync, errno, true);
    }
    if (SysClose(fd) != 0) {
        return abandon(TFileResult::CloseFailed, TFileStep::Close, errno, false);
    }
    if (SysRename(temporary.data(), target.c_str()) != 0) {
        return abandon(TFileResult::WriteFailed, TFileStep::Rename, errno, false);
    }

    // The rename is done; from here the new file stays whatever happens.
    const int folderFd = SysOpen(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return Fail(failure, TFileResult::CloseFailed, TFileStep::SyncFolder, errno);
    }
    const bool synced = SysFsync(folderFd) == 0;
    const int syncError = errno;
    ::close(folderFd);
    if (!synced) {
        return Fail(failure, TFileResult::CloseFailed, TFileStep::SyncFolder, syncError);
    }
    return Fail(failure, TFileResult::Ok, TFileStep::None, 0);
}

TFileResult AppendLine(const std::string& path, std::string_view line, TFileFailure* failure) {
    if (WritesStopped) {
        return Fail(failure, TFileResult::OpenFailed, TFileStep::Create, ECANCELED);
    }
    const int fd = SysOpen(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return Fail(failure, TFileResult::OpenFailed, TFileStep::Create, errno);
    }
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        const int error = errno;
        ::close(fd);
        return Fail(failure, TFileResult::WriteFailed, TFileStep::Write, error);
    }
    ssize_t written;
    do {
        written = SysWrite(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(line.size())) {
        // One write or none: going on with the rest could interleave with another writer.
        const int error = written < 0 ? errno : ENOSPC;
        TFileStep step = TFileStep::Write;
        if (::ftruncate(fd, before.st_size) != 0) {
            step = TFileStep::CutBack;
        }
        ::close(fd);
        return Fail(failure, TFileResult::WriteFailed, step, error);
    }
    if (SysClose(fd) != 0) {
        return Fail(failure, TFileResult::CloseFailed, TFileStep::Close, errno);
    }
    return Fail(failure, TFileResult::Ok, TFileStep::None, 0);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = SysOpen(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    std::size_t room = 64 * 1024;
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        // One read for the whole file, and one more that finds its end.
        room = static_cast<std::size_t>(info.st_size) + 1;
    }
    std::string bytes(room, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            bytes.resize(bytes.size() * 2);  // the file grew since fstat
        }
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
}

TFileResult TruncateFile(const std::string& path) {
    if (WritesStopped) {
        return TFileResult::OpenFailed;
    }
    const int fd = SysOpen(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return TFileResult::OpenFailed;
    }
    return SysClose(fd) == 0 ? TFileResult::Ok : TFileResult::CloseFailed;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool MayReplace(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(info.st_mode) && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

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
    constexpr std::string_view prefix = ".hourvane.";
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) {
            continue;
        }
        struct stat info {};
        if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            stale.emplace_back(name);
        }
    }
    for (const std::string& name : stale) {
        ::unlinkat(::dirfd(folder), name.c_str(), 0);
    }
    ::closedir(folder);
}

void ArmFileFailure(TFileCall call, int nth, int error) {
    ArmedFor(call) = {.Active = nth > 0, .Nth = nth, .Seen = 0, .Error = error};
}

void ArmShortWrite(int nth, std::size_t bytes) {
    ArmedShortWrite = {.Active = nth > 0, .Nth = nth, .Seen = 0, .Error = 0};
    ShortWriteBytes = bytes;
}

void DisarmFileFailures() {
    for (TArmed& armed : Armed) {
        armed = {};
    }
    ArmedShortWrite = {};
    ShortWriteBytes = 0;
}
