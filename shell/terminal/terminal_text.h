// Text in character cells: a host text split into the characters a terminal shows, each with
// its display width (a wide East Asian character takes two cells, a combining mark none),
// lines broken at words to a width, and a label's mnemonic letter. It reads the host's bytes
// as the desktop does (UTF-8, else Windows-1252) and draws nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TGlyph {
    std::string Utf8;  // one character with the combining marks that follow it
    int Width = 1;     // cells: 1 or 2
    // Where it starts in the host's text, in bytes (one byte a character in a Windows-1252
    // text), so that the host's caret and selection map onto the characters shown.
    std::size_t Offset = 0;
};

// The characters of `bytes` as shown; control characters show as nothing, the characters of
// the placeholder rule (bidirectional and C1 controls, zero-width characters) as the placeholder.
std::vector<TGlyph> Glyphs(std::string_view bytes);
// The cells the characters of `bytes` take.
int CellWidth(std::string_view bytes);

// A label as shown: its text without the mnemonic marker ("&&" is one '&'), and the index of
// the glyph that is its mnemonic letter (-1: none). With `prefixes` false the text stands as
// it is.
struct TLabel {
    std::vector<TGlyph> Text;
    int Mnemonic = -1;
};
TLabel LabelOf(std::string_view text, bool prefixes = true);

// Lines of at most `width` cells: broken at a bare CR, CR LF or LF, then at the last blank
// that fits, or inside a word longer than a line.
std::vector<std::vector<TGlyph>> WrappedLines(std::string_view bytes, int width);
int WidthOf(const std::vector<TGlyph>& glyphs);
