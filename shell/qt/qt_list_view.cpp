#include "shell/qt/qt_list_view.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "shell/qt/qt_columns.h"
#include "shell/qt/qt_text.h"

namespace {

// One row is one font height, as the host counts the visible rows.
class TRowDelegate : public QStyledItemDelegate {
  public:
    TRowDelegate(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), Height(rowHeight) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), Height};
    }

    // A fixed-pitch list (the report) keeps its rows' columns by display width.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!QFontInfo(option.font).fixedPitch()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        item.text = text;
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const bool selected = (item.state & QStyle::State_Selected) != 0;
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(
            (item.state & QStyle::State_Enabled) != 0 ? QPalette::Active : QPalette::Disabled,
            selected ? QPalette::HighlightedText : QPalette::Text));
        const QFontMetrics metrics(item.font);
        // As the style sets a row's text: a margin in, centred in the row's height.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
        DrawTextInColumns(*painter, QPointF(area.left() + margin, baseline), ToHostText(text));
        painter->restore();
    }

  protected:
    // The list draws its focus itself, on the row it belongs to even when no row is current.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }

  private:
    int Height;
};

std::optional<TListKey> ListKeyOf(int key) {
    switch (key) {
        case Qt::Key_Down:
            return TListKey::Down;
        case Qt::Key_Up:
            return TListKey::Up;
        case Qt::Key_PageDown:
            return TListKey::PageDown;
        case Qt::Key_PageUp:
            return TListKey::PageUp;
        case Qt::Key_Home:
            return TListKey::Home;
        case Qt::Key_End:
            return TListKey::End;
        default:
            return std::nullopt;
    }
}

}  // namespace

// The host's rows as the view's model. A row's text is made when Qt asks for it, which it does
// for the rows on the screen (and, the rows being of one size, for the first to measure them):
// a list of a thousand tasks converts a few dozen names, not a thousand.
class TListRows : public QAbstractListModel {
  public:
    explicit TListRows(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(Rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() ||
            static_cast<std::size_t>(index.row()) >= Rows.size()) {
            return {};
        }
        return FromHostShownText(Rows[static_cast<std::size_t>(index.row())]);
    }

    // The host's rows change only by appending and by emptying, so the rows already held stay
    // and only the new ones are added: filling a list row by row costs one row a row.
    void Show(const std::vector<std::string>& rows) {
        const std::size_t held = Rows.size();
        if (held > rows.size() || (held > 0 && Rows.back() != rows[held - 1])) {
            beginResetModel();
            Rows = rows;
            endResetModel();
            return;
        }
        if (held == rows.size()) {
            return;
        }
        beginInsertRows(QModelIndex(), static_cast<int>(held), static_cast<int>(rows.size()) - 1);
        Rows.insert(Rows.end(), rows.begin() + static_cast<std::ptrdiff_t>(held), rows.end());
        endInsertRows();
    }

  private:
    std::vector<std::string> Rows;
};

TListBoxView::TListBoxView(TControlHost& host, const TControl& control, QWidget* parent)
    : QListView(parent), TControlView(host, control.Id), Rows(new TListRows(this)) {
    setModel(Rows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((control.Style & WS_VSCROLL) != 0 ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    if ((control.Style & WS_BORDER) == 0) {
        setFrameShape(QFrame::NoFrame);
    }
    setItemDelegate(new TRowDelegate(RowHeight(), this));
    Hint = FromHostText(control.EmptyHint);
    // Only the user's own scrolling is input; the ranges Qt recomputes while laying out are not.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) {
        TWindow* window = Host.HostWindow();
        if (window == nullptr || Host.ShowingHostState() || MovingScrollBar) {
            return;
        }
        TopRow = verticalScrollBar()->sliderPosition();
        window->InputScroll(ControlId, TopRow);
    });
    ShowRows(control);
}

int TListBoxView::RowCount() const {
    return Rows->rowCount();
}

int TListBoxView::RowHeight() const {
    return fontMetrics().height();
}

int TListBoxView::FirstShownRow() const {
    const QModelIndex first = indexAt(QPoint(1, 1));
    return first.isValid() ? first.row() : -1;
}

int TListBoxView::ShownRowCapacity() const {
    return viewport()->height() / RowHeight();
}

void TListBoxView::Place(const QRect& pixels, const TControl& control) {
    // The list shrinks to whole rows, so no row is ever cut off at the bottom.
    const int rows = std::max(1, control.VisibleRows());
    const int height = rows * RowHeight() + 2 * frameWidth();
    setGeometry(pixels.x(), pixels.y(), pixels.width(), std::min(height, pixels.height()));
}

