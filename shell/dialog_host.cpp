/*
 * Holds the state of windows and dialogs built from resource templates, while an installed backend
 * shows them and runs their loops. Program calls change a control and report it through Changed;
 * user actions enter through the Input methods, which move the focus, update the control and reach
 * a handler through Notify. Handlers may close the window or alter its controls, so code that
 * continues after one tests the state again. A resource module must be registered before templates
 * or strings are looked up, and a backend installed before windows are created. Current module,
 * backend, application and running dialogs are shared by the whole process.
 */
#include "shell/dialog_host.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/file_store.h"

namespace {

// These three are borrowed pointers: nothing here deletes what they point to, so the objects must
// live as long as they are registered.
const TResourceModule* CurrentModule = nullptr;
TDialogBackend* CurrentBackend = nullptr;
TApplication* CurrentApplication = nullptr;
// The modal dialogs whose loops run now, outermost first.
std::vector<TWindow*> RunningDialogs;
// Set by EndRun and cleared when an application object is made or the current one goes. While it
// is set, message boxes answer by themselves and Execute opens nothing.
bool Ended = false;

// Misuse of the host is a programming mistake, not a run-time condition: it stops the
// program at once with a sentence saying what was wrong, in release builds too.
[[noreturn]] void Misuse(const std::string& sentence) {
    std::fprintf(stderr, "dialog host: %s\n", sentence.c_str());
    std::fflush(stderr);
    std::abort();
}

// Names a window for a misuse sentence: a dialog by its template name, which stays the same when
// the caption changes, any other window by its caption.
std::string NameOf(const TWindow& window) {
    if (window.Template() != nullptr) {
        return std::string("dialog ") + window.Template()->Name;
    }
    return "window \"" + window.Caption() + "\"";
}

// The original platform's MulDiv: the exact quotient rounded half away from zero.
int MulDiv(int value, int numerator, int denominator) {
    // The product is formed in long long, so it cannot overflow an int. A negative product is
    // negated before rounding, so -6 / 4 gives -2 just as 6 / 4 gives 2. The denominator must be
    // positive.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    const long long quotient =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<int>(quotient);
}

bool IsPushButton(const TControl& control) {
    return control.IsButtonStyle(BS_PUSHBUTTON) || control.IsButtonStyle(BS_DEFPUSHBUTTON);
}

// Covers both kinds of radio button. ClickButton must still tell them apart, since it moves the
// mark for the automatic kind alone.
bool IsRadioButton(const TControl& control) {
    return control.IsButtonStyle(BS_RADIOBUTTON) || control.IsButtonStyle(BS_AUTORADIOBUTTON);
}

// Static texts and group boxes are labels: they take neither the focus nor clicks.
bool IsLabel(const TControl& control) {
    return control.Kind == TControlKind::Static || control.IsButtonStyle(BS_GROUPBOX);
}

// An ID of -1 is shared by controls that cannot be addressed, so such a control could not be named
// as the holder of the focus.
bool CanFocus(const TControl& control) {
    return control.Id != -1 && !IsLabel(control) && control.Visible && control.Enabled;
}

// The mnemonic is the character after the first single '&'; "&&" is a literal ampersand.
bool HasMnemonic(std::string_view text, char letter) {
    auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // Stopping one byte early ignores an '&' at the very end. In "A && &B" the doubled sign is
    // skipped as a pair and the letter is B; without the extra step its second half would be taken
    // for a marker. Case is folded for ASCII letters alone.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') {
            continue;
        }
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return lower(text[i + 1]) == lower(letter);
    }
    return false;
}

// Looks at the lead byte alone and does not judge it; a continuation byte gives 1. Callers reject
// or skip such bytes themselves.
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

// Code points of the bytes 0x80 to 0x9F in Windows-1252; the five unassigned bytes keep
// their C1 code points, as the platform's own conversion does.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Accepts any bytes: what is not UTF-8 as a whole is read byte by byte, so 0x80 becomes U+20AC
// through the table and 0xE9 stays U+00E9. One malformed sequence therefore switches the whole
// text to Windows-1252.
icu::UnicodeString DecodeName(std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        return icu::UnicodeString::fromUTF8(
            icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())));
    }
    icu::UnicodeString text;
    for (unsigned char byte : bytes) {
        text.append(static_cast<char16_t>(byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80]
                                                                      : byte));
    }
    return text;
}

// The locale whose collation the user expects: LC_ALL, then LC_COLLATE, then LANG, as the C
// library decides; "C" and "POSIX" have no language and take the root collation.
std::string CollationLocaleName() {
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    // Cuts the encoding and the modifier: "de_DE.UTF-8" becomes "de_DE". Without either sign
    // find_first_of gives npos and the name stays whole.
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX") {
        name.clear();
    }
    return name;
}

// Built once per process. ICU's default alternate = non-ignorable stays, so blanks and
// punctuation other than the light marks below count at the first level and sort before
// digits and letters, as the original word order has them. Case weighs at
// the third level only, lower case first in every locale (Danish, say, would put upper case
// first).
icu::Collator* NameCollator() {
    // Initialised at the first comparison, so a later change of the environment has no effect. The
    // collator is kept until the process ends; callers must not delete it.
    static icu::Collator* const collator = [] {
        const std::string name = CollationLocaleName();
        const icu::Locale locale =
            name.empty() ? icu::Locale::getRoot() : icu::Locale::createCanonical(name.c_str());
        UErrorCode status = U_ZERO_ERROR;
        icu::Collator* made = icu::Collator::createInstance(locale, status);
        if (U_FAILURE(status)) {
            delete made;
            // ICU calls do nothing when handed a status that already holds a failure, so it must
            // be reset before the second attempt.
            status = U_ZERO_ERROR;
            made = icu::Collator::createInstance(icu::Locale::getRoot(), status);
            if (U_FAILURE(status)) {
                delete made;
                // The null is kept as well: lstrcmp then compares by bytes for the rest of the
                // process.
                return static_cast<icu::Collator*>(nullptr);
            }
        }
        made->setStrength(icu::Collator::TERTIARY);
        made->setAttribute(UCOL_CASE_FIRST, UCOL_LOWER_FIRST, status);
        return made;
    }();
    return collator;
}

}  // namespace

