/*
 * Drives the terminal through ncurses in both directions. The backend composes a screen in a cell
 * grid, Show copies it into ncurses' standard window and refreshes, and ReadKey turns what ncurses
 * reads into one key, mouse event or size change a call. Size changes pass through a flag that a
 * signal handler sets; mouse events of one burst wait in a queue that ReadKey empties before it
 * reads again. ncurses has one current screen, so drawing, reading and beeping select theirs
 * first. ShownText and ShownAttributes read back ncurses' image of the terminal, so they follow
 * the last refresh, not the grid.
 */
#include "shell/terminal/terminal_screen.h"

// Must stand before the include: it makes the header declare the wide-character calls used below,
// such as get_wch, setcchar and mvadd_wch.
#define NCURSES_WIDECHAR 1
#include <ncursesw/ncurses.h>

#include <sys/ioctl.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <deque>

namespace {

// Set by SIGWINCH; the wait for a key ends with it. The handler is the backend's own, installed
// before ncurses would install its, so that a resize that comes just before the wait is not lost.
volatile std::sig_atomic_t SizeChanged = 0;

// Does nothing but store to a sig_atomic_t, which a signal handler may do at any moment; the ioctl
// and the ncurses calls a resize needs are left to ReadKey.
void NoteSizeChange(int) {
    SizeChanged = 1;
}

}  // namespace

// Defined here so that the header needs no ncurses types. The constructor allocates it and the
// destructor deletes it, after the screen it points to.
struct TTerminalScreen::TScreenHandle {
    SCREEN* Screen = nullptr;
    std::deque<TKey> Pending;  // mouse events that came together, oldest first
};

// Drops the old contents: each cell becomes a plain blank, so the caller must draw everything
// again. Negative sizes count as 0, which gives an empty grid on which the clipped drawing calls
// do nothing.
void TCellGrid::Resize(int columns, int rows) {
    Width = std::max(0, columns);
    Height = std::max(0, rows);
    Cells.assign(static_cast<std::size_t>(Width * Height), TCell{});
}

void TCellGrid::Clear() {
    Cells.assign(Cells.size(), TCell{});
}

// The halves of a wide character go together: overwriting one blanks the other.
void TCellGrid::Split(int x, int y) {
    TCell& cell = Cell(x, y);
    // Only the other half is blanked, keeping its own attributes; the cell at (x, y) stays as it
    // was, so the caller must overwrite it straight away.
    if (cell.Width == 0 && x > 0) {
        Cell(x - 1, y) = TCell{" ", 1, Cell(x - 1, y).Attributes};
    } else if (cell.Width == 2 && x + 1 < Width) {
        Cell(x + 1, y) = TCell{" ", 1, Cell(x + 1, y).Attributes};
    }
}

void TCellGrid::Put(int x, int y, const TGlyph& glyph, unsigned attributes) {
    if (y < 0 || y >= Height || x < 0 || x >= Width) {
        return;
    }
    Split(x, y);
    if (glyph.Width == 2) {
        if (x + 1 >= Width) {
            Cell(x, y) = TCell{" ", 1, attributes};
            return;
        }
        // The right half may land on another wide character. With wide ones at columns 2-3 and
        // 4-5, a wide glyph put at 3 blanks 2 through the first Split and 5 through this one, then
        // takes 3 and 4.
        Split(x + 1, y);
        Cell(x, y) = TCell{glyph.Utf8, 2, attributes};
        Cell(x + 1, y) = TCell{"", 0, attributes};
        return;
    }
    Cell(x, y) = TCell{glyph.Utf8, 1, attributes};
}

void TCellGrid::PutLine(int x, int y, TLine line, unsigned attributes) {
    if (y < 0 || y >= Height || x < 0 || x >= Width) {
        return;
    }
    Split(x, y);
    Cell(x, y) = TCell{" ", 1, attributes, line};
}

