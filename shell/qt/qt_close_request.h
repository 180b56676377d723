// The window manager's close request (WM_DELETE_WINDOW) to the main frame, taken from the X
// connection itself: Qt drops a close event to a window that a modal dialog or box blocks, but
// a close from outside must end the run whatever is open. Elsewhere than on X, Qt's own close
// event of the frame is all there is.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <memory>

class TQtBackend;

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
