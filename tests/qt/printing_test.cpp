// The printer device context on a real QPrinter, and the report and the log printed through
// it from a report dialog on the Qt backend: documents printed to PDF and read back with
// poppler's tools, so that the text, the pages and the document's name are those the program
// gave, and the text stands where the program put its top-left corner.
#include <QFontMetrics>
#include <QRegularExpression>

#include "shell/print/qt_printer.h"
#include "shell/qt/qt_fonts.h"
#include "tests/qt/print_fixture.h"

namespace {

// Serves both as the text printed and as the text expected back.
const std::vector<std::string> FirstPage = {
    "Hourvane Report",
    "Current date=Tuesday, 12/22/2026",
    "Task Name                                                   Type    Time",
    "Budget                                                       1     4:10",
};
const std::vector<std::string> SecondPage = {
    "Type   Time   Percent",
    "  1      4:10 100.000",
};

TEST(PrinterDCTest, MetricsAreThoseOfTheFixedPitchFontAtThePrintersResolution) {
    TTempDir folder;
    auto printer = PdfPrinter(folder.File("metrics.pdf"));
    auto dc = MakePrinterDC(printer);
    TTextMetric metrics;
    ASSERT_TRUE(dc->GetTextMetrics(metrics));
    // Measured against the printer as paint device, so the sizes are in its dots and not the
    // screen's.
    const QFontMetrics font(PrinterDefaultFont(), printer.get());
    EXPECT_EQ(metrics.tmHeight, font.height());
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, metrics.tmHeight);
    // Every character of a fixed-pitch font is as wide as the widest.
    EXPECT_EQ(metrics.tmMaxCharWidth, font.horizontalAdvance(QLatin1Char('M')));
    // In a proportional font an i is much narrower than an M, so both matching the maximum shows
    // that the pitch is fixed.
    EXPECT_EQ(metrics.tmMaxCharWidth, font.horizontalAdvance(QLatin1Char('i')));
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), printer->resolution());
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), printer->resolution());
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), printer->width());
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), printer->height());
    // The report's 72 columns and a third of an inch fit an A4 page: no narrow mode.
    EXPECT_LE(72 * metrics.tmMaxCharWidth + dc->GetDeviceCaps(LOGPIXELSX) / 3,
              dc->GetDeviceCaps(HORZRES));
}

// Goes through the context's calls in their required order, StartDoc, then StartPage, TextOut and
// EndPage for each page, then EndDoc, and checks the file for page count, title, text and
// position. The file is read after EndDoc, once the document is complete.
TEST(PrinterDCTest, ATwoPageDocumentReadsBackAsPrinted) {
    TTempDir folder;
    const std::string file = folder.File("report.pdf");
    auto printer = PdfPrinter(file);
    auto dc = MakePrinterDC(printer);
    TTextMetric metrics;
    ASSERT_TRUE(dc->GetTextMetrics(metrics));
    // A sixth of an inch in device dots: at 1200 dots per inch, 200.
    const int x = dc->GetDeviceCaps(LOGPIXELSX) / 6;
    const int y0 = dc->GetDeviceCaps(LOGPIXELSY) / 6;

    ASSERT_GT(dc->StartDoc({"Hourvane Report"}), 0);
    for (const auto* page : {&FirstPage, &SecondPage}) {
        ASSERT_GT(dc->StartPage(), 0);
        int y = y0;
        for (const std::string& line : *page) {
            EXPECT_TRUE(dc->TextOut(x, y, line));
            // TextOut takes the top of the line, so stepping by the full height puts the next line
            // directly below.
            y += metrics.tmHeight;
        }
        ASSERT_GT(dc->EndPage(), 0);
    }
    ASSERT_GT(dc->EndDoc(), 0);
    EXPECT_FALSE(dc->TextOut(x, y0, "after the end")) << "drew outside a page";

    const QString info = RunTool(QStringLiteral("pdfinfo"), {QString::fromStdString(file)});
    EXPECT_EQ(InfoField(info, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(InfoField(info, QStringLiteral("Title")), QStringLiteral("Hourvane Report"));

    const QString text =
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), QString::fromStdString(file), QStringLiteral("-")});
    // Skipping empty parts drops the piece after the last form feed.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    for (int index = 0; index < 2; ++index) {
        const auto& expected = index == 0 ? FirstPage : SecondPage;
        QStringList lines = pages[index].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& line : lines) {
            line = line.trimmed();
        }
        // Must be an ASSERT: the loop below indexes lines by the expected rows and would run past
        // the end of a shorter list.
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(expected.size()))
            << pages[index].toStdString();
        for (std::size_t row = 0; row < expected.size(); ++row) {
            // pdftotext's layout keeps the column structure of a fixed-pitch font, with the
            // runs of blanks it measured.
            EXPECT_EQ(lines[static_cast<qsizetype>(row)].simplified().toStdString(),
                      QString::fromStdString(expected[row]).simplified().toStdString());
        }
    }

    // The first line's top edge lies at the y the program gave, not one ascent above it.
    const QString boxes = RunTool(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
         QStringLiteral("1"), QString::fromStdString(file), QStringLiteral("-")});
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
    // A single match finds the first word on the page, the "Hourvane" of the title line, with its
    // left and top edges in points.
    const QRegularExpressionMatch first = word.match(boxes);
    ASSERT_TRUE(first.hasMatch()) << boxes.toStdString();
    // The context's origin is the corner of the printable area, while pdftotext measures from the
    // corner of the paper, so the margins are added to the expected position.
    const QRectF paper = printer->pageLayout().paintRect(QPageLayout::Point);
    const double pointsPerPixel = 72.0 / printer->resolution();
    // With y0 a sixth of an inch, this comes to about 12 points below the top margin at any
    // resolution.
    const double expectedTop = paper.top() + y0 * pointsPerPixel;
    const double expectedLeft = paper.left() + x * pointsPerPixel;
    const double lineHeight = metrics.tmHeight * pointsPerPixel;
    // A third of a line leaves room for the tool's own idea of a glyph's top, yet is too tight for
    // text placed by its baseline, which would be off by most of a line.
    EXPECT_NEAR(first.captured(2).toDouble(), expectedTop, lineHeight / 3);
    EXPECT_NEAR(first.captured(1).toDouble(), expectedLeft, 2.0);
}

