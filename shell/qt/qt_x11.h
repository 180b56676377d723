// The X connection Qt runs on, for what Qt does not pass on to X itself.
#pragma once

#include <xcb/xcb.h>

// Qt's X connection, or nullptr when the application does not run on X.
xcb_connection_t* X11Connection();

// The atom of `name`, XCB_ATOM_NONE when the server gives none.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);
