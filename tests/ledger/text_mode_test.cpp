#include "ledger/text_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a text-mode stream reads: every carriage return dropped, nothing from the first
// Ctrl-Z on.
std::string AsRead(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        if (c == '\x1A') {
            break;
        }
        if (c != '\r') {
            text += c;
        }
    }
    return text;
}

// The text is read eight bytes at a time: carriage returns (alone, in pairs, as CR LF and
// next to the bytes one below and above them) at every pair of places of texts shorter than,
// as long as and longer than a word, and a Ctrl-Z at every place.
TEST(TextMode, DropsEveryCarriageReturnAndStopsAtCtrlZ) {
    for (std::size_t size = 1; size <= 19; ++size) {
        for (std::size_t first = 0; first < size; ++first) {
            for (std::size_t second = first; second < size; ++second) {
                for (const char other : {'\r', '\n', '\x0C', '\x0E', '\x1A', '\xFF'}) {
                    std::string bytes(size, 'a');
                    for (std::size_t i = 0; i < size; ++i) {
                        bytes[i] = static_cast<char>('a' + i);
                    }
                    bytes[first] = '\r';
                    if (second != first) {
                        bytes[second] = other;
                    }
                    std::string inPlace = bytes;
                    MakeTextModeText(inPlace);
                    ASSERT_EQ(inPlace, AsRead(bytes)) << size << " " << first << " " << second;
                    ASSERT_EQ(TextModeText(bytes), AsRead(bytes));
                }
            }
        }
    }
    EXPECT_EQ(TextModeText("1.0\r\n\r\r\nTask\r\n1,2\r\n"), "1.0\n\nTask\n1,2\n");
}

}  // namespace
