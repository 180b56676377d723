/*
 * Borrows Qt's own X connection and looks up atoms over it, one blocking round trip a call.
 */
#include "shell/qt/qt_x11.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

xcb_connection_t* X11Connection() {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    // Off X, Qt may answer the interface without a connection.
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    // With 0 the server creates an atom for a name it does not know yet.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // The caller owns the reply; free takes null too.
    std::free(reply);
    return atom;
}
