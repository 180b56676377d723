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
    WriteFailed,  // a write, a flush or the rename failed; the old file is intact
    CloseFailed,  // the data is in place, but closing reported an error
};

// Replaces `path` with `contents`. A symbolic link is followed: its target is replaced.
TFileResult ReplaceFile(const std::string& path, std::string_view contents);

// Appends one line (already ending in its line end) with a single write to a file opened
// with O_APPEND, creating it. A short write is cut back off the file.
TFileResult AppendLine(const std::string& path, std::string_view line);

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Empties a file, creating it when missing.
TFileResult TruncateFile(const std::string& path);

bool FileExists(const std::string& path);

// An advisory lock on a folder (flock on the folder itself), held until released or the
// process ends. False when another process holds it.
class TDirectoryLock {
public:
    TDirectoryLock() = default;
    ~TDirectoryLock();
    TDirectoryLock(const TDirectoryLock&) = delete;
    TDirectoryLock& operator=(const TDirectoryLock&) = delete;
    bool Acquire(const std::string& directory);
    void Release();

private:
    int Fd = -1;
};

// Removes the ".hourvane.*" temporary files that a killed run left in `directory`.
void RemoveStaleTemporaries(const std::string& directory);

// The seam for tests: the n-th call (1-based, counted from Arm) of the given kind fails
// with errno `error`. Kinds: open, write, fsync, rename, close.
enum class TFileCall { Open, Write, Fsync, Rename, Close };
void ArmFileFailure(TFileCall call, int nth, int error);
void DisarmFileFailures();
