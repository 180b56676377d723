#include "ledger/file_messages.h"

#include "shell/host/window.h"

void ReportFileResult(TWindow& owner, TFileResult result, const TFileMessages& messages,
                      TFileStep step) {
    switch (result) {
        case TFileResult::Ok:
        case TFileResult::HeldBack:  // the box of the file that failed says it
            break;
        case TFileResult::OpenFailed:
            owner.MessageBox(messages.CantOpen, messages.Caption);
            break;
        case TFileResult::WriteFailed:
            owner.MessageBox(step == TFileStep::Rename && messages.CantReplace != nullptr
                                 ? messages.CantReplace
                                 : messages.CouldntWrite,
                             messages.Caption);
            break;
        case TFileResult::CloseFailed:
            owner.MessageBox(messages.DidntClose, messages.Caption);
            break;
    }
}
