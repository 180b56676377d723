// The program's resource module: its dialog templates, its string table and its icons, with
// the module's name and version (version.h, generated). Data only; the dialog host looks the
// entries up by name or number once the module is registered with
// SetResourceModule(&ProgramModule()).
#pragma once

#include <span>

#include "resources/strings.h"
#include "resources/version.h"
#include "shell/host/resource_module.h"

constexpr const char* ModuleName = "HOURVANE";

// "A", a computer screen showing a clock, is the frame's icon; "B", four clock faces each
// followed by a bar of time, is kept in the module but used by nothing.
constexpr const char* FrameIcon = "A";
constexpr const char* ClockBarsIcon = "B";

std::span<const TStringResource> ProgramStrings();
std::span<const TIconResource> ProgramIcons();

const TResourceModule& ProgramModule();
