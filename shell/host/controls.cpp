/*
 * Works out names, radio groups, button kinds, focus, mnemonics and list rows from the controls
 * handed in, keeping nothing between calls. Control spans are read in template order, and an index
 * passed in must be valid because it is not checked. RadioGroups expands a radio button through
 * RadioGroupAround, and RadioGroupName joins what AccessibleName gives for each button of such a
 * range. The list functions only compute a row, so storing it, and holding a key's row to the
 * list, is left to the caller.
 */
#include "shell/host/controls.h"

#include <algorithm>

#include "shell/base/text_bytes.h"

namespace {

// Only A to Z change, whatever the locale; bytes of UTF-8 sequences come back as they are.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A text that can label a field: a static text with a letter or a digit in it.
bool IsFieldLabel(const TControl& control) {
    if (control.Kind != TControlKind::Static) {
        return false;
    }
    // Bytes from 0x80 up count as letters without being decoded, so a label in a non-Latin script
    // still qualifies.
    return std::any_of(control.Text.begin(), control.Text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               static_cast<unsigned char>(c) >= 0x80;
    });
}

// How far `label` stands beside `field` on its line, in dialog units; nothing when it stands
// on another line or over the field.
std::optional<int> GapOnLine(const TRect& field, const TRect& label) {
    // Bottom edges are exclusive: a label spanning 10 to 18 is not on the line of a field that
    // starts at 18.
    if (label.top >= field.bottom || field.top >= label.bottom) {
        return std::nullopt;
    }
    if (label.right <= field.left) {
        return field.left - label.right;
    }
    if (label.left >= field.right) {
        return label.left - field.right;
    }
    return std::nullopt;
}

}  // namespace

std::string AccessibleName(std::span<const TControl> controls, std::size_t index) {
    const TControl& control = controls[index];
    if (!control.Name.empty()) {
        return control.Name;
    }
    // When no control carries the label's ID, the search falls through to the rules below.
    if (control.LabelId != 0) {
        for (const TControl& label : controls) {
            if (label.Id == control.LabelId) {
                return label.Text;
            }
        }
    }
    if (control.Kind != TControlKind::Edit && control.Kind != TControlKind::ListBox) {
        return control.Text;
    }
    const TControl* nearest = nullptr;
    int nearestGap = 0;
    for (const TControl& label : controls) {
        // For a field from 50 to 80, a label ending at 46 has gap 4 and one starting at 82 has gap
        // 2, so the second names it.
        const std::optional<int> gap =
            IsFieldLabel(label) ? GapOnLine(control.Rect, label.Rect) : std::nullopt;
        // On a tie the text before the field wins: a label is read before its field.
        if (gap.has_value() && (nearest == nullptr || *gap < nearestGap ||
                                (*gap == nearestGap && label.Rect.right <= control.Rect.left))) {
            nearest = &label;
            nearestGap = *gap;
        }
    }
    return nearest != nullptr ? nearest->Text : std::string();
}

// WS_GROUP marks the first button of a group, so the backward walk tests the button it stands on
// and the forward walk the one it would enter. With radio buttons 3, 4 and 5 and the style on 3
// and 5, index 4 gives 3 and 4.
std::pair<std::size_t, std::size_t> RadioGroupAround(std::span<const TControl> controls,
                                                     std::size_t index) {
    std::size_t first = index;
    while (first > 0 && (controls[first].Style & WS_GROUP) == 0 &&
           IsRadioButton(controls[first - 1])) {
        --first;
    }
    std::size_t last = index;
    while (last + 1 < controls.size() && IsRadioButton(controls[last + 1]) &&
           (controls[last + 1].Style & WS_GROUP) == 0) {
        ++last;
    }
    return {first, last};
}

std::vector<std::pair<std::size_t, std::size_t>> RadioGroups(std::span<const TControl> controls) {
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!IsRadioButton(controls[i])) {
            continue;
        }
        const auto group = RadioGroupAround(controls, i);
        if (group.second > group.first) {
            groups.push_back(group);
        }
        // Jumps to the group's end so that its other buttons do not report it again.
        i = group.second;
    }
    return groups;
}

