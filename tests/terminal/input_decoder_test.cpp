// The terminal's bytes as keys: what each byte sequence a terminal sends comes out as, whole or
// fed one byte at a time, and what is dropped (only the bytes that are not valid).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/terminal/terminal_input_decoder.h"

namespace {

// The keys as short names: "Enter", "Char é", "Alt e", "Mouse 4,2 click", "Paste Mailnotes".
std::string Name(const TKey& key) {
    switch (key.Kind) {
        case TKey::Character:
            return "Char " + key.Text;
        case TKey::Alt:
            return "Alt " + key.Text;
        case TKey::Paste:
            return "Paste " + key.Text;
        case TKey::Mouse: {
            // Indexed by key.Pointer, so the order has to follow that enumeration's values.
            const char* what[] = {"click", "double", "up", "down"};
            return "Mouse " + std::to_string(key.X) + "," + std::to_string(key.Y) + " " +
                   what[key.Pointer];
        }
        default: {
            // Indexed by key.Kind, so each name must stand at its enumerator's value; one left out
            // shifts the names after it. "Char", "Alt", "Mouse" and "Paste" only hold their
            // places, since the cases above have returned for them.
            const char* names[] = {"None",     "Char",  "Alt",   "Tab",       "BackTab", "Enter",
                                   "Escape",   "Up",    "Down",  "Left",      "Right",   "PageUp",
                                   "PageDown", "Home",  "End",   "Backspace", "Delete",  "Resize",
                                   "Redraw",   "Mouse", "Paste", "Interrupt", "Suspend", "Quit"};
            return names[key.Kind];
        }
    }
}

// Feeds the bytes in pieces of `piece` bytes, taking the keys after each, and lets the wait for
// a sequence's end run out after the last (a lone Escape then counts).
std::vector<std::string> Decoded(const std::string& bytes, std::size_t piece) {
    TInputDecoder decoder;
    std::vector<std::string> keys;
    const auto take = [&] {
        // Next() gives one key a call and None when no finished key is left, so one piece may add
        // several names or none.
        for (TKey key = decoder.Next(); key.Kind != TKey::None; key = decoder.Next()) {
            keys.push_back(Name(key));
        }
    };
    // `piece` must not be 0, or `at` would never advance. The last piece may be shorter, as substr
    // stops at the end.
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        decoder.Feed(std::string_view(bytes).substr(at, piece));
        take();
    }
    // Expire() can turn held bytes into keys, so they are taken once more: "\xE9\x1b" gets its
    // "Escape" this way.
    if (decoder.Waiting()) {
        decoder.Expire();
        take();
    }
    return keys;
}

struct TCase {
    const char* What;
    // Built from a literal, which ends at its first zero byte, so a row cannot hold one without
    // giving a length.
    std::string Bytes;
    // In the form Name() gives, in order; an empty list means that the bytes must yield no key.
    std::vector<std::string> Keys;
};

