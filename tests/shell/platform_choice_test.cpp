// The platform the program starts on: X11 wherever an X display is set, Wayland where only a
// Wayland display is, and the user's own setting above both.
#include <gtest/gtest.h>

#include <vector>

#include "shell/platform_choice.h"

namespace {

struct TChoiceCase {
    const char* Name;
    TDisplayEnvironment Environment;
    std::vector<const char*> Arguments;
    TPlatformChoice Choice;
    const char* QtName;
};

TEST(PlatformChoice, XElseWaylandUnlessTheUserNamesOne) {
    const TChoiceCase cases[] = {
        {"X11 alone", {":0", "", ""}, {"hourvane"}, TPlatformChoice::X11, "xcb"},
        {"Wayland alone", {"", "wayland-0", ""}, {"hourvane"}, TPlatformChoice::Wayland, "wayland"},
        {"both: XWayland is X11",
         {":0", "wayland-0", ""},
         {"hourvane"},
         TPlatformChoice::X11,
         "xcb"},
        {"neither", {"", "", ""}, {"hourvane"}, TPlatformChoice::NoDisplay, ""},
        {"both, QT_QPA_PLATFORM names Wayland",
         {":0", "wayland-0", "wayland"},
         {"hourvane"},
         TPlatformChoice::UserNamed,
         ""},
        {"both, -platform names Wayland",
         {":0", "wayland-0", ""},
         {"hourvane", "-platform", "wayland"},
         TPlatformChoice::UserNamed,
         ""},
        {"both, --platform names Wayland",
         {":0", "wayland-0", ""},
         {"hourvane", "--platform", "wayland"},
         TPlatformChoice::UserNamed,
         ""},
        {"neither, the user names offscreen",
         {"", "", "offscreen"},
         {"hourvane"},
         TPlatformChoice::UserNamed,
         ""},
        {"a -platform without a name names none",
         {":0", "wayland-0", ""},
         {"hourvane", "-platform"},
         TPlatformChoice::X11,
         "xcb"},
        {"the program's own name is no flag",
         {"", "wayland-0", ""},
         {"-platform", "xcb"},
         TPlatformChoice::Wayland,
         "wayland"},
        {"other arguments name nothing",
         {"", "wayland-0", ""},
         {"hourvane", "-style", "xcb"},
         TPlatformChoice::Wayland,
         "wayland"},
    };
    for (const TChoiceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPlatformChoice choice = ChoosePlatform(c.Environment, c.Arguments);
        EXPECT_EQ(choice, c.Choice);
        EXPECT_EQ(QtPlatformName(choice), c.QtName);
    }
}

}  // namespace
