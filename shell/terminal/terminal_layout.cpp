/*
 * Turns host windows, laid out in dialog units, into character cells and paints them into a cell
 * grid. ControlCells is the common measure: painting, text wrapping and mapping a mouse cell back
 * to a character or a list row all start from it, so a click meets what is shown. ControlRows
 * builds on it and tells both the painter and FittedRows which rows a control takes. DrawWindow
 * draws the frame, then the client's controls in layers through a TPainter. The caller's field
 * states carry scroll positions between drawings; their ListRows must be settled before drawing.
 */
#include "shell/terminal/terminal_layout.h"

#include <algorithm>

#include "shell/host/application.h"
#include "shell/host/controls.h"
#include "shell/terminal/terminal_text.h"

namespace {

// With base units of one by one the host's conversion yields cells instead of pixels: 4 dialog
// units across or 8 down make one cell, so a template 160 units wide is 40 cells.
constexpr TBaseUnits CellUnits{1, 1};

bool Bordered(const TWindow& window) {
    const TDialogTemplate* dialogTemplate = window.Template();
    // WS_CAPTION consists of two style bits, one of them WS_BORDER, so the whole mask is compared;
    // a test for nonzero would also take a window with WS_BORDER alone.
    return dialogTemplate != nullptr && ((dialogTemplate->Style & WS_CAPTION) == WS_CAPTION ||
                                         (dialogTemplate->Style & DS_MODALFRAME) != 0);
}

const TFrameWindow* AsFrame(const TWindow& window) {
    return dynamic_cast<const TFrameWindow*>(&window);
}

// The row of a one-line control: the cell its middle falls in, a middle on the line between
// two cells taking the upper one.
int MiddleRow(const TControl& control) {
    // Doubled, so that an odd height loses no half unit; 16 is then one row, and the division
    // rounds up. Top 12 and height 8 put the middle at 16, between rows 1 and 2: 24 + 8 - 16 = 16,
    // and (16 + 15) / 16 gives row 1. From top 13 it is (18 + 15) / 16, row 2.
    const int twice = 2 * control.Rect.top + control.Rect.Height() - 16;
    return twice <= 0 ? 0 : (twice + 15) / 16;
}

// The template's rectangle as converted, before ControlCells moves one-line controls to their row,
// widens buttons and sizes lists by their rows.
TRect Cells(const TControl& control) {
    return DialogUnitsToPixels(control.Rect, CellUnits);
}

// Decided by the height of the template place, not by the text's length: a long text in a one-row
// place is not multi-line here, though it may still wrap.
bool MultiLine(const TControl& control) {
    return control.Kind == TControlKind::Static && Cells(control).Height() >= 2;
}

// ControlCells gives these exactly one row, however tall the template makes them. Group boxes and
// owner-drawn buttons keep their full rectangle, and a list box has a rule of its own.
bool OneLine(const TControl& control) {
    return control.Kind == TControlKind::Edit ||
           (control.Kind == TControlKind::Button && ButtonKind(control) != TButtonKind::GroupBox &&
            ButtonKind(control) != TButtonKind::OwnerDraw) ||
           (control.Kind == TControlKind::Static && !MultiLine(control));
}

// SS_NOPREFIX is a style of static controls; in a button the same bit means something else, so it
// is heeded for texts alone.
TLabel LabelOfControl(const TControl& control) {
    return LabelOf(control.Text,
                   (control.Style & SS_NOPREFIX) == 0 || control.Kind != TControlKind::Static);
}

// How wide a button stands: its template width, or wider where its label and marks need it.
int ButtonWidth(const TControl& control, const TLabel& label) {
    const int cells = Cells(control).Width();
    switch (ButtonKind(control)) {
        case TButtonKind::Push:
            // Two cells for the brackets: a label of 8 cells needs 10, even where the template
            // gives 6. The 4 below are the three cells of the mark and a blank, as CheckButton
            // draws them.
            return std::max(cells, WidthOf(label.Text) + 2);
        case TButtonKind::CheckBox:
        case TButtonKind::Radio:
            return std::max(cells, WidthOf(label.Text) + 4);
        default:
            return cells;
    }
}

int ClientWidthOf(const TWindow& client) {
    return client.Template() != nullptr ? ClientCells(*client.Template()).cx : 0;
}

// A text's characters as shown, its prefix markers taken out ("&&" stays one '&').
std::string ShownStaticText(const TControl& control) {
    std::string shown;
    const bool prefixes = (control.Style & SS_NOPREFIX) == 0;
    for (std::size_t i = 0; i < control.Text.size(); ++i) {
        // The character after a marker is copied without being looked at, so "A&&B" gives "A&B"
        // and "&File" gives "File". A '&' at the very end has nothing to mark and stays.
        if (prefixes && control.Text[i] == '&' && i + 1 < control.Text.size()) {
            ++i;
        }
        shown += control.Text[i];
    }
    return shown;
}

// The cells a text may wrap in: a text of several rows within its own cells; a text of one row
// runs on to the edge of the client area, and wraps there only when it is wider still.
int TextWrapWidth(const TWindow& client, const TControl& control) {
    const TRect cells = ControlCells(control);
    if (MultiLine(control)) {
        return std::max(1, cells.Width());
    }
    // In a client 40 cells wide, a text at column 5 with a place of 10 may use 35 cells. The floor
    // of 1 keeps the width positive where the text begins at or past the edge.
    return std::max(1, std::max(cells.Width(), ClientWidthOf(client) - cells.left));
}

// The lines a text is drawn in.
std::vector<std::vector<TGlyph>> TextLines(const TWindow& client, const TControl& control) {
    return WrappedLines(ShownStaticText(control), TextWrapWidth(client, control));
}

// How many rows below `control`, from `from` on, no other control stands in the columns from
// its left to the edge of the client area.
int FreeRowsBelow(const TWindow& client, const TControl& control, int from) {
    const TRect cells = ControlCells(control);
    const int clientRows = client.Template() != nullptr ? ClientCells(*client.Template()).cy : 0;
    int row = from;
    for (; row < clientRows; ++row) {
        for (const TControl& other : client.Controls()) {
            if (&other == &control || !other.Visible) {
                continue;
            }
            // Measured with ControlCells because ControlRows itself calls this function for a text
            // that needs more lines; two such texts would call each other without end.
            const TRect them = ControlCells(other);
            // Only the left edge is compared, since a text that grows may run to the client's
            // right edge. A group box counts with its whole rectangle, so a text inside one finds
            // no free row within it.
            if (them.top <= row && row < them.bottom && them.right > cells.left) {
                return row - from;
            }
        }
    }
    return row - from;
}

// `right` and `bottom` are the box's own last column and row, unlike the exclusive ends of a
// TRect, so callers subtract 1.
void DrawBox(TCellGrid& grid, int left, int top, int right, int bottom, unsigned attributes) {
    for (int x = left + 1; x < right; ++x) {
        grid.PutLine(x, top, TLine::Horizontal, attributes);
        grid.PutLine(x, bottom, TLine::Horizontal, attributes);
    }
    for (int y = top + 1; y < bottom; ++y) {
        grid.PutLine(left, y, TLine::Vertical, attributes);
        grid.PutLine(right, y, TLine::Vertical, attributes);
    }
    grid.PutLine(left, top, TLine::TopLeft, attributes);
    grid.PutLine(right, top, TLine::TopRight, attributes);
    grid.PutLine(left, bottom, TLine::BottomLeft, attributes);
    grid.PutLine(right, bottom, TLine::BottomRight, attributes);
}

// A caption in a top border from `left` to `right`: centred, with a blank either side where
// there is room, over the corners where there is not.
void DrawCaption(TCellGrid& grid, int left, int right, int y, const TLabel& caption,
                 unsigned attributes) {
    std::vector<TGlyph> text = caption.Text;
    const int room = right - left + 1;
    int mnemonic = caption.Mnemonic;
    // `room` includes the corners. From column 0 to 9 it is 10: a caption of 4 gets its blanks (6
    // <= 8) and begins at column 2, one of 7 stands bare from column 1, and one of 12 is cut to 10
    // cells, corners covered.
    if (WidthOf(text) + 2 <= room - 2) {
        text.insert(text.begin(), TGlyph{" ", 1});
        text.push_back(TGlyph{" ", 1});
        // The mnemonic is an index into the glyphs, so the blank put in front moves it on by one;
        // -1 means none.
        mnemonic = mnemonic >= 0 ? mnemonic + 1 : -1;
    }
    const int width = std::min(WidthOf(text), room);
    const int x = left + (room - width) / 2;
    grid.PutText(x, y, text, attributes, right + 1, mnemonic);
}

}  // namespace

