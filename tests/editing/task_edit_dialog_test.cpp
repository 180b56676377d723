#include "editing/task_edit_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "resources/module.h"
#include "resources/templates.h"
#include "tests/support/scripted_backend.h"

namespace {

TTaskName Record(const std::string& text) {
    TTaskName name;
    std::memcpy(name.Text, text.data(), std::min(text.size(), sizeof name.Text - 1));
    return name;
}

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
    backend.OnDialog(TaskEditTemplate, std::move(steps));
    TTaskEditDialog editor(nullptr, "TASKEDIT", name, workType, minutes);
    return editor.Execute();
}

class TaskEditDialogTest : public testing::Test {
  protected:
    void SetUp() override { SetResourceModule(&ProgramModule()); }

    int Run(TTaskName& name, int16_t& workType, int32_t minutes,
            std::function<void(TUser&)> steps) {
        return RunEditor(Backend, name, workType, minutes, std::move(steps));
    }

    TScriptedBackend Backend;
};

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
        EXPECT_EQ(workType, c.WorkType);
    }
}

struct TClampCase {
    int16_t Stored;
    const char* Shown;
    int16_t AfterCancel;
};

TEST_F(TaskEditDialogTest, TheConstructorHoldsTheWorkTypeInRangeEvenThroughCancel) {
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
        TScriptedBackend backend;
        if (c.Reset != nullptr) {
            backend.AnswerBox(IDOK);
        }
        TTaskName name = Record("Old name");
        int16_t workType = 12;
        EXPECT_EQ(RunEditor(backend, name, workType, 0,
                            [&](TUser& u) {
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

struct TWidthCase {
    int Id;
    std::string Typed;
    std::string Kept;
};

// The fields do not scroll, so each takes what its width shows: with the scripted backend's
// advance of 7 pixels a character, 34 characters in line 1, 47 in line 2, 3 in the work type.
TEST_F(TaskEditDialogTest, EachFieldTakesNoMoreThanItsWidthShows) {
    const std::string e = "\xC3\xA9";
    const std::vector<TWidthCase> cases = {
        {TaskEditLine1Edit, std::string(40, 'a'), std::string(34, 'a')},
        {TaskEditLine1Edit, std::string(34, 'a'), std::string(34, 'a')},
        {TaskEditLine1Edit, Repeat(e, 40), Repeat(e, 34)},
        {TaskEditLine2Edit, std::string(60, 'b'), std::string(47, 'b')},
        {TaskEditWorkTypeEdit, "12345", "123"},
        {TaskEditWorkTypeEdit, "-5", "-5"},
    };
    for (const TWidthCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        TTaskName name = Record("");
        int16_t workType = 0;
        std::string kept;
        Run(name, workType, 0, [&](TUser& u) {
            Backend.ClearStateChanges();
            u.Type(c.Id, c.Typed);
            kept = u.Text(c.Id);
            // The field is told when it keeps less than was typed.
            bool told = false;
            for (const auto& change : Backend.StateChanges()) {
                told |= change.Id == c.Id && change.Aspect == TAspect::Text;
            }
            EXPECT_EQ(told, kept != c.Typed);
            u.Escape();
        });
        EXPECT_EQ(kept, c.Kept);
    }
}

struct TForeignCase {
    const char* Name;
    std::function<void(TUser&)> Edit;
    std::string Record;  // after OK
};

// A name written on another system is Windows-1252. It is shown and edited as UTF-8; an edited
// name is stored in UTF-8 throughout, an untouched one keeps its bytes.
TEST_F(TaskEditDialogTest, ANameFromAnotherSystemIsEditedAsUtf8AndKeptAsItWasOtherwise) {
    const std::string foreign = Filled("Caf\xE9", "\xE9t\xE9 " + std::string(33, 'x'));
    const std::string cafe = "Caf\xC3\xA9";
    const std::vector<TForeignCase> cases = {
        {"line 2 edited", [](TUser& u) { u.Type(TaskEditLine2Edit, "Tea"); }, Filled(cafe, "Tea")},
        {"line 1 edited", [](TUser& u) { u.Type(TaskEditLine1Edit, "Tea"); },
         Filled("Tea", "\xC3\xA9t\xC3\xA9 " + std::string(28, 'x'))},
        {"untouched: its bytes, line 2 cut at 34", [](TUser&) {},
         Filled("Caf\xE9", "\xE9t\xE9 " + std::string(30, 'x'))},
    };
    for (const TForeignCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskName name = Record(foreign);
        int16_t workType = 3;
        std::string shown1;
        Run(name, workType, 0, [&](TUser& u) {
            shown1 = u.Text(TaskEditLine1Edit);
            c.Edit(u);
            u.Click(IDOK);
        });
        EXPECT_EQ(shown1, cafe);
        EXPECT_EQ(std::string(name.Text), c.Record);
    }
}

TEST(TaskEditDialogDeathTest, EditingATaskThatIsNotThereStopsWithASentence) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FreeTaskTable();
    EXPECT_DEATH(EditTask(nullptr, 1), "EditTask\\(1\\): no such task among 0");
    EXPECT_DEATH(EditTask(nullptr, 0), "no such task");
}

}  // namespace
