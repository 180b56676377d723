// The selector's modes (swap, remove) and its list commands (sorts, Logging), seen on screen and
// in the files of the commit that follows.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ledger/task_table.h"
#include "resources/templates.h"
#include "tests/selector/main_dialog_fixture.h"

namespace {

// A line from the day before, so that tests can tell a log that was appended to from one that was
// overwritten or left alone.
const std::string EarlierLog = "04.11.1997 18:00:00 Shutting Down System\r\n";
// Written in a form the program does not write, so that a rewrite shows.
const std::string PhoneStamp = "3\n5.11.1997\n9:00:17\n540\n";
// "Mail" is 4 characters long and its first line is filled to 25, which leaves 21 blanks. The OK
// button shows them too.
const std::string Blanks21(21, ' ');

// Phone (task 3) is current since 09:00:17; at 11:30 it holds the 150 minutes since.
void StartWithPhoneCurrent(TProgramRun& run, bool logging = true) {
    // Phone holds 0 in the file, so the credit can be read directly: 11:30 is minute 690, and 690
    // - 540 = 150, or 0 if it was taken back.
    run.Dir.Write("hourvane.tsk", ThreeTasks(logging, 120, 30, 0));
    run.Dir.Write("hourvane.prv", PhoneStamp);
    run.Dir.Write("hourvane.log", EarlierLog);
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
}

// Follows one swap from entry to exit through what the user sees, then leaves with Escape. The
// exchange exists in the run alone until a commit, so the files must come out as they went in.
TEST(SelectorModes, SwapModeAsksForEachTaskNamesItOnOkAndSwitchesTheCommandsOff) {
    TProgramRun run;
    StartWithPhoneCurrent(run);
    run.Run([](TUser& u) {
        u.Click(MainSwapTasksButton);
        EXPECT_EQ(u.Window().FocusedControl(), MainTaskList);
        EXPECT_EQ(CommandsEnabled(u), std::vector<bool>(10, false));
        for (int id : {IDOK, IDCANCEL, MainTaskList}) {
            EXPECT_TRUE(u.Window().Control(id).Enabled) << "control " << id;
        }
        // Switching a button off must also stop its mnemonic, otherwise Alt+S would end the run
        // halfway through a swap.
        EXPECT_FALSE(u.Window().InputMnemonic('s')) << "Shut Down System works in a mode";
        EXPECT_EQ(u.Text(MainTitleText), "Select first task to swap");
        // The current task is still selected when the mode begins, so OK already names Phone
        // before the user has picked anything.
        EXPECT_EQ(u.Text(IDOK), "1st swap task: Phone");
        u.Select(MainTaskList, 1);
        EXPECT_EQ(u.Text(IDOK), "1st swap task: Mail" + Blanks21);
        u.Enter();
        EXPECT_EQ(u.Text(MainTitleText), "Select second task to swap");
        // The first pick, Mail, is still selected here. Swapping a task with itself would do
        // nothing, so OK offers to cancel as long as the selection is the first pick, and again
        // when the user returns to it below.
        EXPECT_EQ(u.Text(IDOK), "Cancel Swap");
        u.Select(MainTaskList, 0);
        EXPECT_EQ(u.Text(IDOK), "2nd swap task: Budget");
        u.Select(MainTaskList, 1);
        EXPECT_EQ(u.Text(IDOK), "Cancel Swap");
        // A double click selects the row and confirms it in one go, so the swap is carried out
        // here without Enter.
        u.DoubleClick(MainTaskList, 0);
        EXPECT_EQ(u.Window().Control(MainTaskList).Rows,
                  (std::vector<std::string>{"Mail - Inbox", "Budget", "Phone"}));
        EXPECT_EQ(CommandsEnabled(u), std::vector<bool>(10, true));
        EXPECT_EQ(u.Text(MainTitleText), "Current Task=Phone");
        EXPECT_EQ(u.Text(IDOK), "REMAIN ON CURRENT TASK");
        // Phone was in neither pick and keeps row 2, but the selection was moved during the mode
        // and has to be put back on the current task.
        EXPECT_EQ(u.Window().Control(MainTaskList).Selected, 2);
        EXPECT_EQ(u.Text(MainAccessTimeText), "2:30");
        u.Escape();
    });
    EXPECT_EQ(run.Tasks(), ThreeTasks(true, 120, 30, 0));
    // The odd form of the stamp shows that the file was not touched: a rewrite would have produced
    // "05.11.1997" and "09:00:17" even with the same moment.
    EXPECT_EQ(run.Stamp(), PhoneStamp);
}

// Answers and Boxes have defaults, so a row that leaves them out also states that no box may
// appear.
struct TRunCase {
    const char* Name;
    std::function<void(TUser&)> Steps;
    std::string Tasks, Stamp, Log;  // afterwards
    std::vector<int> Answers = {};
    std::vector<TBox> Boxes = {};
};

// Plays each row in a run of its own, always starting with Phone current and logging on, and
// compares the three files and the boxes afterwards.
void RunEach(const std::vector<TRunCase>& cases) {
    for (const TRunCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        StartWithPhoneCurrent(run);
        for (int answer : c.Answers) {
            run.Backend.AnswerBox(answer);
        }
        run.Run(c.Steps);
        EXPECT_EQ(run.Tasks(), c.Tasks);
        EXPECT_EQ(run.Stamp(), c.Stamp);
        EXPECT_EQ(run.Log(), c.Log);
        EXPECT_EQ(BoxesOf(run.Backend), c.Boxes);
    }
}

// The rows tell apart three endings: staying on the current task takes its minutes back and keeps
// the moment of the stamp, choosing another task or shutting down credits 150 minutes and stamps
// 11:30, and Escape writes nothing.
TEST(SelectorModes, EachWayThroughSwapModeLeavesItsFiles) {
    const std::string now = "05.11.1997 11:30:00 ";
    RunEach({
        {"current task swapped to the top, then kept: old moment, new number, no log line",
         [](TUser& u) {
             // Phone moves from row 2 to row 0, so the stamp must change from task 3 to task 1
             // although the user stays on it. Its minutes go back, which is why the file shows 0
             // for Phone.
             u.Click(MainSwapTasksButton)
                 .Select(MainTaskList, 2)
                 .Enter()
                 .Select(MainTaskList, 0)
                 .Enter();
             EXPECT_EQ(u.Text(MainTitleText), "Current Task=Phone");
             EXPECT_EQ(u.Window().Control(MainTaskList).Selected, 0);
             // This Enter comes after the mode has ended and means REMAIN, unlike the two above,
             // which confirmed the picks.
             u.Enter();
         },
         Header("-3.1") + "Phone\r\n3,0\r\n" + MailRecord + "\r\n2,30\r\nBudget\r\n1,120\r\n",
         StampText(1, "05.11.1997", "09:00:17", 540), EarlierLog},
        {"two other tasks swapped, then one of them chosen",
         [](TUser& u) {
             // Budget and Mail change places first, so the double click on row 1 hits Budget, now
             // task 2. Phone stays current through the swap and gets its 150 minutes when the user
             // moves on to Budget.
             u.Click(MainSwapTasksButton)
                 .Select(MainTaskList, 0)
                 .Enter()
                 .Select(MainTaskList, 1)
                 .Enter()
                 .DoubleClick(MainTaskList, 1);
         },
         Header("-3.1") + MailRecord + "\r\n2,30\r\nBudget\r\n1,120\r\nPhone\r\n3,150\r\n",
         StampText(2, "05.11.1997", "11:30:00", 690), EarlierLog + now + "Budget\r\n"},
        {"the same task twice exchanges nothing",
         [](TUser& u) {
             // The second Enter confirms the row that was just picked as first, so the mode ends
             // without an exchange. The last Enter then stays on Phone, and with no number changed
             // the stamp keeps its odd form.
             u.Click(MainSwapTasksButton).Select(MainTaskList, 1).Enter().Enter();
             EXPECT_EQ(u.Text(MainTitleText), "Current Task=Phone");
             u.Enter();
         },
         ThreeTasks(true, 120, 30, 0), PhoneStamp, EarlierLog},
        {"Cancel at the second task, then Shut Down System",
         [](TUser& u) {
             // Cancel drops the first pick along with the mode. Shut Down System works again after
             // that, credits Phone and leaves a stamp without a current task.
             u.Click(MainSwapTasksButton)
                 .Select(MainTaskList, 0)
                 .Enter()
                 .Click(IDCANCEL)
                 .Click(MainShutDownButton);
         },
         ThreeTasks(true, 120, 30, 150), StampText(0, "05.11.1997", "11:30:00", 690),
         EarlierLog + now + "Shutting Down System\r\n"},
        {"Escape leaves the mode, the next Escape ends the run",
         [](TUser& u) {
             // The same key has two meanings: in a mode it goes back to the plain dialog, and
             // there it ends the run. One Escape alone would leave the dialog open.
             u.Click(MainSwapTasksButton).Escape();
             EXPECT_EQ(u.Text(MainTitleText), "Current Task=Phone");
             EXPECT_EQ(CommandsEnabled(u), std::vector<bool>(10, true));
             u.Escape();
         },
         ThreeTasks(true, 120, 30, 0).replace(0, 4, "-3.1"), PhoneStamp, EarlierLog},
    });
}

// Without a stamp file no task is current, so the list starts without a selection and OK has
// nothing to name. With a single task the click on Swap must not enter the mode at all: title, OK
// and commands stay as they were.
TEST(SelectorModes, SwapNeedsTwoTasksAndOkWithoutASelectionLeavesTheMode) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(false, 120, 30, 0));
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
    run.Run([](TUser& u) {
        u.Click(MainSwapTasksButton);
        EXPECT_EQ(u.Text(IDOK), "NO TASK SELECTED FOR SWAP");
        u.Click(IDOK);
        EXPECT_EQ(u.Text(MainTitleText), "Welcome To Hourvane.  Select Your Task");
        EXPECT_EQ(u.Text(IDOK), "Close Without Activating Any Task");
        EXPECT_EQ(CommandsEnabled(u), std::vector<bool>(10, true));
        u.Escape();
    });

    TProgramRun one;
    one.Dir.Write("hourvane.tsk", Header("1.0") + "Budget\r\n1,0\r\n");
    one.Dir.Write("hourvane.prv", StampText(1, "05.11.1997", "09:00:00", 540));
    one.Clock.Set(1997, 11, 5, 9, 30, 0);
    one.Run([](TUser& u) {
        u.Click(MainSwapTasksButton);
        EXPECT_EQ(u.Text(MainTitleText), "Current Task=Budget");
        EXPECT_EQ(u.Text(IDOK), "REMAIN ON CURRENT TASK");
        EXPECT_EQ(CommandsEnabled(u), std::vector<bool>(10, true));
        u.Escape();
    });
}

