#include "shell/qt/qt_controls.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QValidator>
#include <algorithm>
#include <limits>
#include <optional>

#include "shell/qt/qt_text.h"

namespace {

// Qt's own mnemonic shortcuts would click a button on a timer; mnemonics are the host's.
void SetButtonText(QAbstractButton& button, const std::string& text) {
    const QString shown = FromHostText(text);
    if (button.text() != shown) {
        button.setText(shown);
    }
    button.setShortcut(QKeySequence());
}

// The focus as the dialogs of old drew it: a dotted frame, here in a colour the caller picks
// to stand out from what lies under it.
void DrawFocusFrame(QWidget& surface, const QRect& frame, const QColor& color) {
    QPainter painter(&surface);
    painter.setPen(QPen(color, 1, Qt::DotLine));
    painter.drawRect(frame);
}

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

QString WithoutMnemonics(const QString& text) {
    return QString(text)
        .replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The focus frame stands this far outside the label of a check box or radio button.
constexpr int LabelFocusMargin = 3;

void ConnectClick(QAbstractButton& button, TControlHost& host, int id) {
    QObject::connect(&button, &QAbstractButton::clicked, &button, [&host, id] {
        TWindow* window = host.HostWindow();
        if (window != nullptr && !host.ShowingHostState()) {
            window->InputClick(id);
        }
    });
}

// One row is one font height, as the host counts the visible rows.
class TRowDelegate : public QStyledItemDelegate {
  public:
    TRowDelegate(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), Height(rowHeight) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), Height};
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

// Refuses an edit that makes the text wider than the field when it is wider than before.
class TFitValidator : public QValidator {
  public:
    explicit TFitValidator(TEditView& edit) : QValidator(&edit), Edit(edit) {}
    State validate(QString& input, int&) const override {
        if (Edit.Fits(input)) {
            return Acceptable;
        }
        // Shortening a text that is too wide already is always allowed.
        const QFontMetricsF metrics(Edit.font());
        return metrics.horizontalAdvance(input) <= metrics.horizontalAdvance(Edit.ShownText())
                   ? Acceptable
                   : Invalid;
    }

  private:
    TEditView& Edit;
};

}  // namespace

// ---- Every kind.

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

// ---- Buttons.

TPushButtonView::TPushButtonView(TControlHost& host, const TControl& control, QWidget* parent)
    : QPushButton(parent), TControlView(host, control.Id) {
    setAutoDefault(false);
    SetButtonText(*this, control.Text);
    ConnectClick(*this, host, control.Id);
}

// The default button's outline looks like a focused one's in some styles; a dotted frame inside
// the button tells the focus apart, as on the list's current row.
void TPushButtonView::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (hasFocus()) {
        DrawFocusFrame(*this, rect().adjusted(3, 3, -4, -4), palette().color(QPalette::ButtonText));
    }
}

void TPushButtonView::Show(const TControl& control, TAspect aspect) {
    if (aspect == TAspect::Text) {
        SetButtonText(*this, control.Text);
        FitText();
    }
    TControlView::Show(control, aspect);
}

void TPushButtonView::FitText() {
    const QString shown = WithoutMnemonics(text());
    setFont(FittingFont(*this, [&](const QFont& font) {
        return QFontMetrics(font).horizontalAdvance(shown) + PushButtonTextMargin <= width();
    }));
}

int LabelRight(const QAbstractButton& button, const QFont& font) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.fontMetrics = QFontMetrics(font);
    const bool radio = dynamic_cast<const QRadioButton*>(&button) != nullptr;
    const QRect contents = button.style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, &button);
    const QRect label = button.style()->itemTextRect(
        option.fontMetrics, contents, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, true,
        option.text);
    return label.right() + LabelFocusMargin;
}

THotAreaView::THotAreaView(TControlHost& host, const TControl& control, QWidget* parent)
    : QAbstractButton(parent), TControlView(host, control.Id) {
    ConnectClick(*this, host, control.Id);
}

void THotAreaView::paintEvent(QPaintEvent*) {}

TCheckBoxView::TCheckBoxView(TControlHost& host, const TControl& control, QWidget* parent)
    : QCheckBox(parent), TControlView(host, control.Id) {
    SetButtonText(*this, control.Text);
    setChecked(control.Checked);
    ConnectClick(*this, host, control.Id);
}

void TCheckBoxView::Show(const TControl& control, TAspect aspect) {
    if (aspect == TAspect::Text) {
        SetButtonText(*this, control.Text);
        FitText();
    } else if (aspect == TAspect::Checked) {
        setChecked(control.Checked);
    }
    TControlView::Show(control, aspect);
}

