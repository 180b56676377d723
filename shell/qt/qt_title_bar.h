// The title bar a frame draws inside its own window where the platform's title bar would offer
// what the frame must not. On Wayland, Qt's own title bar draws minimise, maximise and close
// whatever the window's flags say, and a compositor that decorates windows does so only for a
// window that asks for it; a frameless window that draws its own bar has neither. The bar
// shows the window's icon and title, dimmed while the window is inactive, and hands a press
// to the compositor to move the window. It has no buttons and takes no focus.
#pragma once

#include <QMargins>
#include <QWidget>

// Whether the platform's title bars ignore a window's flags, so that a frame draws its own.
bool PlatformTitleBarsIgnoreFlags();

class TTitleBarView : public QWidget {
  public:
    // A child of `frame`, along its top edge inside the border.
    explicit TTitleBarView(QWidget& frame);

    // What the bar and the border add around the frame's client.
    static QMargins Margins();
    // Places the bar for a frame of `frameSize`.
    void Fit(QSize frameSize);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
