// Message boxes as QMessageBox: the icon, the buttons and the default button of each type, and
// the answer codes of the original platform. Escape answers Cancel where the box has it and OK
// on a box with OK only; on other boxes it does nothing, and neither does the close button.
#pragma once

#include <QWidget>
#include <string>

#include "shell/qt/qt_modal.h"

// Runs the box modally over `owner` (nullptr: over no window) and returns the answer's code.
// `ownTitleBar`: the box draws its title bar itself, as the frame does (qt_title_bar.h).
int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                  unsigned type, bool ownTitleBar, const TModalHook& hook);
