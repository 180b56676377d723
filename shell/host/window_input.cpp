/*
 * Turns the input events a backend or a test hands over into changes of the control list, the
 * focus and the selections, and then into notifications. Clicks, Enter, Escape and row picks end
 * in Notify, which tries the window's response table first and DefaultNotify after it. Typing and
 * editing keys end in TypedTextKept, which decides how much of the new text a field holds. A focus
 * move can itself run a handler, through EN_KILLFOCUS, and that handler may close the window or
 * change controls. So code that goes on after MoveFocus or Notify tests Live() and the control
 * again.
 */
#include "shell/host/window.h"

#include <algorithm>
#include <string>

#include "shell/base/misuse.h"
#include "shell/base/text_bytes.h"
#include "shell/host/application.h"
#include "shell/host/dialog_backend.h"
#include "shell/host/edit_width.h"

// Both ends are inclusive, so callers loop up to and including the second. `index` must be a real
// index into ControlList: a negative one would become a huge unsigned value.
std::pair<int, int> TWindow::RadioGroup(int index) const {
    const auto [first, last] = RadioGroupAround(ControlList, static_cast<std::size_t>(index));
    return {static_cast<int>(first), static_cast<int>(last)};
}

// Tries every control once, starting beside `afterIndex` and coming to `afterIndex` itself last,
// so a lone tab stop finds itself. Answers 0 when none qualifies; with no controls the loop never
// runs and nothing is divided by zero.
int TWindow::NextTabStop(int afterIndex, bool forward) const {
    const int count = static_cast<int>(ControlList.size());
    for (int step = 1; step <= count; ++step) {
        // Adding `count` keeps the backward index from going negative: with 4 controls, one step
        // back from 0 gives 3. This holds only while `afterIndex` is at least 0 going backward;
        // forward, -1 is allowed and starts at 0.
        const int at = forward ? afterIndex + step : afterIndex - step + count;
        const TControl& control = ControlList[static_cast<std::size_t>(at % count)];
        if (IsTabStop(control) && CanFocus(control)) {
            return control.Id;
        }
    }
    return 0;
}

void TWindow::GiveInitialFocus() {
    // Starting after the last control makes the first step wrap round to index 0.
    int id = NextTabStop(static_cast<int>(ControlList.size()) - 1);
    if (id == 0) {
        // A template without tab stops still gets a focus, on its first control that can take it.
        for (const TControl& control : ControlList) {
            if (CanFocus(control)) {
                id = control.Id;
                break;
            }
        }
    }
    if (id != 0) {
        // Nothing had the focus, so nothing loses it: no EN_KILLFOCUS.
        FocusId = id;
        Changed(id, TAspect::Focus);
        SelectAllOf(Control(id));
    }
}

// A field that the dialog opens on, or that Tab or a label's mnemonic leads to, has its whole
// text selected, so that typing replaces what the program put there; a click places the caret.
void TWindow::SelectAllOf(TControl& edit) {
    // Any kind of control may be passed; only an edit is touched. A text already wholly selected,
    // or an empty one with its caret at 0, reports nothing.
    if (edit.Kind == TControlKind::Edit &&
        (edit.SelStart != 0 || edit.SelEnd != edit.Text.size())) {
        edit.SelStart = 0;
        edit.SelEnd = edit.Text.size();
        Changed(edit.Id, TAspect::Selection);
    }
}

// When `id` has the focus already, MoveFocus does nothing but the text is still selected, as when
// Tab comes round to the only tab stop.
void TWindow::FocusSelectingAll(int id) {
    MoveFocus(id, true);
    // The edit that lost the focus may have closed the window or moved the focus on.
    if (Live() && FocusId == id) {
        SelectAllOf(Control(id));
    }
}

void TWindow::InputTab(bool forward) {
    if (!Live()) {
        return;
    }
    const int index = IndexOf(FocusId);
    // Without a focused control, -1 makes the forward search begin at the first control, and 0
    // makes the backward search begin at the last one.
    const int id = NextTabStop(index >= 0 ? index : (forward ? -1 : 0), forward);
    if (id != 0) {
        FocusSelectingAll(id);
    }
}

