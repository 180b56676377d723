// What the printing tests share: poppler's tools reading a PDF back as text, and a report
// dialog on the Qt backend printed with its own print record, the user acting in the print
// dialog and answering the boxes the Print shows.
#pragma once

#include <QMessageBox>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ledger/run.h"
#include "tests/qt/qt_fixture.h"
#include "tests/support/temp_dir.h"

// Failed comparisons show the text.
void PrintTo(const QString& text, std::ostream* out);

// Runs a tool to its end and gives its standard output; a failure fails the test.
QString RunTool(const QString& program, const QStringList& arguments);
// A "Field: value" line of pdfinfo's output.
QString InfoField(const QString& info, const QString& field);
QString PdfInfoField(const std::string& file, const QString& field);
// The text lines of each page of a PDF file, blanks at their ends dropped; `layout` keeps the
// runs of blanks inside a line as measured on the fixed-pitch font.
std::vector<QStringList> PageLines(const std::string& file, bool layout = false);
QStringList AsQt(const std::vector<std::string>& lines);

// PDF output to `file` on A4 paper at the printer's high resolution.
std::shared_ptr<QPrinter> PdfPrinter(const std::string& file);

// Checks the box's text, its title "Hourvane Report" and its default button, then answers it:
// the default with Enter, any other button with a click.
void AnswerBox(QWidget& window, QMessageBox::StandardButton expectedDefault,
               QMessageBox::StandardButton answer, const char* text);
void AcceptWithEnter(QWidget& printDialog);

class ReportPrintingTest : public QtBackendTest {
  protected:
    ReportPrintingTest();

    // Prints a report dialog whose list holds `rows`. The print dialog starts from `printer`,
    // as after Printer Setup, or from the default printer when it is null; `printDialog` acts
    // in it and `boxes` answer the boxes that follow, in order.
    void Print(const std::vector<std::string>& rows, std::shared_ptr<QPrinter> printer,
               TAction printDialog, std::vector<TAction> boxes = {});

    TTempDir Folder;  // the program's folder
    TRun Session;     // the run in it
};
