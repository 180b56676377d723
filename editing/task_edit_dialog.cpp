#include "editing/task_edit_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "resources/templates.h"
#include "shell/base/misuse.h"
#include "shell/base/text_bytes.h"

namespace {

constexpr const char* WorkTypeReset = "Work type reset to %d";
constexpr const char* WorkTypeResetCaption = "Work type bound reset";

std::string_view WithoutTrailingBlanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace

int16_t ClampWorkType(int value) {
    return static_cast<int16_t>(std::clamp<int>(value, LowestWorkType, HighestWorkType));
}

TTaskEditDialog::TTaskEditDialog(TWindow* parent, std::string_view templateName,
                                 TTaskName& taskName, int16_t& workType, int32_t minutesSoFar)
    : TDialog(parent, templateName),
      TaskNameRef(taskName),
      WorkTypeRef(workType),
      MinutesSoFar(minutesSoFar) {
    WorkTypeRef = ClampWorkType(WorkTypeRef);
}

std::span<const TResponseEntry> TTaskEditDialog::Responses() const {
    static constexpr TResponseEntry table[] = {
        OnCommand<&TTaskEditDialog::CmOk>(IDOK),
    };
    return table;
}

void TTaskEditDialog::SetupWindow() {
    TDialog::SetupWindow();
    CenterOnDesktop(*this);
    const TNameLines lines = NameLines(TaskNameRef);
    // A record of 25 characters or more carries line 1's blank fill, which is no part of
    // what the user typed.
    const bool filled = lines.Line1.size() + lines.Line2.size() >= TaskLine1Width;
    StoredLine1 = filled ? WithoutTrailingBlanks(lines.Line1) : lines.Line1;
    StoredLine2 = lines.Line2;
    // Were a name from another system edited in its own bytes, a typed line would be UTF-8 and
    // the other Windows-1252, and the whole record would show garbled.
    ShownLine1 = TextAsUtf8(StoredLine1);
    ShownLine2 = TextAsUtf8(StoredLine2);
    SetDlgItemText(TaskEditLine1Edit, ShownLine1);
    SetDlgItemText(TaskEditLine2Edit, ShownLine2);
    SetDlgItemInt(TaskEditWorkTypeEdit, WorkTypeRef);
    char timeSoFar[64];
    std::snprintf(timeSoFar, sizeof timeSoFar, "Time So Far: %01ld hours %01d minutes",
                  static_cast<long>(MinutesSoFar / 60), static_cast<int>(MinutesSoFar % 60));
    SetDlgItemText(TaskEditTimeSoFarText, timeSoFar);
}

void TTaskEditDialog::CmOk() {
    const int typed = GetDlgItemInt(TaskEditWorkTypeEdit);
    WorkTypeRef = ClampWorkType(typed);
    if (WorkTypeRef != typed) {
        char message[48];
        std::snprintf(message, sizeof message, WorkTypeReset, WorkTypeRef);
        MessageBox(message, WorkTypeResetCaption, MB_OK);
    }
    std::string line1, line2;
    if (GetDlgItemText(TaskEditLine1Edit) == ShownLine1 &&
        GetDlgItemText(TaskEditLine2Edit) == ShownLine2) {
        line1 = CutText(StoredLine1, Line1ReadSize - 1);
        line2 = CutText(StoredLine2, Line2ReadSize - 1);
    } else {
        char buffer[Line2ReadSize];  // the larger of the two
        GetDlgItemText(TaskEditLine1Edit, buffer, Line1ReadSize);
        line1 = buffer;
        GetDlgItemText(TaskEditLine2Edit, buffer, Line2ReadSize);
        line2 = buffer;
    }
    std::string record = line1;
    if (!line2.empty()) {
        record.resize(TaskLine1Width, ' ');
        record += line2;
    }
    // The task table's rule drops what a field should never hold (control characters).
    SetTaskName(TaskNameRef, record);
    CloseWindow(IDOK);
}

int EditTask(TWindow* parent, int task) {
    if (task < 1 || task > TaskTable.TaskCount) {
        Misuse("EditTask(" + std::to_string(task) + "): no such task among " +
               std::to_string(TaskTable.TaskCount));
    }
    const auto slot = static_cast<std::size_t>(task - 1);
    TTaskEditDialog editor(parent, TaskEditTemplate, TaskTable.Names[slot],
                           TaskTable.WorkType[slot], TaskTable.TaskMinutes[slot]);
    return editor.Execute();
}
