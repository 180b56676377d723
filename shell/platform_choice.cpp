/*
 * Chooses the Qt platform from a snapshot of four environment variables and the command line, and
 * tests whether a Wayland compositor can be reached. The snapshot is taken first; the choice, the
 * platform's name and the socket path are then computed purely from their arguments, so they can
 * be tried with made-up values. Only the last step, the connection test, opens a socket.
 */
#include "shell/platform_choice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// An unset variable and one set to nothing both come back empty, so the checks below treat them
// alike.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Qt reads "-platform NAME", and "--platform NAME" the same; a flag without a name names none.
bool NamesPlatform(std::span<const char* const> arguments) {
    // Stops one short of the end, since a flag counts only with an argument after it: {"app",
    // "-platform"} never enters the loop.
    for (size_t i = 1; i + 1 < arguments.size(); ++i) {
        const std::string_view argument = arguments[i] != nullptr ? arguments[i] : "";
        if (argument == "-platform" || argument == "--platform") {
            return true;
        }
    }
    return false;
}

}  // namespace

TDisplayEnvironment CurrentDisplayEnvironment() {
    return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("QT_QPA_PLATFORM"),
            Variable("XDG_RUNTIME_DIR")};
}

TPlatformChoice ChoosePlatform(const TDisplayEnvironment& environment,
                               std::span<const char* const> arguments) {
    if (!environment.QtPlatform.empty() || NamesPlatform(arguments)) {
        return TPlatformChoice::UserNamed;
    }
    if (!environment.Display.empty()) {
        return TPlatformChoice::X11;
    }
    if (!environment.WaylandDisplay.empty()) {
        return TPlatformChoice::Wayland;
    }
    return TPlatformChoice::NoDisplay;
}

std::string QtPlatformName(TPlatformChoice choice) {
    switch (choice) {
        case TPlatformChoice::X11:
            return "xcb";
        case TPlatformChoice::Wayland:
            return "wayland";
        case TPlatformChoice::UserNamed:
        case TPlatformChoice::NoDisplay:
            break;
    }
    return "";
}

std::string WaylandSocketPath(const TDisplayEnvironment& environment) {
    const std::string& name = environment.WaylandDisplay;
    if (name.empty() || name.front() == '/') {
        return name;
    }
    if (environment.RuntimeFolder.empty()) {
        return "";
    }
    // A name "wayland-0" in the folder "/run/user/1000" gives "/run/user/1000/wayland-0".
    return environment.RuntimeFolder + "/" + name;
}

bool WaylandDisplayAnswers(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, which the copy below includes; a path as long
    // as sun_path is already refused.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool answered =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}
