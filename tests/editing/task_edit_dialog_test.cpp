#include "editing/task_edit_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "resources/module.h"
#include "resources/templates.h"
#include "shell/base/text_bytes.h"
#include "shell/scripted/scripted_backend.h"

namespace {

// Copies at most sizeof Text - 1 bytes, so a longer text is cut and the last byte is left alone.
// No terminator is written: reading name.Text back as a C string relies on the bytes a new
// TTaskName starts with.
TTaskName Record(const std::string& text) {
    TTaskName name;
    std::memcpy(name.Text, text.data(), std::min(text.size(), sizeof name.Text - 1));
    return name;
}

// Repeats whole strings, so a multi-byte letter stays intact: a two-byte letter 13 times is 26
// bytes. Zero or negative times give an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

std::string Filled(const std::string& line1, const std::string& line2) {
    return line1 + std::string(25 - line1.size(), ' ') + line2;
}

// Runs the editor on `name` and `workType` with the user's steps; returns its result.
int RunEditor(TScriptedBackend& backend, TTaskName& name, int16_t& workType, int32_t minutes,
              std::function<void(TUser&)> steps) {
    // The steps are registered first because Execute does not return until the dialog has closed.
    // The editor writes to the caller's own name and workType, which is how the tests see what it
    // stored.
    backend.OnDialog(TaskEditTemplate, std::move(steps));
    TTaskEditDialog editor(nullptr, "TASKEDIT", name, workType, minutes);
    return editor.Execute();
}

// googletest builds a new fixture for each test, so recorded boxes do not carry over between
// tests. Inside a table-driven test the rows share one Backend, and its boxes add up from row to
// row.
class TaskEditDialogTest : public testing::Test {
  protected:
    // The editor is asked for by template name, so the module is set before a test body builds
    // one.
    void SetUp() override { SetResourceModule(&ProgramModule()); }

    // Uses the fixture's Backend. A test that needs a box count per row calls RunEditor with a
    // backend of its own instead.
    int Run(TTaskName& name, int16_t& workType, int32_t minutes,
            std::function<void(TUser&)> steps) {
        return RunEditor(Backend, name, workType, minutes, std::move(steps));
    }

