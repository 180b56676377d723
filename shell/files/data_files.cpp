#include "shell/files/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shell/files/file_calls.h"
#include "shell/files/file_paths.h"

using namespace file_detail;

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
    if (DataWritesStopped()) {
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
    if (DataWritesStopped()) {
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
