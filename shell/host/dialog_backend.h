// The contract between the host and a backend: the host reports windows and state changes,
// the backend shows them, runs the loops and the common dialogs, and measures windows. One
// backend is installed at a time (the Qt one, or the tests' scripted one).
#pragma once

#include <string>
#include <string_view>

#include "shell/host/dialog_units.h"

class TWindow;
class TFrameWindow;
struct TOpenFileName;
struct TPrintDlg;
enum class TAspect;

class TDialogBackend {
  public:
    virtual ~TDialogBackend() = default;
    // The window exists in the host with its controls; build its view (not yet shown).
    virtual void WindowCreated(TWindow& window) = 0;
    // Show a window created earlier (a modal dialog just before its loop, the main frame).
    virtual void WindowShown(TWindow& window) = 0;
    // After the window's loop has ended (a frame's client just before the frame), or from the
    // window's destructor when it never ran one.
    virtual void WindowDestroyed(TWindow& window) = 0;
    // Control `id` (0: the window itself) changed in the aspect given; only real changes
    // are reported, each once.
    virtual void StateChanged(TWindow& window, int id, TAspect aspect) = 0;
    // Runs input for `window` until window.IsClosed(). A window closes only inside a host call
    // (an input event's handlers), and says so with StateChanged(window, 0, Visible).
    virtual void RunModal(TWindow& window) = 0;
    // The message loop of the main window; returns when it is closed.
    virtual void RunMessageLoop(TFrameWindow& mainWindow) = 0;
    // Outer size in pixels of a window with this template (frame decorations included), or
    // of a frame around a client of the given size.
    virtual TSize WindowSize(const TWindow& window) = 0;
    virtual TRect DesktopRect() = 0;
    // For the visible-width rule of edit `id` of `window`: how wide `text` is in the edit's font,
    // and how wide the area is that shows its text, both in pixels. A backend only measures.
    virtual int EditTextWidth(const TWindow& window, int id, std::string_view text) = 0;
    virtual int EditTextRoom(const TWindow& window, int id) = 0;
    // The answer of the button pressed, or 0 when the box closed without one; the host says
    // what an unanswered box gives.
    virtual int ShowMessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                               unsigned type) = 0;
    virtual bool GetSaveFileName(TOpenFileName& record) = 0;
    virtual bool PrintDlg(TPrintDlg& record) = 0;
    // The run has ended (EndRun): any message box or common dialog still open is to close now,
    // as with its Escape answer.
    virtual void RunEnded() {}
};
// Installs `backend` (nullptr: none) and returns the one that was installed before.
TDialogBackend* SetDialogBackend(TDialogBackend* backend);
// Stops the program with a sentence when none is installed.
TDialogBackend& DialogBackend();
// The installed backend, or nullptr.
TDialogBackend* InstalledDialogBackend();
