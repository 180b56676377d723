#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

TTempDir::TTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hourvane-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
        return;
    }
    Dir = name.data();
}

TTempDir::~TTempDir() {
    if (Dir.empty()) {
        return;
    }
    std::error_code error;
    // remove_all does not follow symbolic links, so a test's link out of the folder is safe.
    std::filesystem::remove_all(Dir, error);
    if (error) {
        ADD_FAILURE() << "cannot remove the temporary folder " << Dir << ": " << error.message();
    }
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
