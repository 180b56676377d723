// Any bytes as hourvane.tsk through LoadTaskFile: the table keeps its shape and invariant,
// every name is a clean terminated record, and a table saved and read back is saved again
// byte for byte the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "ledger/run.h"
#include "resources/module.h"
#include "shell/system/dos_services.h"

namespace {

// Stands in for the DOS services: the date and time are always zero, setting the clock is refused,
// and the current directory is the fuzz folder.
class TFolderServices : public TDosServices {
  public:
    explicit TFolderServices(std::string folder) : Folder(std::move(folder)) {}
    TDosDate GetDate() override { return {}; }
    TDosTime GetTime() override { return {}; }
    bool SetDate(const TDosDate&) override { return false; }
    bool SetTime(const TDosTime&) override { return false; }
    std::string CurrentDirectory() override { return Folder; }

  private:
    std::string Folder;
};

// The run every input is loaded into.
TRun Run;
TTaskTable& TaskTable = Run.TaskTable;

// Traps instead of using assert, so a failed condition stops the run even in a build with NDEBUG.
void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// A refused load must leave the table wholly empty; after any other result the three arrays must
// be equally long and CurrentTask must be 0 or a task's number.
void CheckTable(TLoadResult result) {
    const TTaskTable& table = TaskTable;
    if (result == TLoadResult::Refused) {
        Check(table.TaskCount == 0 && table.TaskCapacity == 0 && table.Names.empty() &&
              table.CurrentTask == 0);
        return;
    }
    Check(table.TaskCount >= 0 && table.TaskCount <= MaxTasksInFile);
    Check(table.TaskCapacity == table.TaskCount + SpareTaskSlots);
    Check(table.Names.size() == static_cast<std::size_t>(table.TaskCapacity));
    Check(table.WorkType.size() == table.Names.size());
    Check(table.TaskMinutes.size() == table.Names.size());
    Check(table.CurrentTask >= 0 && table.CurrentTask <= table.TaskCount);
    Check(table.LoggingEnabled <= 1);
    // Covers the spare slots as well as the tasks, so unused records must also be terminated.
    for (const TTaskName& name : table.Names) {
        const std::size_t length = strnlen(name.Text, sizeof name.Text);
        Check(length <= static_cast<std::size_t>(MaxTaskNameLength));
        // The cast matters where char is signed: a byte such as 0xE9 would otherwise compare as
        // negative and fail.
        for (std::size_t i = 0; i < length; ++i) {
            Check(static_cast<unsigned char>(name.Text[i]) >= 0x20);
        }
        const std::string display = DisplayName(name);
        Check(display.size() <= length + 3);
    }
}

// Comparing neighbours is enough because both orders passed in are transitive; with 0 or 1 tasks
// no pair is compared.
void CheckSortedBy(bool (*inOrder)(int, int)) {
    for (int i = 0; i + 1 < TaskTable.TaskCount; ++i) {
        Check(inOrder(i, i + 1));
    }
    Check(TaskTable.CurrentTask >= 0 && TaskTable.CurrentTask <= TaskTable.TaskCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = fuzz_folder::Make("task_file_fuzzer", "hourvane.tsk");
    static TFolderServices services(folder);
    static const std::string file = folder + "/hourvane.tsk";
    SetDosServices(&services);
    SetResourceModule(&ProgramModule());  // the refusals' texts
    Run.ProgramDirectory = folder + "/";

    fuzz_folder::WriteFile(file, data, size);
    std::string message;
    const TLoadResult result = LoadTaskFile(Run, &message);
    CheckTable(result);
    if (result == TLoadResult::Refused) {
        Check(message.find("HOURVANE.TSK") != std::string::npos);
        return 0;
    }
    // The comparison starts from the first saved text, not from the input, since loading may
    // already have changed what the input held. The second load must answer Loaded, with no other
    // result accepted.
    const std::string saved = TaskFileText(TaskTable);
    fuzz_folder::WriteFile(file, saved.data(), saved.size());
    Check(LoadTaskFile(Run, &message) == TLoadResult::Loaded);
    CheckTable(TLoadResult::Loaded);
    Check(TaskFileText(TaskTable) == saved);

    if (TaskTable.TaskCount <= 64) {
        // Gives a number in 0..TaskCount: size 10 with 3 tasks gives 10 % 4 = 2, and an empty
        // table gives 0.
        TaskTable.CurrentTask = static_cast<int16_t>(size % (TaskTable.TaskCount + 1));
        SortTasksByMinutes(TaskTable);
        CheckSortedBy(
            [](int i, int j) { return TaskTable.TaskMinutes[i] >= TaskTable.TaskMinutes[j]; });
        SortTasksByWorkType(TaskTable);
        CheckSortedBy([](int i, int j) { return TaskTable.WorkType[i] <= TaskTable.WorkType[j]; });
    }
    // Run outlives this call, so the table is released before the next input; the refused path
    // above has already checked that it is empty.
    FreeTaskTable(TaskTable);
    return 0;
}
