// Each kind of control as the Qt backend shows it, the pixels of a template against its dialog
// units, and the host's bytes as text.
#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <vector>

#include "resources/templates.h"
#include "shell/qt/qt_controls.h"
#include "shell/qt/qt_window_view.h"
#include "tests/qt/qt_fixture.h"

namespace {

// The horizontal base unit is the average width of the 52 letters, rounded to nearest by adding
// half the divisor: an advance of 390 is 7.5 a letter and gives (390 + 26) / 52 = 8. The vertical
// one is the font's height.
TBaseUnits MeasuredBase(const char* family, int points) {
    QFont font{QString::fromLatin1(family)};
    font.setPointSize(points);
    const QFontMetrics metrics(font);
    const int advance = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(advance + 26) / 52, metrics.height()};
}

using ControlsTest = QtBackendTest;

// QFontInfo names the face Qt really found, so a machine that substitutes another font fails here.
// The point size is read from the requested font.
TEST_F(ControlsTest, TemplateFontsAreTheInstalledFacesAtTheTemplateSizes) {
    struct TCase {
        const char* Template;
        const char* Family;
        int Points;
    };
    for (const TCase& row :
         {TCase{MainTemplate, "Liberation Sans", 8}, TCase{DateTimeTemplate, "Liberation Sans", 10},
          TCase{ReportTemplate, "Liberation Mono", 10}}) {
        SCOPED_TRACE(row.Template);
        TProbeDialog dialog(nullptr, row.Template);
        dialog.Create();
        QWidget* view = Backend.WindowWidget(dialog);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(QFontInfo(view->font()).family().toStdString(), row.Family);
        EXPECT_EQ(view->font().pointSize(), row.Points);
        // Every control takes the dialog's font, not Qt's default.
        for (const TControl& control : dialog.Controls()) {
            // Widget looks a control up by its id, so those with -1 are passed over.
            if (control.Id != -1) {
                EXPECT_EQ(QFontInfo(Widget(dialog, control.Id)->font()).family().toStdString(),
                          row.Family)
                    << "control " << control.Id;
            }
        }
    }
}

TEST_F(ControlsTest, DateTimeControlsStandAtTheirDialogUnitsInPixels) {
    TProbeDialog dialog(nullptr, DateTimeTemplate);
    dialog.Create();
    // Measured here from the font itself, not asked of the backend, so the two calculations check
    // each other.
    const TBaseUnits base = MeasuredBase("Liberation Sans", 10);
    auto* view = dynamic_cast<TWindowView*>(Backend.WindowWidget(dialog));
    ASSERT_NE(view, nullptr);
    // The template's 101 x 59 units are the client area.
    EXPECT_EQ(view->size(), QSize((101 * base.x + 2) / 4, (59 * base.y + 4) / 8));
    // The expected places come from the template's own units, matched to the live controls by id.
    // A control that the template does not know stops the test at the assertion below.
    const TDialogTemplate& dateTime = FindTemplate(DateTimeTemplate);
    for (const TControl& control : dialog.Controls()) {
        if (control.Id == -1) {
            continue;
        }
        SCOPED_TRACE(control.Id);
        const TControlTemplate* source = nullptr;
        for (const TControlTemplate& item : dateTime.Controls) {
            if (item.Id == control.Id) {
                source = &item;
            }
        }
        ASSERT_NE(source, nullptr);
        // Origin and size are each rounded on their own, as the dialog manager does.
        const QRect expected((source->X * base.x + 2) / 4, (source->Y * base.y + 4) / 8,
                             (source->Cx * base.x + 2) / 4, (source->Cy * base.y + 4) / 8);
        // Rounding apart is not the same as rounding the far edge: with a base.x of 6, X = 1 and
        // Cx = 1 give 2 + 2 = 4 pixels, while two units rounded together give (12 + 2) / 4 = 3.
        EXPECT_EQ(Widget(dialog, control.Id)->geometry(), expected);
    }
}

