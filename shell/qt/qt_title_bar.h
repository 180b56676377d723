// The title bar a window draws inside itself where the platform's title bar would offer what
// the window must not. On Wayland, Qt's own title bar draws minimise, maximise and close
// whatever the window's flags say, and a compositor that decorates windows does so only for a
// window that asks for it; a frameless window that draws its own bar has neither. The frame,
// every dialog and every message box draw the same bar: the title (an empty one stays empty),
// dimmed while the window is inactive, after the icon on the frame only, as dialogs carry
// none. A press hands the window to the compositor to move. It has no buttons and takes no
// focus.
#pragma once

#include <QMargins>
#include <QWidget>

// Whether the platform's title bars ignore a window's flags, so that a frame draws its own.
bool PlatformTitleBarsIgnoreFlags();

class TTitleBarView : public QWidget {
  public:
    // A child of `frame` (the window it titles), along its top edge inside the border.
    TTitleBarView(QWidget& frame, bool withIcon);

    // Makes `window` frameless with this bar and a border of its own around its contents.
    static TTitleBarView& Around(QWidget& window);
    // Draws the border of a window that carries a bar.
    static void PaintBorder(QWidget& window);

    // What the bar and the border add around the frame's client.
    static QMargins Margins();
    // Places the bar for a frame of `frameSize`.
    void Fit(QSize frameSize);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    bool WithIcon;
};
