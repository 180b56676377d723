// The visible-width rule of edit fields without automatic horizontal scrolling: such a field
// takes no more text than its width shows. The host applies it to all typing; a backend only
// measures (how wide a text is in the field's font, how much room the field shows text in).
// It draws nothing and knows no font itself.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// How wide a text is, in the same units as the room it must fit.
using TTextWidth = std::function<int(std::string_view text)>;

// How much of `typed` a field of `room` keeps when it held `before`: all of it when it fits;
// all of it too when it is no wider than `before` (the user shortening a text the program set
// wider than the field); otherwise its longest beginning that fits, never cut inside a UTF-8
// character. Returns the number of bytes kept.
std::size_t KeptByWidth(std::string_view typed, std::string_view before, int room,
                        const TTextWidth& width);
