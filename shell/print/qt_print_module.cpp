// The print module's entry: the print service of print_service.h on Qt Print Support.
#include <QString>

#include "shell/print/print_service.h"
#include "shell/print/qt_offscreen_printing.h"
#include "shell/print/qt_printer.h"
#include "shell/qt/qt_text.h"

namespace {

// Holds no state of its own: a choice lives in the caller's TPrintDlg, so one object can serve
// every caller. Calls that need no window go to the offscreen functions, the dialog to
// RunPrintDialog.
class TQtPrintModule : public TPrintModule {
  public:
    std::vector<std::string> Printers() override { return OffscreenPrinters(); }
    std::string ChosenPrinter(const TPrintDlg& record, std::string& file) override {
        return OffscreenChosenPrinter(record, file);
    }
    void UsePrinter(TPrintDlg& record, const std::string& printer,
                    const std::string& file) override {
        OffscreenUsePrinter(record, printer, file);
    }
    // False when the dialog is not accepted; the record's DevMode, DevNames and DC are then not
    // replaced.
    bool RunWindowDialog(TPrintDlg& record, QWidget* owner, const std::string& proposedFile,
                         const std::function<void(QWidget&)>& hook) override {
        return RunPrintDialog(record, owner, FromHostPath(proposedFile), hook);
    }
};

}  // namespace

TPrintModule* HourvanePrintModule() {
    // Built on the first call and owned here, so callers must not delete it.
    static TQtPrintModule module;
    return &module;
}
