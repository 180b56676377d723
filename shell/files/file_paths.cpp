#include "shell/files/file_paths.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace {

// The run's folder, as it was named at the start and as it is held open.
std::string RunFolderPath;
file_detail::TFd RunFolderFd;

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool IsNoFileName(const std::string& name) {
    return name.empty() || name == "." || name == "..";
}

// A link in a folder that others may write could have been planted there to turn a save (or a
// read) onto any file of the user, so there it is followed only when it belongs to the user or
// to the folder's owner, as the kernel's rule for sticky folders has it.
bool MayFollowLink(int folder, const struct stat& linkInfo) {
    if (linkInfo.st_uid == ::geteuid()) {
        return true;
    }
    struct stat folderInfo {};
    if (::fstat(folder, &folderInfo) != 0) {
        return false;
    }
    return (folderInfo.st_mode & (S_IWGRP | S_IWOTH)) == 0 || linkInfo.st_uid == folderInfo.st_uid;
}

}  // namespace

bool HoldRunFolder(const std::string& directory) {
    ReleaseRunFolder();
    file_detail::TFd fd(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) {
        return false;
    }
    RunFolderPath = WithoutTrailingSlashes(directory);
    RunFolderFd = std::move(fd);
    return true;
}

void ReleaseRunFolder() {
    RunFolderFd.Reset();
    RunFolderPath.clear();
}

namespace file_detail {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TFd OpenFolder(const std::string& directory) {
    if (RunFolderFd.Valid() && WithoutTrailingSlashes(directory) == RunFolderPath) {
        return TFd(::fcntl(RunFolderFd.Get(), F_DUPFD_CLOEXEC, 0));
    }
    return TFd(::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

TFd RunFolder() {
    return TFd(RunFolderFd.Valid() ? ::fcntl(RunFolderFd.Get(), F_DUPFD_CLOEXEC, 0) : -1);
}

TFd OpenFolderOf(const std::string& path) {
    return OpenFolder(FolderOf(path));
}

bool ResolveTarget(const std::string& path, TTarget& target, int& error) {
    TFd folder = OpenFolderOf(path);
    if (!folder.Valid()) {
        error = errno;
        return false;
    }
    return ResolveTargetIn(std::move(folder), NameOf(path), target, error);
}

bool ResolveTargetIn(TFd folder, std::string name, TTarget& target, int& error) {
    bool followed = false;
    bool found = false;
    struct stat info {};
    for (int hops = 0;; ++hops) {
        if (IsNoFileName(name)) {
            error = EISDIR;
            return false;
        }
        // Most names are no link, and one look at the entry settles them: what is done with
        // a file named so never follows a link put there since (O_NOFOLLOW, or a rename
        // over the name itself).
        if (::fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                break;  // a new file, or the missing target of a dangling link
            }
            error = errno;
            return false;
        }
        if (!S_ISLNK(info.st_mode)) {
            found = true;
            break;
        }
        // The link itself, held so that its owner and its text are those of one inode, however
        // the name is swapped meanwhile.
        const TFd entry(::openat(folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.Valid()) {
            if (errno == ENOENT) {
                break;
            }
            error = errno;
            return false;
        }
        if (::fstat(entry.Get(), &info) != 0) {
            error = errno;
            return false;
        }
        if (!S_ISLNK(info.st_mode)) {
            found = true;  // a file in its place since
            break;
        }
        if (hops == 40) {
            error = ELOOP;
            return false;
        }
        if (!MayFollowLink(folder.Get(), info)) {
            error = EACCES;
            return false;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = ::readlinkat(entry.Get(), "", link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) {
            error = length < 0 ? errno : length == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        const std::string destination(link.data(), static_cast<std::size_t>(length));
        const std::size_t slash = destination.rfind('/');
        if (slash != std::string::npos) {
            const std::string part = slash == 0 ? "/" : destination.substr(0, slash);
            TFd next(::openat(destination.front() == '/' ? AT_FDCWD : folder.Get(), part.c_str(),
                              O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!next.Valid()) {
                error = errno;
                return false;
            }
            folder = std::move(next);
            name = destination.substr(slash + 1);
        } else {
            name = destination;
        }
        followed = true;
    }
    target.Folder = std::move(folder);
    target.Name = std::move(name);
    target.Followed = followed;
    target.Info = {};  // not the stat of a link whose target is missing
    if (found) {
        target.Info = info;
    }
    return true;
}

bool SharedFolder(int folder) {
    struct stat info {};
    return ::fstat(folder, &info) != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A second name of the file in a folder others may write could be theirs, made to turn a
// write onto another file of the user.
bool MayWriteThrough(int folder, const struct stat& info, int& error) {
    if (info.st_nlink > 1 && SharedFolder(folder)) {
        error = EMLINK;
        return false;
    }
    return true;
}

bool MayReplaceTarget(const TTarget& target, struct stat& old, int& error) {
    old = target.Info;
    if (old.st_nlink == 0) {
        error = ENOENT;
        return true;  // a new file
    }
    if (!S_ISREG(old.st_mode)) {
        error = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (::faccessat(target.Folder.Get(), target.Name.c_str(), W_OK, AT_EACCESS) != 0) {
        error = errno;
        return false;
    }
    return MayWriteThrough(target.Folder.Get(), old, error);
}

bool MayRenameOver(const TTarget& target, const struct stat& old, int& error) {
    // The folder is looked at only for a file that is not the user's own.
    const uid_t user = ::geteuid();
    struct stat folder {};
    if (old.st_nlink > 0 && user != 0 && old.st_uid != user &&
        ::fstat(target.Folder.Get(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
        folder.st_uid != user) {
        error = EPERM;
        return false;
    }
    return true;
}

}  // namespace file_detail

using namespace file_detail;

bool FileExists(const std::string& path) {
    const TFd folder = OpenFolderOf(path);
    struct stat info {};
    return folder.Valid() && ::fstatat(folder.Get(), NameOf(path).c_str(), &info, 0) == 0;
}

bool MayReplace(const std::string& path) {
    // The same judgement as ReplaceFile's, links included.
    TTarget target;
    struct stat old {};
    int error = 0;
    return ResolveTarget(path, target, error) && MayReplaceTarget(target, old, error);
}
