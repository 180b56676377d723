// The data-file layer: whole files replaced atomically (temporary file in the same folder,
// every write checked, fsync, rename over the old file, fsync of the folder), lines appended
// with one write each, files read whole, and the one-copy-per-folder lock. A failure leaves
// the old file as it was. Opening never blocks and takes only regular files; a file the user
// may not write is never replaced. It does not know any file format.
#pragma once

#include <cstddef>
#include <initializer_list>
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
    Access,       // the file is there but is no regular file or may not be written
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
// A file that is not a regular file, or that the user may not write, is OpenFailed
// (step Access) and stays as it is, as writing it in place would have failed.
TFileResult ReplaceFile(const std::string& path, std::string_view contents,
                        TFileFailure* failure = nullptr);

// ReplaceFile in two steps, so that several files can be prepared first and then put in
// place together: Prepare does everything up to the rename (a failure there is final and
// leaves the old file); CommitReplacements renames each prepared replacement over its file,
// one right after the other, and then syncs their folders. A replacement dropped before its
// commit removes its temporary.
// When several files of one folder are committed, the rename of the first is the moment the
// whole set is in place: the others wait under names bound to the first file's new contents,
// and a run killed between the renames is completed by RemoveStaleTemporaries at the next
// start, so that a crash never leaves a mixed set.
class TReplacement {
  public:
    TReplacement() = default;
    ~TReplacement();
    TReplacement(const TReplacement&) = delete;
    TReplacement& operator=(const TReplacement&) = delete;

    TFileResult Prepare(const std::string& path, std::string_view contents);
    // Prepare's result until the commit, then the commit's (Ok when in place).
    TFileResult Result() const { return Outcome; }
    const TFileFailure& Failure() const { return Failed; }

  private:
    friend void CommitReplacements(std::initializer_list<TReplacement*> replacements);
    std::string Temporary;  // empty unless prepared and not yet committed
    std::string Target;
    bool Followed = false;        // Target is the end of a symbolic link
    unsigned long long Seal = 0;  // of the name and the contents, for a commit of several
    TFileResult Outcome = TFileResult::OpenFailed;
    TFileFailure Failed;
};
// Replacements that are not prepared (Result not Ok) are left alone.
void CommitReplacements(std::initializer_list<TReplacement*> replacements);

// Appends one line (already ending in its line end) with a single write to a file opened
// with O_APPEND, creating it. A short write is a failure and is cut back off the file; a file
// this append created and could not fill is removed again. A file that is not a regular file
// is OpenFailed.
TFileResult AppendLine(const std::string& path, std::string_view line,
                       TFileFailure* failure = nullptr);

// Once a run has been ended from outside (the window closed while the program was asking
// something), nothing more may reach the data files: every write, append and truncation is
// then refused as OpenFailed (ECANCELED) without touching any file.
void StopDataWrites(bool stop);
bool DataWritesStopped();

// Reads a whole regular file without blocking on it. Missing when there is no file (or only a
// link to none); Unreadable when something is there that cannot be opened or read, or that is
// no regular file.
enum class TReadResult { Read, Missing, Unreadable };
TReadResult ReadDataFile(const std::string& path, std::string& bytes);
// ReadDataFile's bytes; nullopt when it is Missing or Unreadable.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Empties a file, creating it when missing; what is no regular file is OpenFailed.
TFileResult TruncateFile(const std::string& path);

bool FileExists(const std::string& path);
// Whether `path` may be replaced: nothing is there yet, or a regular file this user may
// write (a symbolic link counts as its target, where it may be followed at all). ReplaceFile
// makes the same check itself. A file the user may not write is to stay as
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

// Removes the ".hourvane.*" temporary files that a killed run left in `directory`, after
// putting in place the files of a commit that was killed after its first rename (see
// CommitReplacements). Called at the start, while the folder's lock is held.
void RemoveStaleTemporaries(const std::string& directory);

// The seam for tests: the n-th call (1-based, counted from Arm) of the given kind fails
// with errno `error` without doing anything (a failing close still releases its descriptor).
// The opens of ReplaceFile (its mkstemp, then the folder's open after the rename), AppendLine,
// ReadWholeFile and TruncateFile count as Open; the folder's fsync counts as Fsync. The lock
// is no part of the seam. Each kind holds one armed failure; arming it again replaces it.
// With `persistent`, every call of the kind from the n-th on fails, as on a disk that has
// gone bad.
enum class TFileCall { Open, Write, Fsync, Rename, Close };
void ArmFileFailure(TFileCall call, int nth, int error, bool persistent = false);
// The n-th call of the kind ends the process with SIGKILL before it is made, as a crash at
// that moment would; for tests that make the calls in a child process.
void ArmFileCrash(TFileCall call, int nth);
// The n-th write (counted from Arm like the others) writes only its first `bytes` bytes and
// reports that, as a write into an almost full file system does.
void ArmShortWrite(int nth, std::size_t bytes);
void DisarmFileFailures();
