// The platform's rules that need no window: where a text is cut, the control bytes, the
// 32-bit hold, each message box type's buttons, and the rows list box keys select.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "shell/base/text_bytes.h"
#include "shell/host/controls.h"
#include "shell/host/message_box.h"

namespace {

// A limit that falls inside a UTF-8 character moves back to its start: "ab" and a two-byte letter,
// cut at 3, keep 2 bytes. In the row with 24 x, E9 AB looks like the start of a three-byte
// character, but z cannot continue it. The text is therefore no UTF-8 and keeps the full 25 bytes.
TEST(TextBytes, ValidUtf8IsCutBetweenCharactersAndOtherTextByBytes) {
    struct Row {
        const char* Name;
        std::string Text;
        std::size_t Limit;
        std::size_t Kept;
    } rows[] = {
        {"short enough", "abc", 3, 3},
        {"ASCII", "abcdef", 4, 4},
        {"before a two-byte character", "ab\xC3\xA9", 3, 2},
        {"before a four-byte character", "a\xF0\x9F\x98\x80z", 4, 1},
        {"after a whole character", "a\xC3\xA9z", 3, 3},
        {"Windows-1252 bytes that look like a lead", std::string(24, 'x') + "\xE9\xAB" + "z", 25,
         25},
        {"Windows-1252 name, ASCII cut", "caf\xE9 au lait", 6, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Utf8PrefixLength(row.Text, row.Limit), row.Kept);
        // CutText has to agree with the length just checked, so the two functions cannot drift
        // apart.
        EXPECT_EQ(CutText(row.Text, row.Limit), row.Text.substr(0, row.Kept));
    }
}

TEST(TextBytes, TheDecoderTakesWholeSequencesAndRefusesEveryMalformedOne) {
    struct Row {
        const char* Name;
        std::string Text;
        char32_t Code;
        std::size_t Length;
    } rows[] = {
        {"ASCII", "a", U'a', 1},
        {"two bytes", "\xC3\xA9", U'\u00E9', 2},
        {"three bytes", "\xE4\xB8\xAD", U'\u4E2D', 3},
        {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"a stray continuation", "\x80", 0, 0},
        {"an overlong form", "\xC0\xAF", 0, 0},
        {"an overlong three-byte form", "\xE0\x80\xAF", 0, 0},
        {"a surrogate", "\xED\xA0\x80", 0, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"cut off by the end", "\xE4\xB8", 0, 0},
        {"a lead before ASCII", "\xC3z", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TUtf8Char character = DecodeUtf8At(row.Text, 0);
        EXPECT_EQ(character.Length, row.Length);
        if (row.Length != 0) {
            EXPECT_EQ(character.Code, row.Code);
        }
        EXPECT_EQ(IsValidUtf8(row.Text), row.Length == row.Text.size());
    }
}

// The size counts the closing NUL, and the return value does not.
TEST(TextBytes, CopyToBufferKeepsSizeMinusOneAndTouchesNothingWithoutRoom) {
    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    // Size 4 leaves room for 3 bytes. The third would split the accented letter, so 2 bytes and
    // the NUL are written.
    EXPECT_EQ(CopyToBuffer("ab\xC3\xA9", buffer, 4), 2);
    EXPECT_STREQ(buffer, "ab");
    // With size 0 there is no room even for a NUL, so the "ab" of the call before must still
    // stand.
    EXPECT_EQ(CopyToBuffer("abc", buffer, 0), 0);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(CopyToBuffer("abc", nullptr, 4), 0);
}

TEST(TextBytes, ControlBytesIncludingDelAreDroppedAndHugeCountsAreHeld) {
    EXPECT_EQ(WithoutControlBytes(std::string("a\tb\rc\n\x1A\x7F\0d\xC3\xA9", 12)), "abcd\xC3\xA9");
    EXPECT_TRUE(HasControlBytes("x\x7F"));
    EXPECT_FALSE(HasControlBytes("caf\xE9 \xA0~"));
    // Every byte at every place of a name read eight bytes at a time (shorter than a word,
    // one word, words and a tail), among neighbours that are just clean (0x20, 0x80, 0xFF,
    // 0x7E): found exactly where it is a control byte.
    for (const std::size_t size : {5u, 8u, 19u}) {
        for (const char neighbour : {'\x20', '\x80', '\xFF', '\x7E'}) {
            for (std::size_t at = 0; at < size; ++at) {
                for (int byte = 0; byte < 256; ++byte) {
                    std::string name(size, neighbour);
                    name[at] = static_cast<char>(byte);
                    ASSERT_EQ(HasControlBytes(name), byte < 0x20 || byte == 0x7F)
                        << "byte " << byte << " at " << at << " of " << size;
                }
            }
        }
    }
    EXPECT_EQ(SaturatedInt32(int64_t{1} << 40), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SaturatedInt32(-(int64_t{1} << 40)), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(SaturatedInt32(-5), -5);
}

// The shown text's shortcut: a text of bytes below 0x80 is taken as it is. A high byte at any
// place of a text read eight bytes at a time (shorter than a word, a word, words and a tail)
// makes it not ASCII, and the texts that are show exactly as the long way shows them.
TEST(TextBytes, AHighByteAnywhereMakesATextNotAscii) {
    EXPECT_TRUE(IsAscii(""));
    for (const std::size_t size : {1u, 7u, 8u, 9u, 19u}) {
        for (std::size_t at = 0; at < size; ++at) {
            for (const char high : {'\x80', '\xC3', '\xFF'}) {
                std::string text(size, '~');
                text[at] = high;
                ASSERT_FALSE(IsAscii(text)) << "at " << at << " of " << size;
            }
        }
        const std::string clean(size, '\x7F');
        EXPECT_TRUE(IsAscii(clean));
        EXPECT_EQ(ShownWithPlaceholders(clean), clean);
    }
    EXPECT_EQ(ShownWithPlaceholders("Task 12\xC2\x85"), "Task 12\xEF\xBF\xBD");
}

// The limit is in characters and the result in bytes: two characters of "a", a four-byte sign and
// "z" are 1 + 4 = 5 bytes. A limit past the end gives the whole length, and text that is no UTF-8
// counts one character a byte.
TEST(TextBytes, ACutByCharactersCountsThemAsCharacterCountDoes) {
    struct TCase {
        const char* Name;
        std::string Text;
        std::size_t Characters;
        std::size_t Bytes;
    };
    const std::vector<TCase> cases = {
        {"ASCII", "abcdef", 4, 4},
        {"more than there are", "abc", 10, 3},
        {"none", "abc", 0, 0},
        {"two-byte letters", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, 4},
        {"a four-byte sign between", "a\xF0\x9F\x95\x90z", 2, 5},
        {"Windows-1252", "\xE9\xE9\xE9", 2, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CharacterBytes(c.Text, c.Characters), c.Bytes);
    }
}

// Columns of a fixed-pitch font: East Asian wide characters take two, combining marks none.
TEST(TextBytes, DisplayWidthCountsColumnsAndCutsBetweenThem) {
    struct TCase {
        const char* Name;
        std::string Text;
        std::size_t Width;
        std::size_t Columns;  // for the cut
        std::size_t Bytes;    // what the cut keeps
    };
    const std::string han = "\xE6\xBC\xA2";          // U+6F22, wide
    const std::string acute = "\xCC\x81";            // U+0301, combining
    const std::string fullA = "\xEF\xBC\xA1";        // U+FF21, fullwidth
    const std::string hangulVowel = "\xE1\x85\xA1";  // U+1161, joins its syllable
    const std::vector<TCase> cases = {
        {"ASCII", "Budget", 6, 3, 3},
        {"accented letters one each",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         5, 3, 4},
        {"CJK two each", han + han + "x", 5, 3, 3},
        {"a wide character across the edge stays out", "a" + han, 3, 2, 1},
        {"a combining mark stays with its letter", "e" + acute + "x", 2, 1, 3},
        {"fullwidth Latin", fullA, 2, 2, 3},
        {"Hangul in parts", "\xE1\x84\x80" + hangulVowel, 2, 2, 6},
        {"Windows-1252 one a byte", "Caf\xE9 \x80", 6, 4, 4},
        {"a bidirectional control or a zero-width space takes its placeholder's column",
         "a\xE2\x80\xAE"
         "b\xE2\x80\x8B",
         4, 2, 4},
        {"empty", "", 0, 5, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DisplayWidth(c.Text), c.Width);
        EXPECT_EQ(DisplayColumnsBytes(c.Text, c.Columns), c.Bytes);
        EXPECT_EQ(DisplayWidth(PaddedToWidth(c.Text, 8)), std::max<std::size_t>(8, c.Width));
    }
}

// The one decoder: a character's length and code point, 0 where no valid character starts, -1
// where the text ends inside one.
TEST(TextBytes, TheDecoderTellsACharacterAnInvalidByteAndACutOne) {
    struct TCase {
        std::string Bytes;
        int Length;
        char32_t Code;
    };
    const std::vector<TCase> cases = {
        {"A", 1, U'A'},
        {"\xC3\xA9", 2, U'\u00E9'},
        {"\xE4\xBC\x9A", 3, U'\u4F1A'},
        {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"\xE9\r", 0, 0},            // Latin-1
        {"\x80", 0, 0},              // a stray continuation byte
        {"\xC0\xAF", 0, 0},          // overlong
        {"\xE0\x80\xAF", 0, 0},      // overlong
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
        {"\xE4\xBC", -1, 0},         // the rest may still come
        {"\xF0", -1, 0},
    };
    for (const TCase& c : cases) {
        char32_t code = 0;
        EXPECT_EQ(Utf8CharacterAt(c.Bytes, 0, code), c.Length) << c.Bytes;
        if (c.Length > 0) {
            EXPECT_EQ(code, c.Code) << c.Bytes;
        }
    }
}

// What every view draws for a name: each character that would reorder or hide text as the
// placeholder, the stored bytes untouched.
TEST(TextBytes, ReorderingAndInvisibleCharactersShowAsThePlaceholder) {
    const std::string p(PlaceholderUtf8);
    EXPECT_EQ(ShownWithPlaceholders("a\u202Eb\u2066c\u200Bd\u200De\uFEFFf\u2028g"),
              "a" + p + "b" + p + "c" + p + "d" + p + "e" + p + "f" + p + "g");
    EXPECT_EQ(ShownWithPlaceholders("x\xC2\x85y"), "x" + p + "y");       // a C1 control
    EXPECT_EQ(ShownWithPlaceholders("Caf\xE9\x81"), "Caf\xC3\xA9" + p);  // Windows-1252
    EXPECT_EQ(ShownWithPlaceholders("Caf\xC3\xA9 \xE4\xBC\x9A\xCC\x81"),
              "Caf\xC3\xA9 \xE4\xBC\x9A\xCC\x81");  // nothing to replace
}

// A printed line goes out in runs of one-column characters and wide characters alone, each at
// its column; a mark stays in the run of the letter it follows and starts one after a wide one.
TEST(TextBytes, ColumnRunsSplitALineWhereWideCharactersStand) {
    using TRuns = std::vector<std::tuple<std::size_t, std::size_t, std::size_t, bool>>;
    const auto runs = [](std::string_view text) {
        TRuns found;
        for (const TColumnRun& run : ColumnRuns(text)) {
            found.emplace_back(run.Begin, run.End, run.Column, run.Wide);
        }
        return found;
    };
    const std::string han = "\xE6\xBC\xA2";  // U+6F22, wide
    const std::string acute = "\xCC\x81";    // U+0301, combining
    EXPECT_EQ(runs(""), TRuns{});
    EXPECT_EQ(runs("ab" + acute + "c"), (TRuns{{0, 5, 0, false}}));
    EXPECT_EQ(runs("a" + han + han + acute + "b"),
              (TRuns{{0, 1, 0, false}, {1, 4, 1, true}, {4, 7, 3, true}, {7, 10, 5, false}}));
}

TEST(TextBytes, Windows1252GoesBackToItsBytesOrSaysItCannot) {
    // The 224 bytes from 0x20 to 0xFF include the five that Windows-1252 leaves undefined, such as
    // 0x81. They have to survive the way to UTF-8 and back as well.
    const std::string all = [] {
        std::string bytes;
        for (int b = 0x20; b < 0x100; ++b) {
            bytes.push_back(static_cast<char>(b));
        }
        return bytes;
    }();
    std::string back;
    // An ASSERT, because comparing the bytes means nothing once the conversion has failed.
    ASSERT_TRUE(TextAsWindows1252(TextAsUtf8(all + "\x80"), back));
    EXPECT_EQ(back, all + "\x80");
    EXPECT_FALSE(TextAsWindows1252("\xE6\xBC\xA2", back)) << "no Han in Windows-1252";
    EXPECT_FALSE(TextAsWindows1252("\xCE\xA9", back)) << "nor Greek";
    EXPECT_FALSE(TextAsWindows1252("\xE9", back)) << "no UTF-8";
}

TEST(MessageBoxTypes, EachTypeHasItsButtonsDefaultAndEscapeAnswer) {
    struct Row {
        unsigned Type;
        std::vector<int> Answers;
        std::vector<std::string> Labels;
        int Default;
        int Escape;  // and the answer of a box nobody answered: never a default Yes
        std::string Sign;
    } rows[] = {
        {MB_OK, {IDOK}, {"OK"}, IDOK, IDOK, ""},
        {MB_OK | MB_ICONEXCLAMATION, {IDOK}, {"OK"}, IDOK, IDOK, "(!)"},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, {"&Yes", "&No"}, IDYES, IDNO, "(?)"},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
         {IDYES, IDNO},
         {"&Yes", "&No"},
         IDNO,
         IDNO,
         "(?)"},
        {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2,
         {IDYES, IDNO},
         {"&Yes", "&No"},
         IDNO,
         IDNO,
         "(!)"},
        {MB_OK | MB_DEFBUTTON2, {IDOK}, {"OK"}, IDOK, IDOK, ""},  // a default past the last button
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("type " + std::to_string(row.Type));
        const TMessageBoxLayout layout = MessageBoxLayout(row.Type);
        EXPECT_EQ(layout.Answers, row.Answers);
        EXPECT_EQ(layout.Labels, row.Labels);
        EXPECT_EQ(layout.DefaultAnswer, row.Default);
        EXPECT_EQ(layout.EscapeAnswer, row.Escape);
        EXPECT_EQ(layout.UnansweredAnswer, row.Escape);
        EXPECT_EQ(layout.Sign, row.Sign);
    }
}

// Even rows start with "Budget" and odd ones with "mail", so the expected row of a typed letter
// can be counted off. The selection and the top row are stored as given, and 0 rows with selection
// -1 make an empty list.
TControl ListOf(int rows, int selected, int top) {
    TControl list;
    list.Kind = TControlKind::ListBox;
    list.Rect = {0, 0, 80, 40};  // 5 rows shown
    for (int i = 0; i < rows; ++i) {
        list.Rows.push_back(i % 2 == 0 ? "Budget " + std::to_string(i)
                                       : "mail " + std::to_string(i));
    }
    list.Selected = selected;
    list.TopIndex = top;
    return list;
}

// With 5 rows shown a page is 4: Page Down from row 1 gives 5, and Page Up gives 1 - 4 = -3. The
// result is not held to the list, so a caller has to do that before it uses the row.
TEST(ListKeys, KeysMoveFromTheSelectionOrTheTopRow) {
    struct Row {
        const char* Name;
        int Selected, Top;
        TListKey Key;
        // A member may bear the name of its struct as long as the struct declares no constructor.
        int Row;
    } rows[] = {
        {"Down from a selection", 2, 0, TListKey::Down, 3},
        {"Down without one takes the top row", -1, 3, TListKey::Down, 3},
        {"Up without one too", -1, 3, TListKey::Up, 3},
        {"Page Down: a page is one row less than shown", 1, 0, TListKey::PageDown, 5},
        {"Page Up may go before the first row", 1, 0, TListKey::PageUp, -3},
        {"Home", 6, 4, TListKey::Home, 0},
        {"End", 0, 0, TListKey::End, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ListRowForKey(ListOf(9, row.Selected, row.Top), row.Key), row.Row);
    }
}

// The search starts after the selection and wraps: from row 3, "m" passes rows 4 and 0 and stops
// at 1. No match gives the selection back, while a blank or an empty list gives no value at all.
TEST(ListKeys, TypeAheadFindsTheNextRowStartingWithTheLetterWithoutCase) {
    EXPECT_EQ(ListRowForTyped(ListOf(5, 0, 0), "M"), 1);
    EXPECT_EQ(ListRowForTyped(ListOf(5, 3, 0), "m"), 1);  // round the end
    EXPECT_EQ(ListRowForTyped(ListOf(5, 2, 0), "b"), 4);
    EXPECT_EQ(ListRowForTyped(ListOf(5, 2, 0), "z"), 2);  // none: the selection stays
    EXPECT_EQ(ListRowForTyped(ListOf(5, 2, 0), " "), std::nullopt);
    EXPECT_EQ(ListRowForTyped(ListOf(0, -1, 0), "b"), std::nullopt);
    TControl names = ListOf(0, -1, 0);
    names.Rows = {"Zebra", "\xC9t\xE9"};  // "Été" written as Windows-1252
    // The typed letter is a small é in UTF-8 and the row starts with a capital one in
    // Windows-1252, so both case and encoding have to be evened out before they compare.
    EXPECT_EQ(ListRowForTyped(names, "\xC3\xA9"), 1);
}

}  // namespace

