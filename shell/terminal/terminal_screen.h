// The terminal itself, through ncursesw: a grid of cells the backend composes a whole screen
// in, shown at once; the keys, mouse reports and pastes the terminal sends, read as bytes and
// decoded as they come; its size (at most MaxColumns x MaxRows); the signals that stop, resize or
// end the program, with the terminal given back as it was whatever ends the process; and what it
// shows now, read back as text (for tests and pictures). It knows nothing of windows or
// controls.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "shell/terminal/terminal_cell_grid.h"
#include "shell/terminal/terminal_input_decoder.h"

class TTerminalScreen {
  public:
    // On the terminal of `in` and `out` (the process's own: stdin and stdout); `term` names
    // its type (nullptr: $TERM).
    TTerminalScreen(FILE* out, FILE* in, const char* term = nullptr);
    ~TTerminalScreen();
    TTerminalScreen(const TTerminalScreen&) = delete;
    TTerminalScreen& operator=(const TTerminalScreen&) = delete;

    // A larger terminal is used in its top-left part: a cell grid of its whole size could
    // take gigabytes.
    static constexpr int MaxColumns = 1000, MaxRows = 500;
    int Columns() const;
    int Rows() const;
    // Shows the grid; the cursor stands at (x, y) when x >= 0, else it is hidden.
    void Show(const TCellGrid& grid, int cursorX, int cursorY);
    // Waits for the next key; `timeoutMs` < 0 waits as long as it takes (None on a timeout).
    // Ctrl-C, a signal that ends the process, and input at its end or unreadable come as Quit;
    // Ctrl-Z (or a stop signal) suspends the program here, the terminal restored, and what
    // follows `fg` comes as Resize, for a screen drawn anew.
    TKey ReadKey(int timeoutMs = -1);
    void Beep();
    // What the terminal shows now, one text line a row, and beside it one attribute letter a
    // cell: ' ' plain, 'r' reverse, 'u' underlined, 'U' both, 'b' bold, 'B' bold and reverse,
    // 'w' bold and underlined, 'W' all three.
    std::vector<std::string> ShownText() const;
    std::vector<std::string> ShownAttributes() const;

  private:
    TKey Signalled(int signal);
    TKey Clicked(TKey key);
    void TakeSize();
    void Suspend();
    void SetModes(bool on);
    struct TScreenHandle;
    TScreenHandle* Handle;
    FILE* Output = nullptr;
};
