// Printing through Qt Print Support: the print and printer setup dialogs run on the print
// record, and a printer device context draws on the chosen QPrinter in the printer's default
// font. A PDF file counts as a printer, its file proposed in the program's folder whichever
// printer the dialog starts from; on a machine without a print service it is the only printer.
// No dialog window is drawn here.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "shell/host/common_dialogs.h"
#include "shell/qt/qt_modal.h"

class QPrinter;

// The printer chosen in a print dialog, kept in the record's device-mode and device-names
// blocks, so that the next dialog on the same record starts from it.
class TQtPrinterSettings : public TPrinterSettings {
  public:
    explicit TQtPrinterSettings(std::shared_ptr<QPrinter> printer) : Chosen(std::move(printer)) {}
    const std::shared_ptr<QPrinter>& Printer() const { return Chosen; }

  private:
    std::shared_ptr<QPrinter> Chosen;
};

// A device context on `printer`. Its default font is Liberation Mono 10 point, fixed pitch, so
// that report columns line up on paper.
std::unique_ptr<TPrintDC> MakePrinterDC(std::shared_ptr<QPrinter> printer);

// The printer a record without settings starts from: the system's default printer, or PDF
// output to `proposedFile` when there is none.
std::shared_ptr<QPrinter> DefaultPrinter(const QString& proposedFile);

// Runs the print dialog (printer setup with PD_PRINTSETUP) over `owner`; on OK the record
// holds the printer and, with PD_RETURNDC, a device context on it.
bool RunPrintDialog(TPrintDlg& record, QWidget* owner, const QString& proposedFile,
                    const TModalHook& hook);
