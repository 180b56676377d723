/*
 * Creates the terminal backend and reads back its ending signal.
 */
#include "shell/terminal/terminal_module.h"

#include "shell/terminal/terminal_backend.h"

TDialogBackend* HourvaneStartTerminal(FILE* out, FILE* in) {
    return new TTerminalBackend(out, in);
}

int HourvaneTerminalEndingSignal(const TDialogBackend* terminal) {
    // The cast is unchecked, so `terminal` must be a TTerminalBackend.
    return static_cast<const TTerminalBackend*>(terminal)->EndingSignal();
}