int TCellGrid::PutText(int x, int y, const std::vector<TGlyph>& glyphs, unsigned attributes,
                       int end, int mnemonic) {
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const TGlyph& glyph = glyphs[i];
        // A wide glyph with one column left becomes a blank, so the text still fills up to `end`:
        // at x = 9 with end = 10 it blanks column 9 and the result is 10. Drawing stops there even
        // if a narrower glyph follows.
        if (x + glyph.Width > end) {
            if (glyph.Width == 2 && x < end) {
                Put(x, y, TGlyph{" ", 1}, attributes);
                ++x;
            }
            break;
        }
        // `mnemonic` is an index into the glyphs, not a column or a byte offset; the default of -1
        // matches none of them.
        Put(x, y, glyph, static_cast<int>(i) == mnemonic ? attributes | Underline : attributes);
        x += glyph.Width;
    }
    return x;
}

void TCellGrid::Fill(int left, int top, int right, int bottom, unsigned attributes) {
    for (int y = std::max(0, top); y < std::min(bottom, Height); ++y) {
        for (int x = std::max(0, left); x < std::min(right, Width); ++x) {
            // Goes through Put so that a wide character cut by the edge of the area loses its
            // outer half too.
            Put(x, y, TGlyph{" ", 1}, attributes);
        }
    }
}

// Adds to the attributes already there and never removes one. Both halves of a wide character get
// them, because Show draws the pair with the left half's attributes alone.
void TCellGrid::AddAttributes(int x, int y, unsigned attributes) {
    if (y >= 0 && y < Height && x >= 0 && x < Width) {
        Cell(x, y).Attributes |= attributes;
        if (Cell(x, y).Width == 0 && x > 0) {
            Cell(x - 1, y).Attributes |= attributes;
        } else if (Cell(x, y).Width == 2 && x + 1 < Width) {
            Cell(x + 1, y).Attributes |= attributes;
        }
    }
}

TTerminalScreen::TTerminalScreen(FILE* out, FILE* in, const char* term)
    : Handle(new TScreenHandle) {
    // A lone Escape is told from the start of a key's sequence by what follows within this
    // time; terminals send a sequence in one piece.
    set_escdelay(40);
    // The flags stay zero, so SA_RESTART is not set and a blocked read is interrupted by the
    // signal instead of being resumed.
    struct sigaction action {};
    action.sa_handler = NoteSizeChange;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
    Handle->Screen = newterm(term, out, in);
    Output = out;
    if (Handle->Screen == nullptr) {
        std::fprintf(
            stderr, "hourvane: this terminal (%s) cannot be used\n",
            term != nullptr ? term : (std::getenv("TERM") ? std::getenv("TERM") : "no TERM"));
        // Ends the process, so no object with a null Screen ever reaches the other methods.
        std::exit(1);
    }
    set_term(Handle->Screen);
    // In raw mode Ctrl+C and the like arrive as character codes and raise no signal. With nonl,
    // Enter arrives as a carriage return, and keypad turns the sequences of arrows and other
    // special keys into KEY_ codes.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    if (has_colors()) {
        start_color();
        use_default_colors();
    }
    // Clicks come as press and release; a double click is two of them close together, which
    // ncurses reports itself.
    mousemask(BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON1_PRESSED | BUTTON1_RELEASED |
                  BUTTON4_PRESSED | BUTTON5_PRESSED,
              nullptr);
    mouseinterval(200);
}

TTerminalScreen::~TTerminalScreen() {
    // endwin acts on the current screen, so this one is selected first, and it must restore the
    // terminal before delscreen frees the screen.
    set_term(Handle->Screen);
    endwin();
    delscreen(Handle->Screen);
    delete Handle;
    signal(SIGWINCH, SIG_DFL);
}

int TTerminalScreen::Columns() const {
    // COLS and LINES follow resizeterm, which ReadKey calls, so after a size change they hold the
    // old size until ReadKey has handled it.
    return COLS;
}

int TTerminalScreen::Rows() const {
    return LINES;
}

