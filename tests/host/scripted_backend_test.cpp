// The scripted backend holds a test to its script: unexpected dialogs and boxes, steps left
// over, the recording printer and Save As.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/host/host_fixture.h"

namespace {

// ---- The scripted backend holds the test to its script.

TEST_F(DialogHostTest, ScriptedBackendFailsForAnUnexpectedDialogNamingIt) {
    // No opening of CHILD is scripted, so the backend reports a failure and closes the dialog as
    // cancelled. Execute therefore returns instead of waiting for a user.
    TFormDialog dialog(nullptr, "CHILD");
    int result = -1;
    EXPECT_NONFATAL_FAILURE(result = dialog.Execute(), "unexpected dialog CHILD");
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogHostTest, ScriptedBackendFailsForADialogLeftOpenNamingIt) {
    TFormDialog dialog;
    int result = -1;
    // The step types but presses nothing that closes the dialog, so it is still open when the
    // script runs out.
    Backend.OnDialog("FORM", [](TUser& user) { user.Type(101, "x"); });
    EXPECT_NONFATAL_FAILURE(result = dialog.Execute(), "dialog FORM is still open after its steps");
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogHostTest, ScriptedBackendFailsForAnUnexpectedOrIllFittingBox) {
    TFormDialog dialog;
    dialog.Create();
    int answer = 0;
    // Even an unscripted box has to give the caller an answer: No for a Yes/No box, OK for an OK
    // box, so the code under test never goes on with an unintended Yes.
    EXPECT_NONFATAL_FAILURE(answer = dialog.MessageBox("Sure?", "Q", MB_YESNO),
                            "unexpected message box \"Sure?\"");
    EXPECT_EQ(answer, IDNO);
    EXPECT_NONFATAL_FAILURE(answer = dialog.MessageBox("Error: x", nullptr, MB_OK),
                            "unexpected message box \"Error: x\"");
    EXPECT_EQ(answer, IDOK);
    // IDYES does not fit the next box, which has only an OK button. The misfit shows when the box
    // opens, not when the answer is queued.
    Backend.AnswerBox(IDYES);
    EXPECT_NONFATAL_FAILURE(dialog.MessageBox("Only OK"), "is not a button of message box");
    // The texts are recorded for failed boxes too, in the order shown.
    EXPECT_EQ(Backend.BoxTexts(), (std::vector<std::string>{"Sure?", "Error: x", "Only OK"}));
}

// A box is the host's own message-box dialog, driven by the user's keys: Enter presses the
// default button, Escape gives No on a Yes/No box and OK on an OK box.
TEST_F(DialogHostTest, ScriptedBoxesAnsweredWithKeysGiveTheTypesDefaultAndEscapeAnswer) {
    TFormDialog dialog;
    dialog.Create();
    // Each answer is queued before the box it is for and used up by it, so the pairs must stay
    // together and in this order.
    Backend.AnswerBoxWithEnter();
    EXPECT_EQ(dialog.MessageBox("Sure?", "Q", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
    Backend.AnswerBoxWithEnter();
    EXPECT_EQ(dialog.MessageBox("Sure?", "Q", MB_YESNO | MB_ICONQUESTION), IDYES);
    Backend.AnswerBoxWithEscape();
    EXPECT_EQ(dialog.MessageBox("Error: x"), IDOK);
    Backend.AnswerBoxWithEscape();
    EXPECT_EQ(dialog.MessageBox("Sure?", "Q", MB_YESNO), IDNO);
    // The box's dialog is no dialog of the program's: it is not among those opened.
    EXPECT_EQ(Backend.DialogsOpened(), std::vector<std::string>{"FORM"});
}

TEST_F(DialogHostTest, ScriptedBackendFailsForScriptLeftOverAndLateSteps) {
    // The leftovers are reported when the inner backend is destroyed, so its whole life has to lie
    // within the statement the macro watches.
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedBackend inner;
            inner.OnDialog("FORM", [](TUser&) {});
        },
        "scripted opening(s) of dialog FORM did not happen");
    EXPECT_NONFATAL_FAILURE(
        {
            TScriptedBackend inner;
            inner.AnswerBox(IDOK);
        },
        "message box answer(s) were not used");
    TFormDialog dialog;
    // Click(IDOK) closes the dialog, so the chained Click(2) finds it closed and is reported
    // rather than silently dropped.
    Backend.OnDialog("FORM", [](TUser& user) { user.Click(IDOK).Click(2); });
    EXPECT_NONFATAL_FAILURE(dialog.Execute(), "Click(2) in dialog FORM, which is closed already");
}

TEST_F(DialogHostTest, RecordingPrinterRecordsPagesAndInjectedFailures) {
    TPrintDlg record;
    record.Flags = PD_RETURNDC | PD_NOPAGENUMS;
    ASSERT_TRUE(PrintDlg(record));
    ASSERT_TRUE(record.DC);
    TRecordingPrinter& printer = Backend.Printer();
    // The failure is set after the DC was handed out and still applies to it: the first EndPage
    // succeeds, the second gives a value of 0 or less.
    printer.FailEndPageAt = 2;
    TTextMetric metrics;
    EXPECT_TRUE(record.DC->GetTextMetrics(metrics));
    EXPECT_EQ(metrics.tmHeight, 50);
    EXPECT_EQ(record.DC->GetDeviceCaps(HORZRES), 2400);
    EXPECT_GT(record.DC->StartDoc({"Hourvane Report"}), 0);
    EXPECT_GT(record.DC->StartPage(), 0);
    record.DC->TextOut(0, 0, "line 1");
    EXPECT_GT(record.DC->EndPage(), 0);
    EXPECT_GT(record.DC->StartPage(), 0);
    record.DC->TextOut(0, 50, "line 2");
    EXPECT_LE(record.DC->EndPage(), 0);
    // Dropping the DC is what counts as deleting it, as DeletedDCs shows below.
    record.DC.reset();
    // The second page is kept although its EndPage failed.
    EXPECT_EQ(printer.Pages, (std::vector<std::vector<std::string>>{{"line 1"}, {"line 2"}}));
    // Seven calls: StartDoc, then StartPage, TextOut and EndPage twice. The metrics and device
    // caps queries are not counted, and index 6 is the EndPage that failed.
    ASSERT_EQ(printer.Calls.size(), 7u);
    EXPECT_EQ(printer.Calls[0].Text, "Hourvane Report");
    EXPECT_TRUE(printer.Calls[6].Failed);
    EXPECT_EQ(printer.DeletedDCs, 1);
    EXPECT_EQ(Backend.PrintDlgCalls(), std::vector<unsigned>{PD_RETURNDC | PD_NOPAGENUMS});
}

TEST_F(DialogHostTest, SaveAsIsScriptedAndRecorded) {
    char file[64] = "hourvane.txt";
    TOpenFileName record;
    record.Filter = "Text files (*.txt)\0*.txt\0";
    record.File = file;
    record.MaxFile = sizeof file;
    record.DefExt = "txt";
    record.Flags = OFN_OVERWRITEPROMPT;
    // The handler stands for the user: it writes the chosen path into the caller's buffer, and its
    // return value is the dialog's answer. The 11 bytes of this path, terminator included, fit the
    // 64 of the buffer.
    Backend.OnSaveAs([](TOpenFileName& r) {
        std::strcpy(r.File, "/tmp/x.txt");
        return true;
    });
    EXPECT_TRUE(GetSaveFileName(record));
    EXPECT_STREQ(file, "/tmp/x.txt");
    ASSERT_EQ(Backend.SaveAsCalls().size(), 1u);
    // The record shows the request as it came in: each NUL of the filter appears as a bar, and
    // File is the name from before the handler overwrote the buffer.
    EXPECT_EQ(Backend.SaveAsCalls()[0].Filter, "Text files (*.txt)|*.txt|");
    EXPECT_EQ(Backend.SaveAsCalls()[0].File, "hourvane.txt");
    EXPECT_EQ(Backend.SaveAsCalls()[0].DefExt, "txt");
    // Set to true first, so that the false below must come from the call. The one scripted answer
    // is used up by now.
    bool chosen = true;
    EXPECT_NONFATAL_FAILURE(chosen = GetSaveFileName(record), "unexpected Save As dialog");
    EXPECT_FALSE(chosen);
}

}  // namespace
