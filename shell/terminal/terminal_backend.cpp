// The terminal backend provides, as the Qt and the scripted backends do:
//
//  [X] Windows and controls: each window at its place in cells (one cell is 4 x 8 dialog
//      units), frames and dialogs with their caption in the top border, every control kind,
//      the focus always shown (reverse video; a hot area's outline), the default button marked
//  [X] Input: type, the edit keys, click, Enter, Escape, Alt+mnemonic (Escape prefix), Tab,
//      arrows, Space, Page keys, Home, End, type-ahead, select, double click, scroll (xterm
//      mouse reports)
//  [X] Modal loops (nested), the main window's message loop
//  [X] Message boxes: the host's message-box dialog, measured in cells
//  [X] Save As: a dialog of its own (folder, name, type) on the host's Save As rules
//  [X] Printing: a printer dialog of its own; the print service and PDF through Qt Print
//      Support on the offscreen platform
//  [X] Desktop rectangle (the terminal, in cells) and window sizes in cells
//  [X] Edit widths: display width in cells, the field's cells
//  [X] A close request from outside: Ctrl-C, a signal that ends the process, a terminal that
//      hangs up or input at its end end the run as Cancel
#include "shell/terminal/terminal_backend.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "shell/base/text_bytes.h"
#include "shell/host/application.h"
#include "shell/host/controls.h"
#include "shell/host/program_facts.h"
#include "shell/terminal/terminal_dialogs.h"
#include "shell/terminal/terminal_fitting.h"
#include "shell/terminal/terminal_text.h"

namespace {

char AsciiLetter(const std::string& text) {
    if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0])) != 0) {
        return text[0];
    }
    return 0;
}

}  // namespace

TTerminalBackend::TTerminalBackend(FILE* out, FILE* in, const char* term)
    : Terminal(std::make_unique<TTerminalScreen>(out, in, term)) {
    Desktop = {Terminal->Columns(), Terminal->Rows()};
    Previous = SetDialogBackend(this);
}

TTerminalBackend::~TTerminalBackend() {
    SetDialogBackend(Previous);
}

std::string TTerminalBackend::DefaultPrintFile() const {
    return DefaultPdfPath();
}

TTerminalBackend::TView* TTerminalBackend::ViewOf(const TWindow* window) {
    for (const auto& view : Views) {
        if (view->Window == window) {
            return view.get();
        }
    }
    return nullptr;
}

bool TTerminalBackend::IsClientOfFrame(const TWindow& window) const {
    for (const auto& view : Views) {
        const auto* frame = dynamic_cast<const TFrameWindow*>(view->Window);
        if (frame != nullptr && frame->ClientWindow() == &window) {
            return true;
        }
    }
    return false;
}

// A dialog opens at its template place in its owner's client area; the program then centres
// it as it does on the desktop.
void TTerminalBackend::WindowCreated(TWindow& window) {
    auto view = std::make_unique<TView>();
    view->Window = &window;
    if (window.Template() != nullptr && window.Parent() != nullptr) {
        const TRect owner = window.Parent()->GetWindowRect();
        const TSize offset = ClientOffset(*window.Parent());
        const TRect place = DialogUnitsToPixels({window.Template()->X, window.Template()->Y,
                                                 window.Template()->X, window.Template()->Y},
                                                {1, 1});
        const TRect rect = window.GetWindowRect();
        const int x = owner.left + offset.cx + place.left;
        const int y = owner.top + offset.cy + place.top;
        window.SetWindowRectFromView({x, y, x + rect.Width(), y + rect.Height()});
    }
    Views.push_back(std::move(view));
}

void TTerminalBackend::WindowShown(TWindow& window) {
    if (TView* view = ViewOf(&window); view != nullptr) {
        view->Shown = true;
    }
}

void TTerminalBackend::WindowDestroyed(TWindow& window) {
    Views.erase(std::remove_if(Views.begin(), Views.end(),
                               [&](const auto& view) { return view->Window == &window; }),
                Views.end());
}

// A field the program fills, or that the focus comes to, shows its text from the start as far
// as its caret lets it.
void TTerminalBackend::StateChanged(TWindow& window, int id, TAspect aspect) {
    TView* view = ViewOf(&window);
    if (view == nullptr || id == 0 || !window.HasControl(id)) {
        return;
    }
    const TControl& control = window.Control(id);
    if (control.Kind == TControlKind::Edit &&
        (aspect == TAspect::Text || aspect == TAspect::Focus)) {
        view->Fields[id].Scroll = 0;
    }
}