    TScriptedBackend Backend;
};

// One stored record with its minutes, and the four texts the dialog must show on opening. Record
// holds the raw bytes, blank fill included.
struct TOpeningCase {
    const char* Name;
    std::string Record;
    int16_t WorkType;
    int32_t Minutes;
    const char* Line1;
    const char* Line2;
    const char* Type;
    const char* TimeSoFar;
};

TEST_F(TaskEditDialogTest, OpensWithTheNameSplitIntoItsLinesAndTheTimeSoFar) {
    const std::vector<TOpeningCase> cases = {
        {"one line", "Budget", 1, 0, "Budget", "", "1", "Time So Far: 0 hours 0 minutes"},
        {"two lines", Filled("Mail", "Inbox"), 2, 250, "Mail", "Inbox", "2",
         "Time So Far: 4 hours 10 minutes"},
        {"a short line 1 keeps its blanks", "Mail  ", 0, 59, "Mail  ", "", "0",
         "Time So Far: 0 hours 59 minutes"},
        {"exactly 25 characters lose the fill", Filled("Alpha", ""), 0, 60, "Alpha", "", "0",
         "Time So Far: 1 hours 0 minutes"},
        {"a blank line 1", Filled("", "Beta"), 99, 0, "", "Beta", "99",
         "Time So Far: 0 hours 0 minutes"},
        {"blanks inside line 1 stay", Filled("A  B", " C"), 5, 0, "A  B", " C", "5",
         "Time So Far: 0 hours 0 minutes"},
        {"negative minutes truncate toward zero", "Fix", 3, -90, "Fix", "", "3",
         "Time So Far: -1 hours -30 minutes"},
        {"line 1 of 25 letters runs into line 2", std::string(25, 'x') + "yz", 0, 0,
         "xxxxxxxxxxxxxxxxxxxxxxxxx", "yz", "0", "Time So Far: 0 hours 0 minutes"},
        // 12 two-byte letters and one more straddling the border: line 2 starts with it.
        {"a UTF-8 letter across the border", std::string(12 * 2, 'a') + "\xC3\xA9" + "b", 0, 0,
         "aaaaaaaaaaaaaaaaaaaaaaaa",
         "\xC3\xA9"
         "b",
         "0", "Time So Far: 0 hours 0 minutes"},
    };
    for (const TOpeningCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskName name = Record(c.Record);
        int16_t workType = c.WorkType;
        std::string line1, line2, type, time;
        // Run returns the id of the button that ended the dialog. The texts must be read before
        // that click, while the dialog is still open.
        EXPECT_EQ(Run(name, workType, c.Minutes,
                      [&](TUser& u) {
                          line1 = u.Text(TaskEditLine1Edit);
                          line2 = u.Text(TaskEditLine2Edit);
                          type = u.Text(TaskEditWorkTypeEdit);
                          time = u.Text(TaskEditTimeSoFarText);
                          u.Click(IDCANCEL);
                      }),
                  IDCANCEL);
        EXPECT_EQ(line1, c.Line1);
        EXPECT_EQ(line2, c.Line2);
        EXPECT_EQ(type, c.Type);
        EXPECT_EQ(time, c.TimeSoFar);
        EXPECT_EQ(std::string(name.Text), c.Record) << "Cancel stores nothing";
        // The work types in this table lie within 0 to 99, so the constructor has nothing to clamp
        // and the value must come back unchanged.
        EXPECT_EQ(workType, c.WorkType);
    }
}

// Shown is the text of the field. AfterCancel is the caller's variable, which the constructor has
// already overwritten by the time the user can cancel.
struct TClampCase {
    int16_t Stored;
    const char* Shown;
    int16_t AfterCancel;
};

TEST_F(TaskEditDialogTest, TheConstructorHoldsTheWorkTypeInRangeEvenThroughCancel) {
    // The values lie on both sides of the bounds and at the ends of int16_t: 100 is the first to
    // be pulled down to 99, -1 the first to be pulled up to 0.
    const std::vector<TClampCase> cases = {
        {120, "99", 99}, {100, "99", 99},  {99, "99", 99},    {0, "0", 0},
        {-1, "0", 0},    {-32768, "0", 0}, {32767, "99", 99},
    };
    for (const TClampCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        TTaskName name = Record("Budget");
        int16_t workType = c.Stored;
        std::string shown;
        Run(name, workType, 0, [&](TUser& u) {
            shown = u.Text(TaskEditWorkTypeEdit);
            u.Escape();
        });
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(workType, c.AfterCancel);
        EXPECT_TRUE(Backend.Boxes().empty()) << "the constructor's clamp is silent";
    }
}

// What the user types and what OK must leave behind. Type is text rather than a number, so that
// blanks, letters and too many digits can be tried.
struct TOkCase {
    const char* Name;
    std::string Line1;
    std::string Line2;
    const char* Type;
    std::string Record;  // what OK stores
    int16_t WorkType;
    const char* Reset;  // the reset message, or nullptr for none
};

TEST_F(TaskEditDialogTest, OkStoresTheRecordLayoutAndTheClampedWorkType) {
    const std::string letters30 = "abcdefghijklmnopqrstuvwxyzABCD";
    const std::string letters40 = letters30 + "EFGHIJKLMN";
    const std::string e = "\xC3\xA9";  // é
    const std::vector<TOkCase> cases = {
        {"six letters alone", "Budget", "", "4", "Budget", 4, nullptr},
        {"six letters over two", "Budget", "ab", "4", Filled("Budget", "ab"), 4, nullptr},
        {"both lines empty", "", "", "0", "", 0, nullptr},
        {"a line 2 under an empty line 1", "", "Beta", "1", Filled("", "Beta"), 1, nullptr},
        {"blanks are stored as typed", "  a ", " b ", "1", Filled("  a ", " b "), 1, nullptr},
        {"line 1 of blanks alone", "   ", "", "1", "   ", 1, nullptr},
        {"line 1 of 30 keeps 24", letters30, "", "1", letters30.substr(0, 24), 1, nullptr},
        {"line 2 of 40 keeps 34", "x", letters40, "1", Filled("x", letters40.substr(0, 34)), 1,
         nullptr},
        {"the longest record is 59 characters", letters30, letters40, "1",
         Filled(letters30.substr(0, 24), letters40.substr(0, 34)), 1, nullptr},
        {"a letter at the limit is not split", std::string(23, 'a') + e, "", "1",
         std::string(23, 'a'), 1, nullptr},
        {"line 1 keeps twelve two-byte letters", Repeat(e, 13), "", "1", Repeat(e, 12), 1, nullptr},
        {"line 2 keeps seventeen", "x", Repeat(e, 18), "1", Filled("x", Repeat(e, 17)), 1, nullptr},
        {"control characters are dropped", "a\tb\x1A", "c\r\nd\x7F", "1", Filled("ab", "cd"), 1,
         nullptr},
        {"work type 150 is held at 99", "T", "", "150", "T", 99, "Work type reset to 99"},
        {"work type 100 is held at 99", "T", "", "100", "T", 99, "Work type reset to 99"},
        {"work type -5 is held at 0", "T", "", "-5", "T", 0, "Work type reset to 0"},
        {"work type 99", "T", "", "99", "T", 99, nullptr},
        {"work type with blanks before it", "T", "", " 7", "T", 7, nullptr},
        {"a work type that is no number", "T", "", "x1", "T", 0, nullptr},
        {"an empty work type", "T", "", "", "T", 0, nullptr},
        // The field shows three digits: the fourth is not taken.
        {"four digits keep three", "T", "", "1234", "T", 99, "Work type reset to 99"},
    };
    for (const TOkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A backend per row lets the check below expect exactly one box, whatever rows ran before.
        TScriptedBackend backend;
        // The reset box comes up while OK is being handled, inside Execute, so its answer has to
        // be queued before the run.
        if (c.Reset != nullptr) {
            backend.AnswerBox(IDOK);
        }
        // Neither the old name nor 12 is an expected result in the table, so a value that was not
        // stored shows up as a failure.
        TTaskName name = Record("Old name");
        int16_t workType = 12;
        EXPECT_EQ(RunEditor(backend, name, workType, 0,
                            [&](TUser& u) {
                                // Type replaces the text of a field rather than adding to it, so
                                // typing an empty string clears the field.
                                u.Type(TaskEditLine1Edit, c.Line1)
                                    .Type(TaskEditLine2Edit, c.Line2)
                                    .Type(TaskEditWorkTypeEdit, c.Type);
                                u.Click(IDOK);
                            }),
                  IDOK);
        EXPECT_EQ(std::string(name.Text), c.Record);
        EXPECT_EQ(workType, c.WorkType);
        if (c.Reset != nullptr) {
            ASSERT_EQ(backend.Boxes().size(), 1u);
            const TRecordedBox& box = backend.Boxes().back();
            EXPECT_EQ(box.Text, c.Reset);
            EXPECT_EQ(box.Caption, "Work type bound reset");
            EXPECT_EQ(box.Type, MB_OK);
            EXPECT_EQ(box.OwnerTemplate, "TASKEDIT");
        }
    }
}

// Leave is a plain function pointer, so the lambdas in the table must not capture anything.
struct TLeaveCase {
    const char* Name;
    void (*Leave)(TUser&);
    int Result;
};

TEST_F(TaskEditDialogTest, EnterIsOkAndEveryOtherWayOutStoresNothing) {
    const std::vector<TLeaveCase> cases = {
        {"Enter in a field", [](TUser& u) { u.Enter(); }, IDOK},
        {"Cancel", [](TUser& u) { u.Click(IDCANCEL); }, IDCANCEL},
        {"Escape", [](TUser& u) { u.Escape(); }, IDCANCEL},
        {"the window's close button", [](TUser& u) { u.Close(); }, IDCANCEL},
    };
    for (const TLeaveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskName name = Record(Filled("Mail", "Inbox"));
        int16_t workType = 2;
        EXPECT_EQ(Run(name, workType, 0,
                      [&](TUser& u) {
                          u.Type(TaskEditLine1Edit, "Post")
                              .Type(TaskEditLine2Edit, "")
                              .Type(TaskEditWorkTypeEdit, "7")
                              .Focus(TaskEditLine1Edit);
                          c.Leave(u);
                      }),
                  c.Result);
        const bool stored = c.Result == IDOK;
        EXPECT_EQ(std::string(name.Text), stored ? "Post" : Filled("Mail", "Inbox"));
        EXPECT_EQ(workType, stored ? 7 : 2);
    }
}

TEST_F(TaskEditDialogTest, OkWithoutChangesGivesTheRecordBackByteForByte) {
    const std::vector<std::string> records = {
        "",
        "Budget",
        "Mail  ",
        Filled("Mail", "Inbox"),
        Filled("", "Beta"),
        Filled(" lead", "  two  "),
        Filled(std::string(24, 'x'), std::string(34, 'y')),
        Filled("\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC 12"),
        // Windows-1252 bytes of a file written elsewhere go back as they came.
        Filled("Caf\xE9", "\xE9t\xE9 \x80"),
    };
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        TTaskName name = Record(record);
        int16_t workType = 42;
        EXPECT_EQ(Run(name, workType, 10, [](TUser& u) { u.Click(IDOK); }), IDOK);
        EXPECT_EQ(std::string(name.Text), record);
        EXPECT_EQ(workType, 42);
    }
}

