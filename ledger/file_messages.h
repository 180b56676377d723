// The messages by which each writer of a data file reports what failed: one box, owned by the
// caller's window, with an OK button and the writer's caption (none unless it names one). It does
// not decide what a writer does next; every writer lets its caller go on.
#pragma once

#include "shell/files/file_store.h"

class TWindow;

struct TFileMessages {
    const char* CantOpen;
    const char* CouldntWrite;
    const char* DidntClose;
    const char* Caption = nullptr;  // nullptr: the application's name
    // The rename over the old file was refused (another user's file in a sticky folder, say):
    // nothing was written. nullptr: CouldntWrite.
    const char* CantReplace = nullptr;
};

void ReportFileResult(TWindow& owner, TFileResult result, const TFileMessages& messages,
                      TFileStep step = TFileStep::None);
