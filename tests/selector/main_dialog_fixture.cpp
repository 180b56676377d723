/*
 * Starts the main dialog inside a frame with a fake clock, a folder of its own and a scripted
 * user, and spells out the data files and boxes that tests compare. A test writes its files, sets
 * the clock and queues dialog steps and box answers, then calls Run, which returns after the
 * program has ended. Run clears the session first, so a fixture can start the program several
 * times, while the files in the folder carry over.
 */
#include "tests/selector/main_dialog_fixture.h"

#include <cstdio>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "app/app.h"
#include "ledger/clock.h"
#include "ledger/task_table.h"
#include "resources/module.h"
#include "resources/templates.h"
#include "shell/files/file_store.h"

namespace {

// The application as the shell builds it, without a name, so that a box naming no caption
// has an empty one.
class TProgram : public TApplication {
  public:
    explicit TProgram(TRun& run) : Session(run) {}
    void InitMainWindow() override {
        // The dialog must exist before the frame, which takes it as its client by plain pointer.
        // Both stay owned by the members below, and as Frame is declared last it is destroyed
        // first, while its client is still there.
        Dialog = std::make_unique<TMainDialog>(nullptr, MainTemplate, Session);
        Frame = std::make_unique<TFrameWindow>(nullptr, "Hourvane", Dialog.get());
        SetMainWindow(Frame.get());
    }

    TRun& Session;
    std::unique_ptr<TMainDialog> Dialog;
    std::unique_ptr<TFrameWindow> Frame;
};

// Whatever an earlier run in the same fixture left in its run.
void ForgetEarlierRuns(TRun& run) {
    FreeTaskTable(run.TaskTable);
    run.ProgramDirectory.clear();
    run.RunCredit.Begin(TStamp{});
}

}  // namespace

TProgramRun::TProgramRun() {
    ConnectProgram(Dir.Path());
    Clock.Directory = Dir.Path();
}

TProgramRun::TProgramRun(const std::string& folder) : Dir(folder) {
    ConnectProgram(Dir.Path());
    Clock.Directory = Dir.Path();
}

// The armed failures are not tied to this object, so without this they would reach the next test.
TProgramRun::~TProgramRun() {
    DisarmFileFailures();
}

void TProgramRun::Run(TSteps mainSteps) {
    if (mainSteps) {
        Backend.OnDialog(MainTemplate, std::move(mainSteps));
    }
    // Each start is a new process: nothing of an earlier run may carry over.
    ForgetEarlierRuns(Session);
    // The folder is read from the clock at each start, so a test may change Clock.Directory
    // between runs.
    Session.ProgramDirectory = FolderWithSlash(Clock.Directory);
    {
        // The inner block destroys the dialog before the last check, which expects the table to be
        // free by then at the latest.
        TProgram program(Session);
        EXPECT_EQ(program.Run(), 0);
        EXPECT_TRUE(program.Dialog->IsClosed()) << "the main dialog outlived the run";
        EXPECT_TRUE(program.Frame->IsClosed()) << "the frame outlived its client";
        // A run ended from outside frees the table only with the dialog.
        if (!RunHasEnded()) {
            EXPECT_EQ(Session.TaskTable.TaskCapacity, 0)
                << "the run ended without freeing the task table";
        }
    }
    EXPECT_EQ(Session.TaskTable.TaskCapacity, 0) << "the table outlived the main dialog";
}

// The answer is queued before the click, because the query opens during it.
void EditChoice(TProgramRun& run, TUser& u, char letter) {
    run.Backend.OnDialog(Query3Template, [letter](TUser& q) { q.Alt(letter); });
    u.Click(MainEditButton);
}

// The cast is unchecked: call this only with the user of the main dialog, not with that of a
// query.
TMainDialog& MainOf(TUser& user) {
    return static_cast<TMainDialog&>(user.Window());
}

// OK, Cancel and the task list are left out, as they keep working in a mode.
std::vector<bool> CommandsEnabled(TUser& user) {
    constexpr int modeCommands[] = {
        MainShutDownButton,   MainReportButton,     MainEditButton,      MainSortByNameButton,
        MainSortBySizeButton, MainSortByTypeButton, MainSwapTasksButton, MainLoggingCheck,
        MainAccessTimeArea,   MainCurrentTimeArea};
    std::vector<bool> enabled;
    for (int id : modeCommands) {
        enabled.push_back(user.Window().Control(id).Enabled);
    }
    return enabled;
}

std::string Header(const std::string& number, int listTop) {
    return number + std::string(40, ' ') + std::to_string(listTop) + "\r\n";
}

// The first line may have at most 25 characters, since the subtraction is unsigned. "Mail" gets 21
// blanks.
std::string TwoLines(const std::string& line1, const std::string& line2) {
    return line1 + std::string(25 - line1.size(), ' ') + line2;
}

const std::string MailRecord = TwoLines("Mail", "Inbox");

std::string ThreeTasks(bool logging, int32_t budget, int32_t mail, int32_t phone, int listTop) {
    return Header(logging ? "-3.1" : "3.0", listTop) + "Budget\r\n1," + std::to_string(budget) +
           "\r\n" + MailRecord + "\r\n2," + std::to_string(mail) + "\r\n" + "Phone\r\n3," +
           std::to_string(phone) + "\r\n";
}

// Two-digit numbers make the order by name equal to the order in the file.
std::string TwentyTasks(int listTop) {
    std::string text = Header("20.0", listTop);
    for (int task = 1; task <= 20; ++task) {
        char record[32];
        std::snprintf(record, sizeof record, "Task %02d\r\n0,0\r\n", task);
        text += record;
    }
    return text;
}

// The minute is not derived from the time, so the caller must keep them in step: "09:00:17" goes
// with 540.
std::string StampText(int task, const char* date, const char* time, int32_t minuteOfDay) {
    return std::to_string(task) + "\r\n" + date + "\r\n" + time + "\r\n" +
           std::to_string(minuteOfDay) + "\r\n";
}

std::vector<TBox> BoxesOf(const TScriptedBackend& backend) {
    std::vector<TBox> boxes;
    for (const TRecordedBox& box : backend.Boxes()) {
        boxes.push_back({box.Text, box.Caption, box.Type, box.OwnerTemplate});
    }
    return boxes;
}

// GoogleTest finds this by its name and argument type when a comparison fails. Hex suits the box
// flags.
void PrintTo(const TBox& box, std::ostream* out) {
    *out << "{\"" << box.Text << "\", caption \"" << box.Caption << "\", type 0x" << std::hex
         << box.Type << std::dec << ", owner " << box.Owner << "}";
}