TWindow* TTerminalBackend::InputWindow() {
    for (auto view = Views.rbegin(); view != Views.rend(); ++view) {
        TWindow* window = (*view)->Window;
        if (!(*view)->Shown || window->IsClosed()) {
            continue;
        }
        if (const auto* frame = dynamic_cast<const TFrameWindow*>(window); frame != nullptr) {
            return frame->ClientWindow() != nullptr && !frame->ClientWindow()->IsClosed()
                       ? frame->ClientWindow()
                       : nullptr;
        }
        return window;
    }
    return nullptr;
}

// Below this size no dialog could be used at all; the terminal says so until it is resized.
constexpr int MinColumns = 40, MinRows = 12;

namespace {

// Words of a sentence, a size such as "40 x 12" kept whole on its line.
std::vector<std::string> Words(const std::vector<std::string>& phrases) {
    std::vector<std::string> words;
    for (const std::string& phrase : phrases) {
        if (phrase.find(" x ") != std::string::npos) {
            words.push_back(phrase);
            continue;
        }
        std::size_t start = 0;
        while (start < phrase.size()) {
            const std::size_t end = std::min(phrase.find(' ', start), phrase.size());
            words.push_back(phrase.substr(start, end - start));
            start = end + 1;
        }
    }
    return words;
}

std::string SizeText(int columns, int rows) {
    return std::to_string(columns) + " x " + std::to_string(rows);
}

}  // namespace

void TTerminalBackend::DrawTooSmall() {
    const std::vector<std::string> words =
        Words({"This terminal is", SizeText(Grid.Columns(), Grid.Rows()) + ";",
               ProgramFacts().Name + " needs at least", SizeText(MinColumns, MinRows) + ".",
               "Make it larger, or press Escape to end without writing anything."});
    std::vector<std::string> lines{""};
    const int width = std::max(1, Grid.Columns() - 2);
    for (const std::string& word : words) {
        if (!lines.back().empty() && CellWidth(lines.back()) + 1 + CellWidth(word) > width) {
            lines.emplace_back();
        }
        lines.back() += (lines.back().empty() ? "" : " ") + word;
    }
    int y = std::max(0, (Grid.Rows() - static_cast<int>(lines.size())) / 2);
    for (const auto& line : lines) {
        const auto glyphs = Glyphs(line);
        Grid.PutText(std::max(0, (Grid.Columns() - WidthOf(glyphs)) / 2), y++, glyphs, Plain,
                     Grid.Columns());
    }
    Terminal->Show(Grid, -1, -1);
}

// Where a window stands as drawn: where it was placed, moved in as far as the terminal lets it;
// a window larger than the terminal shows the part around the focus, scrolled as the focus moves.
void TTerminalBackend::Place(TView& view, TView* client, const TDrawnWindow& drawn, bool active) {
    const TWindow& window = *view.Window;
    const TRect rect = window.GetWindowRect();
    const int width = rect.Width(), height = static_cast<int>(view.Rows.size());
    const int fullHeight = WindowCells(window).cy;
    const auto* frame = dynamic_cast<const TFrameWindow*>(&window);
    const TWindow* inner = frame != nullptr ? frame->ClientWindow() : &window;
    // The focused control's rows and columns, in the rows drawn and the window's columns.
    int focusTop = 0, focusBottom = 0, focusLeft = 0, focusRight = 0;
    bool focus = false;
    if (active && inner != nullptr && client != nullptr && inner->FocusedControl() != 0 &&
        inner->HasControl(inner->FocusedControl())) {
        const TControl& control = inner->Control(inner->FocusedControl());
        const TSize offset = ClientOffset(window);
        const auto [top, bottom] = ControlRows(*inner, control, client->Fields);
        const TRect cells = ControlCells(control);
        const auto first = std::lower_bound(view.Rows.begin(), view.Rows.end(), top + offset.cy);
        const auto last = std::lower_bound(view.Rows.begin(), view.Rows.end(), bottom + offset.cy);
        focusTop = static_cast<int>(first - view.Rows.begin());
        focusBottom = std::max(focusTop, static_cast<int>(last - view.Rows.begin()) - 1);
        focusLeft = cells.left + offset.cx;
        focusRight = cells.right - 1 + offset.cx;
        if (drawn.CursorX >= 0) {
            focusLeft = focusRight = drawn.CursorX;
        }
        focus = true;
    }
    const auto fit = [](int& scroll, int size, int room, bool focused, int from, int to) {
        if (focused) {
            if (to - scroll >= room) {
                scroll = to - room + 1;
            }
            if (from < scroll) {
                scroll = from;
            }
        }
        scroll = std::clamp(scroll, 0, std::max(0, size - room));
    };
    if (height <= Grid.Rows()) {
        view.OriginY = std::clamp(rect.top + (fullHeight - height) / 2, 0, Grid.Rows() - height);
    } else {
        fit(view.ScrollY, height, Grid.Rows(), focus, focusTop, focusBottom);
        view.OriginY = -view.ScrollY;
    }
    if (width <= Grid.Columns()) {
        view.OriginX = std::clamp(rect.left, 0, Grid.Columns() - width);
    } else {
        fit(view.ScrollX, width, Grid.Columns(), focus, focusLeft, focusRight);
        view.OriginX = -view.ScrollX;
    }
}

