#include "shell/qt/qt_message_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "shell/host/message_box.h"
#include "shell/qt/qt_text.h"

namespace {

QMessageBox::StandardButton ButtonFor(int answer) {
    switch (answer) {
        case IDCANCEL:
            return QMessageBox::Cancel;
        case IDABORT:
            return QMessageBox::Abort;
        case IDRETRY:
            return QMessageBox::Retry;
        case IDIGNORE:
            return QMessageBox::Ignore;
        case IDYES:
            return QMessageBox::Yes;
        case IDNO:
            return QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONASTERISK:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// QMessageBox would take No for Escape on a Yes/No box; such a box ignores Escape and Close.
class THostMessageBox : public QMessageBox {
  public:
    THostMessageBox(QWidget* owner, bool escapes) : QMessageBox(owner), Escapes(escapes) {
        if (!escapes) {
            setWindowFlag(Qt::WindowCloseButtonHint, false);
        }
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!Escapes && event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!Escapes) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

  private:
    bool Escapes;
};

}  // namespace

int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                  unsigned type, const TModalHook& hook) {
    const TMessageBoxLayout layout = MessageBoxLayout(type);
    THostMessageBox box(owner, layout.EscapeAnswer != 0);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(WindowTitleText(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(MessageText(text));
    box.setIcon(IconOf(type));
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (const int answer : layout.Answers) {
        QPushButton* made = box.addButton(ButtonFor(answer));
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
    return layout.UnansweredAnswer;
}
