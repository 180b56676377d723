// What a user sees of the controls: every text inside its control in the font actually drawn,
// the focused control marked in the list and on buttons, the desktop's palette and a style the
// user names.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <algorithm>

#include "resources/templates.h"
#include "shell/qt/qt_contrast_style.h"
#include "shell/qt/qt_controls.h"
#include "shell/qt/qt_window_view.h"
#include "tests/qt/qt_fixture.h"

namespace {

using LookTest = QtBackendTest;

// The widget as drawn on its window's background.
QImage Drawn(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool ColumnIs(const QImage& image, int x, int fromY, int toY, QRgb color) {
    for (int y = fromY; y < toY; ++y) {
        if (image.pixel(x, y) != color) {
            return false;
        }
    }
    return true;
}

// Each text stays inside its control: a group box title ends before the box's right lines,
// which run up to the top line; check boxes and radio buttons leave their last columns blank;
// a static text, wrapped at words, fits its box; a button's text keeps clear of the focus
// frame inside it. No text shrinks below three
// quarters of its dialog's font.
TEST_F(LookTest, EveryTextStaysInsideItsControl) {
    for (const TDialogTemplate& dialogTemplate : ProgramTemplates()) {
        SCOPED_TRACE(dialogTemplate.Name);
        TProbeDialog dialog(nullptr, dialogTemplate.Name);
        dialog.Create();
        auto* view = dynamic_cast<TWindowView*>(Backend.WindowWidget(dialog));
        ASSERT_NE(view, nullptr);
        const QColor background = view->palette().color(QPalette::Window);
        for (TControlView* control : view->ControlViews()) {
            QWidget& widget = control->Widget();
            SCOPED_TRACE(control->Id());
            EXPECT_GE(widget.fontInfo().pixelSize() * 4, view->fontInfo().pixelSize() * 3);
            if (auto* group = dynamic_cast<TGroupBoxView*>(control)) {
                SCOPED_TRACE(group->Title().toStdString());
                const QImage image = Drawn(widget);
                const int middle = widget.fontMetrics().height() / 2;
                const QRgb line = widget.palette().color(QPalette::Mid).rgb();
                // The etched frame: its dark line, crossed one row below the top by the light one.
                EXPECT_TRUE(
                    ColumnIs(image, widget.width() - 2, middle + 2, widget.height() - 2, line))
                    << "the right line is broken";
                for (int x = widget.width() - 3; x <= widget.width() - 2; ++x) {
                    EXPECT_EQ(image.pixel(x, middle), line)
                        << "the title covers the top line's end at column " << x;
                }
            } else if (dynamic_cast<TCheckBoxView*>(control) != nullptr ||
                       dynamic_cast<TRadioButtonView*>(control) != nullptr) {
                SCOPED_TRACE(static_cast<QAbstractButton&>(widget).text().toStdString());
                const QImage image = Drawn(widget);
                for (int x = widget.width() - 2; x < widget.width(); ++x) {
                    EXPECT_TRUE(ColumnIs(image, x, 0, widget.height(), background.rgb()))
                        << "the label reaches column " << x << " of " << widget.width();
                }
            } else if (auto* text = dynamic_cast<TStaticTextView*>(control)) {
                SCOPED_TRACE(text->Text().toStdString());
                const TTextExtent extent = WrappedExtent(text->fontMetrics(), text->width(),
                                                         text->DrawingFlags(), text->Text());
                EXPECT_LE(extent.Width, text->width());
                EXPECT_LE(extent.Lines, extent.LinesIn(text->height()));
                // No text of a template shrinks: each fits at its dialog's size.
                EXPECT_EQ(widget.fontInfo().pixelSize(), view->fontInfo().pixelSize());
            } else if (auto* button = dynamic_cast<TPushButtonView*>(control)) {
                SCOPED_TRACE(button->text().toStdString());
                const int text = button->fontMetrics().horizontalAdvance(
                    QString(button->text()).remove(QLatin1Char('&')));
                EXPECT_LE(text + 8, button->width());
            }
        }
    }
}

// A text the program sets that is a little too wide for its field is drawn a little smaller,
// on one line, rather than cut off.
TEST_F(LookTest, ATextSlightlyTooWideIsDrawnSmallerWhole) {
    TProbeDialog dialog(nullptr, MainTemplate);
    dialog.Create();
    auto* title = dynamic_cast<TStaticTextView*>(
        dynamic_cast<TWindowView*>(Backend.WindowWidget(dialog))->Control(MainTitleText));
    ASSERT_NE(title, nullptr);
    const QFontMetrics full(title->parentWidget()->font());
    std::string text = "Current Task=Budget";
    while (full.horizontalAdvance(QString::fromStdString(text)) < title->width() * 21 / 20) {
        text += " Budget";
    }
    dialog.SetDlgItemText(MainTitleText, text.c_str());
    EXPECT_LT(title->fontInfo().pixelSize(), QFontInfo(title->parentWidget()->font()).pixelSize());
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->Text()), title->width());
}

