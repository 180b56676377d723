// The application shell: the application object, the main frame around the main dialog, and
// the program's entry. It does no work of its own beyond placing the frame; the run itself
// starts and ends in the main dialog.
#pragma once

#include <memory>
#include <string>

#include "shell/host/application.h"

class TMainDialog;
class TRun;

// The frame titled "Hourvane" around the main dialog, centred on the desktop once set up.
class TTestWindow : public TFrameWindow {
  public:
    TTestWindow(TWindow* parent, const char* title, TWindow* client);
    void SetupWindow() override;
};

// Constructed without a name, so a message box that names no caption has an empty title. The
// main dialog works on `run`, which outlives the application.
class TTestApp : public TApplication {
  public:
    explicit TTestApp(TRun& run);
    ~TTestApp() override;
    bool CanClose() override { return true; }
    void InitMainWindow() override;

  private:
    TRun& MainRun;  // TApplication::Run is the message loop
    std::unique_ptr<TMainDialog> MainDialog;
    std::unique_ptr<TTestWindow> MainFrame;
};

// The frame's own centring: the difference halved once, as a signed 16-bit division.
int FramePosition(int desktopStart, int desktopEnd, int outerSize);

// The windowed run on `run`, whose folder is held.
int OwlMain(int argc, char* argv[], TRun& run);

// What the entry hands the platform once, for main and for the tests' runs of the program
// alike: the program's resources, its name and default PDF file in the run's `folder`, and
// the end of a run stopping every data file's writes.
void ConnectProgram(const std::string& folder);
