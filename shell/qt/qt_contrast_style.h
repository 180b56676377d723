// The drawing style of the controls: the chosen style, with the edges that tell a push button,
// a check box, a radio button, a bordered field or list apart from the window drawn in a colour
// that keeps at least 3:1 against the window's background under any palette (the style's own
// edges are a shade of the background, which a dark palette leaves near-invisible), and the focus
// of buttons and check boxes as a dotted frame in the text's colour, whether the keyboard moved
// the focus or not (Fusion draws a faint tint only after a key, the Windows style a frame of its
// own colour). It draws nothing else.
#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

class TContrastStyle : public QProxyStyle {
  public:
    explicit TContrastStyle(QStyle* base) : QProxyStyle(base) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

  private:
    void DrawFocus(const QStyleOption& option, QPainter& painter, const QWidget* widget) const;
};

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);
// The colour of a control's edge on `palette`: the window text blended into the window's
// background only as far as keeps the edge at least 3:1 against it, so that it stays quiet.
QColor ControlEdgeColor(const QPalette& palette);
