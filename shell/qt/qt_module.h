// The Qt backend as a module of its own (libhourvane-qt.so), loaded only when a window is shown:
// the C entry points that the entry looks up by name, and their types. It includes no Qt.
#pragma once

class TDialogBackend;

extern "C" {
// Starts Qt with main's arguments, on the platform QT_QPA_PLATFORM names, and returns the Qt
// backend, installed (see TQtBackend); deleting it ends Qt.
TDialogBackend* HourvaneStartQt(int* argc, char** argv, const char* desktopFileName);
// Whether the teardown of Qt can hang the process (see QtTeardownMayHang): 1 or 0.
int HourvaneQtTeardownMayHang();
}

using TStartQt = decltype(&HourvaneStartQt);
using TQtTeardownMayHang = decltype(&HourvaneQtTeardownMayHang);
constexpr const char* QtModuleFile = "libhourvane-qt.so";
