#include "shell/terminal/terminal_screen.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/ncurses.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "shell/base/text_bytes.h"

namespace {

// A lone Escape is told from the start of a key's sequence by what follows within this time;
// terminals send a sequence in one piece.
constexpr int EscapeDelayMs = 40;
// Two presses of the button on one cell within this time are a double click.
constexpr auto DoubleClickTime = std::chrono::milliseconds(400);

// Mouse reports of presses (SGR form where the terminal has it) and bracketed paste.
constexpr std::string_view ModesOn = "\x1b[?1000h\x1b[?1006h\x1b[?2004h";
constexpr std::string_view ModesOff = "\x1b[?2004l\x1b[?1006l\x1b[?1000l";

// Signals that end the process: each ends the run as Cancel, the terminal given back first.
// One the process was started with ignored (nohup) stays ignored.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};
// Faults, and an abort: the process cannot go on, so the terminal is given back there in the
// handler, and the signal then does what it did before.
constexpr int FatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS};
// Noted and acted on in the wait for a key.
constexpr int NotedSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// The handlers only write the signal's number here; the wait for a key reads it. Made once.
int SignalPipe[2] = {-1, -1};
// What a fatal signal's handler writes, and the terminal modes it sets, to give the terminal
// back; filled while a screen is up.
int RestoreFd = -1;
char RestoreBytes[256];
std::size_t RestoreLength = 0;
termios ShellModes{};
bool HaveShellModes = false;
struct sigaction Previous[NSIG];
bool Installed[NSIG];

void NoteSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(SignalPipe[1], &byte, 1);
    errno = saved;
}

void GiveTerminalBack() {
    if (RestoreFd >= 0) {
        [[maybe_unused]] const ssize_t written = write(RestoreFd, RestoreBytes, RestoreLength);
        if (HaveShellModes) {
            tcsetattr(RestoreFd, TCSANOW, &ShellModes);
        }
    }
}

void FatalSignal(int signal) {
    GiveTerminalBack();
    sigaction(signal, &Previous[signal], nullptr);
    raise(signal);  // taken when this handler returns (a fault: when the instruction runs again)
}

void Install(int signal, void (*handler)(int), bool keepIgnored) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (keepIgnored && old.sa_handler == SIG_IGN) {
        return;
    }
    Previous[signal] = old;
    Installed[signal] = true;
    sigaction(signal, &action, nullptr);
}

void Uninstall() {
    for (int signal = 1; signal < NSIG; ++signal) {
        if (Installed[signal]) {
            sigaction(signal, &Previous[signal], nullptr);
            Installed[signal] = false;
        }
    }
}

long Milliseconds(std::chrono::steady_clock::duration duration) {
    return static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(duration).count());
}

void AppendCapability(std::string& bytes, const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) {
        bytes += value;
    }
}

}  // namespace

struct TTerminalScreen::TScreenHandle {
    SCREEN* Screen = nullptr;
    int In = -1;
    TInputDecoder Decoder;
    // The last press, for telling a double click.
    std::chrono::steady_clock::time_point PressedAt{};
    int PressedX = -1, PressedY = -1;
    std::chrono::steady_clock::time_point FedAt{};
};

TTerminalScreen::TTerminalScreen(FILE* out, FILE* in, const char* term)
    : Handle(new TScreenHandle) {
    if (SignalPipe[0] < 0 && pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        SignalPipe[0] = SignalPipe[1] = -1;
    }
    for (const int signal : NotedSignals) {
        Install(signal, NoteSignal, false);
    }
    // A size beyond the limit is never handed to ncurses, which would make a screen that large.
    const int outFd = fileno(out);
    winsize size{};
    const bool huge =
        ioctl(outFd, TIOCGWINSZ, &size) == 0 && (size.ws_col > MaxColumns || size.ws_row > MaxRows);
    if (huge) {
        setenv("COLUMNS", std::to_string(std::min<int>(size.ws_col, MaxColumns)).c_str(), 1);
        setenv("LINES", std::to_string(std::min<int>(size.ws_row, MaxRows)).c_str(), 1);
    }
    HaveShellModes = tcgetattr(outFd, &ShellModes) == 0;
    Handle->Screen = newterm(term, out, in);
    if (huge) {
        unsetenv("COLUMNS");
        unsetenv("LINES");
    }
    Output = out;
    if (Handle->Screen == nullptr) {
        Uninstall();
        std::fprintf(
            stderr, "hourvane: this terminal (%s) cannot be used\n",
            term != nullptr ? term : (std::getenv("TERM") ? std::getenv("TERM") : "no TERM"));
        std::exit(1);
    }
    Handle->In = fileno(in);
    set_term(Handle->Screen);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // The keys are read here, never by ncurses: no look at the input in the middle of a screen.
    typeahead(-1);
    if (has_colors()) {
        start_color();
        use_default_colors();
    }
    std::string restore(ModesOff);
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
        AppendCapability(restore, name);
    }
    RestoreLength = std::min(restore.size(), sizeof RestoreBytes);
    std::memcpy(RestoreBytes, restore.data(), RestoreLength);
    RestoreFd = outFd;
    for (const int signal : EndingSignals) {
        Install(signal, NoteSignal, true);
    }
    for (const int signal : FatalSignals) {
        Install(signal, FatalSignal, false);
    }
    SetModes(true);
}

TTerminalScreen::~TTerminalScreen() {
    set_term(Handle->Screen);
    SetModes(false);
    endwin();
    delscreen(Handle->Screen);
    delete Handle;
    RestoreFd = -1;
    Uninstall();
}

void TTerminalScreen::SetModes(bool on) {
    fflush(Output);
    const std::string_view modes = on ? ModesOn : ModesOff;
    [[maybe_unused]] const ssize_t written = write(fileno(Output), modes.data(), modes.size());
}

