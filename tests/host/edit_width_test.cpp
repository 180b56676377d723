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

TFieldRoom WidthRoom(int room) {
    return {.LimitBytes = 0, .WidthBound = true, .Room = room, .Width = Width};
}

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
        {"growing it is refused", std::string(11, 'W'), std::string(10, 'W'), 28,
         std::string(10, 'W')},
        // Bytes of a text that is no UTF-8 are characters one by one.
        {"Windows-1252 bytes", "Caf\xE9s", "", 28, "Caf\xE9"},
        // Typing in the middle keeps the text after the caret; what does not fit is refused.
        {"a letter typed before the end", "abXcd", "abcd", 28, "abcd"},
        {"a paste in the middle keeps what fits", "aXYZb", "ab", 28, "aXYb"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(KeptEdit(c.Typed, c.Before, WidthRoom(c.Room)).Text, c.Kept);
    }
}

struct TLimitCase {
    const char* Name;
    std::string Typed;
    std::string Before;
    std::size_t Limit;
    std::string Kept;
    std::size_t Caret;
};

// A field scrolling freely holds its byte limit alone; the caret ends after what went in.
TEST(EditWidthTest, AFieldKeepsNoMoreBytesThanItsLimitAndNeverHalfACharacter) {
    const std::string u = "\xC3\xBC";  // ü
    const std::string han = "\xE6\xBC\xA2";
    const std::vector<TLimitCase> cases = {
        {"within the limit", "Gr" + u + "n", "", 5, "Gr" + u + "n", 5},
        {"a two-byte letter at the edge stays out", "abcd" + u, "", 5, "abcd", 4},
        {"three-byte characters", han + han, "", 5, han, 3},
        {"typed over a selection at the start", "7" + std::string(4, 'x'),
         "1" + std::string(4, 'x'), 5, "7xxxx", 1},
        {"a paste before the end keeps the end", "ab" + han + "cd", "abcd", 5, "abcd", 2},
        {"a text set longer may be shortened", std::string(6, 'y'), std::string(7, 'y'), 5,
         std::string(6, 'y'), 6},
        {"no limit", std::string(80, 'z'), "", 0, std::string(80, 'z'), 80},
    };
    for (const TLimitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TEditKept kept =
            KeptEdit(c.Typed, c.Before,
                     {.LimitBytes = c.Limit, .WidthBound = false, .Room = 0, .Width = {}});
        EXPECT_EQ(kept.Text, c.Kept);
        EXPECT_EQ(kept.Caret, c.Caret);
    }
}

}  // namespace
