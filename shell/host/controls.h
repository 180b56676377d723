// The state of one control as the host keeps it, and what the platform decides about a control
// from that state alone: which controls are labels, which can take the focus, the kind of a
// button, mnemonics, and where a list box's keys move its selection. Both backends ask these
// rules; none of them changes state or reports anything.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/host/dialog_units.h"
#include "shell/host/platform_constants.h"
#include "shell/host/resource_module.h"

// The whole rows a list box of `height` dialog units shows: one row is one font height, 8 units.
constexpr int ListRowsShown(int height) {
    return height / 8;
}

// Every control of a template starts visible, whether or not its style spells WS_VISIBLE (the
// resource compiler sets it on every control statement); only ShowWindow hides one. Enabled is
// !WS_DISABLED.
struct TControl {
    int Id = -1;
    TControlKind Kind = TControlKind::Static;
    uint32_t Style = 0;
    TRect Rect;  // dialog units, from the template
    std::string Text;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    std::vector<std::string> Rows;  // list boxes
    int Selected = -1;              // list boxes: -1 none
    int TopIndex = 0;               // list boxes: first visible row
    // Edits: the most bytes typing may leave in the field (EM_LIMITTEXT; 0 for none), and the
    // selection as byte offsets into Text, SelStart == SelEnd being the caret.
    std::size_t TextLimit = 0;
    std::size_t SelStart = 0;
    std::size_t SelEnd = 0;
    // List boxes: a quiet hint drawn in the list's area while it has no rows; never a row.
    std::string EmptyHint;
    // From the template, for AccessibleName.
    std::string Name;
    int LabelId = 0;
    int VisibleRows() const { return ListRowsShown(Rect.Height()); }
    bool IsButtonStyle(uint32_t buttonStyle) const {
        return Kind == TControlKind::Button && (Style & BS_TYPEMASK) == buttonStyle;
    }
};

enum class TButtonKind { Push, CheckBox, Radio, GroupBox, OwnerDraw };
TButtonKind ButtonKind(const TControl& button);
bool IsPushButton(const TControl& control);
bool IsRadioButton(const TControl& control);
// Static texts and group boxes are labels: they take neither the focus nor clicks.
bool IsLabel(const TControl& control);
// A control with an ID that is no label, shown and enabled.
bool CanFocus(const TControl& control);
// Whether a tab stop of a template (Tab reaches it), or only a click, gives it the focus.
bool IsTabStop(const TControl& control);

// The first and last index of the radio buttons grouped with the one at `index`: the run of
// radio buttons around it in template order, cut where a button carries WS_GROUP.
std::pair<std::size_t, std::size_t> RadioGroupAround(std::span<const TControl> controls,
                                                     std::size_t index);
// Every group of two or more radio buttons, as first and last index, in template order.
std::vector<std::pair<std::size_t, std::size_t>> RadioGroups(std::span<const TControl> controls);
// What a screen reader calls the radio group from `first` to `last`: the names of its buttons,
// "AM or PM", "Low, Medium or High" (mnemonics kept).
std::string RadioGroupName(std::span<const TControl> controls, std::size_t first, std::size_t last);

// What a screen reader calls control `index` of a window's `controls`, mnemonics kept: the name
// its template gives it, or the text of the control its template names as its label. A field
// (an edit or a list box) is otherwise named by its label as the dialog lays it out: the text
// standing nearest beside it on its line, before or after it (a separator such as "/" is no
// label); a field without one has no name, since its own text is its value. Any other control
// is named by its own text.
std::string AccessibleName(std::span<const TControl> controls, std::size_t index);

// The mnemonic is the character after the first single '&'; "&&" is a literal ampersand.
// Letters compare without case.
bool HasMnemonic(std::string_view text, char letter);

// A list's top row: `top` held to 0..count - rows (never below 0), so that the last page is
// full. And the top row after `row` is made visible from `top`, scrolled no more than needed
// (-1: no row, `top` stays). `rows` are the rows shown (at least 1 counts).
int ClampedTopRow(int top, int count, int rows);
int TopRowShowing(int row, int top, int count, int rows);

// The keys that move an edit's caret or take characters out of it (the arrows Up and Down do
// nothing in a one-line field).
enum class TEditKey { Left, Right, Home, End, Backspace, Delete };

// The keys that move a list box's selection.
enum class TListKey { Up, Down, PageUp, PageDown, Home, End };
// The row a key selects, not yet held to the rows there are: from the selected row, or from the
// top row when none is selected (then Up and Down select that row itself). A page is one row
// less than the rows shown.
int ListRowForKey(const TControl& list, TListKey key);
// Type-ahead: the next row after the selected one (round the end) whose text starts with the
// typed character, without case; the selection itself when none does; nothing for a blank or
// an empty list.
std::optional<int> ListRowForTyped(const TControl& list, std::string_view typedUtf8);
