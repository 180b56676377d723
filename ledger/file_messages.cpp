#include "ledger/file_messages.h"

TFileOutcome FileOutcome(TFileResult result, const TFileMessages& messages, TFileStep step) {
    TFileOutcome outcome{result, nullptr, messages.Caption};
    switch (result) {
        case TFileResult::Ok:
        case TFileResult::HeldBack:
            break;
        case TFileResult::OpenFailed:
            outcome.Message = messages.CantOpen;
            break;
        case TFileResult::WriteFailed:
            outcome.Message = step == TFileStep::Rename && messages.CantReplace != nullptr
                                  ? messages.CantReplace
                                  : messages.CouldntWrite;
            break;
        case TFileResult::CloseFailed:
            outcome.Message = messages.DidntClose;
            break;
    }
    return outcome;
}
