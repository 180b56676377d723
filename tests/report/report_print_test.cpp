// Printing the report and the log through the recording printer: a bare dialog on the report
// template whose list holds the rows, so that what is printed is exactly what the list holds.
#include "report/report_print.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ledger/activity_log.h"
#include "ledger/run.h"
#include "report/report_dialog.h"
#include "resources/module.h"
#include "resources/templates.h"
#include "shell/files/file_store.h"
#include "shell/scripted/scripted_backend.h"
#include "tests/report/report_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Both column lines are 72 columns wide: a 60-column name part, then 12 columns for type and time.
// NarrowRow drops columns 26 to 60, so each shrinks to 25 + 12 = 37 columns on a narrow page.
const std::string Header = "Task Name" + std::string(51, ' ') + "Type    Time";
const std::string Rule = std::string(60, '-') + " -- --------";

// The box texts are matched whole, so a change of wording in the report code has to be made here
// too. The printer failure test also uses them to decide which answer to give to each box.
const char* const NarrowBox = "Printer not wide enough - narrow mode engaged.";
const char* const StartDocBox = "Error starting printed document";
const char* const StartPageBox = "Error starting page in printed document";
const char* const EndPageBox = "Error ending page in printed document";
const char* const EndDocBox = "Error ending printed document";
const char* const PrintLogBox = "Do you want to print the log file?";
const char* const EraseLogBox = "Do you want to erase the log file?";

// Each test gets a fresh directory, backend, session and dialog. Tests call PrintReport directly
// on Dialog and Setup, then read back what the backend recorded. Calls, pages and counts belong to
// the recording printer and are reset by assigning a new TRecordingPrinter; boxes belong to the
// backend and pile up for the whole test, which is why loops over cases remember the number of
// boxes before each print.
class ReportPrintTest : public testing::Test {
  protected:
    void SetUp() override {
        SetResourceModule(&ProgramModule());
        // Set before InitPrintSetup, which builds the proposed PDF path from it. It must end in a
        // slash, as the file name follows directly. The log is looked up here as well, so tests
        // place hourvane.log in Dir.
        Session.ProgramDirectory = Dir.Path() + "/";
        Dialog = std::make_unique<TDialog>(nullptr, "REPORT");
        Dialog->Create();
        // Comes last because it stores the dialog as owner of the print dialog and reads the
        // program directory.
        InitPrintSetup(Setup, *Dialog, Session);
    }
    // Runs even when a test body leaves early, so an armed file failure cannot leak into the next
    // test.
    void TearDown() override { DisarmFileFailures(); }

    // Adds to what the list already holds. Tests that loop over cases therefore fill the list once
    // before the loop, and each print reads the same rows.
    void Fill(const std::vector<std::string>& rows) {
        for (const std::string& row : rows) {
            Dialog->SendDlgItemMessage(ReportList, LB_ADDSTRING, 0, row.c_str());
        }
    }
    // Returned by reference, so assigning TRecordingPrinter{} to it clears the recorded calls, the
    // counts and the injected failures in one step.
    TRecordingPrinter& Printer() { return Backend.Printer(); }
    // The calls in order, "!" marking a refused one; TextOut without its text.
    std::vector<std::string> CallNames() {
        std::vector<std::string> names;
        for (const TPrinterCall& call : Printer().Calls) {
            names.push_back(call.Name + (call.Failed ? "!" : ""));
        }
        return names;
    }
    // What the print dialog answers when it says OK with the recording printer, noting whether
    // the record held a chosen printer when it opened.
    void ChoosePrinterNoting(std::vector<bool>& heldPrinter) {
        // The handler keeps a reference to heldPrinter, so the vector has to outlive the print
        // dialogs it answers. Tests call this once for each print dialog they expect.
        Backend.OnPrintDlg([this, &heldPrinter](TPrintDlg& record) {
            // Read before the next line overwrites DevMode, so it shows what the caller passed in
            // and not this handler's own choice.
            heldPrinter.push_back(record.DevMode != nullptr);
            record.DevMode = std::make_shared<TPrinterSettings>();
            // Both fields get the same object, which is enough to tell a chosen printer from none;
            // tests look only at whether they are null.
            record.DevNames = record.DevMode;
            // A context is made only on request, as the real dialog does with PD_RETURNDC. The
            // caller then owns it, and the printer's DeletedDCs counts its release.
            if ((record.Flags & PD_RETURNDC) != 0) {
                record.DC = Backend.MakePrinterDC();
            }
            return true;
        });
    }

    TTempDir Dir;
    TScriptedBackend Backend;
    TRun Session;
    // References into Session, so they must be declared after it. What a test sets through them is
    // what RunReport and PrintReport see in the session.
    TTaskTable& TaskTable = Session.TaskTable;
    TRunCredit& RunCredit = Session.RunCredit;
    // Setup.Owner is a plain pointer to this dialog, so the dialog has to stay alive while Setup
    // is used for printing.
    std::unique_ptr<TDialog> Dialog;
    TPrintDlg Setup;
};

