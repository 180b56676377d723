/*
 * Wraps the Qt backend in C entry points.
 */
#include "shell/qt/qt_module.h"

#include "shell/qt/qt_backend.h"

TDialogBackend* HourvaneStartQt(int* argc, char** argv, const char* desktopFileName) {
    // `argc` is dereferenced here, so it must not be null.
    return new TQtBackend(*argc, argv, desktopFileName);
}

int HourvaneQtTeardownMayHang() {
    return QtTeardownMayHang() ? 1 : 0;
}
