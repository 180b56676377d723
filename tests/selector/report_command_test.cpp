// The Report command of the main dialog: the report shows the table as credited, the main
// dialog is refreshed whatever happened in the report, and the two table resets reach the
// files only through the next commit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "resources/templates.h"
#include "tests/selector/main_dialog_fixture.h"

namespace {

const std::string EarlierLog = "05.11.1997 09:00:00 Phone\r\n";
const std::string PhoneStamp = StampText(3, "05.11.1997", "09:00:00", 540);

TEST(ReportCommand, TheReportShowsTheCreditedTableAndDoneRefreshesTheMainDialog) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
    run.Dir.Write("hourvane.prv", PhoneStamp);
    run.Clock.Set(1997, 11, 5, 11, 30, 0);
    std::vector<std::string> rows;
    run.Backend.OnDialog(ReportTemplate, [&](TUser& u) {
        rows = u.Window().Control(ReportList).Rows;
        u.Click(IDOK);
    });
    run.Run([](TUser& u) {
        u.Select(MainTaskList, 0);
        EXPECT_EQ(u.Text(IDOK), "Change Task To: Budget");
        u.Click(MainReportButton);
        EXPECT_EQ(u.Text(IDOK), "REMAIN ON CURRENT TASK");
        EXPECT_EQ(u.Window().Control(MainTaskList).Selected, 2);
        EXPECT_EQ(u.Text(MainAccessTimeText), "2:30");
        u.Escape();
    });
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[1], "Current date=Wednesday, 11/5/1997");
    EXPECT_EQ(rows[2], "Current time=11:30:00AM");
    EXPECT_EQ(rows[8], "Phone" + std::string(55, ' ') + "  3     2:30");
    EXPECT_EQ(rows[10], std::string(68, ' ') + "5:00");
    EXPECT_EQ(run.Tasks(), ThreeTasks(true, 120, 30, 0));
    EXPECT_EQ(run.Stamp(), PhoneStamp);
}

struct TResetCase {
    const char* Name;
    int Button;
    std::string StampFile;  // "" for none
    std::function<void(TUser&)> AfterReport;
    std::string Tasks, Stamp;  // afterwards
};

// Phone (task 3) has been current since 09:00; at 11:30 the user resets the table from the
// report and commits with OK (Enter would press Report again, which keeps the focus). The stamp is
// rewritten from the clock reading, and no log line is added.
TEST(ReportCommand, ATableResetReachesTheFilesThroughTheNextCommitWithoutALogLine) {
    const std::string now = StampText(0, "05.11.1997", "11:30:00", 690);
    const std::vector<TResetCase> cases = {
        {"Zero Times, then REMAIN ON CURRENT TASK", ReportZeroTimesButton, PhoneStamp,
         [](TUser& u) {
             EXPECT_EQ(u.Text(MainAccessTimeText), "0:00");
             EXPECT_EQ(u.Text(IDOK), "REMAIN ON CURRENT TASK");
             u.Click(IDOK);
         },
         ThreeTasks(true, 0, 0, 0), StampText(3, "05.11.1997", "11:30:00", 690)},
        {"Erase All Tasks keeps Phone alone, then REMAIN ON CURRENT TASK",
         ReportEraseAllTasksButton, PhoneStamp,
         [](TUser& u) {
             EXPECT_EQ(u.Window().Control(MainTaskList).Rows, std::vector<std::string>{"Phone"});
             EXPECT_EQ(u.Window().Control(MainTaskList).Selected, 0);
             EXPECT_EQ(u.Text(MainTitleText), "Current Task=Phone");
             EXPECT_EQ(u.Text(MainAccessTimeText), "0:00");
             u.Click(IDOK);
         },
         Header("-1.1") + "Phone\r\n3,0\r\n", StampText(1, "05.11.1997", "11:30:00", 690)},
        {"Erase All Tasks without a current task empties the list", ReportEraseAllTasksButton, "",
         [](TUser& u) {
             EXPECT_TRUE(u.Window().Control(MainTaskList).Rows.empty());
             EXPECT_EQ(u.Text(IDOK), "Close Without Activating Any Task");
             u.Click(IDOK);
         },
         Header("-0.1"), "<missing>"},
    };
    for (const TResetCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramRun run;
        run.Dir.Write("hourvane.tsk", ThreeTasks(true, 120, 30, 0));
        if (!c.StampFile.empty()) {
            run.Dir.Write("hourvane.prv", c.StampFile);
        }
        run.Dir.Write("hourvane.log", EarlierLog);
        run.Clock.Set(1997, 11, 5, 11, 30, 0);
        run.Backend.OnDialog(ReportTemplate, [&](TUser& u) { u.Click(c.Button); });
        run.Backend.AnswerBox(IDYES);
        run.Run([&](TUser& u) {
            u.Click(MainReportButton);
            c.AfterReport(u);
        });
        EXPECT_EQ(run.Tasks(), c.Tasks);
        EXPECT_EQ(run.Stamp(), c.Stamp);
        EXPECT_EQ(run.Log(), EarlierLog);
        EXPECT_EQ(run.Backend.DialogsOpened(), (std::vector<std::string>{"MAIN", "REPORT"}));
    }
}

}  // namespace
