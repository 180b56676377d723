// The Unicode tables of the text rules, written at build time from the character database, give
// what ICU gives for every code point: the program maps no ICU to draw its first screen, and must
// not lay out or fold a character differently for that.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <string>

#include "shell/base/text_bytes.h"

namespace {

std::string Utf8Of(UChar32 code) {
    char bytes[4];
    int32_t length = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(bytes), length, code);
    return std::string(bytes, static_cast<std::size_t>(length));
}

// ICU's properties, as the widths were taken before the tables; a character every view draws as
// the placeholder takes the placeholder's one column.
int IcuWidth(UChar32 code) {
    if (ShowsAsPlaceholder(static_cast<char32_t>(code))) {
        return 1;
    }
    const int8_t type = u_charType(code);
    if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR) {
        return 0;
    }
    const int hangul = u_getIntPropertyValue(code, UCHAR_HANGUL_SYLLABLE_TYPE);
    if (hangul == U_HST_VOWEL_JAMO || hangul == U_HST_TRAILING_JAMO) {
        return 0;
    }
    const int eastAsian = u_getIntPropertyValue(code, UCHAR_EAST_ASIAN_WIDTH);
    return eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH ? 2 : 1;
}

std::string IcuFolded(const std::string& utf8) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    text.foldCase();
    std::string folded;
    text.toUTF8String(folded);
    return folded;
}

}  // namespace

TEST(UnicodeTables, EveryCodePointHasIcusWidthAndFolding) {
    int differences = 0;
    for (UChar32 code = 0x20; code <= 0x10FFFF; ++code) {
        if (code == 0x7F || (code >= 0xD800 && code <= 0xDFFF)) {
            continue;  // not storable, or no character at all
        }
        const std::string text = Utf8Of(code);
        const bool sameWidth = DisplayWidth(text) == static_cast<std::size_t>(IcuWidth(code));
        const bool sameFolding = CaseFolded(text) == IcuFolded(text);
        if ((!sameWidth || !sameFolding) && ++differences <= 10) {
            ADD_FAILURE() << "U+" << std::hex << code << ": width " << DisplayWidth(text)
                          << " (ICU " << IcuWidth(code) << "), folded \"" << CaseFolded(text)
                          << "\" (ICU \"" << IcuFolded(text) << "\")";
        }
    }
    EXPECT_EQ(differences, 0);
}

// A text folds as a whole, whatever it was written in: a name written on another system folds
// as the Windows-1252 text it shows.
TEST(UnicodeTables, TextsFoldWholeAndAsTheyShow) {
    EXPECT_EQ(CaseFolded("Stra\xC3\x9F"
                         "e"),
              CaseFolded("STRASSE"));
    EXPECT_EQ(CaseFolded("\xC4rger"), "\xC3\xA4rger");              // "Ärger" in Windows-1252
    EXPECT_EQ(CaseFolded("\xF0\x90\x90\x80"), "\xF0\x90\x90\xA8");  // Deseret, four bytes
}
