/*
 * Draws a window's caption strip as a child widget and keeps it in step with that window. The bar
 * filters the window's events: a resize refits it, and a change of title, icon or activation
 * repaints it. Painting reads the title and icon afresh from the window, so no copy can go stale.
 * Margins and Fit use the same border and bar height, so the room reserved matches the strip
 * drawn.
 */
#include "shell/qt/qt_title_bar.h"

#include "shell/qt/qt_platform.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

constexpr int Border = 1;
constexpr int IconSize = 16;
constexpr int Padding = 5;

QFont TitleFont() {
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

int BarHeight() {
    return QFontMetrics(TitleFont()).height() + 2 * Padding;
}

}  // namespace

bool PlatformTitleBarsIgnoreFlags() {
    return OnWayland();
}

TTitleBarView::TTitleBarView(QWidget& frame, bool withIcon) : QWidget(&frame), WithIcon(withIcon) {
    setFocusPolicy(Qt::NoFocus);
    setFont(TitleFont());
    // Later resizes reach the bar through this filter; the Fit below covers the size the frame
    // already has.
    frame.installEventFilter(this);
    Fit(frame.size());
}

TTitleBarView& TTitleBarView::Around(QWidget& window) {
    window.setWindowFlag(Qt::FramelessWindowHint, true);
    window.setWindowFlag(Qt::WindowCloseButtonHint, false);
    window.setContentsMargins(Margins());
    // The window owns the bar as its parent, so callers need not delete it.
    return *new TTitleBarView(window, false);
}

void TTitleBarView::PaintBorder(QWidget& window) {
    QPainter painter(&window);
    painter.setPen(window.palette().color(QPalette::Dark));
    // A one-pixel pen draws one pixel past a rectangle's width and height: for a 100 by 80 window,
    // 99 by 79 puts the far lines on its last pixels.
    painter.drawRect(window.rect().adjusted(0, 0, -1, -1));
}

QMargins TTitleBarView::Margins() {
    return {Border, Border + BarHeight(), Border, Border};
}

void TTitleBarView::Fit(QSize frameSize) {
    setGeometry(Border, Border, frameSize.width() - 2 * Border, BarHeight());
}

bool TTitleBarView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ActivationChange:
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
            update();
            break;
        case QEvent::Resize:
            Fit(static_cast<QWidget*>(watched)->size());
            break;
        default:
            break;
    }
    // The base filter returns false, so the frame still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void TTitleBarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window).darker(112));
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());

    const QWidget* frame = window();
    const QIcon icon = WithIcon ? frame->windowIcon() : QIcon();
    int textLeft = Padding;
    if (!icon.isNull()) {
        const QRect iconRect(Padding, (height() - IconSize) / 2, IconSize, IconSize);
        icon.paint(&painter, iconRect);
        // right() is the last pixel inside: 5 + 16 - 1 = 20, so the text starts at 26.
        textLeft = iconRect.right() + 1 + Padding;
    }
    // Centred on the whole bar, as a title bar centres it, but never over the icon.
    const int side = textLeft;
    const QRect textRect(side, 0, width() - 2 * side, height());
    QColor ink = colours.color(QPalette::Active, QPalette::WindowText);
    if (!frame->isActiveWindow()) {
        ink.setAlphaF(0.55F);
    }
    painter.setPen(ink);
    const QString title =
        painter.fontMetrics().elidedText(frame->windowTitle(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignCenter, title);
}

void TTitleBarView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (QWindow* handle = window()->windowHandle(); handle != nullptr) {
            handle->startSystemMove();
        }
    }
    // Accepting keeps the press from propagating to the frame.
    event->accept();
}
