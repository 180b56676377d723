#include "shell/edit_width.h"

#include "shell/dialog_host.h"

std::size_t KeptByWidth(std::string_view typed, std::string_view before, int room,
                        const TTextWidth& width) {
    const int typedWidth = width(typed);
    if (typedWidth <= room || typedWidth <= width(before)) {
        return typed.size();
    }
    // Typing one character after another stops at the first that does not fit: the longest
    // beginning that fits, found from the front since wider texts are the rare case.
    std::size_t kept = 0;
    std::size_t next = 0;
    while (next < typed.size()) {
        std::size_t end = next + 1;
        while (end < typed.size() && Utf8PrefixLength(typed, end) < end) {
            ++end;
        }
        if (width(typed.substr(0, end)) > room) {
            break;
        }
        kept = end;
        next = end;
    }
    return kept;
}