TSize ClientCells(const TDialogTemplate& dialogTemplate) {
    const TRect cells =
        DialogUnitsToPixels({0, 0, dialogTemplate.Cx, dialogTemplate.Cy}, CellUnits);
    return {cells.Width(), cells.Height()};
}

// Has to agree with ClientOffset and with what DrawWindow draws: a client of 40 by 12 makes a
// frame of 40 by 13, with a caption row and no sides, or a bordered dialog of 42 by 14. FittedRows
// takes the window's height from here.
TSize WindowCells(const TWindow& window) {
    if (const TFrameWindow* frame = AsFrame(window); frame != nullptr) {
        const TWindow* client = frame->ClientWindow();
        TSize size = client != nullptr && client->Template() != nullptr
                         ? ClientCells(*client->Template())
                         : TSize{20, 1};
        size.cy += 1;
        return size;
    }
    if (window.Template() == nullptr) {
        return {0, 0};
    }
    TSize size = ClientCells(*window.Template());
    if (Bordered(window)) {
        size.cx += 2;
        size.cy += 2;
    }
    return size;
}

// DrawWindow adds this to the outer corner to place the controls, and FittedRows uses it to turn
// client rows into outer rows.
TSize ClientOffset(const TWindow& window) {
    if (AsFrame(window) != nullptr) {
        return {0, 1};
    }
    return Bordered(window) ? TSize{1, 1} : TSize{0, 0};
}

