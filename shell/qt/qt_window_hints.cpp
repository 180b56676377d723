/*
 * Replaces the Motif hints of a fixed-size, framed X11 window with a set built from its Qt window
 * flags. Without an X11 connection or the hints' atom it leaves the window alone.
 */
#include "shell/qt/qt_window_hints.h"

#include <QWidget>
#include <array>
#include <cstdint>

#include "shell/qt/qt_x11.h"

namespace {

// The Motif window manager hints, as every X11 window manager reads them.
constexpr uint32_t HintFunctions = 1u << 0;
constexpr uint32_t HintDecorations = 1u << 1;
constexpr uint32_t FunctionMove = 1u << 2;
constexpr uint32_t FunctionClose = 1u << 5;
constexpr uint32_t DecorationBorder = 1u << 1;
constexpr uint32_t DecorationTitle = 1u << 3;
constexpr uint32_t DecorationMenu = 1u << 4;

}  // namespace

void GiveFixedSizeHints(QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || !window.isWindow() ||
        window.minimumSize() != window.maximumSize() ||
        (window.windowFlags() & Qt::FramelessWindowHint) != 0) {
        return;
    }
    const xcb_atom_t motifHints = X11Atoms(connection).MotifHints;
    if (motifHints == XCB_ATOM_NONE) {
        return;
    }
    const Qt::WindowFlags flags = window.windowFlags();
    // Resize, minimise and maximise get no bit, which withholds them. With the menu and close
    // flags both set, functions come to 4 + 32 = 36 and decorations to 2 + 8 + 16 = 26.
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
    // The length counts 32-bit items, five here, not bytes.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), motifHints, motifHints, 32,
                        static_cast<uint32_t>(hints.size()), hints.data());
    // xcb queues requests, so without the flush this one could wait in the buffer.
    xcb_flush(connection);
}
