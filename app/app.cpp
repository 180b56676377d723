#include "app/app.h"

#include <cstdint>

#include "resources/module.h"
#include "resources/templates.h"
#include "selector/main_dialog.h"
#include "shell/files/file_calls.h"
#include "shell/host/dialog.h"
#include "shell/host/program_facts.h"

namespace {
constexpr const char* ProgramName = "Hourvane";
// What a printer proposes where the program names no file (the report names its own).
constexpr const char* DefaultPdfName = "hourvane.pdf";
// The frame keeps the platform's style without system menu, sizing border and the minimise
// and maximise boxes (0xFFF0FFFF).
constexpr uint32_t FrameStyleMask = ~(WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
// 0x021C: moved only, without a new Z order, redrawing or activation.
constexpr unsigned FramePlacementFlags =
    SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
}  // namespace

int FramePosition(int desktopStart, int desktopEnd, int outerSize) {
    return desktopStart + static_cast<int16_t>(desktopEnd - desktopStart - outerSize) / 2;
}

TTestWindow::TTestWindow(TWindow* parent, const char* title, TWindow* client)
    : TFrameWindow(parent, title, client) {}

void TTestWindow::SetupWindow() {
    TFrameWindow::SetupWindow();
    const TRect desktop = GetDesktopWindowRect();
    const TRect frame = GetWindowRect();
    const int x = FramePosition(desktop.left, desktop.right, frame.Width());
    const int y = FramePosition(desktop.top, desktop.bottom, frame.Height());
    SetWindowPos(x, y, frame.Width(), frame.Height(), FramePlacementFlags);
}

TTestApp::TTestApp(TRun& run) : TApplication(nullptr), MainRun(run) {}

// The frame and the dialog are released only here, after the message loop has ended.
TTestApp::~TTestApp() = default;

void TTestApp::InitMainWindow() {
    MainDialog = std::make_unique<TMainDialog>(nullptr, MainTemplate, MainRun);
    MainFrame = std::make_unique<TTestWindow>(nullptr, ProgramName, MainDialog.get());
    MainFrame->AttrStyle() &= FrameStyleMask;
    SetMainWindow(MainFrame.get());
    MainFrame->SetIcon(FrameIcon);
}

void ConnectProgram(const std::string& folder) {
    SetResourceModule(&ProgramModule());
    SetProgramFacts({ProgramName, DefaultPdfName, folder});
    SetRunEndListener(StopDataWrites);
}

int OwlMain(int, char*[], TRun& run) {
    TTestApp app(run);
    return app.Run();
}
