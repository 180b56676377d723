// Which of Qt's platforms, or the terminal, the program starts on, decided from the environment,
// the command line and which displays accept a connection, before Qt starts (Qt's own answer to a
// missing display is an abort). X11 wherever an X display answers, an XWayland one included, since
// only there the frame stands where the program centres it; Wayland where only a Wayland display
// answers; a platform the user names (QT_QPA_PLATFORM, -platform) stands, and is checked only
// when it is one of those two. It knows nothing of Qt and connects only to ask a Wayland
// display whether it answers.
#pragma once

#include <span>
#include <string>

struct TDisplayEnvironment {
    std::string Display{};         // DISPLAY
    std::string WaylandDisplay{};  // WAYLAND_DISPLAY
    std::string QtPlatform{};      // QT_QPA_PLATFORM
    std::string RuntimeFolder{};   // XDG_RUNTIME_DIR, where a Wayland display's socket lies
};

// Whether the display each variable names accepts a connection (false where it is not set),
// and whether there is a terminal to draw on: standard output, or else the process's
// controlling terminal (/dev/tty).
struct TDisplayAnswers {
    bool X11 = false;
    bool Wayland = false;
    bool Terminal = false;
};

enum class TPlatformChoice {
    X11,
    Wayland,
    UserNamed,  // the user's own setting stands
    Terminal,   // character cells in the terminal: asked for, or where no display answers
    NoDisplay,
};

// The environment of this process.
TDisplayEnvironment CurrentDisplayEnvironment();

// Whether the user asks for the terminal (--terminal, or -platform terminal), whatever
// displays there are.
bool TerminalAsked(const TDisplayEnvironment& environment, std::span<const char* const> arguments);

// `arguments`: the whole command line, the program's name first. The terminal is taken when
// asked for, and otherwise only where no display answers.
TPlatformChoice ChoosePlatform(const TDisplayEnvironment& environment,
                               std::span<const char* const> arguments,
                               const TDisplayAnswers& answers);

// The name Qt knows the chosen platform by; empty where the program does not choose.
std::string QtPlatformName(TPlatformChoice choice);

// The one line for a start without a display, such as "hourvane: no graphical display
// (DISPLAY and WAYLAND_DISPLAY are not set)": it names each variable that could have led to
// the platform asked for, and what became of it.
std::string NoDisplayLine(const TDisplayEnvironment& environment,
                          std::span<const char* const> arguments);

// Whether DISPLAY names a server of this machine, reached through its local socket (":0",
// ":1.0", "unix:0"), as X's own libraries read the name: no host before the colon, or "unix".
// A display on a host (TCP, or SSH's forwarding as "localhost:10.0") is not.
bool DisplayOnThisMachine(std::string_view display);

// The socket of the Wayland display, found as the Wayland library finds it: WAYLAND_DISPLAY
// itself when it is a path, else that name in the runtime folder. Empty where there is none.
std::string WaylandSocketPath(const TDisplayEnvironment& environment);
// Whether a compositor accepts a connection on that socket; the connection is closed at once.
bool WaylandDisplayAnswers(const std::string& socketPath);
