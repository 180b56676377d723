/*
 * Turns text into glyphs, each holding one character with its cells and byte offset. The splitter
 * settles the encoding once for the text it is given, and the width sums, the label reader and the
 * line breaker all build on it, so they agree on what a character is. Nothing is kept between
 * calls.
 */
#include "shell/terminal/terminal_text.h"

#include "shell/base/text_bytes.h"

std::vector<TGlyph> Glyphs(std::string_view bytes) {
    // One invalid sequence makes every byte a character of its own, even where other parts would
    // decode as UTF-8.
    const bool utf8 = IsValidUtf8(bytes);
    std::vector<TGlyph> glyphs;
    for (std::size_t at = 0; at < bytes.size();) {
        std::string piece;
        char32_t code = 0;
        const std::size_t offset = at;
        if (utf8) {
            const TUtf8Char character = DecodeUtf8At(bytes, at);
            code = character.Code;
            piece.assign(bytes.data() + at, character.Length);
            at += character.Length;
        } else {
            piece = TextAsUtf8(bytes.substr(at, 1));
            code = DecodeUtf8At(piece, 0).Code;
            ++at;
        }
        // Tested before the width, since a zero-width character would otherwise be appended to the
        // glyph before it.
        if (ShowsAsPlaceholder(code)) {
            // Never sent to the terminal, and never taken for nothing or for another text.
            glyphs.push_back({std::string(PlaceholderUtf8), 1, offset});
            continue;
        }
        if (code < 0x20 || code == 0x7F) {
            continue;
        }
        // The columns the report and the desktop count, so a name lines up alike everywhere.
        const std::size_t width = DisplayWidth(piece);
        if (width == 0 && !glyphs.empty()) {
            glyphs.back().Utf8 += piece;  // a combining mark rides on its base character
            continue;
        }
        // A combining mark with no glyph before it still takes one cell, which keeps Width at 1 or
        // 2.
        glyphs.push_back({piece, width == 2 ? 2 : 1, offset});
    }
    return glyphs;
}

int WidthOf(const std::vector<TGlyph>& glyphs) {
    int width = 0;
    for (const TGlyph& glyph : glyphs) {
        width += glyph.Width;
    }
    return width;
}

int CellWidth(std::string_view bytes) {
    return WidthOf(Glyphs(bytes));
}

TLabel LabelOf(std::string_view text, bool prefixes) {
    if (!prefixes) {
        return {Glyphs(text), -1};
    }
    std::string shown;
    std::size_t mnemonicByte = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A trailing '&' stays as text. "E&xit" gives "Exit" with mnemonicByte 1; a later single
        // '&' is dropped without moving the mnemonic.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && mnemonicByte == std::string::npos) {
                mnemonicByte = shown.size();
            }
        }
        shown += text[i];
    }
    TLabel label;
    // Splitting at the marked byte turns a byte position into a glyph index: the glyphs before it
    // are counted.
    label.Text =
        Glyphs(shown.substr(0, mnemonicByte == std::string::npos ? shown.size() : mnemonicByte));
    if (mnemonicByte != std::string::npos) {
        label.Mnemonic = static_cast<int>(label.Text.size());
        for (TGlyph& glyph : Glyphs(shown.substr(mnemonicByte))) {
            label.Text.push_back(std::move(glyph));
        }
    }
    return label;
}

std::vector<std::vector<TGlyph>> WrappedLines(std::string_view bytes, int width) {
    std::vector<std::vector<TGlyph>> lines;
    std::size_t start = 0;
    // With <=, an empty text, or one ending in a line break, still yields a last empty line.
    while (start <= bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        const std::string_view paragraph = bytes.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::vector<TGlyph> glyphs = Glyphs(paragraph);
        std::vector<TGlyph> line;
        int used = 0;
        int lastBlank = -1;
        for (TGlyph& glyph : glyphs) {
            // At width 4, "ab cd" overflows at 'd' with lastBlank 2: "ab" goes out, the blank is
            // dropped and "c" is carried over to become "cd". An empty line is not broken, so a
            // glyph wider than `width` is still placed.
            if (used + glyph.Width > width && !line.empty()) {
                std::vector<TGlyph> rest;
                if (lastBlank >= 0) {
                    rest.assign(line.begin() + lastBlank + 1, line.end());
                    line.resize(static_cast<std::size_t>(lastBlank));
                }
                lines.push_back(std::move(line));
                line = std::move(rest);
                used = WidthOf(line);
                lastBlank = -1;
                // A blank that overflows a line without earlier blanks ends that line and does not
                // open the next.
                if (glyph.Utf8 == " " && line.empty()) {
                    continue;
                }
            }
            if (glyph.Utf8 == " ") {
                lastBlank = static_cast<int>(line.size());
            }
            used += glyph.Width;
            line.push_back(std::move(glyph));
        }
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) {
            break;
        }
        if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
    return lines;
}
