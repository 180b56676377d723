/*
 * Stands in for a dialog backend when there is no window: a message box becomes one line on the
 * stream and is answered at once, while creating or running a window, or asking for a file or
 * print dialog, goes to Misuse.
 */
#include "app/console_messages.h"

#include "shell/base/misuse.h"
#include "shell/host/message_box.h"
#include "shell/host/window.h"

std::string ConsoleLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            // A run of breaks leaves one blank and a leading break none: "\r\nError:\r\ndisk\r"
            // becomes "Error: disk".
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

void TConsoleMessages::WindowCreated(TWindow& window) {
    Misuse("a run without a window created " + WindowName(window));
}

void TConsoleMessages::RunModal(TWindow& window) {
    Misuse("a run without a window ran " + WindowName(window));
}

void TConsoleMessages::RunMessageLoop(TFrameWindow&) {
    Misuse("a run without a window ran a message loop");
}

int TConsoleMessages::ShowMessageBox(TWindow*, const std::string& text, const std::string&,
                                     unsigned type) {
    std::fprintf(Stream, "hourvane: %s\n", ConsoleLine(text).c_str());
    std::fflush(Stream);
    // The answer depends on the box's type alone, so the caller goes on without waiting for input.
    return MessageBoxLayout(type).UnansweredAnswer;
}

bool TConsoleMessages::GetSaveFileName(TOpenFileName&) {
    Misuse("a run without a window asked for Save As");
}

bool TConsoleMessages::PrintDlg(TPrintDlg&) {
    Misuse("a run without a window asked for the print dialog");
}