// Budget 120, Mail -5, Phone (current, nothing credited yet), and a last task whose record is
// exactly 25 characters long.
const std::string Quarterly = "Quarterly planning review";
// Builds the file from the task numbers still there, counted from 1. The header takes its count
// from the list, so {1, 3, 4} gives "-3.1" followed by Budget, Phone and Quarterly, each with its
// own type and minutes unchanged.
std::string FourTasks(const std::vector<int>& keep) {
    const std::string records[] = {"Budget\r\n1,120\r\n", MailRecord + "\r\n2,-5\r\n",
                                   "Phone\r\n3,0\r\n", Quarterly + "\r\n4,0\r\n"};
    std::string text = Header("-" + std::to_string(keep.size()) + ".1");
    for (int task : keep) {
        text += records[task - 1];
    }
    return text;
}

// Four rules are checked: a task with minutes above zero stays, the current task stays even when
// it is empty, other removals need a Yes, and the stamp follows the current task to its new
// number.
TEST(SelectorModes, RemovalRefusesTimeAndTheCurrentTaskAndAsksFirst) {
    const std::string stamp = "3\n5.11.1997\n9:00:17\n540\n";
    // One carriage return precedes the name. A second line adds another, as in Mail over Inbox; a
    // name of exactly 25 characters has no second line and must not get an empty one.
    const std::string ask = "Do you REALLY want to remove:\r";
    const auto refusal = [](const char* text) {
        return TBox{text, "Hourvane Edit Remove", MB_OK | MB_ICONEXCLAMATION, "MAIN"};
    };
    // MB_DEFBUTTON2 makes No the default, so a hasty Enter does not remove the task.
    const auto question = [](const std::string& text) {
        return TBox{text, "Hourvane Edit Remove", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                    "MAIN"};
    };
    // Row counts from 0 as in the list, while Left holds task numbers counted from 1: row 1 is
    // task 2.
    struct TRemoveCase {
        const char* Name;
        int Row;
        std::vector<int> Answers;
        std::vector<TBox> Boxes;
        std::vector<int> Left;  // tasks in the file afterwards
        std::string Stamp;
    };
    // Mail holds -5 minutes and may go, so the refusal is about time above zero and not about a
    // value other than zero. Its removal moves Phone from 3 to 2 and rewrites the stamp. Removing
    // the last task leaves Phone at 3, and the stamp keeps its odd form.
    const std::vector<TRemoveCase> cases = {
        {"a task holding time is refused",
         0,
         {IDOK},
         {refusal("This task is not empty.  Removal not allowed.  Do Report first.")},
         {1, 2, 3, 4},
         stamp},
        {"the current task is refused",
         2,
         {IDOK},
         {refusal("This is the current task.  Removal not allowed.")},
         {1, 2, 3, 4},
         stamp},
        {"negative minutes above the current task: removed, the stamp follows the task",
         1,
         {IDYES},
         {question(ask + "Mail" + Blanks21 + "\rInbox")},
         {1, 3, 4},
         StampText(2, "05.11.1997", "09:00:17", 540)},
        {"declined",
         1,
         {IDNO},
         {question(ask + "Mail" + Blanks21 + "\rInbox")},
         {1, 2, 3, 4},
         stamp},
        {"the last task, of exactly 25 characters: one carriage return",
         3,
         {IDYES},
         {question(ask + Quarterly)},
         {1, 2, 3},
         stamp},
    };
    for (const TRemoveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", FourTasks({1, 2, 3, 4}));
        run.Dir.Write("hourvane.prv", stamp);
        // Still the same minute as the stamp, 540, so Phone is credited nothing and its refusal
        // can come only from being the current task.
        run.Clock.Set(1997, 11, 5, 9, 0, 40);
        for (int answer : c.Answers) {
            run.Backend.AnswerBox(answer);
        }
        run.Run([&](TUser& u) {
            EditChoice(run, u, 'R');
            u.Select(MainTaskList, c.Row);
            // Rows 0, 2 and 3 have names without filling; Mail alone shows its 21 blanks on OK.
            EXPECT_EQ(u.Text(IDOK),
                      "Remove: " + (c.Row == 1 ? "Mail" + Blanks21
                                               : std::string(c.Row == 0   ? "Budget"
                                                             : c.Row == 2 ? "Phone"
                                                                          : Quarterly)));
            u.Enter();
            // The mode must end in the same way after a refusal, a Yes and a No: commands back on
            // and the selection back on Phone.
            EXPECT_EQ(CommandsEnabled(u), std::vector<bool>(10, true));
            EXPECT_EQ(u.Text(MainTitleText), "Current Task=Phone");
            EXPECT_EQ(u.Text(IDOK), "REMAIN ON CURRENT TASK");
            // REMAIN commits the removal to the files. The log stays missing although logging is
            // on, because staying on a task writes no line.
            u.Enter();
        });
        EXPECT_EQ(BoxesOf(run.Backend), c.Boxes);
        EXPECT_EQ(run.Tasks(), FourTasks(c.Left));
        EXPECT_EQ(run.Stamp(), c.Stamp);
        EXPECT_EQ(run.Log(), "<missing>");
    }
}