namespace {

attr_t CursesAttributes(unsigned attributes) {
    attr_t result = A_NORMAL;
    if ((attributes & Reverse) != 0) {
        result |= A_REVERSE;
    }
    if ((attributes & Underline) != 0) {
        result |= A_UNDERLINE;
    }
    if ((attributes & Bold) != 0) {
        result |= A_BOLD;
    }
    return result;
}

// Returns null for TLine::None, which tells Show to draw the cell's text instead. The result
// points into ncurses' own table and must not be changed.
const cchar_t* LineCell(TLine line) {
    switch (line) {
        case TLine::Horizontal:
            return WACS_HLINE;
        case TLine::Vertical:
            return WACS_VLINE;
        case TLine::TopLeft:
            return WACS_ULCORNER;
        case TLine::TopRight:
            return WACS_URCORNER;
        case TLine::BottomLeft:
            return WACS_LLCORNER;
        case TLine::BottomRight:
            return WACS_LRCORNER;
        case TLine::Up:
            return WACS_UARROW;
        case TLine::Down:
            return WACS_DARROW;
        case TLine::None:
            break;
    }
    return nullptr;
}

std::wstring Wide(const std::string& utf8) {
    // No character takes less than one byte, so the byte count plus the terminator is always room
    // enough. The conversion follows the process's locale, and one invalid sequence turns the
    // whole text into "?".
    std::wstring wide(utf8.size() + 1, L'\0');
    std::mbstate_t state{};
    const char* from = utf8.c_str();
    const std::size_t count = std::mbsrtowcs(wide.data(), &from, wide.size(), &state);
    if (count == static_cast<std::size_t>(-1)) {
        return L"?";
    }
    wide.resize(count);
    return wide;
}

std::string Narrow(const wchar_t* wide) {
    std::string utf8;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (; *wide != L'\0'; ++wide) {
        const std::size_t length = std::wcrtomb(buffer, *wide, &state);
        if (length != static_cast<std::size_t>(-1)) {
            utf8.append(buffer, length);
        }
    }
    return utf8;
}

// The line-drawing set as ncurses reports it back, as the characters it stands for.
std::string LineText(wchar_t code) {
    // Each case pairs the letter that stands for the shape in the terminal's alternate character
    // set with the shape's Unicode code, since either may be read back.
    switch (code) {
        case 'q':
        case 0x2500:
            return "─";
        case 'x':
        case 0x2502:
            return "│";
        case 'l':
        case 0x250C:
            return "┌";
        case 'k':
        case 0x2510:
            return "┐";
        case 'm':
        case 0x2514:
            return "└";
        case 'j':
        case 0x2518:
            return "┘";
        case '-':
        case 0x2191:
            return "↑";
        case '.':
        case 0x2193:
            return "↓";
        default:
            return std::string(1, static_cast<char>(code));
    }
}

}  // namespace

void TTerminalScreen::Show(const TCellGrid& grid, int cursorX, int cursorY) {
    set_term(Handle->Screen);
    for (int y = 0; y < std::min(grid.Rows(), LINES); ++y) {
        for (int x = 0; x < std::min(grid.Columns(), COLS); ++x) {
            const TCell& cell = grid.At(x, y);
            if (cell.Width == 0) {
                // The wide character drawn one column before already covers this cell; writing
                // here would destroy it.
                continue;
            }
            const attr_t attributes = CursesAttributes(cell.Attributes);
            if (const cchar_t* line = LineCell(cell.Line); line != nullptr) {
                // Works on a copy, because the line cells are shared and the attributes would
                // otherwise stay in them for later cells.
                cchar_t shown = *line;
                shown.attr |= attributes;
                mvadd_wch(y, x, &shown);
                continue;
            }
            // The text may be a base character with combining marks; setcchar takes them together
            // as one cell.
            const std::wstring wide = Wide(cell.Utf8);
            cchar_t shown;
            setcchar(&shown, wide.c_str(), attributes, 0, nullptr);
            mvadd_wch(y, x, &shown);
        }
    }
    // Comes after the cells, since each mvadd_wch moves the cursor as well.
    if (cursorX >= 0 && cursorY >= 0 && cursorX < COLS && cursorY < LINES) {
        move(cursorY, cursorX);
        curs_set(1);
    } else {
        curs_set(0);
    }
    refresh();
}

