/*
 * Works out what a field keeps by comparing its text before and after an edit. The shared
 * beginning and end are set aside, and what lies between counts as typed in. When the whole does
 * not fit, that middle is added back one character at a time until the next would not fit.
 */
#include "shell/host/edit_width.h"

#include <algorithm>

#include "shell/base/text_bytes.h"

namespace {

bool StartsCharacter(std::string_view text, std::size_t at) {
    return at >= text.size() || !IsUtf8Continuation(static_cast<unsigned char>(text[at]));
}

}  // namespace

TEditKept KeptEdit(std::string_view typed, std::string_view before, const TFieldRoom& room) {
    const auto fits = [&](std::string_view text) {
        const bool bytesFit =
            room.LimitBytes == 0 || text.size() <= room.LimitBytes || text.size() <= before.size();
        if (!bytesFit || !room.WidthBound) {
            return bytesFit;
        }
        const int width = room.Width(text);
        return width <= room.Room || width <= room.Width(before);
    };
    // The edit changed the middle of the text: what lies before and after it is as it was.
    const std::size_t shorter = std::min(typed.size(), before.size());
    std::size_t prefix = 0;
    while (prefix < shorter && typed[prefix] == before[prefix]) {
        ++prefix;
    }
    // Different characters can share leading bytes: C3 A9 replaced by C3 A8 matches in C3, so the
    // prefix steps back before it.
    while (prefix > 0 && !StartsCharacter(typed, prefix)) {
        --prefix;
    }
    std::size_t suffix = 0;
    // Stopping at shorter - prefix keeps the two ends from overlapping: "aa" turned into "aaa"
    // gives prefix 2, suffix 0 and the middle "a".
    while (suffix < shorter - prefix &&
           typed[typed.size() - 1 - suffix] == before[before.size() - 1 - suffix]) {
        ++suffix;
    }
    while (suffix > 0 && !StartsCharacter(typed, typed.size() - suffix)) {
        --suffix;
    }
    if (fits(typed)) {
        return {std::string(typed), typed.size() - suffix};
    }
    const std::string_view head = typed.substr(0, prefix);
    const std::string_view middle = typed.substr(prefix, typed.size() - prefix - suffix);
    const std::string_view tail = typed.substr(typed.size() - suffix);
    // Typing one character after another stops at the first that does not fit.
    std::size_t kept = 0;
    // With a limit of 5 bytes and no width bound, "abcd" turned into "abXYcd" keeps X and drops Y:
    // the text is "abXcd", the caret 3.
    for (std::size_t characters = 1; kept < middle.size(); ++characters) {
        const std::size_t end = CharacterBytes(middle, characters);
        if (!fits(std::string(head) + std::string(middle.substr(0, end)) + std::string(tail))) {
            break;
        }
        kept = end;
    }
    std::string text(head);
    text += middle.substr(0, kept);
    text += tail;
    return {std::move(text), prefix + kept};
}
