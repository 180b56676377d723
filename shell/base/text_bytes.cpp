/*
 * Decides whether bytes are valid UTF-8 and builds the cutting, stepping, counting, measuring and
 * converting of text on that answer. Functions such as CharacterCount and DisplayWidth test the
 * whole text first: valid text is handled by sequences, any other as one character a byte, so a
 * single bad byte changes how the entire text is treated. Utf8CharacterAt decodes for validity and
 * for single characters, while walks over a whole text go through ForEachCodePoint and ICU's
 * U8_NEXT. Column widths, case folding and the way back to Windows-1252 are visitors of that walk.
 * Nothing is kept between calls.
 */
#include "shell/base/text_bytes.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "shell/base/case_folding_table.h"
#include "shell/base/display_width_table.h"

namespace {

// Judges by the lead byte alone. Utf8CharacterAt has by then dealt with ASCII and refused 0x80 to
// 0xC1 and everything above 0xF4, so there the answer is 2, 3 or 4.
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

bool IsContinuation(unsigned char byte) {
    return IsUtf8Continuation(byte);
}

// Whether a second byte makes the sequence of `lead` an overlong form, a surrogate or a code
// point above U+10FFFF.
bool ImpossibleSecond(unsigned char lead, unsigned char second) {
    // The second byte carries the highest bits after the lead, so it settles all four cases
    // without the rest: ED A0 80 would be U+D800, a surrogate, and F4 90 80 80 would be U+110000.
    return (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
           (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90);
}

// From the Unicode character database (tools/display_widths.py): marks, format characters and
// the vowels and final consonants of a Hangul syllable written in parts take no column (they
// join the character before them), wide and fullwidth East Asian characters two. A character
// drawn as the placeholder takes the placeholder's one.
int CodePointWidth(UChar32 code) {
    // The placeholder test has to come before the table: the width must be that of what is drawn,
    // whatever the table holds for the character itself.
    if (code < 0xA0 || ShowsAsPlaceholder(static_cast<char32_t>(code))) {
        return 1;
    }
    // Finds the first range that starts after the code, so the range before it is the only one
    // that can hold the code. This needs WidthRanges sorted by First and free of overlaps.
    const auto* after = std::upper_bound(
        std::begin(WidthRanges), std::end(WidthRanges), static_cast<char32_t>(code),
        [](char32_t point, const TWidthRange& range) { return point < range.First; });
    // The code lies before the first range or in a gap between two, and such characters take one
    // column.
    if (after == std::begin(WidthRanges) || static_cast<char32_t>(code) > std::prev(after)->Last) {
        return 1;
    }
    return std::prev(after)->Columns;
}

// Walks a UTF-8 text code point by code point: visit(start, end, code) for the bytes from
// start to end, code negative for a byte that begins no valid sequence; false stops.
template <typename TVisit>
void ForEachCodePoint(std::string_view text, TVisit visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t at = 0;
    while (at < length) {
        const int32_t start = at;
        UChar32 code = 0;
        // U8_NEXT moves `at` past what it read, by at least one byte even when the sequence is
        // ill-formed, so the loop always comes to an end.
        U8_NEXT(bytes, at, length, code);
        if (!visit(static_cast<std::size_t>(start), static_cast<std::size_t>(at), code)) {
            return;
        }
    }
}

// Walks a valid UTF-8 text character by character, with the columns each takes.
template <typename TVisit>
void ForEachCharacterWidth(std::string_view text, TVisit visit) {
    ForEachCodePoint(text, [&](std::size_t start, std::size_t end, UChar32 code) {
        // DisplayWidth and DisplayColumnsBytes check validity before they walk; ColumnRuns leaves
        // that to its caller. A bad byte then takes one column, and CodePointWidth never sees a
        // negative code.
        return visit(start, end, code < 0 ? 1 : CodePointWidth(code));
    });
}

// Code points of the bytes 0x80 to 0x9F in Windows-1252.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Encodes without checking, so callers must pass real code points. U+20AC takes the three-byte
// branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

int Utf8CharacterAt(std::string_view text, std::size_t at, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only begin overlong forms, and
    // leads above 0xF4 would pass U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4) {
        return 0;
    }
    const std::size_t length = Utf8SequenceLength(lead);
    // The mask leaves the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        // The end is tested byte by byte, after the bytes before it were judged. E2 82 at the end
        // of the text gives -1, as more may follow, but E2 41 gives 0, since nothing that follows
        // could mend it.
        if (at + k >= text.size()) {
            return -1;
        }
        const auto next = static_cast<unsigned char>(text[at + k]);
        if (!IsContinuation(next) || (k == 1 && ImpossibleSecond(lead, next))) {
            return 0;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Written on success only; after 0 or -1 the caller's `code` keeps the value it had.
    code = value;
    return static_cast<int>(length);
}

TUtf8Char DecodeUtf8At(std::string_view text, std::size_t at) {
    // Utf8CharacterAt reads text[at] without a bounds check, so the end of the text has to be
    // caught here.
    if (at >= text.size()) {
        return {};
    }
    char32_t code = 0;
    const int length = Utf8CharacterAt(text, at, code);
    if (length <= 0) {
        return {};
    }
    return {code, static_cast<std::size_t>(length)};
}

bool IsAscii(std::string_view text) {
    // Eight bytes at a time, as HasControlBytes looks: names are short and nearly all ASCII.
    constexpr uint64_t tops = 0x8080808080808080ull;
    std::size_t at = 0;
    uint64_t found = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word = 0;
        // Copied rather than read through a cast pointer, since the text may start at any address.
        std::memcpy(&word, text.data() + at, sizeof word);
        found |= word;
    }
    for (; at < text.size(); ++at) {
        found |= static_cast<unsigned char>(text[at]);
    }
    // All words and the leftover bytes were ORed together, so one test finds a top bit set
    // anywhere. The leftover bytes gather in the lowest byte, which the mask covers too.
    return (found & tops) == 0;
}

bool IsValidUtf8(std::string_view text) {
    if (IsAscii(text)) {
        return true;
    }
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const int length = Utf8CharacterAt(text, i, code);
        // -1 counts as invalid as well: a text that ends inside a character is not valid UTF-8.
        if (length <= 0) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text.size();
    }
    // text[maxBytes] is the first byte left out. When it begins a character the cut is already
    // clean, and the scan of the whole text is spared.
    if (!IsContinuation(static_cast<unsigned char>(text[maxBytes])) || !IsValidUtf8(text)) {
        return maxBytes;
    }
    // In valid UTF-8 a sequence starts at most three bytes back.
    std::size_t cut = maxBytes;
    // With 61 E2 82 AC and maxBytes 3, the cut steps back from AC over 82 to E2 and gives 1, so
    // the three-byte character is left out whole.
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) {
        --cut;
    }
    return cut;
}

