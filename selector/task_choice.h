// The steps of a run that the main dialog and a run from the command line share, so that both
// load, credit and commit by the same rules: the run's files loaded into the task table and
// the crediting state, what the start asks before it credits, what choosing a task does to the
// credit, and the commit of a task change. It shows nothing of its own: the file writers'
// messages go to the window handed in.
#pragma once

#include <cstdint>
#include <string>

class TRun;
class TWindow;

// Above eight hours the user is asked whether they really worked that long.
constexpr int32_t LongestUnaskedMinutes = 480;

// Minutes as hours and minutes, "2:05", "10:00", "0:00", as the access time shows them; a
// negative number (a clock behind its stamp) with a minus in front, "-0:30".
std::string ElapsedText(int32_t minutes);

// The run's task file and stamp, with the current task the stamp names. False, with `refusal`
// set to the text to show, when either is there but cannot be read: the run then ends writing
// nothing (saving over such a file would lose it).
bool LoadRunFiles(TRun& run, std::string& refusal);

// What choosing `selected` (1-based, 0 for the "Close Without Activating Any Task" choice)
// leaves to write, once it has settled this start's credit: the task it stays on takes its
// credit back, another task keeps it.
enum class TChoiceWrites {
    TaskChange,  // CommitTaskChange: the stamp, the log line, the task file
    TasksOnly,   // the task file alone; the stamp stays as it is
    Nothing,     // a row beyond the table
};
TChoiceWrites ChooseTask(TRun& run, int16_t selected);
// Shut Down System: nothing is timed from now on, this start's credit stays.
void ChooseShutDown(TRun& run);

// The stamp for `selected` and the task file are both written and synced before either is put
// in place, then renamed back to back (a run killed between the two renames is completed at
// the next start), and the log line follows once they are in place, so that a crash never
// leaves a new stamp beside the old minutes nor a line for a change that did not happen. Each
// writer's failure is shown in a box owned by `owner`, in the order of the steps, and the
// commit goes on. ListTopIndex is the caller's to set first. Answers whether everything was
// written.
bool CommitTaskChange(const TRun& run, TWindow& owner, int16_t selected);
// The task file alone, its failure shown in a box owned by `owner`; whether it was written.
bool SaveTasks(const TRun& run, TWindow& owner);
