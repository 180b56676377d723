// The task table: the whole lasting data of a run (names, work types, minutes, the current
// task, the list's top row and the logging flag), its operations and the task file
// hourvane.tsk. It shows nothing: its writers answer with the box their result calls for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/file_messages.h"
#include "shell/files/file_store.h"

constexpr int TaskNameSize = 64;    // a record: at most 63 bytes and a terminator
constexpr int TaskLine1Width = 25;  // line 1 with its blank fill
// The reader keeps a name line in a record's room less its terminator, the line end counted
// in: at most 62 bytes of name, so no record holds more (a longer one could not be read back
// from the file it was saved to).
constexpr int MaxTaskNameLength = TaskNameSize - 2;
constexpr int MaxTasksInFile = 1003;
constexpr int SpareTaskSlots = 20;

struct TTaskName {
    char Text[TaskNameSize] = {};
};

// The work types a task may have: the task editor holds a typed one into this range and the
// report sums each of them.
constexpr int16_t LowestWorkType = 0;
constexpr int16_t HighestWorkType = 99;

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

// The task file's name in the run's ProgramDirectory.
constexpr const char* TaskFileName = "hourvane.tsk";

class TRun;

enum class TLoadResult { Loaded, Refused };
// Fills the run's TaskTable from hourvane.tsk in its ProgramDirectory. Refused, with no table and
// `message` set to the text to show, when the file announces more than MaxTasksInFile tasks,
// when the table cannot be allocated, when its first line is not a number, or when something
// is there that cannot be read or is no regular file (saving over it would lose it). The
// caller then ends the run without writing any file.
TLoadResult LoadTaskFile(TRun& run, std::string* message = nullptr);
// Replaces hourvane.tsk with the table as a whole; a failed save leaves the old file as it
// was, and its outcome names the box to show.
TFileOutcome SaveTaskFile(const TRun& run);
// SaveTaskFile in its two steps, for a commit that puts several files in place together:
// the replacement prepared from the table, and the outcome of its final result.
void PrepareTaskFile(const TRun& run, TReplacement& file);
TFileOutcome TaskFileOutcome(TFileResult result);
// The bytes SaveTaskFile writes for the table as it stands.
std::string TaskFileText(const TTaskTable& table);
// Frees the table's arrays; the table is then empty, with no room.
void FreeTaskTable(TTaskTable& table);

// A record's text, at most TaskNameSize - 1 bytes: a record whose terminator was overwritten
// ends before its last byte. The list, the report and the log all read a record through it.
std::string_view NameText(const TTaskName& name);
// The record of task `task` (1-based).
const TTaskName& NameOf(const TTaskTable& table, int task);
std::string DisplayName(const TTaskName& name);
// The two lines of a record: line 1 is the first 25 characters with their blank fill (all of a
// shorter record), line 2 the rest. In a UTF-8 name whose line 1 runs over character 25, line 2
// begins at the start of the character that straddles the border.
struct TNameLines {
    std::string_view Line1;
    std::string_view Line2;
};
TNameLines NameLines(const TTaskName& name);
// Stores `text` as a record: control characters dropped, at most MaxTaskNameLength bytes,
// never splitting a UTF-8 sequence (text that is not UTF-8 is cut as bytes).
void SetTaskName(TTaskName& name, std::string_view text);

void SwapTasks(TTaskTable& table, int a, int b);  // 0-based positions
void SortTasksByName(TTaskTable& table);
void SortTasksByMinutes(TTaskTable& table);
void SortTasksByWorkType(TTaskTable& table);

// AddTask in two steps around the task editor: AddTask answers whether the slot after the
// last task could be prepared (empty name, work type 0, no minutes); the editor then edits
// NewTaskName and NewTaskWorkType in place, and CommitNewTask makes the slot a task after
// the editor's OK. Without the commit the slot stays scratch.
bool AddTask(TTaskTable& table);
TTaskName& NewTaskName(TTaskTable& table);
int16_t& NewTaskWorkType(TTaskTable& table);
void CommitNewTask(TTaskTable& table);

void RemoveTask(TTaskTable& table, int k);  // 1-based
bool EraseAllTasks(TTaskTable& table);      // whether the current task was kept
void ZeroAllMinutes(TTaskTable& table);
