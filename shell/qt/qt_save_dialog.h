// Save As as a QFileDialog object made from the save-file record (the static call would drop
// the default extension): the filter pairs with the pair the record selects, the preset name,
// the initial folder and the default extension. It asks about overwriting only when the record
// asks for it, and it refuses a path whose folder does not exist when the record says so.
#pragma once

#include <QWidget>

#include "shell/host/common_dialogs.h"
#include "shell/qt/qt_modal.h"

// Runs the dialog over `owner`; on OK writes the path, the file's name and the filter chosen
// into the record and returns true.
bool RunSaveDialog(TOpenFileName& record, QWidget* owner, const TModalHook& hook);