// Turns a byte offset in the text into an index of its glyphs. An offset inside a character gives
// the next one; an offset at or past the end gives glyphs.size(), the place of a caret after the
// last character.
std::size_t GlyphAt(const std::vector<TGlyph>& glyphs, std::size_t offset) {
    std::size_t index = 0;
    while (index < glyphs.size() && glyphs[index].Offset < offset) {
        ++index;
    }
    return index;
}

// `shown` is the text from the scroll position on. In a right-aligned field of 5 cells, "12" moves
// 3 cells in; a text that is scrolled or fills the field begins at the left edge.
int FieldIndent(const TControl& field, const TFieldState& state, const std::vector<TGlyph>& shown) {
    const int width = ControlCells(field).Width();
    if ((field.Style & ES_RIGHT) != 0 && state.Scroll == 0 && WidthOf(shown) < width) {
        return width - WidthOf(shown);
    }
    return 0;
}

// `x` is a column of the client. With "ab" drawn from column 10, column 10 and all to its left
// give offset 0, column 11 gives 1, and column 12 on gives the end of the text. With a two-cell
// character at 10, column 10 is before it and 11 after it.
std::size_t FieldOffsetAt(const TControl& field, const TFieldState& state, int x) {
    const std::vector<TGlyph> glyphs = Glyphs(field.Text);
    // The text may have become shorter since the scroll was set; a start beyond the glyphs would
    // make the iterator below invalid.
    const std::size_t scroll = std::min(state.Scroll, glyphs.size());
    const std::vector<TGlyph> shown(glyphs.begin() + static_cast<long>(scroll), glyphs.end());
    int at = ControlCells(field).left + FieldIndent(field, state, shown);
    for (const TGlyph& glyph : shown) {
        // A click on the right half of a character puts the caret after it.
        if (x < at + (glyph.Width + 1) / 2) {
            return glyph.Offset;
        }
        at += glyph.Width;
    }
    return field.Text.size();
}

