// The scripted backend of the tests. It provides, as the Qt backend does:
//
//  [X] Windows and controls: the host's state is the view; StateChanged calls are recorded
//  [X] Input: TUser gives the host's input events, as a user would
//  [X] Modal loops (nested) and the main window's message loop: the queued steps run in them
//  [X] Message boxes: the host's message-box dialog, the queued answer pressed in it; every
//      box recorded
//  [X] Save As: scripted answers, every call recorded
//  [X] Printing: the recording printer; a print dialog without an answer says OK
//  [X] Desktop rectangle and window sizes from fixed base units
//  [X] Edit widths: a fixed advance per character (the font's base unit), the field's pixels
#include "shell/scripted/scripted_backend.h"

#include <string>
#include <utility>

#include "shell/base/text_bytes.h"
#include "shell/host/application.h"
#include "shell/scripted/script_failure.h"

namespace {

// A failAt of 0 injects nothing. Otherwise the failure lasts: with failAt 2, call 1 succeeds and
// calls 2, 3 and later ones fail.
bool FailsAt(int failAt, int count) {
    return failAt > 0 && count >= failAt;
}

// Records into the backend's printer; the backend outlives every context it hands out.
class TRecordingDC : public TPrintDC {
  public:
    explicit TRecordingDC(TRecordingPrinter& printer) : Printer(printer) {}
    ~TRecordingDC() override { ++Printer.DeletedDCs; }

    bool GetTextMetrics(TTextMetric& metrics) override {
        if (Printer.FailTextMetrics) {
            return false;
        }
        metrics = Printer.Metrics;
        return true;
    }

    int GetDeviceCaps(int index) override {
        switch (index) {
            case HORZRES:
                return Printer.HorzRes;
            case VERTRES:
                return Printer.VertRes;
            case LOGPIXELSX:
                return Printer.LogPixelsX;
            case LOGPIXELSY:
                return Printer.LogPixelsY;
            default:
                TFailure() << "GetDeviceCaps(" << index << ") is not a capability of the printer";
                return 0;
        }
    }

    int StartDoc(const TDocInfo& info) override {
        // The count goes up before the test, which makes it 1-based. A refused call is counted and
        // recorded like a successful one.
        const bool failed = FailsAt(Printer.FailStartDocAt, ++Printer.StartDocs);
        Printer.Calls.push_back({"StartDoc", 0, 0, info.DocName, failed, info.PdfFileName});
        return failed ? -1 : 1;
    }

    int StartPage() override {
        const bool failed = FailsAt(Printer.FailStartPageAt, ++Printer.StartPages);
        Printer.Calls.push_back({"StartPage", 0, 0, "", failed});
        // A refused page gets no entry in Pages, so the entries there are the pages that really
        // started.
        if (!failed) {
            Printer.Pages.emplace_back();
            PageOpen = true;
        }
        return failed ? -1 : 1;
    }

    bool TextOut(int x, int y, std::string_view text) override {
        Printer.Calls.push_back({"TextOut", x, y, std::string(text), false});
        // Text outside an open page is kept in Calls only. The flag also guards back(), which
        // needs at least one page in the list.
        if (PageOpen) {
            Printer.Pages.back().emplace_back(text);
        }
        return true;
    }

    int EndPage() override {
        const bool failed = FailsAt(Printer.FailEndPageAt, ++Printer.EndPages);
        Printer.Calls.push_back({"EndPage", 0, 0, "", failed});
        // The page closes even when the call is made to fail, so later text is not added to it.
        PageOpen = false;
        return failed ? -1 : 1;
    }

    int EndDoc() override {
        const bool failed = FailsAt(Printer.FailEndDocAt, ++Printer.EndDocs);
        Printer.Calls.push_back({"EndDoc", 0, 0, "", failed});
        return failed ? -1 : 1;
    }

  private:
    TRecordingPrinter& Printer;
    bool PageOpen = false;
};

// Walks a list of strings that each end in a NUL, up to an empty one. "Text", NUL, "*.txt", NUL,
// NUL becomes "Text|*.txt|". The list must have that final empty string, or the walk runs past its
// end; a null filter gives "".
std::string FilterText(const char* filter) {
    std::string text;
    if (filter == nullptr) {
        return text;
    }
    while (*filter != '\0') {
        const std::string part(filter);
        text += part + "|";
        filter += part.size() + 1;
    }
    return text;
}

}  // namespace

