#include "shell/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// One armed failure of the seam; it fires once, on the n-th call after it was armed.
struct TArmed {
    bool Active = false;
    int Nth = 0;
    int Seen = 0;
    int Error = 0;
    bool Persistent = false;  // every call from the n-th on fails
    bool Crash = false;       // the n-th call ends the process instead
};

bool WritesStopped = false;

TArmed Armed[5];
TArmed ArmedShortWrite;
std::size_t ShortWriteBytes = 0;

TArmed& ArmedFor(TFileCall call) {
    return Armed[static_cast<int>(call)];
}

bool Fires(TArmed& armed) {
    if (!armed.Active) {
        return false;
    }
    ++armed.Seen;
    if (armed.Persistent ? armed.Seen < armed.Nth : armed.Seen != armed.Nth) {
        return false;
    }
    if (armed.Crash) {
        ::raise(SIGKILL);
    }
    armed.Active = armed.Persistent;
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

// A link in a folder that others may write could have been planted there to turn a save (or a
// read) onto any file of the user, so there it is followed only when it belongs to the user or
// to the folder's owner, as the kernel's rule for sticky folders has it.
bool MayFollowLink(const std::string& link, const struct stat& linkInfo) {
    if (linkInfo.st_uid == ::geteuid()) {
        return true;
    }
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) {
        return false;
    }
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || linkInfo.st_uid == folder.st_uid;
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
        if (!MayFollowLink(current, info)) {
            error = EACCES;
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

// Whether `target` (no link) may be replaced: absent, or a regular file the user may write.
bool MayReplaceTarget(const std::string& target, int& error) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        error = errno;
        return error == ENOENT;  // a new file
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        error = errno;
        return false;
    }
    return true;
}

constexpr std::string_view TemporaryPrefix = ".hourvane.";
constexpr std::string_view WaitingPrefix = ".hourvane.next.";

// FNV-1a over a file's name and its contents: what binds a waiting file to the contents the
// first file of its commit was given.
unsigned long long SealOf(std::string_view name, std::string_view contents) {
    unsigned long long hash = 14695981039346656037ull;
    auto mix = [&](std::string_view bytes) {
        for (const char c : bytes) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
    };
    mix(name);
    mix(std::string_view("\0", 1));
    mix(contents);
    return hash;
}

std::string Hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

std::optional<std::string> FromHex(std::string_view hex) {
    auto value = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = value(hex[i]);
        const int low = value(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// ".hourvane.next.<first's name>.<seal>.<own name>", the names in hexadecimal.
std::string WaitingName(std::string_view first, unsigned long long seal, std::string_view own) {
    char sealText[24];
    std::snprintf(sealText, sizeof sealText, "%016llx", seal);
    return std::string(WaitingPrefix) + Hex(first) + "." + sealText + "." + Hex(own);
}

struct TWaiting {
    std::string Name;   // of the waiting file itself
    std::string First;  // the file whose contents the seal is of
    std::string Own;    // the file it replaces
    unsigned long long Seal = 0;
};

std::optional<TWaiting> ParseWaitingName(std::string_view name) {
    if (name.substr(0, WaitingPrefix.size()) != WaitingPrefix) {
        return std::nullopt;
    }
    const std::string_view whole = name;
    name.remove_prefix(WaitingPrefix.size());
    const std::size_t dot1 = name.find('.');
    const std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : name.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos || dot2 - dot1 != 17) {
        return std::nullopt;
    }
    const std::optional<std::string> first = FromHex(name.substr(0, dot1));
    const std::optional<std::string> own = FromHex(name.substr(dot2 + 1));
    const std::optional<std::string> seal = FromHex(name.substr(dot1 + 1, 16));
    if (!first || !own || !seal || first->empty() || own->empty() ||
        first->find('/') != std::string::npos || own->find('/') != std::string::npos) {
        return std::nullopt;
    }
    TWaiting waiting{std::string(whole), *first, *own, 0};
    for (const char c : *seal) {
        waiting.Seal = (waiting.Seal << 8) | static_cast<unsigned char>(c);
    }
    return waiting;
}

// Syncs the folder that holds `target`; false with errno set when that fails.
bool SyncFolderOf(const std::string& target) {
    const int folderFd = SysOpen(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return false;
    }
    const bool synced = SysFsync(folderFd) == 0;
    const int syncError = errno;
    ::close(folderFd);
    errno = syncError;
    return synced;
}

}  // namespace

