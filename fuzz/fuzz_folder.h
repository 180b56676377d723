// The private folder a fuzzer keeps its one data file in: made once per process and removed
// with that file when the process ends. Fuzzers only; a failure traps.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_folder {

inline std::string& FilePath() {
    static std::string path;
    return path;
}

inline void Remove() {
    const std::string& file = FilePath();
    unlink(file.c_str());
    rmdir(file.substr(0, file.rfind('/')).c_str());
}

// Makes $TMPDIR/<fuzzer>.XXXXXX (/tmp without TMPDIR) once and answers its path (without a
// trailing slash); `file` is the name of the data file removed with it.
inline std::string Make(const char* fuzzer, const char* file) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + fuzzer + ".XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        __builtin_trap();
    }
    FilePath() = pattern + "/" + file;
    std::atexit(Remove);
    return pattern;
}

inline void WriteFile(const std::string& path, const void* data, std::size_t size) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0) {
        __builtin_trap();
    }
}

}  // namespace fuzz_folder
