// The character-cell backend of the dialog host, on ncursesw: every host window drawn in a
// terminal at its place in cells, message boxes, Save As and the print dialog as dialogs of
// its own, the terminal's keys and mouse turned into the host's input events. It shows the
// host's state and never decides what an input means; it runs where there is a terminal and
// no display, over SSH, or when the user asks for it.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/host/common_dialogs.h"
#include "shell/host/dialog_backend.h"
#include "shell/host/window.h"
#include "shell/terminal/terminal_layout.h"
#include "shell/terminal/terminal_screen.h"

class TTerminalBackend : public TDialogBackend {
  public:
    // On the process's terminal, or on the one of `in` and `out` (a test's pseudo-terminal)
    // of type `term`; installs itself as the backend.
    TTerminalBackend(FILE* out = stdout, FILE* in = stdin, const char* term = nullptr);
    ~TTerminalBackend() override;
    TTerminalBackend(const TTerminalBackend&) = delete;
    TTerminalBackend& operator=(const TTerminalBackend&) = delete;

    // Runs each time the backend has drawn everything and waits for the next key, with the
    // window whose loop waits; a test looks at the screen here and types.
    using TIdleHook = std::function<void(TWindow& waiting)>;
    void SetIdleHook(TIdleHook hook) { Hook = std::move(hook); }
    const TTerminalScreen& Screen() const { return *Terminal; }
    // The signal that ended the run (Ctrl-C counts as SIGINT); 0: none did.
    int EndingSignal() const { return EndSignal; }
    // The printer dialog's and the PDF output's proposal when the record names none.
    std::string DefaultPrintFile() const;

    void WindowCreated(TWindow& window) override;
    void WindowShown(TWindow& window) override;
    void WindowDestroyed(TWindow& window) override;
    void StateChanged(TWindow& window, int id, TAspect aspect) override;
    void RunModal(TWindow& window) override;
    void RunMessageLoop(TFrameWindow& mainWindow) override;
    TSize WindowSize(const TWindow& window) override;
    TRect DesktopRect() override;
    int EditTextWidth(const TWindow& window, int id, std::string_view text) override;
    int EditTextRoom(const TWindow& window, int id) override;
    int ShowMessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                       unsigned type) override;
    bool GetSaveFileName(TOpenFileName& record) override;
    bool PrintDlg(TPrintDlg& record) override;

  private:
    struct TView {
        TWindow* Window = nullptr;
        bool Shown = false;
        std::map<int, TFieldState> Fields;
        // As last drawn: the window's outer rows shown, top to bottom, the cell where its
        // top-left cell stands, and how far a window larger than the terminal is scrolled.
        std::vector<int> Rows;
        int OriginX = 0, OriginY = 0;
        int ScrollX = 0, ScrollY = 0;
    };
    TView* ViewOf(const TWindow* window);
    bool IsClientOfFrame(const TWindow& window) const;
    // The window that takes the keys now: the top one shown (a frame's client for a frame).
    TWindow* InputWindow();
    void RunLoop(TWindow& window);
    void Draw();
    void DrawTooSmall();
    void Place(TView& view, TView* client, const TDrawnWindow& drawn, bool active);
    void ScrollList(TWindow& window, TControl& list, int rows);
    void Resized();
    void Dispatch(const TKey& key, TWindow& window);
    void MouseKey(const TKey& key, TWindow& window);

    std::unique_ptr<TTerminalScreen> Terminal;
    std::vector<std::unique_ptr<TView>> Views;  // bottom to top
    TCellGrid Grid;
    TSize Desktop;
    TIdleHook Hook;
    TDialogBackend* Previous = nullptr;
    int EndSignal = 0;
    bool TooSmall = false;
};
