// What the Qt backend tests share: the backend over the real host, a probe dialog that records
// every notification it gets, and a queue of user actions, one for each modal window as it
// opens (dialogs, message boxes, Save As and print dialogs, the main window's loop). Actions
// use real key and mouse events; a window still open after its action fails the test and is
// closed, so that no test can hang.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/host/dialog_host.h"
#include "shell/qt/qt_backend.h"
#include "tests/support/temp_dir.h"

// Without XDG_RUNTIME_DIR Qt makes TMPDIR/runtime-<user> and leaves it there; a Qt test
// program gives it a folder of its own for as long as the program runs, before Qt starts.
class TPrivateRuntimeDir {
  public:
    TPrivateRuntimeDir();

  private:
    TTempDir Dir;
};

struct TNotification {
    int Id;
    int Code;
    bool operator==(const TNotification&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TNotification& notification);

// A dialog on any template whose every notification is recorded and then handled as the
// platform does (commands 1 and 2 close), unless OnNotify says it handled it.
class TProbeDialog : public TDialog {
  public:
    TProbeDialog(TWindow* parent, const char* templateName) : TDialog(parent, templateName) {}
    void SetupWindow() override;

    std::vector<TNotification> Notifications;
    std::function<void(TProbeDialog&)> OnSetup;
    // Returns true when it handled the notification itself.
    std::function<bool(TProbeDialog&, int id, int code)> OnNotify;

  protected:
    void DefaultNotify(int id, int notification) override;
};

using TAction = std::function<void(QWidget& window)>;

class QtBackendTest : public ::testing::Test {
  protected:
    QtBackendTest();
    ~QtBackendTest() override;

    // The action for the next modal window that opens.
    void Then(TAction action) { Actions.push_back(std::move(action)); }

    QWidget* Widget(const TWindow& window, int id) const {
        return Backend.ControlWidget(window, id);
    }
    template <class T>
    T* As(const TWindow& window, int id) const {
        T* widget = dynamic_cast<T*>(Backend.ControlWidget(window, id));
        EXPECT_NE(widget, nullptr) << "control " << id << " is not shown by the expected widget";
        return widget;
    }

    TQtBackend Backend;

  private:
    void RunAction(QWidget& window);
    std::deque<TAction> Actions;
};

// Input as the user gives it: keys go to the widget that has the focus.
void Key(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Click(QWidget& widget, QPoint at = QPoint());
void TypeText(QWidget& widget, const QString& text);
// Whether `window` (a host window's view, or a Qt dialog) is still open.
bool IsOpen(QWidget& window);