// A null DevMode and DevNames mean that no printer has been chosen yet, the state that PrintReport
// also restores when it is done.
TEST_F(ReportPrintTest, InitPrintSetupPreparesTheRecordOfTheDialog) {
    EXPECT_EQ(Setup.Owner, Dialog.get());
    EXPECT_EQ(Setup.Flags, PD_RETURNDC | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE);
    EXPECT_EQ(Setup.DevMode, nullptr);
    EXPECT_EQ(Setup.DevNames, nullptr);
    EXPECT_EQ(Setup.DC, nullptr);
    EXPECT_EQ(Setup.ProposedOutputFile, Dir.Path() + "/hourvane-report.pdf");
}

// Runs setup, print, print on one record. The setup dialog leaves its printer in the record, the
// first print finds it there and clears it, and the second finds nothing, which gives the readings
// false, true, false.
TEST_F(ReportPrintTest, PrinterSetupChoosesWhereTheNextPrintStartsAndPrintReleasesIt) {
    Fill({"Hourvane Report"});
    std::vector<bool> heldPrinter;
    ChoosePrinterNoting(heldPrinter);
    // The setup flag is added for this one dialog only: the recorded flags carry PD_PRINTSETUP
    // here, while Setup.Flags stays without it for the prints that follow.
    RunPrinterSetup(Setup);
    EXPECT_NE(Setup.DevMode, nullptr) << "the choice of the setup dialog is kept";
    EXPECT_EQ(Setup.DC, nullptr) << "the setup dialog's context is not kept until Print";

    ChoosePrinterNoting(heldPrinter);
    PrintReport(*Dialog, Setup, Session);
    ChoosePrinterNoting(heldPrinter);
    PrintReport(*Dialog, Setup, Session);

    EXPECT_EQ(Backend.PrintDlgCalls(),
              (std::vector<unsigned>{Setup.Flags | PD_PRINTSETUP, Setup.Flags, Setup.Flags}));
    // Needed beside the comparison above, which is built from Setup.Flags: if the setup bit had
    // stuck in the record, expected and actual values would both hold it and still be equal.
    EXPECT_EQ((Backend.PrintDlgCalls()[1] & PD_PRINTSETUP), 0u);
    EXPECT_EQ(heldPrinter, (std::vector<bool>{false, true, false}))
        << "the second Print starts from the default printer";
    EXPECT_EQ(Setup.DevMode, nullptr);
    EXPECT_EQ(Setup.DevNames, nullptr);
    EXPECT_EQ(Setup.DC, nullptr);
    // PD_RETURNDC stays set during printer setup, so that dialog yields a context too: one for the
    // setup and two for the prints make three.
    EXPECT_EQ(Printer().DeletedDCs, 3) << "every context released, the setup's too";
    EXPECT_EQ(Printer().Pages,
              (std::vector<std::vector<std::string>>{{"Hourvane Report"}, {"Hourvane Report"}}));
}

// Goes through RunReport and its real buttons instead of the bare dialog, so the list is filled
// from the session. The printed page must equal the fixture that holds the saved form of the same
// report.
TEST_F(ReportPrintTest, TheReportDialogsButtonsPrintItsOwnLines) {
    // The reading fixes the date and time that the report shows; without the 2026 values its lines
    // could not match the names fixture.
    RunCredit.TakeReading(Date2026, Time2026);
    TaskTable = MakeTable(NamesTasks());
    std::vector<bool> heldPrinter;
    ChoosePrinterNoting(heldPrinter);
    ChoosePrinterNoting(heldPrinter);
    Backend.OnDialog(ReportTemplate, [](TUser& user) {
        user.Click(ReportPrinterSetupButton).Click(ReportPrintButton);
        // Printer setup and printing both leave the report dialog open; only the OK click that
        // follows ends it.
        EXPECT_FALSE(user.Window().IsClosed());
        user.Click(IDOK);
    });
    EXPECT_EQ(RunReport(nullptr, Session), IDOK);
    FreeTaskTable(TaskTable);
    EXPECT_EQ(heldPrinter, (std::vector<bool>{false, true}));
    ASSERT_EQ(Backend.PrintDlgCalls().size(), 2u);
    EXPECT_NE(Backend.PrintDlgCalls()[0] & PD_PRINTSETUP, 0u);
    // Only the flags can be compared: RunReport prepares a record for its own dialog, and the
    // fixture's Setup is never passed to it.
    EXPECT_EQ(Backend.PrintDlgCalls()[1], Setup.Flags) << "the record InitPrintSetup prepares";
    // Wide names of UTF-8 letters take more bytes than columns; none is cut.
    EXPECT_EQ(Printer().Pages, (std::vector<std::vector<std::string>>{FixtureLines("names")}));
}