int TTerminalScreen::Columns() const {
    return std::min(COLS, MaxColumns);
}

int TTerminalScreen::Rows() const {
    return std::min(LINES, MaxRows);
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
                continue;
            }
            const attr_t attributes = CursesAttributes(cell.Attributes);
            if (const cchar_t* line = LineCell(cell.Line); line != nullptr) {
                cchar_t shown = *line;
                shown.attr |= attributes;
                mvadd_wch(y, x, &shown);
                continue;
            }
            // What ncurses refuses (a character the locale or its tables cannot show) is drawn
            // as the placeholder, never as the unset cell it leaves.
            cchar_t shown{};
            const std::wstring wide = Wide(cell.Utf8);
            if (setcchar(&shown, wide.c_str(), attributes, 0, nullptr) != OK &&
                setcchar(&shown, L"\uFFFD", attributes, 0, nullptr) != OK &&
                setcchar(&shown, L"?", attributes, 0, nullptr) != OK) {
                continue;
            }
            // The last cell of the screen reports an error once drawn: the cursor cannot follow.
            if (mvadd_wch(y, x, &shown) != OK && (y != LINES - 1 || x != COLS - 1)) {
                setcchar(&shown, L"?", attributes, 0, nullptr);
                mvadd_wch(y, x, &shown);
            }
        }
    }
    if (cursorX >= 0 && cursorY >= 0 && cursorX < COLS && cursorY < LINES) {
        move(cursorY, cursorX);
        curs_set(1);
    } else {
        curs_set(0);
    }
    refresh();
    // ncurses leaves the end of a screen in its buffer for the next read of a key, which is
    // no longer its own.
    fflush(Output);
}

void TTerminalScreen::TakeSize() {
    winsize size{};
    if (ioctl(fileno(Output), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(std::min<int>(size.ws_row, MaxRows), std::min<int>(size.ws_col, MaxColumns));
    }
}

// The terminal as the shell had it while the program is stopped; after `fg` the whole screen is
// drawn again, at the size the terminal has then.
void TTerminalScreen::Suspend() {
    SetModes(false);
    endwin();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction mine {};
    sigaction(SIGTSTP, &stop, &mine);
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &mine, nullptr);
    reset_prog_mode();
    SetModes(true);
    TakeSize();
    clearok(curscr, TRUE);
}

TKey TTerminalScreen::Signalled(int signal) {
    TKey key;
    switch (signal) {
        case SIGWINCH:
            TakeSize();
            key.Kind = TKey::Resize;
            return key;
        case SIGTSTP:
            Suspend();
            key.Kind = TKey::Resize;
            return key;
        case SIGCONT:
            // Stopped and continued from outside: the terminal may show anything by now.
            reset_prog_mode();
            SetModes(true);
            TakeSize();
            clearok(curscr, TRUE);
            key.Kind = TKey::Resize;
            return key;
        default:
            key.Kind = TKey::Quit;
            key.Signal = signal;
            return key;
    }
}

TKey TTerminalScreen::Clicked(TKey key) {
    if (key.Pointer != TKey::Click) {
        return key;
    }
    const auto now = std::chrono::steady_clock::now();
    if (key.X == Handle->PressedX && key.Y == Handle->PressedY &&
        now - Handle->PressedAt < DoubleClickTime) {
        key.Pointer = TKey::DoubleClick;
        Handle->PressedX = Handle->PressedY = -1;
        return key;
    }
    Handle->PressedAt = now;
    Handle->PressedX = key.X;
    Handle->PressedY = key.Y;
    return key;
}

TKey TTerminalScreen::ReadKey(int timeoutMs) {
    set_term(Handle->Screen);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    for (;;) {
        unsigned char signal = 0;
        if (SignalPipe[0] >= 0 && read(SignalPipe[0], &signal, 1) == 1) {
            return Signalled(signal);
        }
        TKey key = Handle->Decoder.Next();
        switch (key.Kind) {
            case TKey::None:
                break;
            case TKey::Interrupt:
                key.Kind = TKey::Quit;
                key.Signal = SIGINT;
                return key;
            case TKey::Suspend:
                return Signalled(SIGTSTP);
            case TKey::Mouse:
                return Clicked(key);
            default:
                return key;
        }
        const auto now = std::chrono::steady_clock::now();
        int wait = -1;
        if (timeoutMs >= 0) {
            wait = static_cast<int>(std::max<long>(0, Milliseconds(deadline - now)));
        }
        if (Handle->Decoder.Waiting()) {
            const long left =
                Milliseconds(Handle->FedAt + std::chrono::milliseconds(EscapeDelayMs) - now);
            if (left <= 0) {
                Handle->Decoder.Expire();
                continue;
            }
            wait = wait < 0 ? static_cast<int>(left) : std::min(wait, static_cast<int>(left));
        }
        pollfd watched[2] = {{Handle->In, POLLIN, 0}, {SignalPipe[0], POLLIN, 0}};
        const int ready = poll(watched, SignalPipe[0] >= 0 ? 2 : 1, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            key.Kind = TKey::Quit;
            return key;
        }
        if (ready == 0) {
            if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) {
                return {};
            }
            continue;  // the time for the rest of a sequence is over
        }
        if (watched[0].revents == 0) {
            continue;  // a signal
        }
        char bytes[4096];
        const ssize_t count = read(Handle->In, bytes, sizeof bytes);
        if (count > 0) {
            Handle->Decoder.Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
            Handle->FedAt = std::chrono::steady_clock::now();
            continue;
        }
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        // At its end, or gone with the terminal: no key will ever come.
        key.Kind = TKey::Quit;
        return key;
    }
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
