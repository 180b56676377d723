/*
 * Scans a decimal integer once and keeps two readings of it, one wrapped to 32 bits and one held
 * to the signed range. The caller's position moves only on success.
 */
#include "ledger/decimal_scan.h"

#include <algorithm>
#include <limits>

#include "shell/base/text_bytes.h"

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool SkipSpaceAndSign(std::string_view text, std::size_t& position) {
    while (position < text.size() && IsCSpace(text[position])) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    return negative;
}

bool ScanInteger(std::string_view text, std::size_t& position, TScannedInteger& result) {
    std::size_t p = position;
    const bool negative = SkipSpaceAndSign(text, p);
    const std::size_t digitsStart = p;
    uint32_t low = 0;
    int64_t magnitude = 0;
    constexpr int64_t Cap = int64_t{1} << 32;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
        const int digit = text[p] - '0';
        low = low * 10u + static_cast<uint32_t>(digit);
        // The cap lies beyond the 32-bit range, so it still saturates correctly, and ten times it
        // cannot overflow int64_t: 4294967297 gives LowBits 1 and Saturated 2147483647.
        magnitude = std::min(magnitude * 10 + digit, Cap);
        ++p;
    }
    // A lone sign or mere blanks end here.
    if (p == digitsStart) {
        return false;
    }
    position = p;
    result.LowBits = negative ? 0u - low : low;
    const int64_t value = negative ? -magnitude : magnitude;
    result.Saturated = SaturatedInt32(value);
    return true;
}
