// Which of Qt's platforms the program starts on, decided from the environment and the command
// line before Qt starts. X11 wherever an X display is set, an XWayland one included, since only
// there the frame stands where the program centres it; Wayland where a Wayland display is the
// only one; whatever the user names (QT_QPA_PLATFORM, -platform) is left to Qt. It knows
// nothing of Qt and does not check that a display answers.
#pragma once

#include <span>
#include <string>

struct TDisplayEnvironment {
    std::string Display;         // DISPLAY
    std::string WaylandDisplay;  // WAYLAND_DISPLAY
    std::string QtPlatform;      // QT_QPA_PLATFORM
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
