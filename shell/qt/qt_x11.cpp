/*
 * Finds the X connection under Qt and looks up the atoms on it, sending the requests before
 * reading any reply.
 */
#include "shell/qt/qt_x11.h"

#include <QGuiApplication>
#include <array>
#include <cstdlib>
#include <cstring>

xcb_connection_t* X11Connection() {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    // Off X, Qt may answer the interface without a connection.
    return x11 != nullptr ? x11->connection() : nullptr;
}

const TX11Atoms& X11Atoms(xcb_connection_t* connection) {
    static xcb_connection_t* asked = nullptr;
    static TX11Atoms atoms;
    // The cache holds one connection: asking for another overwrites the atoms that earlier
    // references see. Before a first lookup, null matches the initial value and yields the empty
    // atoms.
    if (connection == asked) {
        return atoms;
    }
    const std::array<const char*, 3> names{"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_MOTIF_WM_HINTS"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    }
    std::array<xcb_atom_t, names.size()> found{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The caller owns an xcb reply and frees it; a failed request gives null, which free
        // accepts.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        found[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    atoms = {found[0], found[1], found[2]};
    asked = connection;
    return atoms;
}
