// Message boxes, nested modal dialogs, Save As, the print dialogs and the main frame.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>

#include "resources/module.h"
#include "resources/templates.h"
#include "shell/print/qt_printer.h"
#include "shell/qt/qt_title_bar.h"
#include "tests/qt/qt_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using DialogsTest = QtBackendTest;

// A row pairs a box type with the look the widget must have and the code that each way of
// answering must return. The answer to Enter follows the default button, the answer to Escape does
// not: with Yes as the default they are IDYES and IDNO, with No as the default both are IDNO.
struct TBoxCase {
    const char* Name;
    unsigned Type;
    // Compared as a whole set, so one button too many fails the row as much as one too few.
    QMessageBox::StandardButtons Buttons;
    QMessageBox::Icon Icon;
    QMessageBox::StandardButton Default;
    int EnterAnswer;
    int EscapeAnswer;  // and the close button's
};

// An OK box has a single button, so Enter, Escape and close must agree on IDOK there. The third
// row, where Yes is the default, is the one that tells the answer to Enter from the answer to
// Escape.
const TBoxCase BoxCases[] = {
    {"OK", MB_OK, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, IDOK, IDOK},
    {"OK, exclamation", MB_OK | MB_ICONEXCLAMATION, QMessageBox::Ok, QMessageBox::Warning,
     QMessageBox::Ok, IDOK, IDOK},
    {"Yes/No, question", MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No,
     QMessageBox::Question, QMessageBox::Yes, IDYES, IDNO},
    {"Yes/No, question, No default", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
     QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No, IDNO, IDNO},
    {"Yes/No, exclamation, No default", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2,
     QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QMessageBox::No, IDNO, IDNO},
};

// Five rows times three ways of answering make fifteen boxes, a new one each time because one
// answer closes the box.
TEST_F(DialogsTest, MessageBoxesHaveTheButtonsAndDefaultOfTheirType) {
    enum class TAnswerBy { Enter, Escape, Close };
    for (const TBoxCase& row : BoxCases) {
        for (const TAnswerBy by : {TAnswerBy::Enter, TAnswerBy::Escape, TAnswerBy::Close}) {
            SCOPED_TRACE(std::string(row.Name) + (by == TAnswerBy::Enter    ? ", Enter"
                                                  : by == TAnswerBy::Escape ? ", Escape"
                                                                            : ", closed"));
            // The step has to be registered first, because ShowMessageBox does not return until
            // the box is answered, and the box can be inspected only while it is open. The step
            // runs inside that call, so the references it captures to row and by are still valid.
            Then([&](QWidget& window) {
                auto* box = dynamic_cast<QMessageBox*>(&window);
                // A failed ASSERT inside a lambda returns from the lambda alone, not from the
                // test; here it keeps the lines below from using a null box.
                ASSERT_NE(box, nullptr);
                QMessageBox::StandardButtons buttons;
                // Builds the set from the buttons really present in the box. standardButton maps
                // each to its flag, so a Yes and a No button join to Yes | No in whatever order
                // the box holds them.
                for (QAbstractButton* button : box->buttons()) {
                    buttons |= box->standardButton(button);
                }
                EXPECT_EQ(buttons, row.Buttons);
                EXPECT_EQ(box->icon(), row.Icon);
                EXPECT_EQ(box->standardButton(box->defaultButton()), row.Default);
                // Being the default button and having the focus are separate states in Qt, and
                // keys go to the focus widget, so both must point at the same button.
                EXPECT_EQ(QApplication::focusWidget(), box->defaultButton());
                // The window manager's close answers as Escape does: No on a Yes/No box.
                if (by == TAnswerBy::Escape) {
                    Key(window, Qt::Key_Escape);
                } else if (by == TAnswerBy::Close) {
                    box->close();
                } else {
                    Key(window, Qt::Key_Return);
                }
            });
            const int expected = by == TAnswerBy::Enter ? row.EnterAnswer : row.EscapeAnswer;
            EXPECT_EQ(
                Backend.ShowMessageBox(nullptr, "Erase ALL TASKS?", "Hourvane Clear All", row.Type),
                expected);
        }
    }
}

