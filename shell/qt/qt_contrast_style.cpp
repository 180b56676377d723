#include "shell/qt/qt_contrast_style.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB curve for a channel from 0 to 1; 0.5 becomes about 0.21.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color) {
    return 0.2126 * Linear(color.redF()) + 0.7152 * Linear(color.greenF()) +
           0.0722 * Linear(color.blueF());
}

// A share of 0 gives `from`, 1 gives `to`; alpha is not carried over.
QColor Blend(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())};
}

// A margin over 3:1, so that rounding and antialiased edges still measure at least 3.
constexpr double EdgeContrast = 3.4;

}  // namespace

// The order of the colours doesn't matter, and the 0.05 keeps the divisor above zero for black.
double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// With black text on white, step 4 gives grey 153 at about 2.8:1, too weak; step 5 gives 128 at
// about 3.9:1 and is returned. If nine tenths still falls short, the plain text colour is used,
// whatever its contrast.
QColor ControlEdgeColor(const QPalette& palette) {
    const QColor background = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    for (int step = 4; step < 10; ++step) {
        const QColor edge = Blend(background, text, step / 10.0);
        if (ContrastRatio(edge, background) >= EdgeContrast) {
            return edge;
        }
    }
    return text;
}

// A push button's frame stands inside its edge, where a default button's tint does not reach;
// a check box's or radio button's around its label, where the style places it.
void TContrastStyle::DrawFocus(const QStyleOption& option, QPainter& painter,
                               const QWidget* widget) const {
    const bool pushButton = qobject_cast<const QPushButton*>(widget) != nullptr;
    const QRect frame =
        pushButton ? widget->rect().adjusted(3, 3, -4, -4) : option.rect.adjusted(0, 0, -1, -1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(
        QPen(option.palette.color(pushButton ? QPalette::ButtonText : QPalette::WindowText), 1,
             Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.restore();
}

// Fusion draws no focus on a push button at all; a style that does draws it where this does.
void TContrastStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && option != nullptr && painter != nullptr &&
        (option->state & State_HasFocus) != 0 && qobject_cast<const QPushButton*>(widget)) {
        DrawFocus(*option, *painter, widget);
    }
}

void TContrastStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    if (element == PE_FrameFocusRect && option != nullptr && painter != nullptr &&
        qobject_cast<const QAbstractButton*>(widget) != nullptr) {
        DrawFocus(*option, *painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    const bool framed = (element == PE_PanelLineEdit || element == PE_Frame) && frame != nullptr &&
                        frame->lineWidth > 0;
    if (element != PE_IndicatorRadioButton && element != PE_IndicatorCheckBox &&
        element != PE_PanelButtonCommand && !framed) {
        return;
    }
    QColor edge = ControlEdgeColor(option->palette);
    if ((option->state & State_Enabled) == 0) {
        edge = Blend(option->palette.color(QPalette::Window), edge, 0.6);
    }
    painter->save();
    painter->setPen(QPen(edge, 1));
    painter->setBrush(Qt::NoBrush);
    // On the pixels' centres, so that the antialiased ring keeps its colour.
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == PE_IndicatorRadioButton) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawEllipse(box);
    } else if (element == PE_PanelButtonCommand) {
        // Round as the style's own button corners.
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawRoundedRect(box, 2, 2);
    } else {
        painter->drawRect(box);
    }
    painter->restore();
}