// ncurses hands out the events of one burst newest first, one per call; a click followed at
// once by another event would lose the click if only the newest were taken.
TKey TTerminalScreen::MouseEvents() {
    std::deque<TKey> events;
    MEVENT event;
    while (getmouse(&event) == OK) {
        TKey key;
        key.Kind = TKey::Mouse;
        key.X = event.x;
        key.Y = event.y;
        // A press counts as a click. When press and release are too far apart for ncurses to join
        // them, they come as two events: the press gives the Click and the release is dropped, so
        // one click is not reported twice.
        if ((event.bstate & BUTTON1_DOUBLE_CLICKED) != 0) {
            key.Pointer = TKey::DoubleClick;
        } else if ((event.bstate & (BUTTON1_CLICKED | BUTTON1_PRESSED)) != 0) {
            key.Pointer = TKey::Click;
        } else if ((event.bstate & BUTTON4_PRESSED) != 0) {
            key.Pointer = TKey::WheelUp;
        } else if ((event.bstate & BUTTON5_PRESSED) != 0) {
            key.Pointer = TKey::WheelDown;
        } else {
            continue;  // a release
        }
        // Putting each event in front turns newest first into oldest first. The first is returned
        // now, and ReadKey hands out the rest on its next calls without waiting.
        events.push_front(key);
    }
    Handle->Pending.insert(Handle->Pending.end(), events.begin(), events.end());
    if (Handle->Pending.empty()) {
        // A burst of nothing but releases gives a key of kind None, so callers can get None even
        // when they asked to wait without limit.
        return TKey{};
    }
    TKey first = Handle->Pending.front();
    Handle->Pending.pop_front();
    return first;
}

