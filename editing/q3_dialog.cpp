/*
 * Puts the caller's texts on the template's controls and turns the pressed button into the
 * dialog's result. Responses routes each command to its own Cm method, which does nothing but
 * close the window with a Query3 code. AskEditChoice reads that code from Execute.
 */
#include "editing/q3_dialog.h"

#include "resources/templates.h"

TQ3Dialog::TQ3Dialog(TWindow* parent, std::string_view templateName, const char* caption,
                     const char* prompt, const char* button1Text, const char* button2Text,
                     const char* button3Text)
    : TDialog(parent, templateName),
      CaptionText(caption),
      Prompt(prompt),
      Button1Text(button1Text),
      Button2Text(button2Text),
      Button3Text(button3Text) {}

std::span<const TResponseEntry> TQ3Dialog::Responses() const {
    // The first button has the control id IDOK but answers Query3First, so control ids and answers
    // must not be mixed up.
    static constexpr TResponseEntry table[] = {
        OnCommand<&TQ3Dialog::CmButton1>(IDOK),
        OnCommand<&TQ3Dialog::CmButton2>(Query3Button2),
        OnCommand<&TQ3Dialog::CmButton3>(Query3Button3),
        OnCommand<&TQ3Dialog::CmCancel>(IDCANCEL),
    };
    return table;
}

void TQ3Dialog::SetupWindow() {
    TDialog::SetupWindow();
    CenterOnDesktop(*this);
    SetCaption(CaptionText);
    SetDlgItemText(Query3PromptText, Prompt);
    SetDlgItemText(IDOK, Button1Text);
    // Reads the first character, so an unused button needs an empty string, not a null pointer.
    if (Button2Text[0] == '\0') {
        ShowWindow(Query3Button2, SW_HIDE);
    } else {
        SetDlgItemText(Query3Button2, Button2Text);
    }
    if (Button3Text[0] == '\0') {
        ShowWindow(Query3Button3, SW_HIDE);
    } else {
        SetDlgItemText(Query3Button3, Button3Text);
    }
}

void TQ3Dialog::CmButton1() {
    CloseWindow(Query3First);
}

void TQ3Dialog::CmButton2() {
    CloseWindow(Query3Second);
}

void TQ3Dialog::CmButton3() {
    CloseWindow(Query3Third);
}

void TQ3Dialog::CmCancel() {
    CloseWindow(Query3Cancelled);
}
