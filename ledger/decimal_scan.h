// Decimal integers as the C library's scanf and atol read them from outside text (the data
// files, a typed field): white space skipped, an optional sign, digits. Any number of digits
// is safe. It does not read floating-point numbers or know any file format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The white space scanf skips before a number: blank, tab, line ends, vertical tab, form feed.
bool IsCSpace(char c);

// Moves `position` past the white space and the one sign before a number; answers whether
// the sign was a minus.
bool SkipSpaceAndSign(std::string_view text, std::size_t& position);

struct TScannedInteger {
    uint32_t LowBits = 0;   // the value modulo 2^32: what a narrower field kept
    int32_t Saturated = 0;  // the value held to the 32-bit range
};

// Reads the integer at `position` and moves past it; false (position unchanged) when no digit
// follows the white space and sign.
bool ScanInteger(std::string_view text, std::size_t& position, TScannedInteger& result);
