#include "ledger/file_messages.h"

#include "shell/host/resource_module.h"
#include "shell/host/window.h"

namespace {
const char* CaptionOf(const TFileMessages& messages) {
    return messages.Caption != 0 ? FindString(messages.Caption) : nullptr;
}
}  // namespace

void ReportFileResult(TWindow& owner, TFileResult result, const TFileMessages& messages,
                      TFileStep step) {
    switch (result) {
        case TFileResult::Ok:
        case TFileResult::HeldBack:  // the box of the file that failed says it
            break;
        case TFileResult::OpenFailed:
            owner.MessageBox(FindString(messages.CantOpen), CaptionOf(messages));
            break;
        case TFileResult::WriteFailed:
            owner.MessageBox(FindString(step == TFileStep::Rename && messages.CantReplace != 0
                                            ? messages.CantReplace
                                            : messages.CouldntWrite),
                             CaptionOf(messages));
            break;
        case TFileResult::CloseFailed:
            owner.MessageBox(FindString(messages.DidntClose), CaptionOf(messages));
            break;
    }
}
