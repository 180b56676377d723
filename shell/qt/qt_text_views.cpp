#include "shell/qt/qt_text_views.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QValidator>
#include <algorithm>
#include <limits>

#include "shell/qt/qt_accessibility.h"
#include "shell/qt/qt_text.h"

namespace {

// Keeps of a keystroke or paste what the host keeps: the limit and the width rule are the
// host's, the view only measures for it.
class TFitValidator : public QValidator {
  public:
    explicit TFitValidator(TEditView& edit) : QValidator(&edit), Edit(edit) {}
    State validate(QString& input, int& cursor) const override {
        Edit.HoldToHost(input, cursor);
        return Acceptable;
    }

  private:
    TEditView& Edit;
};

// The byte offset of position `at` of a field's text, and the position of a byte offset.
std::size_t HostOffset(const QString& text, int at) {
    return ToHostText(text.left(at)).size();
}

int ViewOffset(const std::string& text, std::size_t at) {
    return static_cast<int>(FromHostText(text.substr(0, std::min(at, text.size()))).size());
}

}  // namespace

// ---- Static texts.

TStaticTextView::TStaticTextView(TControlHost& host, const TControl& control, QWidget* parent)
    : QWidget(parent),
      TControlView(host, control.Id),
      ShownText(FromHostShownText(control.Text)),
      HorizontalAlignment((control.Style & SS_TYPEMASK) == SS_CENTER ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TStaticTextView::Show(const TControl& control, TAspect aspect) {
    if (aspect == TAspect::Text) {
        const QString before = ShownText;
        ShownText = FromHostShownText(control.Text);
        AnnounceTextChange(*this, before, ShownText);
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
    setValidator(new TFitValidator(*this));
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        TWindow* window = Host.HostWindow();
        if (window != nullptr && !Host.ShowingHostState()) {
            window->InputType(ControlId, ToHostText(text));
        }
    });
    connect(this, &QLineEdit::selectionChanged, this, &TEditView::ReportSelection);
    connect(this, &QLineEdit::cursorPositionChanged, this, &TEditView::ReportSelection);
}

void TEditView::Show(const TControl& control, TAspect aspect) {
    if (aspect == TAspect::Text) {
        const QString shown = FromHostText(control.Text);
        if (text() != shown) {
            setText(shown);
        }
        ShowSelection(control);
    } else if (aspect == TAspect::Selection) {
        ShowSelection(control);
    }
    TControlView::Show(control, aspect);
}

void TEditView::ShowSelection(const TControl& control) {
    const int start = ViewOffset(control.Text, control.SelStart);
    const int end = ViewOffset(control.Text, control.SelEnd);
    if (start == end) {
        setCursorPosition(end);
    } else {
        setSelection(start, end - start);
    }
}

void TEditView::ReportSelection() {
    TWindow* window = Host.HostWindow();
    if (window == nullptr || Host.ShowingHostState()) {
        return;
    }
    const QString shown = text();
    if (hasSelectedText()) {
        const int start = selectionStart();
        window->InputSelect(ControlId, HostOffset(shown, start),
                            HostOffset(shown, start + static_cast<int>(selectedText().size())));
    } else {
        const std::size_t caret = HostOffset(shown, cursorPosition());
        window->InputSelect(ControlId, caret, caret);
    }
}

void TEditView::HoldToHost(QString& candidate, int& cursor) const {
    TWindow* window = Host.HostWindow();
    if (window == nullptr || Host.ShowingHostState()) {
        return;
    }
    const std::string typed = ToHostText(candidate);
    const TEditKept kept = window->TypedTextKept(ControlId, typed);
    if (kept.Text != typed) {
        candidate = FromHostText(kept.Text);
        cursor = ViewOffset(kept.Text, kept.Caret);
    }
}

int TEditView::TextWidth(std::string_view hostText) const {
    // One pixel more for the cursor after the last character.
    return qRound(QFontMetricsF(font()).horizontalAdvance(FromHostText(hostText))) + 1;
}

int TEditView::TextRoom() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                               .marginsRemoved(textMargins());
    // QLineEdit keeps two pixels each side and scrolls once text and cursor need more.
    constexpr int LineEditMargin = 2;
    return contents.width() - 2 * LineEditMargin;
}
