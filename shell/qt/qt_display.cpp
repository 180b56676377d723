/*
 * Settles which platform Qt is to use by trying the X and Wayland displays the environment names,
 * then hands back either a platform name with the X probe or the line to print.
 */
#include "shell/qt/qt_display.h"

#include <xcb/xcb.h>

#include <span>
#include <utility>

#include "shell/platform_choice.h"

namespace {

// A connection to the X display, tried the way Qt's xcb platform will; empty when it is
// refused.
std::shared_ptr<void> Connect(const std::string& display) {
    if (display.empty()) {
        return nullptr;
    }
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        // xcb_connect returns a connection object even when it fails, and that object still has to
        // be released.
        xcb_disconnect(connection);
        return nullptr;
    }
    // The deleter closes the connection when the last holder lets go.
    return {connection, [](void* held) { xcb_disconnect(static_cast<xcb_connection_t*>(held)); }};
}

}  // namespace

TDisplayStart ChooseDisplay(int argc, char** argv) {
    const std::span<const char* const> arguments(argv, static_cast<size_t>(argc));
    const TDisplayEnvironment environment = CurrentDisplayEnvironment();
    std::shared_ptr<void> probe = Connect(environment.Display);
    const TDisplayAnswers answers{
        probe != nullptr,
        WaylandDisplayAnswers(WaylandSocketPath(environment)),
    };
    const TPlatformChoice choice = ChoosePlatform(environment, arguments, answers);
    if (choice == TPlatformChoice::NoDisplay) {
        return {"", NoDisplayLine(environment, arguments), nullptr};
    }
    // The probe moves to the caller, so it outlives this function; on the path above it closes on
    // return.
    return {QtPlatformName(choice), std::nullopt, std::move(probe)};
}
