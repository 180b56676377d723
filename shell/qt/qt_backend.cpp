// The Qt backend provides, as the terminal and the scripted backends do:
//
//  [X] Windows and controls: one widget per control at its template place, in pixels from the
//      base units of the template's font as rendered; the host's state shown, never echoed
//  [X] Input: typed characters and the edit keys (caret moves, Backspace, Delete) as the host's
//      edit, a paste held to the host's limit, the selection both ways, Tab, click, Enter,
//      Escape, close, Space, the arrows (radio buttons' too), Alt+mnemonic, list keys,
//      type-ahead, select, double click, scroll, focus
//  [X] Modal loops (nested), the main window's message loop
//  [X] Message boxes: QMessageBox with the host's labels, icon, default and Escape answer
//  [X] Save As: a QFileDialog from the record; the folder of the path must exist
//  [X] Printing: the print and printer setup dialogs (PDF is a printer), a QPrinter context
//  [X] Desktop rectangle and window sizes from the fonts and the window manager's frames
//  [X] Edit widths: the text in the field's font, the field's contents less QLineEdit's margins
//  [X] A visible focus on every control, the hot areas' frame included; edges at 3:1 or more
//  [X] The window manager's close request to the main frame ends the run, modal or not
#include "shell/qt/qt_backend.h"

#include "shell/qt/qt_platform.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QScreen>
#include <QStyleFactory>
#include <limits>

#include "shell/host/program_facts.h"
#include "shell/print/print_service.h"
#include "shell/qt/qt_accessibility.h"
#include "shell/qt/qt_close_request.h"
#include "shell/qt/qt_contrast_style.h"
#include "shell/qt/qt_controls.h"
#include "shell/qt/qt_message_box.h"
#include "shell/qt/qt_save_dialog.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/qt_title_bar.h"
#include "shell/qt/qt_window_view.h"
#include "shell/qt/qt_x11_colormap.h"

