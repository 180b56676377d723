#include "shell/files/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "shell/files/file_calls.h"
#include "shell/files/file_paths.h"

using namespace file_detail;

namespace {

// Opens a data file (its links already followed) without blocking on a named pipe or a
// device, and keeps it only when it is a regular file; ENOENT when there is none. `info` gets
// its status.
TFd OpenRegular(const TTarget& target, int flags, struct stat& info) {
    TFd fd(SysOpenAt(target.Folder.Get(), target.Name.c_str(),
                     flags | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.Valid()) {
        return fd;
    }
    info = {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        fd.Reset();
        errno = error;
        return fd;
    }
    // Regular files never block; the flag is dropped so that writes behave as always (a read
    // of a regular file ignores it).
    if ((flags & O_ACCMODE) != O_RDONLY) {
        ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

// With `secondName`, a file with a second name in a folder others may write is not read, and
// *secondName says so.
TReadResult ReadTarget(const TTarget& target, std::string& bytes, bool* secondName = nullptr) {
    struct stat info {};
    const TFd fd = OpenRegular(target, O_RDONLY, info);
    if (!fd.Valid()) {
        return errno == ENOENT ? TReadResult::Missing : TReadResult::Unreadable;
    }
    int error = 0;
    if (secondName != nullptr && !MayWriteThrough(target.Folder.Get(), info, error)) {
        *secondName = true;
        return TReadResult::Unreadable;
    }
    std::size_t room = 64 * 1024;
    if (info.st_size > 0) {
        // One read for the whole file, and one more that finds its end.
        room = static_cast<std::size_t>(info.st_size) + 1;
    }
    bytes.assign(room, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            bytes.resize(bytes.size() * 2);  // the file grew since fstat
        }
        const ssize_t got = ::read(fd.Get(), bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            bytes.clear();
            return TReadResult::Unreadable;
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return TReadResult::Read;
}

// Where a text file's readers see its end: its first Ctrl-Z, or its size when it has none (or
// when the file cannot be read: a log the user may only write is appended to as it is). The
// file open for writing is read through a second descriptor on the same file.
off_t TextEnd(int writing, off_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(writing);
    const TFd fd(::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) {
        return size;
    }
    char block[8192];
    for (off_t at = 0; at < size;) {
        const ssize_t got = ::pread(fd.Get(), block, sizeof block, at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        for (ssize_t i = 0; i < got; ++i) {
            if (block[i] == '\x1A') {
                return at + i;
            }
        }
        at += got;
    }
    return size;
}

bool ReadFrom(int writing, off_t from, off_t size, std::string& bytes) {
    const std::string self = "/proc/self/fd/" + std::to_string(writing);
    const TFd fd(::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    bytes.resize(static_cast<std::size_t>(size - from));
    return fd.Valid() && ::pread(fd.Get(), bytes.data(), bytes.size(), from) ==
                             static_cast<ssize_t>(bytes.size());
}

}  // namespace

namespace file_detail {

TReadResult ReadFileAt(int folder, const std::string& name, std::string& bytes) {
    bytes.clear();
    TFd held(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    TTarget target;
    int error = 0;
    if (!held.Valid() || !ResolveTargetIn(std::move(held), name, target, error)) {
        return TReadResult::Unreadable;
    }
    return ReadTarget(target, bytes);
}

}  // namespace file_detail

TFileResult AppendLine(const std::string& path, std::string_view line, TFileFailure* failure) {
    if (DataWritesStopped()) {
        return Fail(failure, TFileResult::OpenFailed, TFileStep::Create, ECANCELED);
    }
    TTarget target;
    int error = 0;
    if (!ResolveTarget(path, target, error)) {
        return Fail(failure, TFileResult::OpenFailed, TFileStep::Resolve, error);
    }
    bool created = false;
    struct stat before {};
    TFd fd = OpenRegular(target, O_WRONLY | O_APPEND, before);
    if (!fd.Valid() && errno == ENOENT) {
        fd = OpenRegular(target, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, before);
        created = fd.Valid();
        if (!fd.Valid() && errno == EEXIST) {
            fd = OpenRegular(target, O_WRONLY | O_APPEND, before);  // another writer was quicker
        }
    }
    if (!fd.Valid()) {
        return Fail(failure, TFileResult::OpenFailed, TFileStep::Create, errno);
    }
    if (!MayWriteThrough(target.Folder.Get(), before, error)) {
        return Fail(failure, TFileResult::OpenFailed, TFileStep::Access, error);
    }
    // A line after a Ctrl-Z would never be read (nor printed) and would go with the next
    // erasing: it takes the place of the end marker and of what follows it, which no reader
    // sees. The marker and the rest are kept in memory to be put back should the write fail.
    const off_t end = TextEnd(fd.Get(), before.st_size);
    std::string beyond;
    if (end < before.st_size) {
        if (!ReadFrom(fd.Get(), end, before.st_size, beyond) ||
            ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_APPEND) != 0 ||
            ::ftruncate(fd.Get(), end) != 0 || ::lseek(fd.Get(), end, SEEK_SET) != end) {
            return Fail(failure, TFileResult::WriteFailed, TFileStep::Write, errno);
        }
    }
    ssize_t written;
    do {
        written = SysWrite(fd.Get(), line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(line.size())) {
        // One write or none: going on with the rest could interleave with another writer.
        const int writeError = written < 0 ? errno : ENOSPC;
        TFileStep step = TFileStep::Write;
        if (::ftruncate(fd.Get(), end) != 0 ||
            (!beyond.empty() && ::pwrite(fd.Get(), beyond.data(), beyond.size(), end) !=
                                    static_cast<ssize_t>(beyond.size()))) {
            step = TFileStep::CutBack;
        } else if (created) {
            ::unlinkat(target.Folder.Get(), target.Name.c_str(), 0);  // no log existed before
        }
        return Fail(failure, TFileResult::WriteFailed, step, writeError);
    }
    if (SysClose(fd.Release()) != 0) {
        return Fail(failure, TFileResult::CloseFailed, TFileStep::Close, errno);
    }
    return Fail(failure, TFileResult::Ok, TFileStep::None, 0);
}

TReadResult ReadDataFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    TTarget target;
    int error = 0;
    if (!ResolveTarget(path, target, error)) {
        return error == ENOENT ? TReadResult::Missing : TReadResult::Unreadable;
    }
    // The link was judged above; the file itself is opened as the target it leads to, and a
    // link put there since is not followed.
    return ReadTarget(target, bytes);
}

TShownRead ReadFileToShow(const std::string& path, std::string& bytes) {
    bytes.clear();
    TTarget target;
    int error = 0;
    if (!ResolveTarget(path, target, error)) {
        return error == ENOENT ? TShownRead::Missing : TShownRead::Unreadable;
    }
    bool secondName = false;
    switch (ReadTarget(target, bytes, &secondName)) {
        case TReadResult::Read:
            return TShownRead::Read;
        case TReadResult::Missing:
            return TShownRead::Missing;
        case TReadResult::Unreadable:
            break;
    }
    return secondName ? TShownRead::SecondName : TShownRead::Unreadable;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::string bytes;
    if (ReadDataFile(path, bytes) != TReadResult::Read) {
        return std::nullopt;
    }
    return bytes;
}

TFileResult TruncateFile(const std::string& path) {
    if (DataWritesStopped()) {
        return TFileResult::OpenFailed;
    }
    TTarget target;
    int error = 0;
    if (!ResolveTarget(path, target, error)) {
        return TFileResult::OpenFailed;
    }
    // Emptied only once it is known to be a file with no second name in a shared folder.
    struct stat info {};
    TFd fd = OpenRegular(target, O_WRONLY | O_CREAT, info);
    if (!fd.Valid() || !MayWriteThrough(target.Folder.Get(), info, error) ||
        ::ftruncate(fd.Get(), 0) != 0) {
        return TFileResult::OpenFailed;
    }
    return SysClose(fd.Release()) == 0 ? TFileResult::Ok : TFileResult::CloseFailed;
}
