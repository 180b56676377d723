#include "report/report_dialog.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ledger/file_messages.h"
#include "ledger/run.h"
#include "report/report_print.h"
#include "report/report_text.h"
#include "resources/module.h"
#include "resources/strings.h"
#include "resources/templates.h"
#include "shell/base/text_bytes.h"
#include "shell/files/file_store.h"
#include "shell/host/common_dialogs.h"
#include "shell/host/resource_module.h"

namespace {

constexpr const char* ProposedFileName = "hourvane.txt";
constexpr const char* DefaultExtension = "txt";

constexpr TFileMessages OutputFileMessages{OutputCantOpenString, OutputCouldntWriteString,
                                           OutputDidntCloseString, ReportCaptionString,
                                           OutputCantReplaceString};

constexpr unsigned QuestionNoDefault = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
constexpr unsigned WarningNoDefault = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;

// String 120 as the save dialog's list of description and pattern pairs: the string ends in
// its own separator, and with every separator turned into a NUL the pairs end in two NULs.
// False when the string cannot be loaded.
bool LoadFilterList(char (&filter)[SaveAsBufferSize]) {
    const int loaded = LoadString(SaveAsFilterString, filter, SaveAsBufferSize);
    if (loaded <= 0) {
        return false;
    }
    const char separator = filter[loaded - 1];
    for (int i = 0; i < loaded; ++i) {
        if (filter[i] == separator) {
            filter[i] = '\0';
        }
    }
    return true;
}

// The file is UTF-8 as a whole, so that any viewer shows it right: a row holding a name from
// another system is written as the list shows it. Its characters are one column each either
// way, so the columns stay where they were.
std::string AsTextFile(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) {
        text += TextAsUtf8(row);
        text += "\r\n";
    }
    return text;
}

}  // namespace

TReportDialog::TReportDialog(TWindow* parent, std::string_view templateName, TRun& run)
    : TDialog(parent, templateName), Run(run) {}

std::span<const TResponseEntry> TReportDialog::Responses() const {
    static constexpr TResponseEntry table[] = {
        OnCommand<&TReportDialog::CmPrint>(ReportPrintButton),
        OnCommand<&TReportDialog::CmPrinterSetup>(ReportPrinterSetupButton),
        OnCommand<&TReportDialog::CmSaveAs>(ReportSaveAsButton),
        OnCommand<&TReportDialog::CmEraseAllTasks>(ReportEraseAllTasksButton),
        OnCommand<&TReportDialog::CmZeroTimes>(ReportZeroTimesButton),
    };
    return table;
}

void TReportDialog::SetupWindow() {
    TDialog::SetupWindow();
    CenterOnDesktop(*this);
    for (const std::string& line :
         BuildReportLines(Run.TaskTable, Run.RunCredit.Date(), Run.RunCredit.Time())) {
        SendDlgItemMessage(ReportList, LB_ADDSTRING, 0, line.c_str());
    }
    InitPrintSetup(PrintSetup, *this, Run);
}

void TReportDialog::CmPrint() {
    PrintReport(*this, PrintSetup, Run);
}

void TReportDialog::CmPrinterSetup() {
    RunPrinterSetup(PrintSetup);
}

// Nothing of an earlier Save As carries over: every buffer is filled afresh each time.
void TReportDialog::CmSaveAs() {
    char filter[SaveAsBufferSize] = {};
    if (!LoadFilterList(filter)) {
        MessageBox(FindString(NoFilterString));
        return;
    }
    char file[SaveAsBufferSize] = {};
    char fileTitle[SaveAsBufferSize] = {};
    if (!ChooseOutputFile(filter, file, fileTitle)) {
        return;
    }
    // Whether a file is there is asked of the folder, not by opening it: opening a named
    // pipe to find out would wait for a writer.
    const std::string path = file;
    if (FileExists(path) &&
        MessageBox(FindString(OverwriteQuestionString), FindString(OverwriteCaptionString),
                   QuestionNoDefault) != IDYES) {
        return;
    }
    // The file is replaced whole, so a failed write leaves the earlier file (or none) rather
    // than the first rows of the new one; ReplaceFile refuses a file the user may not write.
    TFileFailure failure;
    const TFileResult result = ReplaceFile(path, AsTextFile(ReportListRows(*this)), &failure);
    ShowFileOutcome(*this, FileOutcome(result, OutputFileMessages, failure.Step));
}

bool TReportDialog::ChooseOutputFile(const char* filter, char* file, char* fileTitle) {
    std::snprintf(file, SaveAsBufferSize, "%s", ProposedFileName);
    TOpenFileName record;
    record.Owner = this;
    record.Filter = filter;
    record.FilterIndex = 1;
    record.File = file;
    record.MaxFile = SaveAsBufferSize;
    record.FileTitle = fileTitle;
    record.MaxFileTitle = SaveAsBufferSize;
    record.InitialDir = Run.ProgramDirectory.c_str();
    record.DefExt = DefaultExtension;
    record.Flags = OFN_PATHMUSTEXIST;
    return GetSaveFileName(record);
}

void TReportDialog::CmEraseAllTasks() {
    if (MessageBox(FindString(EraseQuestionString), FindString(EraseCaptionString),
                   WarningNoDefault) != IDYES) {
        return;
    }
    if (EraseAllTasks(Run.TaskTable)) {
        Run.RunCredit.Restart();
    }
    CloseWindow(IDCANCEL);
}

void TReportDialog::CmZeroTimes() {
    if (MessageBox(FindString(ZeroQuestionString), FindString(ZeroCaptionString),
                   WarningNoDefault) != IDYES) {
        return;
    }
    ZeroAllMinutes(Run.TaskTable);
    Run.RunCredit.Restart();
    CloseWindow(IDCANCEL);
}

int RunReport(TWindow* parent, TRun& run) {
    TReportDialog dialog(parent, ReportTemplate, run);
    return dialog.Execute();
}
