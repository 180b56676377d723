// Rectangles, sizes and the dialog units of templates: a control's place in pixels from the
// base units of the dialog's font, as the original platform computes it. Pure arithmetic; it
// measures no font (a backend gives the base units).
#pragma once

struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TRect&) const = default;
};

struct TSize {
    int cx = 0, cy = 0;
    bool operator==(const TSize&) const = default;
};

// x = round(du * baseX / 4), y = round(du * baseY / 8).
struct TBaseUnits {
    int x = 0, y = 0;
};
TRect DialogUnitsToPixels(TRect dialogUnits, TBaseUnits base);
// baseX from the advance of the 52 letters A-Z a-z: (advance + 26) / 52.
int BaseUnitXFromAdvance(int advanceOf52Letters);
