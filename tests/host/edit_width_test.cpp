#include "shell/host/edit_width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A fixed advance of 7 per character, as the scripted backend measures; a UTF-8 sequence is
// one character.
int Width(std::string_view text) {
    int characters = 0;
    for (const char c : text) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return characters * 7;
}

struct TCase {
    const char* Name;
    std::string Typed;
    std::string Before;
    int Room;
    std::string Kept;
};

TEST(EditWidthTest, AFieldKeepsWhatFitsItsWidth) {
    const std::string e = "\xC3\xA9";         // two bytes, one character
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    const std::vector<TCase> cases = {
        {"short text", "abc", "", 28, "abc"},
        {"exactly the room", "abcd", "", 28, "abcd"},
        {"one character over", "abcde", "", 28, "abcd"},
        {"nothing fits", "abc", "", 6, ""},
        {"empty text", "", "abc", 0, ""},
        {"two-byte letters count once", e + e + e + e + e, "", 28, e + e + e + e},
        {"never half a character", "ab" + euro + euro, "", 27, "ab" + euro},
        {"a long paste keeps its beginning", std::string(500, 'x'), "", 70, std::string(10, 'x')},
        {"shortening a text wider than the field", std::string(9, 'W'), std::string(10, 'W'), 28,
         std::string(9, 'W')},
        {"an equally wide change of it", std::string(9, 'W') + "V", std::string(10, 'W'), 28,
         std::string(9, 'W') + "V"},
        {"growing it is cut to the room", std::string(11, 'W'), std::string(10, 'W'), 28,
         std::string(4, 'W')},
        // Bytes of a text that is no UTF-8 are characters one by one.
        {"Windows-1252 bytes", "Caf\xE9s", "", 28, "Caf\xE9"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::size_t kept = KeptByWidth(c.Typed, c.Before, c.Room, Width);
        EXPECT_EQ(c.Typed.substr(0, kept), c.Kept);
    }
}

}  // namespace
