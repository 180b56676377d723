// The dialog host: windows built from templates, controls named by ID, response tables,
// modal dialogs, message boxes and the common dialogs, with all their state kept here.
// It does not draw anything or read any input device: a backend (shell/qt, or the scripted
// one of the tests) shows this state and turns user input into the input events below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Window styles.
constexpr uint32_t WS_OVERLAPPED = 0x00000000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr uint32_t DS_MODALFRAME = 0x00000080;

// Button styles.
constexpr uint32_t BS_PUSHBUTTON = 0x0;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
constexpr uint32_t BS_CHECKBOX = 0x2;
constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
constexpr uint32_t BS_RADIOBUTTON = 0x4;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x9;
constexpr uint32_t BS_GROUPBOX = 0x7;
constexpr uint32_t BS_OWNERDRAW = 0xB;
// Static styles.
constexpr uint32_t SS_LEFT = 0x0;
constexpr uint32_t SS_CENTER = 0x1;
// Edit styles.
constexpr uint32_t ES_LEFT = 0x0;
constexpr uint32_t ES_RIGHT = 0x2;
constexpr uint32_t ES_AUTOHSCROLL = 0x80;
// List box styles.
constexpr uint32_t LBS_NOTIFY = 0x1;
constexpr uint32_t LBS_SORT = 0x2;

// Command IDs and notification codes.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int BN_CLICKED = 0;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int EN_KILLFOCUS = 0x0200;

// List box messages.
constexpr unsigned LB_ADDSTRING = 1025;
constexpr unsigned LB_RESETCONTENT = 1029;
constexpr unsigned LB_SETCURSEL = 1031;
constexpr unsigned LB_GETCURSEL = 1033;
constexpr unsigned LB_GETTEXT = 1034;
constexpr unsigned LB_GETCOUNT = 1036;
constexpr unsigned LB_GETTOPINDEX = 1039;
constexpr unsigned LB_SETTOPINDEX = 1048;
constexpr long LB_ERR = -1;

// Message box types.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_DEFBUTTON2 = 0x100;

// ShowWindow and SetWindowPos.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOZORDER = 0x0004;
constexpr unsigned SWP_NOREDRAW = 0x0008;
constexpr unsigned SWP_NOACTIVATE = 0x0010;
constexpr unsigned SWP_NOOWNERZORDER = 0x0200;

struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TRect&) const = default;
};

struct TSize {
    int cx = 0, cy = 0;
    bool operator==(const TSize&) const = default;
};

// Dialog units to pixels with the base units of a dialog's font, as the original platform
// places controls: x = round(du * baseX / 4), y = round(du * baseY / 8).
struct TBaseUnits {
    int x = 0, y = 0;
};
TRect DialogUnitsToPixels(TRect dialogUnits, TBaseUnits base);
// baseX from the advance of the 52 letters A-Z a-z: (advance + 26) / 52.
int BaseUnitXFromAdvance(int advanceOf52Letters);

// The longest prefix of `text` of at most maxBytes bytes that does not end inside a UTF-8
// sequence (stray bytes of a text that is no UTF-8 count one by one).
std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes);
bool IsValidUtf8(std::string_view text);
// The text for showing: itself when it is valid UTF-8, otherwise read as Windows-1252 (names
// written on other systems) and given as UTF-8.
std::string TextAsUtf8(std::string_view bytes);

enum class TControlKind { Button, Edit, Static, ListBox };

struct TControlTemplate {
    int Id;  // -1 for the static texts and group boxes that have none
    TControlKind Kind;
    uint32_t Style;  // WS_* | BS_*/ES_*/SS_*/LBS_*
    const char* Text;
    int X, Y, Cx, Cy;  // dialog units
};

struct TDialogTemplate {
    const char* Name;
    const char* Caption;  // nullptr: none
    const char* FontFace;
    int PointSize;
    uint32_t Style;
    int X, Y, Cx, Cy;  // dialog units; the size is the client area
    std::span<const TControlTemplate> Controls;
};

struct TStringResource {
    unsigned Id;
    const char* Text;
};

struct TIconResource {
    const char* Name;
    const char* const* Xpm;  // XPM image lines
};

