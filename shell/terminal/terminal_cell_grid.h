// The grid of cells a screen is composed in before the terminal shows it whole: characters
// (the two halves of a wide one kept together), line-drawing cells and attributes, clipped to
// the grid. It knows nothing of the terminal or of windows.
#pragma once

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