// One context prints two whole documents. The second must not overwrite the first, so it goes to a
// file with -2 before the extension: hourvane.pdf, then hourvane-2.pdf.
TEST(PrinterDCTest, ASecondDocumentOfTheSameContextKeepsTheFirstFile) {
    TTempDir folder;
    const std::string file = folder.File("hourvane.pdf");
    auto dc = MakePrinterDC(PdfPrinter(file));
    for (const char* text : {"the report", "the log"}) {
        ASSERT_GT(dc->StartDoc({"Hourvane Report"}), 0);
        ASSERT_GT(dc->StartPage(), 0);
        dc->TextOut(100, 100, text);
        ASSERT_GT(dc->EndPage(), 0);
        ASSERT_GT(dc->EndDoc(), 0);
    }
    EXPECT_EQ(
        RunTool(QStringLiteral("pdftotext"), {QString::fromStdString(file), QStringLiteral("-")})
            .trimmed(),
        QStringLiteral("the report"));
    EXPECT_EQ(RunTool(QStringLiteral("pdftotext"),
                      {QString::fromStdString(folder.File("hourvane-2.pdf")), QStringLiteral("-")})
                  .trimmed(),
              QStringLiteral("the log"));
}

// A result above zero means success, zero or less a refusal. A refused call must also leave the
// state as it was: after the nested StartDoc and the early EndPage fail, the open document still
// takes a page and ends normally.
TEST(PrinterDCTest, CallsOutOfOrderFail) {
    TTempDir folder;
    auto dc = MakePrinterDC(PdfPrinter(folder.File("order.pdf")));
    EXPECT_LE(dc->StartPage(), 0) << "a page without a document";
    EXPECT_LE(dc->EndDoc(), 0);
    ASSERT_GT(dc->StartDoc({"Hourvane Report"}), 0);
    EXPECT_LE(dc->StartDoc({"Hourvane Report"}), 0) << "a document inside a document";
    EXPECT_LE(dc->EndPage(), 0) << "ended a page never started";
    ASSERT_GT(dc->StartPage(), 0);
    EXPECT_LE(dc->StartPage(), 0) << "a page inside a page";
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);
}

