// Printing without a display, for a backend that is not Qt's (the terminal): Qt Print Support
// on the offscreen platform, started only when asked (the print module's half of
// print_service.h). It lists the print service's printers and
// makes a print dialog's choice into the record's printer and device context, the same ones the
// Qt backend's own dialog gives. Its header includes no Qt.
#pragma once

#include <string>
#include <vector>

#include "shell/host/common_dialogs.h"

// The print service's printers, by name.
std::vector<std::string> OffscreenPrinters();
// What the record's printer is now: the printer's name, or "" with the PDF file in `file`.
std::string OffscreenChosenPrinter(const TPrintDlg& record, std::string& file);
// Makes the choice the record's printer: `printer` by name, or PDF output to `file` when
// empty; with PD_RETURNDC the record gets a device context on it.
void OffscreenUsePrinter(TPrintDlg& record, const std::string& printer, const std::string& file);
