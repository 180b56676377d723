// The floor of printing: the least a Qt 6 program does to print lines to a PDF file through the
// print dialog. It shows QPrintDialog on a high-resolution QPrinter (PDF output, as where no
// print service runs); on OK it writes the lines of LINES_FILE with QPainter::drawText in
// Liberation Mono 10, a new page when one is full, to PDF_FILE's name with ".part" added, and
// renames it to PDF_FILE, so the file is in place when it is whole, as Hourvane's is.
//   floor_print LINES_FILE PDF_FILE
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: floor_print LINES_FILE PDF_FILE\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        return 2;
    }
    const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
    const QString target = QString::fromLocal8Bit(argv[2]);
    const QString part = target + QStringLiteral(".part");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(part);
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) {
        return 1;
    }
    QPainter painter(&printer);
    painter.setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    const QFontMetrics metrics = painter.fontMetrics();
    const int height = metrics.height();
    int y = metrics.ascent();
    for (const QString& line : lines) {
        if (y + metrics.descent() > printer.height()) {
            printer.newPage();
            y = metrics.ascent();
        }
        painter.drawText(0, y, line);
        y += height;
    }
    painter.end();
    return std::rename(QFile::encodeName(part).constData(),
                       QFile::encodeName(target).constData()) == 0
               ? 0
               : 1;
}
