// The path rules of the data files: the folder a run holds open, which file a path really
// names (the end of its chain of symbolic links, never a link others could have planted),
// whether it may be replaced, and the folder and name of a path. It neither writes nor locks.
#pragma once

#include <sys/stat.h>

#include <string>

#include "shell/files/file_calls.h"

// Holds the working folder open for the rest of the run, opened as "." (the folder the process
// already holds, not a name that could be swapped meanwhile): every later file call on a path
// in `directory`, the name by which the run shows that folder, goes through this descriptor, so
// a folder renamed or replaced by a link never redirects a read or a write. False when it
// cannot be opened; the paths are then opened as named.
bool HoldRunFolder(const std::string& directory);
void ReleaseRunFolder();

bool FileExists(const std::string& path);
// Whether `path` may be replaced: nothing is there yet, or a regular file this user may
// write (a symbolic link counts as its target, where it may be followed at all). ReplaceFile
// makes the same check itself. A file the user may not write is to stay as
// it is, and a device or a named pipe is never replaced by a file. Never blocks.
bool MayReplace(const std::string& path);

// For the other data-file modules of the platform layer.
namespace file_detail {
// "." for a bare name, "/" for a file of the root folder.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// The folder of `path` as a descriptor (O_PATH): the run's own folder when the path lies in
// it, otherwise the folder opened as named. Invalid with errno set when it cannot be opened.
TFd OpenFolderOf(const std::string& path);
// `directory` itself, in the same way.
TFd OpenFolder(const std::string& directory);
// The folder HoldRunFolder holds (a descriptor of its own); invalid when none is held.
TFd RunFolder();

// The entry that is really meant: a folder and a name in it that is no symbolic link (or
// nothing yet).
struct TTarget {
    TFd Folder;
    std::string Name;
    bool Followed = false;  // reached through a symbolic link
    struct stat Info {};    // of the entry as it was found; st_nlink 0 when there is none
};
// `path` itself, or the end of its chain of symbolic links. A link in a folder that others may
// write is followed only when it belongs to the user or to the folder's owner; its owner is
// checked and its text read on the same inode. False with `error` set when the chain cannot be
// followed; a missing end is no error.
bool ResolveTarget(const std::string& path, TTarget& target, int& error);
// The same for `name` in the folder open as `folder`.
bool ResolveTargetIn(TFd folder, std::string name, TTarget& target, int& error);
// Whether the folder may be written by others than its owner.
bool SharedFolder(int folder);
// Whether a regular file with `info` may be written in place or replaced in `folder`: not
// when the folder is shared and the file has other names (hard links) besides this one.
bool MayWriteThrough(int folder, const struct stat& info, int& error);
// Whether the target may be replaced: absent, or a regular file the user may write; `old`
// gets its status as ResolveTarget found it (st_nlink 0 when absent).
bool MayReplaceTarget(const TTarget& target, struct stat& old, int& error);
// The kernel's rule for renaming over `old` in a sticky folder (only over the user's own file,
// or in a folder of the user's), asked before anything is written: a commit of several files
// must not find out at its second rename that a file cannot be replaced.
bool MayRenameOver(const TTarget& target, const struct stat& old, int& error);
}  // namespace file_detail
