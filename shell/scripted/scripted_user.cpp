/*
 * Each step checks whether the user could take it, hands it to the window as input and returns the
 * same object, so steps chain. The checks run from general to specific: the window is open, the
 * control exists, then its kind or row fits; the first that does not hold reports a TFailure and
 * the input is not sent. Press and TypeKeys instead route keys by the kind of the focused control,
 * and a key with no use there is dropped without a failure. No state is kept besides the window
 * reference, so each step reads the focus and the closed state afresh.
 */
#include "shell/scripted/scripted_user.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "shell/base/text_bytes.h"
#include "shell/scripted/script_failure.h"

namespace {

// Callers put this first in an && chain, so a closed window is never asked for its controls or its
// focus. `action` serves only to word the failure.
bool CanAct(TWindow& window, const std::string& action) {
    if (window.IsClosed()) {
        TFailure() << action << " in dialog " << DialogName(window) << ", which is closed already";
        return false;
    }
    return true;
}

// Must pass before a step looks up a control by the ID it was given.
bool HasId(TWindow& window, int id, const std::string& action) {
    if (!window.HasControl(id)) {
        TFailure() << action << ": dialog " << DialogName(window) << " has no control " << id;
        return false;
    }
    return true;
}

// Covers the ID, the kind and the row in that order, so Select and DoubleClick need no HasId of
// their own.
bool HasRow(TWindow& window, int id, int row, const std::string& action) {
    if (!HasId(window, id, action)) {
        return false;
    }
    const TControl& list = window.Control(id);
    if (list.Kind != TControlKind::ListBox) {
        TFailure() << action << ": control " << id << " of dialog " << DialogName(window)
                   << " is not a list box";
        return false;
    }
    // Rows count from 0: in a list of 3 rows, 0 to 2 pass while -1 and 3 fail, and an empty list
    // refuses every row.
    if (row < 0 || row >= static_cast<int>(list.Rows.size())) {
        TFailure() << action << ": the list " << id << " of dialog " << DialogName(window)
                   << " has " << list.Rows.size() << " rows";
        return false;
    }
    return true;
}

// Action("Click", 7) gives "Click(7)", the form in which failures name a step.
std::string Action(const char* name, int id) {
    return std::string(name) + "(" + std::to_string(id) + ")";
}

}  // namespace

TUser& TUser::Type(int id, std::string_view text) {
    const std::string action = Action("Type", id);
    if (CanAct(Win, action) && HasId(Win, id, action)) {
        if (Win.Control(id).Kind != TControlKind::Edit) {
            TFailure() << action << ": control " << id << " of dialog " << DialogName(Win)
                       << " is not an edit";
        } else {
            Win.InputType(id, text);
        }
    }
    return *this;
}

TUser& TUser::Keys(std::string_view text) {
    const std::string action = "Keys \"" + std::string(text) + "\"";
    if (CanAct(Win, action)) {
        const int id = Win.FocusedControl();
        // 0 means that no control has the focus; it is tested first so that Control is not asked
        // for ID 0.
        if (id == 0 || Win.Control(id).Kind != TControlKind::Edit) {
            TFailure() << action << ": the focus of dialog " << DialogName(Win)
                       << " is not on an edit";
        } else {
            Win.InputChars(text);
        }
    }
    return *this;
}

TUser& TUser::Tab(bool forward) {
    if (CanAct(Win, forward ? "Tab" : "Shift+Tab")) {
        Win.InputTab(forward);
    }
    return *this;
}

TUser& TUser::Click(int id) {
    const std::string action = Action("Click", id);
    if (CanAct(Win, action) && HasId(Win, id, action)) {
        Win.InputClick(id);
    }
    return *this;
}

TUser& TUser::Enter() {
    if (CanAct(Win, "Enter")) {
        Win.InputEnter();
    }
    return *this;
}

TUser& TUser::Escape() {
    if (CanAct(Win, "Escape")) {
        Win.InputEscape();
    }
    return *this;
}

