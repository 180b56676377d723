/*
 * The backend's modal hook passes each window that opens to RunAction, which runs the next queued
 * action on it and then asks IsOpen whether it closed. A window without an action, or one left
 * open, is a failure and gets closed by force; actions left over are reported by the fixture's
 * destructor. Key, Click and TypeText are the input that actions send.
 */
#include "tests/qt/qt_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <ostream>

#include "shell/qt/qt_window_view.h"

TPrivateRuntimeDir::TPrivateRuntimeDir() {
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(Dir.Path()));
}

std::ostream& operator<<(std::ostream& out, const TNotification& notification) {
    return out << "(" << notification.Id << ", 0x" << std::hex << notification.Code << std::dec
               << ")";
}

void TProbeDialog::SetupWindow() {
    TDialog::SetupWindow();
    if (OnSetup) {
        OnSetup(*this);
    }
}

void TProbeDialog::DefaultNotify(int id, int notification) {
    // Recorded before OnNotify is asked, so the list also holds notifications that OnNotify
    // handles itself.
    Notifications.push_back({id, notification});
    if (OnNotify && OnNotify(*this, id, notification)) {
        return;
    }
    TDialog::DefaultNotify(id, notification);
}

QtBackendTest::QtBackendTest() {
    Backend.SetModalHook([this](QWidget& window) { RunAction(window); });
}

QtBackendTest::~QtBackendTest() {
    if (!Actions.empty()) {
        ADD_FAILURE() << Actions.size() << " action(s) found no window to act on";
    }
}

bool IsOpen(QWidget& window) {
    // A host view counts as closed once it has no host window or that window says so, whatever its
    // visibility; other widgets are judged by visibility alone.
    if (auto* view = dynamic_cast<TWindowView*>(&window)) {
        return view->HostWindow() != nullptr && !view->HostWindow()->IsClosed();
    }
    return window.isVisible();
}

void QtBackendTest::RunAction(QWidget& window) {
    if (!window.isActiveWindow()) {
        window.activateWindow();
        // Lets the activation take effect, so that a focus widget is there when the action sends
        // keys.
        QCoreApplication::processEvents();
    }
    if (Actions.empty()) {
        ADD_FAILURE() << "unexpected window \"" << window.windowTitle().toStdString() << "\"";
    } else {
        // Taken off the queue before it runs, because an action may queue more actions and open
        // further windows, whose nested RunAction must find its own action in front.
        TAction action = std::move(Actions.front());
        Actions.pop_front();
        action(window);
        if (IsOpen(window)) {
            ADD_FAILURE() << "window \"" << window.windowTitle().toStdString()
                          << "\" is still open after its action";
        } else {
            return;
        }
    }
    // Reached only after a failure. A message box is also a QDialog, so it must be tested first to
    // be closed through one of its buttons.
    if (auto* view = dynamic_cast<TWindowView*>(&window); view != nullptr && view->HostWindow()) {
        view->HostWindow()->Destroy(IDCANCEL);
    } else if (auto* box = dynamic_cast<QMessageBox*>(&window);
               box != nullptr && !box->buttons().isEmpty()) {
        box->buttons().first()->click();
    } else if (auto* dialog = dynamic_cast<QDialog*>(&window)) {
        dialog->reject();
    }
}

void Key(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    // When the focus is in another window, the key goes to this window's own focus widget, or to
    // the window itself if it has none.
    if (target == nullptr || target->window() != window.window()) {
        target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    }
    QTest::keyClick(target, key, modifiers);
}

void Click(QWidget& widget, QPoint at) {
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier,
                      at.isNull() ? widget.rect().center() : at);
}

void TypeText(QWidget& widget, const QString& text) {
    // QTest spells keys in ASCII only; a letter's key code is its upper-case code point.
    for (const QChar c : text) {
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, &widget, key, QString(c), Qt::NoModifier);
    }
}