// A false answer from the print dialog stands for Cancel. PrintReport then has to return before
// its first printer call and without showing a box.
TEST_F(ReportPrintTest, CancellingThePrintDialogPrintsNothing) {
    Fill({"Hourvane Report"});
    Backend.OnPrintDlg([](TPrintDlg&) { return false; });
    PrintReport(*Dialog, Setup, Session);
    EXPECT_TRUE(Printer().Calls.empty());
    EXPECT_TRUE(Backend.Boxes().empty());
}

// One printer geometry and the number of lines expected on each page, the last page holding the
// remainder.
struct TPageCase {
    const char* Name;
    int VertRes;
    int LogPixelsY;
    int Height;
    std::vector<std::size_t> LinesPerPage;  // of a report of 15 rows
};

TEST_F(ReportPrintTest, RowsGoDownThePageAndContinueOnTheNextAtTheSameTop) {
    // The division rounds down, so one pixel can cost a line. At 72 dots per inch y0 is 12: with
    // VERTRES 204, (204 - 24 - 12) / 12 + 1 = 15 lines fit, while 203 gives 167 / 12 = 13, plus 1
    // = 14, and the fifteenth row moves to a second page.
    const std::vector<TPageCase> cases = {
        // y0 = 300 / 6 = 50; a page takes (VERTRES - 2 y0 - height) / height + 1 lines.
        {"a page holds all", 3300, 300, 50, {15}},
        {"six lines a page", 400, 300, 50, {6, 6, 3}},
        {"a lower line just fits", 399, 300, 50, {5, 5, 5}},
        {"two lines a page", 200, 300, 50, {2, 2, 2, 2, 2, 2, 2, 1}},
        {"a coarse printer", 1100, 72, 12, {15}},
        {"fifteen exactly", 24 + 12 * 15, 72, 12, {15}},
        {"one more than fits", 24 + 12 * 15 - 1, 72, 12, {14, 1}},
        // 16-bit figures would wrap here and put every line on a page of its own.
        {"a page taller than 16 bits of pixels", 40000, 1200, 200, {15}},
    };
    std::vector<std::string> rows;
    for (int row = 1; row <= 15; ++row) {
        rows.push_back("row " + std::to_string(row));
    }
    Fill(rows);
    for (const TPageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new printer for each case, since pages, calls and counts would otherwise add up over
        // the cases.
        Printer() = TRecordingPrinter{};
        Printer().VertRes = c.VertRes;
        Printer().LogPixelsX = Printer().LogPixelsY = c.LogPixelsY;
        Printer().Metrics.tmHeight = c.Height;
        Printer().Metrics.tmMaxCharWidth = c.LogPixelsY / 10;  // wide enough at any size
        // Keeps every case clear of narrow mode. At 300 dots per inch the page needs 72 * 30 + 100
        // = 2260 pixels and has 2400, so no box appears and the rows are printed whole.
        Printer().HorzRes = 8 * c.LogPixelsY;
        PrintReport(*Dialog, Setup, Session);

        std::vector<std::size_t> perPage;
        // Counts on across the pages, so the comparison below also shows that no row is lost,
        // repeated or moved at a page break.
        std::size_t printed = 0;
        for (const auto& page : Printer().Pages) {
            perPage.push_back(page.size());
            for (const std::string& line : page) {
                EXPECT_EQ(line, rows[printed++]);
            }
        }
        EXPECT_EQ(perPage, c.LinesPerPage);
        // Every page starts at y0, lines one height apart, all at x = LOGPIXELSX / 6.
        const int y0 = c.LogPixelsY / 6;
        int expectedY = y0;
        // Replays the calls in order: StartPage puts the expected position back to the top and
        // each TextOut moves it down by one line height. Both resolutions are equal here, so
        // LogPixelsY serves for x as well.
        for (const TPrinterCall& call : Printer().Calls) {
            if (call.Name == "StartPage") {
                expectedY = y0;
            } else if (call.Name == "TextOut") {
                EXPECT_EQ(call.X, c.LogPixelsY / 6);
                EXPECT_EQ(call.Y, expectedY);
                EXPECT_LE(call.Y, c.VertRes - (y0 + c.Height)) << "a line below the lowest top";
                expectedY += c.Height;
            }
        }
        EXPECT_EQ(Printer().StartDocs, 1);
        // The first call is StartDoc, whose text is the document's name. No row of this test has
        // that text, so it cannot be mistaken for a printed line.
        EXPECT_EQ(Printer().Calls.front().Text, "Hourvane Report");
        EXPECT_EQ(Printer().StartPages, static_cast<int>(c.LinesPerPage.size()));
        EXPECT_EQ(Printer().EndPages, Printer().StartPages);
        EXPECT_EQ(Printer().EndDocs, 1);
        EXPECT_TRUE(Backend.Boxes().empty());
    }
}

// Page width, widest character and horizontal resolution, the three figures that decide whether
// narrow mode is entered.
struct TWidthCase {
    const char* Name;
    int HorzRes;
    int MaxCharWidth;
    int LogPixelsX;
    bool Narrow;
};

