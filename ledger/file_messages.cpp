#include "ledger/file_messages.h"

#include "shell/window.h"

void ReportFileResult(TWindow& owner, TFileResult result, const TFileMessages& messages) {
    switch (result) {
        case TFileResult::Ok:
            break;
        case TFileResult::OpenFailed:
            owner.MessageBox(messages.CantOpen);
            break;
        case TFileResult::WriteFailed:
            owner.MessageBox(messages.CouldntWrite);
            break;
        case TFileResult::CloseFailed:
            owner.MessageBox(messages.DidntClose);
            break;
    }
}
