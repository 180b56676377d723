// A window of the host: its controls and their state, the control operations and list box
// messages the program calls, and the input events a backend (or a test) gives as the user
// acts. It draws nothing and reads no input device; dialogs, frames and the application build
// on it (shell/dialog.h, shell/application.h).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/host/controls.h"
#include "shell/host/dialog_units.h"
#include "shell/host/edit_width.h"
#include "shell/host/platform_constants.h"
#include "shell/host/resource_module.h"
#include "shell/host/response_table.h"

// What changed, for the backend. Rows means the rows, the selection and the top row are all
// to be read again; Text of a list box is its empty-list hint. Focus names the control that has it
// now (0: none); Selection of an edit is its selected text or caret. Visible with id 0: the window
// was closed (IsClosed()); its loop is to end.
enum class TAspect {
    Text,
    Enabled,
    Visible,
    Checked,
    Rows,
    Selection,
    TopIndex,
    Focus,
    Caption,
    Position
};

class TApplication;

class TWindow {
  public:
    explicit TWindow(TWindow* parent);
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // Creates the controls from the template, tells the backend, then runs SetupWindow and
    // gives the focus to the first tab stop unless SetupWindow placed it.
    virtual void Create();
    virtual void SetupWindow();
    // Asks CanClose; when it agrees the window is destroyed and a modal loop on it ends with
    // `result`. Closing the client of a frame closes the frame too.
    virtual void CloseWindow(int result = IDCANCEL);
    virtual bool CanClose() { return true; }
    void Destroy(int result);

    bool IsCreated() const { return Created; }
    bool IsClosed() const { return Closed; }
    int Result() const { return ResultCode; }
    TWindow* Parent() const { return ParentWindow; }
    const TDialogTemplate* Template() const { return DialogTemplate; }

    // Control operations.
    bool HasControl(int id) const;
    TControl& Control(int id);  // asserts with the ID when there is none
    const TControl& Control(int id) const;
    std::vector<TControl>& Controls() { return ControlList; }
    const std::vector<TControl>& Controls() const { return ControlList; }

