// Whole files replaced atomically (temporary file in the same folder, every write checked,
// fsync, rename over the old file, fsync of the folder), alone or as a set committed together,
// and the waiting files by which a killed commit is completed. It neither appends nor locks.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "shell/files/file_calls.h"

// Replaces `path` with `contents`. A symbolic link is followed: its target is replaced and
// the link kept. Up to the rename any failure leaves the old file byte for byte as it was and
// removes the temporary: OpenFailed for the temporary, WriteFailed for a write, fsync, fchmod
// or the rename, and for the close of the temporary (the old file is still there). A failed
// fsync of the folder after the rename is CloseFailed with the new file already in place (it
// may not survive a crash), the only CloseFailed. A file that is not a regular file, that the
// user may not write, or that has a second name in a folder others may write, is OpenFailed
// (step Access) and stays as it is. The new file takes the old one's mode only when it stays
// the old owner's; otherwise, and for a new file, the mode the umask leaves of 0666.
TFileResult ReplaceFile(const std::string& path, std::string_view contents,
                        TFileFailure* failure = nullptr);

// ReplaceFile in two steps, so that several files can be prepared first and then put in
// place together: Prepare does everything up to the rename (a failure there is final and
// leaves the old file); CommitReplacements renames the prepared replacements over their
// files, one right after the other, and then syncs their folders. A replacement dropped before
// its commit removes its temporary.
// A set moves whole or not at all: when one file was not prepared, or its rename fails, every
// other file of the set stays as it was (HeldBack), the first one renamed back where the file
// system can swap two names (a set of two is always undone whole). The rename of the first
// file is the moment the whole set is in place: the others wait beside their files under names
// bound to the first file's new contents, and a run killed between the renames is completed by
// RemoveStaleTemporaries at the next start, so that a crash never leaves a mixed set. The files
// are named in one folder; at most one of them may be the end of a link into another folder
// (it is then renamed first, and the next start reads it through its link). A set that breaks
// these rules is refused (OpenFailed, step Apart) and nothing moves.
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
    void Abandon();                                              // removes the temporary, if any
    void Settle(TFileResult result, TFileStep step, int error);  // abandoned with this outcome
    // The folder the path names, held from Prepare to the commit where it is not Folder.
    int NamedFolder() const { return Named.Valid() ? Named.Get() : Folder.Get(); }
    file_detail::TFd Named;       // invalid when the path led to no other folder
    std::string NamedName;        // the path's own name in Named (a link, or the file itself)
    file_detail::TFd Folder;      // of the target, held from Prepare to the commit
    std::string Temporary;        // its name in Folder; empty unless prepared and not yet committed
    std::string Target;           // its name in Folder
    bool HadOld = false;          // a file was there to be replaced
    unsigned long long Seal = 0;  // of NamedName and the contents, for a commit of several
    TFileResult Outcome = TFileResult::OpenFailed;
    TFileFailure Failed;
};
void CommitReplacements(std::initializer_list<TReplacement*> replacements);

// For the tidying at the start (directory_lock): the names of the temporaries and of the
// waiting files, and the completion of a waiting file.
namespace file_detail {
// Every temporary this module leaves, waiting files included, starts with it.
inline constexpr std::string_view TemporaryPrefix = ".hourvane.";

struct TWaiting {
    std::string Name;   // of the waiting file itself
    std::string First;  // the file whose contents the seal is of
    std::string Own;    // the file it replaces
    unsigned long long Seal = 0;
};
// The parts of a waiting file's name; nullopt when `name` is none.
std::optional<TWaiting> ParseWaitingName(std::string_view name);
// Puts the waiting file in place over its own file in the folder open as `folderFd` when the
// first file of its commit (read through its link where it is one) holds what it was given;
// whether it did. Does not sync the folder.
bool CompleteWaiting(int folderFd, const TWaiting& waiting);
}  // namespace file_detail
