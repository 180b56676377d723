/*
 * An event filter on the application waits for a QWindow to get its native surface, then compares
 * that window's visual with the screen's root visual and, on a match, sets the default colormap
 * over Qt's connection.
 */
#include "shell/qt/qt_x11_colormap.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "shell/qt/qt_x11.h"

namespace {

class TColormapFilter : public QObject {
  public:
    TColormapFilter(QObject& parent, xcb_connection_t* connection)
        : QObject(&parent), Connection(connection) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // By SurfaceCreated the native window exists, so winId() reads its id instead of forcing a
        // creation.
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            if (auto* window = qobject_cast<QWindow*>(watched); window != nullptr) {
                Adopt(static_cast<xcb_window_t>(window->winId()));
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    // Only a window of the default visual may take the default colormap.
    void Adopt(xcb_window_t window) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
        // A round trip to the server; a null reply on failure leaves the window untouched.
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(Connection,
                                            xcb_get_window_attributes(Connection, window), nullptr),
            &std::free);
        // X answers BadMatch to a colormap of another visual, so a 32-bit translucent window, for
        // example, keeps its own.
        if (screen == nullptr || attributes == nullptr ||
            attributes->visual != screen->root_visual) {
            return;
        }
        const uint32_t colormap = screen->default_colormap;
        xcb_change_window_attributes(Connection, window, XCB_CW_COLORMAP, &colormap);
    }

    xcb_connection_t* Connection;
};

}  // namespace

void UseDefaultColormapForWindows(QObject& application) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return;
    }
    // The application owns the filter as its QObject parent and deletes it with its other
    // children.
    application.installEventFilter(new TColormapFilter(application, connection));
}
