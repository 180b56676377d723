/*
 * Runs a program's main window from creation to the end of its message loop. Run has
 * InitMainWindow supply the window, creates it, hands it to the dialog backend and releases its
 * view once it is closed. A frame creates its client before its own view.
 */
#include "shell/application.h"

#include "shell/dialog_backend.h"
#include "shell/misuse.h"

namespace {
TApplication* CurrentApplication = nullptr;
}

TApplication* GetApplication() {
    return CurrentApplication;
}

TApplication::TApplication(const char* name) : AppName(name != nullptr ? name : "") {
    CurrentApplication = this;
}

TApplication::~TApplication() {
    // An application constructed later has taken over the pointer, which must then survive this
    // one's end.
    if (CurrentApplication == this) {
        CurrentApplication = nullptr;
    }
}

int TApplication::Run() {
    InitMainWindow();
    if (MainWindow == nullptr) {
        Misuse("InitMainWindow set no main window: call SetMainWindow in it");
    }
    MainWindow->Create();
    // Creation may already have closed the window; it is then neither shown nor given a loop.
    if (!MainWindow->IsClosed()) {
        DialogBackend().WindowShown(*MainWindow);
        DialogBackend().RunMessageLoop(*MainWindow);
    }
    if (!MainWindow->IsClosed()) {
        Misuse("the backend's message loop returned while the main window is still open");
    }
    MainWindow->ReleaseView();
    // The frame's destruction ends the loop with status 0, as the platform's quit message has.
    return 0;
}

TFrameWindow::TFrameWindow(TWindow* parent, std::string_view title, TWindow* client,
                           bool shrinkToClient)
    : TWindow(parent), Client(client) {
    // A frame here is always sized to its client, so shrinkToClient changes nothing.
    (void)shrinkToClient;
    Title = std::string(title);
    Style = DefaultStyle;
}

void TFrameWindow::Create() {
    if (Live()) {
        Misuse("Create on " + WindowName(*this) + ", which exists already");
    }
    CreateControls();
    if (Client != nullptr) {
        // Both links are set before the client's Create, so code running inside it finds them.
        ClientOfFrame = Client;
        Client->FrameOfClient = this;
        Client->Create();
    }
    CreateView();
    if (Live()) {
        SetupWindow();
    }
}