// The end of the run closes an open box without a click: the backend says it was not
// answered, and the host's MessageBox gives its Escape answer, never the default Yes.
TEST_F(DialogsTest, ABoxClosedByTheEndOfTheRunIsUnanswered) {
    for (const TBoxCase& row : BoxCases) {
        SCOPED_TRACE(row.Name);
        // RunEnded is called while ShowMessageBox is still waiting, so the call has to come back
        // without any key or click.
        Then([&](QWidget&) { Backend.RunEnded(); });
        // 0 is no button's code, so a caller can tell it from an answer. It is the same for each
        // row, also for the OK boxes, whose Escape answer would be IDOK.
        EXPECT_EQ(Backend.ShowMessageBox(nullptr, "Do you want to change the system time?",
                                         "Hourvane Time/Date Edit", row.Type),
                  0);
    }
}

// Two texts reach the widget changed: an empty caption becomes one space, and a carriage return
// becomes a newline. The first half calls the backend with an empty caption, the second goes
// through a dialog's MessageBox without naming one.
TEST_F(DialogsTest, MessageBoxTitleNeverLooksEmptyAndCarriageReturnBreaksTheLine) {
    Then([&](QWidget& window) {
        auto* box = dynamic_cast<QMessageBox*>(&window);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral(" "));
        EXPECT_EQ(box->text(),
                  QStringLiteral("Hourvane is already running.\nFinish that copy first."));
        // With Qt's default, AutoText, a message that looks like HTML would be drawn as rich text,
        // where a newline no longer breaks the line.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        Key(window, Qt::Key_Return);
    });
    EXPECT_EQ(Backend.ShowMessageBox(
                  nullptr, "Hourvane is already running.\rFinish that copy first.", "", MB_OK),
              IDOK);
    // A box that names no caption takes the application's name, which is empty.
    TApplication application;
    TProbeDialog owner(nullptr, DateTimeTemplate);
    // Steps nest as the windows do: the outer one runs when the owner opens, and it registers the
    // inner one for the box before MessageBox blocks.
    Then([&](QWidget& window) {
        Then([&](QWidget& boxWindow) {
            EXPECT_EQ(boxWindow.windowTitle(), QStringLiteral(" "));
            EXPECT_EQ(boxWindow.parentWidget(), &window) << "the box belongs to its owner";
            Key(boxWindow, Qt::Key_Return);
        });
        EXPECT_EQ(owner.MessageBox("Error: Can't open HOURVANE.TSK for output"), IDOK);
        // The box is gone by now but its owner is still open; without this key Execute would not
        // return.
        Key(window, Qt::Key_Escape);
    });
    owner.Execute();
}

