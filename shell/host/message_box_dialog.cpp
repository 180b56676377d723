/*
 * Lays out a message box in dialog units, runs it as a modal dialog and hands back the answer.
 * RunMessageBoxDialog takes the buttons from the box type's layout, has the backend measure text
 * and labels, fills a TBuiltTemplate and executes a TMessageBoxDialog on it. Button IDs are the
 * answers themselves, so the dialog's result needs no translation except for Escape.
 */
#include "shell/host/message_box_dialog.h"

#include <algorithm>

#include "shell/host/dialog.h"
#include "shell/host/message_box.h"

namespace {

constexpr uint32_t Child = WS_CHILD | WS_VISIBLE;
constexpr uint32_t BoxStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
// The box's margins and gaps, in dialog units: two character cells of the terminal across,
// one down.
constexpr int Margin = 8;
constexpr int SignWidth = 16;
constexpr int SignGap = 4;
constexpr int ButtonGap = 8;
constexpr int MinButtonWidth = 32;
constexpr int MinWidth = 96;

// A label 10 units wide gets the minimum of 32, one of 20 gets 36.
int ButtonWidth(std::string_view label, const TBoxMeasures& measures) {
    return std::max(MinButtonWidth, measures.LabelWidth(label) + 16);
}

class TMessageBoxDialog : public TDialog {
  public:
    TMessageBoxDialog(TWindow* parent, TBuiltTemplate& made, TMessageBoxLayout layout)
        : TDialog(parent, made.Template()), Layout(std::move(layout)) {}

    void SetupWindow() override {
        TDialog::SetupWindow();
        CenterOnDesktop(*this);
        SetFocus(Layout.DefaultAnswer);
    }

  protected:
    // Escape and the close button give the box's Escape answer; each button its own.
    void DefaultNotify(int id, int notification) override {
        if (notification != BN_CLICKED) {
            return;
        }
        // In a Yes/No box IDCANCEL belongs to no button, so it becomes IDNO; passed on as it is,
        // it would match no answer of the box.
        CloseWindow(id == IDCANCEL && !HasControl(IDCANCEL) ? Layout.EscapeAnswer : id);
    }

  private:
    TMessageBoxLayout Layout;
};

}  // namespace

TBuiltTemplate::TBuiltTemplate(std::string name, std::string caption, int width, int height)
    : Name(std::move(name)), Caption(std::move(caption)), Cx(width), Cy(height) {}

void TBuiltTemplate::Add(int id, TControlKind kind, uint32_t style, std::string text, int x, int y,
                         int width, int height) {
    // The control keeps a bare pointer to its text, so the string goes into the deque first:
    // push_back there leaves the earlier strings where they are.
    Texts.push_back(std::move(text));
    Controls.push_back({id, kind, Child | style, Texts.back().c_str(), x, y, width, height});
}

const TDialogTemplate& TBuiltTemplate::Template() {
    // Call this after the last Add: Made holds a span over Controls, and a later push_back may
    // move that storage.
    Made = {Name.c_str(), Caption.c_str(), "", 8, BoxStyle, 0, 0, Cx, Cy, Controls};
    return Made;
}

// Counts a gap after the last button too: two buttons of 32 give 80, though they cover only 72.
int ButtonRowWidth(const std::vector<std::pair<int, std::string>>& buttons,
                   const TBoxMeasures& measures) {
    int total = 0;
    for (const auto& [id, label] : buttons) {
        total += ButtonWidth(label, measures) + ButtonGap;
    }
    return total;
}

void AddButtonRow(TBuiltTemplate& made, const std::vector<std::pair<int, std::string>>& buttons,
                  int defaultId, int y, const TBoxMeasures& measures) {
    // The row starts on a whole character (four units across), so that it stands alike in
    // character cells and in pixels.
    const int characters = (made.Width() - ButtonRowWidth(buttons, measures) + ButtonGap) / 4;
    // With two buttons of 32 in a width of 96, (96 - 80 + 8) / 4 is 6 free characters; half of
    // them put the row at 12, leaving 12 on the right. A row too wide for the box starts at 0.
    int x = std::max(0, characters / 2) * 4;
    for (const auto& [id, label] : buttons) {
        const int width = ButtonWidth(label, measures);
        made.Add(id, TControlKind::Button,
                 WS_TABSTOP | (id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), label, x, y,
                 width, measures.ButtonHeight);
        x += width + ButtonGap;
    }
}

int RunMessageBoxDialog(TWindow* owner, const std::string& text, const std::string& caption,
                        unsigned type, const TBoxMeasures& measures) {
    const TMessageBoxLayout layout = MessageBoxLayout(type);
    std::vector<std::pair<int, std::string>> buttons;
    for (std::size_t i = 0; i < layout.Answers.size(); ++i) {
        buttons.emplace_back(layout.Answers[i], layout.Labels[i]);
    }
    const int textLeft = layout.Sign.empty() ? Margin : Margin + SignWidth + SignGap;
    const TSize textSize = measures.TextSize(text, measures.MaxWidth - textLeft - Margin);
    const int textWidth = std::max(4, textSize.cx);
    // The button row already ends in a gap as wide as a margin, so one more Margin is enough for
    // both sides.
    const int width = std::max(
        {textLeft + textWidth + Margin, ButtonRowWidth(buttons, measures) + Margin, MinWidth});
    const int buttonsTop = Margin + textSize.cy + Margin;
    TBuiltTemplate made(std::string(MessageBoxTemplateName), caption, width,
                        buttonsTop + measures.ButtonHeight + Margin);
    AddButtonRow(made, buttons, layout.DefaultAnswer, buttonsTop, measures);
    if (!layout.Sign.empty()) {
        made.Add(-1, TControlKind::Static, SS_LEFT | SS_NOPREFIX, layout.Sign, Margin, Margin,
                 SignWidth, 8);
    }
    made.Add(-1, TControlKind::Static, SS_LEFT | SS_NOPREFIX, text, textLeft, Margin, textWidth,
             std::max(16, textSize.cy));
    TMessageBoxDialog box(owner, made, layout);
    const int answer = box.Execute();
    // A result that is none of the box's answers becomes 0, which no button uses.
    return std::find(layout.Answers.begin(), layout.Answers.end(), answer) != layout.Answers.end()
               ? answer
               : 0;
}
