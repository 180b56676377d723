/*
 * Turns a file result into the outcome a caller can show, looking up the writer's string IDs;
 * success and a held-back file get no message, though the caption is still filled in.
 */
#include "ledger/file_messages.h"

#include "shell/host/resource_module.h"

namespace {
const char* TextOf(unsigned id) {
    return id != 0 ? FindString(id) : nullptr;
}
}  // namespace

TFileOutcome FileOutcome(TFileResult result, const TFileMessages& messages, TFileStep step) {
    TFileOutcome outcome{result, nullptr, TextOf(messages.Caption)};
    switch (result) {
        case TFileResult::Ok:
        case TFileResult::HeldBack:
            break;
        case TFileResult::OpenFailed:
            outcome.Message = FindString(messages.CantOpen);
            break;
        case TFileResult::WriteFailed:
            // Only a failure at the rename step uses CantReplace, and only if the writer supplied
            // one.
            outcome.Message = FindString(step == TFileStep::Rename && messages.CantReplace != 0
                                             ? messages.CantReplace
                                             : messages.CouldntWrite);
            break;
        case TFileResult::CloseFailed:
            outcome.Message = FindString(messages.DidntClose);
            break;
    }
    return outcome;
}
