#include "shell/terminal/terminal_fitting.h"

#include <algorithm>

#include "shell/host/application.h"
#include "shell/host/controls.h"

namespace {

// The client rows that show something: a group box and a hot area on their top and bottom
// rows (between them only their sides), every other control on all of its rows.
std::vector<bool> UsedClientRows(const TWindow& client, const std::map<int, TFieldState>& fields) {
    const int clientRows = client.Template() != nullptr ? ClientCells(*client.Template()).cy : 0;
    std::vector<bool> used(static_cast<std::size_t>(std::max(0, clientRows)), false);
    const auto mark = [&](int row) {
        if (row >= 0 && row < clientRows) {
            used[static_cast<std::size_t>(row)] = true;
        }
    };
    for (const TControl& control : client.Controls()) {
        if (!control.Visible) {
            continue;
        }
        const auto [top, bottom] = ControlRows(client, control, fields);
        const bool outline =
            control.Kind == TControlKind::Button && (ButtonKind(control) == TButtonKind::GroupBox ||
                                                     ButtonKind(control) == TButtonKind::OwnerDraw);
        if (outline) {
            mark(top);
            mark(bottom - 1);
            continue;
        }
        for (int row = top; row < bottom; ++row) {
            mark(row);
        }
    }
    return used;
}

// Takes `count` of the rows marked free out of `kept`: from the longest run of them first, one
// at a time, so that a blank row still parts two groups as long as possible.
void DropFreeRows(std::vector<int>& kept, const std::vector<bool>& freeRow, int count) {
    while (count-- > 0) {
        int bestEnd = -1, bestLength = 0;
        for (std::size_t i = 0; i < kept.size();) {
            if (!freeRow[static_cast<std::size_t>(kept[i])]) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < kept.size() && freeRow[static_cast<std::size_t>(kept[j])]) {
                ++j;
            }
            // The lowest of equal runs goes first: the top of a dialog stays as it was.
            if (static_cast<int>(j - i) >= bestLength) {
                bestLength = static_cast<int>(j - i);
                bestEnd = static_cast<int>(j) - 1;
            }
            i = j;
        }
        if (bestEnd < 0) {
            return;
        }
        kept.erase(kept.begin() + bestEnd);
    }
}

}  // namespace

std::vector<int> FittedRows(const TWindow& window, int rows, std::map<int, TFieldState>& fields) {
    const auto* frame = dynamic_cast<const TFrameWindow*>(&window);
    const TWindow* client = frame != nullptr ? frame->ClientWindow() : &window;
    const int height = WindowCells(window).cy;
    for (auto& [id, state] : fields) {
        state.ListRows = -1;
    }
    const auto all = [&] {
        std::vector<int> every(static_cast<std::size_t>(std::max(0, height)));
        for (int row = 0; row < height; ++row) {
            every[static_cast<std::size_t>(row)] = row;
        }
        return every;
    };
    if (height <= rows || client == nullptr || client->Template() == nullptr) {
        return all();
    }
    const int top = ClientOffset(window).cy;
    for (;;) {
        const std::vector<bool> used = UsedClientRows(*client, fields);
        std::vector<bool> freeRow(static_cast<std::size_t>(height), false);
        int freeCount = 0;
        for (std::size_t row = 0; row < used.size(); ++row) {
            if (!used[row] && top + row < freeRow.size()) {
                freeRow[top + row] = true;
                ++freeCount;
            }
        }
        std::vector<int> kept = all();
        DropFreeRows(kept, freeRow, std::min(freeCount, height - rows));
        if (static_cast<int>(kept.size()) <= rows) {
            return kept;
        }
        // The longest list that can still give up a row gives one.
        int longest = 0, longestRows = 3;
        for (const TControl& control : client->Controls()) {
            if (control.Kind != TControlKind::ListBox || !control.Visible) {
                continue;
            }
            const int shown = ShownListRows(control, fields[control.Id]);
            if (shown > longestRows) {
                longest = control.Id;
                longestRows = shown;
            }
        }
        if (longest == 0) {
            return kept;
        }
        fields[longest].ListRows = longestRows - 1;
    }
}