namespace {
// Answers given as keys rather than buttons.
constexpr int PressEnter = -1;
// These values share the answer queue with button ids, so they are negative. 0 is not used here
// because RunBox takes it for a box nobody expected.
constexpr int PressEscape = -2;
constexpr int CloseFromOutside = -3;
constexpr int CloseTheBox = -4;
}  // namespace

// Installs itself as the current backend and keeps the one it replaces. Backends that overlap must
// be destroyed in the reverse order of their creation, or the wrong one is put back.
TScriptedBackend::TScriptedBackend() {
    Previous = SetDialogBackend(this);
}

TScriptedBackend::~TScriptedBackend() {
    SetDialogBackend(Previous);
    for (const auto& [name, queue] : Steps) {
        // A queue stays in the map after its last opening has been used, so an entry alone does
        // not mean that steps are left.
        if (!queue.empty()) {
            TFailure() << queue.size() << " scripted opening(s) of dialog " << name
                       << " did not happen";
        }
    }
    if (!Answers.empty()) {
        TFailure() << Answers.size() << " message box answer(s) were not used";
    }
    if (!SaveAsAnswers.empty()) {
        TFailure() << SaveAsAnswers.size() << " Save As answer(s) were not used";
    }
    if (!PrintAnswers.empty()) {
        TFailure() << PrintAnswers.size() << " print dialog answer(s) were not used";
    }
}

void TScriptedBackend::OnDialog(const std::string& templateName, TSteps steps) {
    Steps[templateName].push_back(std::move(steps));
}

void TScriptedBackend::AnswerBox(int answer) {
    Answers.push_back(answer);
}

void TScriptedBackend::AnswerBoxWithEnter() {
    Answers.push_back(PressEnter);
}

void TScriptedBackend::AnswerBoxWithEscape() {
    Answers.push_back(PressEscape);
}

void TScriptedBackend::AnswerBoxWithClose() {
    Answers.push_back(CloseTheBox);
}

void TScriptedBackend::EndRunInBox() {
    Answers.push_back(CloseFromOutside);
}

void TScriptedBackend::OnSaveAs(TSaveAsAnswer answer) {
    SaveAsAnswers.push_back(std::move(answer));
}

void TScriptedBackend::OnPrintDlg(TPrintDlgAnswer answer) {
    PrintAnswers.push_back(std::move(answer));
}

std::vector<std::string> TScriptedBackend::BoxTexts() const {
    std::vector<std::string> texts;
    for (const TRecordedBox& box : RecordedBoxes) {
        texts.push_back(box.Text);
    }
    return texts;
}

std::unique_ptr<TPrintDC> TScriptedBackend::MakePrinterDC() {
    // Contexts share the one printer, so call counts run on from one print job to the next: a
    // failure set for StartDoc 2 hits the second job.
    return std::make_unique<TRecordingDC>(RecordingPrinter);
}

void TScriptedBackend::WindowCreated(TWindow& window) {
    // Message boxes are left out of the opened dialogs; ShowMessageBox records them separately.
    if (window.Template() != nullptr && !IsMessageBox(window)) {
        Opened.push_back(window.Template()->Name);
    }
}

void TScriptedBackend::WindowShown(TWindow&) {}

void TScriptedBackend::WindowDestroyed(TWindow&) {}

void TScriptedBackend::StateChanged(TWindow& window, int id, TAspect aspect) {
    // The template name is copied so that it can still be read after the window is gone, when the
    // stored pointer must not be followed.
    Changes.push_back({&window, TemplateName(&window), id, aspect});
}

// A script that is missing or that leaves its dialog open fails the test, and the dialog is
// closed with 2 so that the program under test runs to its end.
void TScriptedBackend::RunSteps(TWindow& stepsWindow, TWindow& loopWindow) {
    // A dialog without a template name is looked up by its caption with the quotes included, so
    // its steps must be queued under that same quoted text.
    const std::string name = DialogName(stepsWindow);
    auto queue = Steps.find(name);
    if (queue == Steps.end() || queue->second.empty()) {
        TFailure() << "unexpected dialog " << name;
        loopWindow.Destroy(IDCANCEL);
        return;
    }
    // The steps are taken off the queue before they run. They can then open the same dialog again,
    // which gets the next entry, or queue more steps without disturbing the function being run.
    TSteps steps = std::move(queue->second.front());
    queue->second.pop_front();
    TUser user(stepsWindow);
    steps(user);
    if (!loopWindow.IsClosed()) {
        TFailure() << "dialog " << name << " is still open after its steps";
        loopWindow.Destroy(IDCANCEL);
    }
}

