// The host's own message box: a dialog on a template laid out here from the box's text, icon
// sign and buttons (the message-box layout's), for the backends that show a box as a dialog
// of the host (the terminal and the scripted one). Its keys, focus and buttons are the host's
// like those of any dialog; the backend only measures. Also the template a backend builds
// control by control for a dialog of its own (Save As, the printer).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/host/dialog_units.h"
#include "shell/host/resource_module.h"

class TWindow;

// A template made at run time, in dialog units, keeping the texts its controls point to for
// as long as it lives (it must outlive its dialog).
class TBuiltTemplate {
  public:
    TBuiltTemplate(std::string name, std::string caption, int width, int height);
    void Add(int id, TControlKind kind, uint32_t style, std::string text, int x, int y, int width,
             int height);
    const TDialogTemplate& Template();
    int Width() const { return Cx; }
    int Height() const { return Cy; }

  private:
    std::string Name, Caption;
    int Cx, Cy;
    std::deque<std::string> Texts;  // stable addresses
    std::vector<TControlTemplate> Controls;
    TDialogTemplate Made{};
};

// The name of the box's template, by which a backend knows a box among its dialogs.
inline constexpr std::string_view MessageBoxTemplateName = "message box";

// What a backend measures for a box, in dialog units.
struct TBoxMeasures {
    // The size of `text` wrapped at words to at most `width`.
    std::function<TSize(std::string_view text, int width)> TextSize;
    // The width of a button's label as shown (without its mnemonic marker).
    std::function<int(std::string_view label)> LabelWidth;
    int ButtonHeight = 14;
    int MaxWidth = 240;  // the widest box the backend shows
};

// Push buttons of (ID, label) in a row at `y`, centred in `width`; `defaultId` the default one.
void AddButtonRow(TBuiltTemplate& made, const std::vector<std::pair<int, std::string>>& buttons,
                  int defaultId, int y, const TBoxMeasures& measures);
int ButtonRowWidth(const std::vector<std::pair<int, std::string>>& buttons,
                   const TBoxMeasures& measures);

// Runs the box modally, owned by `owner`, centred on the desktop, the focus on its default
// button. Returns the answer of the button pressed, or 0 when the box closed without one (the
// run ended): what that means is TWindow::MessageBox's to say.
int RunMessageBoxDialog(TWindow* owner, const std::string& text, const std::string& caption,
                        unsigned type, const TBoxMeasures& measures);
