#include "shell/qt/qt_message_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "shell/host/message_box.h"
#include "shell/qt/qt_close_request.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/qt_title_bar.h"

namespace {

// This choice sets only which button is shown; the code returned to the caller is the one
// RunMessageBox pairs with the button. An answer other than the three named gets an OK button.
QMessageBox::StandardButton ButtonFor(int answer) {
    switch (answer) {
        case IDCANCEL:
            return QMessageBox::Cancel;
        case IDYES:
            return QMessageBox::Yes;
        case IDNO:
            return QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(unsigned type) {
    // The mask strips the button and default-button bits, so MB_YESNO | MB_ICONQUESTION is
    // compared as MB_ICONQUESTION alone.
    switch (type & MB_ICONMASK) {
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        default:
            return QMessageBox::NoIcon;
    }
}

// Escape and the close button give the layout's Escape answer (No on a Yes/No box); a box
// without one would ignore them. A box with its own title bar has no close button: its close
// is one from outside.
class THostMessageBox : public QMessageBox {
  public:
    THostMessageBox(QWidget* owner, bool escapes, bool ownTitleBar)
        : QMessageBox(owner), Escapes(escapes), ClosedOnlyFromOutside(ownTitleBar) {
        // Setting the modality makes the box a dialog anew, with the flags of one.
        setWindowModality(Qt::ApplicationModal);
        if (ownTitleBar) {
            TitleBar = &TTitleBarView::Around(*this);
        } else if (!escapes) {
            // Only the platform's own title bar has a close button to take away; closeEvent still
            // refuses closes that arrive another way.
            setWindowFlag(Qt::WindowCloseButtonHint, false);
        }
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!Escapes && event->key() == Qt::Key_Escape) {
            // Accepting the key ends its handling here, so QMessageBox never sees it and the box
            // stays open.
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // Tested before Escapes, so such a box stays open on a close event even when it has an
        // escape answer; the close is posted as a request instead. The Escape key does not come
        // through here first but through keyPressEvent.
        if (ClosedOnlyFromOutside) {
            event->ignore();
            PostCloseRequest();
            return;
        }
        if (!Escapes) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

    void paintEvent(QPaintEvent* event) override {
        QMessageBox::paintEvent(event);
        // Painted after the base class, so that the border lies on top of the box's background.
        if (TitleBar != nullptr) {
            TTitleBarView::PaintBorder(*this);
        }
    }

  private:
    bool Escapes;
    bool ClosedOnlyFromOutside;
    TTitleBarView* TitleBar = nullptr;
};

// A screen reader reads the icon's kind, as the box's sound would tell it.
void NameIcon(QMessageBox& box, const std::string& name) {
    auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    if (icon != nullptr && !name.empty()) {
        icon->setAccessibleName(FromHostText(name));
    }
}

}  // namespace

int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                  unsigned type, bool ownTitleBar, const TModalHook& hook) {
    const TMessageBoxLayout layout = MessageBoxLayout(type);
    THostMessageBox box(owner, layout.EscapeAnswer != 0, ownTitleBar);
    box.setWindowTitle(WindowTitleText(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(MessageText(text));
    box.setIcon(IconOf(type));
    NameIcon(box, layout.IconName);
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (std::size_t i = 0; i < layout.Answers.size(); ++i) {
        const int answer = layout.Answers[i];
        QPushButton* made = box.addButton(ButtonFor(answer));
        made->setText(FromHostText(layout.Labels[i]));
        answers.emplace_back(made, answer);
        if (answer == layout.EscapeAnswer) {
            box.setEscapeButton(made);
        }
        if (answer == layout.DefaultAnswer) {
            box.setDefaultButton(made);
        }
    }
    ExecModal(box, hook);
    for (const auto& [button, answer] : answers) {
        if (box.clickedButton() == button) {
            return answer;
        }
    }
    return 0;  // closed without an answer: the host says what that gives
}
