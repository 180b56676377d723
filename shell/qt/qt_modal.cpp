/*
 * Runs a dialog modally with the hook queued beforehand, so that it fires inside the dialog's
 * event loop, then activates the owner's window.
 */
#include "shell/qt/qt_modal.h"

#include <QMetaObject>
#include <QPointer>

void PostModalHook(QWidget& window, const TModalHook& hook) {
    if (!hook) {
        return;
    }
    // Turns null if the window is destroyed before the queued call runs.
    QPointer<QWidget> target(&window);
    QMetaObject::invokeMethod(
        &window,
        [target, hook] {
            if (target != nullptr) {
                hook(*target);
            }
        },
        Qt::QueuedConnection);
}

int ExecModal(QDialog& dialog, const TModalHook& hook) {
    PostModalHook(dialog, hook);
    const int result = dialog.exec();
    ActivateOwner(dialog);
    return result;
}

void ActivateOwner(QWidget& window) {
    QWidget* owner = window.parentWidget();
    // The parent may be a child widget, so its top-level window is activated, and only if visible.
    if (owner != nullptr && owner->window()->isVisible()) {
        owner->window()->activateWindow();
    }
}