// The edit that loses the focus hears of it after the focus has moved, so its handler may
// look at the field that gained it.
void TWindow::MoveFocus(int id, bool report) {
    // Without this test, an edit given the focus it already has would be sent EN_KILLFOCUS.
    if (id == FocusId) {
        return;
    }
    const int previous = FocusId;
    // Set before the backend and the handler are called, so both see the new focus. `id` may be 0,
    // which leaves no control focused.
    FocusId = id;
    if (report) {
        Changed(id, TAspect::Focus);
    }
    const int previousIndex = IndexOf(previous);
    if (previousIndex >= 0 &&
        ControlList[static_cast<std::size_t>(previousIndex)].Kind == TControlKind::Edit) {
        Notify(previous, EN_KILLFOCUS);
    }
}

// A control that becomes disabled or hidden passes the focus on to the next tab stop, as
// the view's toolkit does; otherwise Enter and typing would go to a control that cannot act.
void TWindow::FocusAwayFrom(const TControl& control) {
    // The control must be disabled or hidden before this is called: the search comes to it last
    // and would otherwise hand the focus back to it when no other tab stop can take it. With none
    // left, the focus becomes 0.
    if (Live() && FocusId == control.Id) {
        MoveFocus(NextTabStop(IndexOf(control.Id)), true);
    }
}

// Check marks change before BN_CLICKED goes out, so a handler reads the new state. Push buttons,
// and buttons of styles that are not automatic, only notify; their marks are left to the program.
void TWindow::ClickButton(TControl& button) {
    if (IsRadioButton(button)) {
        if (button.IsButtonStyle(BS_AUTORADIOBUTTON)) {
            const int index = IndexOf(button.Id);
            const auto [first, last] = RadioGroup(index);
            // Walks the whole group, so exactly the clicked button ends up checked, whichever was
            // checked before.
            for (int i = first; i <= last; ++i) {
                TControl& member = ControlList[static_cast<std::size_t>(i)];
                SetChecked(member, i == index);
            }
        }
    } else if (button.IsButtonStyle(BS_AUTOCHECKBOX)) {
        SetChecked(button, !button.Checked);
    }
    Notify(button.Id, BN_CLICKED);
}

void TWindow::InputClick(int id) {
    if (!Live()) {
        return;
    }
    TControl& control = Control(id);
    if (IsLabel(control) || !control.Visible || !control.Enabled) {
        return;
    }
    // `control` is used again after this call, which may run a handler; handlers must therefore
    // not add or remove controls, as that could move the list's storage.
    MoveFocus(id, true);
    // The edit that lost the focus may have closed the window or changed this control.
    if (!Live() || !control.Visible || !control.Enabled) {
        return;
    }
    // A click on an edit or a list box ends with the focus move; rows are picked through
    // InputSelectRow.
    if (control.Kind == TControlKind::Button) {
        ClickButton(control);
    }
}

void TWindow::InputType(int id, std::string_view text) {
    if (!Live()) {
        return;
    }
    TControl& control = Control(id);
    if (control.Kind != TControlKind::Edit) {
        Misuse("InputType into control " + std::to_string(id) + " of " + WindowName(*this) +
               ", which is not an edit: only edits take typing");
    }
    if (!control.Visible || !control.Enabled) {
        return;
    }
    MoveFocus(id, true);
    if (!Live() || !control.Visible || !control.Enabled) {
        return;
    }
    // Must come before the assignment to `control.Text`, because TypedTextKept passes the
    // control's present text to KeptEdit as the text before the change.
    TEditKept kept = TypedTextKept(id, text);
    // The view shows what was typed; it hears back only when the host kept something else.
    const bool filtered = kept.Text != text;
    control.Text = std::move(kept.Text);
    control.SelStart = control.SelEnd = kept.Caret;
    if (filtered) {
        Changed(id, TAspect::Text);
        Changed(id, TAspect::Selection);
    }
}

