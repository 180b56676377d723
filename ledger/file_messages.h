// The messages by which each writer of a data file reports what failed: one box, owned by the
// caller's window, with an OK button and no caption. It does not decide what a writer does
// next; every writer lets its caller go on.
#pragma once

#include "shell/file_store.h"

class TWindow;

struct TFileMessages {
    const char* CantOpen;
    const char* CouldntWrite;
    const char* DidntClose;
};

void ReportFileResult(TWindow& owner, TFileResult result, const TFileMessages& messages);
