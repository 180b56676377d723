// The byte rules of every text: what is valid UTF-8, where a limit cuts a text, copying into a
// fixed buffer, which bytes a data file may store, and the text shown for bytes written on
// another system (Windows-1252). The host, the task table, the selector and the report all use
// these; nothing else cuts or filters text. It knows no file format and no collation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool IsValidUtf8(std::string_view text);
// Only bytes below 0x80: text that reads the same in UTF-8, Windows-1252 and Latin-1, and shows
// as it is stored.
bool IsAscii(std::string_view text);

// The one UTF-8 decoder: the character that starts at byte `at` of `text`. Its length in bytes
// (1 to 4) with its code point in `code`; 0 when the byte there starts no valid character (an
// overlong form, a surrogate, a stray continuation byte, a Latin-1 byte); -1 when the bytes are
// the valid start of a character that the text ends inside (more may be on the way).
int Utf8CharacterAt(std::string_view text, std::size_t at, char32_t& code);
// The same for a text that is whole: the code point and the length in bytes, length 0 where no
// valid character starts at `at` (a sequence cut off by the end of the text included).
struct TUtf8Char {
    char32_t Code = 0;
    std::size_t Length = 0;
};
TUtf8Char DecodeUtf8At(std::string_view text, std::size_t at);

// A byte inside a UTF-8 sequence, which no cut may come before.
constexpr bool IsUtf8Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The one cut rule: the longest prefix of `text` of at most maxBytes bytes. A text that is
// valid UTF-8 is never cut inside a sequence; any other text (a name written on another
// system) is cut by bytes, as Windows-1252, whose characters are one byte each.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes);
std::string_view CutText(std::string_view text, std::size_t maxBytes);
// Where the character at byte `at` begins (the end of the text when `at` lies beyond it), so
// that an offset never points inside a UTF-8 character.
std::size_t CharacterStart(std::string_view text, std::size_t at);

// Copies `text` into a buffer of `size` bytes: at most size - 1 bytes cut by the rule above,
// then a terminator. Returns the length copied (0, and nothing written, without room).
int CopyToBuffer(std::string_view text, char* buffer, int size);

// Where the caret goes from byte `at` one character on, or one back: a character takes the
// combining marks that follow it along, as it is shown; one byte is one character in a text
// that is not UTF-8.
std::size_t NextCharacterStart(std::string_view text, std::size_t at);
std::size_t PreviousCharacterStart(std::string_view text, std::size_t at);

// How many characters a text shows: a UTF-8 text counts its characters, any other text one
// character a byte.
std::size_t CharacterCount(std::string_view text);
// The bytes of the first `characters` characters of `text` (all of it when it is shorter),
// counted as CharacterCount counts them, so that a cut by characters never splits one.
std::size_t CharacterBytes(std::string_view text, std::size_t characters);

// How many columns a text takes in a fixed-pitch font: a wide East Asian character two, a
// combining mark (or another character of no width) none, any other one. A text that is not
// UTF-8 takes one column a byte, as Windows-1252.
std::size_t DisplayWidth(std::string_view text);
// The bytes of the longest beginning of `text` at most `columns` wide: a wide character that
// would straddle the edge stays out, the combining marks of the last character kept stay in.
std::size_t DisplayColumnsBytes(std::string_view text, std::size_t columns);
// A line for a fixed-pitch font in the pieces that are drawn apart: runs of characters one
// column wide (with the marks that join them) and each wide character alone, with the column
// each starts at. `utf8` is valid UTF-8 (as TextAsUtf8 gives it); the offsets are its bytes.
struct TColumnRun {
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::size_t Column = 0;
    bool Wide = false;
};
std::vector<TColumnRun> ColumnRuns(std::string_view utf8);

// `text` followed by blanks up to `columns` columns; as it is when it is that wide already.
std::string PaddedToWidth(std::string_view text, std::size_t columns);

// The text for showing: itself when it is valid UTF-8, otherwise read as Windows-1252 and given
// as UTF-8. The five bytes Windows-1252 leaves unassigned keep their C1 code points.
std::string TextAsUtf8(std::string_view bytes);
// `bytes` read as Windows-1252 whatever they are, for a part of a text (a line of a name) that
// is shown as the whole text is.
std::string Windows1252AsUtf8(std::string_view bytes);

// The text for showing (as TextAsUtf8 gives it) with Unicode's full case folding, as UTF-8:
// texts that differ only in case fold to the same bytes ("Straße" and "STRASSE" to "strasse").
std::string CaseFolded(std::string_view bytes);

// The Windows-1252 bytes of a UTF-8 text, the way back of TextAsUtf8; false when the text holds
// a character Windows-1252 has not (or is no UTF-8).
bool TextAsWindows1252(std::string_view utf8, std::string& bytes);

// Control characters (0x00-0x1F and DEL) are never stored in a name or a field: a CR, LF or
// Ctrl-Z would break the lines of the data files.
constexpr bool IsControlByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}
bool HasControlBytes(std::string_view text);
std::string WithoutControlBytes(std::string_view text);

// Characters that would make a text show as another, or show nothing where something is stored,
// and that a terminal must never be sent: the bidirectional controls (U+202A-U+202E,
// U+2066-U+2069, U+200E, U+200F, U+061C), the zero-width characters (U+200B-U+200D, U+2060-U+2064,
// U+FEFF), the line and paragraph separators and the C1 controls (U+0080-U+009F). Every view
// draws each as the one placeholder, one column wide; the stored bytes stay as they are.
bool ShowsAsPlaceholder(char32_t code);
inline constexpr std::string_view PlaceholderUtf8 = "\xEF\xBF\xBD";  // U+FFFD
// The text for showing (as TextAsUtf8) with each such character replaced by the placeholder.
std::string ShownWithPlaceholders(std::string_view bytes);

// A 64-bit count held at the nearest 32-bit limit rather than wrapped into a number of the
// other sign.
int32_t SaturatedInt32(int64_t value);
