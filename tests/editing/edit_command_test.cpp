/*
 * Checks the query that asks how to edit the task list, and the addition of a task through the
 * editor dialog. Most of the addition tests load a table from the text of a task file, script what
 * the user types, run the command and compare the table, written out again as file text, with the
 * expected text. The fixture keeps the table, the backend and the owner window that these steps
 * share. The scripted steps must be set before the command runs, since they play while its dialog
 * is open.
 */
#include "editing/edit_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/run.h"
#include "resources/module.h"
#include "resources/templates.h"
#include "shell/scripted/scripted_backend.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds the first line of a task file. The part of the number before the point is the count of
// tasks, so "2.0" stands before two tasks; the list position follows after 40 blanks.
std::string Header(const std::string& number, int listTop) {
    return number + std::string(40, ' ') + std::to_string(listTop) + "\r\n";
}

// A table loaded from a task file in a folder of its own; the owner of the boxes is a dialog
// window that stands for the main dialog.
class EditCommandTest : public testing::Test {
  protected:
    void SetUp() override {
        SetResourceModule(&ProgramModule());
        // LoadTaskFile finds the task file through this folder, so it is set before a test can
        // call Load.
        Run.ProgramDirectory = Dir.Path() + "/";
    }
    // Runs even when an ASSERT has ended the test body early, so the table is freed then too.
    void TearDown() override { FreeTaskTable(TaskTable); }

    // An empty text writes no file, and loading must still report Loaded.
    void Load(const std::string& taskFile) {
        if (!taskFile.empty()) {
            Dir.Write("hourvane.tsk", taskFile);
        }
        ASSERT_EQ(LoadTaskFile(Run), TLoadResult::Loaded);
    }

    // Adds a task typed as the user types it; OK or Cancel as asked.
    TAddResult Add(const std::string& line1, const std::string& line2, const std::string& type,
                   bool ok = true) {
        // The texts are captured by copy, so the stored script does not depend on the arguments of
        // this call.
        Backend.OnDialog(TaskEditTemplate, [=](TUser& u) {
            u.Type(TaskEditLine1Edit, line1)
                .Type(TaskEditLine2Edit, line2)
                .Type(TaskEditWorkTypeEdit, type);
            u.Click(ok ? IDOK : IDCANCEL);
        });
        return AddTaskWithEditor(Owner, TaskTable);
    }

    TTempDir Dir;
    TFakeDosServices Clock;
    // Declared before Owner, so the backend exists when the window is built and is destroyed after
    // it.
    TScriptedBackend Backend;
    TWindow Owner{nullptr};
    TRun Run;
    // A reference into Run, which must therefore be declared first: what LoadTaskFile puts into
    // Run is the table the tests edit.
    TTaskTable& TaskTable = Run.TaskTable;
};

TEST_F(EditCommandTest, TheQueryOffersAddRemoveAndModify) {
    struct TCase {
        char Letter;
        TEditChoice Choice;
    };
    for (const TCase c : {TCase{'A', TEditChoice::Add}, TCase{'R', TEditChoice::Remove},
                          TCase{'M', TEditChoice::Modify}}) {
        SCOPED_TRACE(c.Letter);
        std::string caption, prompt, buttons;
        Backend.OnDialog(Query3Template, [&](TUser& u) {
            caption = u.Window().Caption();
            prompt = u.Text(Query3PromptText);
            buttons = u.Text(IDOK) + "|" + u.Text(Query3Button2) + "|" + u.Text(Query3Button3);
            // The letters are those after the & in the button texts. The texts are read first
            // because this key answers the query.
            u.Alt(c.Letter);
        });
        EXPECT_EQ(AskEditChoice(Owner), c.Choice);
        EXPECT_EQ(caption, "Hourvane Task Edit");
        EXPECT_EQ(prompt, "Edit Task");
        EXPECT_EQ(buttons, "&Add|&Remove|&Modify");
    }
    Backend.OnDialog(Query3Template, [](TUser& u) { u.Escape(); });
    EXPECT_EQ(AskEditChoice(Owner), TEditChoice::None);
}

TEST_F(EditCommandTest, AnAdditionBecomesTheLastTaskWithTheFormerLastOnTop) {
    Load(Header("2.0", 1) + "Budget\r\n1,30\r\nMail                     Inbox\r\n2,-5\r\n");
    std::string timeSoFar, line1;
    Backend.OnDialog(TaskEditTemplate, [&](TUser& u) {
        timeSoFar = u.Text(TaskEditTimeSoFarText);
        line1 = u.Text(TaskEditLine1Edit);
        u.Type(TaskEditLine1Edit, "Phone")
            .Type(TaskEditLine2Edit, "Customers")
            .Type(TaskEditWorkTypeEdit, "3")
            .Enter();
    });
    EXPECT_EQ(AddTaskWithEditor(Owner, TaskTable), TAddResult::Added);
    EXPECT_EQ(timeSoFar, "Time So Far: 0 hours 0 minutes");
    EXPECT_EQ(line1, "");
    // The count goes from 2 to 3, and the list position becomes the old count, 2, which is the row
    // of Mail. The new task ends in "3,0": the typed work type and no time yet. The lines of the
    // older tasks stay as loaded, the negative time included.
    EXPECT_EQ(TaskFileText(TaskTable), Header("3.0", 2) +
                                           "Budget\r\n1,30\r\n"
                                           "Mail                     Inbox\r\n2,-5\r\n"
                                           "Phone                    Customers\r\n3,0\r\n");
    EXPECT_TRUE(Backend.Boxes().empty());
}

