/*
 * Cuts the bytes at Ctrl-Z first, then copies the runs between carriage returns.
 */
#include "ledger/text_mode.h"

std::string_view BeforeCtrlZ(std::string_view bytes) {
    // Without a Ctrl-Z, find gives npos and substr keeps everything.
    return bytes.substr(0, bytes.find('\x1A'));
}

std::string TextModeText(std::string_view bytes) {
    bytes = BeforeCtrlZ(bytes);
    std::string text;
    text.reserve(bytes.size());
    std::size_t start = 0;
    for (std::size_t cr; (cr = bytes.find('\r', start)) != std::string_view::npos; start = cr + 1) {
        text.append(bytes.substr(start, cr - start));
    }
    // The run after the last CR: "a\r\nb" appends "a" above and "\nb" here.
    text.append(bytes.substr(start));
    return text;
}