TEST_F(ReportPrintingTest, AReportLongerThanAPageAndTheLogReadBackAsPrinted) {
    // The title and 120 numbered rows make 121 lines. None is blank, which matters because
    // PageLines drops blank lines and the pages are compared line by line.
    std::vector<std::string> rows = {"Hourvane Report"};
    for (int row = 1; row <= 120; ++row) {
        char text[16];
        std::snprintf(text, sizeof text, "row %03d", row);
        rows.emplace_back(text);
    }
    const std::string accented = [] {
        std::string text;
        for (int i = 0; i < 100; ++i) {
            // One accented letter, two bytes in UTF-8. The line has 100 characters in 200 bytes,
            // so a cut after 79 bytes would split a letter in half, while a cut after 79
            // characters does not.
            text += "\xC3\xA9";
        }
        return text;
    }();
    // Written before the print, since the question about the log depends on the file being there.
    // The 200 x's are cut into 79, 79 and 42.
    Folder.Write("hourvane.log", "05.11.1997 17:00:05 Shutting Down System\r\n" + accented +
                                     "\r\n" + std::string(200, 'x') + "\r\n");
    const std::string report = Folder.File("report.pdf");
    auto printer = PdfPrinter(report);

    // The actions are in the order the windows come: the print dialog, the offer to print the log,
    // the offer to erase it.
    Print(rows, printer, AcceptWithEnter,
          {[](QWidget& box) {
               AnswerBox(box, QMessageBox::Yes, QMessageBox::Yes,
                         "Do you want to print the log file?");
           },
           [](QWidget& box) {
               // Here the default is No, so Yes has to be clicked; answering with Enter would keep
               // the log.
               AnswerBox(box, QMessageBox::No, QMessageBox::Yes,
                         "Do you want to erase the log file?");
           }});

    TTextMetric metrics;
    ASSERT_TRUE(MakePrinterDC(printer)->GetTextMetrics(metrics));
    const int y0 = printer->logicalDpiY() / 6;
    // Rows start at y0 and the last one must end by y0 above the bottom. With a height of 1000, y0
    // of 100 and rows of 50, that is (1000 - 200 - 50) / 50 + 1 = 16 rows, the last from 850 to
    // 900.
    const int perPage = (printer->height() - 2 * y0 - metrics.tmHeight) / metrics.tmHeight + 1;
    ASSERT_LT(perPage, static_cast<int>(rows.size())) << "the report fits one page";
    const std::vector<QStringList> pages = PageLines(report);
    // Division rounded up: 121 rows at 50 a page give (121 + 49) / 50 = 3 pages.
    const std::size_t expectedPages = (rows.size() + perPage - 1) / perPage;
    ASSERT_EQ(pages.size(), expectedPages);
    // Checked apart from the line above because pdfinfo also counts blank pages, which PageLines
    // leaves out.
    EXPECT_EQ(PdfInfoField(report, QStringLiteral("Pages")), QString::number(expectedPages));
    EXPECT_EQ(PdfInfoField(report, QStringLiteral("Title")), QStringLiteral("Hourvane Report"));
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const std::size_t first = page * perPage;
        // The last page may be short, so the range stops at the end of the rows.
        const std::size_t last = std::min(rows.size(), first + perPage);
        EXPECT_EQ(pages[page],
                  AsQt(std::vector<std::string>(rows.begin() + first, rows.begin() + last)))
            << "page " << page + 1;
    }

    // The log went to its own file, in pieces of 79 characters, and was then emptied.
    const std::string log = Folder.File("hourvane-log.pdf");
    EXPECT_EQ(PdfInfoField(log, QStringLiteral("Title")), QStringLiteral("Hourvane Report"));
    const QString e = QString::fromUtf8("\xC3\xA9");
    // One page holds all the pieces: the short line whole, the accented line as 79 and 21
    // characters, the x's as 79, 79 and 42.
    EXPECT_EQ(PageLines(log), (std::vector<QStringList>{{
                                  QStringLiteral("05.11.1997 17:00:05 Shutting Down System"),
                                  e.repeated(79),
                                  e.repeated(21),
                                  QString(79, QLatin1Char('x')),
                                  QString(79, QLatin1Char('x')),
                                  QString(42, QLatin1Char('x')),
                              }}));
    EXPECT_EQ(Folder.Read("hourvane.log"), "");
}

// The long rows are 72 columns wide. Narrow mode keeps the first 25 and the last 12 and drops the
// 35 between them, leaving 37.
TEST_F(ReportPrintingTest, ANarrowPageDropsTheMiddleColumnsOfTheLongRows) {
    const std::string header = "Task Name" + std::string(51, ' ') + "Type    Time";
    // 60 dashes and 12 more columns make 72; in the narrow print 25 of the 60 dashes remain.
    const std::string rule = std::string(60, '-') + " -- --------";
    // "Budget" is padded to 25 columns, and "Q3 planning" with its blanks fills exactly the 35
    // that are dropped, so no trace of it may appear in the output.
    const std::string task = std::string("Budget") + std::string(19, ' ') + "Q3 planning" +
                             std::string(24, ' ') + "  1     4:10";
    const std::string file = Folder.File("narrow.pdf");
    auto printer = PdfPrinter(file);
    // A5 is narrower than the A4 that PdfPrinter sets, too narrow for 72 columns. It has to be set
    // before Print hands the printer over.
    printer->setPageSize(QPageSize(QPageSize::A5));
    // The one box expected is the narrow mode notice: the folder holds no log, so no question
    // about one follows.
    Print({"Hourvane Report", "", header, rule, task, "Type   Time   Percent"}, printer,
          AcceptWithEnter, {[](QWidget& window) {
              // Checked by hand because AnswerBox insists on the title "Hourvane Report", and this
              // box has another.
              auto* box = dynamic_cast<QMessageBox*>(&window);
              ASSERT_NE(box, nullptr);
              EXPECT_EQ(box->text(),
                        QStringLiteral("Printer not wide enough - narrow mode engaged."));
              EXPECT_EQ(box->windowTitle(), QStringLiteral("Hourvane Printout"));
              Key(window, Qt::Key_Return);
          }});

    // Read with the layout kept, so the runs of blanks show that the columns still line up. The
    // empty second row is printed but missing here, as PageLines drops blank lines, and the short
    // last row comes through uncut.
    EXPECT_EQ(PageLines(file, true), (std::vector<QStringList>{{
                                         QStringLiteral("Hourvane Report"),
                                         QStringLiteral("Task Name                Type    Time"),
                                         QStringLiteral("------------------------- -- --------"),
                                         QStringLiteral("Budget                     1     4:10"),
                                         QStringLiteral("Type   Time   Percent"),
                                     }}));
    EXPECT_FALSE(Folder.Exists("narrow-2.pdf")) << "no log, no second document";
}

}  // namespace