TControl* TWindow::FocusedEdit() {
    // The index is tested before it is used, since FocusId may be 0 or name no control.
    const int index = IndexOf(FocusId);
    if (!Live() || index < 0) {
        return nullptr;
    }
    TControl& edit = ControlList[static_cast<std::size_t>(index)];
    return edit.Kind == TControlKind::Edit && edit.Visible && edit.Enabled ? &edit : nullptr;
}

void TWindow::ReplaceInEdit(TControl& edit, std::size_t start, std::size_t end,
                            std::string_view text) {
    if (!IsValidUtf8(edit.Text)) {
        // What the user edits is what the field showed: one character a byte, as Windows-1252.
        start = TextAsUtf8(std::string_view(edit.Text).substr(0, start)).size();
        end = TextAsUtf8(std::string_view(edit.Text).substr(0, end)).size();
        // Converted last, because both offsets above are measured on the old bytes. In "café!"
        // with é as one byte, offset 4 becomes 5, as é takes two bytes in UTF-8.
        edit.Text = TextAsUtf8(edit.Text);
    }
    // Needs start <= end <= size; substr throws beyond the end. Replacing bytes 1 to 3 of "Hello"
    // with "a" joins "H", "a" and "lo" into "Halo".
    std::string typed = edit.Text.substr(0, start);
    typed += text;
    typed += edit.Text.substr(end);
    TEditKept kept = TypedTextKept(edit.Id, typed);
    edit.Text = std::move(kept.Text);
    edit.SelStart = edit.SelEnd = kept.Caret;
    // Reported every time, unlike in InputType: the caller handed over only characters or a key,
    // not the resulting text, so it cannot know what the field now holds.
    Changed(edit.Id, TAspect::Text);
    Changed(edit.Id, TAspect::Selection);
}

void TWindow::InputChars(std::string_view text) {
    if (TControl* edit = FocusedEdit(); edit != nullptr) {
        ReplaceInEdit(*edit, edit->SelStart, edit->SelEnd, text);
    }
}

void TWindow::InputEditKey(TEditKey key) {
    TControl* edit = FocusedEdit();
    if (edit == nullptr) {
        return;
    }
    const std::string_view text = edit->Text;
    const bool selection = edit->SelStart != edit->SelEnd;
    // Without a selection both ends are equal, so SelEnd is the caret.
    std::size_t caret = edit->SelEnd;
    switch (key) {
        case TEditKey::Left:
            // With bytes 2 to 5 selected, Left puts the caret at 2 and Right at 5; neither moves a
            // character further.
            caret = selection ? edit->SelStart : PreviousCharacterStart(text, caret);
            break;
        case TEditKey::Right:
            caret = selection ? edit->SelEnd : NextCharacterStart(text, caret);
            break;
        case TEditKey::Home:
            caret = 0;
            break;
        case TEditKey::End:
            caret = text.size();
            break;
        case TEditKey::Backspace:
        case TEditKey::Delete: {
            std::size_t start = edit->SelStart, end = edit->SelEnd;
            if (!selection) {
                start = key == TEditKey::Backspace ? PreviousCharacterStart(text, caret) : caret;
                end = key == TEditKey::Backspace ? caret : NextCharacterStart(text, caret);
            }
            // The range is empty when there is no character on that side of the caret, and then
            // nothing is reported.
            if (start != end) {
                ReplaceInEdit(*edit, start, end, "");
            }
            // ReplaceInEdit has placed the caret and reported it. Going on would put back the old
            // `caret`, and `text` may no longer point at valid bytes.
            return;
        }
    }
    if (edit->SelStart != caret || edit->SelEnd != caret) {
        edit->SelStart = edit->SelEnd = caret;
        Changed(edit->Id, TAspect::Selection);
    }
}

