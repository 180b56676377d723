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
//  [ ] A close request from outside: a terminal has none (a hang-up ends the process)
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

void TTerminalBackend::Draw() {
    Grid.Resize(Terminal->Columns(), Terminal->Rows());
    int needX = 0, needY = 0;
    bool fits = true;
    for (const auto& view : Views) {
        if (!view->Shown || view->Window->IsClosed() || IsClientOfFrame(*view->Window)) {
            continue;
        }
        const TRect rect = view->Window->GetWindowRect();
        needX = std::max(needX, rect.Width());
        needY = std::max(needY, rect.Height());
        fits = fits && rect.left >= 0 && rect.top >= 0 && rect.right <= Grid.Columns() &&
               rect.bottom <= Grid.Rows();
    }
    if (!fits) {
        // Nothing is drawn out of place: the terminal says what it lacks until it is resized.
        needX = std::max(needX, Grid.Columns());
        needY = std::max(needY, Grid.Rows());
        const std::string text = ProgramFacts().Name + " needs a terminal of at least " +
                                 std::to_string(needX) + " x " + std::to_string(needY) +
                                 " characters; this one has " + std::to_string(Grid.Columns()) +
                                 " x " + std::to_string(Grid.Rows()) + ". Make it larger.";
        const auto lines = WrappedLines(text, std::max(10, Grid.Columns() - 2));
        int y = std::max(0, (Grid.Rows() - static_cast<int>(lines.size())) / 2);
        for (const auto& line : lines) {
            Grid.PutText(std::max(0, (Grid.Columns() - WidthOf(line)) / 2), y++, line, Plain,
                         Grid.Columns());
        }
        Terminal->Show(Grid, -1, -1);
        return;
    }
    TWindow* input = InputWindow();
    TDrawnWindow active;
    for (const auto& view : Views) {
        TWindow& window = *view->Window;
        if (!view->Shown || window.IsClosed() || IsClientOfFrame(window)) {
            continue;
        }
        const auto* frame = dynamic_cast<const TFrameWindow*>(&window);
        TWindow* client = frame != nullptr ? frame->ClientWindow() : &window;
        TView* fieldsView = client != nullptr ? ViewOf(client) : nullptr;
        std::map<int, TFieldState> none;
        const bool isActive = client == input;
        const TDrawnWindow drawn = DrawWindow(Grid, window, window.GetWindowRect(), isActive,
                                              fieldsView != nullptr ? fieldsView->Fields : none);
        if (isActive) {
            active = drawn;
        }
    }
    Terminal->Show(Grid, active.CursorX, active.CursorY);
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
        case TKey::Redraw:
            Grid.Clear();
            return;
        case TKey::Resize:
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
    const TRect rect = outer->GetWindowRect();
    const TSize offset = ClientOffset(*outer);
    const int x = key.X - rect.left - offset.cx;
    const int y = key.Y - rect.top - offset.cy;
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
                    window.InputScroll(id,
                                       control.TopIndex + (key.Pointer == TKey::WheelUp ? -3 : 3));
                    return;
                }
                const bool bordered = (control.Style & WS_BORDER) != 0;
                if (bordered && x == cells.right - 1 && y == cells.top + 1 &&
                    control.TopIndex > 0) {
                    window.InputScroll(id, control.TopIndex - 1);
                    return;
                }
                if (bordered && x == cells.right - 1 && y == cells.top + control.VisibleRows()) {
                    window.InputScroll(id, control.TopIndex + 1);
                    return;
                }
                const int row = ListRowAt(control, y);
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
                    if (TView* view = ViewOf(&window);
                        view != nullptr && !window.IsClosed() && window.FocusedControl() == id) {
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
