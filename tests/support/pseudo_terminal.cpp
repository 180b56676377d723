/*
 * Holds both ends of a pseudo-terminal, the far one also wrapped in two streams. The near
 * descriptor is the state the methods share: it is -1 after a failed opening or a hang-up, and
 * Drain and HangUp then do nothing.
 */
#include "tests/support/pseudo_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <csignal>

TPseudoTerminal::TPseudoTerminal() {
    winsize size{24, 80, 0, 0};
    if (openpty(&Master, &Slave, nullptr, nullptr, &size) != 0) {
        Master = Slave = -1;
        return;
    }
    // Drain reads until read() fails; on a blocking descriptor it would wait there once the output
    // ran out.
    fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
    // Each stream owns a duplicate, so its fclose leaves Slave open.
    InStream = fdopen(dup(Slave), "r");
    OutStream = fdopen(dup(Slave), "w");
}

TPseudoTerminal::~TPseudoTerminal() {
    Drain();
    if (InStream != nullptr) {
        std::fclose(InStream);
    }
    if (OutStream != nullptr) {
        std::fclose(OutStream);
    }
    if (Slave >= 0) {
        close(Slave);
    }
    HangUp();
}

bool TPseudoTerminal::Type(std::string_view bytes) const {
    return write(Master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void TPseudoTerminal::Drain() const {
    std::array<char, 4096> buffer;
    while (Master >= 0 && read(Master, buffer.data(), buffer.size()) > 0) {
    }
}

void TPseudoTerminal::Resize(int columns, int rows) const {
    // winsize takes rows first: Resize(40, 12) stores {12, 40}.
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ioctl(Master, TIOCSWINSZ, &size);
    std::raise(SIGWINCH);
}

void TPseudoTerminal::HangUp() {
    if (Master >= 0) {
        close(Master);
        Master = -1;
    }
}