// The host centres a dialog with the outer size the window then has on the screen.
TEST_F(ControlsTest, TheHostKnowsTheOuterRectangleOfAShownDialog) {
    TProbeDialog dialog(nullptr, DateTimeTemplate);
    dialog.OnSetup = [](TProbeDialog& self) { CenterOnDesktop(self); };
    Then([&](QWidget& window) {
        const TRect rect = dialog.GetWindowRect();
        // The QRect is built from width and height because QRect's own right() and bottom() lie
        // one pixel inside the edge that left + width gives.
        EXPECT_EQ(QRect(rect.left, rect.top, rect.Width(), rect.Height()), window.frameGeometry());
        const TRect desktop = GetDesktopWindowRect();
        // One pixel of slack covers halves that are cut off: a window 201 wide centred in 800
        // would stand at 299, and 299 + 100 is 399, not 400.
        EXPECT_NEAR(rect.left + rect.Width() / 2, desktop.Width() / 2, 1);
        EXPECT_NEAR(rect.top + rect.Height() / 2, desktop.Height() / 2, 1);
        Key(window, Qt::Key_Escape);
    });
    // Execute returns only when the dialog ends, so the steps handed to Then have to finish with
    // the Escape that ends it.
    dialog.Execute();
}

TEST_F(ControlsTest, MainShowsEachKindOfButtonAndText) {
    TProbeDialog dialog(nullptr, MainTemplate);
    // The handler turns the box over by reading the host's state and writing the opposite. It
    // returns false for OK and Cancel alone, which lets the closing Escape end the dialog with
    // IDCANCEL.
    dialog.OnNotify = [](TProbeDialog& self, int id, int) {
        if (id == MainLoggingCheck) {
            self.CheckDlgButton(MainLoggingCheck, !self.IsDlgButtonChecked(MainLoggingCheck));
        }
        return id != IDOK && id != IDCANCEL;
    };
    Then([&](QWidget& window) {
        auto* commit = As<TPushButtonView>(dialog, IDOK);
        auto* report = As<TPushButtonView>(dialog, MainReportButton);
        ASSERT_TRUE(commit && report);
        EXPECT_EQ(report->text().toStdString(), "&Report");
        EXPECT_TRUE(commit->isDefault());
        EXPECT_FALSE(report->isDefault());

        // The check box does not check itself: the program's handler does.
        auto* logging = As<TCheckBoxView>(dialog, MainLoggingCheck);
        ASSERT_NE(logging, nullptr);
        EXPECT_EQ(logging->text().toStdString(), "&Logging");
        Click(*logging);
        EXPECT_TRUE(logging->isChecked());
        // From here on the handler no longer touches the box. The second click must therefore
        // leave it checked; a box that toggled itself would now go off.
        dialog.OnNotify = [](TProbeDialog&, int id, int) { return id != IDOK && id != IDCANCEL; };
        Click(*logging);
        EXPECT_TRUE(logging->isChecked()) << "a check box that is not automatic changed itself";
        EXPECT_TRUE(dialog.IsDlgButtonChecked(MainLoggingCheck));

        // The hot areas draw nothing at all, yet take clicks.
        for (int id : {MainCurrentTimeArea, MainAccessTimeArea}) {
            auto* area = As<THotAreaView>(dialog, id);
            ASSERT_NE(area, nullptr);
            // The image starts fully transparent, and the empty render flags leave out the window
            // background and child widgets, so a pixel with any alpha was painted by the area
            // itself. One such pixel turns blank false for good.
            QImage image(area->size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            area->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
            bool blank = true;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    blank = blank && qAlpha(image.pixel(x, y)) == 0;
                }
            }
            EXPECT_TRUE(blank) << "hot area " << id << " drew something";
            Click(*area);
        }

        auto* title = As<TStaticTextView>(dialog, MainTitleText);
        auto* time = As<TStaticTextView>(dialog, MainCurrentTimeText);
        ASSERT_TRUE(title && time);
        EXPECT_EQ(title->Alignment(), Qt::AlignLeft);
        EXPECT_EQ(time->Alignment(), Qt::AlignHCenter);
        dialog.SetDlgItemText(MainCurrentTimeText, "11:30:00A");
        EXPECT_EQ(time->Text().toStdString(), "11:30:00A");
        // A text that would show reversed, or with a hidden character, shows the placeholder.
        dialog.SetDlgItemText(MainTitleText, "Current Task=Mail\u202Eliam\u200B");
        // Only what is shown is altered: each of the two characters becomes U+FFFD in the view,
        // while the host's text read back below still has the original bytes.
        EXPECT_EQ(title->Text(), QStringLiteral("Current Task=Mail\uFFFDliam\uFFFD"));
        EXPECT_EQ(dialog.GetDlgItemText(MainTitleText), "Current Task=Mail\u202Eliam\u200B");

        // The titles are gathered in the order of ControlViews, so the comparison also pins the
        // order of the boxes. Being transparent to the mouse, a box does not take clicks meant for
        // the controls it surrounds.
        std::vector<std::string> titles;
        for (TControlView* control : dynamic_cast<TWindowView&>(window).ControlViews()) {
            if (auto* group = dynamic_cast<TGroupBoxView*>(control)) {
                titles.push_back(group->Title().toStdString());
                EXPECT_TRUE(group->testAttribute(Qt::WA_TransparentForMouseEvents));
            }
        }
        EXPECT_EQ(titles, (std::vector<std::string>{"Current Time", "Access Time", "Current Date",
                                                    "Last Access"}));
        Key(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    // The last notification is the cancel from Escape and is cut off. Taking one from the end
    // needs a list that is not empty, which that same Escape provides.
    const std::vector<TNotification> clicks(dialog.Notifications.begin(),
                                            dialog.Notifications.end() - 1);
    // Both clicks on the check box are reported, whether or not its state changed, and each hot
    // area reports one. The handler's CheckDlgButton and the SetDlgItemText calls add nothing to
    // the list.
    EXPECT_EQ(clicks, (std::vector<TNotification>{{MainLoggingCheck, BN_CLICKED},
                                                  {MainLoggingCheck, BN_CLICKED},
                                                  {MainCurrentTimeArea, BN_CLICKED},
                                                  {MainAccessTimeArea, BN_CLICKED}}));
}

// A group box frames the texts inside it: its line runs outside every control it holds.
TEST_F(ControlsTest, GroupBoxesFrameTheirTexts) {
    TProbeDialog dialog(nullptr, MainTemplate);
    dialog.Create();
    QWidget* view = Backend.WindowWidget(dialog);
    std::vector<QRect> frames;
    for (QObject* child : view->children()) {
        if (auto* group = dynamic_cast<TGroupBoxView*>(child)) {
            // The frame's upper line runs through the middle of the title, not along the widget's
            // top edge, so the top moves down by half the font height: 6 pixels for a height of
            // 13.
            const int middle = group->fontMetrics().height() / 2;
            frames.push_back(group->geometry().adjusted(0, middle, 0, 0));
        }
    }
    ASSERT_EQ(frames.size(), 4u);
    for (int id : {MainCurrentTimeText, MainCurrentDayText, MainCurrentDateText, MainLastTimeText,
                   MainLastDayText, MainLastDateText, MainAccessTimeText}) {
        const QRect text = Widget(dialog, id)->geometry();
        // Counts the frames that hold the text with a pixel to spare on each side; the lowest two
        // pixels of the text's rectangle are not held against it. Zero means that a text touches
        // or crosses a line, and two that frames overlap around it.
        const int holders =
            static_cast<int>(std::count_if(frames.begin(), frames.end(), [&](const QRect& frame) {
                return frame.adjusted(1, 1, -1, -1).contains(text.adjusted(0, 0, 0, -2));
            }));
        EXPECT_EQ(holders, 1) << "text " << id << " at " << text.x() << "," << text.y();
    }
}

TEST_F(ControlsTest, DateTimeEditsAndRadioButtonsShowTheirStyles) {
    TProbeDialog dialog(nullptr, DateTimeTemplate);
    Then([&](QWidget& window) {
        auto* month = As<TEditView>(dialog, DateTimeMonthEdit);
        auto* year = As<TEditView>(dialog, DateTimeYearEdit);
        ASSERT_TRUE(month && year);
        EXPECT_FALSE(month->hasFrame());
        EXPECT_EQ(month->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_EQ(year->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        EXPECT_FALSE(month->ScrollsAutomatically());
        EXPECT_EQ(month->text().toStdString(), "12");

        // Automatic radio buttons check themselves and clear the others of their group.
        auto* am = As<TRadioButtonView>(dialog, DateTimeAmRadio);
        auto* pm = As<TRadioButtonView>(dialog, DateTimePmRadio);
        ASSERT_TRUE(am && pm);
        EXPECT_EQ(pm->text().toStdString(), "&PM");
        // Puts the pair into a known state first, with AM on and PM off, so that the click on PM
        // has to change both buttons.
        dialog.CheckRadioButton(DateTimeAmRadio, DateTimePmRadio, DateTimeAmRadio);
        EXPECT_TRUE(am->isChecked());
        Click(*pm);
        EXPECT_TRUE(pm->isChecked());
        EXPECT_FALSE(am->isChecked());
        // The host keeps its own record of the buttons, so it is asked as well as the widgets: a
        // click that reached only one side would show here.
        EXPECT_TRUE(dialog.IsDlgButtonChecked(DateTimePmRadio));
        EXPECT_FALSE(dialog.IsDlgButtonChecked(DateTimeAmRadio));

        // Disabling and hiding reach the widgets.
        dialog.EnableWindow(IDCANCEL, false);
        EXPECT_FALSE(Widget(dialog, IDCANCEL)->isEnabled());
        dialog.ShowWindow(DateTimeSecondEdit, SW_HIDE);
        EXPECT_FALSE(Widget(dialog, DateTimeSecondEdit)->isVisible());
        // Cancel has to be enabled again before Escape, which ends the dialog as IDCANCEL.
        dialog.EnableWindow(IDCANCEL, true);
        Key(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

// A screen reader walks AM and PM as one grouping of the dialog, in the place of AM, and finds
// the way back up from each button; every other control keeps its place.
TEST_F(ControlsTest, DateTimeRadioButtonsAreReadAsOneGroupInTheDialog) {
    TProbeDialog dialog(nullptr, DateTimeTemplate);
    Then([&](QWidget& view) {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&view);
        ASSERT_NE(window, nullptr);
        auto* shown = dynamic_cast<TWindowView*>(&view);
        ASSERT_NE(shown, nullptr);
        // The children a screen reader should meet, in order: every control view except PM. The
        // place of AM stays in the list and stands for the whole group.
        std::vector<QObject*> expected;
        for (TControlView* control : shown->ControlViews()) {
            if (control->Id() != DateTimePmRadio) {
                expected.push_back(&control->Widget());
            }
        }
        // There may be more children than expected, but the first ones must match the list place
        // by place.
        ASSERT_GE(window->childCount(), static_cast<int>(expected.size()));
        QAccessibleInterface* group = nullptr;
        for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
            QAccessibleInterface* child = window->child(i);
            ASSERT_NE(child, nullptr) << i;
            // The way down and the way back are both checked: the index must lead to the child,
            // and the child must name the same index and parent.
            EXPECT_EQ(window->indexOfChild(child), i);
            EXPECT_EQ(child->parent(), window) << i;
            // At the place of AM the child is not compared with the radio button's object, since
            // the grouping has to stand there; it is kept and examined after the loop.
            if (expected[static_cast<std::size_t>(i)] == Widget(dialog, DateTimeAmRadio)) {
                group = child;
            } else {
                EXPECT_EQ(child->object(), expected[static_cast<std::size_t>(i)]) << i;
            }
        }
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_EQ(group->text(QAccessible::Name).toStdString(), "AM or PM");
        ASSERT_EQ(group->childCount(), 2);
        const int ids[] = {DateTimeAmRadio, DateTimePmRadio};
        for (int i = 0; i < 2; ++i) {
            QAccessibleInterface* button = group->child(i);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->object(), Widget(dialog, ids[i]));
            EXPECT_EQ(button->role(), QAccessible::RadioButton);
            EXPECT_EQ(button->parent(), group);
            EXPECT_EQ(group->indexOfChild(button), i);
            // Both rect and childAt work in screen coordinates, so the centre of a button can be
            // passed on as it is.
            EXPECT_EQ(group->childAt(button->rect().center().x(), button->rect().center().y()),
                      button);
        }
        Key(view, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

// A field without automatic scrolling takes no more than its width shows, but always the
// digits it is made for.
TEST_F(ControlsTest, FieldsWithoutScrollingRefuseTextWiderThanThemselves) {
    TProbeDialog dialog(nullptr, DateTimeTemplate);
    Then([&](QWidget& window) {
        auto* month = As<TEditView>(dialog, DateTimeMonthEdit);
        auto* year = As<TEditView>(dialog, DateTimeYearEdit);
        ASSERT_TRUE(month && year);
        Click(*year);
        // With everything selected, the first key typed replaces the old text. Otherwise that text
        // would take up room and the new digits could be refused.
        year->selectAll();
        TypeText(*year, QStringLiteral("1997"));
        EXPECT_EQ(dialog.GetDlgItemText(DateTimeYearEdit), "1997");

        Click(*month);
        month->selectAll();
        TypeText(*month, QStringLiteral("1234567"));
        const std::string kept = dialog.GetDlgItemText(DateTimeMonthEdit);
        // At least the two digits of a month must fit, and of the seven typed at least one must be
        // refused. The check after these asks for a prefix: "12" or "123" would pass, "67" would
        // not, as the surplus is dropped from the end.
        EXPECT_GE(kept.size(), 2u);
        EXPECT_LT(kept.size(), 7u);
        EXPECT_EQ(std::string("1234567").substr(0, kept.size()), kept);
        EXPECT_LE(month->fontMetrics().horizontalAdvance(QString::fromStdString(kept)),
                  month->width());
        Key(window, Qt::Key_Escape);
    });
    dialog.Execute();
}

// The task editor's fields measured in their real font: each holds what the editor keeps
// (24 and 34 characters of ordinary letters, three digits) and refuses what it cannot show.
TEST_F(ControlsTest, TaskEditorFieldsTakeWhatTheEditorKeepsAndNoMoreThanTheyShow) {
    TProbeDialog dialog(nullptr, TaskEditTemplate);
    Then([&](QWidget& window) {
        // A row with Digits is typed as it stands and must be kept whole. Otherwise Typed letters
        // x go in, and from AtLeast to Typed - 1 of them must remain: 24 to 79 for the first row.
        struct TCase {
            int Id;
            int Typed;
            int AtLeast;
            const char* Digits;
        };
        for (const TCase& c :
             {TCase{TaskEditLine1Edit, 80, 24, nullptr}, TCase{TaskEditLine2Edit, 120, 34, nullptr},
              TCase{TaskEditWorkTypeEdit, 0, 0, "150"}, TCase{TaskEditWorkTypeEdit, 0, 0, "-5"}}) {
            SCOPED_TRACE(c.Id);
            auto* edit = As<TEditView>(dialog, c.Id);
            ASSERT_NE(edit, nullptr);
            Click(*edit);
            edit->selectAll();
            const QString typed = c.Digits != nullptr ? QString::fromLatin1(c.Digits)
                                                      : QString(c.Typed, QLatin1Char('x'));
            TypeText(*edit, typed);
            const std::string kept = dialog.GetDlgItemText(c.Id);
            EXPECT_EQ(edit->text().toStdString(), kept) << "the view and the host disagree";
            if (c.Digits != nullptr) {
                EXPECT_EQ(kept, c.Digits);
            } else {
                EXPECT_GE(kept.size(), static_cast<std::size_t>(c.AtLeast));
                EXPECT_LT(kept.size(), static_cast<std::size_t>(c.Typed));
                // The limit is a width, not a count: what was kept fits the room, and a single
                // further x would not.
                EXPECT_LE(edit->TextWidth(kept), edit->TextRoom());
                EXPECT_GT(edit->TextWidth(kept + "x"), edit->TextRoom());
            }
        }
        Key(window, Qt::Key_Escape);
    });
    dialog.Execute();
}

// The number of colours in the middle third of the list's area, where the hint stands.
int ColoursInTheMiddle(QWidget& viewport) {
    // Takes a picture of the widget and looks at its middle rows only: for a height of 90, rows 30
    // to 59. A plain background gives 1, and drawn text gives more.
    const QImage image = viewport.grab().toImage();
    std::vector<QRgb> colours;
    for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::find(colours.begin(), colours.end(), pixel) == colours.end()) {
                colours.push_back(pixel);
            }
        }
    }
    return static_cast<int>(colours.size());
}

TEST_F(ControlsTest, AnEmptyListShowsItsHintUntilItHasARow) {
    TProbeDialog dialog(nullptr, MainTemplate);
    Then([&](QWidget& window) {
        auto* list = As<TListBoxView>(dialog, MainTaskList);
        ASSERT_NE(list, nullptr);
        // Measured before the hint is set, this shows that the area is plain by itself, so a
        // higher count afterwards can only come from the hint.
        EXPECT_EQ(ColoursInTheMiddle(*list->viewport()), 1) << "an empty list without a hint";
        dialog.SetEmptyListHint(MainTaskList, "No tasks yet: choose Edit, then Add.");
        EXPECT_TRUE(list->ShowsHint());
        EXPECT_GT(ColoursInTheMiddle(*list->viewport()), 1) << "the hint is not drawn";
        // The hint must stay out of the rows on both sides, in the host's count and in the view's.
        EXPECT_EQ(dialog.SendDlgItemMessage(MainTaskList, LB_GETCOUNT), 0);
        EXPECT_EQ(list->RowCount(), 0) << "the hint is a row";

        dialog.SendDlgItemMessage(MainTaskList, LB_ADDSTRING, 0, "Budget");
        EXPECT_FALSE(list->ShowsHint());
        // This count is 1 only if the new row lies above the middle third and the hint is gone
        // from it.
        EXPECT_EQ(ColoursInTheMiddle(*list->viewport()), 1) << "the hint stays with a row";
        dialog.SendDlgItemMessage(MainTaskList, LB_RESETCONTENT);
        // Emptying the list brings the hint back without its being set again, so the view has to
        // keep the text while rows are shown.
        EXPECT_TRUE(list->ShowsHint());
        Key(window, Qt::Key_Escape);
    });
    dialog.Execute();
}

TEST_F(ControlsTest, HostBytesShowAsTextAndTypingReachesTheHostAsUtf8WithoutEcho) {
    TProbeDialog dialog(nullptr, TaskEditTemplate);
    Then([&](QWidget& window) {
        auto* line1 = As<TEditView>(dialog, TaskEditLine1Edit);
        ASSERT_NE(line1, nullptr);
        // A name written on another system: Windows-1252, not UTF-8.
        dialog.SetDlgItemText(TaskEditLine1Edit, "Caf\xE9");
        // A lone E9 byte is not valid UTF-8, so it is read as Windows-1252 and shown as one
        // letter. The host's copy keeps the single byte.
        EXPECT_EQ(line1->text(), QStringLiteral("Caf\u00E9"));
        EXPECT_EQ(dialog.GetDlgItemText(TaskEditLine1Edit), "Caf\xE9")
            << "showing changed the bytes";

        Click(*line1);
        line1->selectAll();
        TypeText(*line1, QStringLiteral("Gr\u00FC\u00DFe"));
        // The literal is split because a hex escape takes in every hex digit after it: "\x9Fe"
        // would be read as one number.
        EXPECT_EQ(dialog.GetDlgItemText(TaskEditLine1Edit),
                  "Gr\xC3\xBC\xC3\x9F"
                  "e");
        // Had the host's text come back into the field, the cursor would stand at the end.
        line1->setCursorPosition(0);
        TypeText(*line1, QStringLiteral("X"));
        // One character typed at position 0 leaves the cursor at 1. Setting the field's text again
        // would have moved it to 6, the end of the new text.
        EXPECT_EQ(line1->cursorPosition(), 1);
        EXPECT_EQ(dialog.GetDlgItemText(TaskEditLine1Edit),
                  "XGr\xC3\xBC\xC3\x9F"
                  "e");

        // Control characters are the host's to drop; the field then shows what it kept.
        line1->selectAll();
        // Inserting puts the tab into the text directly; pressed as a key it would move the focus
        // to another control.
        line1->insert(QStringLiteral("a\tb"));
        EXPECT_EQ(dialog.GetDlgItemText(TaskEditLine1Edit).find('\t'), std::string::npos);
        // Here the host's text does have to come back into the field, since what was inserted and
        // what was kept differ.
        EXPECT_EQ(line1->text().toStdString(), dialog.GetDlgItemText(TaskEditLine1Edit));
        Key(window, Qt::Key_Escape);
    });
    dialog.Execute();
}

}  // namespace
