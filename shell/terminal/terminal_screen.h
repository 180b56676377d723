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

#include "shell/terminal/terminal_input_decoder.h"
#include "shell/terminal/terminal_text.h"

// Attributes a monochrome terminal has too; colour terminals keep their default colours.
enum TCellAttribute : unsigned { Plain = 0, Reverse = 1, Underline = 2, Bold = 4 };

// Box-drawing cells, shown with the terminal's line-drawing set.
enum class TLine : char {
    None = 0,
    Horizontal,
    Vertical,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Up,
    Down
};

struct TCell {
    std::string Utf8 = " ";
    int Width = 1;  // 0: the right half of a wide character
    unsigned Attributes = Plain;
    TLine Line = TLine::None;
};

class TCellGrid {
  public:
    void Resize(int columns, int rows);
    int Columns() const { return Width; }
    int Rows() const { return Height; }
    void Clear();
    // Clipped to the grid; a wide character that would stand half outside shows as a blank.
    void Put(int x, int y, const TGlyph& glyph, unsigned attributes);
    void PutLine(int x, int y, TLine line, unsigned attributes);
    // Draws glyphs from x up to (not including) `end`; returns the column after the last.
    int PutText(int x, int y, const std::vector<TGlyph>& glyphs, unsigned attributes, int end,
                int mnemonic = -1);
    void Fill(int left, int top, int right, int bottom, unsigned attributes);
    void AddAttributes(int x, int y, unsigned attributes);
    // Copies row `row` of `from` to this grid with its first cell at (x, y), clipped; a wide
    // character cut in half by an edge shows as a blank.
    void PutRow(const TCellGrid& from, int row, int x, int y);
    const TCell& At(int x, int y) const { return Cells[static_cast<std::size_t>(y * Width + x)]; }

  private:
    TCell& Cell(int x, int y) { return Cells[static_cast<std::size_t>(y * Width + x)]; }
    void Split(int x, int y);
    int Width = 0, Height = 0;
    std::vector<TCell> Cells;
};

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