// What a program's module offers; registered once before any window is created.
struct TResourceModule {
    std::span<const TDialogTemplate> Templates;
    std::span<const TStringResource> Strings;
    std::span<const TIconResource> Icons;
};
void SetResourceModule(const TResourceModule* module);
const TResourceModule& ResourceModule();
// Asserts with the name when the module has no such template.
const TDialogTemplate& FindTemplate(std::string_view name);
const TIconResource* FindIcon(std::string_view name);

// Copies string `id` into buffer (at most size - 1 bytes and a terminator); returns the
// length copied, 0 when there is no such string.
int LoadString(unsigned id, char* buffer, int size);

// The user's word order: ICU collation of the user's locale at tertiary strength (root
// collation under C or POSIX). Negative, zero or positive like strcmp.
int lstrcmp(const char* a, const char* b);

class TWindow;

// One row of a response table: the host calls Handler when control Id sends Notification.
struct TResponseEntry {
    int Id;
    int Notification;
    void (*Handler)(TWindow&);
};

namespace host_detail {
template <class T>
struct MemberOf;
template <class C>
struct MemberOf<void (C::*)()> {
    using Class = C;
};
template <auto Method>
void Thunk(TWindow& window) {
    using C = typename MemberOf<decltype(Method)>::Class;
    (static_cast<C&>(window).*Method)();
}
}  // namespace host_detail

// Response table rows: OnCommand<&TMainDialog::CmOk>(IDOK), OnNotify<&X::Ev>(110, LBN_DBLCLK).
template <auto Method>
constexpr TResponseEntry OnNotify(int id, int notification) {
    return {id, notification, &host_detail::Thunk<Method>};
}
template <auto Method>
constexpr TResponseEntry OnCommand(int id) {
    return OnNotify<Method>(id, BN_CLICKED);
}

// The state of one control, kept by the host; a backend only shows it. Every control of a
// template starts visible, whether or not its style spells WS_VISIBLE (the resource compiler
// sets it on every control statement); only ShowWindow hides one. Enabled is !WS_DISABLED.
struct TControl {
    int Id = -1;
    TControlKind Kind = TControlKind::Static;
    uint32_t Style = 0;
    TRect Rect;  // dialog units, from the template
    std::string Text;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    std::vector<std::string> Rows;  // list boxes
    int Selected = -1;              // list boxes: -1 none
    int TopIndex = 0;               // list boxes: first visible row
    int VisibleRows() const { return Rect.Height() / 8; }
    bool IsButtonStyle(uint32_t buttonStyle) const {
        return Kind == TControlKind::Button && (Style & 0xF) == buttonStyle;
    }
};

// What changed, for the backend. Rows means the rows, the selection and the top row are all
// to be read again. Focus names the control that has it now (0: none). Visible with id 0:
// the window was closed (IsClosed()); its loop is to end.
enum class TAspect {
    Text,
    Enabled,
    Visible,
    Checked,
    Rows,
    Selection,
    TopIndex,
    Focus,
    Caption,
    Position
};

class TApplication;
class TFrameWindow;

class TWindow {
  public:
    explicit TWindow(TWindow* parent);
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // Creates the controls from the template, tells the backend, then runs SetupWindow and
    // gives the focus to the first tab stop unless SetupWindow placed it.
    virtual void Create();
    virtual void SetupWindow();
    // Asks CanClose; when it agrees the window is destroyed and a modal loop on it ends with
    // `result`. Closing the client of a frame closes the frame too.
    virtual void CloseWindow(int result = IDCANCEL);
    virtual bool CanClose() { return true; }
    void Destroy(int result);

    bool IsCreated() const { return Created; }
    bool IsClosed() const { return Closed; }
    int Result() const { return ResultCode; }
    TWindow* Parent() const { return ParentWindow; }
    const TDialogTemplate* Template() const { return DialogTemplate; }

    // Control operations.
    bool HasControl(int id) const;
    TControl& Control(int id);  // asserts with the ID when there is none
    const TControl& Control(int id) const;
    std::vector<TControl>& Controls() { return ControlList; }
    const std::vector<TControl>& Controls() const { return ControlList; }