// As on Wayland: a modal dialog and its box draw the frame's bar in frameless windows, the
// caption without buttons, and a box without a caption keeps its bar empty.
TEST_F(DialogsTest, DialogsAndBoxesDrawTheFramesTitleBarWhereTheFrameDoes) {
    // Set before the dialog and the box are shown, since the choice decides their window flags and
    // the room kept for the bar.
    Backend.SetOwnTitleBars(true);
    TApplication application;
    TProbeDialog editor(nullptr, DateTimeTemplate);
    // Used for the dialog and the box alike. It searches direct children only, so a bar deeper in
    // the widget tree would not count, and a second bar fails the test too.
    auto expectOwnBar = [](QWidget& window) {
        EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
        std::vector<const TTitleBarView*> bars;
        for (const QObject* child : window.children()) {
            if (const auto* bar = dynamic_cast<const TTitleBarView*>(child)) {
                bars.push_back(bar);
            }
        }
        ASSERT_EQ(bars.size(), 1u);
        // The bar starts one pixel below the window's top edge and is two pixels narrower than the
        // window: in a window 300 wide it is 298 wide.
        EXPECT_EQ(bars.front()->geometry().top(), 1);
        EXPECT_EQ(bars.front()->width(), window.width() - 2);
    };
    Then([&](QWidget& window) {
        expectOwnBar(window);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("HOURVANE DATE/TIME EDIT"));
        // The template's client stands below the bar.
        const QWidget* month = Widget(editor, DateTimeMonthEdit);
        ASSERT_NE(month, nullptr);
        // The template knows nothing of the bar, so the controls must be moved down by its margin,
        // or the topmost ones would lie beneath it.
        EXPECT_GE(month->geometry().top(), TTitleBarView::Margins().top());
        Then([&](QWidget& box) {
            expectOwnBar(box);
            // Trimmed because a missing caption arrives as a single space, not as an empty string.
            EXPECT_EQ(box.windowTitle().trimmed(), QString());
            // A message box arranges its contents with a Qt layout, so the room for the bar shows
            // in the contents margins and not in the position of a control.
            EXPECT_GE(box.contentsMargins().top(), TTitleBarView::Margins().top());
            Key(box, Qt::Key_Return);
        });
        EXPECT_EQ(editor.MessageBox("Error: Can't open HOURVANE.TSK for output"), IDOK);
        Key(window, Qt::Key_Escape);
    });
    EXPECT_EQ(editor.Execute(), IDCANCEL);
    Backend.SetOwnTitleBars(false);
}

// The report's print button opens a second dialog and then a box, both from inside the report's
// notification handler. Each of the three waits must give its own code: IDCANCEL for the inner
// dialog, IDOK for the box, IDOK for the report.
TEST_F(DialogsTest, ModalDialogsNestAndReturnTheirOwnCodes) {
    TProbeDialog report(nullptr, ReportTemplate);
    // -1 is neither of the codes expected below, so a handler that did not run shows up as a wrong
    // result.
    int innerResult = -1;
    int boxAnswer = -1;
    report.OnNotify = [&](TProbeDialog& self, int id, int) {
        // Returning false leaves the command to the platform's handling, which is what closes the
        // report on IDOK at the end; true says the command is dealt with.
        if (id != ReportPrintButton) {
            return false;
        }
        TProbeDialog inner(&self, DateTimeTemplate);
        innerResult = inner.Execute();
        boxAnswer = self.MessageBox("Printer not wide enough - narrow mode engaged.",
                                    "Hourvane Printout", MB_OK);
        return true;
    };
    Then([&](QWidget& window) {
        Then([&](QWidget& innerWindow) {
            EXPECT_TRUE(innerWindow.isModal());
            EXPECT_EQ(innerWindow.parentWidget(), &window);
            Key(innerWindow, Qt::Key_Escape);
        });
        // Registered beside the step for the inner dialog, not within it. Steps are used up in the
        // order they were registered, so the first window to open, the dialog, gets the Escape and
        // the second, the box, gets the Return.
        Then([&](QWidget& box) { Key(box, Qt::Key_Return); });
        // The click comes back only after the handler has run, with both inner windows closed, so
        // their results can be checked on the next lines.
        Click(*Widget(report, ReportPrintButton));
        EXPECT_EQ(innerResult, IDCANCEL);
        EXPECT_EQ(boxAnswer, IDOK);
        // The outer dialog works on after the inner one has gone.
        EXPECT_TRUE(window.isVisible());
        Click(*Widget(report, IDOK));
    });
    EXPECT_EQ(report.Execute(), IDOK);
}

// Pairs of description and pattern, each part ended by a NUL. The last \0 and the literal's own
// terminator together form the empty string that ends the list. Treated as an ordinary C string it
// would stop after the first description. FilterIndex counts the pairs from 1, so 2 is All Files.
constexpr char Filter[] = "Text File(*.TXT)\0*.txt\0All Files(*.*)\0*.*\0";