TEST_F(ReportPrintTest, APageTooNarrowForSeventyTwoColumnsShortensTheLongRows) {
    // 72 columns of the widest character and a third of an inch must fit across.
    const std::vector<TWidthCase> cases = {
        {"wide", 2400, 25, 300, false},
        {"exactly fits", 72 * 25 + 100, 25, 300, false},
        {"one pixel short", 72 * 25 + 99, 25, 300, true},
        {"wide characters", 2400, 32, 300, true},
        {"a low resolution", 600, 8, 72, false},
    };
    const std::string task = std::string("Budget") + std::string(19, ' ') + "Q3 planning" +
                             std::string(24, ' ') + "  1     4:10";
    // Only 21 characters long, so it has to come through narrow mode unchanged.
    const std::string summary = "Type   Time   Percent";
    Fill({"Hourvane Report", Header, Rule, task, summary});
    for (const TWidthCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Printer() = TRecordingPrinter{};
        Printer().HorzRes = c.HorzRes;
        Printer().Metrics.tmMaxCharWidth = c.MaxCharWidth;
        Printer().LogPixelsX = c.LogPixelsX;
        const std::size_t boxesBefore = Backend.Boxes().size();
        if (c.Narrow) {
            // Queued only where the box is expected; in a wide case the answer would be left over
            // for some later box.
            Backend.AnswerBox(IDOK);
        }
        PrintReport(*Dialog, Setup, Session);
        ASSERT_EQ(Printer().Pages.size(), 1u);
        const std::vector<std::string>& page = Printer().Pages[0];
        if (!c.Narrow) {
            EXPECT_EQ(Backend.Boxes().size(), boxesBefore);
            EXPECT_EQ(page,
                      (std::vector<std::string>{"Hourvane Report", Header, Rule, task, summary}));
            continue;
        }
        // Stops the test if the box is missing, since the checks below take the last recorded box
        // to be this one.
        ASSERT_EQ(Backend.Boxes().size(), boxesBefore + 1);
        const TRecordedBox& box = Backend.Boxes().back();
        EXPECT_EQ(box.Text, NarrowBox);
        EXPECT_EQ(box.Caption, "Hourvane Printout");
        EXPECT_EQ(box.Type, MB_OK);
        EXPECT_EQ(box.Owner, Dialog.get());
        EXPECT_EQ(page, (std::vector<std::string>{
                            "Hourvane Report", "Task Name" + std::string(16, ' ') + "Type    Time",
                            std::string(25, '-') + " -- --------",
                            "Budget" + std::string(19, ' ') + "  1     4:10", summary}));
        // 25 columns kept plus the 12 after column 60.
        EXPECT_EQ(page[1].size(), 37u);
    }
}

// A row and what NarrowRow makes of it.
struct TNarrowCase {
    const char* Name;
    std::string Row;
    std::string Printed;
};

// A row of fewer than 60 columns is returned as it is. From 60 on, the first 25 columns are kept
// and whatever follows column 60 is joined to them. The cases sit on both sides of that limit and
// then check how a column is counted: by display width for UTF-8 text, by byte for text that is
// not valid UTF-8.
TEST(NarrowRowTest, RemovesColumnsTwentySixToSixtyCountedByDisplayWidth) {
    const std::string e = "\xC3\xA9";  // é in UTF-8
    std::string accented;
    for (int i = 0; i < 30; ++i) {
        accented += e;
    }
    const std::vector<TNarrowCase> cases = {
        {"59 characters stay", std::string(59, 'a'), std::string(59, 'a')},
        {"60 characters keep 25", std::string(25, 'a') + std::string(35, 'b'),
         std::string(25, 'a')},
        {"the columns after 60 follow the first 25",
         std::string(25, 'a') + std::string(35, 'b') + " 12    1:05",
         std::string(25, 'a') + " 12    1:05"},
        {"empty", "", ""},
        // 30 accented letters are 60 bytes but 30 characters: the row is short.
        {"a UTF-8 row shorter than it is long", accented + std::string(29, ' '),
         accented + std::string(29, ' ')},
        {"a UTF-8 row is cut between characters", accented + std::string(30, ' ') + "  1   0:10",
         accented.substr(0, 25 * e.size()) + "  1   0:10"},
        // A CJK character takes two columns; one across column 25 leaves a blank for itself.
        {"wide characters keep 24 columns and a blank",
         [] {
             // Thirteen characters take 26 columns, and the 34 blanks complete the name part of
             // 60.
             std::string row;
             for (int i = 0; i < 13; ++i) {
                 row += "\xE6\xBC\xA2";
             }
             return row + std::string(34, ' ') + "  1   0:10";
         }(),
         [] {
             // Twelve characters fill 24 columns. The thirteenth would cover columns 25 and 26 and
             // cannot be halved, so a blank takes column 25 and the type and time still start
             // where they do in the other rows.
             std::string row;
             for (int i = 0; i < 12; ++i) {
                 row += "\xE6\xBC\xA2";
             }
             return row + " " + "  1   0:10";
         }()},
        {"combining marks take no column", "e\xCC\x81" + std::string(59, 'z') + "|",
         "e\xCC\x81" + std::string(24, 'z') + "|"},
        // Not UTF-8: a Windows-1252 name counts one character a byte.
        {"a Windows-1252 row", std::string(24, 'x') + "\xE9\xE9" + std::string(34, 'y') + "  3",
         std::string(24, 'x') + "\xE9" + "  3"},
    };
    for (const TNarrowCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(NarrowRow(c.Row), c.Printed);
    }
}

