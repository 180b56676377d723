/*
 * Keeps a pointer to the one installed backend without ever deleting it; installing returns the
 * previous one, so a caller can put it back afterwards.
 */
#include "shell/host/dialog_backend.h"

#include "shell/base/misuse.h"

namespace {
TDialogBackend* CurrentBackend = nullptr;
}

TDialogBackend* SetDialogBackend(TDialogBackend* backend) {
    TDialogBackend* previous = CurrentBackend;
    CurrentBackend = backend;
    return previous;
}

TDialogBackend& DialogBackend() {
    if (CurrentBackend == nullptr) {
        Misuse("no dialog backend is installed: call SetDialogBackend before using windows");
    }
    return *CurrentBackend;
}

TDialogBackend* InstalledDialogBackend() {
    return CurrentBackend;
}