// Kept is what the field shows after the last key and, for the two name lines, also what OK
// stores.
struct TTypingCase {
    const char* Name;
    int Id;
    std::string Typed;  // key by key, after a click into the field
    std::string Kept;
};

// Each field refuses what its line could not store: line 1 takes 24 bytes, line 2 34, never
// half a character, the work type what its width shows (3 digits). What is shown is kept.
TEST_F(TaskEditDialogTest, AFieldRefusesWhatItsLineCouldNotStoreSoOkKeepsWhatItShows) {
    const std::string han = "\xE6\xBC\xA2";
    // One literal is broken after \x9F because the e that follows is a hex digit and would be read
    // into the escape. That text has 26 bytes, and the 24th is the i it is kept up to. Nine
    // three-byte characters need 27 bytes, so eight remain. In the work type field the opening 0
    // is one of the three characters, so 1 and 2 get in and 3, 4 and 5 are refused.
    const std::vector<TTypingCase> cases = {
        {"34 letters in line 1 keep 24", TaskEditLine1Edit, "Customer support tickets and calls",
         "Customer support tickets"},
        {"42 letters in line 2 keep 34", TaskEditLine2Edit,
         "Customer support tickets and calls, mail", "Customer support tickets and calls"},
        {"26 bytes of accented letters keep 24", TaskEditLine1Edit,
         "Gr\xC3\xBC\xC3\x9F"
         "e aus K\xC3\xB6ln, Z\xC3\xBCrich",
         "Gr\xC3\xBC\xC3\x9F"
         "e aus K\xC3\xB6ln, Z\xC3\xBCri"},
        {"three-byte characters, never split", TaskEditLine1Edit, Repeat(han, 9), Repeat(han, 8)},
        // A click leaves the caret after the 0 the field opens with.
        {"the work type", TaskEditWorkTypeEdit, "12345", "012"},
    };
    for (const TTypingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskName name = Record("");
        int16_t workType = 0;
        std::string shown;
        Run(name, workType, 0, [&](TUser& u) {
            u.Focus(c.Id);
            // Sends one whole character per Keys call, as a keyboard would, using the byte length
            // of the character at the front. The loop relies on that length being above zero to
            // come to an end.
            for (std::size_t at = 0; at < c.Typed.size();) {
                const std::size_t length = CharacterBytes(c.Typed.substr(at), 1);
                u.Keys(c.Typed.substr(at, length));
                at += length;
            }
            shown = u.Text(c.Id);
            u.Click(IDOK);
        });
        EXPECT_EQ(shown, c.Kept);
        if (c.Id == TaskEditLine1Edit) {
            EXPECT_EQ(std::string(name.Text), c.Kept);
        } else if (c.Id == TaskEditLine2Edit) {
            EXPECT_EQ(std::string(name.Text), Filled("", c.Kept));
        }
    }
}

