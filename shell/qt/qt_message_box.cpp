#include "shell/qt/qt_message_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "shell/dialog_host.h"
#include "shell/qt/qt_text.h"

namespace {

// The other types and answers of the original platform, which the program does not use.
constexpr unsigned OkCancel = 0x1;
constexpr unsigned AbortRetryIgnore = 0x2;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned RetryCancel = 0x5;
constexpr unsigned IconHand = 0x10;
constexpr unsigned IconAsterisk = 0x40;
constexpr int AbortAnswer = 3;
constexpr int RetryAnswer = 4;
constexpr int IgnoreAnswer = 5;

struct TBoxButton {
    QMessageBox::StandardButton Button;
    int Answer;
};

std::vector<TBoxButton> ButtonsOf(unsigned type) {
    switch (type & 0xF) {
        case OkCancel:
            return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case AbortRetryIgnore:
            return {{QMessageBox::Abort, AbortAnswer},
                    {QMessageBox::Retry, RetryAnswer},
                    {QMessageBox::Ignore, IgnoreAnswer}};
        case YesNoCancel:
            return {{QMessageBox::Yes, IDYES},
                    {QMessageBox::No, IDNO},
                    {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case RetryCancel:
            return {{QMessageBox::Retry, RetryAnswer}, {QMessageBox::Cancel, IDCANCEL}};
        default:
            return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & 0xF0) {
        case IconHand:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case IconAsterisk:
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
    const std::vector<TBoxButton> buttons = ButtonsOf(type);
    int escapeAnswer = 0;
    for (const TBoxButton& button : buttons) {
        if (button.Answer == IDCANCEL) {
            escapeAnswer = IDCANCEL;
        }
    }
    if (buttons.size() == 1) {
        escapeAnswer = buttons.front().Answer;
    }
    THostMessageBox box(owner, escapeAnswer != 0);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(WindowTitleText(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(MessageText(text));
    box.setIcon(IconOf(type));
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (const TBoxButton& button : buttons) {
        QPushButton* made = box.addButton(button.Button);
        answers.emplace_back(made, button.Answer);
        if (button.Answer == escapeAnswer) {
            box.setEscapeButton(made);
        }
    }
    const std::size_t defaultIndex = std::min<std::size_t>((type >> 8) & 0xF, buttons.size() - 1);
    box.setDefaultButton(static_cast<QPushButton*>(answers[defaultIndex].first));
    ExecModal(box, hook);
    for (const auto& [button, answer] : answers) {
        if (box.clickedButton() == button) {
            return answer;
        }
    }
    return escapeAnswer != 0 ? escapeAnswer : answers[defaultIndex].second;
}
