/*
 * Turns the bits of a message box type into its buttons and the answers for Enter, Escape and no
 * reply at all. The button list is chosen first, since the other answers are picked from it.
 */
#include "shell/host/message_box.h"

#include <algorithm>

TMessageBoxLayout MessageBoxLayout(unsigned type) {
    TMessageBoxLayout layout;
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            layout.Answers = {IDOK, IDCANCEL};
            break;
        case MB_ABORTRETRYIGNORE:
            layout.Answers = {IDABORT, IDRETRY, IDIGNORE};
            break;
        case MB_YESNOCANCEL:
            layout.Answers = {IDYES, IDNO, IDCANCEL};
            break;
        case MB_YESNO:
            layout.Answers = {IDYES, IDNO};
            break;
        case MB_RETRYCANCEL:
            layout.Answers = {IDRETRY, IDCANCEL};
            break;
        default:
            layout.Answers = {IDOK};
            break;
    }
    // Yes and No with MB_DEFBUTTON2 give index 1, so No; an index past the last button is held to
    // the last.
    const std::size_t defaultIndex =
        std::min<std::size_t>((type & MB_DEFMASK) >> 8, layout.Answers.size() - 1);
    layout.DefaultAnswer = layout.Answers[defaultIndex];
    if (layout.Answers.size() == 1) {
        layout.EscapeAnswer = layout.Answers.front();
    } else if (std::find(layout.Answers.begin(), layout.Answers.end(), IDCANCEL) !=
               layout.Answers.end()) {
        layout.EscapeAnswer = IDCANCEL;
    }
    const bool hasNo =
        std::find(layout.Answers.begin(), layout.Answers.end(), IDNO) != layout.Answers.end();
    // A box of Yes and No has no Escape answer, so unanswered it gives No even when Yes is the
    // default.
    layout.UnansweredAnswer = layout.EscapeAnswer != 0 ? layout.EscapeAnswer
                              : hasNo                  ? IDNO
                                                       : layout.Answers.front();
    return layout;
}