// Holds the buffers together with the record that points into them. A copy's Record would still
// point at the File and Title of the original, so each test builds its own in place.
struct TSaveRecord {
    explicit TSaveRecord(const std::string& folder) : Folder(folder + "/") {
        // File is input and output at once: the proposed name goes in and the full chosen path
        // comes out. MaxFile is therefore the size of the buffer, not the length of the name.
        std::strcpy(File, "hourvane.txt");
        Record.Filter = Filter;
        Record.FilterIndex = 1;
        Record.File = File;
        Record.MaxFile = sizeof File;
        Record.FileTitle = Title;
        Record.MaxFileTitle = sizeof Title;
        Record.InitialDir = Folder.c_str();
        Record.DefExt = "txt";
        Record.Flags = OFN_PATHMUSTEXIST;
    }
    // A member, because InitialDir is set from its c_str(), which holds only while the string
    // lives and is not changed.
    std::string Folder;
    char File[256] = {};
    char Title[256] = {};
    TOpenFileName Record;
};

// The name is the one Qt gives the field inside its own file dialog. A native dialog has no such
// child, and findChild then returns null, so callers check the result before using it.
QLineEdit* FileNameEdit(QWidget& window) {
    return window.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

TEST_F(DialogsTest, SaveAsOffersTheRecordAndAddsTheDefaultExtension) {
    TTempDir folder;
    folder.Write("taken.txt", "old");
    struct TCase {
        const char* Name;
        const char* Typed;
        int Filter;  // 0: as offered
        const char* Chosen;
    };
    // The added extension comes from DefExt, not from the filter: "notes" under All Files still
    // becomes notes.txt. "taken.txt" has an extension and stays as typed; since the flags hold no
    // OFN_OVERWRITEPROMPT, it is accepted without a box. A null Typed accepts the proposed name.
    for (const TCase& row : {TCase{"preset", nullptr, 0, "hourvane.txt"},
                             TCase{"no extension", "report", 0, "report.txt"},
                             TCase{"all files, no extension", "notes", 2, "notes.txt"},
                             TCase{"existing file, no question", "taken.txt", 0, "taken.txt"}}) {
        SCOPED_TRACE(row.Name);
        // A new record for each row, because the call writes the path, the title and the filter
        // index back into it.
        TSaveRecord save(folder.Path());
        Then([&](QWidget& window) {
            auto* dialog = dynamic_cast<QFileDialog*>(&window);
            ASSERT_NE(dialog, nullptr);
            // Each pair becomes Qt's form, the description followed by the pattern in parentheses.
            // "*.*" turns into "*", which also matches names without a dot.
            EXPECT_EQ(dialog->nameFilters(),
                      (QStringList{QStringLiteral("Text File(*.TXT) (*.txt)"),
                                   QStringLiteral("All Files(*.*) (*)")}));
            // The dialog shows the descriptions alone; the first pair is selected.
            EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("Text File(*.TXT)"));
            EXPECT_EQ(dialog->directory().absolutePath().toStdString(), folder.Path());
            EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("txt"));
            QLineEdit* name = FileNameEdit(window);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), QStringLiteral("hourvane.txt"));
            if (row.Filter != 0) {
                // Filter counts from 1 as FilterIndex does, the list from 0: 2 picks element 1,
                // All Files.
                dialog->selectNameFilter(dialog->nameFilters().at(row.Filter - 1));
            }
            if (row.Typed != nullptr) {
                name->setText(QString::fromLatin1(row.Typed));
            }
            QTest::keyClick(name, Qt::Key_Return);
        });
        ASSERT_TRUE(GetSaveFileName(save.Record));
        // For "report" the File buffer gets the folder's path with report.txt at its end, and the
        // Title buffer gets report.txt alone.
        EXPECT_EQ(std::string(save.File), folder.File(row.Chosen));
        EXPECT_EQ(std::string(save.Title), row.Chosen);
        EXPECT_EQ(save.Record.FilterIndex, row.Filter != 0 ? row.Filter : 1);
    }
    // Choosing an existing file only returns its name; its contents stay untouched until a caller
    // writes.
    EXPECT_EQ(folder.Read("taken.txt"), "old");
}

