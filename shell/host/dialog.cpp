/*
 * Runs a template dialog through one modal loop and centres windows on the desktop. Construction
 * only points at the template and takes its caption and style; Execute creates the dialog, has the
 * backend show it and run its input, then returns the result.
 */
#include "shell/host/dialog.h"

#include <cstdint>

#include "shell/base/misuse.h"
#include "shell/host/application.h"
#include "shell/host/dialog_backend.h"

TDialog::TDialog(TWindow* parent, std::string_view templateName)
    : TDialog(parent, FindTemplate(templateName)) {}

TDialog::TDialog(TWindow* parent, const TDialogTemplate& dialogTemplate) : TWindow(parent) {
    DialogTemplate = &dialogTemplate;
    Title = DialogTemplate->Caption != nullptr ? DialogTemplate->Caption : "";
    Style = DialogTemplate->Style;
}

int TDialog::Execute() {
    if (Live()) {
        Misuse("Execute on " + WindowName(*this) +
               ", which is already running: a dialog runs one modal loop at a time");
    }
    // Once the run has ended, no dialog is created and the caller gets the answer of a cancel.
    if (RunHasEnded()) {
        return IDCANCEL;
    }
    Create();
    // A dialog no longer live after Create is never shown and runs no loop, yet its view is
    // released and its result returned.
    if (Live()) {
        DialogLoopStarted(*this);
        DialogBackend().WindowShown(*this);
        DialogBackend().RunModal(*this);
        DialogLoopEnded(*this);
        if (Live()) {
            Misuse("the backend's modal loop returned while " + WindowName(*this) +
                   " is still open");
        }
    }
    ReleaseView();
    return Result();
}

TRect GetDesktopWindowRect() {
    return DialogBackend().DesktopRect();
}

void CenterOnDesktop(TWindow& window) {
    // The original computes in 16-bit ints: every halving truncates toward zero on its own.
    const auto half = [](int value) {
        return static_cast<int16_t>(static_cast<int16_t>(value) / 2);
    };
    const TRect desktop = GetDesktopWindowRect();
    const TRect rect = window.GetWindowRect();
    // A desktop 1024 wide from 0 and a window 301 wide give 512 - 150 = 362; halving the
    // difference 723 once would give 361.
    const int x = static_cast<int16_t>(desktop.left + half(desktop.right - desktop.left) -
                                       half(rect.Width()));
    const int y = static_cast<int16_t>(desktop.top + half(desktop.bottom - desktop.top) -
                                       half(rect.Height()));
    window.SetWindowPos(x, y, rect.Width(), rect.Height(),
                        SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}
