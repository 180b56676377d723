/*
 * Serves the string table as a span over static storage, valid throughout the run.
 */
#include <array>

#include "resources/module.h"

namespace {

constexpr std::array<TStringResource, 1> Strings{{
    {SaveAsFilterString, "Text File(*.TXT)|*.txt|All Files(*.*)|*.*|"},
}};

}  // namespace

std::span<const TStringResource> ProgramStrings() {
    return Strings;
}