void TTerminalBackend::Draw() {
    Grid.Resize(Terminal->Columns(), Terminal->Rows());
    TooSmall = Grid.Columns() < MinColumns || Grid.Rows() < MinRows;
    if (TooSmall) {
        DrawTooSmall();
        return;
    }
    TWindow* input = InputWindow();
    int cursorX = -1, cursorY = -1;
    for (const auto& view : Views) {
        TWindow& window = *view->Window;
        if (!view->Shown || window.IsClosed() || IsClientOfFrame(window)) {
            continue;
        }
        const auto* frame = dynamic_cast<const TFrameWindow*>(&window);
        TWindow* client = frame != nullptr ? frame->ClientWindow() : &window;
        TView* fieldsView = client != nullptr ? ViewOf(client) : nullptr;
        std::map<int, TFieldState> none;
        std::map<int, TFieldState>& fields = fieldsView != nullptr ? fieldsView->Fields : none;
        const bool isActive = client == input;
        // Drawn whole at its full size, then the rows that fit are put on the screen.
        view->Rows = FittedRows(window, Grid.Rows(), fields);
        const TSize size = WindowCells(window);
        TCellGrid whole;
        whole.Resize(window.GetWindowRect().Width(), size.cy);
        const TDrawnWindow drawn =
            DrawWindow(whole, window, {0, 0, whole.Columns(), whole.Rows()}, isActive, fields);
        Place(*view, fieldsView, drawn, isActive);
        for (std::size_t i = 0; i < view->Rows.size(); ++i) {
            Grid.PutRow(whole, view->Rows[i], view->OriginX, view->OriginY + static_cast<int>(i));
        }
        if (isActive) {
            cursorX = cursorY = -1;
            const auto row = std::find(view->Rows.begin(), view->Rows.end(), drawn.CursorY);
            if (drawn.CursorX >= 0 && row != view->Rows.end()) {
                cursorX = view->OriginX + drawn.CursorX;
                cursorY = view->OriginY + static_cast<int>(row - view->Rows.begin());
            }
        }
    }
    Terminal->Show(Grid, cursorX, cursorY);
}

// Every window keeps its place relative to the middle of the terminal, as it was centred.
void TTerminalBackend::Resized() {
    const TSize now{Terminal->Columns(), Terminal->Rows()};
    const int dx = now.cx / 2 - Desktop.cx / 2;
    const int dy = now.cy / 2 - Desktop.cy / 2;
    Desktop = now;
    for (const auto& view : Views) {
        TRect rect = view->Window->GetWindowRect();
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
        view->Window->SetWindowRectFromView(rect);
    }
}

void TTerminalBackend::RunLoop(TWindow& window) {
    while (!window.IsClosed()) {
        // Keys typed ahead are taken before anything is drawn; the screen shows what they did.
        TKey key = Terminal->ReadKey(0);
        if (key.Kind == TKey::None) {
            Draw();
            if (Hook) {
                Hook(window);
                if (window.IsClosed()) {
                    break;
                }
            }
            key = Terminal->ReadKey();
        }
        if (key.Kind == TKey::Resize) {
            Resized();
            continue;
        }
        if (key.Kind == TKey::Quit) {
            // Ctrl-C, a signal, or a terminal that is gone: the run ends as Cancel, at once.
            if (EndSignal == 0) {
                EndSignal = key.Signal;
            }
            EndRun();
            return;
        }
        if (TooSmall) {
            // Nothing of the program shows: Escape ends the run, writing nothing.
            if (key.Kind == TKey::Escape) {
                EndRun();
                return;
            }
            continue;
        }
        if (TWindow* target = InputWindow(); target != nullptr) {
            Dispatch(key, *target);
        }
    }
}