TRadioButtonView::TRadioButtonView(TControlHost& host, const TControl& control, QWidget* parent)
    : QRadioButton(parent), TControlView(host, control.Id) {
    setAutoExclusive(false);
    SetButtonText(*this, control.Text);
    setChecked(control.Checked);
    ConnectClick(*this, host, control.Id);
}

void TRadioButtonView::Show(const TControl& control, TAspect aspect) {
    if (aspect == TAspect::Text) {
        SetButtonText(*this, control.Text);
        FitText();
    } else if (aspect == TAspect::Checked) {
        setChecked(control.Checked);
    }
    TControlView::Show(control, aspect);
}

namespace {

// A check box's or radio button's label, focus frame included, ends before its last column.
void FitLabel(QAbstractButton& button) {
    button.setFont(FittingFont(
        button, [&](const QFont& font) { return LabelRight(button, font) < button.width(); }));
}

}  // namespace

void TCheckBoxView::FitText() {
    FitLabel(*this);
}

void TRadioButtonView::FitText() {
    FitLabel(*this);
}

// ---- Group boxes and static texts.

TGroupBoxView::TGroupBoxView(TControlHost& host, const TControl& control, QWidget* parent)
    : QWidget(parent), TControlView(host, control.Id), TitleText(FromHostText(control.Text)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TGroupBoxView::Show(const TControl& control, TAspect aspect) {
    if (aspect == TAspect::Text) {
        TitleText = FromHostText(control.Text);
        FitText();
        update();
    }
    TControlView::Show(control, aspect);
}

// The title stands half a character in, with half a character of gap each side of it.
QRect TGroupBoxView::TitleRect(const QFontMetrics& metrics) const {
    const int gap = std::max(2, metrics.averageCharWidth() / 2);
    const int width = metrics.horizontalAdvance(WithoutMnemonics(TitleText));
    return {gap + 2, 0, width + 2 * gap, metrics.height()};
}

// The title ends before the frame's right lines, the two rightmost columns.
void TGroupBoxView::FitText() {
    setFont(FittingFont(*this, [this](const QFont& font) {
        return TitleText.isEmpty() || TitleRect(QFontMetrics(font)).right() < width() - 3;
    }));
}

void TGroupBoxView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int middle = metrics.height() / 2;
    const QRect frame = rect().adjusted(0, middle, -1, -1);
    // An etched line, as dialogs draw group frames.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    if (TitleText.isEmpty()) {
        return;
    }
    const QRect title = TitleRect(metrics).intersected(rect());
    const int gap = std::max(2, metrics.averageCharWidth() / 2);
    painter.fillRect(title, palette().brush(QPalette::Window));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(title.adjusted(gap, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, TitleText);
}

TStaticTextView::TStaticTextView(TControlHost& host, const TControl& control, QWidget* parent)
    : QWidget(parent),
      TControlView(host, control.Id),
      ShownText(FromHostText(control.Text)),
      HorizontalAlignment((control.Style & SS_TYPEMASK) == SS_CENTER ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TStaticTextView::Show(const TControl& control, TAspect aspect) {
    if (aspect == TAspect::Text) {
        ShownText = FromHostText(control.Text);
        FitText();
        update();
    }
    TControlView::Show(control, aspect);
}

int TStaticTextView::DrawingFlags() const {
    return static_cast<int>(HorizontalAlignment) | Qt::AlignTop | Qt::TextWordWrap |
           Qt::TextShowMnemonic;
}

// Wrapped at words, the text takes no more lines than the control has room for (one at the
// least), and no word is wider than the control.
void TStaticTextView::FitText() {
    setFont(FittingFont(*this, [this](const QFont& font) {
        const TTextExtent extent =
            WrappedExtent(QFontMetrics(font), width(), DrawingFlags(), ShownText);
        return extent.Width <= width() && extent.Lines <= extent.LinesIn(height());
    }));
}

void TStaticTextView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(rect(), DrawingFlags(), ShownText);
}

TTextExtent WrappedExtent(const QFontMetrics& metrics, int width, int flags, const QString& text) {
    // The bounding rectangle reaches a pixel or so below its last line.
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, width, std::numeric_limits<int>::max() / 2), flags, text);
    const int spacing = std::max(1, metrics.lineSpacing());
    return {needed.width(), (needed.height() + spacing / 2) / spacing, spacing};
}

