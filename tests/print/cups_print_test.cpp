// The report printed through a real print service: the private CUPS daemon's queue is the
// default printer that the print dialog offers, a job printed to it arrives as the PDF that Qt
// sends, named after the document, and its text reads back as the report; choosing PDF output
// instead writes the file the program proposes in its own folder and sends nothing.
#include <QComboBox>
#include <QLineEdit>
#include <QPrinterInfo>

#include <QMessageBox>

#include "tests/print/private_cups.h"
#include "tests/qt/print_fixture.h"

extern TPrivateCups* PrintService;
extern TPrivateCups::TStart PrintServiceStart;
extern std::string PrintServiceMissing;

namespace {

const std::vector<std::string> Report = {
    "Hourvane Report",
    "Current date=Tuesday, 12/22/2026",
    "Task Name                                                   Type    Time",
    "Budget                                                       1     4:10",
};

class PrintServiceTest : public ReportPrintingTest {
  protected:
    void SetUp() override {
        ASSERT_NE(PrintServiceStart, TPrivateCups::TStart::Failed)
            << "the private print service did not start: " << PrintServiceMissing;
        if (PrintService == nullptr) {
            GTEST_SKIP() << "no private print service: " << PrintServiceMissing;
        }
    }
};

QComboBox* Printers(QWidget& printDialog) {
    return printDialog.findChild<QComboBox*>(QStringLiteral("printers"));
}

TEST_F(PrintServiceTest, TheReportPrintedToTheQueueArrivesAsItsDocument) {
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), QString::fromLatin1(TPrivateCups::QueueName));
    Print(Report, nullptr, [](QWidget& printDialog) {
        QComboBox* printers = Printers(printDialog);
        ASSERT_NE(printers, nullptr);
        EXPECT_EQ(printers->currentText(), QString::fromLatin1(TPrivateCups::QueueName));
        AcceptWithEnter(printDialog);
    });
    const auto job = PrintService->WaitForJob(1, 60);
    ASSERT_TRUE(job.has_value()) << "no job arrived at the queue";
    EXPECT_EQ(job->Title, "Hourvane Report");
    ASSERT_EQ(job->Data.substr(0, 5), "%PDF-");
    Folder.Write("job.pdf", job->Data);
    // The service's page is laid out at its own resolution: the words of each line are
    // compared, in order.
    std::vector<QStringList> pages = PageLines(Folder.File("job.pdf"), true);
    ASSERT_EQ(pages.size(), 1u);
    QStringList expected = AsQt(Report);
    for (QStringList* lines : {&pages[0], &expected}) {
        for (QString& line : *lines) {
            line = line.simplified();
        }
    }
    EXPECT_EQ(pages[0], expected);
}

TEST_F(PrintServiceTest, ChoosingPdfBesideTheQueueWritesTheProposedFileInTheProgramsFolder) {
    Print(Report, nullptr, [this](QWidget& printDialog) {
        QComboBox* printers = Printers(printDialog);
        ASSERT_NE(printers, nullptr);
        const int pdf = printers->findText(QStringLiteral("Print to File (PDF)"));
        ASSERT_GE(pdf, 0);
        printers->setCurrentIndex(pdf);
        auto* file = printDialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->text().toStdString(), Folder.File("hourvane-report.pdf"));
        // Any other proposal (Qt's own is the home folder) would stop the dialog on a question
        // of its own that no test can answer.
        file->setText(QString::fromStdString(Folder.File("hourvane-report.pdf")));
        AcceptWithEnter(printDialog);
    });
    ASSERT_TRUE(Folder.Exists("hourvane-report.pdf"));
    EXPECT_EQ(PageLines(Folder.File("hourvane-report.pdf")).at(0).at(0),
              QStringLiteral("Hourvane Report"));
}

// An error box of the printing: its text, the application's caption, OK only.
TAction ExpectError(const char* text) {
    return [=](QWidget& window) {
        auto* box = dynamic_cast<QMessageBox*>(&window);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), text);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        Key(window, Qt::Key_Return);
    };
}

// A document the service refused is no printout: the refusal is shown at the step where it
// came, and a log that did not go through whole is not offered for erasing, so it stays.
TEST_F(PrintServiceTest, ARefusedJobIsShownAndTheLogThatWasNotPrintedStays) {
    struct TCase {
        const char* Name;
        std::function<void()> Before;  // done to the queue before Print
        std::vector<TAction> Boxes;    // the boxes of the Print, answered in turn
        int JobsArrived;               // documents the service took
        std::string LogAfter;
    };
    const auto yes = [](QWidget& window) {
        AnswerBox(window, QMessageBox::Yes, QMessageBox::Yes, "Do you want to print the log file?");
    };
    const auto erase = [](QWidget& window) {
        AnswerBox(window, QMessageBox::No, QMessageBox::Yes, "Do you want to erase the log file?");
    };
    const std::string log = "05.11.1997 09:00:12 Mail\r\n";
    const std::vector<TCase> cases = {
        {"the service takes both", [] {}, {yes, erase}, 2, ""},
        {"the queue rejects jobs",
         [] { ASSERT_TRUE(PrintService->RejectJobs()); },
         {ExpectError("Error starting printed document")},
         0,
         log},
        {"the queue rejects the log",
         [] {},
         {[&](QWidget& window) {
              ASSERT_TRUE(PrintService->RejectJobs());
              yes(window);
          },
          ExpectError("Error starting printed document")},
         1,
         log},
        // The quota the service allows was spent above: it refuses each document once Qt has
        // sent it, and the report's refusal does not keep the log from being offered.
        {"the service refuses at the end",
         [] { ASSERT_TRUE(PrintService->LimitJobs(1)); },
         {ExpectError("Error ending printed document"), yes,
          ExpectError("Error ending printed document")},
         0,
         log},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case on the queue taking jobs again; the quota, which stays, comes last.
        ASSERT_TRUE(PrintService->AcceptJobs());
        const int before = PrintService->JobsCreated();
        c.Before();
        Folder.Write("hourvane.log", log);
        Print(Report, nullptr, AcceptWithEnter, c.Boxes);
        EXPECT_EQ(Folder.Read("hourvane.log"), c.LogAfter);
        EXPECT_EQ(PrintService->JobsCreated() - before, c.JobsArrived);
    }
}

}  // namespace