// TSaveRecord sets OFN_PATHMUSTEXIST, so a name in a missing folder brings up a box and leaves the
// dialog open behind it.
TEST_F(DialogsTest, SaveAsRefusesAPathInAMissingFolder) {
    TTempDir folder;
    TSaveRecord save(folder.Path());
    Then([&](QWidget& window) {
        Then([&](QWidget& box) {
            EXPECT_NE(
                dynamic_cast<QMessageBox*>(&box)->text().indexOf(QStringLiteral("does not exist")),
                -1);
            Key(box, Qt::Key_Return);
        });
        QLineEdit* name = FileNameEdit(window);
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(folder.File("missing/report.txt")));
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(window.isVisible()) << "the dialog took a path whose folder is missing";
        // Nothing was accepted, so the dialog is still waiting. Rejecting it lets GetSaveFileName
        // return, with false.
        dynamic_cast<QDialog&>(window).reject();
    });
    EXPECT_FALSE(GetSaveFileName(save.Record));
    // Neither the refusal nor the cancel may create the folder as a side effect.
    EXPECT_FALSE(folder.Exists("missing"));
}

// Asks twice about the same name: the first answer, No, must return to the dialog, and the second,
// Yes, must accept.
TEST_F(DialogsTest, SaveAsAsksBeforeReplacingOnlyWhenTheRecordAsks) {
    TTempDir folder;
    folder.Write("taken.txt", "old");
    TSaveRecord save(folder.Path());
    save.Record.Flags |= OFN_OVERWRITEPROMPT;
    Then([&](QWidget& window) {
        Then([&](QWidget& box) {
            auto* question = dynamic_cast<QMessageBox*>(&box);
            ASSERT_NE(question, nullptr);
            // The user types "taken", yet the question names taken.txt: the extension has to be
            // added before the search for an existing file, since "taken" itself does not exist.
            EXPECT_NE(question->text().indexOf(QStringLiteral("taken.txt")), -1);
            Key(box, Qt::Key_Return);  // No is the default
        });
        QLineEdit* name = FileNameEdit(window);
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("taken"));
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(window.isVisible());
        // The first box has used up its step, so the second Return needs a new one, registered
        // before the key is sent.
        Then([&](QWidget& box) {
            Click(*dynamic_cast<QMessageBox&>(box).button(QMessageBox::Yes));
        });
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_TRUE(GetSaveFileName(save.Record));
    EXPECT_EQ(std::string(save.File), folder.File("taken.txt"));
}

constexpr unsigned ReportPrintFlags =
    PD_RETURNDC | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;

// Gives an empty string when the dialog has no such box, so that a comparison with a printer's
// name fails instead of following a null pointer.
QString PrinterChoice(QWidget& window) {
    auto* printers = window.findChild<QComboBox*>(QStringLiteral("printers"));
    return printers != nullptr ? printers->currentText() : QString();
}

QLineEdit* OutputFileEdit(QWidget& window) {
    return window.findChild<QLineEdit*>(QStringLiteral("filename"));
}

// Has to return void, because ASSERT_NE leaves the function with a plain return.
void AcceptPrintDialog(QWidget& window) {
    auto* buttons = window.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    Click(*buttons->button(QDialogButtonBox::Ok));
}

TEST_F(DialogsTest, PrintDialogKeepsThePdfPrinterAndOffersNoPageRange) {
    TTempDir folder;
    TPrintDlg record;
    record.Flags = ReportPrintFlags;
    record.ProposedOutputFile = folder.File("hourvane.pdf");
    Then([&](QWidget& window) {
        auto* dialog = dynamic_cast<QPrintDialog*>(&window);
        ASSERT_NE(dialog, nullptr);
        // Only on a machine without printers is the PDF entry sure to be the current one;
        // otherwise the choice depends on what is installed, and these checks are skipped.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            EXPECT_EQ(PrinterChoice(window), QStringLiteral("Print to File (PDF)"));
            ASSERT_NE(OutputFileEdit(window), nullptr);
            EXPECT_EQ(OutputFileEdit(window)->text().toStdString(), folder.File("hourvane.pdf"));
        }
        // The option stays on although the flags hold PD_HIDEPRINTTOFILE, because Qt's dialog
        // lists the PDF printer only with it.
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        auto* range = window.findChild<QWidget*>(QStringLiteral("gbPrintRange"));
        ASSERT_NE(range, nullptr);
        // isHidden asks whether the group box itself was hidden; a false isVisible could also come
        // from a hidden parent.
        EXPECT_TRUE(range->isHidden()) << "the dialog offers a page range";
        AcceptPrintDialog(window);
    });
    ASSERT_TRUE(PrintDlg(record));
    ASSERT_NE(record.DC, nullptr);
    // The record holds the settings through a base type. The cast shares ownership, so the printer
    // behind settings lives on even if the record lets go of it.
    const auto settings = std::dynamic_pointer_cast<TQtPrinterSettings>(record.DevMode);
    ASSERT_NE(settings, nullptr);
    // Both blocks are one object, so resetting only one of them would keep the chosen printer
    // alive.
    EXPECT_EQ(record.DevNames, record.DevMode);
    EXPECT_EQ(settings->Printer()->printRange(), QPrinter::AllPages);
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        EXPECT_EQ(settings->Printer()->outputFormat(), QPrinter::PdfFormat);
        EXPECT_EQ(settings->Printer()->outputFileName().toStdString(), folder.File("hourvane.pdf"));
    }

    // Cancelling leaves the record as it was.
    const auto before = record.DevMode;
    // Emptied first, so that a device context made in spite of the cancel would show. before keeps
    // the settings alive, and the comparison below asks for the very same object, not an equal
    // one.
    record.DC.reset();
    Then([](QWidget& window) { dynamic_cast<QDialog&>(window).reject(); });
    EXPECT_FALSE(PrintDlg(record));
    EXPECT_EQ(record.DevMode, before);
    EXPECT_EQ(record.DC, nullptr);
}