// ---- Edits.

TEditView::TEditView(TControlHost& host, const TControl& control, QWidget* parent)
    : QLineEdit(parent),
      TControlView(host, control.Id),
      AutoScroll((control.Style & ES_AUTOHSCROLL) != 0) {
    const bool bordered = (control.Style & WS_BORDER) != 0;
    setFrame(bordered);
    Qt::Alignment horizontal = Qt::AlignLeft;
    if ((control.Style & ES_RIGHT) != 0) {
        horizontal = Qt::AlignRight;
    }
    // A field without a border stands on the line of the texts beside it.
    setAlignment(horizontal | (bordered ? Qt::AlignVCenter : Qt::AlignTop));
    if (!bordered) {
        setTextMargins(-1, 0, -1, 0);
    }
    setText(FromHostText(control.Text));
    if (!AutoScroll) {
        setValidator(new TFitValidator(*this));
    }
    // The text before an edit; while the validator runs, text() holds the edit already.
    LastText = text();
    connect(this, &QLineEdit::textChanged, this, [this](const QString& now) { LastText = now; });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        TWindow* window = Host.HostWindow();
        if (window != nullptr && !Host.ShowingHostState()) {
            window->InputType(ControlId, ToHostText(text));
        }
    });
}

void TEditView::Show(const TControl& control, TAspect aspect) {
    if (aspect == TAspect::Text) {
        const QString shown = FromHostText(control.Text);
        if (text() != shown) {
            setText(shown);
        }
    }
    TControlView::Show(control, aspect);
}

bool TEditView::Fits(const QString& candidate) const {
    if (AutoScroll) {
        return true;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                               .marginsRemoved(textMargins());
    // QLineEdit keeps two pixels each side and scrolls once text and cursor need more.
    constexpr int LineEditMargin = 2;
    const int room = contents.width() - 2 * LineEditMargin;
    return qRound(QFontMetricsF(font()).horizontalAdvance(candidate)) + 1 <= room;
}

// ---- List boxes.

TListBoxView::TListBoxView(TControlHost& host, const TControl& control, QWidget* parent)
    : QListWidget(parent), TControlView(host, control.Id) {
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
    switch (aspect) {
        case TAspect::Rows:
            ShowRows(control);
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

// The host's rows change only by appending and by emptying, so the rows already shown stay
// and only the new ones are added: filling a list row by row costs one item a row.
void TListBoxView::ShowRows(const TControl& control) {
    std::size_t shown = static_cast<std::size_t>(count());
    if (shown > control.Rows.size() || (shown > 0 && item(static_cast<int>(shown) - 1)->text() !=
                                                         FromHostText(control.Rows[shown - 1]))) {
        clear();
        shown = 0;
    }
    for (std::size_t row = shown; row < control.Rows.size(); ++row) {
        addItem(FromHostText(control.Rows[row]));
    }
    // A list not yet on the screen is laid out once, when it is shown (updateGeometries then
    // scrolls it to its top row); laying it out after every added row would cost the square
    // of its length.
    if (isVisible()) {
        doItemsLayout();
    }
    ShowSelection(control);
    TopRow = control.TopIndex;
    ShowTopRow();
}

void TListBoxView::ShowSelection(const TControl& control) {
    if (control.Selected >= 0 && control.Selected < count()) {
        setCurrentRow(control.Selected, QItemSelectionModel::ClearAndSelect);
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
    QListWidget::paintEvent(event);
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

void TListBoxView::updateGeometries() {
    QListWidget::updateGeometries();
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

namespace {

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

// ---- Making them.

TControlView* MakeControlView(const TControl& control, TControlHost& host, QWidget* parent) {
    switch (control.Kind) {
        case TControlKind::Edit:
            return new TEditView(host, control, parent);
        case TControlKind::Static:
            return new TStaticTextView(host, control, parent);
        case TControlKind::ListBox:
            return new TListBoxView(host, control, parent);
        case TControlKind::Button:
            break;
    }
    switch (ButtonKind(control)) {
        case TButtonKind::CheckBox:
            return new TCheckBoxView(host, control, parent);
        case TButtonKind::Radio:
            return new TRadioButtonView(host, control, parent);
        case TButtonKind::GroupBox:
            return new TGroupBoxView(host, control, parent);
        case TButtonKind::OwnerDraw:
            return new THotAreaView(host, control, parent);
        case TButtonKind::Push:
            break;
    }
    return new TPushButtonView(host, control, parent);
}
