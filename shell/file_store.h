// The data-file layer: whole files replaced atomically (temporary file in the same folder,
// every write checked, fsync, rename over the old file, fsync of the folder), lines appended
// with one write each, files read whole, and the one-copy-per-folder lock. A failure leaves
// the old file as it was. It does not know any file format.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class TFileResult {
    Ok,
    OpenFailed,   // the file (or its temporary) could not be created or opened
    WriteFailed,  // a write, fsync, fchmod or the rename failed; the old file is intact
    CloseFailed,  // closing reported an error (ReplaceFile says which file is then in place)
};

// The step at which an operation failed, with its errno, for callers and tests that need more
// than the three messages.
enum class TFileStep {
    None,
    Resolve,      // following a symbolic link or finding the real folder
    Create,       // the temporary file, or the file itself
    Write,        // a write (short writes are retried, EINTR too)
    Sync,         // fsync of the temporary file
    Permissions,  // fchmod of the temporary file to the old file's mode
    Close,        // closing the temporary (the old file stays) or the appended file
    Rename,       // rename of the temporary over the old file
    SyncFolder,   // fsync of the folder after the rename: the new file is in place
    CutBack,      // a short append could not be cut back off the file
};
struct TFileFailure {
    TFileStep Step = TFileStep::None;
    int Error = 0;
};

// Replaces `path` with `contents`. A symbolic link is followed: its target is replaced and
// the link kept. Up to the rename any failure leaves the old file byte for byte as it was and
// removes the temporary: OpenFailed for the temporary, WriteFailed for a write, fsync, fchmod
// or the rename, CloseFailed for its close. A failed fsync of the folder after the rename is
// CloseFailed with the new file already in place (it may not survive a crash).
TFileResult ReplaceFile(const std::string& path, std::string_view contents,
                        TFileFailure* failure = nullptr);

// Appends one line (already ending in its line end) with a single write to a file opened
// with O_APPEND, creating it. A short write is a failure and is cut back off the file.
TFileResult AppendLine(const std::string& path, std::string_view line,
                       TFileFailure* failure = nullptr);

// Once a run has been ended from outside (the window closed while the program was asking
// something), nothing more may reach the data files: every write, append and truncation is
// then refused as OpenFailed (ECANCELED) without touching any file.
void StopDataWrites(bool stop);
bool DataWritesStopped();

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Empties a file, creating it when missing.
TFileResult TruncateFile(const std::string& path);

bool FileExists(const std::string& path);
// Whether `path` may be replaced: nothing is there yet, or a regular file this user may
// write (a symbolic link counts as its target). A file the user may not write is to stay as
// it is, and a device or a named pipe is never replaced by a file. Never blocks.
bool MayReplace(const std::string& path);

// An advisory lock on a folder (flock on the folder itself), held until released or the
// process ends.
enum class TLockResult {
    Acquired,
    HeldElsewhere,  // another process holds it
    Unavailable,    // the folder cannot be opened, or its file system does not lock
};
class TDirectoryLock {
  public:
    TDirectoryLock() = default;
    ~TDirectoryLock();
    TDirectoryLock(const TDirectoryLock&) = delete;
    TDirectoryLock& operator=(const TDirectoryLock&) = delete;
    TLockResult Acquire(const std::string& directory);
    void Release();

  private:
    int Fd = -1;
};

// Removes the ".hourvane.*" temporary files that a killed run left in `directory`.
void RemoveStaleTemporaries(const std::string& directory);

// The seam for tests: the n-th call (1-based, counted from Arm) of the given kind fails
// with errno `error` without doing anything (a failing close still releases its descriptor).
// The opens of ReplaceFile (its mkstemp, then the folder's open after the rename), AppendLine,
// ReadWholeFile and TruncateFile count as Open; the folder's fsync counts as Fsync. The lock
// is no part of the seam. Each kind holds one armed failure; arming it again replaces it.
enum class TFileCall { Open, Write, Fsync, Rename, Close };
void ArmFileFailure(TFileCall call, int nth, int error);
// The n-th write (counted from Arm like the others) writes only its first `bytes` bytes and
// reports that, as a write into an almost full file system does.
void ArmShortWrite(int nth, std::size_t bytes);
void DisarmFileFailures();
