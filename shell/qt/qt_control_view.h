// What every control widget shares: the window view it reports to, the base that shows the
// Enabled and Visible aspects and places the widget, and the drawing rules the kinds have in
// common (the dotted focus frame, the font fitted to a control, a text without its mnemonics).
#pragma once

#include <QFont>
#include <QFontInfo>
#include <QRect>
#include <QString>
#include <QWidget>

#include "shell/host/window.h"

// What a control widget needs from the window view that holds it.
class TControlHost {
  public:
    // The host window, or nullptr once it is gone.
    virtual TWindow* HostWindow() const = 0;
    // True while host state is pushed into the widgets: their signals are then no input.
    virtual bool ShowingHostState() const = 0;

  protected:
    ~TControlHost() = default;
};

class TControlView {
  public:
    TControlView(TControlHost& host, int id) : Host(host), ControlId(id) {}
    virtual ~TControlView() = default;
    TControlView(const TControlView&) = delete;
    TControlView& operator=(const TControlView&) = delete;

    int Id() const { return ControlId; }
    virtual QWidget& Widget() = 0;
    // Shows one aspect of the control's state; Enabled and Visible are the same for every kind.
    virtual void Show(const TControl& control, TAspect aspect);
    // Places the widget at its template rectangle in pixels.
    virtual void Place(const QRect& pixels, const TControl& control);
    // Makes the text fit inside the control as placed: the dialog's font, or a smaller size of
    // it where the font actually used is wider than the template's layout allowed for.
    virtual void FitText() {}

  protected:
    TControlHost& Host;
    const int ControlId;
};

// The focus as the dialogs of old drew it: a dotted frame, here in a colour the caller picks
// to stand out from what lies under it.
void DrawFocusFrame(QWidget& surface, const QRect& frame, const QColor& color);

// The dialog's font, or the largest smaller size of it, down to three quarters, for which
// `fits` holds (the smallest when none does).
template <class TFits>
QFont FittingFont(const QWidget& control, TFits fits) {
    const QFont dialogFont =
        control.parentWidget() != nullptr ? control.parentWidget()->font() : control.font();
    const int full = QFontInfo(dialogFont).pixelSize();
    QFont candidate = dialogFont;
    for (int size = full; size >= (full * 3 + 3) / 4; --size) {
        if (size != full) {
            candidate.setPixelSize(size);
        }
        if (fits(candidate)) {
            break;
        }
    }
    return candidate;
}

// `text` as it is drawn: "&x" shows x, and "&&" one '&'.
QString WithoutMnemonics(const QString& text);
