// The messages by which each writer of a data file reports what failed, and the outcome a
// writer answers with: the result and the text of the one box it calls for (an OK button and
// the writer's caption, none unless it names one). The ledger shows nothing; the caller's
// window shows the box, and every writer lets its caller go on.
#pragma once

#include "shell/files/file_store.h"

// IDs of the program's string table (resources/strings.h).
struct TFileMessages {
    unsigned CantOpen;
    unsigned CouldntWrite;
    unsigned DidntClose;
    unsigned Caption = 0;  // 0: the application's name
    // The rename over the old file was refused (another user's file in a sticky folder, say):
    // nothing was written. 0: CouldntWrite.
    unsigned CantReplace = 0;
};

struct TFileOutcome {
    TFileResult Result = TFileResult::Ok;
    const char* Message = nullptr;  // nullptr: nothing to tell
    const char* Caption = nullptr;
    bool Written() const { return Result == TFileResult::Ok; }
};

// Held back says nothing of its own: the box of the file that failed says it.
TFileOutcome FileOutcome(TFileResult result, const TFileMessages& messages,
                         TFileStep step = TFileStep::None);

// The box of an outcome, in the caller's window (any window of the host).
template <class TOwner>
void ShowFileOutcome(TOwner& owner, const TFileOutcome& outcome) {
    if (outcome.Message != nullptr) {
        owner.MessageBox(outcome.Message, outcome.Caption);
    }
}
