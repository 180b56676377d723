#include "shell/host/edit_width.h"

#include "shell/base/text_bytes.h"

std::size_t KeptByWidth(std::string_view typed, std::string_view before, int room,
                        const TTextWidth& width) {
    const int typedWidth = width(typed);
    if (typedWidth <= room || typedWidth <= width(before)) {
        return typed.size();
    }
    // Typing one character after another stops at the first that does not fit: the longest
    // beginning that fits, found from the front since wider texts are the rare case.
    std::size_t kept = 0;
    for (std::size_t characters = 1; kept < typed.size(); ++characters) {
        const std::size_t end = CharacterBytes(typed, characters);
        if (width(typed.substr(0, end)) > room) {
            break;
        }
        kept = end;
    }
    return kept;
}
