#include "shell/files/file_replacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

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

// XXH64 (a published 64-bit hash), eight bytes at a time in four independent lanes: the
// seal of a full task file costs a few microseconds, where a byte at a time cost fifty.
namespace xxh64 {
constexpr uint64_t P1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t P2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t P3 = 0x165667B19E3779F9ull;
constexpr uint64_t P4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t P5 = 0x27D4EB2F165667C5ull;

// Little-endian, as the hash is defined, so a folder read by another machine seals alike.
template <class T>
T Load(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        T swapped = 0;
        for (std::size_t i = 0; i < sizeof value; ++i) {
            swapped = static_cast<T>((swapped << 8) | ((value >> (8 * i)) & 0xFF));
        }
        value = swapped;
    }
    return value;
}

uint64_t Round(uint64_t lane, uint64_t input) {
    return std::rotl(lane + input * P2, 31) * P1;
}

uint64_t Merge(uint64_t hash, uint64_t lane) {
    return (hash ^ Round(0, lane)) * P1 + P4;
}

uint64_t Hash(std::string_view bytes, uint64_t seed) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    uint64_t hash;
    if (bytes.size() >= 32) {
        uint64_t lanes[4] = {seed + P1 + P2, seed + P2, seed, seed - P1};
        for (; end - at >= 32; at += 32) {
            for (int lane = 0; lane < 4; ++lane) {
                lanes[lane] = Round(lanes[lane], Load<uint64_t>(at + 8 * lane));
            }
        }
        hash = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) +
               std::rotl(lanes[3], 18);
        for (const uint64_t lane : lanes) {
            hash = Merge(hash, lane);
        }
    } else {
        hash = seed + P5;
    }
    hash += bytes.size();
    for (; end - at >= 8; at += 8) {
        hash = std::rotl(hash ^ Round(0, Load<uint64_t>(at)), 27) * P1 + P4;
    }
    if (end - at >= 4) {
        hash = std::rotl(hash ^ (Load<uint32_t>(at) * P1), 23) * P2 + P3;
        at += 4;
    }
    for (; at < end; ++at) {
        hash = std::rotl(hash ^ (static_cast<unsigned char>(*at) * P5), 11) * P1;
    }
    hash = (hash ^ (hash >> 33)) * P2;
    hash = (hash ^ (hash >> 29)) * P3;
    return hash ^ (hash >> 32);
}
}  // namespace xxh64

// What binds a waiting file to the contents the first file of its commit was given: the hash
// of those contents, seeded with that of the first file's name.
unsigned long long SealOf(std::string_view name, std::string_view contents) {
    return xxh64::Hash(contents, xxh64::Hash(name, 0));
}

