#include "shell/host/common_dialogs.h"

#include "shell/host/dialog_backend.h"

bool GetSaveFileName(TOpenFileName& record) {
    return DialogBackend().GetSaveFileName(record);
}

bool PrintDlg(TPrintDlg& record) {
    return DialogBackend().PrintDlg(record);
}