struct TFocusShot {
    QImage List;
    QImage Commit;
};

// The list has the focus at the start and shows it on its current row, or on its first row
// when none is current; the default button shows it once it has the focus.
TEST_F(LookTest, TheFocusedControlIsAlwaysMarked) {
    for (const bool withRows : {true, false}) {
        SCOPED_TRACE(withRows ? "a selected row" : "an empty list");
        TProbeDialog dialog(nullptr, MainTemplate);
        dialog.OnSetup = [&](TProbeDialog& self) {
            if (withRows) {
                self.SendDlgItemMessage(MainTaskList, LB_ADDSTRING, 0, "Budget");
                self.SendDlgItemMessage(MainTaskList, LB_ADDSTRING, 0, "Mail");
                self.SendDlgItemMessage(MainTaskList, LB_SETCURSEL, 0);
            }
        };
        Then([&](QWidget& window) {
            QWidget* list = Widget(dialog, MainTaskList);
            QWidget* commit = Widget(dialog, IDOK);
            ASSERT_EQ(QApplication::focusWidget(), list);
            const TFocusShot listFocused{Drawn(*list), Drawn(*commit)};
            dialog.SetFocus(IDOK);
            ASSERT_EQ(QApplication::focusWidget(), commit);
            const TFocusShot commitFocused{Drawn(*list), Drawn(*commit)};
            const int rowHeight = list->fontMetrics().height();
            // Only the first row's band may differ in the list.
            const QImage listBefore = listFocused.List.copy(0, 0, list->width(), rowHeight + 3);
            const QImage listAfter = commitFocused.List.copy(0, 0, list->width(), rowHeight + 3);
            EXPECT_NE(listBefore, listAfter) << "the list shows no focus";
            EXPECT_EQ(listFocused.List.copy(0, rowHeight + 3, list->width(), 20),
                      commitFocused.List.copy(0, rowHeight + 3, list->width(), 20));
            EXPECT_NE(listFocused.Commit, commitFocused.Commit) << "the button shows no focus";
            Key(window, Qt::Key_Escape);
        });
        dialog.Execute();
    }
}