void TScriptedBackend::RunModal(TWindow& window) {
    // A waiting box script means that ShowMessageBox is in progress. Without one, a window with
    // the message-box template takes queued steps like any other dialog.
    if (IsMessageBox(window) && !BoxScripts.empty()) {
        RunBox(window);
        return;
    }
    RunSteps(window, window);
}

void TScriptedBackend::RunMessageLoop(TFrameWindow& mainWindow) {
    TWindow* client = mainWindow.ClientWindow();
    if (client == nullptr || client->Template() == nullptr) {
        TFailure() << "the main window \"" << mainWindow.Caption()
                   << "\" has no dialog as its client";
        mainWindow.Destroy(IDCANCEL);
        return;
    }
    // The user acts on the client dialog, whose template name selects the steps, but it is the
    // frame that must be closed when they end.
    RunSteps(*client, mainWindow);
}

// A frame starts from its client's full size, including any caption the client has, and then adds
// its own. A client of 300 by 200 in a captioned frame gives 308 by 227 with the default border of
// 4 and caption of 19. A frame without a client starts from zero.
TSize TScriptedBackend::WindowSize(const TWindow& window) {
    TSize size;
    uint32_t style = 0;
    if (const auto* frame = dynamic_cast<const TFrameWindow*>(&window)) {
        if (frame->ClientWindow() != nullptr) {
            size = WindowSize(*frame->ClientWindow());
        }
        style = frame->AttrStyle();
    } else if (window.Template() != nullptr) {
        const TDialogTemplate& dialog = *window.Template();
        const TRect pixels = DialogUnitsToPixels({0, 0, dialog.Cx, dialog.Cy}, BaseOf(window));
        size = {pixels.Width(), pixels.Height()};
        style = dialog.Style;
    }
    // WS_CAPTION combines several style bits, so the whole mask is compared; a window with just a
    // border must not be given a title bar.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        size.cx += 2 * FrameBorder;
        size.cy += CaptionHeight + 2 * FrameBorder;
    }
    return size;
}

TBaseUnits TScriptedBackend::BaseOf(const TWindow& window) const {
    // Point sizes other than 8, and windows without a template, fall back to the 10 point units.
    return window.Template() != nullptr && window.Template()->PointSize == 8 ? Base8 : Base10;
}

// A UTF-8 sequence is one character; a byte of a text that is no UTF-8 is one too.
int TScriptedBackend::EditTextWidth(const TWindow& window, int, std::string_view text) {
    // Five characters in an 8 point dialog measure 5 * 6 = 30 pixels with the default units.
    return static_cast<int>(CharacterCount(text)) * BaseOf(window).x;
}

int TScriptedBackend::EditTextRoom(const TWindow& window, int id) {
    const TControl& edit = window.Control(id);
    const int pixels = DialogUnitsToPixels(edit.Rect, BaseOf(window)).Width();
    // The inset is taken off both sides: a bordered field 100 pixels wide leaves 96 for text with
    // the default inset of 2.
    return (edit.Style & WS_BORDER) != 0 ? pixels - 2 * EditInset : pixels;
}

