// The task table: the whole lasting data of a run (names, work types, minutes, the current
// task, the list's top row and the logging flag), its operations and the task file
// hourvane.tsk. It shows nothing but its write errors, in boxes owned by the caller's window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TWindow;

constexpr int TaskNameSize = 64;     // a record: at most 63 bytes and a terminator
constexpr int TaskLine1Width = 25;   // line 1 with its blank fill
constexpr int MaxTasksInFile = 1003;
constexpr int SpareTaskSlots = 20;

struct TTaskName {
    char Text[TaskNameSize] = {};
};

struct TTaskTable {
    int16_t TaskCount = 0;
    int16_t TaskCapacity = 0;
    std::vector<TTaskName> Names;  // TaskCapacity records
    std::vector<int16_t> WorkType;
    std::vector<int32_t> TaskMinutes;
    int16_t CurrentTask = 0;   // 1-based, 0 = none
    int16_t ListTopIndex = 1;  // 1-based
    uint8_t LoggingEnabled = 0;
};

// The one table of the run, and the folder of its data files (ending in '/').
extern TTaskTable TaskTable;
extern std::string ProgramDirectory;

enum class TLoadResult { Loaded, Refused };
// Sets ProgramDirectory and fills TaskTable from hourvane.tsk. Refused (with `message` set to
// what to show) when the file announces more tasks than the table can hold.
TLoadResult LoadTaskFile(std::string* message = nullptr);
// Replaces hourvane.tsk with the table; failures are shown in boxes owned by `owner`.
void SaveTaskFile(TWindow& owner);
// Frees the table's arrays.
void FreeTaskTable();

std::string DisplayName(const TTaskName& name);
// Stores `text` as a record: control characters dropped, at most 63 bytes, never splitting a
// UTF-8 sequence.
void SetTaskName(TTaskName& name, std::string_view text);

void SwapTasks(int a, int b);  // 0-based positions
void SortTasksByName();
void SortTasksByMinutes();
void SortTasksByWorkType();

// AddTask in two steps around the task editor: PrepareNewTask answers whether the slot after
// the last task could be prepared; CommitNewTask makes it a task after the editor's OK.
bool PrepareNewTask();
TTaskName& NewTaskName();
int16_t& NewTaskWorkType();
void CommitNewTask();

void RemoveTask(int k);  // 1-based
bool EraseAllTasks();    // whether the current task was kept
void ZeroAllMinutes();