    // An edit's caret goes after the text set.
    void SetDlgItemText(int id, std::string_view text);
    // Keeps at most size - 1 bytes, never splitting a UTF-8 sequence; returns the length.
    int GetDlgItemText(int id, char* buffer, int size) const;
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value, bool isSigned = true);
    // Leading blanks, an optional minus, digits up to the first other character; no digits,
    // or outside -32768..32767, gives 0. `translated` says whether a number was read.
    int GetDlgItemInt(int id, bool* translated = nullptr, bool isSigned = true) const;
    void CheckDlgButton(int id, bool check);
    bool IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    void EnableWindow(int id, bool enable);
    void ShowWindow(int id, int command);
    // A disabled or hidden control, or a text, does not take the focus. A control that becomes
    // disabled or hidden while it has the focus passes it on to the next tab stop. The edit
    // that loses the focus gets EN_KILLFOCUS after the focus has moved.
    void SetFocus(int id);
    int FocusedControl() const { return FocusId; }
    void SetCaption(std::string_view caption);
    // The hint list box `id` shows while it is empty (reported as its Text); "" for none.
    void SetEmptyListHint(int id, std::string_view hint);
    const std::string& Caption() const { return Title; }

    // List box messages, and EM_LIMITTEXT to an edit.
    long SendDlgItemMessage(int id, unsigned message, long wParam = 0, long lParam = 0);
    long SendDlgItemMessage(int id, unsigned message, long wParam, const char* text);
    // LB_GETTEXT into a buffer of `size` bytes (at most size - 1 kept).
    long SendDlgItemMessage(int id, unsigned message, long wParam, char* buffer, int size);

    // Modal message box owned by this window. No caption: the application's name.
    int MessageBox(std::string_view text, const char* caption = nullptr, unsigned type = MB_OK);

    // Position in pixels on the desktop; the size is the outer size of the window.
    TRect GetWindowRect() const { return WindowRect; }
    void SetWindowPos(int x, int y, int cx, int cy, unsigned flags);
    // The flags of the last SetWindowPos, for a backend that honours more than size and move.
    unsigned PlacementFlags() const { return LastPlacementFlags; }
    // The backend reports the geometry the window system gave the window.
    void SetWindowRectFromView(TRect rect) { WindowRect = rect; }

    // Input events from a backend or a test, acting as the user does. An input event does not
    // echo what the backend already shows: the typed text (unless control characters were
    // removed from it), the focus given by InputFocus, the row picked, the top row scrolled to
    // (unless clamped). Everything the host derives from it (checks, focus moved by a click,
    // scrolling) is reported through StateChanged, once. Input to a hidden or disabled control,
    // or to a closed window, is ignored.
    // Typing into anything but an edit is a mistake of the caller and stops the program.
    // Focus moves there and the text is replaced by what the field keeps of it (TypedTextKept);
    // the caret goes after what was typed in.
    void InputType(int id, std::string_view text);
    // Characters typed (or pasted) into the focused edit: they replace its selection, or go in
    // at its caret, as far as the field keeps them. Nothing happens when no edit has the focus.
    void InputChars(std::string_view text);
    // The user selected part of an edit's text or moved its caret (byte offsets, held to the
    // text and to whole characters).
    void InputSelect(int id, std::size_t start, std::size_t end);
    // A caret key or Backspace or Delete in the focused edit. Left and Right leave a selection
    // at its start or end, else move the caret one character (with its combining marks); Home
    // and End go to either end; Backspace and Delete take the selection, else the character
    // before or after the caret. Nothing happens when no edit has the focus. A text that is not
    // UTF-8 (shown as Windows-1252) becomes the UTF-8 of what it showed once the user changes it.
    void InputEditKey(TEditKey key);
    // Tab and Shift+Tab: the focus moves to the next (or previous) tab stop in template order
    // that can take it, round the end; a field it reaches has its whole text selected.
    void InputTab(bool forward);
    void InputClick(int id);  // focus moves there, then the command
    void InputEnter();        // command of the default button
    void InputEscape();       // command 2, unless a control 2 exists and is disabled
    // The window's close button: as Escape. On the application's main frame it is a close
    // request from outside (the window manager, a logout) and ends the run: see EndRun.
    void InputClose();
    // Space: a click of the focused button (push button, check box, radio button, hot area).
    void InputSpace();
    // An arrow key on a focused push button, check box or hot area, which take no arrows: the
    // focus moves to the next (or previous) control of its group in template order that can
    // take it, tab stop or not; a group runs from a control marked WS_GROUP to the next one.
    // False when the focused control takes the arrow itself.
    // On an automatic radio button the arrow moves to the next (or previous) radio button of its
    // group that can take the focus, and clicks it.
    bool InputArrow(bool forward);
    bool InputMnemonic(char letter);  // Alt+letter: a click; false if none
    // A plain letter or digit typed while a button has the focus is a mnemonic too, since
    // buttons take no characters. Answers whether the letter was taken: true while a button has
    // the focus, whether or not a control offers the letter; false where the focus takes text.
    bool InputLetter(char letter);
    // A key on a list box: the row it selects (held to the rows there are) is selected as a
    // click on it would, unless it is selected already.
    void InputListKey(int id, TListKey key);
    void InputListTyped(int id, std::string_view typedUtf8);
    void InputSelectRow(int id, int row);
    void InputDoubleClickRow(int id, int row);
    void InputScroll(int id, int topIndex);
    void InputFocus(int id);
    // The ID whose command Enter sends now.
    int DefaultButtonId() const;
    // What edit `id` keeps when the user's typing turns its text into `text`: no control
    // characters, at most its limit of bytes, and in an edit without ES_AUTOHSCROLL no more
    // than its visible width shows (KeptEdit, measured by the backend). A backend that does its
    // own editing asks this before it shows a keystroke or a paste.
    TEditKept TypedTextKept(int id, std::string_view text) const;

    // Sends a notification through the response table, falling back to the platform's
    // defaults (command 1 closes with 1, command 2 closes with 2).
    void Notify(int id, int notification);

    virtual std::span<const TResponseEntry> Responses() const { return {}; }

  protected:
    // The platform's own handling of a notification nobody's table claims.
    virtual void DefaultNotify(int id, int notification);

    const TDialogTemplate* DialogTemplate = nullptr;
    std::string Title;
    uint32_t Style = 0;

  private:
    void Changed(int id, TAspect aspect);
    long EditMessage(TControl& edit, unsigned message, long wParam, long lParam);
    void SelectRowByKey(TControl& list, int row);
    bool Live() const { return Created && !Closed; }
    int IndexOf(int id) const;
    TControl& ListControl(int id, const char* operation);
    int NextTabStop(int afterIndex, bool forward = true) const;
    void FocusSelectingAll(int id);
    void SelectAllOf(TControl& edit);
    TControl* FocusedEdit();
    // Replaces bytes `start` to `end` of `edit` with `text`, as far as the field keeps it.
    void ReplaceInEdit(TControl& edit, std::size_t start, std::size_t end, std::string_view text);
    // The first and last index of the radio buttons grouped with the one at `index`.
    std::pair<int, int> RadioGroup(int index) const;
    void GiveInitialFocus();
    void MoveFocus(int id, bool report);
    void FocusAwayFrom(const TControl& control);
    bool ScrollIntoView(TControl& list);
    bool SetTopIndex(TControl& list, int top);
    void SetChecked(TControl& control, bool check);
    void ClickButton(TControl& button);
    void CreateControls();
    void CreateView();
    void ReleaseView();

    friend class TFrameWindow;
    friend class TDialog;
    friend class TApplication;
    TWindow* ParentWindow;
    // The application whose main window this is: a close of it is the application's to decide.
    TApplication* MainOf = nullptr;
    TWindow* FrameOfClient = nullptr;  // the frame whose client this window is
    TWindow* ClientOfFrame = nullptr;  // this frame's client, while both exist
    bool ViewExists = false;           // between WindowCreated and WindowDestroyed
    std::vector<TControl> ControlList;
    TRect WindowRect;
    unsigned LastPlacementFlags = 0;
    int FocusId = 0;
    bool Created = false;
    bool Closed = false;
    int ResultCode = 0;
};

// How a misuse sentence names a window: "dialog MAIN", or "window "Hourvane"".
std::string WindowName(const TWindow& window);
