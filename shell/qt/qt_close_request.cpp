#include "shell/qt/qt_close_request.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "shell/application.h"
#include "shell/qt/qt_backend.h"

namespace {

uint32_t InternAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const uint32_t atom = reply != nullptr ? reply->atom : uint32_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

std::unique_ptr<TCloseRequestFilter> TCloseRequestFilter::Install(TQtBackend& backend) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return nullptr;
    }
    std::unique_ptr<TCloseRequestFilter> filter(
        new TCloseRequestFilter(backend, InternAtom(connection, "WM_PROTOCOLS"),
                                InternAtom(connection, "WM_DELETE_WINDOW")));
    QCoreApplication::instance()->installNativeEventFilter(filter.get());
    return filter;
}

TCloseRequestFilter::TCloseRequestFilter(TQtBackend& backend, uint32_t protocols,
                                         uint32_t deleteWindow)
    : Backend(backend), ProtocolsAtom(protocols), DeleteWindowAtom(deleteWindow) {}

TCloseRequestFilter::~TCloseRequestFilter() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool TCloseRequestFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || ProtocolsAtom == XCB_ATOM_NONE) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (request->format != 32 || request->type != ProtocolsAtom ||
        request->data.data32[0] != DeleteWindowAtom) {
        return false;
    }
    TApplication* application = GetApplication();
    TFrameWindow* frame = application != nullptr ? application->GetMainWindow() : nullptr;
    const QWidget* widget = frame != nullptr ? Backend.WindowWidget(*frame) : nullptr;
    if (widget == nullptr || widget->internalWinId() != request->window) {
        return false;
    }
    // Handled once the event has been dispatched, inside whichever loop runs then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            TApplication* app = GetApplication();
            if (app != nullptr && app->GetMainWindow() != nullptr) {
                app->GetMainWindow()->InputClose();
            }
        },
        Qt::QueuedConnection);
    return true;
}
