// The work time query: asks how long the user really worked, as hours and minutes, and gives
// the answer back as minutes. It credits nothing itself; its callers decide what the minutes
// mean (the selector's start and its Access Time command).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "shell/host/dialog.h"

class TReallyDialog : public TDialog {
  public:
    // `minutes` is shown when the dialog opens and written only by OK.
    TReallyDialog(TWindow* parent, std::string_view templateName, int32_t& minutes);

    void SetupWindow() override;
    std::span<const TResponseEntry> Responses() const override;

    void CmOk();

  private:
    int32_t& MinutesRef;
};

// The hours as the start of `text`: leading blanks, one sign, then digits up to the first
// other character; 0 without digits. A number beyond 32 bits is held at the nearest limit.
int32_t ParseHours(std::string_view text);

// Runs the query on `initialMinutes` and returns the minutes the user gave, never negative.
// After Cancel the initial value comes back (0 when it was negative).
int32_t QueryWorkTime(TWindow* parent, int32_t initialMinutes);