namespace {

// Whether the character at `at` of a valid UTF-8 text takes no column of its own.
bool RidesOnThePrevious(std::string_view text, std::size_t at) {
    const TUtf8Char character = DecodeUtf8At(text, at);
    // A length of 0, as at the end of the text, means no character rides there. ASCII is turned
    // away before the width lookup.
    return character.Length != 0 && character.Code >= 0x80 &&
           CodePointWidth(static_cast<UChar32>(character.Code)) == 0;
}

}  // namespace

std::size_t NextCharacterStart(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return text.size();
    }
    if (!IsValidUtf8(text)) {
        return at + 1;
    }
    // An offset inside a character is first moved to its beginning, so the step ends after that
    // character and not somewhere within it.
    at = CharacterStart(text, at);
    do {
        // Steps over one character and then over the marks after it: in "e", U+0301, "x" (65 CC 81
        // 78) the caret goes from 0 to 3. The minimum of 1 keeps the loop moving.
        at += std::max<std::size_t>(1, DecodeUtf8At(text, at).Length);
    } while (at < text.size() && RidesOnThePrevious(text, at));
    return at;
}

std::size_t PreviousCharacterStart(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    if (at == 0) {
        return 0;
    }
    if (!IsValidUtf8(text)) {
        return at - 1;
    }
    // at - 1 lies in the character before, perhaps in its middle. For 65 CC 81 78 and 3, this
    // gives 1, the mark U+0301, and the loop goes on to 0. A text that begins with a mark stops at
    // 0.
    at = CharacterStart(text, at - 1);
    while (at > 0 && RidesOnThePrevious(text, at)) {
        at = CharacterStart(text, at - 1);
    }
    return at;
}

std::string_view CutText(std::string_view text, std::size_t maxBytes) {
    return text.substr(0, Utf8PrefixLength(text, maxBytes));
}

std::size_t CharacterStart(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return text.size();
    }
    // Goes by the bytes alone and does not check validity; NextCharacterStart and
    // PreviousCharacterStart do so before they call it. In a Windows-1252 text it would also step
    // back over characters from 0x80 to 0xBF.
    while (at > 0 && IsContinuation(static_cast<unsigned char>(text[at]))) {
        --at;
    }
    return at;
}

