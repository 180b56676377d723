/*
 * Passes both common dialogs on to whichever backend is installed now.
 */
#include "shell/common_dialogs.h"

#include "shell/dialog_backend.h"

bool GetSaveFileName(TOpenFileName& record) {
    return DialogBackend().GetSaveFileName(record);
}

bool PrintDlg(TPrintDlg& record) {
    return DialogBackend().PrintDlg(record);
}
