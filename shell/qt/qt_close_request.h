// A close request from outside the program ends the run whatever is open. On X it is the
// window manager's WM_DELETE_WINDOW to the main frame, taken from the X connection itself: Qt
// drops a close event to a window that a modal dialog or box blocks. Elsewhere than on X, Qt's
// own close event of the frame is all there is, and where the windows carry no close button
// of their own (qt_title_bar.h), a dialog's or a box's close event is one from outside too.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <memory>

class TQtBackend;

// Passes a close request from outside to the application's main frame, once the event that
// brought it has been dispatched, inside whichever loop runs then.
void PostCloseRequest();

class TCloseRequestFilter : public QAbstractNativeEventFilter {
  public:
    // nullptr when the application does not run on an X connection.
    static std::unique_ptr<TCloseRequestFilter> Install(TQtBackend& backend);
    ~TCloseRequestFilter() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    TCloseRequestFilter(TQtBackend& backend, uint32_t protocols, uint32_t deleteWindow);
    TQtBackend& Backend;
    uint32_t ProtocolsAtom;
    uint32_t DeleteWindowAtom;
};
