// The button controls: push buttons, the invisible hot area of an owner-drawn button, check
// boxes, radio buttons and group boxes, each fitting its text into the room it is placed in.
// A click is the host's input; checks change only when the host sets them.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QWidget>

#include "shell/qt/qt_control_view.h"

// Push buttons and default push buttons; the default look follows the button Enter presses.
class TPushButtonView : public QPushButton, public TControlView {
  public:
    TPushButtonView(TControlHost& host, const TControl& control, QWidget* parent);
    QWidget& Widget() override { return *this; }
    void Show(const TControl& control, TAspect aspect) override;
    void FitText() override;
};

// An owner-drawn button that nobody draws: an invisible hot area that still takes clicks, and
// draws a focus frame while it has the focus.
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
    Q_OBJECT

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
    Q_OBJECT

  public:
    TGroupBoxView(TControlHost& host, const TControl& control, QWidget* parent);
    QWidget& Widget() override { return *this; }
    void Show(const TControl& control, TAspect aspect) override;
    void FitText() override;
    const QString& Title() const { return TitleText; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Where the title stands, on the gap it cuts out of the top line, with these metrics.
    QRect TitleRect(const QFontMetrics& metrics) const;
    QString TitleText;
};
