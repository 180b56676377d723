// The message boxes of a run without a window: each box is one line on standard error, in the
// form of a command-line program's messages ("hourvane: Error: Can't read HOURVANE.TSK"), and
// is answered as a box nobody answers is (its Escape or No answer, never a default Yes). Such a
// run opens no dialog: a dialog asked for is a mistake of the program and stops it.
#pragma once

#include <cstdio>
#include <string>

#include "shell/host/dialog_backend.h"

// The one line a box's text becomes: its line breaks (carriage returns) turned into blanks.
std::string ConsoleLine(const std::string& text);

class TConsoleMessages : public TDialogBackend {
  public:
    explicit TConsoleMessages(std::FILE* stream = stderr) : Stream(stream) {}
    void WindowCreated(TWindow& window) override;
    void WindowShown(TWindow&) override {}
    void WindowDestroyed(TWindow&) override {}
    void StateChanged(TWindow&, int, TAspect) override {}
    void RunModal(TWindow& window) override;
    void RunMessageLoop(TFrameWindow& mainWindow) override;
    TSize WindowSize(const TWindow&) override { return {}; }
    TRect DesktopRect() override { return {}; }
    int EditTextWidth(const TWindow&, int, std::string_view) override { return 0; }
    int EditTextRoom(const TWindow&, int) override { return 0; }
    int ShowMessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                       unsigned type) override;
    bool GetSaveFileName(TOpenFileName& record) override;
    bool PrintDlg(TPrintDlg& record) override;

  private:
    std::FILE* Stream;
};
