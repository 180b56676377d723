// The program's resources as the platform loads them from its module: dialog templates with
// their controls in dialog units, the string table and the icons. Data and look-ups only; it
// creates no window.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

enum class TControlKind { Button, Edit, Static, ListBox };

struct TControlTemplate {
    int Id;  // -1 for the static texts and group boxes that have none
    TControlKind Kind;
    uint32_t Style;  // WS_* | BS_*/ES_*/SS_*/LBS_*
    const char* Text;
    int X, Y, Cx, Cy;  // dialog units
    // What a screen reader calls a control that shows no text and stands by no label (an
    // invisible hot area, a field between separators): nullptr for none.
    const char* Name = nullptr;
    // The control whose text names this one as its label wherever it stands (0: none).
    int LabelId = 0;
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
// Stops the program with a sentence when no module is registered.
const TResourceModule& ResourceModule();
// Stops the program, naming the template, when the module has no such template.
const TDialogTemplate& FindTemplate(std::string_view name);
const TIconResource* FindIcon(std::string_view name);

// Stops the program, naming the ID, when the module has no string `id`.
const char* FindString(unsigned id);
// String `id` with each "%s" replaced by the next of `values`, in order; stops the program,
// naming the ID, when their numbers differ.
std::string FillString(unsigned id, std::initializer_list<std::string_view> values);
// Copies string `id` into buffer (at most size - 1 bytes and a terminator); returns the
// length copied, 0 when there is no such string.
int LoadString(unsigned id, char* buffer, int size);