TRect ControlCells(const TControl& control) {
    TRect cells = Cells(control);
    if (control.Kind == TControlKind::ListBox) {
        const int bordered = (control.Style & WS_BORDER) != 0 ? 2 : 0;
        // The rows the list shows decide its height, not the converted rectangle: 5 visible rows
        // with a border take 7.
        cells.bottom = cells.top + control.VisibleRows() + bordered;
        return cells;
    }
    if (OneLine(control)) {
        const int row = MiddleRow(control);
        const TLabel label = LabelOfControl(control);
        const int width =
            control.Kind == TControlKind::Button ? ButtonWidth(control, label) : cells.Width();
        // A push button widened for its label grows to both sides: from 6 cells to 10 it starts 2
        // further left. Other one-line controls keep their left edge, so a column of check boxes
        // stays lined up.
        const int left =
            control.Kind == TControlKind::Button && ButtonKind(control) == TButtonKind::Push
                ? cells.left - (width - cells.Width()) / 2
                : cells.left;
        return {left, row, left + std::max(1, width), row + 1};
    }
    return cells;
}

// A ListRows below 0 means the list is not shortened; otherwise it can take rows away but never
// add to those the host shows.
int ShownListRows(const TControl& list, const TFieldState& state) {
    const int visible = list.VisibleRows();
    return state.ListRows >= 0 ? std::min(state.ListRows, visible) : visible;
}

int FirstShownRow(const TControl& list, const TFieldState& state) {
    // TopIndex is the host's and stays as it is. ListSkip is how many of the host's visible rows a
    // shortened list leaves out at its top; it is ignored while the list has all its rows.
    return list.TopIndex + (state.ListRows >= 0 ? state.ListSkip : 0);
}

// `y` is a row of the client; a border or a row outside the list gives -1. A bordered list from
// row 3 has its first entry on row 4, so with TopIndex 10 and nothing skipped, row 6 gives 12. A
// blank row below the last entry gives an index too, at or past the number of entries.
int ListRowAt(const TControl& list, const TFieldState& state, int y) {
    const TRect cells = ControlCells(list);
    const int first = cells.top + ((list.Style & WS_BORDER) != 0 ? 1 : 0);
    const int row = y - first;
    if (row < 0 || row >= ShownListRows(list, state)) {
        return -1;
    }
    return FirstShownRow(list, state) + row;
}

// Returns the top row and an exclusive bottom. Unlike ControlCells it reckons with rows a list has
// given up and with the lines a text really has, which is how FittedRows finds rows to drop.
std::pair<int, int> ControlRows(const TWindow& client, const TControl& control,
                                const std::map<int, TFieldState>& fields) {
    const TRect cells = ControlCells(control);
    if (control.Kind == TControlKind::ListBox) {
        const auto state = fields.find(control.Id);
        const int shown =
            ShownListRows(control, state != fields.end() ? state->second : TFieldState{});
        return {cells.top, cells.top + shown + ((control.Style & WS_BORDER) != 0 ? 2 : 0)};
    }
    if (control.Kind == TControlKind::Static) {
        const int lines = static_cast<int>(TextLines(client, control).size());
        const int own = cells.Height();
        if (lines <= own) {
            // A text shorter than its place gives back the rows it does not use; an empty one
            // still holds one.
            return {cells.top, cells.top + std::max(1, MultiLine(control) ? lines : 1)};
        }
        // A longer text grows into free rows below. One of 3 lines in a one-row place with 1 free
        // row gets 2 rows, and its third line is not drawn.
        const int more = std::min(lines - own, FreeRowsBelow(client, control, cells.bottom));
        return {cells.top, cells.bottom + more};
    }
    return {cells.top, cells.bottom};
}

