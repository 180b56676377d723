#include "shell/host/message_box.h"

#include <algorithm>

TMessageBoxLayout MessageBoxLayout(unsigned type) {
    TMessageBoxLayout layout;
    // The program asks only Yes/No questions; every other type is shown as an OK box.
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        layout.Answers = {IDYES, IDNO};
    } else {
        layout.Answers = {IDOK};
    }
    const std::size_t defaultIndex =
        std::min<std::size_t>((type & MB_DEFMASK) >> 8, layout.Answers.size() - 1);
    layout.DefaultAnswer = layout.Answers[defaultIndex];
    if (layout.Answers.size() == 1) {
        layout.EscapeAnswer = layout.Answers.front();
    }
    const bool hasNo =
        std::find(layout.Answers.begin(), layout.Answers.end(), IDNO) != layout.Answers.end();
    layout.UnansweredAnswer = layout.EscapeAnswer != 0 ? layout.EscapeAnswer
                              : hasNo                  ? IDNO
                                                       : layout.Answers.front();
    return layout;
}
