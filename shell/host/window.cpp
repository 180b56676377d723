/*
 * Keeps the state of a window and its controls and tells the installed backend when it changes;
 * nothing is drawn here. Create builds the controls from the template, then the backend's view,
 * then runs SetupWindow; after that the setters compare, store and report through Changed.
 * CloseWindow asks whether the window may go, Destroy marks it closed and stores the result, and
 * the view stays until ReleaseView. A frame and its client point at each other, so closing one
 * reaches the other. Calls that name a wrong control or message end in Misuse.
 */
#include "shell/host/window.h"

#include <algorithm>
#include <string>

#include "shell/base/misuse.h"
#include "shell/base/text_bytes.h"
#include "shell/host/application.h"
#include "shell/host/dialog_backend.h"
#include "shell/host/message_box.h"

std::string WindowName(const TWindow& window) {
    if (window.Template() != nullptr) {
        return std::string("dialog ") + window.Template()->Name;
    }
    return "window \"" + window.Caption() + "\"";
}

TWindow::TWindow(TWindow* parent) : ParentWindow(parent) {}

// The view is released while the links still stand, so that a frame reaches its client's view too.
// Then the partner's pointer is cleared, or it would go on pointing at a destroyed window.
TWindow::~TWindow() {
    ReleaseView();
    if (ClientOfFrame != nullptr) {
        ClientOfFrame->FrameOfClient = nullptr;
    }
    if (FrameOfClient != nullptr) {
        FrameOfClient->ClientOfFrame = nullptr;
    }
}

void TWindow::CreateControls() {
    // Resets what an earlier life of the same object left behind, so that a closed window can be
    // created again with fresh controls and no old result.
    Created = true;
    Closed = false;
    ResultCode = 0;
    FocusId = 0;
    ControlList.clear();
    if (DialogTemplate == nullptr) {
        return;
    }
    Title = DialogTemplate->Caption != nullptr ? DialogTemplate->Caption : "";
    Style = DialogTemplate->Style;
    for (const TControlTemplate& item : DialogTemplate->Controls) {
        // Looks only at the controls added so far, which is enough to catch the second use of an
        // ID. Controls with -1 may repeat.
        if (item.Id != -1 && HasControl(item.Id)) {
            Misuse("dialog template " + std::string(DialogTemplate->Name) + " has control ID " +
                   std::to_string(item.Id) + " twice");
        }
        TControl control;
        control.Id = item.Id;
        control.Kind = item.Kind;
        control.Style = item.Style;
        control.Text = item.Text != nullptr ? item.Text : "";
        // Templates give a position and a size, the control keeps edges: X 8 with Cx 32 gives left
        // 8 and right 40.
        control.Rect = {item.X, item.Y, item.X + item.Cx, item.Y + item.Cy};
        control.Enabled = (item.Style & WS_DISABLED) == 0;
        control.Visible = true;
        control.Name = item.Name != nullptr ? item.Name : "";
        control.LabelId = item.LabelId;
        ControlList.push_back(std::move(control));
    }
}

// Needs the control list in place, since the backend is handed the whole window to size and to
// show. The window's top left corner is kept; only the size comes from the backend.
void TWindow::CreateView() {
    const TSize size = DialogBackend().WindowSize(*this);
    WindowRect.right = WindowRect.left + size.cx;
    WindowRect.bottom = WindowRect.top + size.cy;
    DialogBackend().WindowCreated(*this);
    // Set last, so that changes made during WindowCreated are not reported for a view that is
    // still being made.
    ViewExists = true;
}

void TWindow::ReleaseView() {
    if (ClientOfFrame != nullptr) {
        ClientOfFrame->ReleaseView();
    }
    if (ViewExists) {
        // Cleared before the call, so that a second ReleaseView, even from within WindowDestroyed,
        // does nothing. The backend may be gone by now, hence the test for nullptr.
        ViewExists = false;
        if (TDialogBackend* backend = InstalledDialogBackend(); backend != nullptr) {
            backend->WindowDestroyed(*this);
        }
    }
}

