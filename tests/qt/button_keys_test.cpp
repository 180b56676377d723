// Space and the arrow keys on buttons reach the host as its own input events: Space clicks the
// focused button once, the arrows step through the group in template order, hot areas too.
#include <QApplication>

#include "resources/templates.h"
#include "tests/qt/qt_fixture.h"

namespace {

using ButtonKeysTest = QtBackendTest;

TEST_F(ButtonKeysTest, SpaceClicksTheFocusedButtonAndTheArrowsReachTheHotAreas) {
    TProbeDialog dialog(nullptr, MainTemplate);
    dialog.OnNotify = [](TProbeDialog&, int id, int) { return id != IDCANCEL; };
    Then([&](QWidget& window) {
        dialog.SetFocus(MainLoggingCheck);
        Key(window, Qt::Key_Space);
        // A check box that does not check itself: the command only, once.
        EXPECT_EQ(dialog.Notifications,
                  (std::vector<TNotification>{{MainLoggingCheck, BN_CLICKED}}));
        EXPECT_FALSE(dialog.IsDlgButtonChecked(MainLoggingCheck));

        dialog.Notifications.clear();
        dialog.SetFocus(MainSwapTasksButton);
        Key(window, Qt::Key_Right);
        EXPECT_EQ(dialog.FocusedControl(), MainCurrentTimeArea);
        EXPECT_EQ(QApplication::focusWidget(), Widget(dialog, MainCurrentTimeArea));
        Key(window, Qt::Key_Down);
        EXPECT_EQ(dialog.FocusedControl(), MainAccessTimeArea);
        Key(window, Qt::Key_Space);
        Key(window, Qt::Key_Up);
        EXPECT_EQ(dialog.FocusedControl(), MainCurrentTimeArea);
        Key(window, Qt::Key_Space);
        Key(window, Qt::Key_Left);
        EXPECT_EQ(dialog.FocusedControl(), MainSwapTasksButton);
        EXPECT_EQ(dialog.Notifications,
                  (std::vector<TNotification>{{MainAccessTimeArea, BN_CLICKED},
                                              {MainCurrentTimeArea, BN_CLICKED}}));
        Key(window, Qt::Key_Escape);
    });
    dialog.Execute();
}

}  // namespace
