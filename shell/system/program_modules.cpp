#include "shell/system/program_modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {

// The folder of the running binary, with its final slash; empty where it cannot be told.
std::string BinaryFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return "";
    }
    const std::string binary(path, static_cast<std::size_t>(length));
    return binary.substr(0, binary.rfind('/') + 1);
}

}  // namespace

void* ProgramModuleEntry(const char* fileName, const char* symbol, std::string& failure) {
    const std::string folder = BinaryFolder();
    // Installed first; a build tree keeps its modules beside the binary.
    const std::string installed = folder + HOURVANE_MODULE_FOLDER + "/" + fileName;
    const std::string beside = folder + fileName;
    const std::string& path = access(installed.c_str(), F_OK) == 0 ? installed : beside;
    if (access(path.c_str(), F_OK) != 0) {
        failure = "hourvane: can't load " + installed + ": no such file";
        return nullptr;
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = dlerror();
        failure = "hourvane: can't load " + path + ": " + (error != nullptr ? error : "unknown");
        return nullptr;
    }
    void* entry = dlsym(module, symbol);
    if (entry == nullptr) {
        failure = "hourvane: " + path + " has no " + symbol;
    }
    return entry;
}