// The modes the Edit command enters name the selected task on OK; OK with none leaves them.
TEST(SelectorModes, RemoveAndModifyModesNameTheSelectionAndOkWithoutOneLeaves) {
    // The two modes share their course and differ in their texts, so one loop checks both. No
    // stamp is written, which leaves the list without a selection when the mode begins.
    for (const int16_t mode : {RemoveMode, ModifyMode}) {
        SCOPED_TRACE(mode);
        const char choice = mode == RemoveMode ? 'R' : 'M';
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", ThreeTasks(false, 120, 30, 0));
        run.Clock.Set(1997, 11, 5, 11, 30, 0);
        run.Run([&](TUser& u) {
            // The title is kept before the mode replaces it, so the check after leaving holds
            // whatever the plain title is.
            const std::string title = u.Text(MainTitleText);
            EditChoice(run, u, choice);
            EXPECT_EQ(u.Text(MainTitleText), mode == RemoveMode ? "Select the task to remove"
                                                                : "Select the task to modify");
            EXPECT_EQ(u.Text(IDOK), mode == RemoveMode ? "NO TASK SELECTED TO REMOVE"
                                                       : "NO TASK SELECTED TO MODIFY");
            u.Click(IDOK);
            EXPECT_EQ(u.Text(MainTitleText), title);
            EXPECT_EQ(CommandsEnabled(u), std::vector<bool>(10, true));
            // EditChoice queues its answer for a single opening of the query, so entering the mode
            // again needs a second call.
            EditChoice(run, u, choice);
            u.Select(MainTaskList, 0);
            EXPECT_EQ(u.Text(IDOK), mode == RemoveMode ? "Remove: Budget" : "Modify: Budget");
            // Leaving with a task selected must neither ask nor change anything, and must clear
            // the selection: OK goes back to the text for no current task.
            u.Escape();
            EXPECT_EQ(u.Text(IDOK), "Close Without Activating Any Task");
            u.Escape();
        });
        EXPECT_TRUE(run.Backend.Boxes().empty());
        EXPECT_EQ(run.Tasks(), ThreeTasks(false, 120, 30, 0));
    }
}