void TWindow::InputSelect(int id, std::size_t start, std::size_t end) {
    if (!Live()) {
        return;
    }
    TControl& edit = Control(id);
    if (edit.Kind != TControlKind::Edit) {
        Misuse("InputSelect in control " + std::to_string(id) + " of " + WindowName(*this) +
               ", which is not an edit: only edits have a selection");
    }
    // The ends may come in either order: 5 and 2 are stored as 2 and 5. Nothing is reported, as
    // the view already shows this selection, and the focus stays where it is.
    edit.SelStart = CharacterStart(edit.Text, std::min(start, end));
    edit.SelEnd = CharacterStart(edit.Text, std::max(start, end));
}

TEditKept TWindow::TypedTextKept(int id, std::string_view text) const {
    const TControl& control = Control(id);
    // Control characters would break the lines of the data files, so no field keeps them.
    const std::string clean = WithoutControlBytes(text);
    if (control.Kind != TControlKind::Edit) {
        return {clean, clean.size()};
    }
    TFieldRoom room;
    room.LimitBytes = control.TextLimit;
    room.WidthBound = (control.Style & ES_AUTOHSCROLL) == 0;
    // The backend is asked to measure only for a field bound by its width; a scrolling edit is
    // held by its byte limit alone.
    if (room.WidthBound) {
        TDialogBackend& backend = DialogBackend();
        room.Room = backend.EditTextRoom(*this, id);
        room.Width = [this, id, &backend](std::string_view part) {
            return backend.EditTextWidth(*this, id, part);
        };
    }
    return KeptEdit(clean, control.Text, room);
}

void TWindow::InputEnter() {
    if (!Live()) {
        return;
    }
    const int id = DefaultButtonId();
    const int index = IndexOf(id);
    // With no such control the command is still sent: a window without a button 1 closes with IDOK
    // on Enter, unless its table claims the command or CanClose refuses.
    if (index >= 0) {
        const TControl& button = ControlList[static_cast<std::size_t>(index)];
        // The user cannot press a button that is disabled or not shown.
        if (!button.Enabled || !button.Visible) {
            return;
        }
    }
    Notify(id, BN_CLICKED);
}

int TWindow::DefaultButtonId() const {
    const int focusIndex = IndexOf(FocusId);
    if (focusIndex >= 0) {
        const TControl& focused = ControlList[static_cast<std::size_t>(focusIndex)];
        // A focused push button takes Enter ahead of the one marked as default; a disabled one
        // does not.
        if (IsPushButton(focused) && focused.Enabled) {
            return focused.Id;
        }
    }
    // Whether the default button is enabled is not looked at here. InputEnter then finds it
    // disabled and does nothing, rather than falling back to command 1.
    for (const TControl& control : ControlList) {
        if (control.Id != -1 && control.IsButtonStyle(BS_DEFPUSHBUTTON)) {
            return control.Id;
        }
    }
    return IDOK;
}

void TWindow::InputEscape() {
    if (!Live()) {
        return;
    }
    // As on the original platform, a disabled Cancel button refuses the key too.
    const int index = IndexOf(IDCANCEL);
    // Only the disabled state blocks the key; a hidden control 2, or none at all, still lets
    // command 2 through.
    if (index >= 0 && !ControlList[static_cast<std::size_t>(index)].Enabled) {
        return;
    }
    Notify(IDCANCEL, BN_CLICKED);
}

void TWindow::InputClose() {
    if (!Live()) {
        return;
    }
    // Tested first, so that the close of a main window goes to the application whether or not the
    // window has a template.
    if (MainOf != nullptr) {
        MainOf->CloseRequested();
        return;
    }
    // A window without a template is closed directly, with no command 2 sent; CloseWindow still
    // asks CanClose. With a template, a disabled Cancel button refuses the close as it refuses
    // Escape.
    if (DialogTemplate == nullptr) {
        CloseWindow(IDCANCEL);
        return;
    }
    InputEscape();
}

void TWindow::InputSpace() {
    const int index = IndexOf(FocusId);
    if (!Live() || index < 0) {
        return;
    }
    TControl& control = ControlList[static_cast<std::size_t>(index)];
    if (control.Kind == TControlKind::Button && !IsLabel(control) && control.Enabled &&
        control.Visible) {
        // The button has the focus already, so no focus move is needed, as it is in InputClick.
        ClickButton(control);
    }
}

