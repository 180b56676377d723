#include "shell/platform_choice.h"

#include <cstdlib>
#include <string_view>

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Qt reads "-platform NAME", and "--platform NAME" the same; a flag without a name names none.
bool NamesPlatform(std::span<const char* const> arguments) {
    for (size_t i = 1; i + 1 < arguments.size(); ++i) {
        const std::string_view argument = arguments[i] != nullptr ? arguments[i] : "";
        if (argument == "-platform" || argument == "--platform") {
            return true;
        }
    }
    return false;
}

}  // namespace

TDisplayEnvironment CurrentDisplayEnvironment() {
    return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("QT_QPA_PLATFORM")};
}

TPlatformChoice ChoosePlatform(const TDisplayEnvironment& environment,
                               std::span<const char* const> arguments) {
    if (!environment.QtPlatform.empty() || NamesPlatform(arguments)) {
        return TPlatformChoice::UserNamed;
    }
    if (!environment.Display.empty()) {
        return TPlatformChoice::X11;
    }
    if (!environment.WaylandDisplay.empty()) {
        return TPlatformChoice::Wayland;
    }
    return TPlatformChoice::NoDisplay;
}

std::string QtPlatformName(TPlatformChoice choice) {
    switch (choice) {
        case TPlatformChoice::X11:
            return "xcb";
        case TPlatformChoice::Wayland:
            return "wayland";
        case TPlatformChoice::UserNamed:
        case TPlatformChoice::NoDisplay:
            break;
    }
    return "";
}