// The list shows 14 of 20 rows. Leaving a mode keeps the row the user scrolled to; a removal
// goes back to the row of the task file, a sort to the first.
TEST(SelectorModes, LeavingAModeKeepsTheListScrolledExceptAfterARemoval) {
    // Steps also takes the run, because the removal rows need its backend to answer the Edit
    // query.
    struct TTopCase {
        const char* Name;
        std::function<void(TProgramRun&, TUser&)> Steps;  // after scrolling to row 5
        int Answer;                                       // 0: no box
        int ShownTop;
        int TasksLeft;
    };
    // Row 5 can be the top both before and after a removal (20 - 14 = 6 and 19 - 14 = 5), so the
    // list is not forced to move. The 2 after a removal is therefore the header's top row 3,
    // counted from 1, and not a limit of the scrolling.
    const std::vector<TTopCase> cases = {
        {"Cancel", [](TProgramRun&, TUser& u) { u.Click(MainSwapTasksButton).Click(IDCANCEL); }, 0,
         5, 20},
        {"OK without selection",
         [](TProgramRun&, TUser& u) { u.Click(MainSwapTasksButton).Click(IDOK); }, 0, 5, 20},
        {"a swap",
         [](TProgramRun&, TUser& u) {
             // Rows 6 and 7 lie within the 14 rows visible from row 5, so picking them does not
             // scroll the list by itself.
             u.Click(MainSwapTasksButton)
                 .Select(MainTaskList, 6)
                 .Enter()
                 .Select(MainTaskList, 7)
                 .Enter();
         },
         0, 5, 20},
        {"a declined removal",
         [](TProgramRun& run, TUser& u) {
             EditChoice(run, u, 'R');
             u.Select(MainTaskList, 6).Enter();
         },
         IDNO, 5, 20},
        {"a removal",
         [](TProgramRun& run, TUser& u) {
             EditChoice(run, u, 'R');
             u.Select(MainTaskList, 6).Enter();
         },
         IDYES, 2, 19},
        {"a sort", [](TProgramRun&, TUser& u) { u.Click(MainSortByNameButton); }, 0, 0, 20},
    };
    for (const TTopCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", TwentyTasks(3));
        run.Clock.Set(1997, 11, 5, 9, 0, 0);
        // Only the removal rows bring up a box; the others use 0 to say that no answer is queued.
        if (c.Answer != 0) {
            run.Backend.AnswerBox(c.Answer);
        }
        run.Run([&](TUser& u) {
            // The scrolling must come before the steps and away from row 2, where the file puts
            // the top, or a kept position could not be told from a restored one.
            u.Scroll(MainTaskList, 5);
            c.Steps(run, u);
            EXPECT_EQ(u.Window().Control(MainTaskList).TopIndex, c.ShownTop);
            EXPECT_EQ(static_cast<int>(u.Window().Control(MainTaskList).Rows.size()), c.TasksLeft);
            u.Escape();
        });
    }
}

