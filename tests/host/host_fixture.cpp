/*
 * Supplies the data behind the test dialogs: control tables feed the dialog templates, and these,
 * with a few strings, make up TestModule, which the fixture installs. A dialog finds its template
 * there by name and answers commands and notifications through the Table that its Responses
 * returns. Control IDs tie the parts together, so an ID changed in a control table has to change
 * in the response tables and in the handlers that use it. Definitions run bottom up, each table
 * before whatever refers to it.
 */
#include "tests/host/host_fixture.h"

namespace {

using K = TControlKind;

// Template order is tab order: the labels in front of the fields, a group box in front of
// the first radio group, two radio groups split by WS_GROUP, both kinds of check box, a
// notifying list of 5 rows and a silent one of 2.
constexpr TControlTemplate FormControls[] = {
    {-1, K::Static, SS_LEFT, "&Name:", 4, 4, 30, 8},
    {101, K::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP, "", 36, 4, 60, 12},
    {-1, K::Static, SS_LEFT, "&Second:", 4, 18, 30, 8},
    {102, K::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP, "", 36, 18, 60, 12},
    {-1, K::Button, BS_GROUPBOX, "&Colours", 100, 4, 40, 40},
    {103, K::Button, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "&Red", 104, 12, 30, 10},
    {104, K::Button, BS_AUTORADIOBUTTON, "&Green", 104, 22, 30, 10},
    {105, K::Button, BS_AUTORADIOBUTTON, "Bl&ue", 104, 32, 30, 10},
    {106, K::Button, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "&Tiny", 140, 12, 30, 10},
    {107, K::Button, BS_AUTORADIOBUTTON, "&Huge", 140, 22, 30, 10},
    {108, K::Button, BS_CHECKBOX | WS_TABSTOP, "&Logging", 4, 46, 40, 10},
    {109, K::Button, BS_AUTOCHECKBOX | WS_TABSTOP, "&Auto", 50, 46, 40, 10},
    {110, K::ListBox, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, "", 4, 60, 80, 40},
    {111, K::ListBox, WS_BORDER | WS_TABSTOP, "", 90, 60, 40, 16},
    {1, K::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 4, 104, 40, 14},
    {2, K::Button, BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 50, 104, 40, 14},
    {120, K::Button, BS_OWNERDRAW, "", 150, 60, 20, 20},
    {121, K::Button, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP, "&Disabled", 96, 104, 40, 14},
    {122, K::Button, BS_PUSHBUTTON | WS_TABSTOP, "&Open", 140, 104, 30, 14},
    {123, K::Button, BS_PUSHBUTTON | WS_TABSTOP, "Save && &Quit", 140, 88, 30, 14},
    {131, K::Static, SS_CENTER, "CURTIME", 140, 46, 30, 8},
};

constexpr TControlTemplate ChildControls[] = {
    {130, K::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP, "", 4, 4, 50, 12},
    {1, K::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 4, 18, 40, 14},
};

// No default push button: Enter still sends IDOK, as the original platform does.
constexpr TControlTemplate PlainControls[] = {
    {125, K::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP, "", 4, 4, 50, 12},
    {126, K::Button, BS_PUSHBUTTON | WS_TABSTOP, "Go", 4, 18, 40, 14},
};

constexpr TControlTemplate ClientControls[] = {
    {1, K::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 4, 4, 40, 14},
    {2, K::Button, BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 50, 4, 40, 14},
};

// The sizes are dialog units, and tests expect exact pixels from them: CLIENT's 100 x 24 at 8
// point is 150 x 39 pixels. CLIENT alone is a child window without a caption, to sit inside a
// frame.
constexpr TDialogTemplate Templates[] = {
    {"FORM", "Form", "MS Sans Serif", 8, ModalStyle, 10, 10, 180, 122, FormControls},
    {"CHILD", "Child", "MS Sans Serif", 10, ModalStyle, 20, 20, 60, 34, ChildControls},
    {"PLAIN", nullptr, "MS Sans Serif", 8, ModalStyle, 0, 0, 60, 34, PlainControls},
    {"CLIENT", nullptr, "MS Sans Serif", 8, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 100, 24,
     ClientControls},
};

// The tests count on these exact bytes: 120 is 25 bytes long, 121 ends in a two-byte letter that a
// short buffer could split, and 122 has two places to fill.
constexpr TStringResource Strings[] = {
    {120, "Text files (*.txt)|*.txt|"},
    {121, "caf\xC3\xA9"},
    {122, "%s before %s."},
};

}  // namespace

// A const object at namespace scope would be local to this file; the extern declaration in the
// header gives it external linkage.
const TResourceModule TestModule{Templates, Strings, {}};

std::string Str(int value) {
    return std::to_string(value);
}

// List 111 lacks LBS_NOTIFY yet has an entry, so a notification from it would show up in the log.
// Of the radio buttons only 104 has an entry.
const TResponseEntry TFormDialog::Table[] = {
    OnNotify<&TFormDialog::EvKill101>(101, EN_KILLFOCUS),
    OnNotify<&TFormDialog::EvKill102>(102, EN_KILLFOCUS),
    OnCommand<&TFormDialog::CmOk>(IDOK),
    OnCommand<&TFormDialog::CmLogging>(108),
    OnCommand<&TFormDialog::CmAuto>(109),
    OnCommand<&TFormDialog::CmRadio>(104),
    OnNotify<&TFormDialog::EvSelChange>(110, LBN_SELCHANGE),
    OnNotify<&TFormDialog::EvDoubleClick>(110, LBN_DBLCLK),
    OnNotify<&TFormDialog::EvSilentList>(111, LBN_SELCHANGE),
    OnCommand<&TFormDialog::CmOpen>(122),
};

std::span<const TResponseEntry> TFormDialog::Responses() const {
    return Table;
}

const TResponseEntry TOwnCancelDialog::Table[] = {
    OnCommand<&TOwnCancelDialog::CmCancel>(IDCANCEL),
};

std::span<const TResponseEntry> TOwnCancelDialog::Responses() const {
    return Table;
}