// A field is named by the text that stands nearest beside it on its line, before or after it;
// a separator names nothing, and a name or a label the template gives wins.
TEST(AccessibleNames, AFieldTakesTheNearestTextOnItsLineAndTheTemplateCanNameIt) {
    auto text = [](const char* shown, TRect rect, int id = -1) {
        TControl control;
        control.Id = id;
        control.Kind = TControlKind::Static;
        control.Text = shown;
        control.Rect = rect;
        return control;
    };
    // The fixed text stands for what a user has entered; it must not turn up as the name of a
    // field.
    auto field = [](TControlKind kind, TRect rect, const char* name = "", int labelId = 0) {
        TControl control;
        control.Id = 200;
        control.Kind = kind;
        control.Text = "typed value";
        control.Rect = rect;
        control.Name = name;
        control.LabelId = labelId;
        return control;
    };
    // Rectangles are left, top, right, bottom. A field from 75 to 91 lies 3 units after "hours",
    // which ends at 72, and 2 before "minutes", which starts at 93, so "minutes" wins.
    const TControl title = text("Current &Task", {5, 4, 275, 12}, 109);
    const TControl hours = text("hours", {53, 21, 72, 29});
    const TControl minutes = text("minutes", {93, 21, 118, 29});
    // This text touches the field that ends at 37, so distance alone would choose it.
    const TControl slash = text("/", {37, 8, 42, 16});
    const TControl above = text("How long?", {11, 5, 113, 15});
    struct Row {
        const char* Name;
        std::vector<TControl> Controls;  // the one to name comes last
        std::string Expected;
    } rows[] = {
        {"a label before the field",
         {text("Work Type:", {69, 69, 106, 77}), field(TControlKind::Edit, {108, 68, 124, 80})},
         "Work Type:"},
        {"a unit after the field",
         {above, hours, minutes, field(TControlKind::Edit, {9, 19, 51, 31})},
         "hours"},
        {"the nearer of two texts",
         {above, hours, minutes, field(TControlKind::Edit, {75, 19, 91, 31})},
         "minutes"},
        {"a separator is no label", {slash, field(TControlKind::Edit, {28, 8, 37, 20})}, ""},
        {"a text on another line is no label",
         {above, field(TControlKind::Edit, {9, 40, 51, 52})},
         ""},
        {"the template's name",
         {slash, field(TControlKind::Edit, {28, 8, 37, 20}, "Month")},
         "Month"},
        {"the template's label, wherever it stands",
         {title, field(TControlKind::ListBox, {5, 35, 221, 152}, "", 109)},
         "Current &Task"},
        {"a button by its own text",
         {hours,
          [] {
              // "hours" stands 3 units to the left on the same line, yet a button's own text goes
              // first. The ampersand stays in the name.
              TControl button;
              button.Kind = TControlKind::Button;
              button.Text = "&Report";
              button.Rect = {75, 19, 91, 31};
              return button;
          }()},
         "&Report"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(AccessibleName(row.Controls, row.Controls.size() - 1), row.Expected);
    }
}
