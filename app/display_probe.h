// Whether the program has a graphical display to connect to, and on which of Qt's platforms it
// starts or whether in the terminal, asked before Qt starts: Qt's own answer to a missing display
// is an abort. The rule is platform_choice's; this asks the displays. It decides only; main prints,
// sets and ends.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

struct TDisplayStart {
    // The program runs in the terminal, in character cells, without Qt.
    bool Terminal = false;
    // The platform to start Qt on (for QT_QPA_PLATFORM); empty: Qt's own or the user's choice.
    std::string QtPlatform;
    // The one line to print when there is no display to try, such as "hourvane: no graphical
    // display (DISPLAY and WAYLAND_DISPLAY are not set)"; nullopt otherwise.
    std::optional<std::string> Missing;
};

TDisplayStart ChooseDisplay(int argc, char** argv);

// Whether there is a terminal to run in: standard output, or else the controlling terminal.
bool TerminalAnswers();

// The terminal the program draws on and reads its keys from: standard output and input where
// each is a terminal, else the controlling terminal (/dev/tty) as full-screen terminal programs
// do, else the stream as it is (input at its end then ends the run at once).
struct TTerminalStreams {
    FILE* In = stdin;
    FILE* Out = stdout;
};
TTerminalStreams OpenTerminalStreams();
