// The path rules of the data files: which file a path really names (the end of its chain of
// symbolic links, never a link others could have planted), whether it may be replaced, and
// the folder and name of a path. It neither opens nor writes any file.
#pragma once

#include <string>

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

// The file that is really to be replaced: `path` itself, or the end of its chain of symbolic
// links, named through the real path of its folder. A link in a folder that others may write
// is followed only when it belongs to the user or to the folder's owner. False with `error`
// set when the chain cannot be followed; a missing end is no error.
bool ResolveTarget(const std::string& path, std::string& target, int& error);
// Whether `target` (no link) may be replaced: absent, or a regular file the user may write.
bool MayReplaceTarget(const std::string& target, int& error);
}  // namespace file_detail
