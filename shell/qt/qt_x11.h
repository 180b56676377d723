// The X connection Qt runs on, for what Qt does not pass on to X itself.
#pragma once

#include <xcb/xcb.h>

// Qt's X connection, or nullptr when the application does not run on X.
xcb_connection_t* X11Connection();

// The atoms the backend itself gives X; XCB_ATOM_NONE where the server gives none.
struct TX11Atoms {
    xcb_atom_t Protocols = XCB_ATOM_NONE;
    xcb_atom_t DeleteWindow = XCB_ATOM_NONE;
    xcb_atom_t MotifHints = XCB_ATOM_NONE;
};

// The atoms of `connection`, asked for all at once the first time (one round trip to the server
// rather than one each, and none for each window shown later).
const TX11Atoms& X11Atoms(xcb_connection_t* connection);
