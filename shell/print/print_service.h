// The print service for every backend: the system's printers and PDF output. What draws on
// paper (Qt Print Support) is a module of its own, libhourvane-print.so, loaded the first time
// something is printed, so a run that prints nothing never maps it. This half includes no Qt.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/host/common_dialogs.h"

class QWidget;

// What the print module offers, through its one C entry point.
class TPrintModule {
  public:
    virtual ~TPrintModule() = default;
    // The print service's printers, by name (Qt starts on the offscreen platform if it has not
    // started yet).
    virtual std::vector<std::string> Printers() = 0;
    // What the record's printer is now: the printer's name, or "" with the PDF file in `file`.
    virtual std::string ChosenPrinter(const TPrintDlg& record, std::string& file) = 0;
    // Makes the choice the record's printer: `printer` by name, or PDF output to `file` when
    // empty; with PD_RETURNDC the record gets a device context on it.
    virtual void UsePrinter(TPrintDlg& record, const std::string& printer,
                            const std::string& file) = 0;
    // The print or printer setup dialog of the Qt backend over `owner`, its PDF file proposed
    // as `proposedFile`; `hook` runs inside its modal loops (see qt_modal.h).
    virtual bool RunWindowDialog(TPrintDlg& record, QWidget* owner, const std::string& proposedFile,
                                 const std::function<void(QWidget&)>& hook) = 0;
};

extern "C" {
// The module's entry point. A program that links the drawing half in (the tests) has it
// already and loads nothing.
TPrintModule* HourvanePrintModule();
}
constexpr const char* PrintModuleFile = "libhourvane-print.so";

// The module, loaded on first use; nullptr when it cannot be loaded, with the one line that
// says why in `failure`.
TPrintModule* PrintModule(std::string& failure);

// The service as a backend without a print dialog of its own asks it; "" or nothing without
// the module.
std::vector<std::string> PrintServicePrinters();
std::string ChosenPrinter(const TPrintDlg& record, std::string& file);
void UsePrinter(TPrintDlg& record, const std::string& printer, const std::string& file);