// Three dialogs share one record. Setup chooses chosen.pdf, the print dialog must show it again,
// and once the record is released the proposal, hourvane.pdf, must be back. ProposedOutputFile
// stays the same throughout, so the choice can only travel in what the first call stored.
TEST_F(DialogsTest, PrinterSetupCarriesIntoTheNextPrintUntilTheRecordIsReleased) {
    TTempDir folder;
    TPrintDlg record;
    record.ProposedOutputFile = folder.File("hourvane.pdf");
    record.Flags = ReportPrintFlags | PD_PRINTSETUP;
    Then([&](QWidget& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Print Setup"));
        // Qt labels this button Print by default, which would be wrong for a dialog that prints
        // nothing.
        EXPECT_EQ(window.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text(),
                  QStringLiteral("OK"));
        // The PDF printer, which every machine has, is the last choice.
        auto* printers = window.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->count() - 1);
        QLineEdit* file = OutputFileEdit(window);
        ASSERT_NE(file, nullptr);
        // Unlike the proposed name on purpose: the next dialog can show it only if it reads the
        // stored settings.
        file->setText(QString::fromStdString(folder.File("chosen.pdf")));
        AcceptPrintDialog(window);
    });
    PrintDlg(record);

    record.Flags &= ~PD_PRINTSETUP;
    Then([&](QWidget& window) {
        EXPECT_EQ(OutputFileEdit(window)->text().toStdString(), folder.File("chosen.pdf"));
        AcceptPrintDialog(window);
    });
    ASSERT_TRUE(PrintDlg(record));

    // Releasing the device context and both blocks returns to the default printer.
    record.DC.reset();
    record.DevMode.reset();
    record.DevNames.reset();
    Then([&](QWidget& window) {
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            EXPECT_EQ(OutputFileEdit(window)->text().toStdString(), folder.File("hourvane.pdf"));
        }
        dynamic_cast<QDialog&>(window).reject();
    });
    EXPECT_FALSE(PrintDlg(record));
}