namespace {

// What one drawing pass works with. `Window` is the client that holds the controls, not the frame
// around it; X and Y turn its cells into grid cells. Edit and ListBox write to `Fields` and
// `Drawn`. DrawWindow fills the struct by position, so the order of the fields matters.
struct TPainter {
    TCellGrid& Grid;
    const TWindow& Window;
    int X, Y;  // the client's top-left cell
    bool Active;
    std::map<int, TFieldState>& Fields;
    int ClientWidth;
    TDrawnWindow Drawn;

    bool Focused(const TControl& control) const {
        // Several controls may share the id -1, so it cannot tell which of them has the focus.
        return Active && control.Id != -1 && Window.FocusedControl() == control.Id;
    }

    void Static(const TControl& control) {
        const TRect cells = ControlCells(control);
        const bool centred = (control.Style & SS_TYPEMASK) == SS_CENTER;
        // A text wider than its place in cells runs on to the edge of the client area; the
        // controls drawn after it stand over what runs into them.
        const auto line = [&](int y, const std::vector<TGlyph>& glyphs, int mnemonic) {
            const int width = WidthOf(glyphs);
            // A centred text wider than its place gets a negative shift: 14 cells in a place of 10
            // start 2 to the left. The limit to X below keeps it off the window's border.
            const int x = X + cells.left + (centred ? (cells.Width() - width) / 2 : 0);
            Grid.PutText(std::max(X, x), Y + y, glyphs, Plain, X + ClientWidth, mnemonic);
        };
        const TLabel label = LabelOfControl(control);
        // A one-row text that fits is drawn from its label, which knows the mnemonic; the wrapped
        // lines further down come from the plain text.
        if (!MultiLine(control) && WidthOf(label.Text) <= TextWrapWidth(Window, control)) {
            line(cells.top, label.Text, label.Mnemonic);
            return;
        }
        // A wrapped text shows no mnemonic; the texts that wrap here have none.
        const auto [top, bottom] = ControlRows(Window, control, Fields);
        int y = top;
        for (const auto& glyphs : TextLines(Window, control)) {
            if (y >= bottom) {
                break;
            }
            line(y++, glyphs, -1);
        }
    }

    void GroupBox(const TControl& control) {
        const TRect cells = ControlCells(control);
        const TLabel caption = LabelOfControl(control);
        // At least as wide as its caption between two corners, within the client area.
        const int width =
            std::max(cells.Width(), std::min(WidthOf(caption.Text) + 2, ClientWidth - cells.left));
        const int left = X + cells.left, top = Y + cells.top;
        const int right = left + width - 1, bottom = Y + cells.bottom - 1;
        // The box needs a row for each of its two horizontal lines, so one converted to a single
        // row gets its bottom moved down. The caption comes after the box because it replaces part
        // of the top line.
        DrawBox(Grid, left, top, right, std::max(top + 1, bottom), Plain);
        DrawCaption(Grid, left, right, top, caption, Plain);
    }

    void PushButton(const TControl& control) {
        const TRect cells = ControlCells(control);
        const TLabel label = LabelOfControl(control);
        const bool isDefault = Active && Window.DefaultButtonId() == control.Id;
        unsigned attributes = isDefault ? Bold : Plain;
        if (Focused(control)) {
            attributes |= Reverse;
        }
        const int left = X + cells.left, right = X + cells.right - 1, y = Y + cells.top;
        Grid.Fill(left, y, right + 1, y + 1, attributes);
        Grid.Put(left, y, TGlyph{isDefault ? "<" : "[", 1}, attributes);
        Grid.Put(right, y, TGlyph{isDefault ? ">" : "]", 1}, attributes);
        const int width = std::min(WidthOf(label.Text), cells.Width() - 2);
        // Centred between the brackets, an odd blank going to the right: a label of 4 in a button
        // of 11 begins 3 cells in from the left edge.
        const int x = left + 1 + (cells.Width() - 2 - width) / 2;
        Grid.PutText(x, y, label.Text, attributes, right, control.Enabled ? label.Mnemonic : -1);
        if (!control.Enabled) {
            // A button that cannot be pressed shows no brackets to press.
            Grid.Put(left, y, TGlyph{" ", 1}, attributes);
            Grid.Put(right, y, TGlyph{" ", 1}, attributes);
        }
    }

