#include "resources/templates.h"

#include <array>
#include <cstdint>

#include "resources/module.h"

namespace {

using enum TControlKind;

// Every control is a visible child. Buttons, edits, check boxes and list boxes are tab stops
// unless a row says otherwise; texts, group boxes, the radio buttons and the hot areas are not.
constexpr uint32_t Child = WS_CHILD | WS_VISIBLE;
constexpr uint32_t PushButton = Child | WS_TABSTOP | BS_PUSHBUTTON;
constexpr uint32_t DefaultButton = Child | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr uint32_t CheckBox = Child | WS_TABSTOP | BS_CHECKBOX;
constexpr uint32_t RadioButton = Child | BS_AUTORADIOBUTTON;
constexpr uint32_t HotArea = Child | BS_OWNERDRAW;
constexpr uint32_t GroupBox = Child | BS_GROUPBOX;
constexpr uint32_t LeftText = Child | SS_LEFT;
constexpr uint32_t CentredText = Child | SS_CENTER;
constexpr uint32_t NotifyingList = Child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
// The report's list is only read: no tab stop.
constexpr uint32_t ReadingList = Child | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
constexpr uint32_t BorderedEdit = Child | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
// Without automatic scrolling a field takes no more text than its width shows.
constexpr uint32_t FixedEdit = Child | WS_BORDER | WS_TABSTOP | ES_LEFT;
constexpr uint32_t BareRightEdit = Child | WS_TABSTOP | ES_RIGHT;
constexpr uint32_t BareLeftEdit = Child | WS_TABSTOP | ES_LEFT;

constexpr uint32_t ChildDialog = WS_CHILD | WS_VISIBLE | WS_BORDER;
constexpr uint32_t ModalDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

constexpr int None = -1;

// The main dialog; template order is the tab order. The list is named by the title line.
constexpr TControlTemplate MainControls[] = {
    {MainTaskList, ListBox, NotifyingList, "", 5, 35, 216, 117, nullptr, MainTitleText},
    {IDOK, Button, DefaultButton, "REMAIN ON CURRENT TASK", 5, 154, 215, 14},
    {MainReportButton, Button, PushButton, "&Report", 225, 154, 50, 14},
    {MainShutDownButton, Button, PushButton, "&Shut Down System", 60, 173, 105, 14},
    {MainEditButton, Button, PushButton, "&Edit", 225, 173, 50, 14},
    {IDCANCEL, Button, PushButton, "Cancel", 225, 192, 50, 14},
    {MainLoggingCheck, Button, CheckBox, "&Logging", 237, 229, 40, 12},
    {MainSortBySizeButton, Button, PushButton, "Sort by Si&ze", 5, 20, 50, 13},
    {MainSortByNameButton, Button, PushButton, "Sort by &Name", 60, 20, 50, 13},
    {MainSortByTypeButton, Button, PushButton, "Sort by &Type", 115, 20, 50, 13},
    {MainSwapTasksButton, Button, PushButton, "S&wap Tasks", 170, 20, 50, 13},
    {MainCurrentTimeArea, Button, HotArea, "", 224, 33, 53, 20, "Correct the current time"},
    {MainAccessTimeArea, Button, HotArea, "", 224, 128, 53, 20, "Correct the access time"},
    {MainCurrentTimeText, Static, CentredText, "CURTIME", 225, 41, 50, 8},
    {MainCurrentDayText, Static, CentredText, "CURDAY", 225, 65, 50, 8},
    {MainCurrentDateText, Static, CentredText, "CURDATE", 225, 73, 50, 8},
    {MainLastTimeText, Static, CentredText, "LASTTIME", 225, 97, 50, 8},
    {MainLastDayText, Static, CentredText, "LASTDAY", 225, 105, 50, 8},
    {MainLastDateText, Static, CentredText, "LASTDATE", 225, 113, 50, 8},
    {MainAccessTimeText, Static, CentredText, "ACCTIME", 225, 137, 50, 8},
    {MainTitleText, Static, LeftText, "MAIN_TITLE", 5, 4, 270, 8},
    {None, Button, GroupBox, "Current Time", 224, 31, 52, 20},
    {None, Button, GroupBox, "Access Time", 224, 127, 52, 20},
    {None, Button, GroupBox, "Current Date", 224, 55, 52, 28},
    {None, Button, GroupBox, "Last Access", 224, 87, 52, 36},
    {None, Static, LeftText, ModuleDescription, 26, 207, 176, 8},
};

// The three-choice query: the buttons stand left to right as 1, 127, 126.
constexpr TControlTemplate Query3Controls[] = {
    {IDOK, Button, DefaultButton, "Button 1", 12, 41, 50, 14},
    {Query3Button2, Button, PushButton, "Button 2", 72, 41, 50, 14},
    {Query3Button3, Button, PushButton, "Button 3", 132, 41, 50, 14},
    {Query3PromptText, Static, CentredText,
     "Do you REALLY want to remove abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ", 6, 6,
     183, 27},
};

// The task editor. Line 2 of the name has no label of its own.
constexpr TControlTemplate TaskEditControls[] = {
    {TaskEditLine1Edit, Edit, FixedEdit, "", 63, 9, 138, 13},
    {TaskEditLine2Edit, Edit, FixedEdit, "", 10, 27, 191, 13, "Task Name: second line"},
    {TaskEditWorkTypeEdit, Edit, FixedEdit, "", 108, 68, 16, 12},
    {IDOK, Button, DefaultButton, "OK", 30, 106, 50, 14},
    {IDCANCEL, Button, PushButton, "Cancel", 133, 106, 50, 14},
    {None, Static, LeftText, "Task Name:", 13, 11, 46, 10},
    {None, Static, LeftText, "Note: First line holds 24 bytes, Second line 34 bytes.", 12, 43, 190,
     8},
    {None, Static, LeftText, "Work Type:", 69, 69, 37, 8},
    {TaskEditTimeSoFarText, Static, CentredText, "ID_TEXTTIME", 12, 89, 187, 8},
};

// The report dialog.
constexpr TControlTemplate ReportControls[] = {
    {IDOK, Button, DefaultButton, "Done", 2, 204, 28, 14},
    {ReportPrintButton, Button, DefaultButton, "Print", 35, 204, 30, 14},
    {ReportPrinterSetupButton, Button, DefaultButton, "Printer Setup", 70, 204, 59, 14},
    {ReportSaveAsButton, Button, DefaultButton, "Save As", 136, 204, 36, 14},
    {ReportEraseAllTasksButton, Button, DefaultButton, "Erase All Tasks", 178, 204, 67, 14},
    {ReportZeroTimesButton, Button, DefaultButton, "Zero Times", 251, 204, 48, 14},
    {ReportList, ListBox, ReadingList, "", 0, 0, 301, 199},
};

// The work time query; the hours field is the first tab stop, so it has the focus.
constexpr TControlTemplate ReallyControls[] = {
    {ReallyHoursEdit, Edit, BorderedEdit, "", 9, 19, 42, 12},
    {ReallyMinutesEdit, Edit, BorderedEdit, "", 75, 19, 16, 12},
    {IDOK, Button, DefaultButton, "OK", 7, 49, 50, 14},
    {IDCANCEL, Button, PushButton, "Cancel", 70, 49, 50, 14},
    {None, Static, LeftText, "How long did you REALLY work?", 11, 5, 102, 10},
    {None, Static, LeftText, "hours", 53, 21, 19, 8},
    {None, Static, LeftText, "minutes", 93, 21, 25, 8},
};

// The date and time editor; the month field is the first tab stop, so it has the focus. Its
// fields are as narrow as their digits and take no more text than they show; only separators
// stand beside them, so each is named.
constexpr TControlTemplate DateTimeControls[] = {
    {None, Static, LeftText, "/", 37, 8, 5, 8},
    {None, Static, LeftText, "/", 52, 8, 5, 8},
    {None, Static, LeftText, ":", 37, 25, 5, 8},
    {None, Static, LeftText, ":", 52, 25, 5, 8},
    {DateTimeMonthEdit, Edit, BareRightEdit, "12", 28, 8, 9, 12, "Month"},
    {DateTimeDayEdit, Edit, BareRightEdit, "31", 42, 8, 9, 12, "Day"},
    {DateTimeYearEdit, Edit, BareLeftEdit, "2999", 57, 8, 16, 12, "Year"},
    {DateTimeHourEdit, Edit, BareRightEdit, "23", 28, 25, 9, 12, "Hour"},
    {DateTimeMinuteEdit, Edit, BareLeftEdit, "59", 42, 25, 9, 12, "Minute"},
    {DateTimeSecondEdit, Edit, BareLeftEdit, "58", 57, 25, 12, 12, "Second"},
    {DateTimeAmRadio, Button, RadioButton, "&AM", 69, 19, 19, 12},
    {DateTimePmRadio, Button, RadioButton, "&PM", 69, 29, 19, 12},
    {IDOK, Button, DefaultButton, "OK", 4, 44, 41, 14},
    {IDCANCEL, Button, PushButton, "Cancel", 50, 44, 46, 14},
};

constexpr const char* SansSerif = "MS Sans Serif";

constexpr std::array<TDialogTemplate, 6> Templates{{
    {MainTemplate, nullptr, SansSerif, 8, ChildDialog, 0, 0, 278, 242, MainControls},
    {Query3Template, "DIALOG_1", SansSerif, 8, ModalDialog, 46, 50, 194, 59, Query3Controls},
    {TaskEditTemplate, "HOURVANE TASK EDITOR", SansSerif, 10, ModalDialog, 35, 23, 211, 128,
     TaskEditControls},
    {ReportTemplate, "HOURVANE REPORT", "Courier New", 10, ModalDialog, 12, 17, 301, 220,
     ReportControls},
    {ReallyTemplate, "HOURVANE WORK TIME QUERY", SansSerif, 10, ModalDialog, 0, 0, 128, 69,
     ReallyControls},
    {DateTimeTemplate, "HOURVANE DATE/TIME EDIT", SansSerif, 10, ModalDialog, 0, 0, 101, 59,
     DateTimeControls},
}};

}  // namespace

std::span<const TDialogTemplate> ProgramTemplates() {
    return Templates;
}