// A paste is held the same way: what fits goes in, the text after the caret stays.
TEST_F(TaskEditDialogTest, APastePastTheLimitKeepsWhatFits) {
    TTaskName name = Record(Filled("Mail", "Inbox"));
    int16_t workType = 0;
    std::string shown;
    Run(name, workType, 0, [&](TUser& u) {
        // One Keys call carries the 30 letters, unlike the key-by-key test, so the field has to
        // take a part of its input rather than refuse it whole.
        u.Keys(std::string(30, 'p'));  // over line 1's whole text, selected as it opens
        shown = u.Text(TaskEditLine1Edit);
        u.Click(IDOK);
    });
    EXPECT_EQ(shown, std::string(24, 'p'));
    // One blank of fill follows the 24 letters, and Inbox stays at byte 25.
    EXPECT_EQ(std::string(name.Text), Filled(std::string(24, 'p'), "Inbox"));
}

struct TForeignCase {
    const char* Name;
    std::function<void(TUser&)> Edit;
    std::string Record;  // after OK
};

// A name written on another system is Windows-1252, shown and edited as UTF-8. A line the user
// leaves as it is keeps every character: the record stays UTF-8 when both lines fit in it,
// else it stays Windows-1252 with the edited line in it.
TEST_F(TaskEditDialogTest, ANameFromAnotherSystemLosesNoCharacterOfALineNotEdited) {
    const std::string longLine2 = "\xE9t\xE9 " + std::string(33, 'x');  // 37 bytes, 39 in UTF-8
    const std::string foreign = Filled("Caf\xE9", longLine2);
    const std::string cafe = "Caf\xC3\xA9";
    const std::vector<TForeignCase> cases = {
        {"line 2 edited: UTF-8 throughout", [](TUser& u) { u.Type(TaskEditLine2Edit, "Tea"); },
         Filled(cafe, "Tea")},
        {"line 1 edited: line 2 is too long in UTF-8, so all stays Windows-1252",
         [](TUser& u) { u.Type(TaskEditLine1Edit, "T\xC3\xA9"); }, Filled("T\xE9", longLine2)},
        {"untouched: its bytes", [](TUser&) {}, foreign},
    };
    for (const TForeignCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskName name = Record(foreign);
        int16_t workType = 3;
        std::string shown1, shown2;
        Run(name, workType, 0, [&](TUser& u) {
            shown1 = u.Text(TaskEditLine1Edit);
            shown2 = u.Text(TaskEditLine2Edit);
            c.Edit(u);
            u.Click(IDOK);
        });
        EXPECT_EQ(shown1, cafe);
        EXPECT_EQ(shown2, TextAsUtf8(longLine2));
        EXPECT_EQ(std::string(name.Text), c.Record);
        EXPECT_TRUE(Backend.Boxes().empty());
    }
}

