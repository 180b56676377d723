#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

namespace {

std::string TemporaryBase() {
    const char* base = std::getenv("TMPDIR");
    return base != nullptr && *base != '\0' ? base : "/tmp";
}

// Whether every user may pass through `folder` and each folder above it.
bool EveryoneMayPass(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::path step = std::filesystem::absolute(folder, error);;
         step = step.parent_path()) {
        const auto status = std::filesystem::status(step, error);
        if (error || (status.permissions() & std::filesystem::perms::others_exec) ==
                         std::filesystem::perms::none) {
            return false;
        }
        if (step == step.parent_path()) {
            return true;
        }
    }
}

std::string BaseFor(TReach reach) {
    const std::string base = TemporaryBase();
    return reach == TReach::Everyone && !EveryoneMayPass(base) ? "/tmp" : base;
}

// The start of the names of the folders that the death tests' children of process `pid` make.
std::string DyingPrefix(pid_t pid) {
    return "hourvane-test-dying-" + std::to_string(pid) + "-";
}

bool RemoveFolder(const std::string& path, std::string* why = nullptr) {
    std::error_code error;
    // remove_all does not follow symbolic links, so a test's link out of the folder is safe.
    std::filesystem::remove_all(path, error);
    if (error && why != nullptr) {
        *why = "cannot remove the temporary folder " + path + ": " + error.message();
    }
    return !error;
}

// What the death tests this process started left behind: their children died before they
// could remove their folders.
void RemoveDyingChildrensFolders(bool reportFailures) {
    const std::string prefix = DyingPrefix(::getpid());
    std::vector<std::string> bases = {BaseFor(TReach::Owner)};
    if (BaseFor(TReach::Everyone) != bases.front()) {
        bases.push_back(BaseFor(TReach::Everyone));
    }
    for (const std::string& base : bases) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
            std::string why;
            if (entry.path().filename().string().starts_with(prefix) &&
                !RemoveFolder(entry.path().string(), &why) && reportFailures) {
                ADD_FAILURE() << why;
            }
        }
    }
}

// For a child whose folder no TTempDir of this process outlived (a death statement that makes
// its own): at the end of the test program, when no failure can be reported any more.
struct TDyingFoldersAtExit {
    ~TDyingFoldersAtExit() { RemoveDyingChildrensFolders(false); }
} DyingFoldersAtExit;

}  // namespace

TTempDir::TTempDir(TReach reach) {
    // A death test's child runs the test again from its start, fixture included.
    const bool dyingChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
    const std::string pattern = BaseFor(reach) + "/" +
                                (dyingChild ? DyingPrefix(::getppid()) : "hourvane-test-") +
                                "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
        return;
    }
    Dir = name.data();
}

TTempDir::TTempDir(std::string borrowed) : Dir(std::move(borrowed)), Owned(false) {}

TTempDir::~TTempDir() {
    if (!Owned) {
        return;
    }
    std::string why;
    if (!Dir.empty() && !RemoveFolder(Dir, &why)) {
        ADD_FAILURE() << why;
    }
    RemoveDyingChildrensFolders(true);
}

void TTempDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream file(File(name), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        ADD_FAILURE() << "cannot write " << File(name);
    }
}

std::string TTempDir::Read(const std::string& name) const {
    std::ifstream file(File(name), std::ios::binary);
    if (!file) {
        return "<missing>";
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool TTempDir::Exists(const std::string& name) const {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(File(name), error));
}

std::vector<std::string> TemporariesIn(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".hourvane.")) {
            found.push_back(name);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}