    void SetDlgItemText(int id, std::string_view text);
    // Keeps at most size - 1 bytes, never splitting a UTF-8 sequence; returns the length.
    int GetDlgItemText(int id, char* buffer, int size) const;
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value, bool isSigned = true);
    // Leading blanks, an optional minus, digits up to the first other character; no digits,
    // or outside -32768..32767, gives 0. `translated` says whether a number was read.
    int GetDlgItemInt(int id, bool* translated = nullptr, bool isSigned = true) const;
    void CheckDlgButton(int id, bool check);
    bool IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    void EnableWindow(int id, bool enable);
    void ShowWindow(int id, int command);
    // A disabled or hidden control, or a text, does not take the focus. A control that becomes
    // disabled or hidden while it has the focus passes it on to the next tab stop. The edit
    // that loses the focus gets EN_KILLFOCUS after the focus has moved.
    void SetFocus(int id);
    int FocusedControl() const { return FocusId; }
    void SetCaption(std::string_view caption);
    const std::string& Caption() const { return Title; }

    long SendDlgItemMessage(int id, unsigned message, long wParam = 0, long lParam = 0);
    long SendDlgItemMessage(int id, unsigned message, long wParam, const char* text);
    // LB_GETTEXT into a buffer of `size` bytes (at most size - 1 kept).
    long SendDlgItemMessage(int id, unsigned message, long wParam, char* buffer, int size);

    // Modal message box owned by this window. No caption: the application's name.
    int MessageBox(std::string_view text, const char* caption = nullptr, unsigned type = MB_OK);

    // Position in pixels on the desktop; the size is the outer size of the window.
    TRect GetWindowRect() const { return WindowRect; }
    void SetWindowPos(int x, int y, int cx, int cy, unsigned flags);
    // The flags of the last SetWindowPos, for a backend that honours more than size and move.
    unsigned PlacementFlags() const { return LastPlacementFlags; }
    // The backend reports the geometry the window system gave the window.
    void SetWindowRectFromView(TRect rect) { WindowRect = rect; }

    // Input events from a backend or a test, acting as the user does. An input event does not
    // echo what the backend already shows: the typed text (unless control characters were
    // removed from it), the focus given by InputFocus, the row picked, the top row scrolled to
    // (unless clamped). Everything the host derives from it (checks, focus moved by a click,
    // scrolling) is reported through StateChanged, once. Input to a hidden or disabled control,
    // or to a closed window, is ignored.
    // Typing into anything but an edit is a mistake of the caller and stops the program.
    void InputType(int id, std::string_view text);  // focus moves there, text replaced
    void InputClick(int id);                        // focus moves there, then the command
    void InputEnter();                              // command of the default button
    void InputEscape();  // command 2, unless a control 2 exists and is disabled
    // The window's close button: as Escape. On the application's main frame it is a close
    // request from outside (the window manager, a logout) and ends the run: see EndRun.
    void InputClose();
    // Space: a click of the focused button (push button, check box, radio button, hot area).
    void InputSpace();
    // An arrow key on a focused push button, check box or hot area, which take no arrows: the
    // focus moves to the next (or previous) control of its group in template order that can
    // take it, tab stop or not; a group runs from a control marked WS_GROUP to the next one.
    // False when the focused control takes the arrow itself.
    bool InputArrow(bool forward);
    bool InputMnemonic(char letter);  // Alt+letter: a click; false if none
    void InputSelectRow(int id, int row);
    void InputDoubleClickRow(int id, int row);
    void InputScroll(int id, int topIndex);
    void InputFocus(int id);
    // The ID whose command Enter sends now.
    int DefaultButtonId() const;

    // Sends a notification through the response table, falling back to the platform's
    // defaults (command 1 closes with 1, command 2 closes with 2).
    void Notify(int id, int notification);

    virtual std::span<const TResponseEntry> Responses() const { return {}; }

  protected:
    // The platform's own handling of a notification nobody's table claims.
    virtual void DefaultNotify(int id, int notification);

    const TDialogTemplate* DialogTemplate = nullptr;
    std::string Title;
    uint32_t Style = 0;

  private:
    void Changed(int id, TAspect aspect);
    bool Live() const { return Created && !Closed; }
    int IndexOf(int id) const;
    TControl& ListControl(int id, const char* operation);
    int NextTabStop(int afterIndex) const;
    void GiveInitialFocus();
    void MoveFocus(int id, bool report);
    void FocusAwayFrom(const TControl& control);
    bool ScrollIntoView(TControl& list);
    bool SetTopIndex(TControl& list, int top);
    void SetChecked(TControl& control, bool check);
    void ClickButton(TControl& button);
    void CreateControls();
    void CreateView();
    void ReleaseView();

    friend class TFrameWindow;
    friend class TDialog;
    friend class TApplication;
    TWindow* ParentWindow;
    TWindow* FrameOfClient = nullptr;  // the frame whose client this window is
    TWindow* ClientOfFrame = nullptr;  // this frame's client, while both exist
    bool ViewExists = false;           // between WindowCreated and WindowDestroyed
    std::vector<TControl> ControlList;
    TRect WindowRect;
    unsigned LastPlacementFlags = 0;
    int FocusId = 0;
    bool Created = false;
    bool Closed = false;
    int ResultCode = 0;
};

