#include "app/display_probe.h"

#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <span>

#include "app/platform_choice.h"

namespace {

// An X display that accepts the connection, tried the way Qt's xcb platform will. An accepted
// connection stays open for the rest of the process: were it the server's only client, closing
// it would make the server reset, and Qt's own connection a moment later could meet the reset
// and be refused.
// The X library is loaded only where a display is named: a start in the terminal maps none of it.
bool AcceptsConnection(const std::string& display) {
    if (display.empty()) {
        return false;
    }
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr) {
        return false;
    }
    const auto connect = reinterpret_cast<decltype(&xcb_connect)>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<decltype(&xcb_connection_has_error)>(
        dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect =
        reinterpret_cast<decltype(&xcb_disconnect)>(dlsym(xcb, "xcb_disconnect"));
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr) {
        return false;
    }
    xcb_connection_t* connection = connect(display.c_str(), nullptr);
    if (hasError(connection) != 0) {
        disconnect(connection);
        return false;
    }
    static xcb_connection_t* const held = connection;
    (void)held;
    return true;
}

}  // namespace

TDisplayStart ChooseDisplay(int argc, char** argv) {
    const std::span<const char* const> arguments(argv, static_cast<size_t>(argc));
    const TDisplayEnvironment environment = CurrentDisplayEnvironment();
    // Asked for, the terminal needs no display asked first.
    if (TerminalAsked(environment, arguments)) {
        return {true, "", std::nullopt};
    }
    const TDisplayAnswers answers{
        AcceptsConnection(environment.Display),
        WaylandDisplayAnswers(WaylandSocketPath(environment)),
        isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1,
    };
    const TPlatformChoice choice = ChoosePlatform(environment, arguments, answers);
    if (choice == TPlatformChoice::Terminal) {
        return {true, "", std::nullopt};
    }
    if (choice == TPlatformChoice::NoDisplay) {
        return {false, "", NoDisplayLine(environment, arguments)};
    }
    return {false, QtPlatformName(choice), std::nullopt};
}
