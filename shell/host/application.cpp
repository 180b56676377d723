/*
 * Carries an application from the creation of its main window to the end of the message loop, and
 * can end that run early. The current application, the running modal dialogs and the ended flag
 * are state of the whole module, which the functions here share without a lock. Constructing an
 * application clears the ended flag, Run hands the main window to the backend's loop, and EndRun
 * closes dialogs, backend boxes and main window in that order.
 */
#include "shell/host/application.h"

#include <algorithm>
#include <vector>

#include "shell/base/misuse.h"
#include "shell/host/dialog_backend.h"

namespace {
TApplication* CurrentApplication = nullptr;
// The modal dialogs whose loops run now, outermost first.
std::vector<TWindow*> RunningDialogs;
bool Ended = false;
TRunEndListener Listener = nullptr;

void TellListener(bool ended) {
    if (Listener != nullptr) {
        Listener(ended);
    }
}
}  // namespace

void SetRunEndListener(TRunEndListener listener) {
    Listener = listener;
}

TApplication* GetApplication() {
    return CurrentApplication;
}

// The newest application becomes the current one. A null name is stored as an empty text, because
// a std::string must not be built from a null pointer.
TApplication::TApplication(const char* name) : AppName(name != nullptr ? name : "") {
    CurrentApplication = this;
    Ended = false;
    TellListener(false);
}

void EndRun() {
    if (Ended) {
        return;
    }
    // Set before anything is closed, so that a handler that calls EndRun again while closing
    // returns at once, and RunHasEnded already answers true there.
    Ended = true;
    TellListener(true);
    for (auto dialog = RunningDialogs.rbegin(); dialog != RunningDialogs.rend(); ++dialog) {
        (*dialog)->Destroy(IDCANCEL);
    }
    if (TDialogBackend* backend = InstalledDialogBackend(); backend != nullptr) {
        backend->RunEnded();
    }
    TWindow* main = CurrentApplication != nullptr ? CurrentApplication->GetMainWindow() : nullptr;
    if (main != nullptr) {
        // The application is asked, as for any close of the main window, but the run ends
        // whatever it answers: a logout does not wait.
        main->CloseWindow(IDCANCEL);
        main->Destroy(IDCANCEL);
    }
}

void TApplication::SetMainWindow(TFrameWindow* window) {
    // The old link is cleared before the new one is set, so passing the same window twice still
    // leaves it linked. Null leaves the application without a main window.
    if (MainWindow != nullptr) {
        MainWindow->MainOf = nullptr;
    }
    MainWindow = window;
    if (window != nullptr) {
        window->MainOf = this;
    }
}

void TApplication::MainWindowClosing(int result) {
    if (CanClose()) {
        MainWindow->Destroy(result);
    }
}

void TApplication::CloseRequested() {
    EndRun();
}

bool RunHasEnded() {
    return Ended;
}

void DialogLoopStarted(TWindow& dialog) {
    RunningDialogs.push_back(&dialog);
}

void DialogLoopEnded(TWindow& dialog) {
    // Searched by address instead of taking the last entry; a dialog that is not listed is
    // ignored.
    const auto found = std::find(RunningDialogs.begin(), RunningDialogs.end(), &dialog);
    if (found != RunningDialogs.end()) {
        RunningDialogs.erase(found);
    }
}

TApplication::~TApplication() {
    // With A and then B constructed, the destruction of A leaves B current and its ended flag
    // untouched.
    if (CurrentApplication == this) {
        CurrentApplication = nullptr;
        Ended = false;
        TellListener(false);
    }
}

int TApplication::Run() {
    InitMainWindow();
    if (MainWindow == nullptr) {
        Misuse("InitMainWindow set no main window: call SetMainWindow in it");
    }
    MainWindow->Create();
    // The window can already be closed when Create returns; then it is neither shown nor given a
    // loop.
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
        // Both links are set before the client is created, so they hold while its own setup runs.
        ClientOfFrame = Client;
        Client->FrameOfClient = this;
        Client->Create();
    }
    CreateView();
    if (Live()) {
        SetupWindow();
    }
}
