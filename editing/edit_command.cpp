/*
 * Asks which task edit is wanted and carries out the addition, which prepares a slot, edits it in
 * place and commits it only after OK.
 */
#include "editing/edit_command.h"

#include "editing/q3_dialog.h"
#include "editing/task_edit_dialog.h"
#include "ledger/task_table.h"
#include "resources/strings.h"
#include "resources/templates.h"
#include "shell/host/resource_module.h"
#include "shell/host/window.h"

TEditChoice AskEditChoice(TWindow& parent) {
    TQ3Dialog query(&parent, Query3Template, FindString(TaskEditCaptionString), "Edit Task", "&Add",
                    "&Remove", "&Modify");
    switch (query.Execute()) {
        case Query3First:
            return TEditChoice::Add;
        case Query3Second:
            return TEditChoice::Remove;
        case Query3Third:
            return TEditChoice::Modify;
        // Cancel answers 0, so it ends here as None.
        default:
            return TEditChoice::None;
    }
}

TAddResult AddTaskWithEditor(TWindow& parent, TTaskTable& table) {
    if (!AddTask(table)) {
        parent.MessageBox(FindString(BufferFullString), FindString(TaskEditCaptionString), MB_OK);
        return TAddResult::Refused;
    }
    // AddTask must have succeeded first: the editor writes the name and work type straight into
    // the slot it prepared. A new task has no time yet, hence 0 minutes.
    TTaskEditDialog editor(&parent, TaskEditTemplate, NewTaskName(table), NewTaskWorkType(table),
                           0);
    if (editor.Execute() != IDOK) {
        return TAddResult::Cancelled;
    }
    CommitNewTask(table);
    return TAddResult::Added;
}
