// The terminal backend's own dialogs: message boxes, Save As and the printer dialog. Each is a
// host dialog on a template built here in cells, so its keys, focus and buttons follow the
// host's rules like any dialog of the program; what a box's buttons mean is the host's
// message-box layout, what Save As accepts the host's Save As rules.
#pragma once

#include <string>

#include "shell/host/common_dialogs.h"
#include "shell/host/dialog_units.h"

class TWindow;

int RunTerminalMessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                          unsigned type, TSize desktop);
bool RunTerminalSaveAs(TOpenFileName& record, TSize desktop);
// The printer: PDF output to a file (proposed `proposedFile`) or a printer of the print service.
bool RunTerminalPrintDialog(TPrintDlg& record, const std::string& proposedFile, TSize desktop);
