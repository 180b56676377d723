// The user of a scripted run: the steps a test takes inside one open dialog, each turned into
// the host's input event as a keyboard and a mouse would give it. It knows nothing of which
// dialog comes next; the scripted backend runs the steps when their dialog opens.
#pragma once

#include <string>
#include <string_view>

#include "shell/host/dialog_host.h"
#include "shell/scripted/script_failure.h"

// A key as the keyboard gives it, for TUser::Press.
enum class TKeyPress {
    Tab,
    BackTab,
    Enter,
    Escape,
    Space,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Backspace,
    Delete
};

// What the user does inside one open dialog; addresses controls by their IDs. A step the user
// could not take fails the test: an unknown ID, typing into a non-edit, a row the list does
// not have, an Alt letter no control offers, any step after the dialog has closed. To show
// that a letter does nothing, call Window().InputMnemonic and check its result.
class TUser {
  public:
    explicit TUser(TWindow& window) : Win(window) {}
    TWindow& Window() { return Win; }
    std::string Text(int id) const { return Win.GetDlgItemText(id); }

    // The field `id` reads `text` afterwards, as after selecting all of it and typing.
    TUser& Type(int id, std::string_view text);
    // Keys typed into the focused field: they replace its selection or go in at its caret.
    TUser& Keys(std::string_view text);
    TUser& Tab(bool forward = true);
    TUser& Click(int id);
    TUser& Enter();
    TUser& Escape();
    TUser& Close();
    TUser& Alt(char letter);
    // A key on a list box (Up, Down, Page Up/Down, Home, End), as the host reads it.
    TUser& Key(int listId, TListKey key);
    // Characters typed on a focused list box: its type-ahead.
    TUser& TypeAhead(int listId, std::string_view typed);
    // A caret key, Backspace or Delete in the focused field.
    TUser& Key(TEditKey key);
    // The user selects bytes `start` to `end` of field `id` (start == end: the caret), as with
    // the mouse or Shift and the arrows.
    TUser& SelectText(int id, std::size_t start, std::size_t end);
    // Space on the focused button, and an arrow (Down or Right forward, Up or Left back).
    TUser& Space();
    TUser& Arrow(bool forward);
    // A key or typed characters as a keyboard gives them, turned into the host's input event
    // for the control that has the focus, as the terminal and the Qt backend turn theirs:
    // this backend's one translation of keys.
    TUser& Press(TKeyPress key);
    TUser& TypeKeys(std::string_view text);
    // A plain letter typed while a button has the focus.
    TUser& Letter(char letter);
    TUser& Select(int listId, int row);
    TUser& DoubleClick(int listId, int row);
    TUser& Scroll(int listId, int topIndex);
    TUser& Focus(int id);

  private:
    TWindow& Win;
};
