// The Edit command: adding through the task editor, entering the remove and modify modes, and
// the modify completion, seen on screen and in the files of the commit that follows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ledger/task_table.h"
#include "resources/templates.h"
#include "shell/base/text_bytes.h"
#include "tests/selector/main_dialog_fixture.h"

namespace {

// Phone (task 3) is current since 09:00; at 11:30 it holds the 150 minutes since.
const std::string PhoneStamp = "3\r\n05.11.1997\r\n09:00:00\r\n540\r\n";

// Both files must be on disk and the clock set before run.Run. The stamp names task 3, so the
// tasks passed in need Phone as their third record. Its last line, 540, is 09:00 counted in
// minutes from midnight.
void StartWithPhoneCurrent(TProgramRun& run, const std::string& tasks) {
    run.Dir.Write("hourvane.tsk", tasks);
    run.Dir.Write("hourvane.prv", PhoneStamp);
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
}

// Nothing the main dialog shows changed since the last ClearStateChanges; the focus that a
// click on Edit moves is no change of what it shows.
void ExpectMainUnchanged(TProgramRun& run) {
    // Changes in the query or the editor carry another template name and are passed over.
    // ADD_FAILURE does not stop the loop, so one run names each control that changed.
    for (const auto& change : run.Backend.StateChanges()) {
        if (change.Template == "MAIN" && change.Aspect != TAspect::Focus) {
            ADD_FAILURE() << "control " << change.Id << " of the main dialog changed";
        }
    }
}

// Builds the expected or initial task file. The list alternates a name entry and a numbers entry,
// so half its size is the count in the header: the six entries of Three() give "3.0". A name of
// two lines has to be one entry, joined by TwoLines, or the count would be wrong. listTop counts
// from 1, while the list control's TopIndex counts from 0.
std::string Tasks(const std::vector<std::string>& lines, int listTop = 1) {
    std::string text = Header(std::to_string(lines.size() / 2) + ".0", listTop);
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// The lines of the fixture's three tasks (a function: MailRecord is another file's global).
std::vector<std::string> Three() {
    // The numbers are the work type and the minutes so far: "2,30" is work type 2 with 30 minutes,
    // which the editor shows as 0 hours 30 minutes.
    return {"Budget", "1,120", MailRecord, "2,30", "Phone", "3,0"};
}

// Appends one task to a copy. The list comes in by value, so the caller's own list stays as it was
// unless the result is assigned back to it.
std::vector<std::string> With(std::vector<std::string> lines, const std::string& name,
                              const std::string& numbers) {
    lines.push_back(name);
    lines.push_back(numbers);
    return lines;
}

// One addition: what the user does in the editor, the file expected afterwards and the message
// boxes expected on the way.
struct TAddCase {
    const char* Name;
    std::function<void(TUser&)> Editor;
    std::string Tasks;  // the task file after Shut Down System
    // Serves twice: its size tells how many OK answers to queue, and its contents are compared
    // with the boxes shown. Left empty, the case expects no box at all.
    std::vector<TBox> Boxes = {};
};

// Each case starts a fresh program on the same three tasks, adds one through the editor and shuts
// down, since the result is read from the file that the shutdown writes.
TEST(EditCommand, AddWritesTheRecordTheEditorBuildsAtTheCommit) {
    const std::string letters40 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    // Makes an editor script that fills the three fields and accepts with Enter. The inner lambda
    // copies the strings, because it runs long after this call has returned.
    const auto typed = [](std::string line1, std::string line2, std::string type) {
        return [=](TUser& u) {
            u.Type(TaskEditLine1Edit, line1)
                .Type(TaskEditLine2Edit, line2)
                .Type(TaskEditWorkTypeEdit, type)
                .Enter();
        };
    };
    // A work type outside 0 to 99 is moved to the nearer bound and announced in a box: 150 becomes
    // 99 and -5 becomes 0. Text that is no number, and an empty field, become 0 with no box. A new
    // task starts with 0 minutes, hence the ",0" in each added record.
    const std::vector<TAddCase> cases = {
        {"six letters alone", typed("Report", "", "4"), Tasks(With(Three(), "Report", "4,0"))},
        {"six letters over two", typed("Report", "ab", "4"),
         Tasks(With(Three(), TwoLines("Report", "ab"), "4,0"))},
        {"both lines empty", typed("", "", ""), Tasks(With(Three(), "", "0,0"))},
        {"long lines cut at 24 and 34", typed(letters40.substr(0, 30), letters40, "12"),
         Tasks(With(Three(), TwoLines(letters40.substr(0, 24), letters40.substr(0, 34)), "12,0"))},
        {"work type 150",
         typed("Big", "", "150"),
         Tasks(With(Three(), "Big", "99,0")),
         {{"Work type reset to 99", "Work type bound reset", MB_OK, "TASKEDIT"}}},
        {"work type -5",
         typed("Low", "", "-5"),
         Tasks(With(Three(), "Low", "0,0")),
         {{"Work type reset to 0", "Work type bound reset", MB_OK, "TASKEDIT"}}},
        {"work type that is no number", typed("Odd", "", "x"), Tasks(With(Three(), "Odd", "0,0"))},
        {"Cancel adds nothing",
         [](TUser& u) {
             u.Type(TaskEditLine1Edit, "Gone").Type(TaskEditWorkTypeEdit, "5").Click(IDCANCEL);
         },
         Tasks(Three())},
    };
    for (const TAddCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", Tasks(Three()));
        // The answers are queued before the run, because the boxes come up while the editor's
        // script is still running.
        for (std::size_t i = 0; i < c.Boxes.size(); ++i) {
            run.Backend.AnswerBox(IDOK);
        }
        run.Run([&](TUser& u) {
            // The script has to be in place before the choice: the editor opens and closes within
            // EditChoice, which returns when the addition is done.
            run.Backend.OnDialog(TaskEditTemplate, c.Editor);
            EditChoice(run, u, 'A');
            u.Click(MainShutDownButton);
        });
        EXPECT_EQ(run.Tasks(), c.Tasks);
        EXPECT_EQ(BoxesOf(run.Backend), c.Boxes);
    }
}

// No task file and no stamp are written first, so the program starts with an empty list. The hint
// must be separate from the rows, or LB_GETCOUNT would count it as a task.
TEST(EditCommand, AFirstStartHintsAtEditAndTheFirstTaskFillsTheList) {
    TProgramRun run;
    run.Clock.Set(1997, 11, 5, 9, 0, 0);
    run.Run([&](TUser& u) {
        TWindow& main = u.Window();
        EXPECT_EQ(main.Control(MainTaskList).EmptyHint, "No tasks yet: choose Edit, then Add.");
        EXPECT_EQ(main.SendDlgItemMessage(MainTaskList, LB_GETCOUNT), 0) << "the hint is no row";
        run.Backend.OnDialog(TaskEditTemplate, [](TUser& e) {
            e.Type(TaskEditLine1Edit, "Budget")
                .Type(TaskEditLine2Edit, "Quarterly figures")
                .Type(TaskEditWorkTypeEdit, "7")
                .Enter();
        });
        EditChoice(run, u, 'A');
        EXPECT_EQ(main.SendDlgItemMessage(MainTaskList, LB_GETCOUNT), 1);
        // A name of two lines takes one row, its lines joined by " - ".
        EXPECT_EQ(main.Control(MainTaskList).Rows[0], "Budget - Quarterly figures");
        u.Click(MainShutDownButton);
    });
    EXPECT_EQ(run.Tasks(), Tasks({TwoLines("Budget", "Quarterly figures"), "7,0"}));
    // The added task was never chosen as the current one, so the stamp holds number 0 with the
    // moment of the start: 09:00 is 9 * 60 = 540 minutes.
    EXPECT_EQ(run.Stamp(), StampText(0, "05.11.1997", "09:00:00", 540));
}

TEST(EditCommand, AddOpensAnEmptyEditorAndShowsTheNewTaskBelowTheFormerLast) {
    // Twenty tasks: the list shows 14 rows, so where it stands after the addition shows.
    std::vector<std::string> twenty;
    for (int i = 1; i <= 20; ++i) {
        twenty = With(twenty, "Task " + std::to_string(i), "1,0");
    }
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", Tasks(twenty));
    run.Run([&](TUser& u) {
        // Filled inside the editor's script and checked after EditChoice, when the editor and its
        // controls are gone.
        std::vector<std::string> shown;
        run.Backend.OnDialog(TaskEditTemplate, [&](TUser& e) {
            shown = {e.Text(TaskEditLine1Edit), e.Text(TaskEditLine2Edit),
                     e.Text(TaskEditWorkTypeEdit), e.Text(TaskEditTimeSoFarText)};
            // The work type is left at the 0 the editor opened with, which gives the "0,0" of the
            // expected record.
            e.Type(TaskEditLine1Edit, "New").Click(IDOK);
        });
        EditChoice(run, u, 'A');
        EXPECT_EQ(shown, (std::vector<std::string>{"", "", "0", "Time So Far: 0 hours 0 minutes"}));
        const TControl& list = u.Window().Control(MainTaskList);
        ASSERT_EQ(list.Rows.size(), 21u);
        EXPECT_EQ(list.Rows.back(), "New");
        // ListTopIndex is the former count, 20: row 20 on top, as far as the list scrolls.
        EXPECT_EQ(list.TopIndex, 21 - 14);
        // No stamp was written for this run, so no task is current and the title is the welcome,
        // also after the addition.
        EXPECT_EQ(u.Text(MainTitleText), "Welcome To Hourvane.  Select Your Task");
        u.Click(MainShutDownButton);
    });
    // The list stood at TopIndex 7, that is 21 rows less the 14 shown; the header counts from 1
    // and holds 8.
    EXPECT_EQ(run.Tasks(), Tasks(With(twenty, "New", "0,0"), 8));
}

TEST(EditCommand, ACancelledAdditionStillShowsTheListAgain) {
    TProgramRun run;
    StartWithPhoneCurrent(run, Tasks(Three()));
    run.Run([&](TUser& u) {
        // Moves the selection off Phone, in row 2. Without this the refresh would select the row
        // already selected and the check below would prove nothing.
        u.Select(MainTaskList, 0);
        run.Backend.OnDialog(TaskEditTemplate, [](TUser& e) { e.Escape(); });
        // Cleared after the selection and before the command, so a Rows change found below can
        // come only from the command itself.
        run.Backend.ClearStateChanges();
        EditChoice(run, u, 'A');
        bool rowsShown = false;
        for (const auto& change : run.Backend.StateChanges()) {
            rowsShown |= change.Template == "MAIN" && change.Aspect == TAspect::Rows;
        }
        EXPECT_TRUE(rowsShown);
        // The refresh selects the current task again and names it on OK.
        EXPECT_EQ(u.Window().Control(MainTaskList).Selected, 2);
        EXPECT_EQ(u.Text(IDOK), "REMAIN ON CURRENT TASK");
        u.Click(IDCANCEL);
    });
    EXPECT_EQ(run.Tasks(), Tasks(Three()));
}

// The limit counts the additions of one run, not the tasks: two tasks from the file and 20 added
// make 22 rows, and the next addition is refused. A removal gives one slot back.
TEST(EditCommand, TheTwentyFirstAdditionIsRefusedAndARemovalMakesRoom) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", Tasks({"Budget", "1,0", "Phone", "3,0"}));
    // Phone is the second record in this file, so the stamp names 2 and PhoneStamp, which names 3,
    // would not fit.
    run.Dir.Write("hourvane.prv", StampText(2, "05.11.1997", "09:00:00", 540));
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
    // Answers are used up in the order they are queued, so the refusal's must come before the
    // removal's.
    run.Backend.AnswerBox(IDOK);   // the refusal
    run.Backend.AnswerBox(IDYES);  // the removal
    run.Run([&](TUser& u) {
        for (int i = 1; i <= 20; ++i) {
            // The script takes i by value, so each task gets the name of its own pass, "T1" to
            // "T20".
            run.Backend.OnDialog(TaskEditTemplate, [i](TUser& e) {
                e.Type(TaskEditLine1Edit, "T" + std::to_string(i)).Enter();
            });
            EditChoice(run, u, 'A');
        }
        EXPECT_EQ(u.Window().Control(MainTaskList).Rows.size(), 22u);
        run.Backend.ClearStateChanges();
        EditChoice(run, u, 'A');
        EXPECT_EQ(run.Backend.BoxTexts(),
                  std::vector<std::string>{"Task Buffer Full.  Exit and try again."});
        ExpectMainUnchanged(run);
        // Budget has no time: removing it frees a slot for one more task.
        EditChoice(run, u, 'R');
        // In the remove mode, Enter on a selected row asks for confirmation and, after Yes,
        // removes the task.
        u.Select(MainTaskList, 0).Enter();
        run.Backend.OnDialog(TaskEditTemplate,
                             [](TUser& e) { e.Type(TaskEditLine1Edit, "Last").Enter(); });
        EditChoice(run, u, 'A');
        // Still 22 rows: one removed, one added.
        EXPECT_EQ(u.Window().Control(MainTaskList).Rows.size(), 22u);
        EXPECT_EQ(u.Text(MainTitleText), "Current Task=Phone");
        // Enter would press Edit, which has the focus since its click.
        u.Click(IDOK);
    });
    // The expected order: Budget is gone, Phone is first, and the additions follow in the order
    // they were made. Phone keeps 0 minutes, because staying on the current task adds no time to
    // its record.
    std::vector<std::string> tasks = {"Phone", "3,0"};
    for (int i = 1; i <= 20; ++i) {
        tasks = With(tasks, "T" + std::to_string(i), "0,0");
    }
    tasks = With(tasks, "Last", "0,0");
    EXPECT_EQ(run.Tasks(), Tasks(tasks));
    const std::vector<TBox> boxes = {
        {"Task Buffer Full.  Exit and try again.", "Hourvane Task Edit", MB_OK, "MAIN"},
        {"Do you REALLY want to remove:\rBudget", "Hourvane Edit Remove",
         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, "MAIN"},
    };
    EXPECT_EQ(BoxesOf(run.Backend), boxes);
    // Phone moved up: staying on it keeps the stamp's moment under its new number.
    EXPECT_EQ(run.Stamp(), StampText(1, "05.11.1997", "09:00:00", 540));
}

// One file with fewer than two tasks and the letter of the choice that must have no effect on it.
struct TNothingCase {
    const char* Name;
    std::string Tasks;
    char Choice;
};

// The modes need at least two tasks. Below that the choice must leave the title, the OK caption
// and the controls of the main dialog alone.
TEST(EditCommand, RemoveAndModifyDoNothingWithOneTaskOrNone) {
    const std::vector<TNothingCase> cases = {
        {"Remove, one task", Tasks({"Budget", "1,0"}), 'R'},
        {"Modify, one task", Tasks({"Budget", "1,0"}), 'M'},
        {"Remove, no task", Tasks({}), 'R'},
        {"Modify, no task", Tasks({}), 'M'},
    };
    for (const TNothingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", c.Tasks);
        run.Run([&](TUser& u) {
            // Read before the choice, as the texts at the start differ between the cases and the
            // test only asks that they stay the same.
            const std::string title = u.Text(MainTitleText), ok = u.Text(IDOK);
            run.Backend.ClearStateChanges();
            EditChoice(run, u, c.Choice);
            ExpectMainUnchanged(run);
            EXPECT_EQ(u.Text(MainTitleText), title);
            EXPECT_EQ(u.Text(IDOK), ok);
            u.Escape();
        });
        EXPECT_EQ(run.Tasks(), c.Tasks) << "Escape still ends the run at once";
    }
}

// One way into a mode: what is selected and current beforehand, and the title and OK caption that
// must follow.
struct TModeCase {
    const char* Name;
    char Choice;
    int SelectRow;  // -1: the selection the start left
    // Decides whether a stamp is written. With one, the start selects Phone; without one, nothing
    // is selected.
    bool PhoneCurrent;
    const char* Title;
    std::string Caption;
};

// Entering a mode changes the title, names the selected task on OK, moves the focus to the list
// and disables the ten commands until the mode is left.
TEST(EditCommand, RemoveAndModifyEnterTheirModesNamingTheSelectedTask) {
    // Mail has a second line, so its first line is stored padded: 4 letters and 21 blanks make 25
    // characters, and the caption shows them. Phone has a single line and no padding.
    const std::string blanks21(21, ' ');
    const std::vector<TModeCase> cases = {
        {"Remove with Mail selected", 'R', 1, true, "Select the task to remove",
         "Remove: Mail" + blanks21},
        {"Modify with Mail selected", 'M', 1, true, "Select the task to modify",
         "Modify: Mail" + blanks21},
        {"Remove on the current task", 'R', -1, true, "Select the task to remove", "Remove: Phone"},
        {"Remove with nothing selected", 'R', -1, false, "Select the task to remove",
         "NO TASK SELECTED TO REMOVE"},
        {"Modify with nothing selected", 'M', -1, false, "Select the task to modify",
         "NO TASK SELECTED TO MODIFY"},
    };
    for (const TModeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", Tasks(Three()));
        if (c.PhoneCurrent) {
            run.Dir.Write("hourvane.prv", PhoneStamp);
        }
        run.Clock.Set(1997, 11, 5, 11, 30, 0);
        run.Run([&](TUser& u) {
            if (c.SelectRow >= 0) {
                u.Select(MainTaskList, c.SelectRow);
            }
            EditChoice(run, u, c.Choice);
            EXPECT_EQ(u.Text(MainTitleText), c.Title);
            EXPECT_EQ(u.Text(IDOK), c.Caption);
            // The focus must be on the list, so that the user can pick a task by keyboard at once.
            EXPECT_EQ(u.Window().FocusedControl(), MainTaskList);
            EXPECT_EQ(CommandsEnabled(u), std::vector<bool>(10, false));
            // Cancel leaves the mode; the next one ends the run without writing.
            u.Click(IDCANCEL);
            EXPECT_EQ(CommandsEnabled(u), std::vector<bool>(10, true));
            u.Click(IDCANCEL);
        });
        EXPECT_EQ(run.Tasks(), Tasks(Three()));
    }
}

// One modification of Mail, the second task: the file before, the editor's script, and the file
// and boxes expected after.
struct TModifyCase {
    const char* Name;
    std::string Tasks;
    std::function<void(TUser&)> Editor;
    std::string After;  // the task file after staying on Phone
    std::vector<TBox> Boxes = {};
};

// Each case picks Mail in the modify mode. Whether the editor is accepted or cancelled, the mode
// must end and Phone must still be current, with its stamp unchanged.
TEST(EditCommand, ModifyRunsTheEditorOnThePickedTaskAndLeavesTheMode) {
    // Like the script maker of the addition test, but it accepts by a click on OK instead of
    // Enter.
    const auto retyped = [](std::string line1, std::string line2, std::string type) {
        return [=](TUser& e) {
            e.Type(TaskEditLine1Edit, line1)
                .Type(TaskEditLine2Edit, line2)
                .Type(TaskEditWorkTypeEdit, type)
                .Click(IDOK);
        };
    };
    // A modification replaces the name and the work type and keeps the minutes: "2,30" with type 7
    // becomes "7,30". In the last case the file holds work type 120, which the editor already
    // shows as 99; 99 is written even though the editor is cancelled, and no box appears.
    const std::vector<TModifyCase> cases = {
        {"new lines and type", Tasks(Three()), retyped("Post", "Outbox", "7"),
         Tasks({"Budget", "1,120", TwoLines("Post", "Outbox"), "7,30", "Phone", "3,0"})},
        {"line 2 emptied", Tasks(Three()), retyped("Mail", "", "2"),
         Tasks({"Budget", "1,120", "Mail", "2,30", "Phone", "3,0"})},
        {"work type reset",
         Tasks(Three()),
         retyped("Mail", "Inbox", "300"),
         Tasks({"Budget", "1,120", MailRecord, "99,30", "Phone", "3,0"}),
         {{"Work type reset to 99", "Work type bound reset", MB_OK, "TASKEDIT"}}},
        {"Cancel changes nothing", Tasks(Three()),
         [](TUser& e) {
             e.Type(TaskEditLine1Edit, "Post").Type(TaskEditWorkTypeEdit, "7").Click(IDCANCEL);
         },
         Tasks(Three())},
        {"Cancel keeps the held work type",
         Tasks({"Budget", "1,120", MailRecord, "120,30", "Phone", "3,0"}),
         [](TUser& e) {
             EXPECT_EQ(e.Text(TaskEditWorkTypeEdit), "99");
             e.Escape();
         },
         Tasks({"Budget", "1,120", MailRecord, "99,30", "Phone", "3,0"})},
    };
    for (const TModifyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        StartWithPhoneCurrent(run, c.Tasks);
        for (std::size_t i = 0; i < c.Boxes.size(); ++i) {
            run.Backend.AnswerBox(IDOK);
        }
        run.Run([&](TUser& u) {
            std::vector<std::string> shown;
            // Wraps the case's script to read the fields first, before the script types over them.
            run.Backend.OnDialog(TaskEditTemplate, [&](TUser& e) {
                shown = {e.Text(TaskEditLine1Edit), e.Text(TaskEditLine2Edit),
                         e.Text(TaskEditTimeSoFarText)};
                c.Editor(e);
            });
            EditChoice(run, u, 'M');
            // Row 1 is Mail. The double click picks it and runs the editor, so the mode is over
            // when the call returns.
            u.DoubleClick(MainTaskList, 1);
            EXPECT_EQ(shown, (std::vector<std::string>{"Mail", "Inbox",
                                                       "Time So Far: 0 hours 30 minutes"}));
            EXPECT_EQ(CommandsEnabled(u), std::vector<bool>(10, true));
            EXPECT_EQ(u.Text(MainTitleText), "Current Task=Phone");
            EXPECT_EQ(u.Text(IDOK), "REMAIN ON CURRENT TASK");
            u.Enter();
        });
        EXPECT_EQ(run.Tasks(), c.After);
        // Staying on Phone leaves the stamp at 09:00. The 150 minutes since then remain uncounted
        // in the file, where Phone still has "3,0".
        EXPECT_EQ(run.Stamp(), PhoneStamp);
        EXPECT_EQ(BoxesOf(run.Backend), c.Boxes);
    }
}

TEST(EditCommand, ModifyShowsTheTimeOfTheTaskAndKeepsTheListWhereTheUserScrolledIt) {
    std::vector<std::string> twenty;
    for (int i = 1; i <= 20; ++i) {
        // Gives each task a different time, so a time taken from the wrong row would show: task 10
        // has 10 * 61 = 610 minutes, which is 10 hours 10 minutes.
        twenty = With(twenty, "Task " + std::to_string(i), "1," + std::to_string(i * 61));
    }
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", Tasks(twenty));
    run.Run([&](TUser& u) {
        std::string time;
        run.Backend.OnDialog(TaskEditTemplate, [&](TUser& e) {
            time = e.Text(TaskEditTimeSoFarText);
            e.Type(TaskEditLine2Edit, "second line").Enter();
        });
        EditChoice(run, u, 'M');
        // With row 4 on top the 14 visible rows are 4 to 17, so selecting row 9, Task 10, does not
        // scroll the list any further.
        u.Scroll(MainTaskList, 4).Select(MainTaskList, 9).Enter();
        EXPECT_EQ(time, "Time So Far: 10 hours 10 minutes");
        EXPECT_EQ(u.Window().Control(MainTaskList).TopIndex, 4);
        EXPECT_EQ(u.Window().Control(MainTaskList).Rows[9], "Task 10 - second line");
        u.Click(MainShutDownButton);
    });
    // Each task takes two entries, so the name of row 9 is entry 18.
    twenty[18] = TwoLines("Task 10", "second line");
    // TopIndex 4 becomes 5 in the header, which counts from 1.
    EXPECT_EQ(run.Tasks(), Tasks(twenty, 5));
}

TEST(EditCommand, ACancelledQueryChangesNothing) {
    TProgramRun run;
    StartWithPhoneCurrent(run, Tasks(Three()));
    run.Run([&](TUser& u) {
        run.Backend.ClearStateChanges();
        // Clicks Edit directly instead of calling EditChoice, because here the query is to be left
        // without a choice.
        run.Backend.OnDialog(Query3Template, [](TUser& q) { q.Escape(); });
        u.Click(MainEditButton);
        ExpectMainUnchanged(run);
        EXPECT_EQ(u.Text(MainTitleText), "Current Task=Phone");
        u.Click(IDOK);
    });
    EXPECT_EQ(run.Tasks(), Tasks(Three()));
}

TEST(EditCommand, RemoveThroughTheEditCommandTakesATaskWithoutTimeOutOfTheFile) {
    TProgramRun run;
    // Mail has 0 minutes here, unlike in Three(), where it has 30.
    StartWithPhoneCurrent(run, Tasks({"Budget", "1,120", MailRecord, "2,0", "Phone", "3,0"}));
    run.Backend.AnswerBox(IDYES);
    run.Run([&](TUser& u) {
        EditChoice(run, u, 'R');
        // The first Enter completes the removal with the queued Yes; the second, below, presses OK
        // to stay on Phone.
        u.Select(MainTaskList, 1).Enter();
        EXPECT_EQ(u.Window().Control(MainTaskList).Rows,
                  (std::vector<std::string>{"Budget", "Phone"}));
        u.Enter();
    });
    EXPECT_EQ(run.Tasks(), Tasks({"Budget", "1,120", "Phone", "3,0"}));
    EXPECT_EQ(run.Backend.BoxTexts(),
              std::vector<std::string>{"Do you REALLY want to remove:\rMail" +
                                       std::string(21, ' ') + "\rInbox"});
    // Phone moved from 3 to 2: the stamp keeps its moment under the new number.
    EXPECT_EQ(run.Stamp(), StampText(2, "05.11.1997", "09:00:00", 540));
}

// A close request from outside while the Edit command's dialogs are open ends the run as
// Cancel does: nothing is added or changed on disk, no refresh asks anything more.
TEST(EditCommand, ACloseRequestInsideTheEditCommandsDialogsWritesNothing) {
    struct TCase {
        const char* Name;
        char Choice;  // 0: the close comes in the query itself
        // What the user still has to do in the main dialog to open the editor. An addition needs
        // nothing, as the choice opens the editor itself; a modification first needs a task
        // picked.
        std::function<void(TUser&)> InMain;
    };
    // Called from inside a dialog's script, so the main window is closed while that dialog is
    // still open. The run must count as ended at once, before the dialog returns.
    const auto closeFromOutside = [] {
        GetApplication()->GetMainWindow()->InputClose();
        EXPECT_TRUE(RunHasEnded());
    };
    const std::vector<TCase> cases = {
        {"in the query", 0, [](TUser&) {}},
        {"in the editor of an addition", 'A', [](TUser&) {}},
        {"in the editor of a modification", 'M', [](TUser& u) { u.DoubleClick(MainTaskList, 1); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        StartWithPhoneCurrent(run, Tasks(Three()));
        run.Run([&](TUser& u) {
            if (c.Choice == 0) {
                run.Backend.OnDialog(Query3Template, [&](TUser&) { closeFromOutside(); });
                u.Click(MainEditButton);
                return;
            }
            run.Backend.OnDialog(TaskEditTemplate, [&](TUser& e) {
                // Work type 150 would bring up the reset box if the editor were accepted. The
                // check for no boxes below thus shows that the close does not take the typed
                // values.
                e.Type(TaskEditLine1Edit, "Changed").Type(TaskEditWorkTypeEdit, "150");
                closeFromOutside();
            });
            EditChoice(run, u, c.Choice);
            // After an addition the close has already happened within EditChoice and the window
            // must not be used again. After Modify the window is still open, in its mode, and the
            // pick opens the editor.
            if (!u.Window().IsClosed()) {
                c.InMain(u);
            }
        });
        EXPECT_EQ(run.Tasks(), Tasks(Three()));
        EXPECT_EQ(run.Stamp(), PhoneStamp);
        EXPECT_TRUE(run.Backend.Boxes().empty());
    }
}

// A name written on another system reads one way everywhere: "Café" in UTF-8 beside a
// Windows-1252 line 2 is Windows-1252 as a whole, "CafÃ©" in the list and in the editor; editing
// line 2 keeps line 1 reading so, and the record becomes UTF-8 throughout.
TEST(EditCommand, EditingLine2OfANameFromAnotherSystemKeepsLine1AsShown) {
    const std::string mixed = TwoLines("Caf\xC3\xA9", "\xE9t\xE9");
    const std::string shown1 = "Caf\xC3\x83\xC2\xA9";
    TProgramRun run;
    StartWithPhoneCurrent(run, Tasks({"Budget", "1,120", mixed, "2,30", "Phone", "3,0"}));
    run.Run([&](TUser& u) {
        // The list keeps the bytes; every backend shows them as this text.
        EXPECT_EQ(TextAsUtf8(u.Window().Control(MainTaskList).Rows.at(1)),
                  shown1 + " - \xC3\xA9t\xC3\xA9");
        run.Backend.OnDialog(TaskEditTemplate, [&](TUser& e) {
            EXPECT_EQ(e.Text(TaskEditLine1Edit), shown1);
            EXPECT_EQ(e.Text(TaskEditLine2Edit), "\xC3\xA9t\xC3\xA9");
            e.Type(TaskEditLine2Edit, "Tea").Click(IDOK);
        });
        EditChoice(run, u, 'M');
        u.DoubleClick(MainTaskList, 1);
        EXPECT_EQ(TextAsUtf8(u.Window().Control(MainTaskList).Rows.at(1)), shown1 + " - Tea");
        u.Click(MainShutDownButton);
    });
    EXPECT_EQ(run.Tasks(),
              Tasks({"Budget", "1,120", TwoLines(shown1, "Tea"), "2,30", "Phone", "3,150"}));
}

}  // namespace
