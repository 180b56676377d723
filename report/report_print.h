// Printing of the report dialog's lines, page by page in the printer's default font, and of
// the activity log as a second document, which may then be erased. It takes the lines from the
// dialog's list box and never builds the report itself; it keeps no state of its own: the
// print record it is given carries the chosen printer from Printer Setup to the next Print.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/host/common_dialogs.h"

class TRun;
class TWindow;

// The caption of the report dialog's boxes, its saving's and its printing's alike.

// Prepares the record of a report dialog: owned by `owner`, a device context returned, no page
// range, copies left to the printer, no print-to-file choice, no printer chosen yet. A PDF
// printer proposes "hourvane-report.pdf" in the run's folder.
void InitPrintSetup(TPrintDlg& setup, TWindow& owner, const TRun& run);
// The printer setup dialog on the record; what the user chose there is where the next Print
// starts.
void RunPrinterSetup(TPrintDlg& setup);
// Prints the rows of the report list of `reportDialog` on the printer the user picks, offers
// to print the run's log and then to erase it, and releases the printer, so that the next Print
// starts from the default printer again. Every failure is shown in a box owned by the dialog.
void PrintReport(TWindow& reportDialog, TPrintDlg& setup, const TRun& run);

// The log as Print takes it from the file's bytes: each line, without its line end, in pieces
// of at most 79 characters (an empty line is one empty piece), up to the first Ctrl-Z; and
// whether that is all the file holds, so that erasing it loses no line that was not printed.
struct TLogPrintout {
    std::vector<std::string> Pieces;
    bool Whole = true;
};
TLogPrintout LogPrintout(std::string_view bytes);

// The rows of the report list of a dialog on the report template, as printing and Save As
// take them back from it.
std::vector<std::string> ReportListRows(TWindow& reportDialog);
// A row as a page too narrow for the report prints it: a row of 60 characters or more loses
// its characters 26 to 60, keeping a task's first name line and its type and time columns.
std::string NarrowRow(std::string_view row);
