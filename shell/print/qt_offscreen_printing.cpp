/*
 * Prints through Qt for a backend that runs no Qt of its own. StartQt makes the application object
 * that the printer classes need, once and only on demand. A choice is then kept in the TPrintDlg
 * record as a shared QPrinter inside TQtPrinterSettings, which OffscreenChosenPrinter reads back
 * later.
 */
#include "shell/print/qt_offscreen_printing.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>
#include <memory>

#include "shell/print/qt_printer.h"
#include "shell/qt/qt_text.h"

namespace {

// Qt starts only when something is printed, on the offscreen platform, and says nothing on
// the terminal's screen.
void StartQt() {
    // Where an application already runs, its platform and message handler stay as they are.
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // Must come before the QApplication is constructed, which reads it; the 1 replaces a value
    // already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "hourvane";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

}  // namespace

std::vector<std::string> OffscreenPrinters() {
    StartQt();
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        names.push_back(ToHostText(name));
    }
    return names;
}

std::string OffscreenChosenPrinter(const TPrintDlg& record, std::string& file) {
    const auto settings = std::dynamic_pointer_cast<TQtPrinterSettings>(record.DevMode);
    if (settings == nullptr) {
        // As the desktop's dialog starts: the system's default printer, else PDF.
        StartQt();
        // With no default printer the name is empty, which the caller reads as PDF; `file` then
        // keeps what the caller put there.
        return ToHostText(QPrinterInfo::defaultPrinterName());
    }
    const QPrinter& printer = *settings->Printer();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        file = ToHostPath(printer.outputFileName());
        return "";
    }
    return ToHostText(printer.printerName());
}

void OffscreenUsePrinter(TPrintDlg& record, const std::string& printer, const std::string& file) {
    StartQt();
    auto chosen = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (printer.empty()) {
        chosen->setOutputFormat(QPrinter::PdfFormat);
        chosen->setOutputFileName(FromHostPath(file));
    } else {
        chosen->setPrinterName(FromHostText(printer));
    }
    auto settings = std::make_shared<TQtPrinterSettings>(chosen);
    record.DevMode = settings;
    record.DevNames = settings;
    if ((record.Flags & PD_RETURNDC) != 0) {
        // The context shares the QPrinter with the settings, so it stays alive while either holds
        // it.
        record.DC = MakePrinterDC(chosen);
    }
}