int CopyToBuffer(std::string_view text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    // One byte is held back for the terminator. A size of 1 therefore writes an empty string and
    // returns 0, while a size of 0 writes nothing.
    const std::size_t length = Utf8PrefixLength(text, static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

std::size_t CharacterCount(std::string_view text) {
    if (!IsValidUtf8(text)) {
        return text.size();
    }
    std::size_t characters = 0;
    for (const char byte : text) {
        // In valid UTF-8 each character has exactly one byte that is no continuation. Combining
        // marks count as characters of their own here, unlike in the caret steps.
        characters += IsContinuation(static_cast<unsigned char>(byte)) ? 0 : 1;
    }
    return characters;
}

std::size_t CharacterBytes(std::string_view text, std::size_t characters) {
    if (!IsValidUtf8(text)) {
        return std::min(characters, text.size());
    }
    std::size_t counted = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // `counted` is the number of characters begun before this one, so the test holds at the
        // first character beyond those wanted. For C3 A9 61 and one character, it holds at byte 2.
        // Continuation bytes do not reach the increment.
        if (!IsContinuation(static_cast<unsigned char>(text[at])) && counted++ == characters) {
            return at;
        }
    }
    return text.size();
}

std::size_t DisplayWidth(std::string_view text) {
    if (!IsValidUtf8(text)) {
        return text.size();
    }
    std::size_t columns = 0;
    ForEachCharacterWidth(text, [&](std::size_t, std::size_t, int width) {
        columns += static_cast<std::size_t>(width);
        return true;
    });
    return columns;
}

std::vector<TColumnRun> ColumnRuns(std::string_view utf8) {
    std::vector<TColumnRun> runs;
    std::size_t columns = 0;
    bool inRun = false;
    ForEachCharacterWidth(utf8, [&](std::size_t start, std::size_t end, int width) {
        // A wide character closes the run before it, so the next narrow one opens a new run. "a世b"
        // gives bytes 0-1 at column 0, 1-4 at column 1 (wide) and 4-5 at column 3.
        if (width == 2) {
            runs.push_back({start, end, columns, true});
            inRun = false;
        } else if (inRun) {
            runs.back().End = end;
        } else {
            runs.push_back({start, end, columns, false});
            inRun = true;
        }
        // Added only after the run is stored, because Column is where the character starts.
        columns += static_cast<std::size_t>(width);
        return true;
    });
    return runs;
}

std::size_t DisplayColumnsBytes(std::string_view text, std::size_t columns) {
    if (!IsValidUtf8(text)) {
        return std::min(columns, text.size());
    }
    std::size_t used = 0;
    std::size_t kept = 0;
    ForEachCharacterWidth(text, [&](std::size_t, std::size_t end, int width) {
        used += static_cast<std::size_t>(width);
        // Tested before `kept` moves, so a wide character over the edge is left out: "a世" in 2
        // columns keeps 1 byte. A mark of no width leaves `used` unchanged and is kept even when
        // the columns are full.
        if (used > columns) {
            return false;
        }
        kept = end;
        return true;
    });
    return kept;
}

std::string PaddedToWidth(std::string_view text, std::size_t columns) {
    std::string padded(text);
    const std::size_t width = DisplayWidth(text);
    // Compares columns, not bytes: "世" has three bytes but two columns, so padding it to 4 adds
    // two blanks.
    if (width < columns) {
        padded.append(columns - width, ' ');
    }
    return padded;
}

std::string TextAsUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return Windows1252AsUtf8(bytes);
}

std::string Windows1252AsUtf8(std::string_view bytes) {
    std::string text;
    // Room for a first guess only: some bytes from 0x80 to 0x9F, such as 0x80 for U+20AC, become
    // three bytes, and the string then grows by itself.
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Outside 0x80 to 0x9F a Windows-1252 byte equals its code point, so 0xE9 goes through as
        // U+00E9 and only that range needs the table.
        AppendUtf8(text, byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : byte);
    }
    return text;
}

