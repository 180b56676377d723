// The terminal itself, through ncursesw: a grid of cells the backend composes a whole screen
// in, shown at once; the keys and mouse reports the terminal sends, read as they come; its
// size, and what it shows now, read back as text (for tests and pictures). It knows nothing of
// windows or controls.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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
    const TCell& At(int x, int y) const { return Cells[static_cast<std::size_t>(y * Width + x)]; }

  private:
    TCell& Cell(int x, int y) { return Cells[static_cast<std::size_t>(y * Width + x)]; }
    void Split(int x, int y);
    int Width = 0, Height = 0;
    std::vector<TCell> Cells;
};

// One key or event from the terminal.
struct TKey {
    enum TKind {
        None,
        Character,  // Text holds it, UTF-8
        Alt,        // Escape then a character: Text
        Tab,
        BackTab,
        Enter,
        Escape,
        Up,
        Down,
        Left,
        Right,
        PageUp,
        PageDown,
        Home,
        End,
        Backspace,
        Delete,
        Resize,
        Redraw,
        Mouse,
    } Kind = None;
    std::string Text;
    // Mouse: the cell, and what happened there.
    int X = 0, Y = 0;
    enum TPointer { Click, DoubleClick, WheelUp, WheelDown } Pointer = Click;
};

class TTerminalScreen {
  public:
    // On the terminal of `in` and `out` (the process's own: stdin and stdout); `term` names
    // its type (nullptr: $TERM).
    TTerminalScreen(FILE* out, FILE* in, const char* term = nullptr);
    ~TTerminalScreen();
    TTerminalScreen(const TTerminalScreen&) = delete;
    TTerminalScreen& operator=(const TTerminalScreen&) = delete;

    int Columns() const;
    int Rows() const;
    // Shows the grid; the cursor stands at (x, y) when x >= 0, else it is hidden.
    void Show(const TCellGrid& grid, int cursorX, int cursorY);
    // Waits for the next key; `timeoutMs` < 0 waits as long as it takes (None on a timeout).
    TKey ReadKey(int timeoutMs = -1);
    void Beep();
    // What the terminal shows now, one text line a row, and beside it one attribute letter a
    // cell: ' ' plain, 'r' reverse, 'u' underlined, 'U' both, 'b' bold, 'B' bold and reverse,
    // 'w' bold and underlined, 'W' all three.
    std::vector<std::string> ShownText() const;
    std::vector<std::string> ShownAttributes() const;

  private:
    TKey MouseEvents();
    struct TScreenHandle;
    TScreenHandle* Handle;
    FILE* Output = nullptr;
};
