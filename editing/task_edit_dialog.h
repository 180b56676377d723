// The task editor: a task's two-line name and work type, edited in place in the task table,
// with the task's time so far shown beside them. It never changes a task's minutes, and it
// adds no task itself: the Edit command's Add runs it on the table's next free slot.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ledger/task_table.h"
#include "shell/host/dialog.h"

// What each line may hold, the terminator included: line 1 at most 24 bytes, so that a line 2
// always follows at least one blank, line 2 at most 34. The fields take no more than that, so
// what they show is what OK keeps.
constexpr int Line1ReadSize = TaskLine1Width;
constexpr int Line2ReadSize = 35;

class TTaskEditDialog : public TDialog {
  public:
    // Holds the work type into 0..99 at once: the table keeps that value even when the
    // editor is cancelled. The name and work type are written only by OK.
    TTaskEditDialog(TWindow* parent, std::string_view templateName, TTaskName& taskName,
                    int16_t& workType, int32_t minutesSoFar);

    void SetupWindow() override;
    std::span<const TResponseEntry> Responses() const override;

    void CmOk();

  private:
    // The record OK stores; false, with the line (1 or 2) that must be shortened and its
    // limit, when the lines as they stand cannot be kept together.
    bool ComposeRecord(std::string& record, int& tooLong, int& limit) const;

    TTaskName& TaskNameRef;
    int16_t& WorkTypeRef;
    int32_t MinutesSoFar;
    // The lines as the record holds them and as the fields show them. They differ only for a
    // name written on another system (no UTF-8), which is shown and edited as UTF-8; a line the
    // user did not change keeps every character.
    std::string StoredLine1, StoredLine2;
    std::string ShownLine1, ShownLine2;
    // The record is read as Windows-1252, both its lines, as the list, the title and the report
    // read it: a line that would be UTF-8 on its own is not shown otherwise here.
    bool Foreign = false;
};

// The work type held into 0..99.
int16_t ClampWorkType(int value);

// Runs the editor on task `task` (1-based) of `table`; 1 after OK, 2 after Cancel.
int EditTask(TWindow* parent, TTaskTable& table, int task);
