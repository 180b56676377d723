/*
 * Turns a message box type into plain data. The button list is built first, because the labels,
 * the default button and the answers for Escape and for an unanswered box are all derived from it.
 */
#include "shell/host/message_box.h"

#include <algorithm>

std::string AnswerLabel(int answer) {
    switch (answer) {
        case IDCANCEL:
            return "Cancel";
        case IDYES:
            return "&Yes";
        case IDNO:
            return "&No";
        default:
            return "OK";
    }
}

TMessageBoxLayout MessageBoxLayout(unsigned type) {
    TMessageBoxLayout layout;
    // The program asks only Yes/No questions; every other type is shown as an OK box.
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        layout.Answers = {IDYES, IDNO};
    } else {
        layout.Answers = {IDOK};
    }
    for (const int answer : layout.Answers) {
        layout.Labels.push_back(AnswerLabel(answer));
    }
    // The shifted field is the button's index: MB_YESNO | MB_DEFBUTTON2 is 0x104, which gives 1
    // and so IDNO. An OK box with the same flag is held to index 0.
    const std::size_t defaultIndex =
        std::min<std::size_t>((type & MB_DEFMASK) >> 8, layout.Answers.size() - 1);
    layout.DefaultAnswer = layout.Answers[defaultIndex];
    const auto has = [&](int answer) {
        return std::find(layout.Answers.begin(), layout.Answers.end(), answer) !=
               layout.Answers.end();
    };
    // A Yes/No box gives IDNO here, an OK box IDOK.
    layout.EscapeAnswer = has(IDCANCEL) ? IDCANCEL : has(IDNO) ? IDNO : layout.Answers.front();
    layout.UnansweredAnswer = layout.EscapeAnswer;
    switch (type & MB_ICONMASK) {
        case MB_ICONQUESTION:
            layout.Sign = "(?)";
            layout.IconName = "Question";
            break;
        case MB_ICONEXCLAMATION:
            layout.Sign = "(!)";
            layout.IconName = "Warning";
            break;
        default:
            break;
    }
    return layout;
}
