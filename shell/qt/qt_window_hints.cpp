#include "shell/qt/qt_window_hints.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The Motif window manager hints, as every X11 window manager reads them.
constexpr uint32_t HintFunctions = 1u << 0;
constexpr uint32_t HintDecorations = 1u << 1;
constexpr uint32_t FunctionMove = 1u << 2;
constexpr uint32_t FunctionClose = 1u << 5;
constexpr uint32_t DecorationBorder = 1u << 1;
constexpr uint32_t DecorationTitle = 1u << 3;
constexpr uint32_t DecorationMenu = 1u << 4;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply != nullptr) {
        atom = reply->atom;
    }
    std::free(reply);
    return atom;
}

}  // namespace

void GiveFixedSizeHints(QWidget& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || !window.isWindow() || window.minimumSize() != window.maximumSize() ||
        (window.windowFlags() & Qt::FramelessWindowHint) != 0) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    if (connection == nullptr) {
        return;  // not on X11: Qt answers the interface without a connection
    }
    const xcb_atom_t motifHints = Atom(connection, "_MOTIF_WM_HINTS");
    if (motifHints == XCB_ATOM_NONE) {
        return;
    }
    const Qt::WindowFlags flags = window.windowFlags();
    uint32_t functions = FunctionMove;
    uint32_t decorations = DecorationBorder | DecorationTitle;
    if ((flags & Qt::WindowSystemMenuHint) != 0) {
        decorations |= DecorationMenu;
    }
    if ((flags & Qt::WindowCloseButtonHint) != 0) {
        functions |= FunctionClose;
    }
    // flags, functions, decorations, input mode, status
    const std::array<uint32_t, 5> hints{HintFunctions | HintDecorations, functions, decorations, 0,
                                        0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), motifHints, motifHints, 32,
                        static_cast<uint32_t>(hints.size()), hints.data());
    xcb_flush(connection);
}
