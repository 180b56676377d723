// The floor of the whole-process benchmarks: the least a Qt 6 Widgets program does to show a
// dialog titled "Hourvane" with a 1003-row list box and close it on Enter.
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Hourvane");
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget;
    for (int row = 1; row <= 1003; ++row) {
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
