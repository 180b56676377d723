// Activity log bytes as Print reads them and as the next append extends them: the printed
// pieces are the readable lines whole and in order, none longer than 79 characters; the log is
// offered for erasing only when nothing follows its first Ctrl-Z; and a line appended to any
// log is read back last, with the log then whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_folder.h"
#include "ledger/text_mode.h"
#include "report/report_print.h"
#include "shell/base/text_bytes.h"
#include "shell/files/file_store.h"

namespace {

void CheckPrintout(std::string_view bytes, const TLogPrintout& printout) {
    std::string joined;
    for (const std::string& piece : printout.Pieces) {
        if (CharacterCount(piece) > 79 || piece.find_first_of("\r\n\x1A") != std::string::npos) {
            __builtin_trap();
        }
        joined += piece;
    }
    std::string lines = TextModeText(BeforeCtrlZ(bytes));
    std::erase(lines, '\n');
    if (joined != lines) {
        __builtin_trap();
    }
    const std::size_t marker = bytes.find('\x1A');
    const bool whole = marker == std::string_view::npos ||
                       bytes.substr(marker).find_first_not_of('\x1A') == std::string_view::npos;
    if (printout.Whole != whole) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = fuzz_folder::Make("log_file_fuzzer", "hourvane.log");
    static const std::string file = folder + "/hourvane.log";

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckPrintout(bytes, LogPrintout(bytes));

    fuzz_folder::WriteFile(file, data, size);
    const std::string_view line = "05.11.1997 17:00:05 Shutting Down System\r\n";
    if (AppendLine(file, line) != TFileResult::Ok) {
        __builtin_trap();
    }
    const std::optional<std::string> extended = ReadWholeFile(file);
    if (!extended || *extended != std::string(BeforeCtrlZ(bytes)) + std::string(line)) {
        __builtin_trap();
    }
    const TLogPrintout after = LogPrintout(*extended);
    CheckPrintout(*extended, after);
    // A log written elsewhere may stop without a line end; the line then joins its last one.
    if (!after.Whole || !TextModeText(*extended).ends_with("17:00:05 Shutting Down System\n")) {
        __builtin_trap();
    }
    return 0;
}
