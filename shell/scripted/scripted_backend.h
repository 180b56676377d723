// The scripted backend: a full peer of the Qt backend without a display. A test says, per
// dialog template, what the user does when that dialog opens, and which answer each message
// box gets, in order; every box shown is recorded. An unexpected dialog or box, or a dialog
// still open when its steps are done, fails the test with the dialog's name.
//
//  [X] Windows and controls: state shown by the host itself, nothing to draw
//  [X] Input: every input event of the host: type, keys at the selection, the edit keys, a
//      selection, Tab, click, Enter, Escape, close, Space, arrows, Alt+mnemonic, a letter on a
//      button, list keys, type-ahead, select, double click, scroll, focus
//  [X] Modal loops (nested), the main window's message loop
//  [X] Message boxes: the host's message-box dialog, answered as queued (a button, Enter,
//      Escape, its close, the run ended); text, caption, type and owner recorded
//  [X] Save As: scripted answer
//  [X] Printing: a recording printer with settable metrics and injectable failures
//  [X] Desktop rectangle and window sizes from fixed base units
//  [X] Edit widths: a fixed advance per character (the font's base unit), the field's pixels
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/host/dialog_host.h"
#include "shell/scripted/scripted_user.h"

struct TRecordedBox {
    std::string Text;
    std::string Caption;
    unsigned Type = 0;
    TWindow* Owner = nullptr;
    std::string OwnerTemplate;  // name of the owner's template, "" for none
    int Answer = 0;             // the button pressed; 0 when the box closed without one
};

// One call recorded by the printer: "StartDoc Hourvane Report", "StartPage", "TextOut 10 20 x",
// "EndPage", "EndDoc". A call refused by an injected failure is recorded with Failed set.
struct TPrinterCall {
    std::string Name;
    int X = 0, Y = 0;
    std::string Text;
    bool Failed = false;
    std::string PdfFileName{};  // StartDoc's
};

class TRecordingPrinter {
  public:
    TTextMetric Metrics{.tmHeight = 50,
                        .tmAscent = 40,
                        .tmDescent = 10,
                        .tmAveCharWidth = 25,
                        .tmMaxCharWidth = 25};
    int HorzRes = 2400, VertRes = 3300, LogPixelsX = 300, LogPixelsY = 300;
    // Failures to inject: the call fails when its count (1-based) reaches the number.
    bool FailTextMetrics = false;
    int FailStartDocAt = 0, FailStartPageAt = 0, FailEndPageAt = 0, FailEndDocAt = 0;

    std::vector<TPrinterCall> Calls;
    int StartDocs = 0, StartPages = 0, EndPages = 0, EndDocs = 0;
    int DeletedDCs = 0;  // device contexts released ("DeleteDC")
    // Every document's pages as text lines, for checking what was printed.
    std::vector<std::vector<std::string>> Pages;
};

using TSteps = std::function<void(TUser&)>;
using TSaveAsAnswer = std::function<bool(TOpenFileName&)>;
using TPrintDlgAnswer = std::function<bool(TPrintDlg&)>;

class TScriptedBackend : public TDialogBackend {
  public:
    TScriptedBackend();
    ~TScriptedBackend() override;  // fails the test for steps and answers left unused

    // The steps of the next time `templateName` opens (queued per template, first in first out).
    void OnDialog(const std::string& templateName, TSteps steps);
    // The answer of the next message box (IDOK, IDYES, IDNO); it must be one of its buttons.
    void AnswerBox(int answer);
    // The next message box is answered with Enter (its default button) or with Escape (which
    // fails the test on a box that refuses it).
    void AnswerBoxWithEnter();
    void AnswerBoxWithEscape();
    // The next message box is closed with its title bar's close (the window manager's).
    void AnswerBoxWithClose();
    // The next message box is not answered: while it is open the main frame is closed from
    // outside (a logout, the window manager), which ends the run and closes the box.
    void EndRunInBox();
    // Boxes with only an OK button are answered OK once the queued answers are used up, for
    // tests whose point is which boxes a run shows (they are recorded all the same).
    void AnswerOkBoxes() { OkBoxesAnswered = true; }
    void OnSaveAs(TSaveAsAnswer answer);
    // The next print dialog; without one, it answers OK with the recording printer.
    void OnPrintDlg(TPrintDlgAnswer answer);