// A dialog on a named template.
class TDialog : public TWindow {
  public:
    TDialog(TWindow* parent, std::string_view templateName);
    // Creates the dialog, runs it modally through the backend and returns the code given
    // to CloseWindow. Nested calls nest their loops.
    int Execute();
};

// A frame window: the title bar around one client window. Create creates the client first
// (its WindowCreated and SetupWindow come before the frame's WindowCreated), then sizes the
// frame around it. The frame closes when its client closes (asking the application's
// CanClose); a frame closed otherwise takes its client with it, without the client's
// handlers. It is always sized to its client.
class TFrameWindow : public TWindow {
  public:
    TFrameWindow(TWindow* parent, std::string_view title, TWindow* client,
                 bool shrinkToClient = false);
    void Create() override;
    TWindow* ClientWindow() const { return Client; }
    void SetIcon(std::string_view iconName) { IconName = std::string(iconName); }
    const std::string& Icon() const { return IconName; }
    uint32_t& AttrStyle() { return Style; }
    uint32_t AttrStyle() const { return Style; }

  private:
    TWindow* Client;
    std::string IconName;
};

// The application object: the module's name, the main window and the message loop.
class TApplication {
  public:
    explicit TApplication(const char* name = nullptr);
    virtual ~TApplication();
    // InitMainWindow, creation and showing of the main window, the message loop; returns the
    // exit code when the main window is gone.
    int Run();
    virtual void InitMainWindow() {}
    virtual bool CanClose() { return true; }
    void SetMainWindow(TFrameWindow* window) { MainWindow = window; }
    TFrameWindow* GetMainWindow() const { return MainWindow; }
    const std::string& Name() const { return AppName; }

  private:
    std::string AppName;
    TFrameWindow* MainWindow = nullptr;
};
// The running application; its name is the caption of a box that names none.
TApplication* GetApplication();

// Ends the run at once, as a close request from outside to the main frame does: every modal
// dialog still running closes with 2 (innermost first), the backend closes its boxes and
// common dialogs, the frame closes with its client (the application's CanClose is asked, the
// client's handlers are not, and the run ends whatever CanClose answers), and until
// the next application is constructed no dialog or box opens any more (Execute gives 2, a box
// its No, or OK when it has no No) and the data files take no write (StopDataWrites); the
// application's destruction ends that too. What a
// handler does after its dialog or box came back thus shows nothing and writes nothing.
void EndRun();
bool RunHasEnded();

// The centring rule of every modal dialog: x = dl + (dr - dl)/2 - w/2, y likewise, each
// halving a 16-bit division truncated toward zero; moved without size, Z order, redraw or
// activation change.
void CenterOnDesktop(TWindow& window);
TRect GetDesktopWindowRect();

constexpr unsigned OFN_OVERWRITEPROMPT = 0x0002;
constexpr unsigned OFN_PATHMUSTEXIST = 0x0800;