std::string RadioGroupName(std::span<const TControl> controls, std::size_t first,
                           std::size_t last) {
    std::string name;
    for (std::size_t i = first; i <= last; ++i) {
        if (i > first) {
            name += i == last ? " or " : ", ";
        }
        name += AccessibleName(controls, i);
    }
    return name;
}

// Reads the style alone, so the caller must already know that the control is a button, as
// IsRadioButton checks first. The type is one value under the mask, not a set of flags, and types
// not listed count as Push.
TButtonKind ButtonKind(const TControl& button) {
    switch (button.Style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return TButtonKind::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return TButtonKind::Radio;
        case BS_GROUPBOX:
            return TButtonKind::GroupBox;
        case BS_OWNERDRAW:
            return TButtonKind::OwnerDraw;
        default:
            return TButtonKind::Push;
    }
}

bool IsPushButton(const TControl& control) {
    return control.IsButtonStyle(BS_PUSHBUTTON) || control.IsButtonStyle(BS_DEFPUSHBUTTON);
}

bool IsRadioButton(const TControl& control) {
    return control.Kind == TControlKind::Button && ButtonKind(control) == TButtonKind::Radio;
}

bool IsLabel(const TControl& control) {
    return control.Kind == TControlKind::Static || control.IsButtonStyle(BS_GROUPBOX);
}

bool CanFocus(const TControl& control) {
    return control.Id != -1 && !IsLabel(control) && control.Visible && control.Enabled;
}

bool IsTabStop(const TControl& control) {
    return (control.Style & WS_TABSTOP) != 0;
}

bool HasMnemonic(std::string_view text, char letter) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') {
            continue;
        }
        // Steps over both ampersands of a pair: in "A&&B&C" the mnemonic is C.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return LowerAscii(text[i + 1]) == LowerAscii(letter);
    }
    return false;
}

int ClampedTopRow(int top, int count, int rows) {
    // The inner maximum keeps the upper bound from going below 0, which std::clamp requires. With
    // 10 rows and 4 shown the top row is at most 6; with 3 rows it is 0.
    return std::clamp(top, 0, std::max(0, count - std::max(1, rows)));
}

int TopRowShowing(int row, int top, int count, int rows) {
    rows = std::max(1, rows);
    if (row < 0) {
        return top;
    }
    if (row < top) {
        return ClampedTopRow(row, count, rows);
    }
    if (row >= top + rows) {
        // Puts the row last in view: row 9 from top 2, with 4 of 10 rows shown, gives top 6.
        return ClampedTopRow(row - rows + 1, count, rows);
    }
    return top;
}

int ListRowForKey(const TControl& list, TListKey key) {
    const int count = static_cast<int>(list.Rows.size());
    // At least 1, so paging still moves in a list that shows a single row.
    const int page = std::max(1, list.VisibleRows() - 1);
    const bool selected = list.Selected >= 0;
    const int from = selected ? list.Selected : list.TopIndex;
    switch (key) {
        case TListKey::Down:
            return selected ? from + 1 : from;
        case TListKey::Up:
            return selected ? from - 1 : from;
        case TListKey::PageDown:
            return from + page;
        case TListKey::PageUp:
            return from - page;
        case TListKey::Home:
            return 0;
        // An empty list gives -1 here, just as Up does from row 0.
        case TListKey::End:
            return count - 1;
    }
    return from;
}

std::optional<int> ListRowForTyped(const TControl& list, std::string_view typedUtf8) {
    const int count = static_cast<int>(list.Rows.size());
    // The empty-list test also keeps the remainder below from dividing by zero.
    if (count == 0 || typedUtf8.empty() || typedUtf8 == " ") {
        return std::nullopt;
    }
    const std::string typed = CaseFolded(typedUtf8);
    const int from = list.Selected >= 0 ? list.Selected : list.TopIndex;
    // Ends on the starting row itself: from row 2 of 4 the order is 3, 0, 1, 2, so a sole match
    // that is already selected is found again.
    for (int step = 1; step <= count; ++step) {
        const int row = (from + step) % count;
        if (CaseFolded(list.Rows[static_cast<std::size_t>(row)]).starts_with(typed)) {
            return row;
        }
    }
    // This is -1, not an absent value, when nothing is selected.
    return list.Selected;
}