// Whether the dialog did close is not looked at here; the next step finds out through CanAct.
TUser& TUser::Close() {
    if (CanAct(Win, "Close")) {
        Win.InputClose();
    }
    return *this;
}

TUser& TUser::Alt(char letter) {
    const std::string action = std::string("Alt+") + letter;
    // InputMnemonic both sends the key and answers whether a control took it, so it stands last in
    // the condition and runs once, on an open window only.
    if (CanAct(Win, action) && !Win.InputMnemonic(letter)) {
        TFailure() << action << ": dialog " << DialogName(Win) << " has no such mnemonic";
    }
    return *this;
}

// The list is named by its ID, so the focus is not consulted, unlike in the overload for edit
// keys.
TUser& TUser::Key(int listId, TListKey key) {
    const std::string action = Action("Key", listId);
    if (CanAct(Win, action) && HasId(Win, listId, action)) {
        Win.InputListKey(listId, key);
    }
    return *this;
}

TUser& TUser::TypeAhead(int listId, std::string_view typed) {
    const std::string action = Action("TypeAhead", listId);
    if (CanAct(Win, action) && HasId(Win, listId, action)) {
        Win.InputListTyped(listId, typed);
    }
    return *this;
}

TUser& TUser::Key(TEditKey key) {
    // A failure shows the key as its enumerator's number, not its name.
    const std::string action = "edit key " + std::to_string(static_cast<int>(key));
    if (CanAct(Win, action)) {
        const int id = Win.FocusedControl();
        if (id == 0 || Win.Control(id).Kind != TControlKind::Edit) {
            TFailure() << action << ": the focus of dialog " << DialogName(Win)
                       << " is not on an edit";
        } else {
            Win.InputEditKey(key);
        }
    }
    return *this;
}

TUser& TUser::SelectText(int id, std::size_t start, std::size_t end) {
    const std::string action = Action("SelectText", id);
    if (CanAct(Win, action) && HasId(Win, id, action)) {
        if (Win.Control(id).Kind != TControlKind::Edit) {
            TFailure() << action << ": control " << id << " of dialog " << DialogName(Win)
                       << " is not an edit";
        } else {
            Win.InputSelect(id, start, end);
        }
    }
    return *this;
}

TUser& TUser::Space() {
    if (CanAct(Win, "Space")) {
        Win.InputSpace();
    }
    return *this;
}

TUser& TUser::Arrow(bool forward) {
    if (CanAct(Win, forward ? "Down" : "Up")) {
        Win.InputArrow(forward);
    }
    return *this;
}

TUser& TUser::Press(TKeyPress key) {
    if (!CanAct(Win, "a key")) {
        return *this;
    }
    const int id = Win.FocusedControl();
    // Without a focus the kind counts as Static, so arrows still reach InputArrow and editing keys
    // do nothing. One reading of the focus is enough, as a key sends at most one event.
    const TControlKind kind = id != 0 ? Win.Control(id).Kind : TControlKind::Static;
    const bool onList = kind == TControlKind::ListBox, onEdit = kind == TControlKind::Edit;
    const auto listOrEdit = [&](TListKey listKey, TEditKey editKey) {
        if (onList) {
            Win.InputListKey(id, listKey);
        } else if (onEdit) {
            Win.InputEditKey(editKey);
        }
    };
    switch (key) {
        case TKeyPress::Tab:
        case TKeyPress::BackTab:
            Win.InputTab(key == TKeyPress::Tab);
            break;
        case TKeyPress::Enter:
            Win.InputEnter();
            break;
        case TKeyPress::Escape:
            Win.InputEscape();
            break;
        case TKeyPress::Space:
            // TypeKeys picks the meaning: a character in an edit, type-ahead on a list, InputSpace
            // elsewhere.
            TypeKeys(" ");
            break;
        case TKeyPress::Up:
        case TKeyPress::Down:
            // An edit ignores Up and Down; Left and Right below are the mirror case, used by an
            // edit and ignored by a list.
            if (onList) {
                Win.InputListKey(id, key == TKeyPress::Up ? TListKey::Up : TListKey::Down);
            } else if (!onEdit) {
                Win.InputArrow(key == TKeyPress::Down);
            }
            break;
        case TKeyPress::Left:
        case TKeyPress::Right:
            if (onEdit) {
                Win.InputEditKey(key == TKeyPress::Left ? TEditKey::Left : TEditKey::Right);
            } else if (!onList) {
                Win.InputArrow(key == TKeyPress::Right);
            }
            break;
        case TKeyPress::Home:
            listOrEdit(TListKey::Home, TEditKey::Home);
            break;
        case TKeyPress::End:
            listOrEdit(TListKey::End, TEditKey::End);
            break;
        case TKeyPress::PageUp:
        case TKeyPress::PageDown:
            if (onList) {
                Win.InputListKey(id,
                                 key == TKeyPress::PageUp ? TListKey::PageUp : TListKey::PageDown);
            }
            break;
        case TKeyPress::Backspace:
        case TKeyPress::Delete:
            if (onEdit) {
                Win.InputEditKey(key == TKeyPress::Backspace ? TEditKey::Backspace
                                                             : TEditKey::Delete);
            }
            break;
    }
    return *this;
}