// The log's bytes and the lines they must print as, pieces of long lines included.
struct TLogCase {
    const char* Name;
    std::string Log;  // the file's bytes
    std::vector<std::string> Printed;
};

// A line is cut after every 79 characters and the rest continues on the next printed line: 200
// characters give 79 + 79 + 42. As with narrow rows, characters and not bytes are counted in UTF-8
// text, so 100 accented letters of two bytes each give 79 + 21.
TEST_F(ReportPrintTest, TheLogPrintsAsASecondDocumentInPiecesOfSeventyNineCharacters) {
    const std::string e = "\xC3\xA9";
    std::string accented;
    for (int i = 0; i < 100; ++i) {
        accented += e;
    }
    auto repeat = [](const std::string& s, int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            text += s;
        }
        return text;
    };
    const std::vector<TLogCase> cases = {
        {"lines without their ends",
         "05.11.1997 17:00:05 Shutting Down System\r\n    Time actually worked on above:45 "
         "minutes\r\n",
         {"05.11.1997 17:00:05 Shutting Down System",
          "    Time actually worked on above:45 minutes"}},
        {"79 characters are one piece", std::string(79, 'a') + "\r\n", {std::string(79, 'a')}},
        {"80 characters are two",
         std::string(80, 'a') + "\r\nnext\r\n",
         {std::string(79, 'a'), "a", "next"}},
        {"a long line in three",
         std::string(200, 'b') + "\r\n",
         {std::string(79, 'b'), std::string(79, 'b'), std::string(42, 'b')}},
        {"UTF-8 counted in characters", accented + "\r\n", {repeat(e, 79), repeat(e, 21)}},
        {"Windows-1252 counted in bytes",
         std::string(80, '\xE9') + "\r\n",
         {std::string(79, '\xE9'), "\xE9"}},
        {"an empty line stays", "one\r\n\r\ntwo\r\n", {"one", "", "two"}},
        {"the last line without its end", "one\r\ntwo", {"one", "two"}},
        {"the end at Ctrl-Z", "one\r\n\x1A", {"one"}},
        {"lines written elsewhere with LF alone", "one\ntwo\n", {"one", "two"}},
    };
    Fill({"Hourvane Report"});
    for (const TLogCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Printer() = TRecordingPrinter{};
        Dir.Write("hourvane.log", c.Log);
        // Answers are used in the order the boxes appear: Yes to printing the log, then No to
        // erasing it, which leaves the file there to be compared with its original bytes.
        Backend.AnswerBox(IDYES);
        Backend.AnswerBox(IDNO);
        const std::size_t boxesBefore = Backend.Boxes().size();
        PrintReport(*Dialog, Setup, Session);
        ASSERT_EQ(Printer().StartDocs, 2);
        // The one-row report takes the first page, so the second page is the log's. Checked with
        // ASSERT because the next line indexes it.
        ASSERT_EQ(Printer().Pages.size(), 2u);
        EXPECT_EQ(Printer().Pages[1], c.Printed);
        EXPECT_EQ(Dir.Read("hourvane.log"), c.Log) << "answered No: the log is kept";
        ASSERT_EQ(Backend.Boxes().size(), boxesBefore + 2);
        const TRecordedBox& print = Backend.Boxes()[boxesBefore];
        EXPECT_EQ(print.Text, PrintLogBox);
        EXPECT_EQ(print.Caption, "Hourvane Report");
        EXPECT_EQ(print.Type, MB_YESNO | MB_ICONQUESTION) << "Yes is the default";
        const TRecordedBox& erase = Backend.Boxes()[boxesBefore + 1];
        EXPECT_EQ(erase.Text, EraseLogBox);
        EXPECT_EQ(erase.Caption, "Hourvane Report");
        EXPECT_EQ(erase.Type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) << "No is the default";
    }
    std::vector<std::string> documents, pdfNames;
    // Looks only at the last case, because the printer was replaced at the start of each one.
    for (const TPrinterCall& call : Printer().Calls) {
        if (call.Name == "StartDoc") {
            documents.push_back(call.Text);
            pdfNames.push_back(call.PdfFileName);
        }
    }
    EXPECT_EQ(documents, (std::vector<std::string>{"Hourvane Report", "Hourvane Report"}));
    // Printed to PDF, the log goes to a file of its own beside the report's.
    EXPECT_EQ(pdfNames, (std::vector<std::string>{"", "hourvane-log.pdf"}));
}