// No ProposedOutputFile is set here, so the name has to come from the backend's default.
TEST_F(DialogsTest, PrintDialogProposesAFileInTheFolderTheProgramStartedIn) {
    TPrintDlg record;
    record.Flags = ReportPrintFlags;
    Then([&](QWidget& window) {
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            EXPECT_EQ(OutputFileEdit(window)->text(), Backend.DefaultPrintFile());
        }
        dynamic_cast<QDialog&>(window).reject();
    });
    EXPECT_FALSE(PrintDlg(record));
    EXPECT_EQ(QFileInfo(Backend.DefaultPrintFile()).absolutePath(), QDir::currentPath());
}

// The main frame: a caption and nothing else, sized around the client, placed by the program,
// with the icon "A"; a close request from the window manager is the client's command 2.
class TProbeFrame : public TFrameWindow {
  public:
    TProbeFrame(TWindow* client) : TFrameWindow(nullptr, "Hourvane", client) {}
    void SetupWindow() override {
        // The base class goes first, because the rectangle read next must already have its final
        // size. Only the position changes, to 120, 90; width and height are passed back as they
        // were.
        TFrameWindow::SetupWindow();
        const TRect rect = GetWindowRect();
        SetWindowPos(120, 90, rect.Width(), rect.Height(), 0x021C);
    }
};

class TProbeApp : public TApplication {
  public:
    // The client is made first because the frame takes it in its constructor. Style and icon are
    // set before the frame is handed over as the main window.
    void InitMainWindow() override {
        Client = std::make_unique<TProbeDialog>(nullptr, MainTemplate);
        Frame = std::make_unique<TProbeFrame>(Client.get());
        // Clears bits 16 to 19 and keeps the rest: 0x00CF0000 would become 0x00C00000.
        Frame->AttrStyle() &= 0xFFF0FFFF;
        Frame->SetIcon(FrameIcon);
        SetMainWindow(Frame.get());
    }
    // Declared before Frame and so destroyed after it, since members go in reverse order and the
    // frame was given a plain pointer to the client.
    std::unique_ptr<TProbeDialog> Client;
    std::unique_ptr<TProbeFrame> Frame;
};

struct TFrameCase {
    const char* Name;
    bool OwnTitleBar;  // as on Wayland
};

// On Wayland the frame draws its own title bar, above the client, in a frameless window, so
// that neither Qt's title bar nor a compositor's adds buttons that the frame must not have.
TEST_F(DialogsTest, TheFrameHasACaptionOnlyAndItsCloseEndsTheRun) {
    const TFrameCase cases[] = {{"the window manager's title bar", false},
                                {"its own title bar", true}};
    for (const TFrameCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Backend.SetOwnTitleBars(c.OwnTitleBar);
        // A new application for each case, because the step ends the run by closing its frame.
        TProbeApp application;
        Then([&](QWidget& window) {
            const Qt::WindowFlags flags = window.windowFlags();
            // The two hints exclude each other: the title comes either from the window manager or
            // from the frame's own bar.
            EXPECT_EQ(bool(flags & Qt::WindowTitleHint), !c.OwnTitleBar);
            EXPECT_EQ(bool(flags & Qt::FramelessWindowHint), c.OwnTitleBar);
            EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
            EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
            EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
            EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
            EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the frame can be resized";
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Hourvane"));
            EXPECT_FALSE(window.windowIcon().isNull());

            QWidget* client = Backend.WindowWidget(*application.Client);
            ASSERT_NE(client, nullptr);
            EXPECT_EQ(client->parentWidget(), &window);
            // The client fills the frame, or the frame below its own title bar.
            const QMargins bar = c.OwnTitleBar ? TTitleBarView::Margins() : QMargins();
            // Compares two truth values. With its own bar the top margin must exceed a line of
            // text; without one it is 0 and must not.
            EXPECT_EQ(c.OwnTitleBar, bar.top() > window.fontMetrics().height())
                << "a title bar without room for its title";
            EXPECT_EQ(client->pos(), QPoint(bar.left(), bar.top()));
            EXPECT_EQ(window.size(), client->size().grownBy(bar));
            const TSize clientSize = Backend.WindowSize(*application.Client);
            EXPECT_EQ(client->size(), QSize(clientSize.cx, clientSize.cy));

            // The position asked for in TProbeFrame::SetupWindow. frameGeometry includes a window
            // manager's bar, so it is the outer corner that must land there.
            EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(120, 90));
            // The host counted on the size the frame has, its own title bar included.
            const TRect rect = application.Frame->GetWindowRect();
            EXPECT_EQ(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                      window.frameGeometry());
            const TSize counted = Backend.WindowSize(*application.Frame);
            EXPECT_EQ(QSize(counted.cx, counted.cy), window.frameGeometry().size());

            // The frame passes the keys to its client.
            EXPECT_EQ(QApplication::focusWidget(), Widget(*application.Client, MainTaskList));
            // Comes last, because it ends the run and the checks above need the frame open.
            window.close();
        });
        EXPECT_EQ(application.Run(), 0);
        // A close from outside ends the run whatever the client is doing; its handlers are not
        // asked, since in a mode Cancel would only leave the mode.
        EXPECT_TRUE(application.Client->Notifications.empty());
        EXPECT_EQ(application.Client->Result(), IDCANCEL);
        EXPECT_TRUE(application.Frame->IsClosed());
        EXPECT_TRUE(RunHasEnded());
    }
}