// Horizontal units are quarters of the base width, vertical ones eighths of the base height. With
// base.x 7, left 10 and width 10 each give 18, so right becomes 36; converting the right edge 20
// in one step would give 35.
TRect DialogUnitsToPixels(TRect dialogUnits, TBaseUnits base) {
    // The dialog manager converts a control's origin and its size each on its own.
    const int x = MulDiv(dialogUnits.left, base.x, 4);
    const int y = MulDiv(dialogUnits.top, base.y, 8);
    return {x, y, x + MulDiv(dialogUnits.Width(), base.x, 4),
            y + MulDiv(dialogUnits.Height(), base.y, 8)};
}

// Adds half the divisor to round the average letter width to the nearest pixel: 389 gives 7 and
// 390 gives 8.
int BaseUnitXFromAdvance(int advanceOf52Letters) {
    return (advanceOf52Letters + 26) / 52;
}

// Finds a cut of at most maxBytes that does not split a sequence, looking just at the bytes around
// the cut. For "a" followed by E2 82 AC and a limit of 2, the byte at 2 is a continuation, the
// lead one back needs three bytes, and the result is 1.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text.size();
    }
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if ((at(maxBytes) & 0xC0) != 0x80) {
        return maxBytes;
    }
    // A sequence has at most four bytes, so its lead lies at most three back. If no lead is found
    // that reaches over the cut, the bytes do not belong together there and the plain byte limit
    // stands.
    for (std::size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
        const unsigned char byte = at(maxBytes - back);
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        if (byte >= 0xC0 && Utf8SequenceLength(byte) > back) {
            return maxBytes - back;
        }
        break;
    }
    return maxBytes;
}

// Accepts an empty text and pure ASCII. Both a sequence running past the end and a missing
// continuation byte make the whole text invalid, which switches DecodeName to Windows-1252.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The leads 0xC0 and 0xC1 would encode values that fit in one byte, so two-byte forms need
        // no test for overlong encoding further down.
        if (lead < 0xC2 || lead > 0xF4) {
            return false;
        }
        const std::size_t length = Utf8SequenceLength(lead);
        if (i + length > text.size()) {
            return false;
        }
        // Keeps the payload bits of the lead: for two bytes the mask is 0x1F, so C3 A9 gives 3,
        // then 3 * 64 + 0x29, which is 0xE9.
        char32_t code = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Valid text is returned byte for byte; the way through UTF-16 is taken by other text alone.
std::string TextAsUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    DecodeName(bytes).toUTF8String(text);
    return text;
}

void SetResourceModule(const TResourceModule* module) {
    CurrentModule = module;
}

// Returns a reference, so a missing module stops the program here rather than at some later use of
// a null pointer.
const TResourceModule& ResourceModule() {
    if (CurrentModule == nullptr) {
        Misuse("no resource module is registered: call SetResourceModule before creating windows");
    }
    return *CurrentModule;
}

// The comparison is exact, including case. An unknown name is fatal, unlike in FindIcon, because a
// dialog cannot be built without its template. The reference points into the module.
const TDialogTemplate& FindTemplate(std::string_view name) {
    for (const TDialogTemplate& dialogTemplate : ResourceModule().Templates) {
        if (name == dialogTemplate.Name) {
            return dialogTemplate;
        }
    }
    Misuse("the resource module has no dialog template named \"" + std::string(name) + "\"");
}

// A missing icon is an ordinary answer: the caller gets null and must test for it.
const TIconResource* FindIcon(std::string_view name) {
    for (const TIconResource& icon : ResourceModule().Icons) {
        if (name == icon.Name) {
            return &icon;
        }
    }
    return nullptr;
}

// Returns the number of bytes copied without the terminator. An unknown ID leaves an empty string
// and returns 0, the same result as a string that is empty; a null buffer or a size below 1
// returns 0 and writes nothing.
int LoadString(unsigned id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    for (const TStringResource& string : ResourceModule().Strings) {
        if (string.Id == id) {
            const std::string_view text(string.Text);
            // Cuts on a character boundary with room left for the terminator, so a short buffer
            // may stay a few bytes emptier than it could be.
            const std::size_t length = Utf8PrefixLength(text, static_cast<std::size_t>(size - 1));
            std::memcpy(buffer, text.data(), length);
            buffer[length] = '\0';
            return static_cast<int>(length);
        }
    }
    buffer[0] = '\0';
    return 0;
}

namespace {

// The fallback order when ICU gives no answer. It compares bytes as unsigned values and brings the
// result to -1, 0 or 1, as lstrcmp does on its main path.
int ByteOrder(std::string_view left, std::string_view right) {
    return left.compare(right) < 0 ? -1 : (left == right ? 0 : 1);
}

// Hyphens and apostrophes are weighed lightly, as in the original word order: "coop" and
// "co-op" stand together, "ab" before "a-z". A name is compared without them first, and only
// names equal that way are told apart with them.
icu::UnicodeString WithoutLightMarks(const icu::UnicodeString& text) {
    icu::UnicodeString bare(text);
    for (const char16_t mark : {u'-', u'\'', u'\u2010', u'\u2011', u'\u2019'}) {
        bare.findAndReplace(icu::UnicodeString(mark), icu::UnicodeString());
    }
    return bare;
}

}  // namespace

