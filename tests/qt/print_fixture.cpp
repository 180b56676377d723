/*
 * Reads printed PDFs back through poppler's command-line tools and walks a report dialog through a
 * whole print. The tools' output passes through RunTool, then InfoField picks out one value or
 * PageLines splits it into pages and lines. ReportPrintingTest::Print queues the user's actions
 * with Then before the windows they act on open, so their order must match the order in which
 * those windows appear.
 */
#include "tests/qt/print_fixture.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include "ledger/task_table.h"
#include "report/report_print.h"
#include "resources/templates.h"
#include "shell/print/qt_printer.h"

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Both checks are EXPECTs, so after a failure the caller still gets whatever output there was
    // and goes on with it.
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " did not finish";
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString InfoField(const QString& info, const QString& field) {
    // MultilineOption lets ^ and $ match at each line of the output instead of just its two ends.
    // The field goes into the pattern unescaped, so it must be a plain name such as Pages.
    const QRegularExpression line(QStringLiteral("^") + field + QStringLiteral(":\\s*(.*)$"),
                                  QRegularExpression::MultilineOption);
    // Without a match captured(1) is empty, so a missing field gives an empty string.
    return line.match(info).captured(1).trimmed();
}

QString PdfInfoField(const std::string& file, const QString& field) {
    return InfoField(RunTool(QStringLiteral("pdfinfo"), {QString::fromStdString(file)}), field);
}

std::vector<QStringList> PageLines(const std::string& file, bool layout) {
    QStringList arguments;
    if (layout) {
        arguments << QStringLiteral("-layout");
    }
    arguments << QString::fromStdString(file) << QStringLiteral("-");
    std::vector<QStringList> pages;
    for (const QString& page :
         RunTool(QStringLiteral("pdftotext"), arguments).split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QString kept = line;
            // Blanks at the start stay for now, since with `layout` they tell in which column the
            // text begins.
            while (kept.endsWith(QLatin1Char(' '))) {
                kept.chop(1);
            }
            if (!kept.isEmpty()) {
                lines << (layout ? kept : kept.trimmed());
            }
        }
        // pdftotext ends each page with a form feed, so the split leaves an empty piece after the
        // last one. This drops it, and blank pages with it, so the result can hold fewer pages
        // than pdfinfo counts.
        if (!lines.isEmpty()) {
            pages.push_back(lines);
        }
    }
    return pages;
}

QStringList AsQt(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) {
        list << QString::fromStdString(line);
    }
    return list;
}

void AnswerBox(QWidget& window, QMessageBox::StandardButton expectedDefault,
               QMessageBox::StandardButton answer, const char* text) {
    auto* box = dynamic_cast<QMessageBox*>(&window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), text);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Hourvane Report"));
    EXPECT_EQ(box->standardButton(box->defaultButton()), expectedDefault);
    if (answer == expectedDefault) {
        Key(window, Qt::Key_Return);
    } else {
        Click(*box->button(answer));
    }
}

std::shared_ptr<QPrinter> PdfPrinter(const std::string& file) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file));
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

void AcceptWithEnter(QWidget& printDialog) {
    Key(printDialog, Qt::Key_Return);
}

ReportPrintingTest::ReportPrintingTest() {
    Session.ProgramDirectory = Folder.Path() + "/";
}

void ReportPrintingTest::Print(const std::vector<std::string>& rows,
                               std::shared_ptr<QPrinter> printer, TAction printDialog,
                               std::vector<TAction> boxes) {
    TProbeDialog report(nullptr, ReportTemplate);
    report.OnSetup = [&](TProbeDialog& self) {
        for (const std::string& row : rows) {
            self.SendDlgItemMessage(ReportList, LB_ADDSTRING, 0, row.c_str());
        }
    };
    Then([&](QWidget& window) {
        // Queued before PrintReport, which comes back after its print dialog and boxes have been
        // answered.
        Then(std::move(printDialog));
        for (TAction& box : boxes) {
            Then(std::move(box));
        }
        TPrintDlg setup;
        InitPrintSetup(setup, report, Session);
        if (printer) {
            // DevMode and DevNames share one settings object.
            setup.DevMode = std::make_shared<TQtPrinterSettings>(printer);
            setup.DevNames = setup.DevMode;
        }
        PrintReport(report, setup, Session);
        EXPECT_EQ(setup.DC, nullptr);
        EXPECT_EQ(setup.DevMode, nullptr);
        // Closes the report dialog, which lets Execute below return.
        Key(window, Qt::Key_Escape);
    });
    report.Execute();
}
