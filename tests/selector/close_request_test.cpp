// A close request from outside (the window manager's close, a logout) ends the run as Cancel
// does, whatever the dialog is doing: no file changes, nothing more is shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ledger/task_table.h"
#include "resources/templates.h"
#include "tests/selector/main_dialog_fixture.h"

namespace {

const std::string EarlierLog = "04.11.1997 18:00:00 Shutting Down System\r\n";
const std::string PhoneStamp = "3\n5.11.1997\n9:00:17\n540\n";

void CloseFromOutside() {
    GetApplication()->GetMainWindow()->InputClose();
    EXPECT_TRUE(RunHasEnded());
    EXPECT_TRUE(GetApplication()->GetMainWindow()->IsClosed());
}

TEST(SelectorCloseRequest, EndsTheRunWritingNothingInEveryModeAndInsideItsDialogs) {
    struct TCloseCase {
        const char* Name;
        std::function<void(TUser&)> Steps;  // in MAIN
        const char* Dialog = nullptr;       // opened by the steps; the close comes inside it
        std::function<void(TUser&)> DialogSteps = nullptr;
    };
    const std::vector<TCloseCase> cases = {
        {"normal mode, after a sort and a toggle",
         [](TUser& u) {
             u.Click(MainSortByNameButton).Click(MainLoggingCheck);
             CloseFromOutside();
         }},
        {"waiting for the first swap task",
         [](TUser& u) {
             u.Click(MainSwapTasksButton).Select(MainTaskList, 0);
             CloseFromOutside();
         }},
        {"waiting for the second swap task",
         [](TUser& u) {
             u.Click(MainSwapTasksButton).Select(MainTaskList, 0).Enter().Select(MainTaskList, 1);
             CloseFromOutside();
         }},
        {"remove mode, entered by the Edit command",
         [](TUser& u) {
             u.Click(MainEditButton);
             EXPECT_EQ(MainOf(u).SelectorMode, RemoveMode);
             CloseFromOutside();
         },
         Query3Template, [](TUser& q) { q.Alt('R'); }},
        {"in the work time query", [](TUser& u) { u.Click(MainAccessTimeArea); }, ReallyTemplate,
         [](TUser& u) {
             u.Type(ReallyHoursEdit, "0");
             CloseFromOutside();
         }},
        // Without the close, OK here would log, ask about the system clock and credit anew.
        {"in the date and time editor", [](TUser& u) { u.Click(MainCurrentTimeArea); },
         DateTimeTemplate,
         [](TUser& u) {
             u.Type(DateTimeMinuteEdit, "00");
             CloseFromOutside();
         }},
    };
    for (const TCloseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
        run.Dir.Write("hourvane.prv", PhoneStamp);
        run.Dir.Write("hourvane.log", EarlierLog);
        run.Clock.Set(1997, 11, 5, 11, 30, 0);
        if (c.Dialog != nullptr) {
            run.Backend.OnDialog(c.Dialog, c.DialogSteps);
        }
        run.Run(c.Steps);
        EXPECT_EQ(run.Tasks(), ThreeTasks(true, 120, 30, 0));
        EXPECT_EQ(run.Stamp(), PhoneStamp);
        EXPECT_EQ(run.Log(), EarlierLog);
        EXPECT_TRUE(run.Backend.Boxes().empty());
        EXPECT_TRUE(run.Clock.SetCalls.empty());
    }
}

// The clock runs behind the stamp: the editor opens before the dialog is shown, and after its
// Cancel the work time query. A close inside the query would otherwise leave a correction line
// in the log, and the next question would still be asked.
TEST(SelectorCloseRequest, WhatTheProgramDoesAfterItsDialogCameBackShowsAndWritesNothing) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
    run.Dir.Write("hourvane.prv", StampText(3, "05.11.1997", "12:00:00", 720));
    run.Dir.Write("hourvane.log", EarlierLog);
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
    run.Backend.OnDialog(DateTimeTemplate, [](TUser& u) { u.Click(IDCANCEL); });
    run.Backend.OnDialog(ReallyTemplate, [](TUser&) { CloseFromOutside(); });
    run.Run(nullptr);
    EXPECT_EQ(run.Backend.DialogsOpened(),
              (std::vector<std::string>{"MAIN", "DATETIME", "REALLY"}));
    EXPECT_EQ(run.Tasks(), ThreeTasks(true, 120, 30, 0));
    EXPECT_EQ(run.Log(), EarlierLog);
    EXPECT_TRUE(run.Backend.Boxes().empty());
    EXPECT_TRUE(run.Clock.SetCalls.empty());
}

}  // namespace