void TTerminalBackend::RunModal(TWindow& window) {
    RunLoop(window);
}

void TTerminalBackend::RunMessageLoop(TFrameWindow& mainWindow) {
    RunLoop(mainWindow);
}

TSize TTerminalBackend::WindowSize(const TWindow& window) {
    return WindowCells(window);
}

TRect TTerminalBackend::DesktopRect() {
    return {0, 0, Desktop.cx, Desktop.cy};
}

int TTerminalBackend::EditTextWidth(const TWindow&, int, std::string_view text) {
    return CellWidth(text);
}

int TTerminalBackend::EditTextRoom(const TWindow& window, int id) {
    return ControlCells(window.Control(id)).Width();
}

// The one translation of the terminal's keys into the host's input events; what each event
// does is the host's.
void TTerminalBackend::Dispatch(const TKey& key, TWindow& window) {
    const int focusId = window.FocusedControl();
    TControl* focused =
        focusId != 0 && window.HasControl(focusId) ? &window.Control(focusId) : nullptr;
    const bool onList = focused != nullptr && focused->Kind == TControlKind::ListBox;
    const bool onEdit = focused != nullptr && focused->Kind == TControlKind::Edit;
    const auto listKey = [&](TListKey listKey) { window.InputListKey(focusId, listKey); };
    const auto editKey = [&](TEditKey editKey) { window.InputEditKey(editKey); };
    switch (key.Kind) {
        case TKey::Tab:
            window.InputTab(true);
            return;
        case TKey::BackTab:
            window.InputTab(false);
            return;
        case TKey::Enter:
            window.InputEnter();
            return;
        case TKey::Escape:
            window.InputEscape();
            return;
        case TKey::Alt:
            if (const char letter = AsciiLetter(key.Text);
                letter == 0 || !window.InputMnemonic(letter)) {
                Terminal->Beep();
            }
            return;
        case TKey::Up:
        case TKey::Down:
            if (onList) {
                listKey(key.Kind == TKey::Up ? TListKey::Up : TListKey::Down);
            } else if (!onEdit) {
                window.InputArrow(key.Kind == TKey::Down);
            }
            return;
        case TKey::Left:
        case TKey::Right:
            if (onEdit) {
                editKey(key.Kind == TKey::Left ? TEditKey::Left : TEditKey::Right);
            } else if (!onList) {
                window.InputArrow(key.Kind == TKey::Right);
            }
            return;
        case TKey::PageUp:
        case TKey::PageDown:
            if (onList) {
                listKey(key.Kind == TKey::PageUp ? TListKey::PageUp : TListKey::PageDown);
            } else if (!onEdit) {
                // A list without the focus (the report's) scrolls by its pages.
                for (TControl& control : window.Controls()) {
                    if (control.Kind == TControlKind::ListBox && control.Visible) {
                        const int page = std::max(
                            1, ShownListRows(control, ViewOf(&window)->Fields[control.Id]) - 1);
                        ScrollList(window, control, key.Kind == TKey::PageUp ? -page : page);
                        break;
                    }
                }
            }
            return;
        case TKey::Home:
        case TKey::End:
            if (onList) {
                listKey(key.Kind == TKey::Home ? TListKey::Home : TListKey::End);
            } else if (onEdit) {
                editKey(key.Kind == TKey::Home ? TEditKey::Home : TEditKey::End);
            }
            return;
        case TKey::Backspace:
        case TKey::Delete:
            if (onEdit) {
                editKey(key.Kind == TKey::Backspace ? TEditKey::Backspace : TEditKey::Delete);
            }
            return;
        case TKey::Character:
            if (onEdit) {
                window.InputChars(key.Text);
            } else if (onList) {
                window.InputListTyped(focusId, key.Text);
            } else if (key.Text == " ") {
                window.InputSpace();
            } else if (const char letter = AsciiLetter(key.Text); letter != 0) {
                window.InputLetter(letter);
            }
            return;
        case TKey::Mouse:
            MouseKey(key, window);
            return;
        case TKey::Paste:
            // A paste is text for a field, never keys for the dialog.
            if (onEdit) {
                window.InputChars(key.Text);
            }
            return;
        case TKey::Redraw:
            Grid.Clear();
            return;
        case TKey::Resize:
        case TKey::Interrupt:
        case TKey::Suspend:
        case TKey::Quit:
        case TKey::None:
            return;
    }
}

