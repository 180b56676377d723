// The report dialog: the report of the task table in a list box in a fixed-pitch font, Print and
// Printer Setup of exactly those lines (report_print), Save As of them as a text file, and the
// two table resets, Erase All Tasks and Zero Times, which end the dialog. It writes no task file
// and no stamp: the main dialog's next commit saves what the resets changed.
#pragma once

#include <span>
#include <string_view>

#include "shell/host/common_dialogs.h"
#include "shell/host/dialog.h"

// The filter, file name and file title buffers of Save As.
constexpr int SaveAsBufferSize = 256;

class TRun;

class TReportDialog : public TDialog {
  public:
    TReportDialog(TWindow* parent, std::string_view templateName, TRun& run);

    void SetupWindow() override;
    std::span<const TResponseEntry> Responses() const override;

    void CmPrint();
    void CmPrinterSetup();
    void CmSaveAs();
    void CmEraseAllTasks();
    void CmZeroTimes();

    // Shared by Print and Printer Setup for the dialog's lifetime.
    TPrintDlg PrintSetup;

  private:
    // Runs the save dialog on buffers of SaveAsBufferSize bytes, proposing hourvane.txt in
    // the program's folder; false when the user cancelled.
    bool ChooseOutputFile(const char* filter, char* file, char* fileTitle);

    TRun& Run;
};

// Runs the report dialog owned by `parent` and returns its result; the caller refreshes
// itself afterwards, whatever the user did.
int RunReport(TWindow* parent, TRun& run);
