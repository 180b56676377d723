// The view of one host window: a top-level widget for a dialog or a frame, or the child widget
// that a frame's client dialog becomes, with one control widget per control at its template
// place, converted with the base units of the template's font. It shows the host's state and
// turns keys, clicks, focus and close requests into the host's input events; what they mean
// (the default button, mnemonics, tab stops, closing) is decided by the host.
#pragma once

#include <QEventLoop>
#include <QMargins>
#include <QWidget>
#include <vector>

#include "shell/host/application.h"
#include "shell/host/window.h"
#include "shell/qt/qt_controls.h"

class TAccessibleRadioGroup;
class TTitleBarView;

class TWindowView : public QWidget, public TControlHost {
    Q_OBJECT

  public:
    // `owner`: the window a modal dialog belongs to (nullptr: none). `ownTitleBars`: a
    // captioned window, frame or dialog, draws its title bar itself (see qt_title_bar.h).
    TWindowView(TWindow& window, QWidget* owner, bool ownTitleBars);
    ~TWindowView() override;

    TWindow* HostWindow() const override { return Window; }
    bool ShowingHostState() const override { return Showing > 0; }

    // The host window is gone: the view hides and takes no more input.
    void Detach();
    void ShowState(int id, TAspect aspect);
    // A frame takes its client's view as its child, at its top left.
    void AdoptClient(TWindowView& client);
    // Shows a top-level view at the host's position; a modal one blocks the other windows.
    void ShowWindow(bool modal);

    TControlView* Control(int id) const;
    const std::vector<TControlView*>& ControlViews() const { return Controls; }
    // The groups of radio buttons a screen reader walks as one object each, in template order.
    const std::vector<TAccessibleRadioGroup*>& AccessibleRadioGroups() const { return RadioGroups; }
    TWindowView* Client() const { return ClientView; }
    TBaseUnits BaseUnits() const { return Base; }
    // Where the template's point 0,0 lies in the view (inside a child dialog's border).
    QPoint TemplateOrigin() const { return {Edges.left(), Edges.top()}; }

    // The loop that serves this window while one runs (set by the backend).
    QEventLoop* Loop = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildControls();
    void ShowHostFocus();
    void ShowDefaultButton();
    // The names a screen reader gives the controls that are no labels and the radio groups,
    // from the host's rules: the text of a label may name a field, so any text shown anew may
    // change them.
    void ShowAccessibleNames();
    void ReportGeometry();
    // The dialog that keys act on: a frame passes them to its client.
    TWindow* KeyTarget() const;
    bool HandleDialogKey(QKeyEvent& key, QObject* receiver);

    TWindow* Window;
    TWindowView* ClientView = nullptr;
    TTitleBarView* TitleBar = nullptr;
    std::vector<TControlView*> Controls;  // in template order
    std::vector<TAccessibleRadioGroup*> RadioGroups;
    TBaseUnits Base;
    // Between the view's edges and the template's client: a child dialog's border, or the
    // title bar and border a window draws itself.
    QMargins Edges;
    int Showing = 0;
    bool Placed = false;
    // The window has no close button that the platform draws: the compositor's close, which
    // comes from outside, is the only one it can get.
    bool ClosedOnlyFromOutside;
};

// The outer size of a window in pixels: its template's client area (or a frame's client) with
// the border or the title bar and frame that the window manager adds, or its own title bar.
TSize OuterWindowSize(const TWindow& window, bool ownTitleBars);