    const std::vector<TRecordedBox>& Boxes() const { return RecordedBoxes; }
    std::vector<std::string> BoxTexts() const;
    // Names of the templates of the dialogs opened, in order.
    const std::vector<std::string>& DialogsOpened() const { return Opened; }
    TRecordingPrinter& Printer() { return RecordingPrinter; }
    std::unique_ptr<TPrintDC> MakePrinterDC();
    // The records of the Save As calls, copied when the dialog ran.
    struct TSaveAsCall {
        std::string Filter;  // NULs shown as '|'
        int FilterIndex = 0;
        std::string File, InitialDir, DefExt;
        unsigned Flags = 0;
    };
    const std::vector<TSaveAsCall>& SaveAsCalls() const { return SaveAs; }
    // The Flags of every print dialog run, in order.
    const std::vector<unsigned>& PrintDlgCalls() const { return PrintCalls; }
    // Every StateChanged the host reported, in order.
    struct TStateChange {
        const TWindow* Window = nullptr;
        std::string Template;  // "" for a window without one
        int Id = 0;
        TAspect Aspect = TAspect::Text;
    };
    const std::vector<TStateChange>& StateChanges() const { return Changes; }
    void ClearStateChanges() { Changes.clear(); }

    TRect Desktop{0, 0, 640, 480};
    TBaseUnits Base8{6, 13};   // "MS Sans Serif" 8 point
    TBaseUnits Base10{7, 16};  // 10 point fonts
    int CaptionHeight = 19;    // title bar of a dialog with a caption
    int FrameBorder = 4;       // each side of a modal or frame border
    // Every character of an edit is as wide as the base unit of its dialog's font; a bordered
    // edit shows its text inside the border and a margin on each side.
    int EditInset = 2;

    // TDialogBackend
    void WindowCreated(TWindow& window) override;
    void WindowShown(TWindow& window) override;
    void WindowDestroyed(TWindow& window) override;
    void StateChanged(TWindow& window, int id, TAspect aspect) override;
    void RunModal(TWindow& window) override;
    void RunMessageLoop(TFrameWindow& mainWindow) override;
    TSize WindowSize(const TWindow& window) override;
    TRect DesktopRect() override { return Desktop; }
    int EditTextWidth(const TWindow& window, int id, std::string_view text) override;
    int EditTextRoom(const TWindow& window, int id) override;
    int ShowMessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                       unsigned type) override;
    bool GetSaveFileName(TOpenFileName& record) override;
    bool PrintDlg(TPrintDlg& record) override;

  private:
    TBaseUnits BaseOf(const TWindow& window) const;
    void RunSteps(TWindow& stepsWindow, TWindow& loopWindow);
    void RunBox(TWindow& box);

    // What the user does in each box open now, innermost last (0: nothing was queued).
    struct TBoxScript {
        int Answer = 0;
        std::string Description;
    };
    std::vector<TBoxScript> BoxScripts;
    std::map<std::string, std::deque<TSteps>> Steps;
    std::deque<int> Answers;
    bool OkBoxesAnswered = false;
    std::deque<TSaveAsAnswer> SaveAsAnswers;
    std::deque<TPrintDlgAnswer> PrintAnswers;
    std::vector<TRecordedBox> RecordedBoxes;
    std::vector<std::string> Opened;
    std::vector<TSaveAsCall> SaveAs;
    std::vector<unsigned> PrintCalls;
    std::vector<TStateChange> Changes;
    TRecordingPrinter RecordingPrinter;
    TDialogBackend* Previous = nullptr;
};