    void CheckButton(const TControl& control, bool radio) {
        const TRect cells = ControlCells(control);
        const TLabel label = LabelOfControl(control);
        const int x = X + cells.left, y = Y + cells.top;
        const std::string mark = control.Checked ? (radio ? "*" : "X") : " ";
        Grid.PutText(x, y, Glyphs(radio ? "(" + mark + ")" : "[" + mark + "]"), Plain, x + 3);
        // The focus shows on the label; the mark stays plain.
        const unsigned attributes = Focused(control) ? Reverse : Plain;
        Grid.PutText(x + 4, y, label.Text, attributes, X + cells.right,
                     control.Enabled ? label.Mnemonic : -1);
    }

    void HotAreaFocus(const TControl& control) {
        if (!Focused(control)) {
            return;
        }
        const TRect cells = ControlCells(control);
        const int left = X + cells.left, top = Y + cells.top;
        const int right = X + cells.right - 1, bottom = Y + cells.bottom - 1;
        for (int x = left; x <= right; ++x) {
            Grid.AddAttributes(x, top, Reverse);
            Grid.AddAttributes(x, bottom, Reverse);
        }
        for (int y = top + 1; y < bottom; ++y) {
            Grid.AddAttributes(left, y, Reverse);
            Grid.AddAttributes(right, y, Reverse);
        }
    }

    // A field is underlined; with the focus it shows the caret (the terminal's cursor) and its
    // text in bold, the selected part in reverse video.
    void Edit(const TControl& control) {
        const TRect cells = ControlCells(control);
        const bool focused = Focused(control);
        const unsigned attributes = focused ? Underline | Bold : Underline;
        const int left = X + cells.left, y = Y + cells.top, width = cells.Width();
        Grid.Fill(left, y, left + width, y + 1, attributes);
        const std::vector<TGlyph> glyphs = Glyphs(control.Text);
        const std::size_t caret = GlyphAt(glyphs, control.SelEnd);
        TFieldState& field = Fields[control.Id];
        // The focused field's caret stays in view: the text scrolls by whole characters, and a
        // text that fills the field exactly keeps the caret on its last cell rather than
        // scrolling (a two-cell field shows "12" whole).
        const auto widthBetween = [&](std::size_t from, std::size_t to) {
            int cellsUsed = 0;
            for (std::size_t i = from; i < to; ++i) {
                cellsUsed += glyphs[i].Width;
            }
            return cellsUsed;
        };
        if (focused) {
            // A caret left of the view pulls the scroll back to it, one past the right edge pushes
            // it on. With "123" in 2 cells and the caret at the end, 3 > 2 moves the scroll to 1,
            // where 2 > 2 fails, and "23" is shown.
            field.Scroll = std::min(field.Scroll, caret);
            while (field.Scroll < caret && widthBetween(field.Scroll, caret) > width) {
                ++field.Scroll;
            }
        }
        // A field without the focus skips the steps above, so its scroll may still lie beyond a
        // text that has become shorter.
        field.Scroll = std::min(field.Scroll, glyphs.size());
        const std::vector<TGlyph> shown(glyphs.begin() + static_cast<long>(field.Scroll),
                                        glyphs.end());
        const int textX = left + FieldIndent(control, field, shown);
        int x = textX;
        for (const TGlyph& glyph : shown) {
            // A two-cell character with one cell left is not drawn, nor is anything after it.
            if (x + glyph.Width > left + width) {
                break;
            }
            const bool selected =
                focused && glyph.Offset >= control.SelStart && glyph.Offset < control.SelEnd;
            Grid.Put(x, y, glyph, selected ? attributes | Reverse : attributes);
            x += glyph.Width;
        }
        if (focused) {
            // After a text that reaches the field's last cell, as a right-aligned one does, the
            // caret would stand outside the field, so it is held on that cell.
            Drawn.CursorX = std::min(textX + widthBetween(field.Scroll, caret), left + width - 1);
            Drawn.CursorY = y;
        }
    }

