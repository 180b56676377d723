// The names of the dialog templates and the IDs of the controls the program addresses, shared
// by the templates and the code that drives them. It holds no layout: the templates themselves
// live in templates.cpp and reach the host through the resource module (module.h).
//
// A template's name is <Dialog>Template. A control ID is <Dialog><Role><Kind>, the kind being
// Button, Check, Radio, Edit, List, Text or Area (an invisible hot area). OK and Cancel keep the
// platform's IDOK and IDCANCEL; static texts and group boxes nobody addresses have ID -1.
#pragma once

#include <span>

#include "shell/host/platform_constants.h"
#include "shell/host/resource_module.h"

constexpr const char* MainTemplate = "MAIN";
constexpr const char* Query3Template = "QUERY3";
constexpr const char* TaskEditTemplate = "TASKEDIT";
constexpr const char* ReportTemplate = "REPORT";
constexpr const char* ReallyTemplate = "REALLY";
constexpr const char* DateTimeTemplate = "DATETIME";

// MAIN, the main dialog; IDOK is the commit button whose caption names what it will do.
constexpr int MainTaskList = 110;
constexpr int MainShutDownButton = 113;
constexpr int MainReportButton = 114;
constexpr int MainEditButton = 115;
constexpr int MainLoggingCheck = 117;
constexpr int MainSortBySizeButton = 119;
constexpr int MainSortByNameButton = 118;
constexpr int MainSortByTypeButton = 111;
constexpr int MainSwapTasksButton = 112;
constexpr int MainCurrentTimeArea = 120;
constexpr int MainAccessTimeArea = 121;
constexpr int MainCurrentTimeText = 102;
constexpr int MainCurrentDayText = 103;
constexpr int MainCurrentDateText = 104;
constexpr int MainLastTimeText = 105;
constexpr int MainLastDayText = 106;
constexpr int MainLastDateText = 107;
constexpr int MainAccessTimeText = 108;
constexpr int MainTitleText = 109;

// QUERY3, the three-choice query; IDOK is its first button.
constexpr int Query3Button2 = 127;
constexpr int Query3Button3 = 126;
constexpr int Query3PromptText = 125;

// TASKEDIT, the task editor.
constexpr int TaskEditLine1Edit = 101;
constexpr int TaskEditLine2Edit = 102;
constexpr int TaskEditWorkTypeEdit = 103;
constexpr int TaskEditTimeSoFarText = 104;

// REPORT, the report dialog; IDOK is Done.
constexpr int ReportList = 101;
constexpr int ReportPrintButton = 102;
constexpr int ReportPrinterSetupButton = 103;
constexpr int ReportSaveAsButton = 104;
constexpr int ReportEraseAllTasksButton = 105;
constexpr int ReportZeroTimesButton = 106;

// REALLY, the work time query.
constexpr int ReallyHoursEdit = 101;
constexpr int ReallyMinutesEdit = 102;

// DATETIME, the date and time editor.
constexpr int DateTimeMonthEdit = 101;
constexpr int DateTimeDayEdit = 102;
constexpr int DateTimeYearEdit = 103;
constexpr int DateTimeHourEdit = 104;
constexpr int DateTimeMinuteEdit = 105;
constexpr int DateTimeSecondEdit = 106;
constexpr int DateTimeAmRadio = 107;
constexpr int DateTimePmRadio = 108;

// The six templates of the program.
std::span<const TDialogTemplate> ProgramTemplates();
