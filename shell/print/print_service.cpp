/*
 * Finds the print module once per process and passes the printing requests of backends on to it.
 * PrintModule does the finding; the other functions call it each time and drop its failure text,
 * so without a module they give an empty result or leave the record as it was.
 */
#include "shell/print/print_service.h"

#include "shell/system/program_modules.h"

// Defined where the drawing half is linked in; the binary itself loads it instead.
extern "C" TPrintModule* HourvanePrintModule() __attribute__((weak));

TPrintModule* PrintModule(std::string& failure) {
    static std::string loadFailure;
    // The initializer runs once, so a failed load is not tried again: later calls get the same
    // nullptr and the same loadFailure text.
    static TPrintModule* const module = []() -> TPrintModule* {
        // A weak function that nothing defines has a null address, which tells a linked-in drawing
        // half from one to be loaded.
        if (HourvanePrintModule != nullptr) {
            return HourvanePrintModule();
        }
        void* entry = ProgramModuleEntry(PrintModuleFile, "HourvanePrintModule", loadFailure);
        return entry != nullptr ? reinterpret_cast<decltype(&HourvanePrintModule)>(entry)()
                                : nullptr;
    }();
    failure = loadFailure;
    return module;
}

std::vector<std::string> PrintServicePrinters() {
    std::string failure;
    TPrintModule* module = PrintModule(failure);
    return module != nullptr ? module->Printers() : std::vector<std::string>{};
}

std::string ChosenPrinter(const TPrintDlg& record, std::string& file) {
    std::string failure;
    TPrintModule* module = PrintModule(failure);
    return module != nullptr ? module->ChosenPrinter(record, file) : "";
}

void UsePrinter(TPrintDlg& record, const std::string& printer, const std::string& file) {
    std::string failure;
    if (TPrintModule* module = PrintModule(failure)) {
        module->UsePrinter(record, printer, file);
    }
}
