#include "shell/terminal/terminal_input_decoder.h"

#include <algorithm>
#include <vector>

#include "shell/base/text_bytes.h"

namespace {

constexpr std::string_view PasteEnd = "\x1b[201~";
// A paste longer than any field could take is cut here rather than kept whole in memory.
constexpr std::size_t PasteLimit = 64 * 1024;
// Longer than any sequence a terminal sends for a key or a mouse report.
constexpr std::size_t SequenceLimit = 64;

TKey Of(TKey::TKind kind) {
    TKey key;
    key.Kind = kind;
    return key;
}

TKey MouseAt(int button, int x, int y, bool release) {
    // Releases, motion and the middle and right buttons mean nothing here.
    if (release || (button & 32) != 0 || x < 0 || y < 0) {
        return {};
    }
    TKey key = Of(TKey::Mouse);
    key.X = x;
    key.Y = y;
    if ((button & 64) != 0) {
        key.Pointer = (button & 1) != 0 ? TKey::WheelDown : TKey::WheelUp;
        return key;
    }
    return (button & 3) == 0 ? key : TKey{};
}

// The cursor keys, by the letter that ends their sequence in either of the terminal's key modes
// (ESC [ and ESC O); no key for another letter.
TKey CursorKey(char final) {
    switch (final) {
        case 'A':
            return Of(TKey::Up);
        case 'B':
            return Of(TKey::Down);
        case 'C':
            return Of(TKey::Right);
        case 'D':
            return Of(TKey::Left);
        case 'H':
            return Of(TKey::Home);
        case 'F':
            return Of(TKey::End);
        default:
            return {};
    }
}

// The numbers of a sequence's parameters; an empty or overlong one reads as 0.
std::vector<int> Numbers(std::string_view parameters) {
    std::vector<int> numbers{0};
    for (const char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9' && numbers.back() < 100000) {
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    return numbers;
}

// What a paste holds as a field takes it: characters only, whatever is no valid UTF-8 left out.
std::string PastedText(std::string_view bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const int length = Utf8CharacterAt(bytes, at, code);
        if (length <= 0) {
            ++at;
            continue;
        }
        if (code >= 0x20 && code != 0x7F && !(code >= 0x80 && code <= 0x9F)) {
            text.append(bytes.substr(at, static_cast<std::size_t>(length)));
        }
        at += static_cast<std::size_t>(length);
    }
    return text;
}

}  // namespace

void TInputDecoder::Feed(std::string_view bytes) {
    Bytes.append(bytes);
    Expired = false;
}

void TInputDecoder::Expire() {
    if (InPaste) {
        return;
    }
    if (Bytes == "\x1b") {
        Expired = true;
        return;
    }
    Bytes.clear();
}

TKey TInputDecoder::TakePaste(std::size_t& used) {
    const std::size_t end = Bytes.find(PasteEnd);
    const std::size_t taken = end != std::string::npos ? end : [&] {
        // Keep what may be the beginning of the end marker.
        std::size_t keep = std::min(Bytes.size(), PasteEnd.size() - 1);
        while (keep > 0 &&
               PasteEnd.substr(0, keep) != std::string_view(Bytes).substr(Bytes.size() - keep)) {
            --keep;
        }
        return Bytes.size() - keep;
    }();
    Pasted.append(Bytes, 0, std::min(taken, PasteLimit - std::min(PasteLimit, Pasted.size())));
    if (end == std::string::npos) {
        used = taken;
        return {};
    }
    used = end + PasteEnd.size();
    InPaste = false;
    TKey key = Of(TKey::Paste);
    key.Text = PastedText(Pasted);
    Pasted.clear();
    return key.Text.empty() ? TKey{} : key;
}