// A box is the host's message-box dialog; the queued answer is what the user does in it.
int TScriptedBackend::ShowMessageBox(TWindow* owner, const std::string& text,
                                     const std::string& caption, unsigned type) {
    TBoxScript script;
    script.Description = "message box \"" + text + "\" (type " + std::to_string(type) + ")";
    // Queued answers go first, even for a box with only an OK button; the automatic OK steps in
    // when the queue is empty.
    if (!Answers.empty()) {
        script.Answer = Answers.front();
        Answers.pop_front();
    } else if (OkBoxesAnswered && (type & MB_TYPEMASK) == MB_OK) {
        script.Answer = IDOK;
    } else {
        // The answer stays 0 here, which makes RunBox cancel the box without reporting it a second
        // time.
        TFailure() << "unexpected message box \"" << text << "\" (caption \"" << caption
                   << "\", owner " << (owner != nullptr ? DialogName(*owner) : "none") << ")";
    }
    // RunModal finds the script here while the box runs. The list works as a stack, pushed before
    // the box opens and popped after it returns, so a box opened during another one gets its own
    // script.
    BoxScripts.push_back(std::move(script));
    // An index is kept rather than a reference, because a nested box may append to the list and
    // move its elements. The recorded answer is 0 until this box returns.
    const std::size_t recorded = RecordedBoxes.size();
    RecordedBoxes.push_back({text, caption, type, owner, TemplateName(owner), 0});
    TBoxMeasures measures;
    // Text is measured as a single line at 4 pixels per character and 8 high, whatever the second
    // argument: "hello" is 20 by 8.
    measures.TextSize = [](std::string_view shown, int) {
        return TSize{static_cast<int>(CharacterCount(shown)) * 4, 8};
    };
    measures.LabelWidth = [](std::string_view label) {
        return static_cast<int>(CharacterCount(label)) * 4;
    };
    const int answer = RunMessageBoxDialog(owner, text, caption, type, measures);
    BoxScripts.pop_back();
    RecordedBoxes[recorded].Answer = answer;
    return answer;
}

void TScriptedBackend::RunBox(TWindow& box) {
    // Copied, since the input below may open another box, which can move the elements of
    // BoxScripts; the description is still needed afterwards.
    const TBoxScript script = BoxScripts.back();
    switch (script.Answer) {
        case 0:
            box.Destroy(IDCANCEL);  // unexpected: reported already
            break;
        case PressEnter:
            box.InputEnter();
            break;
        case PressEscape:
            box.InputEscape();
            break;
        case CloseTheBox:
            box.InputClose();
            break;
        case CloseFromOutside:
            // The close goes to the main window and not to the box. The check after the switch
            // then reports a box that stayed open despite it.
            if (TApplication* application = GetApplication();
                application != nullptr && application->GetMainWindow() != nullptr) {
                application->GetMainWindow()->InputClose();
            } else {
                TFailure() << "no main window to close while " << script.Description << " is open";
            }
            break;
        default:
            // The id is checked before the click, so that a script answering IDYES to an OK box
            // gets a failure naming both the answer and the box.
            if (!box.HasControl(script.Answer)) {
                TFailure() << "the answer " << script.Answer << " is not a button of "
                           << script.Description;
                box.Destroy(IDCANCEL);
            } else {
                box.InputClick(script.Answer);
            }
            break;
    }
    // Reached for instance when Escape is queued for a box that refuses it. Destroying the box
    // lets its modal run end after the failure is reported.
    if (!box.IsClosed()) {
        TFailure() << script.Description << " is still open after its answer";
        box.Destroy(IDCANCEL);
    }
}

// The request is copied before the answer runs, because the answer gets the same record and may
// change it. Null strings are recorded as "". A call that nothing was queued for is recorded too,
// then reported and treated as cancelled.
bool TScriptedBackend::GetSaveFileName(TOpenFileName& record) {
    TSaveAsCall call;
    call.Filter = FilterText(record.Filter);
    call.FilterIndex = record.FilterIndex;
    call.File = record.File != nullptr ? record.File : "";
    call.InitialDir = record.InitialDir != nullptr ? record.InitialDir : "";
    call.DefExt = record.DefExt != nullptr ? record.DefExt : "";
    call.Flags = record.Flags;
    SaveAs.push_back(call);
    if (SaveAsAnswers.empty()) {
        TFailure() << "unexpected Save As dialog (preset name \"" << call.File << "\")";
        return false;
    }
    TSaveAsAnswer answer = std::move(SaveAsAnswers.front());
    SaveAsAnswers.pop_front();
    return answer(record);
}

bool TScriptedBackend::PrintDlg(TPrintDlg& record) {
    PrintCalls.push_back(record.Flags);
    // A queued answer is in full charge of the record: the defaults below are not filled in for
    // it, so it must set the settings or context that its caller needs.
    if (!PrintAnswers.empty()) {
        TPrintDlgAnswer answer = std::move(PrintAnswers.front());
        PrintAnswers.pop_front();
        return answer(record);
    }
    record.DevMode = std::make_shared<TPrinterSettings>();
    record.DevNames = std::make_shared<TPrinterSettings>();
    // A context is made only when the caller asks for one, which keeps the count of deleted
    // contexts in line with those requested.
    if ((record.Flags & PD_RETURNDC) != 0) {
        record.DC = MakePrinterDC();
    }
    return true;
}
