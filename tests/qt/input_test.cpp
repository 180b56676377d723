// The user's input through the Qt widgets as the host's input events: focus and tab order,
// click against Enter, Escape and close, mnemonics, list selection and scrolling.
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "resources/templates.h"
#include "shell/qt/qt_controls.h"
#include "tests/qt/qt_fixture.h"

namespace {

using InputTest = QtBackendTest;

TEST_F(InputTest, FirstTabStopHasTheFocusAndTabFollowsTheTemplateOrder) {
    TProbeDialog dialog(nullptr, DateTimeTemplate);
    Then([&](QWidget& window) {
        // The host and Qt each keep a focus of their own, so both are asked; one could move
        // without the other.
        EXPECT_EQ(dialog.FocusedControl(), DateTimeMonthEdit);
        EXPECT_EQ(QApplication::focusWidget(), Widget(dialog, DateTimeMonthEdit));
        // The radio buttons are no tab stops.
        for (int id : {DateTimeDayEdit, DateTimeYearEdit, DateTimeHourEdit, DateTimeMinuteEdit,
                       DateTimeSecondEdit, IDOK, IDCANCEL, DateTimeMonthEdit}) {
            // There are eight tab stops, and the list ends with the month field, so the eighth Tab
            // also shows that the order wraps round after Cancel.
            Key(window, Qt::Key_Tab);
            EXPECT_EQ(dialog.FocusedControl(), id);
            EXPECT_EQ(QApplication::focusWidget(), Widget(dialog, id)) << "after Tab to " << id;
        }
        // Back from the first stop wraps the other way, to Cancel. This is also the second time
        // that the month field loses the focus.
        Key(window, Qt::Key_Backtab);
        EXPECT_EQ(dialog.FocusedControl(), IDCANCEL);
        Key(window, Qt::Key_Escape);
    });
    dialog.Execute();
    // Every edit that lost the focus said so.
    std::vector<int> killed;
    for (const TNotification& notification : dialog.Notifications) {
        if (notification.Code == EN_KILLFOCUS) {
            killed.push_back(notification.Id);
        }
    }
    // The month field stands here twice: the first Tab leaves it, and so does the Backtab after
    // the round. Leaving OK or Cancel adds nothing, since they are not edits, and Escape comes
    // while Cancel has the focus, so closing adds no further entry.
    EXPECT_EQ(killed, (std::vector<int>{DateTimeMonthEdit, DateTimeDayEdit, DateTimeYearEdit,
                                        DateTimeHourEdit, DateTimeMinuteEdit, DateTimeSecondEdit,
                                        DateTimeMonthEdit}));
}

TEST_F(InputTest, TheHostPlacesTheFocusAndAControlLosingItPassesItOn) {
    TProbeDialog dialog(nullptr, MainTemplate);
    Then([&](QWidget& window) {
        EXPECT_EQ(QApplication::focusWidget(), Widget(dialog, MainTaskList));
        // Set from the host's side, where the widget has to follow; the Tab keys of the test above
        // go the other way.
        dialog.SetFocus(MainEditButton);
        EXPECT_EQ(QApplication::focusWidget(), Widget(dialog, MainEditButton));
        // The focused push button is the one Enter presses, and it looks so.
        EXPECT_TRUE(As<TPushButtonView>(dialog, MainEditButton)->isDefault());
        // Only one button may look like the default, so OK has to give the mark up when another
        // push button takes the focus.
        EXPECT_FALSE(As<TPushButtonView>(dialog, IDOK)->isDefault());
        dialog.EnableWindow(MainEditButton, false);
        // Which control takes over is left open. What counts is that it is not the disabled one
        // and that the host and Qt agree on it.
        EXPECT_EQ(QApplication::focusWidget(), Widget(dialog, dialog.FocusedControl()));
        EXPECT_NE(dialog.FocusedControl(), MainEditButton);
        Key(window, Qt::Key_Escape);
    });
    dialog.Execute();
}

// A click moves the focus before the command, so the field's check runs first; Enter leaves
// the focus where it is and sends the command alone.
TEST_F(InputTest, ClickReachesKillFocusBeforeTheCommandAndEnterDoesNot) {
    struct TCase {
        const char* Name;
        bool ByClick;
        std::vector<TNotification> Expected;
        int FocusAfter;
    };
    const TCase cases[] = {
        {"click", true, {{DateTimeHourEdit, EN_KILLFOCUS}, {IDOK, BN_CLICKED}}, IDOK},
        {"enter", false, {{IDOK, BN_CLICKED}}, DateTimeHourEdit},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        TProbeDialog dialog(nullptr, DateTimeTemplate);
        int focusAtCommand = 0;
        // Notes the focus at the moment of the command, since it cannot be read from the list of
        // notifications. After a click it is already on OK, after Enter it is still in the hour
        // field. Returning false lets IDOK close the dialog.
        dialog.OnNotify = [&](TProbeDialog& self, int id, int) {
            if (id == IDOK) {
                focusAtCommand = self.FocusedControl();
            }
            return false;
        };
        Then([&](QWidget& window) {
            QWidget* hour = Widget(dialog, DateTimeHourEdit);
            Click(*hour);
            TypeText(*hour, QStringLiteral("7"));
            // Clicking into the hour field took the focus from the month field and so left an
            // EN_KILLFOCUS behind. It is cleared so that only the events of the answer are
            // compared.
            dialog.Notifications.clear();
            if (row.ByClick) {
                Click(*Widget(dialog, IDOK));
            } else {
                Key(window, Qt::Key_Return);
            }
        });
        EXPECT_EQ(dialog.Execute(), IDOK);
        EXPECT_EQ(dialog.Notifications, row.Expected);
        EXPECT_EQ(focusAtCommand, row.FocusAfter);
    }
}

TEST_F(InputTest, EscapeAndTheCloseButtonAreCommandTwo) {
    struct TCase {
        const char* Name;
        const char* Template;
        bool ByClose;
        int CancelResult;  // -1: the dialog's own handler of 2 closes with 0; 0: the platform's
        int Expected;
    };
    const TCase cases[] = {
        {"Escape", DateTimeTemplate, false, 0, IDCANCEL},
        {"close button", DateTimeTemplate, true, 0, IDCANCEL},
        {"Escape, own handler giving 0", Query3Template, false, -1, 0},
        {"close, own handler giving 0", Query3Template, true, -1, 0},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        TProbeDialog dialog(nullptr, row.Template);
        // Rows with CancelResult -1 close the dialog themselves, with 0. Returning true then stops
        // the platform's handling, which would give IDCANCEL; the other rows return false and get
        // exactly that.
        dialog.OnNotify = [&](TProbeDialog& self, int id, int) {
            if (id == IDCANCEL && row.CancelResult < 0) {
                self.CloseWindow(0);
                return true;
            }
            return false;
        };
        Then([&](QWidget& window) {
            if (row.ByClose) {
                window.close();
            } else {
                Key(window, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(dialog.Execute(), row.Expected);
        // Exactly one command: closing the window from inside the handler must not send a second
        // one.
        EXPECT_EQ(dialog.Notifications, (std::vector<TNotification>{{IDCANCEL, BN_CLICKED}}));
    }
}

TEST_F(InputTest, MnemonicsClickTheirButtons) {
    struct TCase {
        const char* Name;
        const char* Template;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        // The row for a bare E needs this: without Alt a letter works as a mnemonic while a button
        // has the focus, whereas in a field it is text.
        int FocusFirst;  // 0: leave the first focus
        int Clicked;
        std::vector<TNotification> Expected;
    };
    const TCase cases[] = {
        {"Alt+R on MAIN",
         MainTemplate,
         Qt::Key_R,
         Qt::AltModifier,
         0,
         MainReportButton,
         {{MainReportButton, BN_CLICKED}}},
        {"Alt+Z on MAIN",
         MainTemplate,
         Qt::Key_Z,
         Qt::AltModifier,
         0,
         MainSortBySizeButton,
         {{MainSortBySizeButton, BN_CLICKED}}},
        {"Alt+L on MAIN",
         MainTemplate,
         Qt::Key_L,
         Qt::AltModifier,
         0,
         MainLoggingCheck,
         {{MainLoggingCheck, BN_CLICKED}}},
        {"E while a button has the focus",
         MainTemplate,
         Qt::Key_E,
         Qt::NoModifier,
         IDOK,
         MainEditButton,
         {{MainEditButton, BN_CLICKED}}},
        // A mnemonic is a click: the field that loses the focus hears of it first.
        {"Alt+P on DATETIME",
         DateTimeTemplate,
         Qt::Key_P,
         Qt::AltModifier,
         0,
         DateTimePmRadio,
         {{DateTimeMonthEdit, EN_KILLFOCUS}, {DateTimePmRadio, BN_CLICKED}}},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        TProbeDialog dialog(nullptr, row.Template);
        // Every command but Cancel counts as handled, so none of them closes the dialog before the
        // checks, and Escape still ends it.
        dialog.OnNotify = [](TProbeDialog&, int id, int) { return id != IDCANCEL; };
        Then([&](QWidget& window) {
            if (row.FocusFirst != 0) {
                dialog.SetFocus(row.FocusFirst);
            }
            Key(window, row.Key, row.Modifiers);
            // The click happened at once, not on a timer of Qt's shortcuts.
            EXPECT_EQ(dialog.Notifications, row.Expected);
            // A mnemonic moves the focus to its button as a mouse click does, which is why the
            // DATETIME row expects the kill focus first.
            EXPECT_EQ(dialog.FocusedControl(), row.Clicked);
            Key(window, Qt::Key_Escape);
        });
        dialog.Execute();
    }
}

// A hidden button keeps no mnemonic and leaves the others where the template puts them.
TEST_F(InputTest, AHiddenButtonLeavesItsNeighboursInPlaceAndTakesNoMnemonic) {
    TProbeDialog dialog(nullptr, Query3Template);
    // The labels give the three buttons the mnemonics A, R and M; the ampersand marks the letter
    // and is not shown.
    dialog.OnSetup = [](TProbeDialog& query) {
        query.SetDlgItemText(IDOK, "&Add");
        query.SetDlgItemText(Query3Button2, "&Remove");
        query.SetDlgItemText(Query3Button3, "&Modify");
    };
    dialog.OnNotify = [](TProbeDialog&, int id, int) { return id != IDCANCEL; };
    Then([&](QWidget& window) {
        // Taken as values before the button is hidden, so that they can be compared with the
        // geometry afterwards.
        const QRect first = Widget(dialog, IDOK)->geometry();
        const QRect third = Widget(dialog, Query3Button3)->geometry();
        dialog.ShowWindow(Query3Button2, SW_HIDE);
        EXPECT_FALSE(Widget(dialog, Query3Button2)->isVisible());
        EXPECT_EQ(Widget(dialog, IDOK)->geometry(), first);
        EXPECT_EQ(Widget(dialog, Query3Button3)->geometry(), third);
        Key(window, Qt::Key_R, Qt::AltModifier);
        EXPECT_TRUE(dialog.Notifications.empty());
        // Shows that mnemonics still work in this dialog, so the silence after Alt+R comes from
        // the hidden button and not from a lost key.
        Key(window, Qt::Key_M, Qt::AltModifier);
        EXPECT_EQ(dialog.Notifications, (std::vector<TNotification>{{Query3Button3, BN_CLICKED}}));
        Key(window, Qt::Key_Escape);
    });
    dialog.Execute();
}

// A line edit drops its selection when the focus leaves it; the host keeps it, and a field the
// keyboard leads back to shows its whole text selected again, so that what the user sees
// selected is what typing replaces.
TEST_F(InputTest, AFieldShiftTabLeadsBackToShowsItsTextSelected) {
    TProbeDialog dialog(nullptr, ReallyTemplate);
    dialog.OnSetup = [](TProbeDialog& self) {
        self.SetDlgItemText(ReallyHoursEdit, "2");
        self.SetDlgItemText(ReallyMinutesEdit, "30");
    };
    Then([&](QWidget& window) {
        auto* hours = As<QLineEdit>(dialog, ReallyHoursEdit);
        // Tab leaves the hours field and Backtab comes back to it, the way by keyboard that must
        // select the text again.
        Key(window, Qt::Key_Tab);
        Key(window, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), hours);
        EXPECT_EQ(hours->selectedText(), QStringLiteral("2"));
        // Typing over the selected "2" gives "1"; had the selection been lost, the result would
        // have two digits. The host's text and the widget's are checked apart, since each keeps
        // its own.
        TypeText(*hours, QStringLiteral("1"));
        EXPECT_EQ(dialog.GetDlgItemText(ReallyHoursEdit), "1");
        EXPECT_EQ(hours->text(), QStringLiteral("1"));
        Key(window, Qt::Key_Escape);
    });
    dialog.Execute();
}

TEST_F(InputTest, AMnemonicTypedIntoAFieldIsText) {
    TProbeDialog dialog(nullptr, DateTimeTemplate);
    Then([&](QWidget& window) {
        QWidget* minute = Widget(dialog, DateTimeMinuteEdit);
        Click(*minute);
        // Emptied so that the field holds nothing but the typed key afterwards. Clearing the
        // notifications then drops the month field's EN_KILLFOCUS from the click.
        dialog.SetDlgItemText(DateTimeMinuteEdit, "");
        dialog.Notifications.clear();
        // P is the mnemonic of the PM radio button, as Alt+P shows in the table above. Without
        // Alt, in a field, it must neither press that button nor move the focus, but arrive as
        // "p".
        Key(window, Qt::Key_P);
        EXPECT_TRUE(dialog.Notifications.empty());
        EXPECT_EQ(dialog.GetDlgItemText(DateTimeMinuteEdit), "p");
        EXPECT_FALSE(dialog.IsDlgButtonChecked(DateTimePmRadio));
        Key(window, Qt::Key_Escape);
    });
    dialog.Execute();
}

// Gives each test a main dialog with thirty rows in its list, scrolled so that row 10 is on top. A
// test registers its step and then calls Dialog.Execute, which runs the setup and blocks until the
// step closes the dialog.
class ListTest : public QtBackendTest {
  protected:
    static constexpr int Rows = 30;
    ListTest() {
        Dialog.OnSetup = [](TProbeDialog& self) {
            for (int row = 0; row < Rows; ++row) {
                // The temporary string lives until the end of the whole call, so the pointer from
                // c_str() is valid while the message is handled.
                self.SendDlgItemMessage(MainTaskList, LB_ADDSTRING, 0,
                                        ("Task " + std::to_string(row)).c_str());
            }
            // Before the dialog is shown, as the main dialog sets its top row.
            self.SendDlgItemMessage(MainTaskList, LB_SETTOPINDEX, 10);
        };
        // The list's own notifications count as handled. IDOK and IDCANCEL return false and so
        // still close the dialog.
        Dialog.OnNotify = [](TProbeDialog&, int id, int) { return id == MainTaskList; };
    }
    // Asks the host, while FirstShownRow asks the widget; the tests compare the two to show that
    // they stay in step.
    long Top() { return Dialog.SendDlgItemMessage(MainTaskList, LB_GETTOPINDEX); }
    long Selected() { return Dialog.SendDlgItemMessage(MainTaskList, LB_GETCURSEL); }
    // The point is in viewport coordinates, so clicks must go to the viewport and not to the list
    // itself. The row must be scrolled into view first, or the point lies outside.
    QPoint RowCentre(TListBoxView& list, int row) {
        return list.visualRect(list.model()->index(row, 0)).center();
    }

    TProbeDialog Dialog{nullptr, MainTemplate};
};

TEST_F(ListTest, TheViewShowsExactlyTheHostsRowsFromItsTopRow) {
    Then([&](QWidget& window) {
        auto* list = As<TListBoxView>(Dialog, MainTaskList);
        ASSERT_NE(list, nullptr);
        const int visible = Dialog.Control(MainTaskList).VisibleRows();
        EXPECT_EQ(visible, 14);
        EXPECT_EQ(list->ShownRowCapacity(), visible);
        EXPECT_EQ(list->viewport()->height(), visible * list->RowHeight());
        EXPECT_EQ(list->FirstShownRow(), 10);
        // The scroll bar's value is a top row: with 30 rows and 14 shown, the last one that still
        // fills the view is 16.
        EXPECT_EQ(list->verticalScrollBar()->maximum(), Rows - visible);

        // Host to view.
        Dialog.SendDlgItemMessage(MainTaskList, LB_SETTOPINDEX, 3);
        EXPECT_EQ(list->FirstShownRow(), 3);
        // Rows 3 to 16 are in view, so row 29 makes the list scroll, just far enough to stand at
        // the bottom: 29 - 14 + 1 = 16.
        Dialog.SendDlgItemMessage(MainTaskList, LB_SETCURSEL, 29);
        EXPECT_EQ(Top(), Rows - visible);
        EXPECT_EQ(list->FirstShownRow(), Rows - visible);
        EXPECT_EQ(list->currentIndex().row(), 29);
        EXPECT_TRUE(list->selectionModel()->isRowSelected(29));

        // View to host: the scroll bar moves the host's top row, clamped by the host.
        list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        // One step up from 16, so 15.
        EXPECT_EQ(Top(), Rows - visible - 1);
        list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        EXPECT_EQ(Top(), 0);
        EXPECT_EQ(list->FirstShownRow(), 0);
        list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(Top(), list->verticalScrollBar()->pageStep());
        // -120 is one notch of a common mouse wheel, turned towards the user. How many rows that
        // moves depends on the system's settings, so the check below asks only for a higher top
        // row.
        QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        const long before = Top();
        QApplication::sendEvent(list->viewport(), &wheel);
        EXPECT_GT(Top(), before);
        EXPECT_EQ(list->FirstShownRow(), Top());
        // The selection did not move with the scrolling.
        EXPECT_EQ(Selected(), 29);
        Key(window, Qt::Key_Escape);
    });
    Dialog.Execute();
}

TEST_F(ListTest, ClicksKeysAndDoubleClicksSelectThroughTheHost) {
    Then([&](QWidget& window) {
        auto* list = As<TListBoxView>(Dialog, MainTaskList);
        ASSERT_NE(list, nullptr);
        // Row 12 is in view because the setup put row 10 on top.
        Click(*list->viewport(), RowCentre(*list, 12));
        EXPECT_EQ(Selected(), 12);
        EXPECT_EQ(list->currentIndex().row(), 12);
        EXPECT_EQ(Dialog.Notifications.back(), (TNotification{MainTaskList, LBN_SELCHANGE}));
        Key(window, Qt::Key_Down);
        EXPECT_EQ(Selected(), 13);
        Key(window, Qt::Key_End);
        EXPECT_EQ(Selected(), Rows - 1);
        // End selects row 29 and scrolls the 14 visible rows to 16, the last top row.
        EXPECT_EQ(list->FirstShownRow(), Rows - 14);
        Key(window, Qt::Key_Home);
        EXPECT_EQ(Selected(), 0);
        EXPECT_EQ(Top(), 0);
        // The first letter goes to the next row starting with it.
        Key(window, Qt::Key_T);
        // Each row starts with "Task", so from row 0 the next match is row 1.
        EXPECT_EQ(Selected(), 1);
        // Home has brought the view back to the top, so row 4 can be clicked. The double click
        // must select the row as well as report itself, and its LBN_DBLCLK must be the last
        // notification.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(*list, 4));
        EXPECT_EQ(Selected(), 4);
        EXPECT_EQ(Dialog.Notifications.back(), (TNotification{MainTaskList, LBN_DBLCLK}));
        Key(window, Qt::Key_Escape);
    });
    Dialog.Execute();
}

// Enter on a list is the default button's command, as in every dialog.
TEST_F(ListTest, EnterInTheListIsTheDefaultCommand) {
    // Down comes first, so that the list has just handled a key of its own when Enter arrives;
    // Enter must still go past it to the default button.
    Then([&](QWidget& window) {
        Key(window, Qt::Key_Down);
        Key(window, Qt::Key_Return);
    });
    EXPECT_EQ(Dialog.Execute(), IDOK);
    EXPECT_EQ(Dialog.Notifications.back(), (TNotification{IDOK, BN_CLICKED}));
}

}  // namespace
