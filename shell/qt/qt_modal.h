// The modal loops of the Qt backend share one seam: a hook that runs inside each loop once it
// has started, with the window that the loop serves. Tests act as the user through it, with
// real key and mouse events and without timers; the program never sets one.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>

using TModalHook = std::function<void(QWidget& window)>;

// Queues `hook` for `window` so that it runs in the loop about to start (a posted call, not a
// timer). Does nothing without a hook.
void PostModalHook(QWidget& window, const TModalHook& hook);
// QDialog::exec with the hook posted first.
int ExecModal(QDialog& dialog, const TModalHook& hook);
// Deletes a dialog once the loop that was running when it closed runs again: for a dialog
// whose destruction does slow work that what the user chose in it need not wait for.
struct TDeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};
// Gives the keyboard back to the window a closed modal window belonged to; without a window
// manager nobody else would.
void ActivateOwner(QWidget& window);
