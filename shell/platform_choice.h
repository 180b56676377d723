// Which of Qt's platforms the program starts on, decided from the environment and the command
// line before Qt starts. X11 wherever an X display is set, an XWayland one included, since only
// there the frame stands where the program centres it; Wayland where a Wayland display is the
// only one; whatever the user names (QT_QPA_PLATFORM, -platform) is left to Qt. It knows
// nothing of Qt; whether a Wayland display answers is asked apart.
#pragma once

#include <span>
#include <string>

struct TDisplayEnvironment {
    std::string Display{};         // DISPLAY
    std::string WaylandDisplay{};  // WAYLAND_DISPLAY
    std::string QtPlatform{};      // QT_QPA_PLATFORM
    std::string RuntimeFolder{};   // XDG_RUNTIME_DIR, where a Wayland display's socket lies
};

enum class TPlatformChoice {
    X11,
    Wayland,
    UserNamed,  // the user's own setting stands
    NoDisplay,
};

// The environment of this process.
TDisplayEnvironment CurrentDisplayEnvironment();

// `arguments`: the whole command line, the program's name first.
TPlatformChoice ChoosePlatform(const TDisplayEnvironment& environment,
                               std::span<const char* const> arguments);

// The name Qt knows the chosen platform by; empty where the program does not choose.
std::string QtPlatformName(TPlatformChoice choice);

// The socket of the Wayland display, found as the Wayland library finds it: WAYLAND_DISPLAY
// itself when it is a path, else that name in the runtime folder. Empty where there is none.
std::string WaylandSocketPath(const TDisplayEnvironment& environment);
// Whether a compositor accepts a connection on that socket; the connection is closed at once.
bool WaylandDisplayAnswers(const std::string& socketPath);
