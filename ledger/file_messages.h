// The messages by which each writer of a data file reports what failed: one box, owned by the
// caller's window, with an OK button and the writer's caption (none unless it names one). It does
// not decide what a writer does next; every writer lets its caller go on.
#pragma once

#include "shell/files/file_store.h"

class TWindow;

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

void ReportFileResult(TWindow& owner, TFileResult result, const TFileMessages& messages,
                      TFileStep step = TFileStep::None);
