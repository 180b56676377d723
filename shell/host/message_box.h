// What each message box type means: its buttons in order with their labels, the answer each
// gives, the default button, the answer of Escape and of the close button, the icon's sign and
// name. Every backend shows boxes by this; none decides it.
#pragma once

#include <string>
#include <vector>

#include "shell/host/platform_constants.h"

struct TMessageBoxLayout {
    std::vector<int> Answers;         // IDOK, IDCANCEL, IDYES, ... in the order of the buttons
    std::vector<std::string> Labels;  // "OK", "&Yes", "&No", "Cancel", button by button
    int DefaultAnswer = IDOK;         // the button Enter presses, from MB_DEFBUTTON2
    // Escape and the close button: the box's Cancel, else its No, else its OK, as a box answers
    // them on this desktop.
    int EscapeAnswer = IDOK;
    // What a box that nobody answered gives (one open or asked for when the run ended, one
    // closed without an answer): its Escape answer, never a default Yes. TWindow::MessageBox
    // applies it, for every backend.
    int UnansweredAnswer = IDOK;
    std::string Sign;      // the icon as text: "(?)", "(!)", "" for none
    std::string IconName;  // what a screen reader calls the icon: "Question", "Warning", ""
};
TMessageBoxLayout MessageBoxLayout(unsigned type);
// The label of the button that gives `answer`, its mnemonic marked with '&'.
std::string AnswerLabel(int answer);
