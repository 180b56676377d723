// The Qt 6 Widgets backend of the dialog host: every host window as a real window with one
// widget per control, message boxes, Save As and printing through Qt's own dialogs. It is the
// only place where the host meets Qt; it shows the host's state and gives it the user's input,
// and never decides what an input means.
#pragma once

#include <QString>
#include <map>
#include <memory>

#include "shell/host/common_dialogs.h"
#include "shell/host/dialog_backend.h"
#include "shell/host/window.h"
#include "shell/qt/qt_modal.h"

class TAccessibilityBusConnection;
class TCloseRequestFilter;

class QApplication;
class QWidget;
class TWindowView;

// Whether the Qt teardown of the platform connection can hang the process for good. Qt's Wayland
// client can: stopping its event thread races with a read the main thread has just prepared, which
// is then neither read nor cancelled, and its second event thread waits on that read forever. The
// compositor drops the windows with the connection, so such a process ends without the teardown.
bool QtTeardownMayHang();

class TQtBackend : public TDialogBackend {
  public:
    // Starts Qt for the program with main's arguments and installs itself as the backend.
    // Unless the arguments or QT_STYLE_OVERRIDE name a style, it draws with Fusion.
    // `desktopFileName` names the desktop entry (without ".desktop"), which Wayland takes as
    // the windows' application ID.
    TQtBackend(int& argc, char** argv, const char* desktopFileName);
    // Uses the QApplication the process runs already (the tests make their own).
    TQtBackend();
    ~TQtBackend() override;
    TQtBackend(const TQtBackend&) = delete;
    TQtBackend& operator=(const TQtBackend&) = delete;

    // The widget of a host window (nullptr when it has none), and of one of its controls.
    QWidget* WindowWidget(const TWindow& window) const;
    QWidget* ControlWidget(const TWindow& window, int id) const;
    // Runs inside every modal loop once it has started (dialogs, message boxes, Save As, the
    // print dialogs, the main window's loop), with the window the loop serves.
    void SetModalHook(TModalHook hook) { Hook = std::move(hook); }
    // The PDF file a print dialog proposes when the record names none: the one the entry
    // named, in the run's folder.
    QString DefaultPrintFile() const;
    // Whether a captioned frame draws its own title bar: chosen from the platform (see
    // qt_title_bar.h); a test sets it to see that frame on any platform. Set it before the
    // frame is created.
    void SetOwnTitleBars(bool own) { OwnTitleBars = own; }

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
    void RunEnded() override;

  private:
    void Install(bool styleNamed);
    std::unique_ptr<TCloseRequestFilter> CloseRequests;
    TWindowView* ViewOf(const TWindow* window) const;
    // The window a dialog or box belongs to, if it is on the screen.
    QWidget* OwnerWidget(const TWindow* owner) const;
    void RunLoop(TWindow& window);

    std::unique_ptr<QApplication> OwnApplication;
    std::unique_ptr<TAccessibilityBusConnection> BusConnection;  // goes before the application
    std::map<const TWindow*, TWindowView*> Views;
    TModalHook Hook;
    bool OwnTitleBars = false;
    TDialogBackend* Previous = nullptr;
};
