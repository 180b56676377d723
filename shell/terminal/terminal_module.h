// The terminal backend as a module of its own (libhourvane-terminal.so), loaded only when the
// run is in a terminal, so that a window's start maps no ncurses: the C entry points that the
// entry looks up by name, and their types.
#pragma once

#include <cstdio>

class TDialogBackend;

// The module shows nothing but these two; the rest of its code is bound within it.
extern "C" {
// The terminal backend on `out` and `in` (see TTerminalBackend), installed; deleting it gives
// the terminal back as it was.
[[gnu::visibility("default")]] TDialogBackend* HourvaneStartTerminal(FILE* out, FILE* in);
// The signal that ended the backend's run, 0 for none (see TTerminalBackend::EndingSignal).
[[gnu::visibility("default")]] int HourvaneTerminalEndingSignal(const TDialogBackend* terminal);
}

using TStartTerminal = decltype(&HourvaneStartTerminal);
using TTerminalEndingSignal = decltype(&HourvaneTerminalEndingSignal);
constexpr const char* TerminalModuleFile = "libhourvane-terminal.so";