void TTerminalBackend::MouseKey(const TKey& key, TWindow& window) {
    const TWindow* outer = &window;
    for (const auto& view : Views) {
        const auto* frame = dynamic_cast<const TFrameWindow*>(view->Window);
        if (frame != nullptr && frame->ClientWindow() == &window) {
            outer = frame;
        }
    }
    // The cell as the window stands drawn: some of its rows may not be shown, and it may be
    // scrolled.
    const TView* outerView = ViewOf(outer);
    TView* view = ViewOf(&window);
    if (outerView == nullptr || view == nullptr) {
        return;
    }
    const int shownRow = key.Y - outerView->OriginY;
    if (shownRow < 0 || shownRow >= static_cast<int>(outerView->Rows.size())) {
        return;
    }
    const TSize offset = ClientOffset(*outer);
    const int x = key.X - outerView->OriginX - offset.cx;
    const int y = outerView->Rows[static_cast<std::size_t>(shownRow)] - offset.cy;
    for (TControl& control : window.Controls()) {
        if (!control.Visible || !control.Enabled || IsLabel(control) || control.Id == -1) {
            continue;
        }
        const TRect cells = ControlCells(control);
        if (x < cells.left || x >= cells.right || y < cells.top || y >= cells.bottom) {
            continue;
        }
        const int id = control.Id;
        switch (control.Kind) {
            case TControlKind::ListBox: {
                if (key.Pointer == TKey::WheelUp || key.Pointer == TKey::WheelDown) {
                    ScrollList(window, control, key.Pointer == TKey::WheelUp ? -3 : 3);
                    return;
                }
                const TFieldState& state = view->Fields[id];
                const bool bordered = (control.Style & WS_BORDER) != 0;
                if (bordered && x == cells.right - 1 && y == cells.top + 1 &&
                    FirstShownRow(control, state) > 0) {
                    ScrollList(window, control, -1);
                    return;
                }
                if (bordered && x == cells.right - 1 &&
                    y == cells.top + ShownListRows(control, state)) {
                    ScrollList(window, control, 1);
                    return;
                }
                const int row = ListRowAt(control, state, y);
                if (row < 0 || row >= static_cast<int>(control.Rows.size())) {
                    window.InputClick(id);
                    return;
                }
                if (key.Pointer == TKey::DoubleClick) {
                    window.InputDoubleClickRow(id, row);
                } else {
                    window.InputSelectRow(id, row);
                }
                return;
            }
            case TControlKind::Edit:
                if (key.Pointer == TKey::Click || key.Pointer == TKey::DoubleClick) {
                    window.InputClick(id);
                    if (!window.IsClosed() && window.FocusedControl() == id) {
                        const std::size_t at = FieldOffsetAt(control, view->Fields[id], x);
                        window.InputSelect(id, at, at);
                    }
                }
                return;
            default:
                if (key.Pointer == TKey::Click) {
                    window.InputClick(id);
                }
                return;
        }
    }
}

// A list that shows fewer rows than the host's scrolls those first, then the host's.
void TTerminalBackend::ScrollList(TWindow& window, TControl& list, int rows) {
    TFieldState& state = ViewOf(&window)->Fields[list.Id];
    const int first = FirstShownRow(list, state) + rows;
    const int id = list.Id;
    window.InputScroll(id, first);
    if (state.ListRows >= 0 && !window.IsClosed() && window.HasControl(id)) {
        const TControl& now = window.Control(id);
        state.ListSkip = std::clamp(first - now.TopIndex, 0,
                                    std::max(0, now.VisibleRows() - ShownListRows(now, state)));
    }
}

int TTerminalBackend::ShowMessageBox(TWindow* owner, const std::string& text,
                                     const std::string& caption, unsigned type) {
    return RunTerminalMessageBox(owner, text, caption, type, Desktop);
}

bool TTerminalBackend::GetSaveFileName(TOpenFileName& record) {
    return RunTerminalSaveAs(record, Desktop);
}

bool TTerminalBackend::PrintDlg(TPrintDlg& record) {
    return RunTerminalPrintDialog(
        record, record.ProposedOutputFile.empty() ? DefaultPrintFile() : record.ProposedOutputFile,
        Desktop);
}
