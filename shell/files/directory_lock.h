// The one-copy-per-folder lock, and the tidying of the temporaries a killed run left in that
// folder (completing a killed commit first). It neither reads nor writes data files itself.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The lock is a write lock (an open file description lock, F_WRLCK) on the file
// `.hourvane-lock` in the folder itself, so every copy of every user who may write the folder
// takes the same lock, whatever its environment. Only a user who may write the folder takes it,
// and the file is writable only by those who may write the folder (its mode follows the
// folder's write bits): a user who may only read the folder can never keep the others out. The
// holder keeps a lock file of its own (it replaces one another user's killed copy left), so the
// file's owner tells a copy that is kept out whose copy holds it; the file is removed again when
// the lock is released, so lock files do not pile up.
enum class TLockResult {
    Acquired,
    HeldByUser,       // another copy of this user holds it
    HeldByOtherUser,  // a copy of another user holds it
    Blocked,          // the lock file is there but cannot be taken (another user's, no file)
    Unavailable,      // the user may not write the folder, or its file system does not lock
};
class TDirectoryLock {
  public:
    TDirectoryLock() = default;
    ~TDirectoryLock();
    TDirectoryLock(const TDirectoryLock&) = delete;
    TDirectoryLock& operator=(const TDirectoryLock&) = delete;
    TLockResult Acquire(const std::string& directory);
    // The same for the folder open as `folder` (the descriptor is not taken over).
    TLockResult AcquireFolder(int folder);
    // Removes the lock file (while it is still the one locked) and drops the lock.
    void Release();

  private:
    int Folder = -1;
    int Fd = -1;
};

// The lock file's name in the folder it locks.
inline constexpr const char* LockFileName = ".hourvane-lock";

// The run's own lock on the folder that HoldRunFolder holds, kept until UnlockRunFolder or the
// end of the process; once it is taken, the folder is tidied (RemoveStaleTemporaries), and so is
// the folder that each of `dataFiles` leads to where it is a link into another one (under that
// folder's own lock). Unavailable when no folder is held.
TLockResult LockRunFolder(std::initializer_list<std::string_view> dataFiles = {});
void UnlockRunFolder();

// Removes the ".hourvane.*" temporary files that a killed run left in `directory`, after
// putting in place the files of a commit that was killed after its first rename (see
// CommitReplacements); the same in the folder each of `dataFiles` leads to where it is a link
// into another one, while that folder's lock can be taken. Called at the start, while the
// folder's lock is held.
void RemoveStaleTemporaries(const std::string& directory,
                            std::initializer_list<std::string_view> dataFiles = {});
