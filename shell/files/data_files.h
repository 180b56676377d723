// Reading, appending to and emptying data files, each opened without blocking and only when
// it is a regular file (links followed by the path rules). In a folder that others may write,
// a file with a second name (a hard link) is neither appended to nor emptied. Whole-file
// replacement is file_replacement's; this module never replaces a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/files/file_calls.h"

// Appends one line (already ending in its line end) with a single write to a file opened
// with O_APPEND, creating it. A short write is a failure and is cut back off the file; a file
// this append created and could not fill is removed again. A file that is not a regular file
// is OpenFailed. In a file that holds a Ctrl-Z, where its readers see the end, the line goes
// in place of the Ctrl-Z and whatever follows it.
TFileResult AppendLine(const std::string& path, std::string_view line,
                       TFileFailure* failure = nullptr);

// Reads a whole regular file without blocking on it. Missing when there is no file (or only a
// link to none); Unreadable when something is there that cannot be opened or read, or that is
// no regular file.
enum class TReadResult { Read, Missing, Unreadable };
TReadResult ReadDataFile(const std::string& path, std::string& bytes);
// ReadDataFile's bytes; nullopt when it is Missing or Unreadable.
std::optional<std::string> ReadWholeFile(const std::string& path);

// ReadDataFile for text that leaves the folder (printed into a document others may read): in a
// folder that others may write, a file with a second name (a hard link) could be any other file
// of the user's, and is not read (SecondName), as it is neither appended to nor emptied there.
enum class TShownRead { Read, Missing, Unreadable, SecondName };
TShownRead ReadFileToShow(const std::string& path, std::string& bytes);

// Empties a file, creating it when missing; what is no regular file is OpenFailed.
TFileResult TruncateFile(const std::string& path);

// For the tidying at the start: a file named in `folder`, its links followed by the path rules.
namespace file_detail {
TReadResult ReadFileAt(int folder, const std::string& name, std::string& bytes);
}
