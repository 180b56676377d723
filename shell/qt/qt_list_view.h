// The list box control: the host's rows, its selection and its top row shown in a list view,
// with the mouse, the keys and the scroll bar handed to the host as input. It draws its own
// focus frame and, while the list is empty, the host's hint.
#pragma once

#include <QListView>
#include <QRect>
#include <QString>
#include <QWidget>

#include "shell/qt/qt_control_view.h"

// A list box showing exactly the rows the host counts as visible, starting at the host's top
// row. Selecting, double-clicking and the keys of a list are the host's input events; the
// scroll bar moves the host's top row.
class TListRows;

class TListBoxView : public QListView, public TControlView {
  public:
    TListBoxView(TControlHost& host, const TControl& control, QWidget* parent);
    QWidget& Widget() override { return *this; }
    void Show(const TControl& control, TAspect aspect) override;
    void Place(const QRect& pixels, const TControl& control) override;
    int RowHeight() const;
    // The first row shown and the number of whole rows the view has room for.
    int FirstShownRow() const;
    int ShownRowCapacity() const;
    // The rows the view holds, and whether the empty-list hint is drawn now: it holds none.
    int RowCount() const;
    bool ShowsHint() const { return RowCount() == 0 && !Hint.isEmpty(); }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void updateGeometries() override;

  private:
    void ShowRows(const TControl& control);
    void ShowSelection(const TControl& control);
    void ShowTopRow();
    void SelectAt(const QPoint& position);
    void SelectRow(int row, bool doubleClick);

    TListRows* Rows;
    QString Hint;
    int TopRow = 0;
    bool MovingScrollBar = false;
    bool RowsPending = false;
    bool Dragging = false;
};