// From "-0.1" to "-1.1" just the count changes; the minus sign and the digit after the point stay.
// Empty fields are accepted and give an empty name line and a work type of 0.
TEST_F(EditCommandTest, AnAdditionToAnEmptyTableKeepsTheLoggingSign) {
    Load(Header("-0.1", 1));
    EXPECT_EQ(Add("", "", ""), TAddResult::Added);
    // The list opens at the top: ListTopIndex is the old count, 0, which the list shows as row 1.
    EXPECT_EQ(TaskFileText(TaskTable), Header("-1.1", 0) + "\r\n0,0\r\n");
}

TEST_F(EditCommandTest, CancelLeavesTheTableAsItWas) {
    Load(Header("1.0", 1) + "Budget\r\n1,30\r\n");
    // Comparing the whole file text catches a change to a name, type, time, the count or the list
    // position.
    const std::string before = TaskFileText(TaskTable);
    EXPECT_EQ(Add("Phone", "", "150", false), TAddResult::Cancelled);
    EXPECT_EQ(TaskFileText(TaskTable), before);
    // The scratch slot is prepared afresh for the next addition: nothing of the cancelled one
    // shows.
    std::string line1, type;
    Backend.OnDialog(TaskEditTemplate, [&](TUser& u) {
        line1 = u.Text(TaskEditLine1Edit);
        type = u.Text(TaskEditWorkTypeEdit);
        u.Escape();
    });
    EXPECT_EQ(AddTaskWithEditor(Owner, TaskTable), TAddResult::Cancelled);
    EXPECT_EQ(line1, "");
    EXPECT_EQ(type, "0");
}

// The limit counts from what was loaded, not from zero: an empty table takes 20 tasks, and one
// loaded with a single task grows to 21.
TEST_F(EditCommandTest, TwentyAdditionsFitAndTheTwentyFirstIsRefused) {
    struct TStart {
        const char* Name;
        std::string TaskFile;
        int Count;
    };
    const std::vector<TStart> starts = {
        {"no task file", "", 0},
        {"one task", Header("1.0", 1) + "Budget\r\n1,30\r\n", 1},
    };
    for (const TStart& start : starts) {
        SCOPED_TRACE(start.Name);
        TTempDir dir;
        Run.ProgramDirectory = dir.Path() + "/";
        if (!start.TaskFile.empty()) {
            dir.Write("hourvane.tsk", start.TaskFile);
        }
        ASSERT_EQ(LoadTaskFile(Run), TLoadResult::Loaded);
        for (int i = 1; i <= 20; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(Add("Task " + std::to_string(i), "", "1"), TAddResult::Added);
        }
        // Dialogs and boxes go to this backend until the end of the pass. Add scripts the
        // fixture's Backend, so the steps below are set on this one directly.
        TScriptedBackend backend;  // a fresh record of the boxes
        backend.AnswerBox(IDOK);
        const std::string full = TaskFileText(TaskTable);
        // No editor steps are set, as the refusal shows its message box instead of opening the
        // editor.
        EXPECT_EQ(AddTaskWithEditor(Owner, TaskTable), TAddResult::Refused);
        EXPECT_EQ(TaskFileText(TaskTable), full);
        ASSERT_EQ(backend.Boxes().size(), 1u);
        const TRecordedBox& box = backend.Boxes()[0];
        EXPECT_EQ(box.Text, "Task Buffer Full.  Exit and try again.");
        EXPECT_EQ(box.Caption, "Hourvane Task Edit");
        EXPECT_EQ(box.Type, MB_OK);
        EXPECT_EQ(box.Owner, &Owner);
        EXPECT_EQ(TaskTable.TaskCount, start.Count + 20);

        // A removal frees one slot for one more addition.
        RemoveTask(TaskTable, 1);
        backend.OnDialog(TaskEditTemplate,
                         [](TUser& u) { u.Type(TaskEditLine1Edit, "Late").Click(IDOK); });
        EXPECT_EQ(AddTaskWithEditor(Owner, TaskTable), TAddResult::Added);
        // The index of the last task: starting from one task, the table holds 21 again and "Late"
        // is at index 20.
        EXPECT_EQ(std::string(TaskTable.Names[start.Count + 19].Text), "Late");
        backend.AnswerBox(IDOK);
        EXPECT_EQ(AddTaskWithEditor(Owner, TaskTable), TAddResult::Refused);
        EXPECT_EQ(TaskTable.TaskCount, start.Count + 20);
    }
}

}  // namespace
