// What an edit field keeps of what the user typed into it: at most its byte limit (EM_LIMITTEXT),
// and, in a field without automatic horizontal scrolling, no more than its width shows. The host
// applies it to all typing and pasting; a backend only measures (how wide a text is in the
// field's font, how much room the field shows text in). It draws nothing and knows no font.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// How wide a text is, in the same units as the room it must fit.
using TTextWidth = std::function<int(std::string_view text)>;

struct TFieldRoom {
    std::size_t LimitBytes = 0;  // 0: no limit of its own
    bool WidthBound = false;     // the field does not scroll: it takes what Room shows
    int Room = 0;
    TTextWidth Width;
};

struct TEditKept {
    std::string Text;
    std::size_t Caret = 0;  // bytes: after what was typed in, as far as it was kept
};

// What a field keeps when the user's edit turned `before` into `typed`: all of it when it fits;
// all of it too when it is no longer and no wider than `before` (the user shortening a text the
// program set longer than the field takes); otherwise the untouched beginning and end of
// `before` with as much of the typed-in middle as fits, never cut inside a UTF-8 character. A
// keystroke or a paste that does not fit is thus refused, or kept as far as it fits.
TEditKept KeptEdit(std::string_view typed, std::string_view before, const TFieldRoom& room);