// A dark palette from the desktop gives dark windows; Install keeps it.
TEST_F(LookTest, TheDesktopsPaletteIsKept) {
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(35, 38, 41));
    dark.setColor(QPalette::Base, QColor(27, 30, 32));
    dark.setColor(QPalette::Button, QColor(49, 54, 59));
    dark.setColor(QPalette::WindowText, QColor(234, 234, 234));
    QApplication::setPalette(dark);
    {
        TQtBackend again;
        TProbeDialog dialog(nullptr, MainTemplate);
        dialog.Create();
        QWidget* view = again.WindowWidget(dialog);
        ASSERT_NE(view, nullptr);
        // Drawn on white, so that only what the window paints itself is dark.
        QImage image(view->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        view->render(&image, QPoint(), QRegion(),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
        EXPECT_EQ(QColor(image.pixel(view->width() / 2, view->height() - 3)), QColor(35, 38, 41));
        const QPoint inList = again.ControlWidget(dialog, MainTaskList)->geometry().center();
        EXPECT_EQ(QColor(image.pixel(inList)), QColor(27, 30, 32));
    }
    QApplication::setPalette(saved);
}

// A style named through QT_STYLE_OVERRIDE (or -style, which Qt applies itself) is kept;
// without one the backend draws with Fusion.
TEST_F(LookTest, ANamedStyleIsKeptAndFusionIsTheDefault) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    qputenv("QT_STYLE_OVERRIDE", "Windows");
    {
        TQtBackend named;
        const auto* contrast = qobject_cast<const QProxyStyle*>(QApplication::style());
        ASSERT_NE(contrast, nullptr);
        EXPECT_EQ(contrast->baseStyle()->name(), QStringLiteral("windows"));
    }
    qunsetenv("QT_STYLE_OVERRIDE");
    {
        TQtBackend unnamed;
        // Fusion, under the style that draws the control edges in a contrasting colour.
        const auto* contrast = qobject_cast<const QProxyStyle*>(QApplication::style());
        ASSERT_NE(contrast, nullptr);
        EXPECT_EQ(contrast->baseStyle()->name(), QStringLiteral("fusion"));
    }
}

// A push button (a message box's among them) and a check box show the focus under every style
// Debian ships, whether or not a key moved it there: a frame of at least 3:1 against what lies
// under it, as the hot areas and the list's row show theirs.
TEST(ContrastTest, ButtonsAndCheckBoxesShowTheFocusUnderEveryStyle) {
    for (const char* name : {"Fusion", "Windows"}) {
        SCOPED_TRACE(name);
        TContrastStyle style(QStyleFactory::create(QString::fromLatin1(name)));
        QPushButton button(QStringLiteral("&Yes"));
        QCheckBox check(QStringLiteral("&Logging"));
        button.resize(75, 23);
        check.resize(90, 20);
        const auto framePixels = [&](QWidget& widget, QStyle::ControlElement element,
                                     const QString& text) {
            QStyleOptionButton option;
            option.initFrom(&widget);
            option.text = text;
            option.state |= QStyle::State_Enabled;
            option.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
            const auto draw = [&](bool focused) {
                QImage image(widget.size(), QImage::Format_RGB32);
                image.fill(widget.palette().color(QPalette::Window));
                QStyleOptionButton drawn = option;
                if (focused) {
                    drawn.state |= QStyle::State_HasFocus;
                }
                QPainter painter(&image);
                style.drawControl(element, &drawn, &painter, &widget);
                return image;
            };
            const QImage plain = draw(false), focused = draw(true);
            int strong = 0;
            for (int y = 0; y < plain.height(); ++y) {
                for (int x = 0; x < plain.width(); ++x) {
                    strong += ContrastRatio(QColor(focused.pixel(x, y)),
                                            QColor(plain.pixel(x, y))) >= 3.0;
                }
            }
            return strong;
        };
        // A frame round a button's face or a label runs at least a few dozen dots.
        EXPECT_GE(framePixels(button, QStyle::CE_PushButton, button.text()), 40) << "push button";
        EXPECT_GE(framePixels(check, QStyle::CE_CheckBox, check.text()), 40) << "check box";
    }
}

TEST(ContrastTest, AControlEdgeKeepsThreeToOneOnLightDarkAndMiddlingWindows) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(27, 30, 32), QColor(42, 46, 50)), 1.2, 0.05);
    const std::vector<std::pair<QColor, QColor>> palettes = {
        {QColor(239, 239, 239), Qt::black},           // Fusion's light palette
        {QColor(42, 46, 50), QColor(252, 252, 252)},  // a dark desktop's
        {QColor(35, 38, 41), QColor(234, 234, 234)},
        {QColor(128, 128, 128), Qt::white},  // little contrast to work with: the text itself
    };
    for (const auto& [window, text] : palettes) {
        SCOPED_TRACE(window.name().toStdString());
        QPalette palette;
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        const QColor edge = ControlEdgeColor(palette);
        EXPECT_GE(ContrastRatio(edge, window), std::min(3.0, ContrastRatio(text, window)));
    }
}

}  // namespace