TKey TTerminalScreen::ReadKey(int timeoutMs) {
    set_term(Handle->Screen);
    if (!Handle->Pending.empty()) {
        TKey pending = Handle->Pending.front();
        Handle->Pending.pop_front();
        return pending;
    }
    TKey key;
    wint_t code = 0;
    int kind = ERR;
    // A size change noted since the last call is handled at once, without waiting for a key.
    if (SizeChanged == 0) {
        // Set again on every read, because the Escape branch below leaves the timeout at 0.
        timeout(timeoutMs);
        kind = get_wch(&code);
    }
    if (SizeChanged != 0) {
        // Cleared before the size is asked for, so a signal that arrives during the query sets it
        // again and the next call handles it. If the query fails, Resize is still reported, with
        // the old size in force.
        SizeChanged = 0;
        winsize size{};
        if (ioctl(fileno(Output), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            resizeterm(size.ws_row, size.ws_col);
        }
        key.Kind = TKey::Resize;
        return key;
    }
    if (kind == ERR) {
        return key;
    }
    if (kind == KEY_CODE_YES) {
        switch (code) {
            case KEY_UP:
                key.Kind = TKey::Up;
                break;
            case KEY_DOWN:
                key.Kind = TKey::Down;
                break;
            case KEY_LEFT:
                key.Kind = TKey::Left;
                break;
            case KEY_RIGHT:
                key.Kind = TKey::Right;
                break;
            case KEY_PPAGE:
                key.Kind = TKey::PageUp;
                break;
            case KEY_NPAGE:
                key.Kind = TKey::PageDown;
                break;
            case KEY_HOME:
                key.Kind = TKey::Home;
                break;
            case KEY_END:
                key.Kind = TKey::End;
                break;
            case KEY_BTAB:
                key.Kind = TKey::BackTab;
                break;
            case KEY_ENTER:
                key.Kind = TKey::Enter;
                break;
            case KEY_BACKSPACE:
                key.Kind = TKey::Backspace;
                break;
            case KEY_DC:
                key.Kind = TKey::Delete;
                break;
            // resizeterm can queue this code itself, so one size change may be reported as Resize
            // twice.
            case KEY_RESIZE:
                key.Kind = TKey::Resize;
                break;
            case KEY_MOUSE:
                return MouseEvents();
            default:
                break;
        }
        return key;
    }
    switch (code) {
        case L'\t':
            key.Kind = TKey::Tab;
            return key;
        case L'\r':
        case L'\n':
            key.Kind = TKey::Enter;
            return key;
        // Terminals differ in which of these two codes their Backspace key sends.
        case 0x7F:
        case 0x08:
            key.Kind = TKey::Backspace;
            return key;
        case 0x0C:
            key.Kind = TKey::Redraw;
            return key;
        case 0x1B: {
            // Escape alone, or the terminal's Alt: Escape and the key at once.
            timeout(0);
            wint_t next = 0;
            const int following = get_wch(&next);
            // Escape and "f" at once give Alt with the text "f". Escape and Tab give Escape now,
            // and the Tab is put back for the next call; a space is treated like the Tab.
            if (following == OK && next > 0x20 && next != 0x7F) {
                const wchar_t text[2] = {static_cast<wchar_t>(next), L'\0'};
                key.Kind = TKey::Alt;
                key.Text = Narrow(text);
            } else {
                if (following != ERR) {
                    unget_wch(static_cast<wchar_t>(next));
                }
                key.Kind = TKey::Escape;
            }
            return key;
        }
        default:
            break;
    }
    if (code < 0x20) {
        return key;  // other control keys mean nothing here
    }
    const wchar_t text[2] = {static_cast<wchar_t>(code), L'\0'};
    key.Kind = TKey::Character;
    key.Text = Narrow(text);
    return key;
}

void TTerminalScreen::Beep() {
    set_term(Handle->Screen);
    beep();
}

namespace {

char AttributeLetter(attr_t attributes) {
    const bool reverse = (attributes & A_REVERSE) != 0;
    const bool underline = (attributes & A_UNDERLINE) != 0;
    const bool bold = (attributes & A_BOLD) != 0;
    if (underline) {
        return bold ? (reverse ? 'W' : 'w') : (reverse ? 'U' : 'u');
    }
    if (reverse) {
        return bold ? 'B' : 'r';
    }
    return bold ? 'b' : ' ';
}

// Calls `each` with the row, text, width in columns and attributes of each character shown, left
// to right and top to bottom. It reads curscr, ncurses' record of the terminal, so changes not yet
// refreshed do not appear.
template <typename Each>
void ForEachShown(SCREEN* screen, Each each) {
    set_term(screen);
    for (int y = 0; y < LINES; ++y) {
        for (int x = 0; x < COLS; ++x) {
            cchar_t cell;
            if (mvwin_wch(curscr, y, x, &cell) == ERR) {
                continue;
            }
            wchar_t text[CCHARW_MAX + 1] = {};
            attr_t attributes = 0;
            short pair = 0;
            getcchar(&cell, text, &attributes, &pair, nullptr);
            const int width = text[0] != L'\0' ? wcwidth(text[0]) : 1;
            std::string utf8 = (attributes & A_ALTCHARSET) != 0 ? LineText(text[0]) : Narrow(text);
            if (utf8.size() == 3 && (utf8 == "─" || utf8 == "│" || utf8 == "┌" || utf8 == "┐" ||
                                     utf8 == "└" || utf8 == "┘")) {
                utf8 = LineText(text[0]);
            }
            each(y, utf8.empty() ? std::string(" ") : utf8, width == 2 ? 2 : 1, attributes);
            if (width == 2) {
                // Steps over the right half, so a wide character is reported once.
                ++x;
            }
        }
    }
}

}  // namespace

std::vector<std::string> TTerminalScreen::ShownText() const {
    std::vector<std::string> lines(static_cast<std::size_t>(LINES));
    ForEachShown(Handle->Screen, [&](int y, const std::string& utf8, int, attr_t) {
        lines[static_cast<std::size_t>(y)] += utf8;
    });
    for (std::string& line : lines) {
        // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
    }
    return lines;
}

std::vector<std::string> TTerminalScreen::ShownAttributes() const {
    std::vector<std::string> lines(static_cast<std::size_t>(LINES));
    ForEachShown(Handle->Screen, [&](int y, const std::string&, int width, attr_t attributes) {
        // One letter a column, so a wide character gets two. An index here is a column and not a
        // byte offset into the ShownText line, where "─" alone takes three bytes.
        lines[static_cast<std::size_t>(y)].append(static_cast<std::size_t>(width),
                                                  AttributeLetter(attributes));
    });
    for (std::string& line : lines) {
        line.erase(line.find_last_not_of(' ') + 1);
    }
    return lines;
}
