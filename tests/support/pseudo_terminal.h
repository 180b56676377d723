// A pseudo-terminal of 80 x 24 for a terminal backend under test: the backend reads and writes
// its far side through In() and Out(); the test types on the near side, reads off what was
// drawn so that the terminal never stops the backend, resizes it and hangs it up.
#pragma once

#include <cstdio>
#include <string_view>

class TPseudoTerminal {
  public:
    TPseudoTerminal();  // Opened() says whether it was made
    ~TPseudoTerminal();
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    bool Opened() const { return Master >= 0; }
    FILE* In() const { return InStream; }
    FILE* Out() const { return OutStream; }
    // Whether all of `bytes` went in, as typed keys.
    bool Type(std::string_view bytes) const;
    void Drain() const;
    // The new size, and the SIGWINCH a terminal sends with it.
    void Resize(int columns, int rows) const;
    // The terminal's own side closed, as when its window goes.
    void HangUp();

  private:
    int Master = -1;
    int Slave = -1;
    FILE* InStream = nullptr;
    FILE* OutStream = nullptr;
};