// Narrow mode and the page break are forced together. The report's column header is shortened
// while the log, printed right after it on the same narrow page, keeps its lines whole.
TEST_F(ReportPrintTest, TheLogIsNeverNarrowedAndBreaksPagesAsTheReportDoes) {
    Fill({"Hourvane Report", Header});
    Printer().HorzRes = 1000;  // narrow
    Printer().VertRes = 200;   // two lines a page
    // 70 characters: long enough for NarrowRow to cut if it were applied, yet below 79, so the
    // line stays in one piece.
    const std::string line = "05.11.1997 17:00:05 " + std::string(50, 'n');
    Dir.Write("hourvane.log", line + "\r\n" + line + "\r\n" + line + "\r\n");
    // In the order of the boxes: the narrow mode notice, the offer to print and the offer to
    // erase.
    Backend.AnswerBox(IDOK);
    Backend.AnswerBox(IDYES);
    Backend.AnswerBox(IDNO);
    PrintReport(*Dialog, Setup, Session);
    EXPECT_EQ(Printer().Pages,
              (std::vector<std::vector<std::string>>{
                  {"Hourvane Report", "Task Name" + std::string(16, ' ') + "Type    Time"},
                  {line, line},
                  {line}}));
    EXPECT_EQ(Backend.BoxTexts(), (std::vector<std::string>{NarrowBox, PrintLogBox, EraseLogBox}));
}

// A log before printing, the answers given, and the boxes, documents and log contents that must
// result.
struct TOfferCase {
    const char* Name;
    bool LogExists;
    std::string Log;
    std::vector<int> Answers;
    std::vector<std::string> Boxes;
    int Documents;
    // "<missing>" is what Dir.Read gives here when there is no file, which keeps an absent log
    // apart from an empty one.
    std::string LogAfter;
};

// Two conditions are at work. Printing is offered only if something stands before the first
// Ctrl-Z, and erasing only after printing and only if no lines follow that Ctrl-Z, so that Yes
// never deletes lines the user has not seen on paper. Further Ctrl-Z bytes at the end do not count
// as lines.
TEST_F(ReportPrintTest, TheLogIsOfferedWhenItHoldsSomethingAndErasedOnlyOnYes) {
    const std::string log = "05.11.1997 17:00:05 Shutting Down System\r\n";
    const std::vector<TOfferCase> cases = {
        {"no log", false, "", {}, {}, 1, "<missing>"},
        {"an empty log", true, "", {}, {}, 1, ""},
        {"a log that ends before it starts", true, "\x1A", {}, {}, 1, "\x1A"},
        {"not printed, not offered for erasing", true, log, {IDNO}, {PrintLogBox}, 1, log},
        {"printed and kept", true, log, {IDYES, IDNO}, {PrintLogBox, EraseLogBox}, 2, log},
        {"printed and erased", true, log, {IDYES, IDYES}, {PrintLogBox, EraseLogBox}, 2, ""},
        {"ending in Ctrl-Z, printed and erased",
         true,
         log + "\x1A\x1A",
         {IDYES, IDYES},
         {PrintLogBox, EraseLogBox},
         2,
         ""},
        // The lines after a Ctrl-Z are not printed, so the log is not offered for erasing.
        {"lines after a Ctrl-Z",
         true,
         log + "\x1A" + log,
         {IDYES},
         {PrintLogBox},
         2,
         log + "\x1A" + log},
    };
    Fill({"Hourvane Report"});
    for (const TOfferCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Printer() = TRecordingPrinter{};
        // Removes what the previous case left, so that the cases without a log really start
        // without one.
        std::remove(Dir.File("hourvane.log").c_str());
        if (c.LogExists) {
            Dir.Write("hourvane.log", c.Log);
        }
        for (int answer : c.Answers) {
            Backend.AnswerBox(answer);
        }
        const std::size_t boxesBefore = Backend.Boxes().size();
        PrintReport(*Dialog, Setup, Session);
        std::vector<std::string> boxes;
        for (std::size_t i = boxesBefore; i < Backend.Boxes().size(); ++i) {
            boxes.push_back(Backend.Boxes()[i].Text);
            EXPECT_EQ(Backend.Boxes()[i].Owner, Dialog.get());
        }
        EXPECT_EQ(boxes, c.Boxes);
        EXPECT_EQ(Printer().StartDocs, c.Documents);
        EXPECT_EQ(Dir.Read("hourvane.log"), c.LogAfter);
        // Report and log are two documents on the same context, so there is one release even when
        // both are printed.
        EXPECT_EQ(Printer().DeletedDCs, 1);
    }
}

