#include "shell/base/text_bytes.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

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

int CodePointWidth(UChar32 code) {
    const int8_t type = u_charType(code);
    if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR) {
        return 0;
    }
    // The vowels and final consonants of a Hangul syllable written in parts join its first
    // consonant in one wide cell.
    const int hangul = u_getIntPropertyValue(code, UCHAR_HANGUL_SYLLABLE_TYPE);
    if (hangul == U_HST_VOWEL_JAMO || hangul == U_HST_TRAILING_JAMO) {
        return 0;
    }
    const int eastAsian = u_getIntPropertyValue(code, UCHAR_EAST_ASIAN_WIDTH);
    return eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH ? 2 : 1;
}

// Walks a valid UTF-8 text character by character, with the columns each takes.
template <typename TVisit>
void ForEachCharacterWidth(std::string_view text, TVisit visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t at = 0;
    while (at < length) {
        const int32_t start = at;
        UChar32 code = 0;
        U8_NEXT(bytes, at, length, code);
        if (!visit(static_cast<std::size_t>(start), static_cast<std::size_t>(at),
                   code < 0 ? 1 : CodePointWidth(code))) {
            return;
        }
    }
}

// Code points of the bytes 0x80 to 0x9F in Windows-1252.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

TUtf8Char DecodeUtf8At(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return {};
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    if (lead < 0xC2 || lead > 0xF4) {
        return {};
    }
    const std::size_t length = Utf8SequenceLength(lead);
    if (at + length > text.size()) {
        return {};
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if (!IsContinuation(next)) {
            return {};
        }
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {code, length};
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodeUtf8At(text, i).Length;
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text.size();
    }
    if (!IsContinuation(static_cast<unsigned char>(text[maxBytes])) || !IsValidUtf8(text)) {
        return maxBytes;
    }
    // In valid UTF-8 a sequence starts at most three bytes back.
    std::size_t cut = maxBytes;
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) {
        --cut;
    }
    return cut;
}

namespace {

// Whether the character at `at` of a valid UTF-8 text takes no column of its own.
bool RidesOnThePrevious(std::string_view text, std::size_t at) {
    const TUtf8Char character = DecodeUtf8At(text, at);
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
    at = CharacterStart(text, at);
    do {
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
    while (at > 0 && IsContinuation(static_cast<unsigned char>(text[at]))) {
        --at;
    }
    return at;
}

int CopyToBuffer(std::string_view text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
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

std::size_t DisplayColumnsBytes(std::string_view text, std::size_t columns) {
    if (!IsValidUtf8(text)) {
        return std::min(columns, text.size());
    }
    std::size_t used = 0;
    std::size_t kept = 0;
    ForEachCharacterWidth(text, [&](std::size_t, std::size_t end, int width) {
        used += static_cast<std::size_t>(width);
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
    if (width < columns) {
        padded.append(columns - width, ' ');
    }
    return padded;
}

std::string TextAsUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(text, byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : byte);
    }
    return text;
}

bool TextAsWindows1252(std::string_view utf8, std::string& bytes) {
    if (!IsValidUtf8(utf8)) {
        return false;
    }
    bytes.clear();
    const auto* data = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t at = 0;
    while (at < length) {
        UChar32 code = 0;
        U8_NEXT(data, at, length, code);
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            bytes.push_back(static_cast<char>(code));
            continue;
        }
        const auto* high = std::find(std::begin(Windows1252High), std::end(Windows1252High),
                                     static_cast<char16_t>(code));
        if (code > 0xFFFF || high == std::end(Windows1252High)) {
            return false;
        }
        bytes.push_back(static_cast<char>(0x80 + (high - std::begin(Windows1252High))));
    }
    return true;
}

bool HasControlBytes(std::string_view text) {
    // Without an early exit the loop is vectorised; names are short and nearly always clean.
    bool control = false;
    for (const char c : text) {
        control |= IsControlByte(static_cast<unsigned char>(c));
    }
    return control;
}

std::string WithoutControlBytes(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (!IsControlByte(static_cast<unsigned char>(c))) {
            kept.push_back(c);
        }
    }
    return kept;
}

int32_t SaturatedInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
