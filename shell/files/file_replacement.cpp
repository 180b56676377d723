#include "shell/files/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "shell/base/misuse.h"
#include "shell/files/data_files.h"
#include "shell/files/file_calls.h"
#include "shell/files/file_paths.h"

using namespace file_detail;

namespace {

// The process's umask, read without changing it (umask() can only be read by setting it,
// which would race with any other thread creating a file).
mode_t CurrentUmask() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr) {
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        }
        std::fclose(status);
        if (found) {
            return static_cast<mode_t>(mask);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

constexpr std::string_view WaitingPrefix = ".hourvane.next.";

// FNV-1a over a file's name and its contents: what binds a waiting file to the contents the
// first file of its commit was given.
unsigned long long SealOf(std::string_view name, std::string_view contents) {
    unsigned long long hash = 14695981039346656037ull;
    auto mix = [&](std::string_view bytes) {
        for (const char c : bytes) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
    };
    mix(name);
    mix(std::string_view("\0", 1));
    mix(contents);
    return hash;
}

std::string Hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

std::optional<std::string> FromHex(std::string_view hex) {
    auto value = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = value(hex[i]);
        const int low = value(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// ".hourvane.next.<first's name>.<seal>.<own name>", the names in hexadecimal.
std::string WaitingName(std::string_view first, unsigned long long seal, std::string_view own) {
    char sealText[24];
    std::snprintf(sealText, sizeof sealText, "%016llx", seal);
    return std::string(WaitingPrefix) + Hex(first) + "." + sealText + "." + Hex(own);
}

// Syncs `folder`, reopened through its descriptor (held as O_PATH, which cannot be synced);
// false with errno set when that fails.
bool SyncFolder(int folder) {
    const int fd = SysOpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = SysFsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    errno = syncError;
    return synced;
}

bool SameFolder(int a, int b) {
    struct stat infoA {
    }, infoB{};
    return ::fstat(a, &infoA) == 0 && ::fstat(b, &infoB) == 0 && infoA.st_dev == infoB.st_dev &&
           infoA.st_ino == infoB.st_ino;
}

}  // namespace

namespace file_detail {

std::optional<TWaiting> ParseWaitingName(std::string_view name) {
    if (name.substr(0, WaitingPrefix.size()) != WaitingPrefix) {
        return std::nullopt;
    }
    const std::string_view whole = name;
    name.remove_prefix(WaitingPrefix.size());
    const std::size_t dot1 = name.find('.');
    const std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : name.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos || dot2 - dot1 != 17) {
        return std::nullopt;
    }
    const std::optional<std::string> first = FromHex(name.substr(0, dot1));
    const std::optional<std::string> own = FromHex(name.substr(dot2 + 1));
    const std::optional<std::string> seal = FromHex(name.substr(dot1 + 1, 16));
    if (!first || !own || !seal || first->empty() || own->empty() ||
        first->find('/') != std::string::npos || own->find('/') != std::string::npos) {
        return std::nullopt;
    }
    TWaiting waiting{std::string(whole), *first, *own, 0};
    for (const char c : *seal) {
        waiting.Seal = (waiting.Seal << 8) | static_cast<unsigned char>(c);
    }
    return waiting;
}

bool CompleteWaiting(int folderFd, const TWaiting& waiting) {
    // The first file of its commit was put in place when it holds what it was given.
    std::string firstBytes;
    return ReadFileAt(folderFd, waiting.First, firstBytes) == TReadResult::Read &&
           SealOf(waiting.First, firstBytes) == waiting.Seal &&
           ::renameat(folderFd, waiting.Name.c_str(), folderFd, waiting.Own.c_str()) == 0;
}

}  // namespace file_detail

TReplacement::~TReplacement() {
    Abandon();
}

void TReplacement::Abandon() {
    if (!Temporary.empty()) {
        ::unlinkat(Folder.Get(), Temporary.c_str(), 0);
        Temporary.clear();
    }
}

TFileResult TReplacement::Prepare(const std::string& path, std::string_view contents) {
    return PrepareFile(path, contents, true);
}

TFileResult TReplacement::PrepareUnsealed(const std::string& path, std::string_view contents) {
    return PrepareFile(path, contents, false);
}

TFileResult TReplacement::PrepareFile(const std::string& path, std::string_view contents,
                                      bool sealed) {
    Abandon();
    Sealed = false;
    auto fail = [&](TFileResult result, TFileStep step, int error) {
        Outcome = Fail(&Failed, result, step, error);
        return Outcome;
    };
    if (DataWritesStopped()) {
        return fail(TFileResult::OpenFailed, TFileStep::Create, ECANCELED);
    }
    TTarget target;
    int error = 0;
    if (!ResolveTarget(path, target, error)) {
        return fail(TFileResult::OpenFailed, TFileStep::Resolve, error);
    }
    struct stat old {};
    if (!MayReplaceTarget(target, old, error)) {
        return fail(TFileResult::OpenFailed, TFileStep::Access, error);
    }
    Folder = std::move(target.Folder);
    Target = std::move(target.Name);
    Followed = target.Followed;
    const bool hadOld = old.st_nlink > 0;

    std::string temporary;
    const int fd = SysMakeTemporaryAt(Folder.Get(), TemporaryPrefix, temporary);
    if (fd < 0) {
        return fail(TFileResult::OpenFailed, TFileStep::Create, errno);
    }
    auto abandon = [&](TFileResult result, TFileStep step, int stepError, bool open) {
        if (open) {
            ::close(fd);
        }
        ::unlinkat(Folder.Get(), temporary.c_str(), 0);
        return fail(result, step, stepError);
    };

    if (!WriteAll(fd, contents)) {
        return abandon(TFileResult::WriteFailed, TFileStep::Write, errno, true);
    }
    // The old file's mode is kept only where the new file stays its owner's: a file another
    // user planted would otherwise hand its mode (0666, say) to the user's own file.
    bool sameOwner = hadOld && old.st_uid == ::geteuid();
    if (hadOld && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Only root may give the file back to another owner; anyone else keeps it as their own.
        if (::fchown(fd, old.st_uid, old.st_gid) == 0) {
            sameOwner = true;
        }
    }
    const mode_t mode = sameOwner ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    // After fchown, which may clear the set-ID bits, and before fsync, so the mode is synced.
    if (::fchmod(fd, mode) != 0) {
        return abandon(TFileResult::WriteFailed, TFileStep::Permissions, errno, true);
    }
    if (SysFsync(fd) != 0) {
        return abandon(TFileResult::WriteFailed, TFileStep::Sync, errno, true);
    }
    // The old file is still in place: a close that fails is a write that did not happen.
    if (SysClose(fd) != 0) {
        return abandon(TFileResult::WriteFailed, TFileStep::Close, errno, false);
    }
    Temporary = temporary;
    Sealed = sealed;
    Seal = sealed ? SealOf(Target, contents) : 0;
    return fail(TFileResult::Ok, TFileStep::None, 0);
}

void CommitReplacements(std::initializer_list<TReplacement*> replacements) {
    std::vector<TReplacement*> prepared;
    for (TReplacement* replacement : replacements) {
        if (replacement->Temporary.empty()) {
            continue;
        }
        if (DataWritesStopped()) {  // since the replacement was prepared
            replacement->Abandon();
            replacement->Outcome =
                Fail(&replacement->Failed, TFileResult::OpenFailed, TFileStep::Create, ECANCELED);
            continue;
        }
        prepared.push_back(replacement);
    }
    // The files after the first wait under names that the next start can complete them from
    // once the first is in place; only files named directly in one folder, which that start
    // tidies.
    if (prepared.size() > 1) {
        const TReplacement& first = *prepared.front();
        if (!first.Sealed) {
            Misuse("CommitReplacements: the first of several files was prepared unsealed");
        }
        const bool oneFolder =
            std::all_of(prepared.begin(), prepared.end(), [&](const TReplacement* r) {
                return !r->Followed && SameFolder(r->Folder.Get(), first.Folder.Get());
            });
        for (std::size_t i = 1; oneFolder && i < prepared.size(); ++i) {
            TReplacement& later = *prepared[i];
            const std::string waiting = WaitingName(first.Target, first.Seal, later.Target);
            if (SysRenameAt(later.Folder.Get(), later.Temporary.c_str(), later.Folder.Get(),
                            waiting.c_str()) == 0) {
                later.Temporary = waiting;
            }
        }
    }
    // Nothing but the renames between the first and the last.
    std::vector<TReplacement*> renamed;
    for (TReplacement* replacement : prepared) {
        if (SysRenameAt(replacement->Folder.Get(), replacement->Temporary.c_str(),
                        replacement->Folder.Get(), replacement->Target.c_str()) == 0) {
            replacement->Temporary.clear();
            renamed.push_back(replacement);
        } else {
            const int error = errno;
            replacement->Abandon();
            replacement->Outcome =
                Fail(&replacement->Failed, TFileResult::WriteFailed, TFileStep::Rename, error);
        }
    }
    // The new files are in place and stay whatever happens now. A folder shared by several
    // files is synced once.
    std::vector<std::pair<const TReplacement*, int>> folders;  // first of a folder, its errno
    for (TReplacement* replacement : renamed) {
        auto seen = std::find_if(folders.begin(), folders.end(), [&](const auto& entry) {
            return SameFolder(entry.first->Folder.Get(), replacement->Folder.Get());
        });
        if (seen == folders.end()) {
            folders.emplace_back(replacement, SyncFolder(replacement->Folder.Get()) ? 0 : errno);
            seen = folders.end() - 1;
        }
        if (seen->second != 0) {
            replacement->Outcome = Fail(&replacement->Failed, TFileResult::CloseFailed,
                                        TFileStep::SyncFolder, seen->second);
        }
    }
}

TFileResult ReplaceFile(const std::string& path, std::string_view contents, TFileFailure* failure) {
    TReplacement replacement;
    replacement.Prepare(path, contents);
    CommitReplacements({&replacement});
    if (failure != nullptr) {
        *failure = replacement.Failure();
    }
    return replacement.Result();
}