bool TWindow::InputArrow(bool forward) {
    const int index = IndexOf(FocusId);
    if (!Live() || index < 0) {
        return false;
    }
    const TControl& focused = ControlList[static_cast<std::size_t>(index)];
    if (focused.IsButtonStyle(BS_AUTORADIOBUTTON)) {
        const auto [first, last] = RadioGroup(index);
        const int size = last - first + 1;
        for (int step = 1; step < size; ++step) {
            // Going back is written as going forward by size - step, which keeps the remainder
            // from being negative. In a group at 3 to 5 with the focus on 4, one step back gives 3
            // + (1 + 2) % 3 = 3.
            const int offset = forward ? step : size - step;
            TControl& next =
                ControlList[static_cast<std::size_t>(first + (index - first + offset) % size)];
            if (CanFocus(next)) {
                InputClick(next.Id);
                return true;
            }
        }
        // No other button can take the focus, but the arrow still counts as used, so the caller
        // does not act on it.
        return true;
    }
    if (focused.Kind != TControlKind::Button || IsRadioButton(focused) || IsLabel(focused)) {
        return false;
    }
    const int count = static_cast<int>(ControlList.size());
    const auto at = [&](int i) -> const TControl& {
        return ControlList[static_cast<std::size_t>(i)];
    };
    int first = index;
    // With WS_GROUP on controls 2 and 5 and the focus on 3, the group is 2 to 4. The ends of the
    // list close a group too, so without marks all controls form one.
    while (first > 0 && (at(first).Style & WS_GROUP) == 0) {
        --first;
    }
    int last = index;
    while (last + 1 < count && (at(last + 1).Style & WS_GROUP) == 0) {
        ++last;
    }
    const int size = last - first + 1;
    for (int step = 1; step < size; ++step) {
        const int offset = forward ? step : size - step;
        const TControl& next = at(first + (index - first + offset) % size);
        if (CanFocus(next)) {
            // Only the focus moves; unlike on a radio button, nothing is clicked.
            MoveFocus(next.Id, true);
            return true;
        }
    }
    return true;
}

bool TWindow::InputMnemonic(char letter) {
    if (!Live()) {
        return false;
    }
    for (std::size_t i = 0; i < ControlList.size(); ++i) {
        const TControl& control = ControlList[i];
        if (control.Kind == TControlKind::Edit || control.Kind == TControlKind::ListBox ||
            !control.Visible || !control.Enabled || !HasMnemonic(control.Text, letter)) {
            continue;
        }
        if (IsLabel(control)) {
            // A label's mnemonic leads to the field after it.
            const int next = NextTabStop(static_cast<int>(i));
            if (next != 0) {
                FocusSelectingAll(next);
            }
        } else {
            InputClick(control.Id);
        }
        // The first match in template order takes the letter, even a label with no field to lead
        // to. Stopping here also keeps the loop off controls a handler may have changed.
        return true;
    }
    return false;
}

void TWindow::InputSelectRow(int id, int row) {
    if (!Live()) {
        return;
    }
    TControl& list = ListControl(id, "InputSelectRow");
    if (!list.Visible || !list.Enabled || row < 0 || row >= static_cast<int>(list.Rows.size())) {
        return;
    }
    MoveFocus(id, true);
    // The row is held against the count again, because the handler of the edit that lost the focus
    // may have shortened the list.
    if (!Live() || !list.Visible || !list.Enabled || row >= static_cast<int>(list.Rows.size())) {
        return;
    }
    list.Selected = row;
    // Only a scroll is reported; the picked row is already shown by the view.
    if (ScrollIntoView(list)) {
        Changed(id, TAspect::TopIndex);
    }
    // A click on the row already selected notifies too, as the original list box does.
    if ((list.Style & LBS_NOTIFY) != 0) {
        Notify(id, LBN_SELCHANGE);
    }
}

