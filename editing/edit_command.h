// The task-editing steps of the main dialog's Edit command: the query that asks whether to
// add, remove or modify a task, and the addition through the task editor. Entering the remove
// and modify modes is the main dialog's own business; nothing here refreshes it.
#pragma once

class TWindow;
struct TTaskTable;

enum class TEditChoice { None, Add, Remove, Modify };
// "Hourvane Task Edit" with "&Add", "&Remove" and "&Modify"; None when the query was cancelled.
TEditChoice AskEditChoice(TWindow& parent);

enum class TAddResult { Refused, Added, Cancelled };
// Refuses with "Task Buffer Full.  Exit and try again." when the table has no free slot;
// otherwise runs the editor on the prepared slot, which becomes the last task after OK, with
// the former last task at the top of the list.
TAddResult AddTaskWithEditor(TWindow& parent, TTaskTable& table);
