// What a terminal sends, or anything else on its input, through the backend's decoder, fed in
// the pieces the first byte chooses, with the wait for a sequence's end running out between
// some of them. Whatever comes out is sound: a character or an Alt key is one valid UTF-8
// character that is no control, a paste is valid UTF-8 without controls and of bounded size,
// a mouse report names a cell on the screen's side of the origin.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/base/text_bytes.h"
#include "shell/terminal/terminal_input_decoder.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

bool OneCharacter(const std::string& text) {
    char32_t code = 0;
    return !text.empty() && Utf8CharacterAt(text, 0, code) == static_cast<int>(text.size()) &&
           code >= 0x20 && code != 0x7F && !(code >= 0x80 && code <= 0x9F);
}

bool NoControls(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const int length = Utf8CharacterAt(text, at, code);
        if (length <= 0 || code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) {
            return false;
        }
        at += static_cast<std::size_t>(length);
    }
    return true;
}

void Take(TInputDecoder& decoder) {
    for (TKey key = decoder.Next(); key.Kind != TKey::None; key = decoder.Next()) {
        switch (key.Kind) {
            case TKey::Character:
            case TKey::Alt:
                Check(OneCharacter(key.Text));
                break;
            case TKey::Paste:
                Check(!key.Text.empty() && key.Text.size() <= 64 * 1024 && NoControls(key.Text));
                break;
            case TKey::Mouse:
                Check(key.X >= 0 && key.Y >= 0);
                break;
            default:
                Check(key.Text.empty());
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = 1 + data[0] % 16;
    const bool expire = (data[0] & 0x80) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    TInputDecoder decoder;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        decoder.Feed(bytes.substr(at, piece));
        Take(decoder);
        if (expire && decoder.Waiting()) {
            decoder.Expire();
            Take(decoder);
        }
    }
    decoder.Expire();
    Take(decoder);
    return 0;
}