namespace {

// Qt takes -style NAME, -style=NAME and the same with two dashes, and QT_STYLE_OVERRIDE.
bool StyleNamed(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) {
        return true;
    }
    for (int i = 1; i < argc; ++i) {
        const QLatin1StringView argument(argv[i]);
        if (argument == QLatin1StringView("-style") || argument == QLatin1StringView("--style") ||
            argument.startsWith(QLatin1StringView("-style=")) ||
            argument.startsWith(QLatin1StringView("--style="))) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool QtTeardownMayHang() {
    return OnWayland();
}

TQtBackend::TQtBackend(int& argc, char** argv, const char* desktopFileName) {
    const bool styleNamed = StyleNamed(argc, argv);
    OwnApplication = std::make_unique<QApplication>(argc, argv);
    BusConnection = std::make_unique<TAccessibilityBusConnection>();
    QGuiApplication::setDesktopFileName(QString::fromUtf8(desktopFileName));
    Install(styleNamed);
}

TQtBackend::TQtBackend() {
    Install(StyleNamed(0, nullptr));
}

void TQtBackend::Install(bool styleNamed) {
    // A style the user names is theirs; otherwise Fusion, whose measures the templates' sizes
    // suit, rather than whatever the desktop's theme proposes. The palette stays the
    // desktop's either way, so a dark desktop gives a dark Hourvane. Either style draws the
    // controls' edges so that they keep their contrast under that palette.
    const QString styleName = styleNamed ? QApplication::style()->name() : QStringLiteral("Fusion");
    if (QStyle* base = QStyleFactory::create(styleName); base != nullptr) {
        QApplication::setStyle(new TContrastStyle(base));
    }
    // Loops end when the host closes their window; Qt's last-window rule would end them all.
    QApplication::setQuitOnLastWindowClosed(false);
    OwnTitleBars = PlatformTitleBarsIgnoreFlags();
    UseDefaultColormapForWindows(*QCoreApplication::instance());
    InstallAccessibleViews();
    Previous = SetDialogBackend(this);
    CloseRequests = TCloseRequestFilter::Install(*this);
}

TQtBackend::~TQtBackend() {
    SetDialogBackend(Previous);
    // A view deleted with its parent drops its own pending deletion.
    for (const auto& [window, view] : Views) {
        view->Detach();
        view->deleteLater();
    }
    Views.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString TQtBackend::DefaultPrintFile() const {
    return FromHostPath(DefaultPdfPath());
}

TWindowView* TQtBackend::ViewOf(const TWindow* window) const {
    const auto found = Views.find(window);
    return found != Views.end() ? found->second : nullptr;
}

QWidget* TQtBackend::WindowWidget(const TWindow& window) const {
    return ViewOf(&window);
}

QWidget* TQtBackend::ControlWidget(const TWindow& window, int id) const {
    TWindowView* view = ViewOf(&window);
    TControlView* control = view != nullptr ? view->Control(id) : nullptr;
    return control != nullptr ? &control->Widget() : nullptr;
}

QWidget* TQtBackend::OwnerWidget(const TWindow* owner) const {
    TWindowView* view = ViewOf(owner);
    if (view == nullptr) {
        return nullptr;
    }
    QWidget* top = view->window();
    return top->isVisible() ? top : nullptr;
}

void TQtBackend::WindowCreated(TWindow& window) {
    auto* view = new TWindowView(window, OwnerWidget(window.Parent()), OwnTitleBars);
    Views[&window] = view;
    if (const auto* frame = dynamic_cast<const TFrameWindow*>(&window)) {
        if (TWindowView* client = ViewOf(frame->ClientWindow()); client != nullptr) {
            view->AdoptClient(*client);
        }
    }
}

void TQtBackend::WindowShown(TWindow& window) {
    if (TWindowView* view = ViewOf(&window); view != nullptr && view->isWindow()) {
        view->ShowWindow(dynamic_cast<const TFrameWindow*>(&window) == nullptr);
    }
}

// The view goes later, once no handler of its widgets can be running any more.
void TQtBackend::WindowDestroyed(TWindow& window) {
    TWindowView* view = ViewOf(&window);
    if (view == nullptr) {
        return;
    }
    Views.erase(&window);
    view->Detach();
    view->deleteLater();
}

void TQtBackend::StateChanged(TWindow& window, int id, TAspect aspect) {
    if (TWindowView* view = ViewOf(&window); view != nullptr) {
        view->ShowState(id, aspect);
    }
}

void TQtBackend::RunLoop(TWindow& window) {
    TWindowView* view = ViewOf(&window);
    if (view == nullptr || window.IsClosed()) {
        return;
    }
    QEventLoop loop;
    QEventLoop* outer = view->Loop;
    view->Loop = &loop;
    PostModalHook(*view, Hook);
    loop.exec(QEventLoop::DialogExec);
    view->Loop = outer;
}

void TQtBackend::RunModal(TWindow& window) {
    RunLoop(window);
}

void TQtBackend::RunMessageLoop(TFrameWindow& mainWindow) {
    RunLoop(mainWindow);
}

TSize TQtBackend::WindowSize(const TWindow& window) {
    return OuterWindowSize(window, OwnTitleBars);
}

namespace {

TEditView* EditViewOf(QWidget* widget) {
    return dynamic_cast<TEditView*>(widget);
}

}  // namespace

// An edit without a view yet is measured as taking any text: nothing is shown to be cut.
int TQtBackend::EditTextWidth(const TWindow& window, int id, std::string_view text) {
    const TEditView* edit = EditViewOf(ControlWidget(window, id));
    return edit != nullptr ? edit->TextWidth(text) : 0;
}

int TQtBackend::EditTextRoom(const TWindow& window, int id) {
    const TEditView* edit = EditViewOf(ControlWidget(window, id));
    return edit != nullptr ? edit->TextRoom() : std::numeric_limits<int>::max();
}

TRect TQtBackend::DesktopRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {0, 0, 640, 480};
    }
    const QRect desktop = screen->geometry();
    return {desktop.left(), desktop.top(), desktop.left() + desktop.width(),
            desktop.top() + desktop.height()};
}

int TQtBackend::ShowMessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                               unsigned type) {
    return RunMessageBox(OwnerWidget(owner), text, caption, type, OwnTitleBars, Hook);
}

bool TQtBackend::GetSaveFileName(TOpenFileName& record) {
    return RunSaveDialog(record, OwnerWidget(record.Owner), Hook);
}

bool TQtBackend::PrintDlg(TPrintDlg& record) {
    std::string failure;
    TPrintModule* printing = PrintModule(failure);
    if (printing == nullptr) {
        RunMessageBox(OwnerWidget(record.Owner), failure, "", MB_OK | MB_ICONEXCLAMATION,
                      OwnTitleBars, Hook);
        return false;
    }
    const std::string proposed = record.ProposedOutputFile.empty() ? ToHostPath(DefaultPrintFile())
                                                                   : record.ProposedOutputFile;
    return printing->RunWindowDialog(record, OwnerWidget(record.Owner), proposed, Hook);
}

// The boxes and common dialogs above the host's windows close as with Escape; the host's own
// dialogs have closed already.
void TQtBackend::RunEnded() {
    while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialog->reject();
        if (QApplication::activeModalWidget() == dialog) {
            break;
        }
    }
}
