// The floors of the whole-process benchmarks: the least a Qt 6 Widgets program does to show a
// window titled "Hourvane" and end on Enter.
//   floor_dialog empty       an empty QWidget
//   floor_dialog label       a window holding one QLabel in Liberation Sans 8, which pays for
//                            fontconfig and FreeType before it is mapped
//   floor_dialog list [ROWS] a QDialog with a ROWS-row list (1003 unless given) and an OK button
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <cstring>

namespace {

class TEnterEnds : public QWidget {
  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            QApplication::quit();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "list";
    if (std::strcmp(mode, "empty") == 0 || std::strcmp(mode, "label") == 0) {
        TEnterEnds window;
        window.setWindowTitle("Hourvane");
        if (std::strcmp(mode, "label") == 0) {
            auto* label = new QLabel("Hourvane 1.43", &window);
            label->setFont(QFont("Liberation Sans", 8));
            label->move(8, 8);
        }
        window.show();
        return app.exec();
    }
    const int rows = argc > 2 ? std::atoi(argv[2]) : 1003;
    QDialog dialog;
    dialog.setWindowTitle("Hourvane");
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget;
    for (int row = 1; row <= rows; ++row) {
        list->addItem(QString("Task %1 - second line").arg(row));
    }
    layout->addWidget(list);
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok);
    dialog.show();
    return app.exec();
}
