#include "shell/files/file_paths.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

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

}  // namespace file_detail

using namespace file_detail;

namespace {

// A link in a folder that others may write could have been planted there to turn a save (or a
// read) onto any file of the user, so there it is followed only when it belongs to the user or
// to the folder's owner, as the kernel's rule for sticky folders has it.
bool MayFollowLink(const std::string& link, const struct stat& linkInfo) {
    if (linkInfo.st_uid == ::geteuid()) {
        return true;
    }
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) {
        return false;
    }
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || linkInfo.st_uid == folder.st_uid;
}

}  // namespace

namespace file_detail {

// The file that is really to be replaced: `path` itself, or the end of its chain of
// symbolic links, named through the real path of its folder so that the temporary lands
// beside it and the rename replaces it rather than the link.
bool ResolveTarget(const std::string& path, std::string& target, int& error) {
    std::string current = path;
    bool followed = false;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                break;  // a new file, or the missing target of a dangling link
            }
            error = errno;
            return false;
        }
        if (!S_ISLNK(info.st_mode)) {
            break;
        }
        if (hops == 40) {
            error = ELOOP;
            return false;
        }
        if (!MayFollowLink(current, info)) {
            error = EACCES;
            return false;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string destination(link.data(), static_cast<std::size_t>(length));
        current = destination.front() == '/' ? destination : FolderOf(current) + "/" + destination;
        followed = true;
    }
    if (!followed) {
        target = current;
        return true;
    }
    char* real = ::realpath(FolderOf(current).c_str(), nullptr);
    if (real == nullptr) {
        error = errno;
        return false;
    }
    const std::string folder = real;
    std::free(real);
    target = (folder == "/" ? "" : folder) + "/" + NameOf(current);
    return true;
}

// Whether `target` (no link) may be replaced: absent, or a regular file the user may write.
bool MayReplaceTarget(const std::string& target, int& error) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        error = errno;
        return error == ENOENT;  // a new file
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        error = errno;
        return false;
    }
    return true;
}

}  // namespace file_detail

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool MayReplace(const std::string& path) {
    // The same judgement as ReplaceFile's, links included.
    std::string target;
    int error = 0;
    return ResolveTarget(path, target, error) && MayReplaceTarget(target, error);
}
