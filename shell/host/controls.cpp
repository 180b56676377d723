#include "shell/host/controls.h"

#include <unicode/unistr.h>

#include <algorithm>

#include "shell/base/text_bytes.h"

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

icu::UnicodeString Folded(std::string_view bytes) {
    const std::string text = TextAsUtf8(bytes);
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.foldCase();
    return unicode;
}

}  // namespace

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
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return LowerAscii(text[i + 1]) == LowerAscii(letter);
    }
    return false;
}

int ListRowForKey(const TControl& list, TListKey key) {
    const int count = static_cast<int>(list.Rows.size());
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
        case TListKey::End:
            return count - 1;
    }
    return from;
}

std::optional<int> ListRowForTyped(const TControl& list, std::string_view typedUtf8) {
    const int count = static_cast<int>(list.Rows.size());
    if (count == 0 || typedUtf8.empty() || typedUtf8 == " ") {
        return std::nullopt;
    }
    const icu::UnicodeString typed = Folded(typedUtf8);
    const int from = list.Selected >= 0 ? list.Selected : list.TopIndex;
    for (int step = 1; step <= count; ++step) {
        const int row = (from + step) % count;
        if (Folded(list.Rows[static_cast<std::size_t>(row)]).startsWith(typed)) {
            return row;
        }
    }
    return list.Selected;
}