// Phone 60 (type 2), Budget 30 (type 1), Mail 90 (type 3), which is current and gets the ten
// minutes since its stamp.
TEST(SelectorModes, EachSortOrdersTheListAndTheCurrentTaskFollows) {
    // The file order Phone, Budget, Mail matches none of the three sorts, so a sort that did
    // nothing would fail in any row.
    const std::string phone = "Phone\r\n2,60\r\n", budget = "Budget\r\n1,30\r\n",
                      mail = MailRecord + "\r\n3,90\r\n";
    struct TSortCase {
        const char* Name;
        std::function<void(TUser&)> Sort;
        std::vector<std::string> Rows;
        std::string Tasks;
        int MailNumber;
    };
    // Size sorts downwards: Mail with 90 + 10 = 100, then Phone 60 and Budget 30. Type and name
    // sort upwards. The expected files still show 90 for Mail, since staying on it takes the ten
    // minutes back.
    const std::vector<TSortCase> cases = {
        {"by size, clicked",
         [](TUser& u) { u.Click(MainSortBySizeButton); },
         {"Mail - Inbox", "Phone", "Budget"},
         mail + phone + budget,
         1},
        {"by name, Alt+N",
         [](TUser& u) { u.Alt('n'); },
         {"Budget", "Mail - Inbox", "Phone"},
         budget + mail + phone,
         2},
        {"by type, Alt+T",
         [](TUser& u) { u.Alt('t'); },
         {"Budget", "Phone", "Mail - Inbox"},
         budget + phone + mail,
         3},
        {"by size, Alt+Z",
         [](TUser& u) { u.Alt('z'); },
         {"Mail - Inbox", "Phone", "Budget"},
         mail + phone + budget,
         1},
    };
    for (const TSortCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", Header("3.0") + phone + budget + mail);
        run.Dir.Write("hourvane.prv", StampText(3, "05.11.1997", "09:00:00", 540));
        run.Clock.Set(1997, 11, 5, 9, 10, 0);
        run.Run([&](TUser& u) {
            c.Sort(u);
            EXPECT_EQ(u.Window().Control(MainTaskList).Rows, c.Rows);
            // MailNumber is the task number counted from 1, and the list counts from 0, hence the
            // subtraction. The selection must move with the task and not stay on row 2.
            EXPECT_EQ(u.Window().Control(MainTaskList).Selected, c.MailNumber - 1);
            EXPECT_EQ(u.Text(MainTitleText), "Current Task=Mail - Inbox");
            EXPECT_EQ(u.Text(MainAccessTimeText), "0:10");
            // The sort button has the focus, so Enter there would sort once more.
            u.Focus(MainTaskList).Enter();
        });
        EXPECT_EQ(run.Tasks(), Header("3.0") + c.Tasks);
        // Staying on a task that moved keeps the stamp's moment under its new number.
        EXPECT_EQ(run.Stamp(), StampText(c.MailNumber, "05.11.1997", "09:00:00", 540));
        EXPECT_TRUE(run.Backend.Boxes().empty());
    }
}