// A sequence that begins with Escape and "[". `used` stays 0 while it is not whole.
TKey TInputDecoder::ControlSequence(std::size_t& used) {
    const std::string_view bytes(Bytes);
    if (bytes.size() > 2 && bytes[2] == 'M') {
        if (bytes.size() < 6) {
            return {};
        }
        used = 6;
        const auto value = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]) - 32; };
        return MouseAt(value(3), value(4) - 1, value(5) - 1,
                       (value(3) & 3) == 3 && (value(3) & 64) == 0);
    }
    std::size_t i = 2;
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x3F) {
        ++i;
    }
    if (i >= bytes.size()) {
        if (bytes.size() > SequenceLimit) {
            used = bytes.size();  // no terminal sends this: dropped
        }
        return {};
    }
    const char final = bytes[i];
    if (final < 0x40 || final > 0x7E) {
        used = i;  // broken off: the byte that broke it counts on its own
        return {};
    }
    used = i + 1;
    const std::string_view parameters = bytes.substr(2, i - 2);
    if (!parameters.empty() && parameters[0] == '<') {
        const std::vector<int> n = Numbers(parameters.substr(1));
        if (n.size() < 3 || (final != 'M' && final != 'm')) {
            return {};
        }
        return MouseAt(n[0], n[1] - 1, n[2] - 1, final == 'm');
    }
    if (!parameters.empty() && (parameters[0] < '0' || parameters[0] > ';')) {
        return {};  // another private sequence: a report this program never asked for
    }
    const int first = Numbers(parameters)[0];
    if (const TKey cursor = CursorKey(final); cursor.Kind != TKey::None) {
        return cursor;
    }
    switch (final) {
        case 'Z':
            return Of(TKey::BackTab);
        case '~':
            switch (first) {
                case 1:
                case 7:
                    return Of(TKey::Home);
                case 4:
                case 8:
                    return Of(TKey::End);
                case 3:
                    return Of(TKey::Delete);
                case 5:
                    return Of(TKey::PageUp);
                case 6:
                    return Of(TKey::PageDown);
                case 200:
                    InPaste = true;
                    Pasted.clear();
                    return {};
                default:
                    return {};
            }
        default:
            return {};
    }
}

// A sequence that begins with Escape. `used` stays 0 while it is not whole.
TKey TInputDecoder::Escaped(std::size_t& used) {
    if (Bytes.size() < 2) {
        if (Expired) {
            used = 1;
            return Of(TKey::Escape);
        }
        return {};
    }
    const auto second = static_cast<unsigned char>(Bytes[1]);
    if (second == '[') {
        return ControlSequence(used);
    }
    if (second == 'O') {
        if (Bytes.size() < 3) {
            return {};
        }
        used = 3;
        return Bytes[2] == 'M' ? Of(TKey::Enter) : CursorKey(Bytes[2]);
    }
    // The terminal's Alt: Escape and the key at once.
    char32_t code = 0;
    const int length = second > 0x20 && second != 0x7F ? Utf8CharacterAt(Bytes, 1, code) : 0;
    if (length < 0) {
        return {};
    }
    if (length == 0 || (code >= 0x80 && code <= 0x9F)) {
        used = 1;
        return Of(TKey::Escape);
    }
    used = 1 + static_cast<std::size_t>(length);
    TKey key = Of(TKey::Alt);
    key.Text = Bytes.substr(1, static_cast<std::size_t>(length));
    return key;
}

TKey TInputDecoder::Next() {
    while (!Bytes.empty()) {
        std::size_t used = 0;
        TKey key;
        if (InPaste) {
            key = TakePaste(used);
            Bytes.erase(0, used);
            if (key.Kind != TKey::None || InPaste) {
                return key;
            }
            continue;
        }
        const auto byte = static_cast<unsigned char>(Bytes[0]);
        if (byte == 0x1B) {
            key = Escaped(used);
            if (used == 0) {
                return {};  // the rest may still come
            }
        } else if (byte < 0x20 || byte == 0x7F) {
            used = 1;
            switch (byte) {
                case '\t':
                    key = Of(TKey::Tab);
                    break;
                case '\r':
                case '\n':
                    key = Of(TKey::Enter);
                    break;
                case 0x7F:
                case 0x08:
                    key = Of(TKey::Backspace);
                    break;
                case 0x0C:
                    key = Of(TKey::Redraw);
                    break;
                case 0x03:
                    key = Of(TKey::Interrupt);
                    break;
                case 0x1A:
                    key = Of(TKey::Suspend);
                    break;
                default:
                    break;  // other control keys mean nothing here
            }
        } else {
            char32_t code = 0;
            const int length = Utf8CharacterAt(Bytes, 0, code);
            if (length < 0) {
                return {};  // the rest of the character may still come
            }
            // A byte that starts no character is dropped alone.
            used = length == 0 ? 1 : static_cast<std::size_t>(length);
            if (length > 0 && !(code >= 0x80 && code <= 0x9F)) {
                key = Of(TKey::Character);
                key.Text = Bytes.substr(0, used);
            }
        }
        Bytes.erase(0, used);
        if (key.Kind != TKey::None) {
            return key;
        }
    }
    return {};
}