// The seal of the earlier builds (FNV-1a, a byte at a time, over the name, a zero byte and the
// contents), still accepted at the start: a run of such a build killed between its renames
// leaves a waiting file sealed so.
unsigned long long EarlierSealOf(std::string_view name, std::string_view contents) {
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
           (SealOf(waiting.First, firstBytes) == waiting.Seal ||
            EarlierSealOf(waiting.First, firstBytes) == waiting.Seal) &&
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
    Abandon();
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
    if (!MayRenameOver(target, old, error)) {
        return fail(TFileResult::WriteFailed, TFileStep::Rename, error);  // as the rename would
    }
    // The folder the path names is the target's own unless a link led elsewhere.
    Named = TFd();
    if (target.Followed) {
        Named = OpenFolderOf(path);
        if (!Named.Valid()) {
            return fail(TFileResult::OpenFailed, TFileStep::Resolve, errno);
        }
    }
    NamedName = NameOf(path);
    Folder = std::move(target.Folder);
    Target = std::move(target.Name);
    const bool hadOld = old.st_nlink > 0;
    HadOld = hadOld;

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
    const uid_t user = ::geteuid();
    bool sameOwner = hadOld && old.st_uid == user;
    if (hadOld && (old.st_uid != user || old.st_gid != ::getegid())) {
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
    Seal = SealOf(NamedName, contents);
    return fail(TFileResult::Ok, TFileStep::None, 0);
}

void TReplacement::Settle(TFileResult result, TFileStep step, int error) {
    Abandon();
    Outcome = Fail(&Failed, result, step, error);
}

void CommitReplacements(std::initializer_list<TReplacement*> replacements) {
    const std::vector<TReplacement*> set(replacements);
    // `failed` gets its own failure; every other file that was ready stays as it was.
    auto holdBack = [&](TReplacement* failed, TFileResult result, TFileStep step, int error) {
        for (TReplacement* r : set) {
            if (r == failed) {
                r->Settle(result, step, error);
            } else if (r->Outcome == TFileResult::Ok) {
                r->Settle(TFileResult::HeldBack, TFileStep::None, 0);
            }
        }
    };
    // Nothing moves unless every file was written whole.
    for (TReplacement* r : set) {
        if (r->Outcome != TFileResult::Ok || r->Temporary.empty()) {
            holdBack(r, r->Outcome, r->Failed.Step, r->Failed.Error);  // its own failure stays
            return;
        }
    }
    if (DataWritesStopped()) {  // since the files were prepared
        for (TReplacement* r : set) {
            r->Settle(TFileResult::OpenFailed, TFileStep::Create, ECANCELED);
        }
        return;
    }
    std::vector<TReplacement*> order = set;
    if (set.size() > 1) {
        // The rename of the first file is the moment the whole set is in place; the others wait
        // beside their files in the folder the paths name, which the next start tidies. So at
        // most one file may lie elsewhere (the end of a link into another folder): it goes
        // first, and the next start reads it through its link.
        const int home = set.front()->NamedFolder();
        std::vector<TReplacement*> elsewhere;
        bool oneFolder = true;
        for (TReplacement* r : set) {
            oneFolder = oneFolder && SameFolder(r->NamedFolder(), home);
            if (!SameFolder(r->Folder.Get(), home)) {
                elsewhere.push_back(r);
            }
        }
        if (!oneFolder || elsewhere.size() > 1) {
            holdBack(elsewhere.size() > 1 ? elsewhere[1] : set[1], TFileResult::OpenFailed,
                     TFileStep::Apart, EXDEV);
            return;
        }
        if (!elsewhere.empty()) {
            std::stable_partition(order.begin(), order.end(),
                                  [&](const TReplacement* r) { return r == elsewhere.front(); });
        }
        const TReplacement& first = *order.front();
        for (std::size_t i = 1; i < order.size(); ++i) {
            TReplacement& later = *order[i];
            const std::string waiting = WaitingName(first.NamedName, first.Seal, later.Target);
            if (SysRenameAt(later.Folder.Get(), later.Temporary.c_str(), later.Folder.Get(),
                            waiting.c_str()) != 0) {
                holdBack(&later, TFileResult::WriteFailed, TFileStep::Rename, errno);
                return;
            }
            later.Temporary = waiting;
        }
    }
    // Nothing but the renames between the first and the last. The first swaps names with its
    // old file, which then waits under the temporary's name until the last rename is done: a
    // later rename that fails swaps it back, and neither file has moved. A file alone has
    // nothing to swap back for, and is renamed over its old file.
    TReplacement& first = *order.front();
    bool exchanged = false;
    if (first.HadOld && order.size() > 1) {
        exchanged = SysRenameAt(first.Folder.Get(), first.Temporary.c_str(), first.Folder.Get(),
                                first.Target.c_str(), RENAME_EXCHANGE) == 0;
        if (!exchanged && errno != EINVAL && errno != ENOSYS) {
            holdBack(&first, TFileResult::WriteFailed, TFileStep::Rename, errno);
            return;
        }
    }
    if (!exchanged && SysRenameAt(first.Folder.Get(), first.Temporary.c_str(), first.Folder.Get(),
                                  first.Target.c_str()) != 0) {
        holdBack(&first, TFileResult::WriteFailed, TFileStep::Rename, errno);
        return;
    }
    const std::string firstOld = exchanged ? first.Temporary : std::string();
    first.Temporary.clear();
    if (order.size() > 1 && !SameFolder(first.Folder.Get(), order[1]->Folder.Get())) {
        SyncFolder(first.Folder.Get());  // in place for good before the others follow it
    }
    for (std::size_t i = 1; i < order.size(); ++i) {
        TReplacement& later = *order[i];
        if (SysRenameAt(later.Folder.Get(), later.Temporary.c_str(), later.Folder.Get(),
                        later.Target.c_str()) == 0) {
            later.Temporary.clear();
            continue;
        }
        const int error = errno;
        if (exchanged) {
            ::renameat2(first.Folder.Get(), firstOld.c_str(), first.Folder.Get(),
                        first.Target.c_str(), RENAME_EXCHANGE);
            first.Temporary = firstOld;  // now the new contents, removed with the others
        } else if (!first.HadOld) {
            ::unlinkat(first.Folder.Get(), first.Target.c_str(), 0);
        }
        holdBack(&later, TFileResult::WriteFailed, TFileStep::Rename, error);
        return;
    }
    if (exchanged) {
        ::unlinkat(first.Folder.Get(), firstOld.c_str(), 0);
    }
    // The new files are in place and stay whatever happens now. A folder shared by several
    // files is synced once.
    std::vector<std::pair<const TReplacement*, int>> folders;  // first of a folder, its errno
    for (TReplacement* replacement : order) {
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
