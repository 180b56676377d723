#include "shell/files/file_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

// One slot for each TFileCall, indexed by its value, so a further kind needs a larger array.
TArmed Armed[5];
TArmed ArmedShortWrite;
std::size_t ShortWriteBytes = 0;

TArmed& ArmedFor(TFileCall call) {
    return Armed[static_cast<int>(call)];
}

// Counts a call and tells whether it is to fail, with errno already set for the wrapper. With Nth
// 3, calls 1 and 2 pass and call 3 fails; a persistent failure also hits 4, 5 and so on.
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
    // A single failure disarms itself here.
    armed.Active = armed.Persistent;
    errno = armed.Error;
    return true;
}

bool WritesStopped = false;

}  // namespace

namespace file_detail {

int SysOpenAt(int folder, const char* name, int flags, mode_t mode) {
    if (Fires(ArmedFor(TFileCall::Open))) {
        return -1;
    }
    return ::openat(folder, name, flags, mode);
}

int SysMakeTemporaryAt(int folder, std::string_view prefix, std::string& name) {
    // Counts as one Open, however many names are tried below.
    if (Fires(ArmedFor(TFileCall::Open))) {
        return -1;
    }
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            return -1;
        }
        name.assign(prefix);
        for (const unsigned char r : random) {
            // The subtraction leaves out the closing null, so 62 letters remain: byte 200 gives
            // index 14, an 'o'.
            name += letters[r % (sizeof letters - 1)];
        }
        const int fd = ::openat(folder, name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name already taken is worth another try; success and other errors go straight
        // back.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

ssize_t SysWrite(int fd, const char* data, std::size_t size) {
    // Asked before the Write failure, so both counts advance on every write; when both fire, the
    // failure wins.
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

int SysRenameAt(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    if (Fires(ArmedFor(TFileCall::Rename))) {
        return -1;
    }
    return flags == 0 ? ::renameat(fromFolder, from, toFolder, to)
                      : ::renameat2(fromFolder, from, toFolder, to, flags);
}

void TFd::Reset(int fd) {
    if (Fd >= 0) {
        ::close(Fd);
    }
    Fd = fd;
}

// Linux releases the descriptor even when close reports an error, so it is never retried;
// an injected failure releases it too.
int SysClose(int fd) {
    // The real close comes first, and its errno is kept so that a later step cannot change it.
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
    // If 4 of 10 bytes are written, the next call starts at offset 4 with 6 left. Empty data
    // succeeds without any write.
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

}  // namespace file_detail

void StopDataWrites(bool stop) {
    WritesStopped = stop;
}

bool DataWritesStopped() {
    return WritesStopped;
}

void ArmFileFailure(TFileCall call, int nth, int error, bool persistent) {
    // Replaces the whole slot, an armed crash included, and counts from zero again; an `nth` of 0
    // or less leaves the kind disarmed.
    ArmedFor(call) = {
        .Active = nth > 0, .Nth = nth, .Seen = 0, .Error = error, .Persistent = persistent};
}

void ArmFileCrash(TFileCall call, int nth) {
    ArmedFor(call) = {.Active = nth > 0, .Nth = nth, .Seen = 0, .Error = 0, .Crash = true};
}

void ArmShortWrite(int nth, std::size_t bytes) {
    // Kept apart from the five kinds, so a short write and a Write failure can be armed together.
    ArmedShortWrite = {.Active = nth > 0, .Nth = nth, .Seen = 0, .Error = 0};
    ShortWriteBytes = bytes;
}

void DisarmFileFailures() {
    // Clears the armed failures only; a stop set by StopDataWrites stays in force.
    for (TArmed& armed : Armed) {
        armed = {};
    }
    ArmedShortWrite = {};
    ShortWriteBytes = 0;
}