void StopDataWrites(bool stop) {
    WritesStopped = stop;
}

bool DataWritesStopped() {
    return WritesStopped;
}

TReplacement::~TReplacement() {
    if (!Temporary.empty()) {
        ::unlink(Temporary.c_str());
    }
}

TFileResult TReplacement::Prepare(const std::string& path, std::string_view contents) {
    if (!Temporary.empty()) {
        ::unlink(Temporary.c_str());
        Temporary.clear();
    }
    auto fail = [&](TFileResult result, TFileStep step, int error) {
        Outcome = Fail(&Failed, result, step, error);
        return Outcome;
    };
    if (WritesStopped) {
        return fail(TFileResult::OpenFailed, TFileStep::Create, ECANCELED);
    }
    int error = 0;
    if (!ResolveTarget(path, Target, error)) {
        return fail(TFileResult::OpenFailed, TFileStep::Resolve, error);
    }
    if (!MayReplaceTarget(Target, error)) {
        return fail(TFileResult::OpenFailed, TFileStep::Access, error);
    }
    const std::string folder = FolderOf(Target);

    struct stat old {};
    const bool hadOld = ::stat(Target.c_str(), &old) == 0;
    const mode_t mode = hadOld ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());

    const std::string pattern = folder + "/.hourvane.XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = SysMakeTemporary(temporary);
    if (fd < 0) {
        return fail(TFileResult::OpenFailed, TFileStep::Create, errno);
    }
    auto abandon = [&](TFileResult result, TFileStep step, int stepError, bool open) {
        if (open) {
            ::close(fd);
        }
        ::unlink(temporary.data());
        return fail(result, step, stepError);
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
    Temporary = temporary.data();
    Followed = Target != path;
    Seal = SealOf(NameOf(Target), contents);
    return fail(TFileResult::Ok, TFileStep::None, 0);
}

void CommitReplacements(std::initializer_list<TReplacement*> replacements) {
    std::vector<TReplacement*> prepared;
    for (TReplacement* replacement : replacements) {
        if (replacement->Temporary.empty()) {
            continue;
        }
        if (WritesStopped) {  // since the replacement was prepared
            ::unlink(replacement->Temporary.c_str());
            replacement->Temporary.clear();
            replacement->Outcome =
                Fail(&replacement->Failed, TFileResult::OpenFailed, TFileStep::Create, ECANCELED);
            continue;
        }
        prepared.push_back(replacement);
    }
    // The files after the first wait under names that the next start can complete them from
    // once the first is in place; only files named directly in one folder, which that start
    // tidies.
    if (prepared.size() > 1) {
        const TReplacement& first = *prepared.front();
        const std::string folder = FolderOf(first.Target);
        const bool oneFolder = std::all_of(
            prepared.begin(), prepared.end(),
            [&](const TReplacement* r) { return !r->Followed && FolderOf(r->Target) == folder; });
        for (std::size_t i = 1; oneFolder && i < prepared.size(); ++i) {
            TReplacement& later = *prepared[i];
            const std::string waiting =
                folder + "/" + WaitingName(NameOf(first.Target), first.Seal, NameOf(later.Target));
            if (SysRename(later.Temporary.c_str(), waiting.c_str()) == 0) {
                later.Temporary = waiting;
            }
        }
    }
    // Nothing but the renames between the first and the last.
    std::vector<TReplacement*> renamed;
    for (TReplacement* replacement : prepared) {
        if (SysRename(replacement->Temporary.c_str(), replacement->Target.c_str()) == 0) {
            renamed.push_back(replacement);
        } else {
            const int error = errno;
            ::unlink(replacement->Temporary.c_str());
            replacement->Outcome =
                Fail(&replacement->Failed, TFileResult::WriteFailed, TFileStep::Rename, error);
        }
        replacement->Temporary.clear();
    }
    // The new files are in place and stay whatever happens now. A folder shared by several
    // files is synced once.
    std::vector<std::pair<std::string, int>> folders;  // folder, errno of its sync
    for (TReplacement* replacement : renamed) {
        const std::string folder = FolderOf(replacement->Target);
        auto seen = std::find_if(folders.begin(), folders.end(),
                                 [&](const auto& entry) { return entry.first == folder; });
        if (seen == folders.end()) {
            folders.emplace_back(folder, SyncFolderOf(replacement->Target) ? 0 : errno);
            seen = folders.end() - 1;
        }
        if (seen->second != 0) {
            replacement->Outcome = Fail(&replacement->Failed, TFileResult::CloseFailed,
                                        TFileStep::SyncFolder, seen->second);
        }
    }
}