TEST_F(ReportPrintTest, AnErasedLogIsTheSameFileAndTheNextAppendExtendsIt) {
    Fill({"Hourvane Report"});
    Dir.Write("hourvane.log", "old line\r\n");
    ASSERT_EQ(::symlink("hourvane.log", Dir.File("linked.log").c_str()), 0);
    Backend.AnswerBox(IDYES);
    Backend.AnswerBox(IDYES);
    PrintReport(*Dialog, Setup, Session);
    EXPECT_EQ(Dir.Read("hourvane.log"), "");
    // The line is handed over without an end; the CR LF in the text read back is added by
    // AppendLogLine.
    EXPECT_TRUE(AppendLogLine(Session, "    Time actually worked on above:45 minutes").Written());
    EXPECT_EQ(Dir.Read("linked.log"), "    Time actually worked on above:45 minutes\r\n")
        << "emptied in place: a link to it still names it";
}

// A file call made to fail and the message that must follow. Nth counts calls of that kind from
// the moment the failure is armed.
struct TEraseFailure {
    const char* Name;
    TFileCall Call;
    int Nth;
    const char* Box;
};

TEST_F(ReportPrintTest, AFailedEraseSaysWhichStepFailed) {
    const std::vector<TEraseFailure> cases = {
        // The log was read with the first open; the second empties it.
        {"the log cannot be opened for erasing", TFileCall::Open, 2, "Error erasing log file."},
        {"the erased log does not close", TFileCall::Close, 1, "Error closing erased log file."},
    };
    Fill({"Hourvane Report"});
    for (const TEraseFailure& c : cases) {
        SCOPED_TRACE(c.Name);
        Dir.Write("hourvane.log", "a line\r\n");
        Backend.AnswerBox(IDYES);
        Backend.AnswerBox(IDYES);
        Backend.AnswerBox(IDOK);
        // Armed after the log is written and disarmed straight after the print, so that the test's
        // own writing and reading of the file stay out of it.
        ArmFileFailure(c.Call, c.Nth, EIO);
        const std::size_t boxesBefore = Backend.Boxes().size();
        PrintReport(*Dialog, Setup, Session);
        DisarmFileFailures();
        // The two offers come first and the error is the third box, so three answers are queued
        // above.
        ASSERT_EQ(Backend.Boxes().size(), boxesBefore + 3);
        const TRecordedBox& box = Backend.Boxes().back();
        EXPECT_EQ(box.Text, c.Box);
        EXPECT_EQ(box.Caption, "Hourvane Report");
        EXPECT_EQ(box.Type, MB_OK);
        // The contents are checked only when the open failed, as nothing has touched the log then.
        // When the close fails, the log has already been opened for emptying.
        if (c.Call == TFileCall::Open) {
            EXPECT_EQ(Dir.Read("hourvane.log"), "a line\r\n") << "the log is left as it was";
        }
    }
}

// Where the printer fails, whether there is a log, and the boxes and printer calls that must
// follow.
struct TFailureCase {
    const char* Name;
    bool FailTextMetrics;
    // Zero means no failure; N makes the Nth call of that kind fail. The count runs on over both
    // documents: the report starts pages 1 and 2, so FailStartPageAt 3 hits the first page of the
    // log.
    int FailStartDocAt, FailStartPageAt, FailEndPageAt, FailEndDocAt;
    bool WithLog;
    std::vector<std::string> Boxes;
    std::vector<std::string> Calls;
};

