/*
 * Works out the start platform from plain data, so that the decision stays apart from the system
 * calls: ChoosePlatform and NoDisplayLine work on the environment snapshot, the arguments and the
 * answers handed to them, while CurrentDisplayEnvironment reads the process and
 * WaylandDisplayAnswers opens a socket. The answers must therefore be gathered before the choice
 * is made. Both deciders find a named platform through NamedPlatform, so the message explains the
 * same request that the choice was made for.
 */
#include "app/platform_choice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The platform the user names, as Qt reads it: the last "-platform NAME" ("--platform" is the
// same; a flag without a name names none), else QT_QPA_PLATFORM. Empty where none is named.
std::string_view NamedPlatform(const TDisplayEnvironment& environment,
                               std::span<const char* const> arguments) {
    // The result is a view into the arguments or into the environment's string, so it must not
    // outlive either.
    std::string_view named;
    for (size_t i = 1; i + 1 < arguments.size(); ++i) {
        const std::string_view argument = arguments[i] != nullptr ? arguments[i] : "";
        if ((argument == "-platform" || argument == "--platform") && arguments[i + 1] != nullptr) {
            // The name is consumed with its flag: in "-platform -platform xcb" the second word is
            // the name, and xcb is passed over as a plain argument.
            named = arguments[++i];
        }
    }
    return named.empty() ? std::string_view(environment.QtPlatform) : named;
}

// A prefix match, so that variants such as "wayland-egl" count as their family; an empty platform
// matches neither family.
bool Names(std::string_view platform, std::string_view family) {
    return platform.substr(0, family.size()) == family;
}

// What became of one variable that could have led to a display.
std::string Outcome(const char* variable, const std::string& value) {
    if (value.empty()) {
        return std::string(variable) + " is not set";
    }
    return "cannot connect to " + std::string(variable) + "=" + value;
}

}  // namespace

TDisplayEnvironment CurrentDisplayEnvironment() {
    return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("QT_QPA_PLATFORM"),
            Variable("XDG_RUNTIME_DIR")};
}

bool TerminalAsked(const TDisplayEnvironment& environment, std::span<const char* const> arguments) {
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] != nullptr && std::string_view(arguments[i]) == "--terminal") {
            return true;
        }
    }
    return NamedPlatform(environment, arguments) == "terminal";
}

TPlatformChoice ChoosePlatform(const TDisplayEnvironment& environment,
                               std::span<const char* const> arguments,
                               const TDisplayAnswers& answers) {
    // This must come first: "terminal" is a non-empty name and would otherwise end as UserNamed
    // below. answers.Terminal is not consulted for an explicit request.
    if (TerminalAsked(environment, arguments)) {
        return TPlatformChoice::Terminal;
    }
    const std::string_view named = NamedPlatform(environment, arguments);
    if (Names(named, "xcb")) {
        // A named family whose display is silent gives NoDisplay even if the other display or a
        // terminal would answer; nothing replaces what the user named.
        return answers.X11 ? TPlatformChoice::UserNamed : TPlatformChoice::NoDisplay;
    }
    if (Names(named, "wayland")) {
        return answers.Wayland ? TPlatformChoice::UserNamed : TPlatformChoice::NoDisplay;
    }
    if (!named.empty()) {
        return TPlatformChoice::UserNamed;  // offscreen and the others are Qt's to judge
    }
    if (answers.X11) {
        return TPlatformChoice::X11;
    }
    if (answers.Wayland) {
        return TPlatformChoice::Wayland;
    }
    return answers.Terminal ? TPlatformChoice::Terminal : TPlatformChoice::NoDisplay;
}

std::string QtPlatformName(TPlatformChoice choice) {
    switch (choice) {
        case TPlatformChoice::X11:
            return "xcb";
        case TPlatformChoice::Wayland:
            return "wayland";
        case TPlatformChoice::UserNamed:
        case TPlatformChoice::Terminal:
        case TPlatformChoice::NoDisplay:
            break;
    }
    return "";
}

std::string NoDisplayLine(const TDisplayEnvironment& environment,
                          std::span<const char* const> arguments) {
    const std::string_view named = NamedPlatform(environment, arguments);
    const std::string x11 = Outcome("DISPLAY", environment.Display);
    const std::string wayland = Outcome("WAYLAND_DISPLAY", environment.WaylandDisplay);
    std::string why;
    if (Names(named, "xcb")) {
        why = x11;
    } else if (Names(named, "wayland")) {
        why = wayland;
    } else if (environment.Display.empty() && environment.WaylandDisplay.empty()) {
        why = "DISPLAY and WAYLAND_DISPLAY are not set";
    } else {
        why = x11 + "; " + wayland;
    }
    return "hourvane: no graphical display (" + why + ")";
}

bool DisplayOnThisMachine(std::string_view display) {
    // The last colon splits host from display number: ":0" leaves an empty host, "unix:0" leaves
    // "unix", and "localhost:10.0" leaves "localhost", which is refused.
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view host = display.substr(0, colon);
    return host.empty() || host == "unix";
}

std::string WaylandSocketPath(const TDisplayEnvironment& environment) {
    const std::string& name = environment.WaylandDisplay;
    if (name.empty() || name.front() == '/') {
        return name;
    }
    // A bare name has no place without the runtime folder; the empty path returned here makes
    // WaylandDisplayAnswers say false.
    if (environment.RuntimeFolder.empty()) {
        return "";
    }
    return environment.RuntimeFolder + "/" + name;
}

bool WaylandDisplayAnswers(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit the fixed array together with its terminating zero, hence >= and not >;
    // the copy below relies on this when it takes size() + 1 bytes.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // A socket file left behind with no listener refuses the connection, so this tests more than
    // that the file exists.
    const bool answered =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}
