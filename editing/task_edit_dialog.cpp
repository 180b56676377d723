#include "editing/task_edit_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "resources/strings.h"
#include "resources/templates.h"
#include "shell/base/misuse.h"
#include "shell/base/text_bytes.h"
#include "shell/host/resource_module.h"

namespace {

// One line as OK stores it: `bytes`, and whether it must stay within its limit (a line the
// user changed, or one re-encoded) or is kept as the record held it.
struct TStoredLine {
    std::string Bytes;
    bool Bound = true;
};

std::string RecordOf(const TStoredLine& line1, const TStoredLine& line2) {
    std::string record = line1.Bytes;
    if (!line2.Bytes.empty()) {
        if (record.size() < static_cast<std::size_t>(TaskLine1Width)) {
            record.resize(TaskLine1Width, ' ');
        }
        record += line2.Bytes;
    }
    return record;
}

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
    // the other Windows-1252, and the whole record would show garbled. The decision is the
    // record's, as every view of the name takes it: a text is UTF-8 only when both its lines
    // are.
    Foreign = !IsValidUtf8(lines.Line1) || !IsValidUtf8(lines.Line2);
    ShownLine1 = Foreign ? Windows1252AsUtf8(StoredLine1) : StoredLine1;
    ShownLine2 = Foreign ? Windows1252AsUtf8(StoredLine2) : StoredLine2;
    SetDlgItemText(TaskEditLine1Edit, ShownLine1);
    SetDlgItemText(TaskEditLine2Edit, ShownLine2);
    // Such a line may stay Windows-1252, where a character is one byte: the fields take what
    // its limit holds in that encoding (three UTF-8 bytes at most a character), and OK says
    // which line to shorten when it fits neither way, so no typed character is dropped.
    const int widening = Foreign ? 3 : 1;
    SendDlgItemMessage(TaskEditLine1Edit, EM_LIMITTEXT, (Line1ReadSize - 1) * widening);
    SendDlgItemMessage(TaskEditLine2Edit, EM_LIMITTEXT, (Line2ReadSize - 1) * widening);
    SetDlgItemInt(TaskEditWorkTypeEdit, WorkTypeRef);
    char timeSoFar[64];
    std::snprintf(timeSoFar, sizeof timeSoFar, "Time So Far: %01ld hours %01d minutes",
                  static_cast<long>(MinutesSoFar / 60), static_cast<int>(MinutesSoFar % 60));
    SetDlgItemText(TaskEditTimeSoFarText, timeSoFar);
}

// A line the user left as shown keeps its bytes. A changed line is UTF-8, like all typing; the
// record is then kept in one encoding, so that it shows as typed when it is read again: UTF-8
// when the lines fit their limits in it, else, for a name written on another system, its own
// Windows-1252, when the changed line has only characters of it. A name fitting neither is not
// stored: the user is asked to shorten it.
bool TTaskEditDialog::ComposeRecord(std::string& record, int& tooLong, int& limit) const {
    const std::string typed1 = GetDlgItemText(TaskEditLine1Edit);
    const std::string typed2 = GetDlgItemText(TaskEditLine2Edit);
    const bool edited1 = typed1 != ShownLine1;
    const bool edited2 = typed2 != ShownLine2;
    if (!edited1 && !edited2) {
        record = std::string(NameText(TaskNameRef));
        return true;
    }
    const auto fits = [&](const TStoredLine& line, int readSize) {
        return !line.Bound || line.Bytes.size() < static_cast<std::size_t>(readSize);
    };
    // A line left as shown goes into UTF-8 as it was shown.
    const auto inUtf8 = [&](bool edited, const std::string& typed, const std::string& shown,
                            const std::string& stored) {
        return edited ? TStoredLine{typed, true} : TStoredLine{shown, shown != stored};
    };
    const TStoredLine utf1 = inUtf8(edited1, typed1, ShownLine1, StoredLine1);
    const TStoredLine utf2 = inUtf8(edited2, typed2, ShownLine2, StoredLine2);
    if (fits(utf1, Line1ReadSize) && fits(utf2, Line2ReadSize)) {
        record = RecordOf(utf1, utf2);
        return true;
    }
    if (Foreign) {
        TStoredLine own1{StoredLine1, false}, own2{StoredLine2, false};
        const bool encoded = (!edited1 || TextAsWindows1252(typed1, own1.Bytes)) &&
                             (!edited2 || TextAsWindows1252(typed2, own2.Bytes));
        own1.Bound = edited1;
        own2.Bound = edited2;
        if (encoded && fits(own1, Line1ReadSize) && fits(own2, Line2ReadSize)) {
            record = RecordOf(own1, own2);
            return true;
        }
    }
    const bool first = !fits(utf1, Line1ReadSize);
    tooLong = first ? 1 : 2;
    limit = (first ? Line1ReadSize : Line2ReadSize) - 1;
    return false;
}

void TTaskEditDialog::CmOk() {
    std::string record;
    int tooLong = 0, limit = 0;
    if (!ComposeRecord(record, tooLong, limit)) {
        char message[80];
        std::snprintf(message, sizeof message, FindString(LineTooLongString), tooLong, limit);
        MessageBox(message, FindString(TaskEditCaptionString), MB_OK | MB_ICONEXCLAMATION);
        const int line = tooLong == 1 ? TaskEditLine1Edit : TaskEditLine2Edit;
        SetFocus(line);
        SendDlgItemMessage(line, EM_SETSEL, 0, -1);
        return;
    }
    const int typed = GetDlgItemInt(TaskEditWorkTypeEdit);
    WorkTypeRef = ClampWorkType(typed);
    if (WorkTypeRef != typed) {
        char message[48];
        std::snprintf(message, sizeof message, FindString(WorkTypeResetString), WorkTypeRef);
        MessageBox(message, FindString(WorkTypeResetCaptionString), MB_OK);
    }
    // The task table's rule drops what a field should never hold (control characters).
    SetTaskName(TaskNameRef, record);
    CloseWindow(IDOK);
}

int EditTask(TWindow* parent, TTaskTable& table, int task) {
    if (task < 1 || task > table.TaskCount) {
        Misuse("EditTask(" + std::to_string(task) + "): no such task among " +
               std::to_string(table.TaskCount));
    }
    const auto slot = static_cast<std::size_t>(task - 1);
    TTaskEditDialog editor(parent, TaskEditTemplate, table.Names[slot], table.WorkType[slot],
                           table.TaskMinutes[slot]);
    return editor.Execute();
}