TEST_F(ReportPrintTest, EveryPrinterFailureShowsItsMessageAtItsStep) {
    // Three rows, two lines a page: the report takes pages 1 and 2, a log of three lines the
    // next two. Injected failures hold from their call on.
    const std::vector<std::string> report = {"StartDoc", "StartPage", "TextOut",
                                             "TextOut",  "EndPage",   "StartPage",
                                             "TextOut",  "EndPage",   "EndDoc"};
    // For failures in the log's document: the whole report succeeds first, and only the calls
    // after it differ.
    auto then = [&](std::vector<std::string> tail) {
        std::vector<std::string> calls = report;
        calls.insert(calls.end(), tail.begin(), tail.end());
        return calls;
    };
    // Failed text metrics or a failed StartDoc end the print before the log is offered, though a
    // log exists. A full page that cannot be ended shows its message twice, because the loop stops
    // and the closing step tries EndPage again. No case expects the erase offer: a log whose
    // printing failed at some step is kept.
    const std::vector<TFailureCase> cases = {
        {"text metrics",
         true,
         0,
         0,
         0,
         0,
         true,
         {"Couldn't read text metrics for this printer"},
         {}},
        {"the report's document", false, 1, 0, 0, 0, true, {StartDocBox}, {"StartDoc!"}},
        {"the report's first page: the document is ended, the log offered",
         false,
         0,
         1,
         0,
         0,
         false,
         {StartPageBox},
         {"StartDoc", "StartPage!", "EndDoc"}},
        {"a later page: the loop ends, the page and the document are ended",
         false,
         0,
         2,
         0,
         0,
         false,
         {StartPageBox},
         {"StartDoc", "StartPage", "TextOut", "TextOut", "EndPage", "StartPage!", "EndPage",
          "EndDoc"}},
        {"ending a full page: one more attempt, then the document",
         false,
         0,
         0,
         1,
         0,
         false,
         {EndPageBox, EndPageBox},
         {"StartDoc", "StartPage", "TextOut", "TextOut", "EndPage!", "EndPage!", "EndDoc"}},
        {"ending the last page",
         false,
         0,
         0,
         2,
         0,
         false,
         {EndPageBox},
         {"StartDoc", "StartPage", "TextOut", "TextOut", "EndPage", "StartPage", "TextOut",
          "EndPage!", "EndDoc"}},
        {"ending the report: printing goes on with the log, which is then not offered for erasing",
         false,
         0,
         0,
         0,
         1,
         true,
         {EndDocBox, PrintLogBox, EndDocBox},
         {"StartDoc", "StartPage", "TextOut", "TextOut", "EndPage", "StartPage", "TextOut",
          "EndPage", "EndDoc!", "StartDoc", "StartPage", "TextOut", "TextOut", "EndPage",
          "StartPage", "TextOut", "EndPage", "EndDoc!"}},
        {"the log's document: the log is closed",
         false,
         2,
         0,
         0,
         0,
         true,
         {PrintLogBox, StartDocBox},
         then({"StartDoc!"})},
        {"the log's first page: the log is closed",
         false,
         0,
         3,
         0,
         0,
         true,
         {PrintLogBox, StartPageBox},
         then({"StartDoc", "StartPage!"})},
        {"a later page of the log: its document is ended, the log kept",
         false,
         0,
         4,
         0,
         0,
         true,
         {PrintLogBox, StartPageBox},
         then({"StartDoc", "StartPage", "TextOut", "TextOut", "EndPage", "StartPage!", "EndDoc"})},
        {"ending a full page of the log",
         false,
         0,
         0,
         3,
         0,
         true,
         {PrintLogBox, EndPageBox, EndPageBox},
         then({"StartDoc", "StartPage", "TextOut", "TextOut", "EndPage!", "EndPage!", "EndDoc"})},
        {"ending the log's document",
         false,
         0,
         0,
         0,
         2,
         true,
         {PrintLogBox, EndDocBox},
         then({"StartDoc", "StartPage", "TextOut", "TextOut", "EndPage", "StartPage", "TextOut",
               "EndPage", "EndDoc!"})},
    };
    // Three rows, the last one empty: it still gets a TextOut of its own and fills a line, which
    // is what brings up the second page.
    Fill({"Hourvane Report", "Current date=Tuesday, 12/22/2026", ""});
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Printer() = TRecordingPrinter{};
        // Two lines a page with the printer's default metrics, the layout that the expected calls
        // are written for.
        Printer().VertRes = 200;
        Printer().FailTextMetrics = c.FailTextMetrics;
        Printer().FailStartDocAt = c.FailStartDocAt;
        Printer().FailStartPageAt = c.FailStartPageAt;
        Printer().FailEndPageAt = c.FailEndPageAt;
        Printer().FailEndDocAt = c.FailEndDocAt;
        std::remove(Dir.File("hourvane.log").c_str());
        if (c.WithLog) {
            Dir.Write("hourvane.log", "one\r\ntwo\r\nthree\r\n");
        }
        // The answers follow from the expected boxes, in the same order: Yes to printing the log,
        // so that its own failures are reached, and OK to each error message.
        for (const std::string& box : c.Boxes) {
            if (box == PrintLogBox) {
                Backend.AnswerBox(IDYES);
            } else if (box == EraseLogBox) {
                Backend.AnswerBox(IDNO);
            } else {
                Backend.AnswerBox(IDOK);
            }
        }
        const std::size_t boxesBefore = Backend.Boxes().size();
        PrintReport(*Dialog, Setup, Session);
        std::vector<std::string> boxes;
        for (std::size_t i = boxesBefore; i < Backend.Boxes().size(); ++i) {
            const TRecordedBox& box = Backend.Boxes()[i];
            boxes.push_back(box.Text);
            EXPECT_EQ(box.Owner, Dialog.get());
            // The two questions are checked for type and caption in the log tests. Printer errors
            // differ from them, and from the erase errors, in having an empty caption.
            if (box.Text != PrintLogBox && box.Text != EraseLogBox) {
                EXPECT_EQ(box.Type, MB_OK) << box.Text;
                EXPECT_EQ(box.Caption, "") << box.Text << ": the application's caption";
            }
        }
        EXPECT_EQ(boxes, c.Boxes);
        EXPECT_EQ(CallNames(), c.Calls);
        EXPECT_EQ(Printer().DeletedDCs, 1) << "the context is released on every path";
        // The record is cleared after a failed print as after a good one, so the next case starts
        // without a chosen printer.
        EXPECT_EQ(Setup.DevMode, nullptr);
        EXPECT_EQ(Setup.DC, nullptr);
        EXPECT_EQ(Dialog->SendDlgItemMessage(ReportList, LB_GETCOUNT), 3) << "list unchanged";
    }
}

}  // namespace