struct TOpenFileName {
    TWindow* Owner = nullptr;
    const char* Filter = nullptr;  // pairs of NUL-terminated texts, ending in two NULs
    int FilterIndex = 1;           // 1-based
    char* File = nullptr;          // in: preset name; out: chosen path
    int MaxFile = 0;
    char* FileTitle = nullptr;  // out: the chosen name without its folder
    int MaxFileTitle = 0;
    const char* InitialDir = nullptr;
    const char* Title = nullptr;
    const char* DefExt = nullptr;
    unsigned Flags = 0;
};
// Runs the Save As dialog; false when the user cancelled.
bool GetSaveFileName(TOpenFileName& record);

constexpr unsigned PD_PRINTSETUP = 0x00000040;
constexpr unsigned PD_PRINTTOFILE = 0x00000020;
constexpr unsigned PD_NOPAGENUMS = 0x00000008;
constexpr unsigned PD_RETURNDC = 0x00000100;
constexpr unsigned PD_HIDEPRINTTOFILE = 0x00100000;
constexpr unsigned PD_USEDEVMODECOPIES = 0x00040000;

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

struct TTextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

struct TDocInfo {
    std::string DocName;
    const char* Output = nullptr;  // nullptr: no output file
};

// A printer device context, implemented by each backend.
class TPrintDC {
  public:
    virtual ~TPrintDC() = default;
    virtual bool GetTextMetrics(TTextMetric& metrics) = 0;
    virtual int GetDeviceCaps(int index) = 0;
    virtual int StartDoc(const TDocInfo& info) = 0;                 // > 0 on success
    virtual int StartPage() = 0;                                    // > 0 on success
    virtual bool TextOut(int x, int y, std::string_view text) = 0;  // top-left corner
    virtual int EndPage() = 0;                                      // > 0 on success
    virtual int EndDoc() = 0;                                       // > 0 on success
};

// The printer and settings chosen in a print dialog; opaque to the program.
class TPrinterSettings {
  public:
    virtual ~TPrinterSettings() = default;
};

struct TPrintDlg {
    TWindow* Owner = nullptr;
    unsigned Flags = 0;
    std::shared_ptr<TPrinterSettings> DevMode;  // "GlobalFree" is reset()
    std::shared_ptr<TPrinterSettings> DevNames;
    std::unique_ptr<TPrintDC> DC;  // "DeleteDC" is reset()
    // The file a PDF printer proposes; empty: the backend's choice in the program's folder.
    std::string ProposedOutputFile;
};
// Runs the print or printer setup dialog; false when the user cancelled.
bool PrintDlg(TPrintDlg& record);

class TDialogBackend {
  public:
    virtual ~TDialogBackend() = default;
    // The window exists in the host with its controls; build its view (not yet shown).
    virtual void WindowCreated(TWindow& window) = 0;
    // Show a window created earlier (a modal dialog just before its loop, the main frame).
    virtual void WindowShown(TWindow& window) = 0;
    // After the window's loop has ended (a frame's client just before the frame), or from the
    // window's destructor when it never ran one.
    virtual void WindowDestroyed(TWindow& window) = 0;
    // Control `id` (0: the window itself) changed in the aspect given; only real changes
    // are reported, each once.
    virtual void StateChanged(TWindow& window, int id, TAspect aspect) = 0;
    // Runs input for `window` until window.IsClosed(). A window closes only inside a host call
    // (an input event's handlers), and says so with StateChanged(window, 0, Visible).
    virtual void RunModal(TWindow& window) = 0;
    // The message loop of the main window; returns when it is closed.
    virtual void RunMessageLoop(TFrameWindow& mainWindow) = 0;
    // Outer size in pixels of a window with this template (frame decorations included), or
    // of a frame around a client of the given size.
    virtual TSize WindowSize(const TWindow& window) = 0;
    virtual TRect DesktopRect() = 0;
    virtual int ShowMessageBox(TWindow* owner, const std::string& text, const std::string& caption,
                               unsigned type) = 0;
    virtual bool GetSaveFileName(TOpenFileName& record) = 0;
    virtual bool PrintDlg(TPrintDlg& record) = 0;
    // The run has ended (EndRun): any message box or common dialog still open is to close now,
    // as with its Escape answer.
    virtual void RunEnded() {}
};
// Installs `backend` (nullptr: none) and returns the one that was installed before.
TDialogBackend* SetDialogBackend(TDialogBackend* backend);
TDialogBackend& DialogBackend();