// The closed state and the focus are read again for each character, since the one before may have
// changed either. Once the window is closed the rest of the text is dropped without a failure.
TUser& TUser::TypeKeys(std::string_view text) {
    for (std::size_t at = 0; at < text.size() && !Win.IsClosed();) {
        // A character goes out whole: "é" is two bytes in UTF-8 but one event. The minimum of 1
        // keeps the loop moving should the decoder report a length of 0.
        const std::size_t length = std::max<std::size_t>(1, DecodeUtf8At(text, at).Length);
        const std::string character(text.substr(at, length));
        at += length;
        const int id = Win.FocusedControl();
        const TControlKind kind = id != 0 ? Win.Control(id).Kind : TControlKind::Static;
        if (kind == TControlKind::Edit) {
            Win.InputChars(character);
        } else if (kind == TControlKind::ListBox) {
            Win.InputListTyped(id, character);
        } else if (character == " ") {
            Win.InputSpace();
        } else if (character.size() == 1 &&
                   std::isalnum(static_cast<unsigned char>(character[0]))) {
            Win.InputLetter(character[0]);
        }
    }
    return *this;
}

TUser& TUser::Letter(char letter) {
    const std::string action = std::string("Letter ") + letter;
    // A letter that is not taken counts as a failure here, whereas TypeKeys ignores the answer.
    if (CanAct(Win, action) && !Win.InputLetter(letter)) {
        TFailure() << action << ": the focus of dialog " << DialogName(Win)
                   << " is not on a button";
    }
    return *this;
}

TUser& TUser::Select(int listId, int row) {
    const std::string action = Action("Select", listId);
    if (CanAct(Win, action) && HasRow(Win, listId, row, action)) {
        Win.InputSelectRow(listId, row);
    }
    return *this;
}

// Sends the double click alone, with no Select before it.
TUser& TUser::DoubleClick(int listId, int row) {
    const std::string action = Action("DoubleClick", listId);
    if (CanAct(Win, action) && HasRow(Win, listId, row, action)) {
        Win.InputDoubleClickRow(listId, row);
    }
    return *this;
}

TUser& TUser::Scroll(int listId, int topIndex) {
    const std::string action = Action("Scroll", listId);
    // `topIndex` is passed on as given; only the control's existence is checked here.
    if (CanAct(Win, action) && HasId(Win, listId, action)) {
        Win.InputScroll(listId, topIndex);
    }
    return *this;
}

TUser& TUser::Focus(int id) {
    const std::string action = Action("Focus", id);
    if (CanAct(Win, action) && HasId(Win, id, action)) {
        Win.InputFocus(id);
    }
    return *this;
}
