#include "shell/app.h"

#include <cstdint>

#include "resources/module.h"
#include "resources/templates.h"
#include "selector/main_dialog.h"

namespace {
// What remains of the platform's frame style without system menu, sizing border and the
// minimise and maximise boxes.
constexpr uint32_t FrameStyleMask = 0xFFF0FFFF;
constexpr unsigned FramePlacementFlags = 0x021C;
}  // namespace

int FramePosition(int desktopStart, int desktopEnd, int outerSize) {
    return desktopStart + static_cast<int16_t>(desktopEnd - desktopStart - outerSize) / 2;
}

TTestWindow::TTestWindow(TWindow* parent, const char* title, TWindow* client)
    : TFrameWindow(parent, title, client, true) {}

void TTestWindow::SetupWindow() {
    TFrameWindow::SetupWindow();
    const TRect desktop = GetDesktopWindowRect();
    const TRect frame = GetWindowRect();
    const int x = FramePosition(desktop.left, desktop.right, frame.Width());
    const int y = FramePosition(desktop.top, desktop.bottom, frame.Height());
    SetWindowPos(x, y, frame.Width(), frame.Height(), FramePlacementFlags);
}

TTestApp::TTestApp() : TApplication(nullptr) {}

// The frame and the dialog are released only here, after the message loop has ended.
TTestApp::~TTestApp() = default;

void TTestApp::InitMainWindow() {
    MainDialog = std::make_unique<TMainDialog>(nullptr, MainTemplate);
    MainFrame = std::make_unique<TTestWindow>(nullptr, "Hourvane", MainDialog.get());
    MainFrame->AttrStyle() &= FrameStyleMask;
    SetMainWindow(MainFrame.get());
    MainFrame->SetIcon(FrameIcon);
}

int OwlMain(int, char*[]) {
    TTestApp app;
    return app.Run();
}
