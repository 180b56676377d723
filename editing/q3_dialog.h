// The three-choice query: a prompt and up to three answer buttons whose captions the caller
// gives, answering which one was pressed. It knows nothing of what the choices mean; the Edit
// command of the main dialog asks with it whether to add, remove or modify a task.
#pragma once

#include <span>
#include <string_view>

#include "shell/host/dialog.h"

// What the query answers. Cancel (Escape, the window's close button) gives 0, never the
// platform's usual 2, and no button gives 2.
constexpr int Query3Cancelled = 0;
constexpr int Query3First = 1;
constexpr int Query3Second = 3;
constexpr int Query3Third = 4;

class TQ3Dialog : public TDialog {
  public:
    // The texts are the caller's and must outlive the dialog. Button 1 is always shown, with
    // an empty caption if it is empty; an empty second or third text hides its button, and
    // the other buttons keep their places.
    TQ3Dialog(TWindow* parent, std::string_view templateName, const char* caption,
              const char* prompt, const char* button1Text, const char* button2Text,
              const char* button3Text);

    void SetupWindow() override;
    std::span<const TResponseEntry> Responses() const override;

    void CmButton1();
    void CmButton2();
    void CmButton3();
    void CmCancel();

  private:
    // The dialog's own caption; TWindow::Caption() is what the title bar shows now.
    const char* CaptionText;
    const char* Prompt;
    const char* Button1Text;
    const char* Button2Text;
    const char* Button3Text;
};
