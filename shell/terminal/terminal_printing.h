// Printing from the terminal through Qt Print Support on the offscreen platform, so that no
// display is needed: the printers of the print service, and the choice of the print dialog
// made into the record's printer and device context (the Qt backend's own).
#pragma once

#include <string>
#include <vector>

#include "shell/host/common_dialogs.h"

// The print service's printers, by name.
std::vector<std::string> PrintServicePrinters();
// What the record's printer is now: the printer's name, or "" with the PDF file in `file`.
std::string ChosenPrinter(const TPrintDlg& record, std::string& file);
// Makes the choice the record's printer: `printer` by name, or PDF output to `file` when
// empty; with PD_RETURNDC the record gets a device context on it.
void UsePrinter(TPrintDlg& record, const std::string& printer, const std::string& file);
