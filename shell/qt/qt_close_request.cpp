/*
 * Picks the window manager's close message to the main frame out of the native X events and turns
 * it into host input. Install needs a running QCoreApplication, with which it registers the
 * filter; nativeEventFilter then passes on to Qt whatever does not match. A match is queued
 * through PostCloseRequest and withheld from Qt.
 */
#include "shell/qt/qt_close_request.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include "shell/host/application.h"
#include "shell/qt/qt_backend.h"
#include "shell/qt/qt_x11.h"

void PostCloseRequest() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            // Looked up when the queued call runs: if the application or its main frame is gone by
            // then, the request is dropped.
            TApplication* application = GetApplication();
            if (application != nullptr && application->GetMainWindow() != nullptr) {
                application->GetMainWindow()->InputClose();
            }
        },
        Qt::QueuedConnection);
}

std::unique_ptr<TCloseRequestFilter> TCloseRequestFilter::Install(TQtBackend& backend) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return nullptr;
    }
    const TX11Atoms& atoms = X11Atoms(connection);
    std::unique_ptr<TCloseRequestFilter> filter(
        new TCloseRequestFilter(backend, atoms.Protocols, atoms.DeleteWindow));
    // Qt does not take ownership, so the filter works only as long as the caller keeps the
    // returned pointer.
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
    // The top bit marks an event sent by another client: 0xA1 & 0x7F gives 0x21,
    // XCB_CLIENT_MESSAGE.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
    // Other protocols, such as a ping, share this message type; the first data word tells them
    // apart.
    if (request->format != 32 || request->type != ProtocolsAtom ||
        request->data.data32[0] != DeleteWindowAtom) {
        return false;
    }
    TApplication* application = GetApplication();
    TFrameWindow* frame = application != nullptr ? application->GetMainWindow() : nullptr;
    const QWidget* widget = frame != nullptr ? Backend.WindowWidget(*frame) : nullptr;
    // Unlike winId(), internalWinId() never creates a native window as a side effect.
    if (widget == nullptr || widget->internalWinId() != request->window) {
        return false;
    }
    PostCloseRequest();
    return true;
}
