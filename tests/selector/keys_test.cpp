// The main dialog driven by keys, as the host reads them for both backends, and a name written
// on another system, whose first line is the same wherever it is shown.
#include <gtest/gtest.h>

#include <string>

#include "resources/templates.h"
#include "shell/host/dialog_host.h"
#include "tests/selector/main_dialog_fixture.h"

namespace {

TEST(SelectorKeys, DownThenEnterChoosesTheNextTask) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(false, 100, 50, 0));
    run.Dir.Write("hourvane.prv", StampText(1, "22.12.2026", "09:00:00", 540));
    run.Clock.Set(2026, 12, 22, 11, 30, 0);
    run.Run([](TUser& u) {
        u.Focus(MainTaskList).Key(MainTaskList, TListKey::Down);
        EXPECT_EQ(u.Text(IDOK), "Change Task To: Mail                     ");
        u.Enter();
    });
    EXPECT_EQ(run.Stamp(), StampText(2, "22.12.2026", "11:30:00", 690));
    EXPECT_EQ(run.Tasks(), ThreeTasks(false, 250, 50, 0));
    EXPECT_EQ(run.Log(), "<missing>");  // logging is off
}

TEST(SelectorKeys, EndHomeAndTypeAheadMoveTheChoice) {
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", ThreeTasks(false, 100, 50, 0));
    run.Dir.Write("hourvane.prv", StampText(1, "22.12.2026", "09:00:00", 540));
    run.Clock.Set(2026, 12, 22, 11, 30, 0);
    run.Run([](TUser& u) {
        u.Focus(MainTaskList).Key(MainTaskList, TListKey::End);
        EXPECT_EQ(u.Text(IDOK), "Change Task To: Phone");
        u.Key(MainTaskList, TListKey::Home);
        EXPECT_EQ(u.Text(IDOK), "REMAIN ON CURRENT TASK");
        u.Window().InputListTyped(MainTaskList, "m");
        EXPECT_EQ(u.Text(IDOK), "Change Task To: Mail                     ");
        u.Escape();
    });
    EXPECT_EQ(run.Tasks(), ThreeTasks(false, 100, 50, 0));
}

// Bytes 0xE9 0xAB at positions 25 and 26 are "é«" in Windows-1252, and the start of a UTF-8
// sequence to a reader that does not look at the whole name.
TEST(SelectorKeys, AWindows1252NameHasOneFirstLineInTheListTheCaptionAndTheLog) {
    const std::string name = std::string(24, 'x') + "\xE9\xAB" + "line two";
    TProgramRun run;
    run.Dir.Write("hourvane.tsk", Header("-2.1") + "Budget\r\n1,0\r\n" + name + "\r\n2,0\r\n");
    run.Dir.Write("hourvane.prv", StampText(1, "22.12.2026", "09:00:00", 540));
    run.Clock.Set(2026, 12, 22, 9, 0, 0);
    run.Run([&](TUser& u) {
        u.Select(MainTaskList, 1);
        const std::string firstLine = std::string(24, 'x') + "\xE9";
        char row[128];
        u.Window().SendDlgItemMessage(MainTaskList, LB_GETTEXT, 1, row,
                                      static_cast<int>(sizeof row));
        EXPECT_EQ(std::string(row), firstLine + " - \xABline two");
        EXPECT_EQ(u.Text(IDOK), "Change Task To: " + firstLine);
        u.Click(IDOK);
    });
    EXPECT_EQ(run.Log(), "22.12.2026 09:00:00 " + name + "\r\n");
}

}  // namespace