// "Überweisungen für Gebühr" is 24 bytes in Windows-1252 and 27 in UTF-8.
TEST_F(TaskEditDialogTest, EditingLine2OfAWindows1252NameKeepsLine1Whole) {
    // Broken after \xDC because the b that follows is a hex digit. Three of the letters take one
    // byte here and two in UTF-8, so a line that exactly fills its 24 bytes has no room to be
    // converted.
    const std::string line1 =
        "\xDC"
        "berweisungen f\xFCr Geb\xFChr";
    ASSERT_EQ(line1.size(), 24u);
    TTaskName name = Record(Filled(line1, "Konto"));
    int16_t workType = 0;
    Run(name, workType, 0, [&](TUser& u) {
        u.Tab().Keys("Konten");
        u.Click(IDOK);
    });
    EXPECT_EQ(std::string(name.Text), Filled(line1, "Konten"));

    // A character Windows-1252 has not cannot join it: the user is told before anything is
    // stored, and shortens line 1 (selected for it) so that the name fits in UTF-8.
    Backend.AnswerBox(IDOK);
    std::string selected;
    Run(name, workType, 0, [&](TUser& u) {
        u.Tab().Keys("\xCE\xA9mega");
        u.Click(IDOK);
        const TControl& field = u.Window().Control(TaskEditLine1Edit);
        selected = field.Text.substr(field.SelStart, field.SelEnd - field.SelStart);
        u.Keys("Geb\xC3\xBChr");
        u.Click(IDOK);
    });
    // The first run in this test used the same Backend, so a count of one also shows that it
    // raised no box.
    ASSERT_EQ(Backend.Boxes().size(), 1u);
    EXPECT_EQ(Backend.Boxes()[0].Text, "Line 1 of this name is too long: shorten it to 24 bytes.");
    EXPECT_EQ(Backend.Boxes()[0].Caption, "Hourvane Task Edit");
    EXPECT_EQ(Backend.Boxes()[0].Type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(selected, TextAsUtf8(line1));
    EXPECT_EQ(std::string(name.Text), Filled("Geb\xC3\xBChr", "\xCE\xA9mega"));
}

// A record is read one way, as a whole: line 1 "Café" in UTF-8 beside a Windows-1252 line 2
// makes the record Windows-1252, which the list shows as "CafÃ©"; so does the editor, and
// editing line 2 keeps line 1 reading as it did. A typed line that fits its 24 bytes only in
// Windows-1252 is taken whole, and the record stays Windows-1252.
TEST_F(TaskEditDialogTest, ARecordIsShownOneWayAndATypedLineIsTakenWhole) {
    const std::string utf8Line1 = "Caf\xC3\xA9";
    const std::string typed =
        "\xC3\x9C"
        "berweisungen f\xC3\xBCr Geb\xC3\xBChr";  // 27 bytes
    // Before and After are stored bytes; Shown1 and Shown2 are the UTF-8 texts of the fields on
    // opening.
    struct TCase {
        const char* Name;
        std::string Before;
        std::string Shown1, Shown2;
        std::function<void(TUser&)> Edit;
        std::string After;
    };
    const std::vector<TCase> cases = {
        {"line 2 edited", Filled(utf8Line1, "\xE9t\xE9"), "Caf\xC3\x83\xC2\xA9",
         "\xC3\xA9t\xC3\xA9", [](TUser& u) { u.Type(TaskEditLine2Edit, "Tea"); },
         Filled("Caf\xC3\x83\xC2\xA9", "Tea")},
        {"line 1 typed to 24 Windows-1252 bytes", Filled("Konto", "\xE9t\xE9"), "Konto",
         "\xC3\xA9t\xC3\xA9", [&](TUser& u) { u.Type(TaskEditLine1Edit, typed); },
         Filled("\xDC"
                "berweisungen f\xFCr Geb\xFChr",
                "\xE9t\xE9")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskName name = Record(c.Before);
        // Taken before Run, which rewrites name.
        const std::string listed = TextAsUtf8(DisplayName(name));
        int16_t workType = 0;
        std::string shown1, shown2, typed1;
        Run(name, workType, 0, [&](TUser& u) {
            shown1 = u.Text(TaskEditLine1Edit);
            shown2 = u.Text(TaskEditLine2Edit);
            c.Edit(u);
            typed1 = u.Text(TaskEditLine1Edit);
            u.Click(IDOK);
        });
        EXPECT_EQ(listed, shown1 + " - " + shown2) << "the list and the editor agree";
        EXPECT_EQ(shown2, c.Shown2);
        EXPECT_EQ(shown1, c.Shown1);
        EXPECT_EQ(std::string(name.Text), c.After);
        EXPECT_EQ(TextAsUtf8(DisplayName(name)).substr(0, typed1.size()), typed1);
        EXPECT_TRUE(Backend.Boxes().empty());
    }
}

// Needs no fixture, since EditTask must stop before a dialog is opened. The threadsafe style
// starts the test program anew for the child instead of going on from the fork.
TEST(TaskEditDialogDeathTest, EditingATaskThatIsNotThereStopsWithASentence) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TTaskTable empty;
    // The expected text is a regular expression matched against stderr, hence the escaped
    // parentheses. In an empty table both 1 and 0 are out of range.
    EXPECT_DEATH(EditTask(nullptr, empty, 1), "EditTask\\(1\\): no such task among 0");
    EXPECT_DEATH(EditTask(nullptr, empty, 0), "no such task");
}

}  // namespace
