// Frame windows and the application object: the title bar around one client window, the
// module's name, the main window and its message loop. The loop itself is the backend's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/host/window.h"

// A frame window: the title bar around one client window. Create creates the client first
// (its WindowCreated and SetupWindow come before the frame's WindowCreated), then sizes the
// frame around it. The frame closes when its client closes (asking the application's
// CanClose); a frame closed otherwise takes its client with it, without the client's
// handlers. It is always sized to its client.
class TFrameWindow : public TWindow {
  public:
    // The platform's frame style: an overlapped window with caption, system menu, sizing
    // border, minimise and maximise boxes, visible, clipping its children.
    static constexpr uint32_t DefaultStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN;

    TFrameWindow(TWindow* parent, std::string_view title, TWindow* client,
                 bool shrinkToClient = false);
    void Create() override;
    TWindow* ClientWindow() const { return Client; }
    void SetIcon(std::string_view iconName) { IconName = std::string(iconName); }
    const std::string& Icon() const { return IconName; }
    uint32_t& AttrStyle() { return Style; }
    uint32_t AttrStyle() const { return Style; }

  private:
    TWindow* Client;
    std::string IconName;
};

class TApplication {
  public:
    explicit TApplication(const char* name = nullptr);
    virtual ~TApplication();
    // InitMainWindow, creation and showing of the main window, the message loop; returns the
    // exit code when the main window is gone.
    int Run();
    virtual void InitMainWindow() {}
    virtual bool CanClose() { return true; }
    void SetMainWindow(TFrameWindow* window);
    TFrameWindow* GetMainWindow() const { return MainWindow; }
    const std::string& Name() const { return AppName; }

  private:
    friend class TWindow;
    // What the main window tells its application. Its CloseWindow: the window goes when
    // CanClose agrees. Its close button, a request from outside (the window manager, a
    // logout): the run ends whatever is open (EndRun).
    void MainWindowClosing(int result);
    void CloseRequested();

    std::string AppName;
    TFrameWindow* MainWindow = nullptr;
};
// The running application; its name is the caption of a box that names none.
TApplication* GetApplication();

// Ends the run at once, as a close request from outside to the main frame does: every modal
// dialog still running closes with 2 (innermost first), the backend closes its boxes and
// common dialogs, the frame closes with its client (the application's CanClose is asked, the
// client's handlers are not, and the run ends whatever CanClose answers), and until
// the next application is constructed no dialog or box opens any more (Execute gives 2; a box,
// and one that was open when the run ended, gives its unanswered answer: Escape's, else No) and
// the run-end listener is told (the program's entry stops
// the data files' writes there); the application's destruction ends that too. What a
// handler does after its dialog or box came back thus shows nothing and writes nothing.
void EndRun();
// Told true when a run ends and false when an application starts or goes: the host knows no
// files, so the entry connects whatever else must stop with the run.
using TRunEndListener = void (*)(bool ended);
void SetRunEndListener(TRunEndListener listener);
bool RunHasEnded();
// The modal dialogs whose loops run now, outermost first, as TDialog::Execute keeps them for
// EndRun.
void DialogLoopStarted(TWindow& dialog);
void DialogLoopEnded(TWindow& dialog);