void TListBoxView::Show(const TControl& control, TAspect aspect) {
    // A list not on the screen takes its rows, selection and top row once, when it is shown:
    // a dialog filling its list row by row would otherwise pay the selection and the scroll
    // bar for every row.
    if (!isVisible() &&
        (aspect == TAspect::Rows || aspect == TAspect::Selection || aspect == TAspect::TopIndex)) {
        RowsPending = true;
        return;
    }
    switch (aspect) {
        case TAspect::Rows:
            ShowRows(control);
            viewport()->update();
            break;
        case TAspect::Text:
            Hint = FromHostText(control.EmptyHint);
            viewport()->update();
            break;
        case TAspect::Selection:
            ShowSelection(control);
            break;
        case TAspect::TopIndex:
            TopRow = control.TopIndex;
            ShowTopRow();
            break;
        default:
            TControlView::Show(control, aspect);
            break;
    }
}

void TListBoxView::ShowRows(const TControl& control) {
    Rows->Show(control.Rows);
    // A list being shown is laid out once, by Qt, once it is on the screen (updateGeometries
    // then scrolls it to its top row).
    if (isVisible() && !RowsPending) {
        doItemsLayout();
    }
    ShowSelection(control);
    TopRow = control.TopIndex;
    ShowTopRow();
}

void TListBoxView::ShowSelection(const TControl& control) {
    if (control.Selected >= 0 && control.Selected < RowCount()) {
        selectionModel()->setCurrentIndex(Rows->index(control.Selected),
                                          QItemSelectionModel::ClearAndSelect);
    } else {
        clearSelection();
        setCurrentIndex(QModelIndex());
    }
}

void TListBoxView::ShowTopRow() {
    MovingScrollBar = true;
    verticalScrollBar()->setValue(TopRow);
    MovingScrollBar = false;
}

// A dotted frame around the current row, or around the first row shown when none is current
// (an empty list too), in the colour of that row's text, so that it shows on a selected row
// as on any other, whatever the palette.
void TListBoxView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    // The hint is drawn over the empty list's area, in the colour of placeholder text, so that
    // it cannot be taken for a row.
    if (ShowsHint()) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        const int margin = fontMetrics().averageCharWidth();
        painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                         Qt::AlignCenter | Qt::TextWordWrap, Hint);
    }
    if (!hasFocus()) {
        return;
    }
    const QModelIndex current = currentIndex();
    QRect row =
        current.isValid() ? visualRect(current) : QRect(0, 0, viewport()->width(), RowHeight());
    row.setLeft(0);
    row.setRight(viewport()->width() - 1);
    const bool selected = current.isValid() && selectionModel()->isSelected(current);
    DrawFocusFrame(*viewport(), row.adjusted(0, 0, -1, -1),
                   palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
}

void TListBoxView::showEvent(QShowEvent* event) {
    if (RowsPending) {
        if (TWindow* window = Host.HostWindow();
            window != nullptr && window->HasControl(ControlId)) {
            ShowRows(window->Control(ControlId));
        }
        RowsPending = false;
    }
    QListView::showEvent(event);
}

void TListBoxView::updateGeometries() {
    QListView::updateGeometries();
    // The scroll range is known only once the rows are laid out in the final size.
    ShowTopRow();
}

void TListBoxView::SelectAt(const QPoint& position) {
    const QModelIndex index = indexAt(position);
    if (index.isValid()) {
        SelectRow(index.row(), false);
    }
}

// The host does not echo the row the user picked, so the view shows it itself, from the
// host's state once its handlers have run.
void TListBoxView::SelectRow(int row, bool doubleClick) {
    TWindow* window = Host.HostWindow();
    if (window == nullptr) {
        return;
    }
    if (doubleClick) {
        window->InputDoubleClickRow(ControlId, row);
    } else {
        window->InputSelectRow(ControlId, row);
    }
    if (Host.HostWindow() != nullptr) {
        ShowSelection(window->Control(ControlId));
    }
}

void TListBoxView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    Dragging = true;
    SelectAt(event->position().toPoint());
}

void TListBoxView::mouseMoveEvent(QMouseEvent* event) {
    TWindow* window = Host.HostWindow();
    if (!Dragging || (event->buttons() & Qt::LeftButton) == 0 || window == nullptr) {
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.row() != window->Control(ControlId).Selected) {
        SelectRow(index.row(), false);
    }
}

void TListBoxView::mouseReleaseEvent(QMouseEvent*) {
    Dragging = false;
}

void TListBoxView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        SelectRow(index.row(), true);
    }
}

// The host decides which row a key selects; the view shows the selection afterwards.
void TListBoxView::keyPressEvent(QKeyEvent* event) {
    TWindow* window = Host.HostWindow();
    if (window == nullptr ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        event->ignore();
        return;
    }
    const QString typed = event->text();
    if (const std::optional<TListKey> key = ListKeyOf(event->key()); key.has_value()) {
        window->InputListKey(ControlId, *key);
    } else if (typed.size() == 1 && typed.at(0).isPrint() && !typed.at(0).isSpace()) {
        window->InputListTyped(ControlId, ToHostText(typed));
    } else {
        event->ignore();
        return;
    }
    event->accept();
    if (Host.HostWindow() != nullptr) {
        ShowSelection(window->Control(ControlId));
    }
}
