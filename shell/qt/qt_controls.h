// The widgets that show the host's controls, one class per kind of control. Each shows what
// its TControl holds and hands the user's input to the host's input events. None of them keeps
// state of its own or decides what an input means: checks, focus, selection and scrolling are
// the host's, and a widget changes only when the host says so.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "shell/window.h"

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

// Push buttons and default push buttons; the default look follows the button Enter presses.
class TPushButtonView : public QPushButton, public TControlView {
  public:
    TPushButtonView(TControlHost& host, const TControl& control, QWidget* parent);
    QWidget& Widget() override { return *this; }
    void Show(const TControl& control, TAspect aspect) override;
    void FitText() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// An owner-drawn button that nobody draws: an invisible hot area that still takes clicks.
class THotAreaView : public QAbstractButton, public TControlView {
  public:
    THotAreaView(TControlHost& host, const TControl& control, QWidget* parent);
    QWidget& Widget() override { return *this; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Check boxes and radio buttons never check themselves; the host sets their check.
class TCheckBoxView : public QCheckBox, public TControlView {
  public:
    TCheckBoxView(TControlHost& host, const TControl& control, QWidget* parent);
    QWidget& Widget() override { return *this; }
    void Show(const TControl& control, TAspect aspect) override;
    void FitText() override;

  protected:
    void nextCheckState() override {}
};

class TRadioButtonView : public QRadioButton, public TControlView {
  public:
    TRadioButtonView(TControlHost& host, const TControl& control, QWidget* parent);
    QWidget& Widget() override { return *this; }
    void Show(const TControl& control, TAspect aspect) override;
    void FitText() override;

  protected:
    void nextCheckState() override {}
};

// A frame whose top edge runs through the middle of its title, transparent to the mouse.
class TGroupBoxView : public QWidget, public TControlView {
  public:
    TGroupBoxView(TControlHost& host, const TControl& control, QWidget* parent);
    QWidget& Widget() override { return *this; }
    void Show(const TControl& control, TAspect aspect) override;
    void FitText() override;
    const QString& Title() const { return TitleText; }
    // Where the title stands, on the gap it cuts out of the top line, with these metrics.
    QRect TitleRect(const QFontMetrics& metrics) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString TitleText;
};

// A left-aligned or centred text, wrapped at words; "&x" underlines x and "&&" is one '&'.
class TStaticTextView : public QWidget, public TControlView {
  public:
    TStaticTextView(TControlHost& host, const TControl& control, QWidget* parent);
    QWidget& Widget() override { return *this; }
    void Show(const TControl& control, TAspect aspect) override;
    void FitText() override;
    const QString& Text() const { return ShownText; }
    Qt::Alignment Alignment() const { return HorizontalAlignment; }
    // How the text is drawn: aligned, from the top, wrapped at words.
    int DrawingFlags() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString ShownText;
    Qt::Alignment HorizontalAlignment;
};

// An edit field. Without ES_AUTOHSCROLL it takes no more text than its width shows.
class TEditView : public QLineEdit, public TControlView {
  public:
    TEditView(TControlHost& host, const TControl& control, QWidget* parent);
    QWidget& Widget() override { return *this; }
    void Show(const TControl& control, TAspect aspect) override;
    bool ScrollsAutomatically() const { return AutoScroll; }
    // Whether `text` fits the field without scrolling.
    bool Fits(const QString& text) const;
    // The text shown before the edit now being made.
    const QString& ShownText() const { return LastText; }

  private:
    bool AutoScroll;
    QString LastText;
};

// A list box showing exactly the rows the host counts as visible, starting at the host's top
// row. Selecting, double-clicking and the keys of a list are the host's input events; the
// scroll bar moves the host's top row.
class TListBoxView : public QListWidget, public TControlView {
  public:
    TListBoxView(TControlHost& host, const TControl& control, QWidget* parent);
    QWidget& Widget() override { return *this; }
    void Show(const TControl& control, TAspect aspect) override;
    void Place(const QRect& pixels, const TControl& control) override;
    int RowHeight() const;
    // The first row shown and the number of whole rows the view has room for.
    int FirstShownRow() const;
    int ShownRowCapacity() const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;

  private:
    void ShowRows(const TControl& control);
    void ShowSelection(const TControl& control);
    void ShowTopRow();
    void SelectAt(const QPoint& position);
    void SelectRow(int row, bool doubleClick);
    // The row a key moves the selection to (perhaps out of range); none for other keys.

    int TopRow = 0;
    bool MovingScrollBar = false;
    bool Dragging = false;
};

// The width and the number of lines of a text wrapped at words to `width`.
struct TTextExtent {
    int Width = 0;
    int Lines = 0;
    int LineSpacing = 1;
    // How many lines a box of `height` pixels has room for: one at the least.
    int LinesIn(int height) const { return std::max(1, height / LineSpacing); }
};
TTextExtent WrappedExtent(const QFontMetrics& metrics, int width, int flags, const QString& text);

// How far the label of a check box or radio button reaches, focus frame included, in `font`.
int LabelRight(const QAbstractButton& button, const QFont& font);
// The room a push button's text needs besides itself: its frame and the focus frame inside.
constexpr int PushButtonTextMargin = 8;

// The widget of `control` on `parent`, owned by `parent`.
TControlView* MakeControlView(const TControl& control, TControlHost& host, QWidget* parent);
