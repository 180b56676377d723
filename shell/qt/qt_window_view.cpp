#include "shell/qt/qt_window_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <optional>

#include "shell/qt/qt_accessibility.h"
#include "shell/qt/qt_close_request.h"
#include "shell/qt/qt_fonts.h"
#include "shell/qt/qt_modal.h"
#include "shell/qt/qt_platform.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/qt_title_bar.h"
#include "shell/qt/qt_window_hints.h"
#include "shell/qt/qt_x11.h"

namespace {

bool HasCaption(uint32_t style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

// The title bar and frame the window manager puts around a captioned window, as last seen.
// Until a window has been framed, an unshown native window tells what the platform knows. On
// X11 and Wayland that is always nothing (the frame comes when the window maps), so the probe,
// a native window of its own, is spared there.
QMargins& KnownDecorations() {
    static QMargins margins = [] {
        if (X11Connection() != nullptr || OnWayland()) {
            return QMargins();
        }
        QWidget probe(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        probe.resize(64, 64);
        probe.winId();
        const QRect outer = probe.frameGeometry();
        const QRect inner = probe.geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }();
    return margins;
}

uint32_t StyleOf(const TWindow& window) {
    if (const auto* frame = dynamic_cast<const TFrameWindow*>(&window)) {
        return frame->AttrStyle();
    }
    return window.Template() != nullptr ? window.Template()->Style : 0;
}

// A captioned window draws its own title bar where the platform's would offer more buttons
// than its style asks for: the frame and every dialog alike.
bool DrawsOwnTitleBar(const TWindow& window, bool ownTitleBars) {
    const uint32_t style = StyleOf(window);
    return ownTitleBars && (style & WS_CHILD) == 0 && HasCaption(style);
}

Qt::WindowFlags FlagsFor(const TWindow& window, bool ownTitleBars) {
    const uint32_t style = StyleOf(window);
    if ((style & WS_CHILD) != 0) {
        return Qt::Widget;
    }
    const bool frame = dynamic_cast<const TFrameWindow*>(&window) != nullptr;
    Qt::WindowFlags flags = (frame ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint;
    if (!HasCaption(style) || DrawsOwnTitleBar(window, ownTitleBars)) {
        return flags | Qt::FramelessWindowHint;
    }
    flags |= Qt::WindowTitleHint;
    if ((style & WS_SYSMENU) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        // On a window with a caption these two bits are the minimise and maximise boxes.
        if ((style & WS_MINIMIZEBOX) != 0) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        if ((style & WS_MAXIMIZEBOX) != 0) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    return flags;
}

Qt::FocusPolicy FocusPolicyFor(const TControl& control) {
    if (control.Id == -1 || IsLabel(control)) {
        return Qt::NoFocus;
    }
    return IsTabStop(control) ? Qt::StrongFocus : Qt::ClickFocus;
}

// The letter or digit of a key, as the host's mnemonics name them; 0 for other keys.
char MnemonicLetter(const QKeyEvent& key) {
    const int code = key.key();
    if (code >= Qt::Key_A && code <= Qt::Key_Z) {
        return static_cast<char>('a' + (code - Qt::Key_A));
    }
    if (code >= Qt::Key_0 && code <= Qt::Key_9) {
        return static_cast<char>('0' + (code - Qt::Key_0));
    }
    return 0;
}

// Whether the host's focus is on a control of this kind: a button takes no characters, an
// edit's keys are the host's edit keys.
bool HostFocusIs(const TWindow& window, TControlKind kind) {
    const int id = window.FocusedControl();
    return id != 0 && window.HasControl(id) && window.Control(id).Kind == kind;
}

bool IsHostButton(const TWindow& window) {
    return HostFocusIs(window, TControlKind::Button);
}

std::optional<TEditKey> EditKeyOf(int key) {
    switch (key) {
        case Qt::Key_Left:
            return TEditKey::Left;
        case Qt::Key_Right:
            return TEditKey::Right;
        case Qt::Key_Home:
            return TEditKey::Home;
        case Qt::Key_End:
            return TEditKey::End;
        case Qt::Key_Backspace:
            return TEditKey::Backspace;
        case Qt::Key_Delete:
            return TEditKey::Delete;
        default:
            return std::nullopt;
    }
}

// The characters a key types, when it types any: no control characters, no command
// modifiers (Shift gives capitals, the keypad digits).
bool TypesCharacters(const QKeyEvent& key, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & ~Qt::ShiftModifier) != 0 || key.text().isEmpty()) {
        return false;
    }
    for (const QChar character : key.text()) {
        if (character.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

TRect ToHostRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

}  // namespace

TSize OuterWindowSize(const TWindow& window, bool ownTitleBars) {
    QSize size;
    const uint32_t style = StyleOf(window);
    if (const auto* frame = dynamic_cast<const TFrameWindow*>(&window)) {
        if (frame->ClientWindow() != nullptr) {
            const TSize client = OuterWindowSize(*frame->ClientWindow(), ownTitleBars);
            size = QSize(client.cx, client.cy);
        }
    } else if (window.Template() != nullptr) {
        size = TemplateClientSize(*window.Template());
    }
    if ((style & WS_CHILD) != 0) {
        if ((style & WS_BORDER) != 0) {
            size += QSize(2, 2);
        }
    } else if (DrawsOwnTitleBar(window, ownTitleBars)) {
        size = size.grownBy(TTitleBarView::Margins());
    } else if (HasCaption(style)) {
        const QMargins& margins = KnownDecorations();
        size += QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    }
    return {size.width(), size.height()};
}

TWindowView::TWindowView(TWindow& window, QWidget* owner, bool ownTitleBars)
    : QWidget(owner, FlagsFor(window, ownTitleBars)),
      Window(&window),
      ClosedOnlyFromOutside(ownTitleBars) {
    // The focused control is always shown as focused, not only once the keyboard has moved
    // the focus: the list has it from the start.
    setAttribute(Qt::WA_KeyboardFocusChange);
    const uint32_t style = StyleOf(window);
    setWindowTitle(WindowTitleText(window.Caption()));
    if (DrawsOwnTitleBar(window, ownTitleBars)) {
        TitleBar = new TTitleBarView(*this, dynamic_cast<const TFrameWindow*>(&window) != nullptr);
        Edges = TTitleBarView::Margins();
    } else if ((style & WS_CHILD) != 0 && (style & WS_BORDER) != 0) {
        Edges = QMargins(1, 1, 1, 1);
    }
    if (window.Template() != nullptr) {
        const TDialogTemplate& dialogTemplate = *window.Template();
        setFont(TemplateFont(dialogTemplate.FontFace, dialogTemplate.PointSize));
        Base = TemplateBaseUnits(dialogTemplate);
        setFixedSize(TemplateClientSize(dialogTemplate).grownBy(Edges));
        BuildControls();
    }
    if (const auto* frame = dynamic_cast<const TFrameWindow*>(&window)) {
        if (const TIconResource* icon = FindIcon(frame->Icon()); icon != nullptr) {
            const QIcon picture(QPixmap(icon->Xpm));
            setWindowIcon(picture);
            QApplication::setWindowIcon(picture);
        }
    }
}

TWindowView::~TWindowView() = default;

void TWindowView::BuildControls() {
    QWidget* previousStop = nullptr;
    for (const TControl& control : Window->Controls()) {
        TControlView* view = MakeControlView(control, *this, this);
        QWidget& widget = view->Widget();
        const TRect pixels = DialogUnitsToPixels(control.Rect, Base);
        view->Place(QRect(QPoint(pixels.left, pixels.top) + TemplateOrigin(),
                          QSize(pixels.Width(), pixels.Height())),
                    control);
        widget.setFocusPolicy(FocusPolicyFor(control));
        widget.setEnabled(control.Enabled);
        if (!control.Visible) {
            widget.hide();
        }
        widget.installEventFilter(this);
        // The first control of a template lies on top, the way the dialog manager stacks them.
        widget.lower();
        if (widget.focusPolicy() == Qt::StrongFocus) {
            if (previousStop != nullptr) {
                QWidget::setTabOrder(previousStop, &widget);
            }
            previousStop = &widget;
        }
        Controls.push_back(view);
    }
    for (const auto& [first, last] : ::RadioGroups(Window->Controls())) {
        std::vector<QWidget*> buttons;
        for (std::size_t i = first; i <= last; ++i) {
            buttons.push_back(&Controls[i]->Widget());
        }
        RadioGroups.push_back(new TAccessibleRadioGroup(*this, buttons));
    }
    ShowDefaultButton();
    ShowAccessibleNames();
}

void TWindowView::ShowAccessibleNames() {
    const std::vector<TControl>& controls = Window->Controls();
    for (std::size_t i = 0; i < controls.size() && i < Controls.size(); ++i) {
        if (IsLabel(controls[i])) {
            continue;
        }
        const QString name = WithoutMnemonics(FromHostText(AccessibleName(controls, i)));
        QWidget& widget = Controls[i]->Widget();
        if (widget.accessibleName() != name) {
            widget.setAccessibleName(name);
        }
    }
    const auto groups = ::RadioGroups(controls);
    for (std::size_t i = 0; i < groups.size() && i < RadioGroups.size(); ++i) {
        RadioGroups[i]->SetName(WithoutMnemonics(
            FromHostText(RadioGroupName(controls, groups[i].first, groups[i].second))));
    }
}

TControlView* TWindowView::Control(int id) const {
    if (id == -1) {
        return nullptr;
    }
    for (TControlView* view : Controls) {
        if (view->Id() == id) {
            return view;
        }
    }
    return nullptr;
}

void TWindowView::Detach() {
    Window = nullptr;
    if (ClientView != nullptr) {
        ClientView->Detach();
    }
    hide();
}

void TWindowView::AdoptClient(TWindowView& client) {
    ClientView = &client;
    client.setParent(this, Qt::Widget);
    client.move(TemplateOrigin());
    client.show();
    setFixedSize(client.size().grownBy(Edges));
    // The client was a window of its own when the host gave it the focus.
    client.ShowHostFocus();
}

void TWindowView::ShowWindow(bool modal) {
    if (Window == nullptr) {
        return;
    }
    setWindowTitle(WindowTitleText(Window->Caption()));
    if (modal) {
        setWindowModality(Qt::ApplicationModal);
    }
    const TRect rect = Window->GetWindowRect();
    move(rect.left, rect.top);
    Placed = false;
    GiveFixedSizeHints(*this);
    show();
    raise();
    activateWindow();
    ReportGeometry();
}

void TWindowView::ShowState(int id, TAspect aspect) {
    if (Window == nullptr) {
        return;
    }
    ++Showing;
    if (id == 0) {
        switch (aspect) {
            case TAspect::Visible:
                if (Window->IsClosed()) {
                    const bool wasShown = isVisible();
                    hide();
                    if (wasShown && isWindow()) {
                        ActivateOwner(*this);
                    }
                    if (Loop != nullptr) {
                        Loop->exit();
                    }
                }
                break;
            case TAspect::Caption:
                setWindowTitle(WindowTitleText(Window->Caption()));
                break;
            case TAspect::Position:
                // Sizes stay those of the templates; the host moves windows only.
                if (isWindow()) {
                    const TRect rect = Window->GetWindowRect();
                    move(rect.left, rect.top);
                }
                break;
            case TAspect::Focus:
                ShowHostFocus();
                break;
            default:
                break;
        }
    } else if (TControlView* view = Control(id); view != nullptr) {
        if (aspect == TAspect::Focus) {
            ShowHostFocus();
        } else {
            view->Show(Window->Control(id), aspect);
            if (aspect == TAspect::Enabled || aspect == TAspect::Visible) {
                ShowDefaultButton();
            } else if (aspect == TAspect::Text) {
                ShowAccessibleNames();
            }
        }
    }
    --Showing;
}

void TWindowView::ShowHostFocus() {
    // A frame has no controls; the focus is its client's.
    if (Window == nullptr || ClientView != nullptr) {
        return;
    }
    ++Showing;
    TControlView* view = Control(Window->FocusedControl());
    if (view != nullptr) {
        view->Widget().setFocus(Qt::OtherFocusReason);
        // A line edit drops its selection when it loses the focus; the host keeps it, and a
        // field the keyboard leads back to shows it again (all of its text, typed over).
        if (Window->Control(view->Id()).Kind == TControlKind::Edit) {
            view->Show(Window->Control(view->Id()), TAspect::Selection);
        }
    } else if (QWidget* focused = focusWidget(); focused != nullptr && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    ShowDefaultButton();
    --Showing;
}

void TWindowView::ShowDefaultButton() {
    if (Window == nullptr) {
        return;
    }
    const int defaultId = Window->DefaultButtonId();
    for (TControlView* view : Controls) {
        if (auto* button = dynamic_cast<TPushButtonView*>(view)) {
            button->setDefault(view->Id() == defaultId);
        }
    }
}

TWindow* TWindowView::KeyTarget() const {
    if (ClientView != nullptr) {
        return ClientView->HostWindow();
    }
    return Window;
}

bool TWindowView::HandleDialogKey(QKeyEvent& key, QObject* receiver) {
    TWindow* target = KeyTarget();
    if (target == nullptr) {
        return false;
    }
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool commandModifiers =
        (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (HostFocusIs(*target, TControlKind::Edit) &&
        dynamic_cast<TControlView*>(receiver) != nullptr) {
        // The field's caret keys and typing are the host's edit; Shift and Ctrl with a key
        // (selecting, words, the clipboard) stay the field's own and report what they did.
        if (const std::optional<TEditKey> editKey = EditKeyOf(key.key());
            editKey.has_value() && modifiers == Qt::NoModifier) {
            if (key.type() == QEvent::KeyPress) {
                target->InputEditKey(*editKey);
            }
            return true;
        }
        if (TypesCharacters(key, modifiers)) {
            if (key.type() == QEvent::KeyPress) {
                target->InputChars(ToHostText(key.text()));
            }
            return true;
        }
    }
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (commandModifiers) {
                return false;
            }
            if (key.type() == QEvent::KeyPress) {
                target->InputEnter();
            }
            return true;
        case Qt::Key_Escape:
            if (modifiers != Qt::NoModifier) {
                return false;
            }
            if (key.type() == QEvent::KeyPress) {
                target->InputEscape();
            }
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // The host decides where Tab leads and what it selects there.
            if (commandModifiers) {
                return false;
            }
            if (key.type() == QEvent::KeyPress) {
                target->InputTab(key.key() == Qt::Key_Tab && modifiers == Qt::NoModifier);
            }
            return true;
        case Qt::Key_Space:
            // Buttons are clicked by the host, not by Qt's own press and release.
            if (modifiers != Qt::NoModifier || !IsHostButton(*target)) {
                return false;
            }
            if (key.type() == QEvent::KeyPress && !key.isAutoRepeat()) {
                target->InputSpace();
            }
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            // On a radio button the arrow checks the next of its group, on another button it
            // steps through its group: the host's rule either way.
            if (modifiers != Qt::NoModifier || !IsHostButton(*target)) {
                return false;
            }
            if (key.type() == QEvent::KeyPress) {
                target->InputArrow(key.key() == Qt::Key_Right || key.key() == Qt::Key_Down);
            }
            return true;
        default:
            break;
    }
    const char letter = MnemonicLetter(key);
    if (letter == 0) {
        return false;
    }
    // Alt with a letter is a mnemonic; what a plain letter does is the host's to say.
    if (modifiers == Qt::AltModifier) {
        if (key.type() == QEvent::KeyPress && !target->InputMnemonic(letter)) {
            QApplication::beep();
        }
        return true;
    }
    if ((modifiers & ~Qt::ShiftModifier) != 0 || dynamic_cast<TControlView*>(receiver) == nullptr) {
        return false;
    }
    if (key.type() != QEvent::KeyPress) {
        return IsHostButton(*target);
    }
    return target->InputLetter(letter);
}

bool TWindowView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Claimed here, so that no shortcut of Qt's own acts on the key first.
            if (HandleDialogKey(*static_cast<QKeyEvent*>(event), watched)) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (HandleDialogKey(*static_cast<QKeyEvent*>(event), watched)) {
                return true;
            }
            break;
        case QEvent::FocusIn:
            if (Window != nullptr && Showing == 0) {
                if (const auto* view = dynamic_cast<TControlView*>(watched); view != nullptr) {
                    Window->InputFocus(view->Id());
                    ShowDefaultButton();
                }
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void TWindowView::keyPressEvent(QKeyEvent* event) {
    if (!HandleDialogKey(*event, this)) {
        QWidget::keyPressEvent(event);
    }
}

void TWindowView::closeEvent(QCloseEvent* event) {
    // The window goes only when the host closes it.
    event->ignore();
    if (Window == nullptr) {
        return;
    }
    // On the main frame this is a close request from outside, which the host turns into the
    // end of the run; on a dialog it is command 2, unless no close button of the window's own
    // can have asked for it.
    if (ClosedOnlyFromOutside && dynamic_cast<const TFrameWindow*>(Window) == nullptr) {
        PostCloseRequest();
        return;
    }
    Window->InputClose();
}

void TWindowView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (TitleBar != nullptr) {
        TTitleBarView::PaintBorder(*this);
    } else if (!Edges.isNull()) {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TWindowView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    ReportGeometry();
}

void TWindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ReportGeometry();
}

// The host keeps the outer rectangle the window system gave the window. The size it counted
// on came from the decorations last seen; when the window manager frames this window
// differently, the window moves once by half the difference, so that it stays where the
// centring put it, and the next windows are sized with what was seen.
void TWindowView::ReportGeometry() {
    if (Window == nullptr || !isWindow() || !isVisible()) {
        return;
    }
    QRect outer = frameGeometry();
    const QRect inner = geometry();
    const TRect host = Window->GetWindowRect();
    if (outer.size() != QSize(host.Width(), host.Height())) {
        if (outer == inner) {
            return;  // not framed yet
        }
        if (HasCaption(StyleOf(*Window))) {
            KnownDecorations() =
                QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
        }
        if (!Placed) {
            Placed = true;
            move(host.left + (host.Width() - outer.width()) / 2,
                 host.top + (host.Height() - outer.height()) / 2);
            outer = frameGeometry();
        }
    }
    Placed = true;
    Window->SetWindowRectFromView(ToHostRect(outer));
}