// Null counts as an empty name. "coop" and "co-op" come out equal in the first comparison and are
// separated by the second, which sees the hyphen; 0 therefore means that the full texts collate as
// equal too.
int lstrcmp(const char* a, const char* b) {
    const std::string_view left(a != nullptr ? a : "");
    const std::string_view right(b != nullptr ? b : "");
    icu::Collator* collator = NameCollator();
    if (collator == nullptr) {
        return ByteOrder(left, right);
    }
    const icu::UnicodeString leftText = DecodeName(left);
    const icu::UnicodeString rightText = DecodeName(right);
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result =
        collator->compare(WithoutLightMarks(leftText), WithoutLightMarks(rightText), status);
    if (U_SUCCESS(status) && result == UCOL_EQUAL) {
        result = collator->compare(leftText, rightText, status);
    }
    if (U_FAILURE(status)) {
        return ByteOrder(left, right);
    }
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

// Hands back the backend that was installed, so a caller can put it back later. Null is accepted:
// closing and releasing windows then skip their reports, while DialogBackend stops the program.
TDialogBackend* SetDialogBackend(TDialogBackend* backend) {
    TDialogBackend* previous = CurrentBackend;
    CurrentBackend = backend;
    return previous;
}

TDialogBackend& DialogBackend() {
    if (CurrentBackend == nullptr) {
        Misuse("no dialog backend is installed: call SetDialogBackend before using windows");
    }
    return *CurrentBackend;
}

// Null when no application object is registered; callers here test for it.
TApplication* GetApplication() {
    return CurrentApplication;
}

TRect GetDesktopWindowRect() {
    return DialogBackend().DesktopRect();
}

// Keeps the window's size and moves its top left corner. For a desktop 1024 wide and a window 301
// wide, x is 512 - 150 = 362, while halving the difference of 723 in one step would give 361.
void CenterOnDesktop(TWindow& window) {
    // The original computes in 16-bit ints: every halving truncates toward zero on its own.
    const auto half = [](int value) {
        return static_cast<int16_t>(static_cast<int16_t>(value) / 2);
    };
    const TRect desktop = GetDesktopWindowRect();
    const TRect rect = window.GetWindowRect();
    const int x = static_cast<int16_t>(desktop.left + half(desktop.right - desktop.left) -
                                       half(rect.Width()));
    const int y = static_cast<int16_t>(desktop.top + half(desktop.bottom - desktop.top) -
                                       half(rect.Height()));
    window.SetWindowPos(x, y, rect.Width(), rect.Height(),
                        SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

bool GetSaveFileName(TOpenFileName& record) {
    return DialogBackend().GetSaveFileName(record);
}

bool PrintDlg(TPrintDlg& record) {
    return DialogBackend().PrintDlg(record);
}

// Makes this object the current application and starts a fresh run, so the flag left by an earlier
// EndRun does not carry over. A null name becomes an empty one.
TApplication::TApplication(const char* name) : AppName(name != nullptr ? name : "") {
    CurrentApplication = this;
    Ended = false;
    StopDataWrites(false);
}

// Ends the run from outside the normal flow of closing. The running dialogs are destroyed from the
// innermost outwards without asking them, then the backend is told, and the main window goes last.
void EndRun() {
    if (Ended) {
        return;
    }
    // Set before anything is closed: a second call made while windows close returns at once, and a
    // message box raised by a closing question is answered without being shown.
    Ended = true;
    StopDataWrites(true);
    for (auto dialog = RunningDialogs.rbegin(); dialog != RunningDialogs.rend(); ++dialog) {
        (*dialog)->Destroy(IDCANCEL);
    }
    if (CurrentBackend != nullptr) {
        CurrentBackend->RunEnded();
    }
    TWindow* main = CurrentApplication != nullptr ? CurrentApplication->GetMainWindow() : nullptr;
    if (main != nullptr) {
        // The application is asked, as for any close of the main window, but the run ends
        // whatever it answers: a logout does not wait.
        main->CloseWindow(IDCANCEL);
        // Does nothing when CloseWindow has closed the window already; it is needed when the
        // application refused.
        main->Destroy(IDCANCEL);
    }
}

bool RunHasEnded() {
    return Ended;
}

// A newer application object may have taken over the registration; then its pointer and its run
// must stay untouched.
TApplication::~TApplication() {
    if (CurrentApplication == this) {
        CurrentApplication = nullptr;
        Ended = false;
        StopDataWrites(false);
    }
}

// InitMainWindow has to set the main window before it can be created. The message loop must not
// return while that window is open, since its view is released right afterwards.
int TApplication::Run() {
    InitMainWindow();
    if (MainWindow == nullptr) {
        Misuse("InitMainWindow set no main window: call SetMainWindow in it");
    }
    MainWindow->Create();
    // Setup may already have closed the window; then it is never shown and the loop does not
    // start.
    if (!MainWindow->IsClosed()) {
        DialogBackend().WindowShown(*MainWindow);
        DialogBackend().RunMessageLoop(*MainWindow);
    }
    if (!MainWindow->IsClosed()) {
        Misuse("the backend's message loop returned while the main window is still open");
    }
    MainWindow->ReleaseView();
    // The frame's destruction ends the loop with status 0, as the platform's quit message has.
    return 0;
}

TWindow::TWindow(TWindow* parent) : ParentWindow(parent) {}

// Releases the view while the links to client and frame still stand, then clears the partner's
// pointer back to this window so that it does not dangle, whichever of the two goes first.
TWindow::~TWindow() {
    ReleaseView();
    if (ClientOfFrame != nullptr) {
        ClientOfFrame->FrameOfClient = nullptr;
    }
    if (FrameOfClient != nullptr) {
        FrameOfClient->ClientOfFrame = nullptr;
    }
}

// Resets the window's state and builds its controls afresh from the template, so an object that
// was closed can be created again. References to controls from an earlier creation are invalid
// after this.
void TWindow::CreateControls() {
    Created = true;
    Closed = false;
    ResultCode = 0;
    // 0 means that no control has the focus.
    FocusId = 0;
    ControlList.clear();
    if (DialogTemplate == nullptr) {
        return;
    }
    Title = DialogTemplate->Caption != nullptr ? DialogTemplate->Caption : "";
    Style = DialogTemplate->Style;
    for (const TControlTemplate& item : DialogTemplate->Controls) {
        // Repeated -1 is allowed, as labels commonly share it. Any other ID must be unique,
        // because lookups return the first match and a second control could never be reached.
        if (item.Id != -1 && HasControl(item.Id)) {
            Misuse("dialog template " + std::string(DialogTemplate->Name) + " has control ID " +
                   std::to_string(item.Id) + " twice");
        }
        TControl control;
        control.Id = item.Id;
        control.Kind = item.Kind;
        control.Style = item.Style;
        control.Text = item.Text != nullptr ? item.Text : "";
        // The template gives origin and size, the control keeps edges: X 10 and Cx 50 give right
        // 60. No conversion to pixels takes place here.
        control.Rect = {item.X, item.Y, item.X + item.Cx, item.Y + item.Cy};
        control.Enabled = (item.Style & WS_DISABLED) == 0;
        control.Visible = true;
        ControlList.push_back(std::move(control));
    }
}

// Keeps the position and takes the size from the backend, so the controls must exist first.
// ViewExists is set last, hence Changed reports nothing to the backend while WindowCreated runs.
void TWindow::CreateView() {
    const TSize size = DialogBackend().WindowSize(*this);
    WindowRect.right = WindowRect.left + size.cx;
    WindowRect.bottom = WindowRect.top + size.cy;
    DialogBackend().WindowCreated(*this);
    ViewExists = true;
}

// Gives the client's view back before that of the frame holding it. The flag falls before the
// backend is called, so repeated or nested calls report the destruction once.
void TWindow::ReleaseView() {
    if (ClientOfFrame != nullptr) {
        ClientOfFrame->ReleaseView();
    }
    if (ViewExists) {
        ViewExists = false;
        if (CurrentBackend != nullptr) {
            CurrentBackend->WindowDestroyed(*this);
        }
    }
}

// Setup comes after the view, so that changes it makes are reported. The initial focus is left
// alone when setup has chosen one, and skipped when setup has closed the window.
void TWindow::Create() {
    if (Live()) {
        Misuse("Create on " + NameOf(*this) + ", which exists already");
    }
    CreateControls();
    CreateView();
    SetupWindow();
    if (Live() && FocusId == 0) {
        GiveInitialFocus();
    }
}

// Does nothing here; Create calls it at the point where the controls and the view are ready.
void TWindow::SetupWindow() {}

// The polite way to close: the application is asked for the main window, the window itself
// otherwise, and a refusal leaves it open. Destroy closes without asking.
void TWindow::CloseWindow(int result) {
    if (!Live()) {
        return;
    }
    TApplication* application = GetApplication();
    const bool isMainWindow = application != nullptr && application->GetMainWindow() == this;
    if (isMainWindow ? application->CanClose() : CanClose()) {
        Destroy(result);
    }
}

void TWindow::Destroy(int result) {
    if (Closed) {
        return;
    }
    // Must be set before the partner is told: client and frame call each other, and this flag ends
    // the round. Destroying a frame closes its client unasked, while a client that goes asks its
    // frame to close.
    Closed = true;
    ResultCode = result;
    // The view still exists at this point, so the backend hears of the closing; ReleaseView gives
    // the view up later.
    Changed(0, TAspect::Visible);
    if (ClientOfFrame != nullptr) {
        ClientOfFrame->Destroy(result);
    }
    if (FrameOfClient != nullptr) {
        FrameOfClient->CloseWindow(result);
    }
}

// Reports one changed aspect to the backend. ID 0 stands for the window itself, as for its caption
// or position. Before the view exists nothing is sent; the backend can read the state when the
// window is created.
void TWindow::Changed(int id, TAspect aspect) {
    if (ViewExists && CurrentBackend != nullptr) {
        CurrentBackend->StateChanged(*this, id, aspect);
    }
}

// Returns the position in template order, or -1 when nothing matches. The ID -1 is refused at
// once, since it would otherwise find the first unaddressable control.
int TWindow::IndexOf(int id) const {
    if (id == -1) {
        return -1;
    }
    for (std::size_t i = 0; i < ControlList.size(); ++i) {
        if (ControlList[i].Id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TWindow::HasControl(int id) const {
    return IndexOf(id) >= 0;
}

// Shares the lookup of the const overload. Casting const away is allowed because this object is
// not const here.
TControl& TWindow::Control(int id) {
    return const_cast<TControl&>(static_cast<const TWindow&>(*this).Control(id));
}

// Does not return for an unknown ID, so callers use the result untested; HasControl is the way to
// ask first.
const TControl& TWindow::Control(int id) const {
    const int index = IndexOf(id);
    if (index < 0) {
        if (id == -1) {
            Misuse("controls without an ID (-1) of " + NameOf(*this) + " cannot be addressed");
        }
        Misuse(NameOf(*this) + " has no control with ID " + std::to_string(id) +
               (Created ? "" : " (the window is not created yet)"));
    }
    return ControlList[static_cast<std::size_t>(index)];
}

// The common gate of the list operations: it stops the program on a control of another kind, and
// `operation` names the caller in that sentence.
TControl& TWindow::ListControl(int id, const char* operation) {
    TControl& control = Control(id);
    if (control.Kind != TControlKind::ListBox) {
        Misuse(std::string(operation) + " to control " + std::to_string(id) + " of " +
               NameOf(*this) + ", which is not a list box");
    }
    return control;
}

// Equal text is not reported, which spares the view needless updates. No handler runs for a change
// made by the program.
void TWindow::SetDlgItemText(int id, std::string_view text) {
    TControl& control = Control(id);
    if (control.Text != text) {
        control.Text = std::string(text);
        Changed(id, TAspect::Text);
    }
}

// The control is looked up before the buffer is tested, so an unknown ID stops the program even
// with a null buffer. The result counts the bytes copied without the terminator.
int TWindow::GetDlgItemText(int id, char* buffer, int size) const {
    const TControl& control = Control(id);
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::size_t length = Utf8PrefixLength(control.Text, static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, control.Text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

std::string TWindow::GetDlgItemText(int id) const {
    return Control(id).Text;
}

// Without a sign the value is shown as its unsigned counterpart: -1 becomes 4294967295 where int
// has 32 bits.
void TWindow::SetDlgItemInt(int id, int value, bool isSigned) {
    SetDlgItemText(id,
                   isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value)));
}

// Skips leading blanks and tabs, then reads digits up to the first other character, so " 12abc"
// gives 12. A minus sign counts in signed mode alone. Failure returns 0, so `translated` is needed
// to tell it from a real zero.
int TWindow::GetDlgItemInt(int id, bool* translated, bool isSigned) const {
    const std::string& text = Control(id).Text;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (isSigned && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    long value = 0;
    bool digits = false;
    bool inRange = true;
    // Limits of a 16-bit integer: "40000" fails when read signed and succeeds unsigned, and
    // "-32768" is the lowest signed value accepted.
    const long limit = isSigned ? (negative ? 32768 : 32767) : 65535;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        value = value * 10 + (text[i] - '0');
        if (value > limit) {
            inRange = false;
            value = limit;  // keeps the sum small however long the digits run
        }
    }
    const bool ok = digits && inRange;
    if (translated != nullptr) {
        *translated = ok;
    }
    if (!ok) {
        return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

// Changes the mark and tells the view, but runs no handler; ClickButton notifies separately after
// it has set the marks.
void TWindow::SetChecked(TControl& control, bool check) {
    if (control.Checked != check) {
        control.Checked = check;
        Changed(control.Id, TAspect::Checked);
    }
}

void TWindow::CheckDlgButton(int id, bool check) {
    TControl& control = Control(id);
    if (control.Kind != TControlKind::Button) {
        Misuse("CheckDlgButton on control " + std::to_string(id) + " of " + NameOf(*this) +
               ", which is not a button");
    }
    SetChecked(control, check);
}

bool TWindow::IsDlgButtonChecked(int id) const {
    return Control(id).Checked;
}

// Goes by ID range, not by position or WS_GROUP. With 101 to 103 and checkId 102, the mark of 102
// is set and the others are cleared; a checkId outside the range clears them all.
void TWindow::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (TControl& control : ControlList) {
        if (control.Id != -1 && control.Kind == TControlKind::Button && control.Id >= firstId &&
            control.Id <= lastId) {
            SetChecked(control, control.Id == checkId);
        }
    }
}

void TWindow::EnableWindow(int id, bool enable) {
    TControl& control = Control(id);
    if (control.Enabled != enable) {
        // Disabled before the focus is passed on, so the search for the next tab stop cannot come
        // back to this control.
        control.Enabled = enable;
        Changed(id, TAspect::Enabled);
        if (!enable) {
            FocusAwayFrom(control);
        }
    }
}

void TWindow::ShowWindow(int id, int command) {
    TControl& control = Control(id);
    // Any command but SW_HIDE shows the control; a control has no minimised or maximised state
    // here.
    const bool visible = command != SW_HIDE;
    if (control.Visible != visible) {
        control.Visible = visible;
        Changed(id, TAspect::Visible);
        if (!visible) {
            FocusAwayFrom(control);
        }
    }
}

void TWindow::SetFocus(int id) {
    const TControl& control = Control(id);
    // As on the original platform, a disabled control does not take the focus.
    if (Live() && CanFocus(control)) {
        MoveFocus(id, true);
    }
}

void TWindow::SetCaption(std::string_view caption) {
    if (Title != caption) {
        Title = std::string(caption);
        Changed(0, TAspect::Caption);
    }
}

// Searches in template order and wraps round, trying the starting control last: with four controls
// and afterIndex 2 the order is 3, 0, 1, 2. Returns 0 when no control qualifies or the list is
// empty.
int TWindow::NextTabStop(int afterIndex) const {
    const int count = static_cast<int>(ControlList.size());
    for (int step = 1; step <= count; ++step) {
        const TControl& control =
            ControlList[static_cast<std::size_t>((afterIndex + step) % count)];
        if ((control.Style & WS_TABSTOP) != 0 && CanFocus(control)) {
            return control.Id;
        }
    }
    return 0;
}

void TWindow::GiveInitialFocus() {
    // Starting from the last position makes the wrapped search begin with the first control.
    int id = NextTabStop(static_cast<int>(ControlList.size()) - 1);
    if (id == 0) {
        // A template without tab stops still gets a focus, on its first control that can take it.
        for (const TControl& control : ControlList) {
            if (CanFocus(control)) {
                id = control.Id;
                break;
            }
        }
    }
    if (id != 0) {
        // Nothing had the focus, so nothing loses it: no EN_KILLFOCUS.
        FocusId = id;
        Changed(id, TAspect::Focus);
    }
}

// The edit that loses the focus hears of it after the focus has moved, so its handler may
// look at the field that gained it.
void TWindow::MoveFocus(int id, bool report) {
    // Returning here keeps a click on the focused edit from sending it EN_KILLFOCUS. `report` is
    // false when the view has moved its focus itself and needs no echo.
    if (id == FocusId) {
        return;
    }
    const int previous = FocusId;
    FocusId = id;
    if (report) {
        Changed(id, TAspect::Focus);
    }
    const int previousIndex = IndexOf(previous);
    if (previousIndex >= 0 &&
        ControlList[static_cast<std::size_t>(previousIndex)].Kind == TControlKind::Edit) {
        // The handler may close the window, hide a control or move the focus again, so callers
        // that go on after MoveFocus have to look at the state anew.
        Notify(previous, EN_KILLFOCUS);
    }
}

// A control that becomes disabled or hidden passes the focus on to the next tab stop, as
// the view's toolkit does; otherwise Enter and typing would go to a control that cannot act.
void TWindow::FocusAwayFrom(const TControl& control) {
    // The new holder may be 0 when no tab stop is left. An edit that loses the focus this way gets
    // EN_KILLFOCUS as well.
    if (Live() && FocusId == control.Id) {
        MoveFocus(NextTabStop(IndexOf(control.Id)), true);
    }
}

// Keeps the last page full: with 10 rows and 4 visible the highest top is 6, and a list that fits
// entirely stays at 0. Returns whether the top moved, so that the caller can decide on reporting.
bool TWindow::SetTopIndex(TControl& list, int top) {
    const int rows = std::max(1, list.VisibleRows());
    const int count = static_cast<int>(list.Rows.size());
    const int clamped = std::clamp(top, 0, std::max(0, count - rows));
    if (clamped == list.TopIndex) {
        return false;
    }
    list.TopIndex = clamped;
    return true;
}

// Scrolls by the least amount. With 4 visible rows and top 2, rows 2 to 5 show: selecting 7 gives
// top 4, selecting 1 gives top 1, and selecting 5 moves nothing.
bool TWindow::ScrollIntoView(TControl& list) {
    if (list.Selected < 0) {
        return false;
    }
    const int rows = std::max(1, list.VisibleRows());
    if (list.Selected < list.TopIndex) {
        return SetTopIndex(list, list.Selected);
    }
    if (list.Selected >= list.TopIndex + rows) {
        return SetTopIndex(list, list.Selected - rows + 1);
    }
    return false;
}

long TWindow::SendDlgItemMessage(int id, unsigned message, long wParam, long lParam) {
    (void)lParam;
    // Checked before the message is looked at, so each message sent here demands a list box.
    // Selecting or scrolling through this call runs no handler, unlike the same action by the
    // user.
    TControl& list = ListControl(id, "SendDlgItemMessage");
    const int count = static_cast<int>(list.Rows.size());
    switch (message) {
        case LB_RESETCONTENT:
            // An untouched empty list is not reported again.
            if (!list.Rows.empty() || list.Selected != -1 || list.TopIndex != 0) {
                list.Rows.clear();
                list.Selected = -1;
                list.TopIndex = 0;
                Changed(id, TAspect::Rows);
            }
            return 0;
        case LB_SETCURSEL: {
            const int previous = list.Selected;
            // A position outside the rows, -1 among them, clears the selection; clearing never
            // scrolls.
            const bool valid = wParam >= 0 && wParam < count;
            list.Selected = valid ? static_cast<int>(wParam) : -1;
            if (list.Selected != previous) {
                Changed(id, TAspect::Selection);
            }
            if (ScrollIntoView(list)) {
                Changed(id, TAspect::TopIndex);
            }
            // -1 gives LB_ERR too, though it is no error, as on the original platform.
            return valid ? wParam : LB_ERR;
        }
        case LB_GETCURSEL:
            return list.Selected;
        case LB_GETCOUNT:
            return count;
        case LB_GETTOPINDEX:
            return list.TopIndex;
        case LB_SETTOPINDEX: {
            // Clamped while still a long, so that narrowing to int cannot change a huge value into
            // a small one. SetTopIndex then applies the tighter limit of the last page.
            const long top = std::clamp<long>(wParam, -1, count);
            if (SetTopIndex(list, static_cast<int>(top))) {
                Changed(id, TAspect::TopIndex);
            }
            return 0;
        }
        case LB_ADDSTRING:
            Misuse("LB_ADDSTRING to control " + std::to_string(id) + " of " + NameOf(*this) +
                   " needs the text to add");
        case LB_GETTEXT:
            Misuse("LB_GETTEXT to control " + std::to_string(id) + " of " + NameOf(*this) +
                   " needs a buffer and its size");
        default:
            Misuse("SendDlgItemMessage: message " + std::to_string(message) +
                   " is not a list box message the host knows");
    }
}

// Selection and top row keep their numbers, which stays right because rows are added at the end.
// Returns the position of the new row.
long TWindow::SendDlgItemMessage(int id, unsigned message, long wParam, const char* text) {
    (void)wParam;
    TControl& list = ListControl(id, "SendDlgItemMessage");
    if (message != LB_ADDSTRING || text == nullptr) {
        Misuse("SendDlgItemMessage with a text to control " + std::to_string(id) + " of " +
               NameOf(*this) + ": only LB_ADDSTRING with a text takes one");
    }
    // Lists here are never sorted: a row goes to the end whatever LBS_SORT says.
    list.Rows.emplace_back(text);
    Changed(id, TAspect::Rows);
    return static_cast<long>(list.Rows.size()) - 1;
}

// Copies one row, cut on a character boundary, and returns its length in bytes. A position outside
// the list gives LB_ERR; a size below 1 gives 0 and leaves the buffer alone.
long TWindow::SendDlgItemMessage(int id, unsigned message, long wParam, char* buffer, int size) {
    TControl& list = ListControl(id, "SendDlgItemMessage");
    if (message != LB_GETTEXT || buffer == nullptr) {
        Misuse("SendDlgItemMessage with a buffer to control " + std::to_string(id) + " of " +
               NameOf(*this) + ": only LB_GETTEXT with a buffer takes one");
    }
    if (wParam < 0 || wParam >= static_cast<long>(list.Rows.size())) {
        return LB_ERR;
    }
    if (size <= 0) {
        return 0;
    }
    const std::string& row = list.Rows[static_cast<std::size_t>(wParam)];
    const std::size_t length = Utf8PrefixLength(row, static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, row.data(), length);
    buffer[length] = '\0';
    return static_cast<long>(length);
}

int TWindow::MessageBox(std::string_view text, const char* caption, unsigned type) {
    // After the run has ended nobody is there to answer, so a yes/no question gets No and other
    // boxes get OK. The mask keeps the bits for the button set and drops icon and default button
    // flags.
    if (Ended) {
        return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
    }
    // Without a caption the box carries the application's name, or an empty title when there is no
    // application.
    std::string title;
    if (caption != nullptr) {
        title = caption;
    } else if (GetApplication() != nullptr) {
        title = GetApplication()->Name();
    }
    return DialogBackend().ShowMessageBox(this, std::string(text), title, type);
}

void TWindow::SetWindowPos(int x, int y, int cx, int cy, unsigned flags) {
    LastPlacementFlags = flags;
    TRect rect = WindowRect;
    // Size is taken before the corner moves, because the width is derived from both edges. A
    // window of 100 by 50 moved to (30, 40) with SWP_NOSIZE gets right 130 and bottom 90.
    int width = rect.Width();
    int height = rect.Height();
    if ((flags & SWP_NOSIZE) == 0) {
        width = cx;
        height = cy;
    }
    if ((flags & SWP_NOMOVE) == 0) {
        rect.left = x;
        rect.top = y;
    }
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    // Placing the window where it already is reports nothing, though the flags above are recorded
    // in any case.
    if (rect != WindowRect) {
        WindowRect = rect;
        Changed(0, TAspect::Position);
    }
}

// The marks change before BN_CLICKED goes out, so a handler reads the new state. A plain
// BS_RADIOBUTTON is not marked here; its handler has to do that.
void TWindow::ClickButton(TControl& button) {
    if (IsRadioButton(button)) {
        if (button.IsButtonStyle(BS_AUTORADIOBUTTON)) {
            // The group: the run of radio buttons around this one, in template order, cut where
            // a button carries WS_GROUP.
            const int index = IndexOf(button.Id);
            // WS_GROUP opens a group, so the walk back stops on a button that carries it and the
            // walk forward stops before one. With the flag on the first and third of three radio
            // buttons, a click on the second covers the first two.
            int first = index;
            while (first > 0 &&
                   (ControlList[static_cast<std::size_t>(first)].Style & WS_GROUP) == 0 &&
                   IsRadioButton(ControlList[static_cast<std::size_t>(first - 1)])) {
                --first;
            }
            int last = index;
            while (last + 1 < static_cast<int>(ControlList.size()) &&
                   IsRadioButton(ControlList[static_cast<std::size_t>(last + 1)]) &&
                   (ControlList[static_cast<std::size_t>(last + 1)].Style & WS_GROUP) == 0) {
                ++last;
            }
            for (int i = first; i <= last; ++i) {
                TControl& member = ControlList[static_cast<std::size_t>(i)];
                SetChecked(member, i == index);
            }
        }
    } else if (button.IsButtonStyle(BS_AUTOCHECKBOX)) {
        SetChecked(button, !button.Checked);
    }
    Notify(button.Id, BN_CLICKED);
}

// Acts as a user's click: labels, hidden and disabled controls ignore it. The focus moves first,
// so an edit's EN_KILLFOCUS handler runs before the button's BN_CLICKED. Edits and lists merely
// take the focus.
void TWindow::InputClick(int id) {
    if (!Live()) {
        return;
    }
    TControl& control = Control(id);
    if (IsLabel(control) || !control.Visible || !control.Enabled) {
        return;
    }
    MoveFocus(id, true);
    // The edit that lost the focus may have closed the window or changed this control.
    if (!Live() || !control.Visible || !control.Enabled) {
        return;
    }
    if (control.Kind == TControlKind::Button) {
        ClickButton(control);
    }
}

// The text replaces the whole content of the field rather than being inserted into it. Typing into
// a control that is not an edit stops the program.
void TWindow::InputType(int id, std::string_view text) {
    if (!Live()) {
        return;
    }
    TControl& control = Control(id);
    if (control.Kind != TControlKind::Edit) {
        Misuse("InputType into control " + std::to_string(id) + " of " + NameOf(*this) +
               ", which is not an edit: only edits take typing");
    }
    if (!control.Visible || !control.Enabled) {
        return;
    }
    MoveFocus(id, true);
    if (!Live() || !control.Visible || !control.Enabled) {
        return;
    }
    // Control characters would break the lines of the data files, so no field keeps them.
    std::string kept;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 sequences stay whole.
        if (byte >= 0x20 && byte != 0x7F) {
            kept.push_back(c);
        }
    }
    // The view shows what was typed; it hears back only when the host kept something else.
    const bool filtered = kept.size() != text.size();
    control.Text = std::move(kept);
    if (filtered) {
        Changed(id, TAspect::Text);
    }
}

// Enter acts as a click on the default button without moving the focus or changing a mark. When
// DefaultButtonId falls back to IDOK and the window has no such control, the notification still
// goes out.
void TWindow::InputEnter() {
    if (!Live()) {
        return;
    }
    const int id = DefaultButtonId();
    const int index = IndexOf(id);
    if (index >= 0) {
        const TControl& button = ControlList[static_cast<std::size_t>(index)];
        // The user cannot press a button that is disabled or not shown.
        if (!button.Enabled || !button.Visible) {
            return;
        }
    }
    Notify(id, BN_CLICKED);
}

// A focused, enabled push button comes first, then the first button with the default style, then
// IDOK. The styled button is returned even when disabled, so that InputEnter can refuse the key
// instead of pressing something else.
int TWindow::DefaultButtonId() const {
    const int focusIndex = IndexOf(FocusId);
    if (focusIndex >= 0) {
        const TControl& focused = ControlList[static_cast<std::size_t>(focusIndex)];
        if (IsPushButton(focused) && focused.Enabled) {
            return focused.Id;
        }
    }
    for (const TControl& control : ControlList) {
        if (control.Id != -1 && control.IsButtonStyle(BS_DEFPUSHBUTTON)) {
            return control.Id;
        }
    }
    return IDOK;
}

void TWindow::InputEscape() {
    if (!Live()) {
        return;
    }
    // As on the original platform, a disabled Cancel button refuses the key too.
    const int index = IndexOf(IDCANCEL);
    if (index >= 0 && !ControlList[static_cast<std::size_t>(index)].Enabled) {
        return;
    }
    Notify(IDCANCEL, BN_CLICKED);
}

// Three cases: closing the main window ends the whole run, a window without a template is asked to
// close directly, and a dialog treats it as Escape, so that its Cancel handler has a say.
void TWindow::InputClose() {
    if (!Live()) {
        return;
    }
    if (GetApplication() != nullptr && GetApplication()->GetMainWindow() == this) {
        EndRun();
        return;
    }
    if (DialogTemplate == nullptr) {
        CloseWindow(IDCANCEL);
        return;
    }
    InputEscape();
}

// Presses the focused button whatever its kind, so a check box toggles here, while Enter goes to
// the default button.
void TWindow::InputSpace() {
    const int index = IndexOf(FocusId);
    if (!Live() || index < 0) {
        return;
    }
    TControl& control = ControlList[static_cast<std::size_t>(index)];
    if (control.Kind == TControlKind::Button && !IsLabel(control) && control.Enabled &&
        control.Visible) {
        ClickButton(control);
    }
}

// Moves the focus inside the group of a button that is not a radio button and clicks nothing.
// False means that the key was not handled here.
bool TWindow::InputArrow(bool forward) {
    const int index = IndexOf(FocusId);
    if (!Live() || index < 0) {
        return false;
    }
    const TControl& focused = ControlList[static_cast<std::size_t>(index)];
    if (focused.Kind != TControlKind::Button || IsRadioButton(focused) || IsLabel(focused)) {
        return false;
    }
    const int count = static_cast<int>(ControlList.size());
    const auto at = [&](int i) -> const TControl& {
        return ControlList[static_cast<std::size_t>(i)];
    };
    // Unlike the group in ClickButton, this one may include controls of any kind; WS_GROUP alone
    // bounds it.
    int first = index;
    while (first > 0 && (at(first).Style & WS_GROUP) == 0) {
        --first;
    }
    int last = index;
    while (last + 1 < count && (at(last + 1).Style & WS_GROUP) == 0) {
        ++last;
    }
    const int size = last - first + 1;
    for (int step = 1; step < size; ++step) {
        // Going back by `step` is going forward by size - step, which keeps the remainder
        // positive. In a group of three, back from the first gives offset 2, the last one.
        const int offset = forward ? step : size - step;
        const TControl& next = at(first + (index - first + offset) % size);
        if (CanFocus(next)) {
            MoveFocus(next.Id, true);
            return true;
        }
    }
    // The key counts as handled even when no other member can take the focus.
    return true;
}

// The first match in template order wins. Edits and lists are passed over because an '&' in their
// text is content, not a marker. The result tells whether any control answered.
bool TWindow::InputMnemonic(char letter) {
    if (!Live()) {
        return false;
    }
    for (std::size_t i = 0; i < ControlList.size(); ++i) {
        const TControl& control = ControlList[i];
        if (control.Kind == TControlKind::Edit || control.Kind == TControlKind::ListBox ||
            !control.Visible || !control.Enabled || !HasMnemonic(control.Text, letter)) {
            continue;
        }
        if (IsLabel(control)) {
            // A label's mnemonic leads to the field after it.
            const int next = NextTabStop(static_cast<int>(i));
            if (next != 0) {
                MoveFocus(next, true);
            }
        } else {
            InputClick(control.Id);
        }
        return true;
    }
    return false;
}

// A row outside the list is ignored rather than treated as misuse, as the position comes from the
// user's side.
void TWindow::InputSelectRow(int id, int row) {
    if (!Live()) {
        return;
    }
    TControl& list = ListControl(id, "InputSelectRow");
    if (!list.Visible || !list.Enabled || row < 0 || row >= static_cast<int>(list.Rows.size())) {
        return;
    }
    MoveFocus(id, true);
    // The EN_KILLFOCUS handler may have emptied or shortened the list, so the row is tested again
    // before it is stored.
    if (!Live() || !list.Visible || !list.Enabled || row >= static_cast<int>(list.Rows.size())) {
        return;
    }
    list.Selected = row;
    if (ScrollIntoView(list)) {
        Changed(id, TAspect::TopIndex);
    }
    // A click on the row already selected notifies too, as the original list box does.
    if ((list.Style & LBS_NOTIFY) != 0) {
        Notify(id, LBN_SELCHANGE);
    }
}

void TWindow::InputDoubleClickRow(int id, int row) {
    if (!Live()) {
        return;
    }
    TControl& list = ListControl(id, "InputDoubleClickRow");
    if (!list.Visible || !list.Enabled || row < 0 || row >= static_cast<int>(list.Rows.size())) {
        return;
    }
    InputSelectRow(id, row);
    // The LBN_SELCHANGE handler may have closed the window or chosen another row; then the double
    // click has lost its target and is dropped.
    if (Live() && list.Selected == row && (list.Style & LBS_NOTIFY) != 0) {
        Notify(id, LBN_DBLCLK);
    }
}

void TWindow::InputScroll(int id, int topIndex) {
    if (!Live()) {
        return;
    }
    TControl& list = ListControl(id, "InputScroll");
    if (!list.Visible || !list.Enabled) {
        return;
    }
    SetTopIndex(list, topIndex);
    // The view is told just when the clamped top differs from the one it asked for: with a highest
    // top of 6, a request for 9 is answered with 6.
    if (list.TopIndex != topIndex) {
        Changed(id, TAspect::TopIndex);
    }
}

void TWindow::InputFocus(int id) {
    if (!Live()) {
        return;
    }
    const TControl& control = Control(id);
    if (!CanFocus(control)) {
        // The view moved its focus where the host does not allow it: show the host's again.
        Changed(FocusId, TAspect::Focus);
        return;
    }
    // The view has its focus there already, so the move is not reported back; an edit left behind
    // still gets EN_KILLFOCUS.
    MoveFocus(id, false);
}

// Runs the first entry that matches both ID and notification. A handler replaces the default
// action entirely, so one for IDOK must close the dialog itself if it should close.
void TWindow::Notify(int id, int notification) {
    if (!Live()) {
        return;
    }
    for (const TResponseEntry& entry : Responses()) {
        if (entry.Id == id && entry.Notification == notification) {
            entry.Handler(*this);
            // Leaves at once, since the handler may have closed the window.
            return;
        }
    }
    DefaultNotify(id, notification);
}

// Without a handler, OK and Cancel ask the window to close with their own ID as the result, and
// CanClose may still refuse. Other notifications have no effect.
void TWindow::DefaultNotify(int id, int notification) {
    if (notification != BN_CLICKED) {
        return;
    }
    if (id == IDOK) {
        CloseWindow(IDOK);
    } else if (id == IDCANCEL) {
        CloseWindow(IDCANCEL);
    }
}

// The template is looked up at construction, so an unknown name stops the program before anything
// is created. Its address is kept, so the resource module must outlive the dialog.
TDialog::TDialog(TWindow* parent, std::string_view templateName) : TWindow(parent) {
    DialogTemplate = &FindTemplate(templateName);
    Title = DialogTemplate->Caption != nullptr ? DialogTemplate->Caption : "";
    Style = DialogTemplate->Style;
}

// Runs the dialog to its end and returns its result. The object can be executed again afterwards,
// as CreateControls starts from the template anew. Once the run has ended it gives IDCANCEL
// without creating anything.
int TDialog::Execute() {
    if (Live()) {
        Misuse("Execute on " + NameOf(*this) +
               ", which is already running: a dialog runs one modal loop at a time");
    }
    if (Ended) {
        return IDCANCEL;
    }
    Create();
    // Setup may have closed the dialog already; then its result is returned without a loop.
    if (Live()) {
        // Listed while its loop runs, so that EndRun can destroy it from within. Dialogs nest, so
        // the last one entered is the first to leave.
        RunningDialogs.push_back(this);
        DialogBackend().WindowShown(*this);
        DialogBackend().RunModal(*this);
        RunningDialogs.pop_back();
        if (Live()) {
            Misuse("the backend's modal loop returned while " + NameOf(*this) + " is still open");
        }
    }
    ReleaseView();
    return Result();
}

TFrameWindow::TFrameWindow(TWindow* parent, std::string_view title, TWindow* client,
                           bool shrinkToClient)
    : TWindow(parent), Client(client) {
    // A frame here is always sized to its client, so shrinkToClient changes nothing.
    (void)shrinkToClient;
    // The frame has no template, so CreateControls gives it no controls and leaves this title and
    // style in place.
    Title = std::string(title);
    Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN;
}

void TFrameWindow::Create() {
    if (Live()) {
        Misuse("Create on " + NameOf(*this) + ", which exists already");
    }
    CreateControls();
    if (Client != nullptr) {
        // Linked before the client is created: a client that closes during its own setup can then
        // ask the frame to close too. The client comes before the frame's view because the frame
        // is sized to it.
        ClientOfFrame = Client;
        Client->FrameOfClient = this;
        Client->Create();
    }
    CreateView();
    // False when the client's closing took the frame with it.
    if (Live()) {
        SetupWindow();
    }
}
