// Modal dialogs on named templates, and the centring rule every modal dialog of the program
// applies to itself. It runs no loop of its own: the backend runs it.
#pragma once

#include <string_view>

#include "shell/host/dialog_units.h"
#include "shell/host/window.h"

class TDialog : public TWindow {
  public:
    TDialog(TWindow* parent, std::string_view templateName);
    // On a template of the caller's own (a backend's boxes and common dialogs), which must
    // outlive the dialog.
    TDialog(TWindow* parent, const TDialogTemplate& dialogTemplate);
    // Creates the dialog, runs it modally through the backend and returns the code given
    // to CloseWindow. Nested calls nest their loops.
    int Execute();
};

// x = dl + (dr - dl)/2 - w/2, y likewise, each halving a 16-bit division truncated toward
// zero; moved without size, Z order, redraw or activation change.
void CenterOnDesktop(TWindow& window);
TRect GetDesktopWindowRect();