    void ListBox(const TControl& control) {
        TFieldState& state = Fields[control.Id];
        const int rows = ShownListRows(control, state);
        const int count = static_cast<int>(control.Rows.size());
        const int cursorRow = control.Selected >= 0 ? control.Selected : control.TopIndex;
        if (state.ListRows >= 0) {
            // Fewer rows than the host shows: the selection stays among those drawn.
            const int visible = control.VisibleRows();
            const int at = control.Selected - control.TopIndex;
            if (control.Selected >= 0 && at >= 0 && at < visible) {
                // The list draws the host's visible rows from ListSkip to ListSkip + rows - 1.
                // With 5 rows drawn and the selection at 6, a skip of 0 is raised to 2. std::clamp
                // needs its lower bound no higher than the upper, so `rows` must be at least 1;
                // FittedRows leaves a shortened list three or more.
                state.ListSkip = std::clamp(state.ListSkip, at - rows + 1, at);
            }
            // Keeps the drawn part within the rows the host shows, also when nothing is selected.
            // It cannot lose the selection again, as `at` is below `visible`.
            state.ListSkip = std::clamp(state.ListSkip, 0, std::max(0, visible - rows));
        }
        const int first = FirstShownRow(control, state);
        const TRect cells = ControlCells(control);
        const bool bordered = (control.Style & WS_BORDER) != 0;
        const int inset = bordered ? 1 : 0;
        const int left = X + cells.left, top = Y + cells.top;
        // The last row itself, in step with ControlRows: 5 rows and a border give top + 6.
        const int right = X + cells.right - 1, bottom = top + rows + 2 * inset - 1;
        const bool focused = Focused(control);
        Grid.Fill(left, top, right + 1, bottom + 1, Plain);
        if (bordered) {
            DrawBox(Grid, left, top, right, bottom, focused ? Bold : Plain);
        }
        for (int i = 0; i < rows; ++i) {
            const int row = first + i;
            const int y = top + inset + i;
            if (row >= count) {
                break;
            }
            const bool selected = row == control.Selected;
            const unsigned attributes = selected ? Reverse : Plain;
            if (selected) {
                // Filled before the text is put, so that the reversed bar spans the whole row.
                Grid.Fill(left + inset, y, right + 1 - inset, y + 1, attributes);
            }
            Grid.PutText(left + inset, y, Glyphs(control.Rows[static_cast<std::size_t>(row)]),
                         attributes, right + 1 - inset);
            // The marker replaces a cell of the left border; without a border it would cover the
            // entry's first character.
            if (focused && row == cursorRow && bordered) {
                Grid.Put(left, y, TGlyph{">", 1}, Bold);
            }
        }
        if (count == 0 && !control.EmptyHint.empty()) {
            Grid.PutText(left + inset, top + inset, Glyphs(control.EmptyHint), Plain,
                         right + 1 - inset);
        }
        // The loop above draws nothing for an empty list, so its focus marker is put here, beside
        // the first row.
        if (count == 0 && focused && bordered) {
            Grid.Put(left, top + inset, TGlyph{">", 1}, Bold);
        }
        // The arrows replace border cells beside the first and last drawn rows. They go by what is
        // drawn, so rows given up to fitting count as hidden: entries 3 to 7 of 20 get both.
        if (bordered && rows > 0) {
            if (first > 0) {
                Grid.PutLine(right, top + 1, TLine::Up, Plain);
            }
            if (first + rows < count) {
                Grid.PutLine(right, top + rows, TLine::Down, Plain);
            }
        }
        if (focused) {
            Drawn.CursorX = -1;
        }
    }

