// The text controls: static texts, wrapped at words and fitted into their room, and edit
// fields, whose typing is the host's input and whose width rule the host decides while the
// field only measures for it.
#pragma once

#include <QFontMetrics>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <string_view>

#include "shell/qt/qt_control_view.h"

// A left-aligned or centred text, wrapped at words; "&x" underlines x and "&&" is one '&'.
class TStaticTextView : public QWidget, public TControlView {
    Q_OBJECT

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

// An edit field. It keeps what the host keeps of each keystroke or paste (its byte limit, and
// without ES_AUTOHSCROLL its width), and shows and reports the host's selection.
class TEditView : public QLineEdit, public TControlView {
  public:
    TEditView(TControlHost& host, const TControl& control, QWidget* parent);
    QWidget& Widget() override { return *this; }
    void Show(const TControl& control, TAspect aspect) override;
    bool ScrollsAutomatically() const { return AutoScroll; }
    // Turns the text an edit of the user's would give into what the host keeps of it, with the
    // cursor after what was typed in.
    void HoldToHost(QString& text, int& cursor) const;
    // What the host's width rule measures: a host text's width in the field's font, and the
    // width the field shows text in, in pixels.
    int TextWidth(std::string_view hostText) const;
    int TextRoom() const;

  private:
    void ShowSelection(const TControl& control);
    void ReportSelection();
    bool AutoScroll;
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