void TWindow::InputDoubleClickRow(int id, int row) {
    if (!Live()) {
        return;
    }
    TControl& list = ListControl(id, "InputDoubleClickRow");
    if (!list.Visible || !list.Enabled || row < 0 || row >= static_cast<int>(list.Rows.size())) {
        return;
    }
    InputSelectRow(id, row);
    // LBN_SELCHANGE has gone out by now. If its handler closed the window or selected another row,
    // the double click is dropped.
    if (Live() && list.Selected == row && (list.Style & LBS_NOTIFY) != 0) {
        Notify(id, LBN_DBLCLK);
    }
}

void TWindow::InputScroll(int id, int topIndex) {
    if (!Live()) {
        return;
    }
    TControl& list = ListControl(id, "InputScroll");
    if (!list.Visible || !list.Enabled) {
        return;
    }
    SetTopIndex(list, topIndex);
    // The view hears back only when the top row differs from the one it asked for.
    if (list.TopIndex != topIndex) {
        Changed(id, TAspect::TopIndex);
    }
}

void TWindow::InputFocus(int id) {
    if (!Live()) {
        return;
    }
    const TControl& control = Control(id);
    if (!CanFocus(control)) {
        // The view moved its focus where the host does not allow it: show the host's again.
        Changed(FocusId, TAspect::Focus);
        return;
    }
    // No report, since the view moved the focus itself; the edit that loses it still gets
    // EN_KILLFOCUS.
    MoveFocus(id, false);
}

void TWindow::Notify(int id, int notification) {
    if (!Live()) {
        return;
    }
    // The first matching entry wins, and a claimed notification never reaches DefaultNotify, so a
    // handler for command 1 or 2 must close the window itself if it is to close.
    for (const TResponseEntry& entry : Responses()) {
        if (entry.Id == id && entry.Notification == notification) {
            entry.Handler(*this);
            // Returns at once, so neither the table nor the window's state is read after the
            // handler has run.
            return;
        }
    }
    DefaultNotify(id, notification);
}

void TWindow::DefaultNotify(int id, int notification) {
    if (notification != BN_CLICKED) {
        return;
    }
    if (id == IDOK) {
        CloseWindow(IDOK);
    } else if (id == IDCANCEL) {
        CloseWindow(IDCANCEL);
    }
}

bool TWindow::InputLetter(char letter) {
    if (!Live()) {
        return false;
    }
    const int index = IndexOf(FocusId);
    if (index < 0 || ControlList[static_cast<std::size_t>(index)].Kind != TControlKind::Button) {
        return false;
    }
    // The answer is dropped on purpose: a letter that no control offers is still used up while a
    // button has the focus.
    InputMnemonic(letter);
    return true;
}

void TWindow::SelectRowByKey(TControl& list, int row) {
    const int count = static_cast<int>(list.Rows.size());
    // An empty list must leave here: std::clamp with an upper bound of -1 below 0 is undefined.
    if (count == 0) {
        return;
    }
    // With 10 rows, 12 becomes 9 and -3 becomes 0, so callers may pass a row beyond either end.
    const int target = std::clamp(row, 0, count - 1);
    // Pressing Down on the last row thus sends no further LBN_SELCHANGE, while a click on the
    // selected row does.
    if (target != list.Selected) {
        InputSelectRow(list.Id, target);
    }
}

void TWindow::InputListKey(int id, TListKey key) {
    if (!Live()) {
        return;
    }
    TControl& list = ListControl(id, "InputListKey");
    SelectRowByKey(list, ListRowForKey(list, key));
}

void TWindow::InputListTyped(int id, std::string_view typedUtf8) {
    if (!Live()) {
        return;
    }
    TControl& list = ListControl(id, "InputListTyped");
    // When no row is found for the typed text, the selection stays as it is.
    if (const std::optional<int> row = ListRowForTyped(list, typedUtf8); row.has_value()) {
        SelectRowByKey(list, *row);
    }
}