    void Control(const TControl& control) {
        if (!control.Visible) {
            return;
        }
        switch (control.Kind) {
            case TControlKind::Static:
                Static(control);
                return;
            case TControlKind::Edit:
                Edit(control);
                return;
            case TControlKind::ListBox:
                ListBox(control);
                return;
            case TControlKind::Button:
                break;
        }
        switch (ButtonKind(control)) {
            case TButtonKind::Push:
                PushButton(control);
                return;
            case TButtonKind::CheckBox:
                CheckButton(control, false);
                return;
            case TButtonKind::Radio:
                CheckButton(control, true);
                return;
            case TButtonKind::GroupBox:
                GroupBox(control);
                return;
            case TButtonKind::OwnerDraw:
                return;  // the program's hot areas are invisible
        }
    }
};

}  // namespace

// `outer` is the window's place in the grid, its right and bottom exclusive. Drawing may change
// the scroll positions in `fields`; the result carries the cursor cell of a focused edit field.
TDrawnWindow DrawWindow(TCellGrid& grid, const TWindow& window, TRect outer, bool active,
                        std::map<int, TFieldState>& fields) {
    const TFrameWindow* frame = AsFrame(window);
    const TWindow* client = frame != nullptr ? frame->ClientWindow() : &window;
    grid.Fill(outer.left, outer.top, outer.right, outer.bottom, Plain);
    const TLabel caption = LabelOf(window.Caption(), false);
    if (frame != nullptr) {
        for (int x = outer.left; x < outer.right; ++x) {
            grid.PutLine(x, outer.top, TLine::Horizontal, Plain);
        }
        DrawCaption(grid, outer.left, outer.right - 1, outer.top, caption, active ? Bold : Plain);
    } else if (Bordered(window)) {
        DrawBox(grid, outer.left, outer.top, outer.right - 1, outer.bottom - 1, Plain);
        if (!caption.Text.empty()) {
            DrawCaption(grid, outer.left, outer.right - 1, outer.top, caption,
                        active ? Bold : Plain);
        }
    }
    // The frame or border is still drawn for a client that is missing or closed, but none of its
    // controls are.
    if (client == nullptr || client->IsClosed()) {
        return {};
    }
    const int clientWidth =
        client->Template() != nullptr ? ClientCells(*client->Template()).cx : outer.Width();
    // The offset is that of the outer window and the controls are the client's: one and the same
    // window for a dialog, two for a frame.
    TPainter painter{grid,
                     *client,
                     outer.left + ClientOffset(window).cx,
                     outer.top + ClientOffset(window).cy,
                     active,
                     fields,
                     clientWidth,
                     {}};
    // Group boxes first, then texts, so that a text may stand over a group box's line and a
    // control over a text that runs long.
    const auto layer = [](const TControl& control) {
        return control.Kind == TControlKind::Button && IsLabel(control) ? 0
               : IsLabel(control)                                       ? 1
                                                                        : 2;
    };
    for (const int drawn : {0, 1, 2}) {
        for (const TControl& control : client->Controls()) {
            if (layer(control) == drawn) {
                painter.Control(control);
            }
        }
    }
    // Hot areas draw nothing in the layers. Their focus changes the attributes of cells that other
    // controls have filled, so it has to come last.
    for (const TControl& control : client->Controls()) {
        if (control.Visible && control.Kind == TControlKind::Button &&
            ButtonKind(control) == TButtonKind::OwnerDraw) {
            painter.HotAreaFocus(control);
        }
    }
    return painter.Drawn;
}