TFileResult ReplaceFile(const std::string& path, std::string_view contents, TFileFailure* failure) {
    TReplacement replacement;
    replacement.Prepare(path, contents);
    CommitReplacements({&replacement});
    if (failure != nullptr) {
        *failure = replacement.Failure();
    }
    return replacement.Result();
}

namespace {

// Opens a data file (its links already followed) without blocking on a named pipe or a
// device, and keeps it only when it is a regular file; ENOENT when there is none.
int OpenRegular(const std::string& path, int flags) {
    const int fd =
        SysOpen(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    // Regular files never block; the flag is dropped so that writes behave as always.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

TFileResult AppendLine(const std::string& path, std::string_view line, TFileFailure* failure) {
    if (WritesStopped) {
        return Fail(failure, TFileResult::OpenFailed, TFileStep::Create, ECANCELED);
    }
    std::string target;
    int error = 0;
    if (!ResolveTarget(path, target, error)) {
        return Fail(failure, TFileResult::OpenFailed, TFileStep::Resolve, error);
    }
    bool created = false;
    int fd = OpenRegular(target, O_WRONLY | O_APPEND);
    if (fd < 0 && errno == ENOENT) {
        fd = OpenRegular(target, O_WRONLY | O_APPEND | O_CREAT | O_EXCL);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) {
            fd = OpenRegular(target, O_WRONLY | O_APPEND);  // another writer was quicker
        }
    }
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
        } else if (created) {
            ::unlink(target.c_str());  // no log existed before this append
        }
        ::close(fd);
        return Fail(failure, TFileResult::WriteFailed, step, error);
    }
    if (SysClose(fd) != 0) {
        return Fail(failure, TFileResult::CloseFailed, TFileStep::Close, errno);
    }
    return Fail(failure, TFileResult::Ok, TFileStep::None, 0);
}

TReadResult ReadDataFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::string target;
    int error = 0;
    if (!ResolveTarget(path, target, error)) {
        return error == ENOENT ? TReadResult::Missing : TReadResult::Unreadable;
    }
    // The link was judged above; the file itself is opened as the target it leads to.
    const int fd = OpenRegular(target, O_RDONLY);
    if (fd < 0) {
        return errno == ENOENT ? TReadResult::Missing : TReadResult::Unreadable;
    }
    struct stat info {};
    std::size_t room = 64 * 1024;
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        // One read for the whole file, and one more that finds its end.
        room = static_cast<std::size_t>(info.st_size) + 1;
    }
    bytes.assign(room, '\0');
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
            bytes.clear();
            return TReadResult::Unreadable;
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(used);
    return TReadResult::Read;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::string bytes;
    if (ReadDataFile(path, bytes) != TReadResult::Read) {
        return std::nullopt;
    }
    return bytes;
}

TFileResult TruncateFile(const std::string& path) {
    if (WritesStopped) {
        return TFileResult::OpenFailed;
    }
    std::string target;
    int error = 0;
    if (!ResolveTarget(path, target, error)) {
        return TFileResult::OpenFailed;
    }
    const int fd = OpenRegular(target, O_WRONLY | O_CREAT | O_TRUNC);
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
    // The same judgement as ReplaceFile's, links included.
    std::string target;
    int error = 0;
    return ResolveTarget(path, target, error) && MayReplaceTarget(target, error);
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
    const std::string base = directory == "/" ? "" : directory;
    bool completed = false;
    for (const TWaiting& w : waiting) {
        // The first file of its commit was put in place when it holds what it was given.
        std::string firstBytes;
        if (ReadDataFile(base + "/" + w.First, firstBytes) == TReadResult::Read &&
            SealOf(w.First, firstBytes) == w.Seal &&
            ::renameat(::dirfd(folder), w.Name.c_str(), ::dirfd(folder), w.Own.c_str()) == 0) {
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

void ArmFileFailure(TFileCall call, int nth, int error, bool persistent) {
    ArmedFor(call) = {
        .Active = nth > 0, .Nth = nth, .Seen = 0, .Error = error, .Persistent = persistent};
}

void ArmFileCrash(TFileCall call, int nth) {
    ArmedFor(call) = {.Active = nth > 0, .Nth = nth, .Seen = 0, .Error = 0, .Crash = true};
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