void TWindow::Create() {
    if (Live()) {
        Misuse("Create on " + WindowName(*this) + ", which exists already");
    }
    // The order matters: the view is made from the controls, and SetupWindow may address them by
    // ID, which ends in Misuse while the list is empty.
    CreateControls();
    CreateView();
    SetupWindow();
    // SetupWindow may have closed the window or placed the focus itself; in both cases the initial
    // focus is left alone.
    if (Live() && FocusId == 0) {
        GiveInitialFocus();
    }
}

void TWindow::SetupWindow() {}

void TWindow::CloseWindow(int result) {
    if (!Live()) {
        return;
    }
    // A window with MainOf set leaves the decision to it, and CanClose is not asked here. Other
    // windows close only when CanClose agrees.
    if (MainOf != nullptr) {
        MainOf->MainWindowClosing(result);
    } else if (CanClose()) {
        Destroy(result);
    }
}

void TWindow::Destroy(int result) {
    if (Closed) {
        return;
    }
    // Set before the partner is told, because frame and client call each other: a client's Destroy
    // closes the frame, whose Destroy comes back to the client and must end at the test above.
    Closed = true;
    ResultCode = result;
    Changed(0, TAspect::Visible);
    if (ClientOfFrame != nullptr) {
        ClientOfFrame->Destroy(result);
    }
    // The frame gets a request through CloseWindow and so may have its say, whereas a frame
    // destroys its client without asking.
    if (FrameOfClient != nullptr) {
        FrameOfClient->CloseWindow(result);
    }
}

// ID 0 stands for the window itself. Before the view exists nothing is sent; the backend then gets
// the window as a whole in WindowCreated.
void TWindow::Changed(int id, TAspect aspect) {
    if (TDialogBackend* backend = InstalledDialogBackend(); ViewExists && backend != nullptr) {
        backend->StateChanged(*this, id, aspect);
    }
}

