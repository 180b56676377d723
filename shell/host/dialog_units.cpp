#include "shell/host/dialog_units.h"

namespace {

// The original platform's MulDiv: the exact quotient rounded half away from zero.
int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    const long long quotient =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<int>(quotient);
}

}  // namespace

TRect DialogUnitsToPixels(TRect dialogUnits, TBaseUnits base) {
    // The dialog manager converts a control's origin and its size each on its own.
    const int x = MulDiv(dialogUnits.left, base.x, 4);
    const int y = MulDiv(dialogUnits.top, base.y, 8);
    return {x, y, x + MulDiv(dialogUnits.Width(), base.x, 4),
            y + MulDiv(dialogUnits.Height(), base.y, 8)};
}

int BaseUnitXFromAdvance(int advanceOf52Letters) {
    return (advanceOf52Letters + 26) / 52;
}
