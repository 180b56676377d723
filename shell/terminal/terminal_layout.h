// Where windows and controls stand in character cells, and how each is drawn there. One cell
// is 4 x 8 dialog units, as text-mode dialog systems map them: a control's place is its
// template rectangle converted as the desktop converts it, with base units of one cell. A
// control one line high stands on the row of its middle. Nothing here reads input or changes
// the host's state.
#pragma once

#include <map>

#include "shell/host/window.h"
#include "shell/terminal/terminal_screen.h"

// The size in cells of a template's client area.
TSize ClientCells(const TDialogTemplate& dialogTemplate);
// The outer size of a window in cells: a frame adds its title row, a dialog with a caption or
// a modal frame its border.
TSize WindowCells(const TWindow& window);
// The top-left cell of the client area of a window placed at `outer`.
TSize ClientOffset(const TWindow& window);

// Which part of a field's text is in view, kept by the view between keys; the caret and the
// selection are the host's.
struct TFieldState {
    std::size_t Scroll = 0;  // the first glyph shown
    // A list box that gave up rows to fit the terminal: how many of the host's visible rows it
    // shows (-1: all), and how many of them it skips at the top to keep its cursor in view.
    int ListRows = -1;
    int ListSkip = 0;
};
// The rows a list box shows as drawn, and the host's row shown first.
int ShownListRows(const TControl& list, const TFieldState& state);
int FirstShownRow(const TControl& list, const TFieldState& state);
// The glyph at or after byte `offset` of a field's text: where the host's caret stands.
std::size_t GlyphAt(const std::vector<TGlyph>& glyphs, std::size_t offset);
// How far in from the field's left the `shown` glyphs start (a right-aligned field's text
// stands at its right end).
int FieldIndent(const TControl& field, const TFieldState& state, const std::vector<TGlyph>& shown);
// The byte offset of the caret a click at client cell `x` of a field places.
std::size_t FieldOffsetAt(const TControl& field, const TFieldState& state, int x);

// The cells a control covers as drawn, relative to its window's client area.
TRect ControlCells(const TControl& control);
// The list row at client cell `y` of a list box (-1: none).
int ListRowAt(const TControl& list, const TFieldState& state, int y);

struct TDrawnWindow {
    int CursorX = -1, CursorY = -1;  // where the focused field's caret stands
};
// Draws `window` with its client at `clientX`, `clientY` (a frame: its client too). `active`:
// the window that takes input, which shows its focus and its default button.
TDrawnWindow DrawWindow(TCellGrid& grid, const TWindow& window, TRect outer, bool active,
                        std::map<int, TFieldState>& fields);
// The client rows a control covers as drawn: a text that does not fit takes the free rows
// below it, a list box the rows it shows.
std::pair<int, int> ControlRows(const TWindow& client, const TControl& control,
                                const std::map<int, TFieldState>& fields);
