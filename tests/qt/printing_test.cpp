// The printer device context on a real QPrinter: a document printed to PDF and read back with
// poppler's tools, so that the text, the pages and the document's name are those the program
// gave, and the text stands where the program put its top-left corner.
#include <QFontMetrics>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "shell/qt/qt_fonts.h"
#include "shell/qt/qt_printer.h"
#include "tests/qt/qt_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

std::shared_ptr<QPrinter> PdfPrinter(const std::string& file) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file));
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " did not finish";
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString InfoField(const QString& info, const QString& field) {
    const QRegularExpression line(QStringLiteral("^") + field + QStringLiteral(":\\s*(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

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
    const QFontMetrics font(PrinterDefaultFont(), printer.get());
    EXPECT_EQ(metrics.tmHeight, font.height());
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, metrics.tmHeight);
    // Every character of a fixed-pitch font is as wide as the widest.
    EXPECT_EQ(metrics.tmMaxCharWidth, font.horizontalAdvance(QLatin1Char('M')));
    EXPECT_EQ(metrics.tmMaxCharWidth, font.horizontalAdvance(QLatin1Char('i')));
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), printer->resolution());
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), printer->resolution());
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), printer->width());
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), printer->height());
    // The report's 72 columns and a third of an inch fit an A4 page: no narrow mode.
    EXPECT_LE(72 * metrics.tmMaxCharWidth + dc->GetDeviceCaps(LOGPIXELSX) / 3,
              dc->GetDeviceCaps(HORZRES));
}

TEST(PrinterDCTest, ATwoPageDocumentReadsBackAsPrinted) {
    TTempDir folder;
    const std::string file = folder.File("report.pdf");
    auto printer = PdfPrinter(file);
    auto dc = MakePrinterDC(printer);
    TTextMetric metrics;
    ASSERT_TRUE(dc->GetTextMetrics(metrics));
    const int x = dc->GetDeviceCaps(LOGPIXELSX) / 6;
    const int y0 = dc->GetDeviceCaps(LOGPIXELSY) / 6;

    ASSERT_GT(dc->StartDoc({"Hourvane Report"}), 0);
    for (const auto* page : {&FirstPage, &SecondPage}) {
        ASSERT_GT(dc->StartPage(), 0);
        int y = y0;
        for (const std::string& line : *page) {
            EXPECT_TRUE(dc->TextOut(x, y, line));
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
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    for (int index = 0; index < 2; ++index) {
        const auto& expected = index == 0 ? FirstPage : SecondPage;
        QStringList lines = pages[index].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& line : lines) {
            line = line.trimmed();
        }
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
    const QRegularExpressionMatch first = word.match(boxes);
    ASSERT_TRUE(first.hasMatch()) << boxes.toStdString();
    const QRectF paper = printer->pageLayout().paintRect(QPageLayout::Point);
    const double pointsPerPixel = 72.0 / printer->resolution();
    const double expectedTop = paper.top() + y0 * pointsPerPixel;
    const double expectedLeft = paper.left() + x * pointsPerPixel;
    const double lineHeight = metrics.tmHeight * pointsPerPixel;
    EXPECT_NEAR(first.captured(2).toDouble(), expectedTop, lineHeight / 3);
    EXPECT_NEAR(first.captured(1).toDouble(), expectedLeft, 2.0);
}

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

}  // namespace
