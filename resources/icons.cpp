// The icons are drawn in the XPM files themselves, which are valid C and stay the source of
// the pictures: an image editor or ImageMagick reads them as they are.
#include <array>

#include "resources/module.h"

namespace {

#include "icons/a.xpm"
#include "icons/b.xpm"

constexpr std::array<TIconResource, 2> Icons{{
    {FrameIcon, a_xpm},
    {ClockBarsIcon, b_xpm},
}};

}  // namespace

std::span<const TIconResource> ProgramIcons() {
    return Icons;
}
