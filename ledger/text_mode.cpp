#include "ledger/text_mode.h"

#include <algorithm>
#include <cstring>

std::string_view BeforeCtrlZ(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\x1A'));
}

std::string TextModeText(std::string_view bytes) {
    std::string text(BeforeCtrlZ(bytes));
    MakeTextModeText(text);
    return text;
}

void MakeTextModeText(std::string& bytes) {
    bytes.resize(BeforeCtrlZ(bytes).size());
    std::size_t kept = bytes.find('\r');
    if (kept == std::string::npos) {
        return;
    }
    // Each run between two carriage returns moves down over the ones dropped before it.
    for (std::size_t from = kept + 1; from < bytes.size();) {
        const std::size_t cr = std::min(bytes.find('\r', from), bytes.size());
        std::memmove(bytes.data() + kept, bytes.data() + from, cr - from);
        kept += cr - from;
        from = cr + 1;
    }
    bytes.resize(kept);
}