// Covers an empty table and one with a single task. The commands remain clickable but must return
// without redrawing, so the check is on the changes the dialog makes and not just on the final
// state.
TEST(SelectorModes, WithFewerThanTwoTasksTheSortsAndSwapChangeNothingAtAll) {
    for (const std::string& tasks : {Header("0.0"), Header("1.0") + "Budget\r\n1,5\r\n"}) {
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", tasks);
        run.Clock.Set(1997, 11, 5, 9, 0, 0);
        run.Run([&](TUser& u) {
            // Drops what the opening of the dialog caused, so that the list below holds the
            // effects of the four clicks alone.
            run.Backend.ClearStateChanges();
            u.Click(MainSortBySizeButton)
                .Click(MainSortByNameButton)
                .Click(MainSortByTypeButton)
                .Click(MainSwapTasksButton);
            // A click moves the focus to the button, so focus changes are allowed; a change of
            // text, rows or enabled state would fail here.
            for (const auto& change : run.Backend.StateChanges()) {
                EXPECT_EQ(change.Aspect, TAspect::Focus) << "control " << change.Id;
            }
            u.Escape();
        });
    }
}

// The check box changes the run at once, but the file learns of it with a commit. Shutting down
// writes the header as "-3.1" or "3.0" and, with logging on, adds its line to the log.
TEST(SelectorModes, LoggingTogglesByMouseAndMnemonicAndReachesOnlyACommittedTaskFile) {
    struct TLoggingCase {
        const char* Name;
        std::function<void(TUser&)> Steps;
        bool Checked;
        std::string Tasks, Log;
    };
    const std::string line = "05.11.1997 11:30:00 Shutting Down System\r\n";
    // Toggling by mouse and then by key must end where it began, which shows that both ways act on
    // the same state. The earlier line stays in the log in all three rows.
    const std::vector<TLoggingCase> cases = {
        {"clicked on", [](TUser& u) { u.Click(MainLoggingCheck); }, true,
         ThreeTasks(true, 120, 30, 150), EarlierLog + line},
        {"Alt+L on", [](TUser& u) { u.Alt('l'); }, true, ThreeTasks(true, 120, 30, 150),
         EarlierLog + line},
        {"toggled twice", [](TUser& u) { u.Click(MainLoggingCheck).Alt('l'); }, false,
         ThreeTasks(false, 120, 30, 150), EarlierLog},
    };
    for (const TLoggingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        StartWithPhoneCurrent(run, false);
        run.Run([&](TUser& u) {
            c.Steps(u);
            EXPECT_EQ(u.Window().IsDlgButtonChecked(MainLoggingCheck), c.Checked);
            u.Click(MainShutDownButton);
        });
        EXPECT_EQ(run.Tasks(), c.Tasks);
        EXPECT_EQ(run.Log(), c.Log);
    }

    // The counterpart without a commit: logging is switched on and the run is cancelled. The file
    // must keep its "3.0" header and Phone its 0 minutes, and the log must gain no line.
    TProgramRun cancelled;
    StartWithPhoneCurrent(cancelled, false);
    cancelled.Run([](TUser& u) { u.Click(MainLoggingCheck).Click(IDCANCEL); });
    EXPECT_EQ(cancelled.Tasks(), ThreeTasks(false, 120, 30, 0));
    EXPECT_EQ(cancelled.Log(), EarlierLog);
}

}  // namespace
