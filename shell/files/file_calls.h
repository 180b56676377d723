// The checked system calls under every data file, with the seam through which tests make them
// fail, crash or write short, and the stop that refuses all writes once a run was ended from
// outside. It does not know paths, links or how a file is replaced.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

enum class TFileResult {
    Ok,
    OpenFailed,   // the file (or its temporary) could not be created or opened
    WriteFailed,  // a write, fsync, fchmod or the rename failed; the old file is intact
    CloseFailed,  // closing reported an error (ReplaceFile says which file is then in place)
    HeldBack,     // written whole but not put in place: another file of its commit failed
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
    Apart,        // files committed together lie in more than one other folder
};
struct TFileFailure {
    TFileStep Step = TFileStep::None;
    int Error = 0;
};

// Once a run has been ended from outside (the window closed while the program was asking
// something), nothing more may reach the data files: every write, append and truncation is
// then refused as OpenFailed (ECANCELED) without touching any file.
void StopDataWrites(bool stop);
bool DataWritesStopped();

// The seam for tests: the n-th call (1-based, counted from Arm) of the given kind fails
// with errno `error` without doing anything (a failing close still releases its descriptor).
// The opens of ReplaceFile (its temporary, then the folder's reopening for its sync after the
// rename), AppendLine, ReadWholeFile and TruncateFile count as Open; the folder's fsync counts
// as Fsync. The lock, and finding the folder and following links, are no part of the seam. Each
// kind holds one armed failure; arming it again replaces it. With `persistent`, every call of the
// kind from the n-th on fails, as on a disk that has gone bad.
enum class TFileCall { Open, Write, Fsync, Rename, Close };
void ArmFileFailure(TFileCall call, int nth, int error, bool persistent = false);
// The n-th call of the kind ends the process with SIGKILL before it is made, as a crash at
// that moment would; for tests that make the calls in a child process.
void ArmFileCrash(TFileCall call, int nth);
// The n-th write (counted from Arm like the others) writes only its first `bytes` bytes and
// reports that, as a write into an almost full file system does.
void ArmShortWrite(int nth, std::size_t bytes);
void DisarmFileFailures();

// For the other data-file modules of the platform layer: the calls that the seam reaches,
// each as its system call otherwise.
namespace file_detail {
int SysOpenAt(int folder, const char* name, int flags, mode_t mode = 0);
// A new file of mode 0600 in `folder`, named `prefix` and six random letters (given back in
// `name`), created exclusively and never through a link.
int SysMakeTemporaryAt(int folder, std::string_view prefix, std::string& name);
ssize_t SysWrite(int fd, const char* data, std::size_t size);
int SysFsync(int fd);  // retried after EINTR
// `flags` as renameat2's (RENAME_EXCHANGE swaps the two names).
int SysRenameAt(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags = 0);
int SysClose(int fd);

// A descriptor closed when it goes; -1 holds none.
class TFd {
  public:
    TFd() = default;
    explicit TFd(int fd) : Fd(fd) {}
    ~TFd() { Reset(); }
    TFd(TFd&& other) noexcept : Fd(other.Release()) {}
    TFd& operator=(TFd&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    int Get() const { return Fd; }
    bool Valid() const { return Fd >= 0; }
    int Release() {
        const int fd = Fd;
        Fd = -1;
        return fd;
    }
    void Reset(int fd = -1);

  private:
    int Fd = -1;
};

// Records {step, error} in `failure` when there is one, and gives back `result`.
TFileResult Fail(TFileFailure* failure, TFileResult result, TFileStep step, int error);
// Writes all of `data`, going on after short writes and interruptions; false with errno set.
bool WriteAll(int fd, std::string_view data);
}  // namespace file_detail