std::string CaseFolded(std::string_view bytes) {
    // Made valid first, so the walk below never hands over a negative code.
    const std::string utf8 = TextAsUtf8(bytes);
    std::string folded;
    folded.reserve(utf8.size());
    ForEachCodePoint(utf8, [&](std::size_t, std::size_t, UChar32 code) {
        const auto point = static_cast<char32_t>(code);
        // The binary search needs CaseFoldings sorted by Code; a code point not in it is copied
        // unchanged.
        const auto* found = std::lower_bound(
            std::begin(CaseFoldings), std::end(CaseFoldings), point,
            [](const TCaseFolding& folding, char32_t wanted) { return folding.Code < wanted; });
        if (found == std::end(CaseFoldings) || found->Code != point) {
            AppendUtf8(folded, point);
            return true;
        }
        for (const char32_t part : found->Folded) {
            // One character may fold to several; zeros are unused places in the entry.
            if (part != 0) {
                AppendUtf8(folded, part);
            }
        }
        return true;
    });
    return folded;
}

bool TextAsWindows1252(std::string_view utf8, std::string& bytes) {
    if (!IsValidUtf8(utf8)) {
        return false;
    }
    // Cleared only once the text is known to be valid. On false, `bytes` is either untouched or
    // holds the part before the first character that has no Windows-1252 byte, so it is of use
    // only on true.
    bytes.clear();
    bool representable = true;
    ForEachCodePoint(utf8, [&](std::size_t, std::size_t, UChar32 code) {
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            bytes.push_back(static_cast<char>(code));
            return true;
        }
        const auto* high = std::find(std::begin(Windows1252High), std::end(Windows1252High),
                                     static_cast<char16_t>(code));
        // The search compared only the low 16 bits, so U+120AC would match the entry for U+20AC;
        // the range test rejects it.
        representable = code <= 0xFFFF && high != std::end(Windows1252High);
        if (representable) {
            bytes.push_back(static_cast<char>(0x80 + (high - std::begin(Windows1252High))));
        }
        return representable;
    });
    return representable;
}

bool HasControlBytes(std::string_view text) {
    // Eight bytes at a time: a byte below 0x20 (the borrow of subtracting 0x20 reaches its top
    // bit, which was clear) or equal to 0x7F (zero once xored with it). Names are short and
    // nearly always clean, so every byte is looked at.
    // A text of eight bytes or more ends with the eight bytes before its end, which may look
    // at some bytes twice.
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t tops = 0x8080808080808080ull;
    // Below eight bytes, size - 8 in the word path would wrap round.
    if (text.size() < 8) {
        return std::any_of(text.begin(), text.end(),
                           [](char c) { return IsControlByte(static_cast<unsigned char>(c)); });
    }
    auto controlIn = [&](std::size_t at) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        const uint64_t del = word ^ (ones * 0x7F);
        // Masking with the inverted word drops bytes of 0x80 and above, which are no control
        // bytes. A borrow may mark a neighbour wrongly, but it starts only at a byte that is
        // itself a hit, so the result tells whether there is one, not where.
        return ((word - ones * 0x20) & ~word & tops) | ((del - ones) & ~del & tops);
    };
    uint64_t found = controlIn(text.size() - 8);
    for (std::size_t at = 0; at + 8 <= text.size(); at += 8) {
        found |= controlIn(at);
    }
    return found != 0;
}

std::string WithoutControlBytes(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        // Bytes of 0x80 and above are never dropped, so valid UTF-8 stays valid.
        if (!IsControlByte(static_cast<unsigned char>(c))) {
            kept.push_back(c);
        }
    }
    return kept;
}

bool ShowsAsPlaceholder(char32_t code) {
    // CodePointWidth asks this as well as ShownWithPlaceholders, so a character added here changes
    // both its drawing and its width to the placeholder's.
    return (code >= 0x80 && code <= 0x9F) || (code >= 0x200B && code <= 0x200F) ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2060 && code <= 0x2064) ||
           (code >= 0x2066 && code <= 0x2069) || code == 0x2028 || code == 0x2029 ||
           code == 0x061C || code == 0xFEFF;
}

std::string ShownWithPlaceholders(std::string_view bytes) {
    if (IsAscii(bytes)) {
        return std::string(bytes);  // no placeholder stands for a character below 0x80
    }
    const std::string utf8 = TextAsUtf8(bytes);
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        const int length = std::max(1, Utf8CharacterAt(utf8, at, code));
        if (ShowsAsPlaceholder(code)) {
            // The placeholder has three bytes and a C1 control two, so offsets into the shown text
            // need not match those of the stored one.
            shown += PlaceholderUtf8;
        } else {
            shown.append(utf8, at, static_cast<std::size_t>(length));
        }
        at += static_cast<std::size_t>(length);
    }
    return shown;
}

int32_t SaturatedInt32(int64_t value) {
    // Clamped while still 64 bits wide: 3000000000 becomes 2147483647, where the cast alone would
    // give -1294967296.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
