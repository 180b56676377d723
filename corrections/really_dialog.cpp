#include "corrections/really_dialog.h"

#include <cstdio>

#include "ledger/decimal_scan.h"
#include "resources/templates.h"
#include "shell/base/text_bytes.h"

TReallyDialog::TReallyDialog(TWindow* parent, std::string_view templateName, int32_t& minutes)
    : TDialog(parent, templateName), MinutesRef(minutes) {}

std::span<const TResponseEntry> TReallyDialog::Responses() const {
    static constexpr TResponseEntry table[] = {
        OnCommand<&TReallyDialog::CmOk>(IDOK),
    };
    return table;
}

void TReallyDialog::SetupWindow() {
    TDialog::SetupWindow();
    CenterOnDesktop(*this);
    // Both parts truncate toward zero, so a negative count shows a minus in each field.
    SetDlgItemInt(ReallyMinutesEdit, MinutesRef % 60);
    char hours[16];
    std::snprintf(hours, sizeof hours, "%ld", static_cast<long>(MinutesRef / 60));
    SetDlgItemText(ReallyHoursEdit, hours);
}

int32_t ParseHours(std::string_view text) {
    // Held at the 32-bit limits, so that any run of digits stays defined.
    std::size_t position = 0;
    TScannedInteger hours;
    return ScanInteger(text, position, hours) ? hours.Saturated : 0;
}

void TReallyDialog::CmOk() {
    char hoursText[39];
    GetDlgItemText(ReallyHoursEdit, hoursText, static_cast<int>(sizeof hoursText));
    const int32_t hours = ParseHours(hoursText);
    const int minutes = GetDlgItemInt(ReallyMinutesEdit);
    // Hours up to the 32-bit limit make a total far beyond 32 bits: in 32-bit arithmetic that
    // is undefined behaviour, and a wrapped total would turn a huge answer into a negative one
    // (credited as 0) or a small arbitrary count. So the total is worked out in 64 bits and
    // held at the nearest limit: a huge answer stays huge, a huge negative one still becomes
    // 0 in QueryWorkTime.
    MinutesRef = SaturatedInt32(int64_t{hours} * 60 + minutes);
    CloseWindow(IDOK);
}

int32_t QueryWorkTime(TWindow* parent, int32_t initialMinutes) {
    int32_t minutes = initialMinutes;
    {
        TReallyDialog dialog(parent, ReallyTemplate, minutes);
        dialog.Execute();
    }
    return minutes < 0 ? 0 : minutes;
}
