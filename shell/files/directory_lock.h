// The one-copy-per-folder lock, and the tidying of the temporaries a killed run left in that
// folder (completing a killed commit first). It neither reads nor writes data files itself.
#pragma once

#include <string>

// An advisory lock on a folder, held until released or the process ends. It is taken on a
// file of the user's own in the user's runtime folder (XDG_RUNTIME_DIR), named by the folder's
// device and inode, so that another user who may read the folder cannot take it and keep the
// user out; two copies of the same user still exclude each other. Without a runtime folder of
// the user's own it is taken on the folder itself.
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