int TWindow::IndexOf(int id) const {
    // Controls without an ID share -1, so a search would find just the first of them; they are
    // reported as not found instead.
    if (id == -1) {
        return -1;
    }
    for (std::size_t i = 0; i < ControlList.size(); ++i) {
        if (ControlList[i].Id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TWindow::HasControl(int id) const {
    return IndexOf(id) >= 0;
}

TControl& TWindow::Control(int id) {
    // Shares the const look-up and its messages; casting const away is sound because this object
    // is not const here.
    return const_cast<TControl&>(static_cast<const TWindow&>(*this).Control(id));
}

const TControl& TWindow::Control(int id) const {
    const int index = IndexOf(id);
    if (index < 0) {
        if (id == -1) {
            Misuse("controls without an ID (-1) of " + WindowName(*this) + " cannot be addressed");
        }
        Misuse(WindowName(*this) + " has no control with ID " + std::to_string(id) +
               (Created ? "" : " (the window is not created yet)"));
    }
    return ControlList[static_cast<std::size_t>(index)];
}

TControl& TWindow::ListControl(int id, const char* operation) {
    TControl& control = Control(id);
    if (control.Kind != TControlKind::ListBox) {
        Misuse(std::string(operation) + " to control " + std::to_string(id) + " of " +
               WindowName(*this) + ", which is not a list box");
    }
    return control;
}

void TWindow::SetDlgItemText(int id, std::string_view text) {
    TControl& control = Control(id);
    // Setting the same text again reports nothing and leaves an edit's selection where it was. A
    // new text puts the caret at its end: "abc" gives SelStart and SelEnd 3. TextLimit is not
    // applied to texts set by the program.
    if (control.Text != text) {
        control.Text = std::string(text);
        Changed(id, TAspect::Text);
        if (control.Kind == TControlKind::Edit) {
            control.SelStart = control.SelEnd = control.Text.size();
            Changed(id, TAspect::Selection);
        }
    }
}

int TWindow::GetDlgItemText(int id, char* buffer, int size) const {
    return CopyToBuffer(Control(id).Text, buffer, size);
}

std::string TWindow::GetDlgItemText(int id) const {
    return Control(id).Text;
}

void TWindow::SetDlgItemInt(int id, int value, bool isSigned) {
    // Without a sign, -1 is written as 4294967295 where unsigned has 32 bits.
    SetDlgItemText(id,
                   isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value)));
}

// Reads leading blanks, a minus if signed, then digits up to the first other character, so "12abc"
// gives 12. Failure gives 0, and only `translated` tells it from a real 0.
int TWindow::GetDlgItemInt(int id, bool* translated, bool isSigned) const {
    const std::string& text = Control(id).Text;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (isSigned && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    long value = 0;
    bool digits = false;
    bool inRange = true;
    // The range is that of 16 bits: "40000" fails when signed and gives 40000 when unsigned. The
    // limit is compared before the sign is applied, so "-32768" passes and "32768" does not.
    const long limit = isSigned ? (negative ? 32768 : 32767) : 65535;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        value = value * 10 + (text[i] - '0');
        if (value > limit) {
            inRange = false;
            value = limit;  // keeps the sum small however long the digits run
        }
    }
    const bool ok = digits && inRange;
    if (translated != nullptr) {
        *translated = ok;
    }
    if (!ok) {
        return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

void TWindow::SetChecked(TControl& control, bool check) {
    // Only a real change is reported, so moving a choice from one radio button to another reports
    // two controls, not the whole group.
    if (control.Checked != check) {
        control.Checked = check;
        Changed(control.Id, TAspect::Checked);
    }
}

void TWindow::CheckDlgButton(int id, bool check) {
    TControl& control = Control(id);
    if (control.Kind != TControlKind::Button) {
        Misuse("CheckDlgButton on control " + std::to_string(id) + " of " + WindowName(*this) +
               ", which is not a button");
    }
    SetChecked(control, check);
}

bool TWindow::IsDlgButtonChecked(int id) const {
    return Control(id).Checked;
}

void TWindow::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (TControl& control : ControlList) {
        // Goes by ID range, not by place in the template. A checkId outside the range leaves all
        // buttons in it unchecked.
        if (control.Id != -1 && control.Kind == TControlKind::Button && control.Id >= firstId &&
            control.Id <= lastId) {
            SetChecked(control, control.Id == checkId);
        }
    }
}

void TWindow::EnableWindow(int id, bool enable) {
    TControl& control = Control(id);
    if (control.Enabled != enable) {
        // Stored before FocusAwayFrom runs, which therefore sees the control as already disabled.
        control.Enabled = enable;
        Changed(id, TAspect::Enabled);
        if (!enable) {
            FocusAwayFrom(control);
        }
    }
}

void TWindow::ShowWindow(int id, int command) {
    TControl& control = Control(id);
    // Any command but SW_HIDE shows the control.
    const bool visible = command != SW_HIDE;
    if (control.Visible != visible) {
        control.Visible = visible;
        Changed(id, TAspect::Visible);
        if (!visible) {
            FocusAwayFrom(control);
        }
    }
}

void TWindow::SetFocus(int id) {
    // Looked up first, so an unknown ID ends in Misuse even when the window is not live; a known
    // control that cannot take the focus is passed over silently.
    const TControl& control = Control(id);
    // As on the original platform, a disabled control does not take the focus.
    if (Live() && CanFocus(control)) {
        MoveFocus(id, true);
    }
}

void TWindow::SetEmptyListHint(int id, std::string_view hint) {
    TControl& list = ListControl(id, "SetEmptyListHint");
    if (list.EmptyHint != hint) {
        list.EmptyHint = std::string(hint);
        // A hint has no aspect of its own and is reported as the list's text.
        Changed(id, TAspect::Text);
    }
}

void TWindow::SetCaption(std::string_view caption) {
    if (Title != caption) {
        Title = std::string(caption);
        Changed(0, TAspect::Caption);
    }
}

// Stores the new top row without reporting it. The result says whether it moved, so that the
// caller sends TopIndex only then; ScrollIntoView works the same way.
bool TWindow::SetTopIndex(TControl& list, int top) {
    const int clamped = ClampedTopRow(top, static_cast<int>(list.Rows.size()), list.VisibleRows());
    if (clamped == list.TopIndex) {
        return false;
    }
    list.TopIndex = clamped;
    return true;
}

bool TWindow::ScrollIntoView(TControl& list) {
    const int top = TopRowShowing(list.Selected, list.TopIndex, static_cast<int>(list.Rows.size()),
                                  list.VisibleRows());
    if (top == list.TopIndex) {
        return false;
    }
    list.TopIndex = top;
    return true;
}

long TWindow::EditMessage(TControl& edit, unsigned message, long wParam, long lParam) {
    const auto offset = [&](long at) {
        return CharacterStart(edit.Text, static_cast<std::size_t>(std::max(0L, at)));
    };
    switch (message) {
        case EM_LIMITTEXT:
            if (wParam < 0) {
                // A negative limit leaves the switch and ends in Misuse below, before the cast
                // could turn it into a huge one.
                break;
            }
            // As on the original platform, the text already there stays; typing is what is held.
            edit.TextLimit = static_cast<std::size_t>(wParam);
            return 0;
        case EM_SETSEL: {
            // A negative lParam means the end of the text: 0 and -1 on "hello" select 0 to 5. The
            // ends may come in either order, so 4 and 1 select 1 to 4.
            const long end = lParam < 0 ? static_cast<long>(edit.Text.size()) : lParam;
            edit.SelStart = offset(std::min(wParam, end));
            edit.SelEnd = offset(std::max(wParam, end));
            Changed(edit.Id, TAspect::Selection);
            return 0;
        }
        default:
            break;
    }
    Misuse("SendDlgItemMessage " + std::to_string(message) + " (" + std::to_string(wParam) +
           ") to control " + std::to_string(edit.Id) + " of " + WindowName(*this) +
           ", which is not a list box: an edit takes EM_LIMITTEXT (not below 0) and EM_SETSEL");
}

long TWindow::SendDlgItemMessage(int id, unsigned message, long wParam, long lParam) {
    // The kind is tested before the message number, because 1025 is EM_SETSEL for an edit but
    // LB_ADDSTRING for a list.
    if (TControl& edit = Control(id); edit.Kind == TControlKind::Edit) {
        return EditMessage(edit, message, wParam, lParam);
    }
    TControl& list = ListControl(id, "SendDlgItemMessage");
    const int count = static_cast<int>(list.Rows.size());
    switch (message) {
        case LB_RESETCONTENT:
            // A list that is already empty and at rest reports nothing.
            if (!list.Rows.empty() || list.Selected != -1 || list.TopIndex != 0) {
                list.Rows.clear();
                list.Selected = -1;
                list.TopIndex = 0;
                Changed(id, TAspect::Rows);
            }
            return 0;
        case LB_SETCURSEL: {
            const int previous = list.Selected;
            // With three rows, 0 to 2 are valid; anything else clears the selection.
            const bool valid = wParam >= 0 && wParam < count;
            list.Selected = valid ? static_cast<int>(wParam) : -1;
            if (list.Selected != previous) {
                Changed(id, TAspect::Selection);
            }
            // Done even when the selection stayed the same, so that choosing a row again can still
            // scroll the list.
            if (ScrollIntoView(list)) {
                Changed(id, TAspect::TopIndex);
            }
            // -1 gives LB_ERR too, though it is no error, as on the original platform.
            return valid ? wParam : LB_ERR;
        }
        case LB_GETCURSEL:
            // No selection is stored as -1, the same value as LB_ERR.
            return list.Selected;
        case LB_GETCOUNT:
            return count;
        case LB_GETTOPINDEX:
            return list.TopIndex;
        case LB_SETTOPINDEX: {
            // Clamped while still a long, since a large wParam could change its value when
            // narrowed to int. The bounds lie one step outside the rows; SetTopIndex does the
            // final clamping.
            const long top = std::clamp<long>(wParam, -1, count);
            if (SetTopIndex(list, static_cast<int>(top))) {
                Changed(id, TAspect::TopIndex);
            }
            return 0;
        }
        case LB_ADDSTRING:
            Misuse("LB_ADDSTRING to control " + std::to_string(id) + " of " + WindowName(*this) +
                   " needs the text to add");
        case LB_GETTEXT:
            Misuse("LB_GETTEXT to control " + std::to_string(id) + " of " + WindowName(*this) +
                   " needs a buffer and its size");
        default:
            Misuse("SendDlgItemMessage: message " + std::to_string(message) +
                   " is not a list box message the host knows");
    }
}

long TWindow::SendDlgItemMessage(int id, unsigned message, long wParam, const char* text) {
    (void)wParam;
    TControl& list = ListControl(id, "SendDlgItemMessage");
    if (message != LB_ADDSTRING || text == nullptr) {
        Misuse("SendDlgItemMessage with a text to control " + std::to_string(id) + " of " +
               WindowName(*this) + ": only LB_ADDSTRING with a text takes one");
    }
    // Lists here are never sorted: a row goes to the end whatever LBS_SORT says.
    list.Rows.emplace_back(text);
    Changed(id, TAspect::Rows);
    // The index of the new row: the third row added gives 2. Selection and top row stay as they
    // are.
    return static_cast<long>(list.Rows.size()) - 1;
}

long TWindow::SendDlgItemMessage(int id, unsigned message, long wParam, char* buffer, int size) {
    TControl& list = ListControl(id, "SendDlgItemMessage");
    if (message != LB_GETTEXT || buffer == nullptr) {
        Misuse("SendDlgItemMessage with a buffer to control " + std::to_string(id) + " of " +
               WindowName(*this) + ": only LB_GETTEXT with a buffer takes one");
    }
    // A row that does not exist is an ordinary answer, LB_ERR, whereas a wrong message or a
    // missing buffer is a misuse.
    if (wParam < 0 || wParam >= static_cast<long>(list.Rows.size())) {
        return LB_ERR;
    }
    return CopyToBuffer(list.Rows[static_cast<std::size_t>(wParam)], buffer, size);
}

// A run that ended before the box or while it was open has no one to answer it: whatever the
// backend reports for a box it closed, the caller gets the unanswered answer and so acts on
// nothing.
int TWindow::MessageBox(std::string_view text, const char* caption, unsigned type) {
    if (RunHasEnded()) {
        return MessageBoxLayout(type).UnansweredAnswer;
    }
    std::string title;
    // A null caption takes the application's name, an empty one stays empty. Without an
    // application the title is empty too.
    if (caption != nullptr) {
        title = caption;
    } else if (GetApplication() != nullptr) {
        title = GetApplication()->Name();
    }
    const int answer = DialogBackend().ShowMessageBox(this, std::string(text), title, type);
    // The one place that says what a box means that nobody answered: the run ended while it
    // was open, or the backend closed it without a button.
    const TMessageBoxLayout layout = MessageBoxLayout(type);
    const bool answered =
        std::find(layout.Answers.begin(), layout.Answers.end(), answer) != layout.Answers.end();
    // RunHasEnded is asked again because the run may end while the box is open. In a Yes/No box a
    // reported 0 gives IDNO, and so does IDYES once the run has ended.
    return RunHasEnded() || !answered ? layout.UnansweredAnswer : answer;
}

void TWindow::SetWindowPos(int x, int y, int cx, int cy, unsigned flags) {
    // Kept even when the rectangle turns out unchanged and nothing is reported.
    LastPlacementFlags = flags;
    TRect rect = WindowRect;
    int width = rect.Width();
    int height = rect.Height();
    if ((flags & SWP_NOSIZE) == 0) {
        width = cx;
        height = cy;
    }
    if ((flags & SWP_NOMOVE) == 0) {
        rect.left = x;
        rect.top = y;
    }
    // Both edges are worked out again from the corner, or a move alone would change the size: a
    // window from 10,10 to 110,60 moved to 0,0 with SWP_NOSIZE ends at 100,50.
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    if (rect != WindowRect) {
        WindowRect = rect;
        Changed(0, TAspect::Position);
    }
}
