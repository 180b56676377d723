/*
 * Holds the screen as one row-major array of cells that the drawing calls overwrite in place, so
 * what is drawn later covers what was drawn before. Resize has to come first, because a new grid
 * has no cells and everything drawn on it is clipped away. Text and fills go cell by cell through
 * Put, which with PutLine calls Split before writing; PutRow copies finished cells from another
 * grid and mends the ends of the copied span itself.
 */
#include "shell/terminal/terminal_cell_grid.h"

#include <algorithm>

// Discards the contents even when the size stays the same; a negative size gives an empty grid.
void TCellGrid::Resize(int columns, int rows) {
    Width = std::max(0, columns);
    Height = std::max(0, rows);
    Cells.assign(static_cast<std::size_t>(Width * Height), TCell{});
}

void TCellGrid::Clear() {
    Cells.assign(Cells.size(), TCell{});
}

// The halves of a wide character go together: overwriting one blanks the other.
void TCellGrid::Split(int x, int y) {
    // The cell at (x, y) itself is left as it is, since the callers overwrite it next.
    TCell& cell = Cell(x, y);
    if (cell.Width == 0 && x > 0) {
        Cell(x - 1, y) = TCell{" ", 1, Cell(x - 1, y).Attributes};
    } else if (cell.Width == 2 && x + 1 < Width) {
        Cell(x + 1, y) = TCell{" ", 1, Cell(x + 1, y).Attributes};
    }
}

void TCellGrid::Put(int x, int y, const TGlyph& glyph, unsigned attributes) {
    if (y < 0 || y >= Height || x < 0 || x >= Width) {
        return;
    }
    Split(x, y);
    if (glyph.Width == 2) {
        if (x + 1 >= Width) {
            Cell(x, y) = TCell{" ", 1, attributes};
            return;
        }
        // The right half can land on another wide character: with one at columns 3 and 4, a wide
        // glyph put at 2 takes column 3, and this call blanks column 4.
        Split(x + 1, y);
        Cell(x, y) = TCell{glyph.Utf8, 2, attributes};
        Cell(x + 1, y) = TCell{"", 0, attributes};
        return;
    }
    Cell(x, y) = TCell{glyph.Utf8, 1, attributes};
}

void TCellGrid::PutLine(int x, int y, TLine line, unsigned attributes) {
    if (y < 0 || y >= Height || x < 0 || x >= Width) {
        return;
    }
    Split(x, y);
    Cell(x, y) = TCell{" ", 1, attributes, line};
}

int TCellGrid::PutText(int x, int y, const std::vector<TGlyph>& glyphs, unsigned attributes,
                       int end, int mnemonic) {
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const TGlyph& glyph = glyphs[i];
        // A wide glyph at column 9 with `end` 10 does not fit, so column 9 becomes a blank and 10
        // is returned.
        if (x + glyph.Width > end) {
            if (glyph.Width == 2 && x < end) {
                Put(x, y, TGlyph{" ", 1}, attributes);
                ++x;
            }
            break;
        }
        // `mnemonic` counts glyphs, not columns; the default -1 matches none.
        Put(x, y, glyph, static_cast<int>(i) == mnemonic ? attributes | Underline : attributes);
        x += glyph.Width;
    }
    return x;
}

void TCellGrid::Fill(int left, int top, int right, int bottom, unsigned attributes) {
    for (int y = std::max(0, top); y < std::min(bottom, Height); ++y) {
        for (int x = std::max(0, left); x < std::min(right, Width); ++x) {
            Put(x, y, TGlyph{" ", 1}, attributes);
        }
    }
}

void TCellGrid::AddAttributes(int x, int y, unsigned attributes) {
    if (y >= 0 && y < Height && x >= 0 && x < Width) {
        Cell(x, y).Attributes |= attributes;
        if (Cell(x, y).Width == 0 && x > 0) {
            Cell(x - 1, y).Attributes |= attributes;
        } else if (Cell(x, y).Width == 2 && x + 1 < Width) {
            Cell(x + 1, y).Attributes |= attributes;
        }
    }
}

void TCellGrid::PutRow(const TCellGrid& from, int row, int x, int y) {
    if (y < 0 || y >= Height || row < 0 || row >= from.Height) {
        return;
    }
    // With x = -3 and 20 source columns on an 80-column grid, columns 3 to 19 land on 0 to 16.
    const int start = std::max(0, -x), end = std::min(from.Width, Width - x);
    for (int c = start; c < end; ++c) {
        Cell(x + c, y) = from.At(c, row);
    }
    if (start < end) {
        if (Cell(x + start, y).Width == 0) {
            Cell(x + start, y) = TCell{" ", 1, Cell(x + start, y).Attributes};
        }
        if (Cell(x + end - 1, y).Width == 2) {
            Cell(x + end - 1, y) = TCell{" ", 1, Cell(x + end - 1, y).Attributes};
        }
    }
}
