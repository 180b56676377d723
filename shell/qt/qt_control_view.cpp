/*
 * Applies a control's state and pixel rectangle to its widget, and holds the drawing helpers the
 * kinds share.
 */
#include "shell/qt/qt_control_view.h"

#include <QPainter>

void TControlView::Show(const TControl& control, TAspect aspect) {
    if (aspect == TAspect::Enabled) {
        Widget().setEnabled(control.Enabled);
    } else if (aspect == TAspect::Visible) {
        Widget().setVisible(control.Visible);
    }
}

void TControlView::Place(const QRect& pixels, const TControl&) {
    Widget().setGeometry(pixels);
    FitText();
}

void DrawFocusFrame(QWidget& surface, const QRect& frame, const QColor& color) {
    QPainter painter(&surface);
    painter.setPen(QPen(color, 1, Qt::DotLine));
    painter.drawRect(frame);
}

QString WithoutMnemonics(const QString& text) {
    // "&&" is parked as \x01 so that removing the mnemonic marks spares it: "A&&B &C" becomes
    // "A\x01B &C", then "A\x01B C", then "A&B C".
    return QString(text)
        .replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}
