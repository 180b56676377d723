// What each message box type means: its buttons in order, the answer each gives, the default
// button, and the answer of Escape and of the close button (none for a box without a Cancel
// that has more than one button). Both backends show boxes by this; neither decides it.
#pragma once

#include <vector>

#include "shell/host/platform_constants.h"

struct TMessageBoxLayout {
    std::vector<int> Answers;  // IDOK, IDCANCEL, IDYES, ... in the order of the buttons
    int DefaultAnswer = IDOK;  // the button Enter presses, from MB_DEFBUTTON2 and 3
    int EscapeAnswer = 0;      // 0: Escape and the close button do nothing
    // What a box that nobody answered gives (one open or asked for when the run ended, or one
    // a test did not expect): its Escape answer, else its No, never a default Yes.
    int UnansweredAnswer = IDOK;
};
TMessageBoxLayout MessageBoxLayout(unsigned type);
