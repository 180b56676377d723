#include "ledger/text_mode.h"

#include <bit>
#include <cstdint>
#include <cstring>

std::string_view BeforeCtrlZ(std::string_view bytes) {
    // Without a Ctrl-Z, find gives npos and substr keeps everything.
    return bytes.substr(0, bytes.find('\x1A'));
}

std::string TextModeText(std::string_view bytes) {
    std::string text(BeforeCtrlZ(bytes));
    MakeTextModeText(text);
    return text;
}

void MakeTextModeText(std::string& bytes) {
    bytes.resize(BeforeCtrlZ(bytes).size());
    char* const text = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t kept = 0;
    std::size_t at = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: the carriage returns of a word are taken out of it in a
        // register, and its kept bytes written down over those dropped before it (the write
        // of eight bytes never reaches beyond the word read). The lowest byte that is zero
        // once xored with CR is a CR (the flags above it may be false); the zeros shifted in
        // at the top are no CR.
        constexpr uint64_t ones = 0x0101010101010101ull;
        constexpr uint64_t tops = 0x8080808080808080ull;
        for (; at + 8 <= size; at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, text + at, sizeof word);
            std::size_t count = 8;
            for (;;) {
                const uint64_t returns = word ^ (ones * '\r');
                const uint64_t found = (returns - ones) & ~returns & tops;
                if (found == 0) {
                    break;
                }
                const unsigned cr = static_cast<unsigned>(std::countr_zero(found)) / 8;
                const uint64_t below = cr == 0 ? 0 : word & (~uint64_t{0} >> (64 - 8 * cr));
                const uint64_t above = cr == 7 ? 0 : (word >> (8 * (cr + 1))) << (8 * cr);
                word = below | above;
                --count;
            }
            std::memcpy(text + kept, &word, sizeof word);
            kept += count;
        }
    }
    for (; at < size; ++at) {
        text[kept] = text[at];
        kept += text[at] != '\r' ? 1 : 0;
    }
    bytes.resize(kept);
}