// On Wayland no window has a close button of its own, so a close that reaches a dialog or a box
// is the compositor's, from outside: it ends the run as a close of the frame does, without the
// dialog's command 2, and the box gives its unanswered answer. Elsewhere a dialog's close stays
// its command 2 (InputTest) and a Yes/No box ignores it.
TEST_F(DialogsTest, WhereWindowsHaveNoCloseButtonAClosedDialogOrBoxEndsTheRun) {
    struct TCase {
        const char* Name;
        bool InBox;  // the close reaches the box above the dialog, not the dialog
    };
    const TCase cases[] = {{"the dialog", false}, {"the Yes/No box above it", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Backend.SetOwnTitleBars(true);
        TProbeApp application;
        int dialogResult = -1;
        int boxAnswer = -1;
        std::vector<TNotification> dialogNotifications;
        const auto closeFromOutside = [](QWidget& window) {
            window.close();
            // Lets events that the close has queued be delivered before the step goes on.
            QCoreApplication::processEvents();
        };
        // Three steps, one inside the other, for the frame, the dialog and the box. The close
        // happens in the innermost window, and the waits then have to unwind outwards: MessageBox,
        // Execute, Run.
        Then([&](QWidget&) {
            TProbeDialog editor(application.Client.get(), DateTimeTemplate);
            Then([&](QWidget& window) {
                if (!c.InBox) {
                    closeFromOutside(window);
                    // Without this the step would go on to open a box over the dialog it has just
                    // closed.
                    return;
                }
                Then(closeFromOutside);
                boxAnswer = editor.MessageBox("Do you want to change the system time?",
                                              "Hourvane Time/Date Edit", MB_YESNO);
            });
            dialogResult = editor.Execute();
            // Copied out because editor is destroyed at the end of this step, before the checks
            // after Run.
            dialogNotifications = editor.Notifications;
        });
        EXPECT_EQ(application.Run(), 0);
        EXPECT_TRUE(RunHasEnded());
        EXPECT_TRUE(application.Frame->IsClosed());
        // The same in both cases: closing just the box must take the dialog beneath it down as
        // well.
        EXPECT_EQ(dialogResult, IDCANCEL);
        EXPECT_TRUE(dialogNotifications.empty()) << "the close came to the dialog as command 2";
        // -1 remains when no box was opened. A closed one gives IDNO, the Escape answer of a
        // Yes/No box.
        EXPECT_EQ(boxAnswer, c.InBox ? IDNO : -1);
        EXPECT_TRUE(application.Client->Notifications.empty());
    }
    Backend.SetOwnTitleBars(false);
}

}  // namespace
