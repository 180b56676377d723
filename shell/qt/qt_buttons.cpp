#include "shell/qt/qt_buttons.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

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

// The focus frame stands this far outside the label of a check box or radio button.
constexpr int LabelFocusMargin = 3;

// The room a push button's text needs besides itself: its frame and the focus frame inside.
constexpr int PushButtonTextMargin = 8;

// How far the label of a check box or radio button reaches, focus frame included, in `font`.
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

void ConnectClick(QAbstractButton& button, TControlHost& host, int id) {
    QObject::connect(&button, &QAbstractButton::clicked, &button, [&host, id] {
        TWindow* window = host.HostWindow();
        if (window != nullptr && !host.ShowingHostState()) {
            window->InputClick(id);
        }
    });
}

// A check box's or radio button's label, focus frame included, ends before its last column.
void FitLabel(QAbstractButton& button) {
    button.setFont(FittingFont(
        button, [&](const QFont& font) { return LabelRight(button, font) < button.width(); }));
}

// Check boxes and radio buttons start alike: the host's text and check, clicks to the host.
void SetUpCheckable(QAbstractButton& button, TControlHost& host, const TControl& control) {
    SetButtonText(button, control.Text);
    button.setChecked(control.Checked);
    ConnectClick(button, host, control.Id);
}

// And they show the host's text, fitted anew, and its check alike.
void ShowCheckable(QAbstractButton& button, const TControl& control, TAspect aspect) {
    if (aspect == TAspect::Text) {
        SetButtonText(button, control.Text);
        FitLabel(button);
    } else if (aspect == TAspect::Checked) {
        button.setChecked(control.Checked);
    }
}

// The gap a group box's title leaves each side of it in the top line: half a character.
int TitleGap(const QFontMetrics& metrics) {
    return std::max(2, metrics.averageCharWidth() / 2);
}

}  // namespace

TPushButtonView::TPushButtonView(TControlHost& host, const TControl& control, QWidget* parent)
    : QPushButton(parent), TControlView(host, control.Id) {
    setAutoDefault(false);
    SetButtonText(*this, control.Text);
    ConnectClick(*this, host, control.Id);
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

THotAreaView::THotAreaView(TControlHost& host, const TControl& control, QWidget* parent)
    : QAbstractButton(parent), TControlView(host, control.Id) {
    ConnectClick(*this, host, control.Id);
}

// Nothing shows of the area but the focus: a dotted frame just inside it while the host gives it
// the focus, so that the keyboard user sees where Enter and Space act.
void THotAreaView::paintEvent(QPaintEvent*) {
    const TWindow* window = Host.HostWindow();
    if (window != nullptr && window->FocusedControl() == ControlId) {
        DrawFocusFrame(*this, rect().adjusted(1, 1, -2, -2), palette().color(QPalette::WindowText));
    }
}

TCheckBoxView::TCheckBoxView(TControlHost& host, const TControl& control, QWidget* parent)
    : QCheckBox(parent), TControlView(host, control.Id) {
    SetUpCheckable(*this, host, control);
}

void TCheckBoxView::Show(const TControl& control, TAspect aspect) {
    ShowCheckable(*this, control, aspect);
    TControlView::Show(control, aspect);
}

void TCheckBoxView::FitText() {
    FitLabel(*this);
}

TRadioButtonView::TRadioButtonView(TControlHost& host, const TControl& control, QWidget* parent)
    : QRadioButton(parent), TControlView(host, control.Id) {
    setAutoExclusive(false);
    SetUpCheckable(*this, host, control);
}

void TRadioButtonView::Show(const TControl& control, TAspect aspect) {
    ShowCheckable(*this, control, aspect);
    TControlView::Show(control, aspect);
}

void TRadioButtonView::FitText() {
    FitLabel(*this);
}

// ---- Group boxes.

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
    const int gap = TitleGap(metrics);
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
    const int gap = TitleGap(metrics);
    painter.fillRect(title, palette().brush(QPalette::Window));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(title.adjusted(gap, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, TitleText);
}