// SGR mouse reports count cells from 1, so 5;3 is expected as 4,2. X10 reports add 32 to each
// value: "!" is 33, column or row 1, hence cell 0, while a space is button 0 and "#" is 3, a
// release. Some literals are split because a hex escape takes in every hex digit after it: "\x07a"
// would be the single byte 0x7A.
const std::vector<TCase> Cases = {
    {"a Latin-1 é is dropped alone, the Enter after it stays", "\xE9\r", {"Enter"}},
    {"a Latin-1 é before Escape", "\xE9\x1b", {"Escape"}},
    {"UTF-8 whatever the locale", "\xC3\xA9\xE4\xBC\x9A", {"Char \xC3\xA9", "Char \xE4\xBC\x9A"}},
    {"a cut character then a key", "\xE4\xBC\r", {"Enter"}},
    {"overlong and surrogate forms", "\xC0\xAF\xED\xA0\x80x", {"Char x"}},
    {"a C1 control typed", "\xC2\x85y", {"Char y"}},
    {"the control keys",
     "\t\r\n\x7f\x08\x0c\x03\x1a\x01",
     {"Tab", "Enter", "Enter", "Backspace", "Backspace", "Redraw", "Interrupt", "Suspend"}},
    {"Escape alone, and twice", "\x1b\x1b", {"Escape", "Escape"}},
    {"Alt with a letter and with a character",
     "\x1b"
     "e\x1b\xC3\xA9",
     {"Alt e", "Alt \xC3\xA9"}},
    {"Escape before Enter is both", "\x1b\r", {"Escape", "Enter"}},
    {"cursor keys, both forms, with modifiers",
     "\x1b[A\x1bOB\x1b[1;5C\x1bOD\x1b[H\x1bOF",
     {"Up", "Down", "Right", "Left", "Home", "End"}},
    {"editing keys",
     "\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1b[3~\x1b[5~\x1b[6~\x1b[Z\x1bOM",
     {"Home", "End", "Home", "End", "Delete", "PageUp", "PageDown", "BackTab", "Enter"}},
    {"keys this program has no use for", "\x1b[15~\x1bOP\x1b[2~\x1b[?1;2c", {}},
    {"a broken sequence gives up only itself",
     "\x1b[12\x07"
     "a",
     {"Char a"}},
    {"SGR mouse: press, release, wheel, motion, right button",
     "\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<64;1;1M\x1b[<65;2;2M\x1b[<32;3;3M\x1b[<2;4;4M",
     {"Mouse 4,2 click", "Mouse 0,0 up", "Mouse 1,1 down"}},
    {"X10 mouse: press and release", "\x1b[M !!\x1b[M#!!", {"Mouse 0,0 click"}},
    {"a paste is text, without its line breaks or controls",
     "\x1b[200~Mail\rnotes\r\n\t\xE9\xC3\xA9\x1b[201~\r",
     {"Paste Mailnotes\xC3\xA9", "Enter"}},
    {"keys in a paste are text", "\x1b[200~\x1b[A\x03x\x1b[201~", {"Paste [Ax"}},
    {"an empty paste is nothing", "\x1b[200~\r\n\x1b[201~", {}},
};

TEST(TerminalInputDecoder, BytesBecomeKeysWholeOrOneByteAtATime) {
    for (const TCase& c : Cases) {
        // A piece longer than the bytes feeds them all in one call.
        EXPECT_EQ(Decoded(c.Bytes, c.Bytes.size() + 1), c.Keys) << c.What;
        // Pieces of one byte cut each character and sequence at every possible place, so the
        // decoder has to keep its state between calls to Feed().
        EXPECT_EQ(Decoded(c.Bytes, 1), c.Keys) << c.What << ", one byte at a time";
    }
}

// Drives the decoder by hand, since Decoded() lets the wait run out only after the last piece and
// shows nothing of the states in between.
TEST(TerminalInputDecoder, ASequenceWaitsForItsEndAndAPasteForItsMarker) {
    TInputDecoder decoder;
    decoder.Feed("\x1b[");
    // None alone does not tell an unfinished sequence from no input; Waiting() does.
    EXPECT_EQ(decoder.Next().Kind, TKey::None);
    EXPECT_TRUE(decoder.Waiting());
    decoder.Feed("B");
    EXPECT_EQ(decoder.Next().Kind, TKey::Down);
    decoder.Feed("\x1b[200~first");
    EXPECT_EQ(decoder.Next().Kind, TKey::None);
    decoder.Expire();  // a paste is not cut by a pause
    // Cuts the end marker "\x1b[201~" in two: its first half must neither end the paste nor turn
    // up in the text.
    decoder.Feed(" line\x1b[20");
    EXPECT_EQ(decoder.Next().Kind, TKey::None);
    decoder.Feed("1~");
    const TKey pasted = decoder.Next();
    EXPECT_EQ(pasted.Kind, TKey::Paste);
    EXPECT_EQ(pasted.Text, "first line");
    EXPECT_FALSE(decoder.Waiting());
}

}  // namespace
