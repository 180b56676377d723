#include "shell/qt/qt_display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace {

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

// An X display that accepts the connection, tried the way Qt's xcb platform will. An accepted
// connection stays open for the rest of the process: were it the server's only client, closing
// it would make the server reset, and Qt's own connection a moment later could meet the reset
// and be refused.
bool AcceptsConnection() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    static xcb_connection_t* const held = connection;
    (void)held;
    return true;
}

}  // namespace

std::optional<std::string> MissingDisplay() {
    const std::string_view platform = Variable("QT_QPA_PLATFORM");
    if (!platform.empty() && platform.substr(0, 3) != "xcb") {
        return std::nullopt;
    }
    const std::string_view display = Variable("DISPLAY");
    if (display.empty()) {
        return "hourvane: no graphical display (DISPLAY is not set)";
    }
    if (!AcceptsConnection()) {
        return "hourvane: no graphical display (cannot connect to DISPLAY=" + std::string(display) +
               ")";
    }
    return std::nullopt;
}
