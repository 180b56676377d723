// The platform the program starts on: X11 wherever an X display is set, Wayland where only a
// Wayland display is, and the user's own setting above both.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "shell/platform_choice.h"
#include "tests/support/temp_dir.h"

namespace {

// One row of the table below: the displays and arguments the program would see, then the two
// answers expected for them. Arguments begins with the program's name, as argv does. The rows
// leave out the last field of Environment, the runtime folder, which the choice here does not
// need.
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
        // The name is asked for the choice just returned, not for the expected one, so the pair is
        // tested as the program would use it. NoDisplay and UserNamed both give an empty name:
        // there is nothing to impose on Qt.
        const TPlatformChoice choice = ChoosePlatform(c.Environment, c.Arguments);
        EXPECT_EQ(choice, c.Choice);
        EXPECT_EQ(QtPlatformName(choice), c.QtName);
    }
}

// A name without a slash is joined to the runtime folder, an absolute path is taken as it is and
// the folder ignored. An empty result means there is no socket to try.
TEST(PlatformChoice, TheWaylandSocketIsTheNamedPathOrTheNameInTheRuntimeFolder) {
    EXPECT_EQ(WaylandSocketPath({"", "wayland-1", "", "/run/user/1000"}),
              "/run/user/1000/wayland-1");
    EXPECT_EQ(WaylandSocketPath({"", "/tmp/w/sock", "", "/run/user/1000"}), "/tmp/w/sock");
    EXPECT_EQ(WaylandSocketPath({"", "wayland-1", "", ""}), "") << "no runtime folder";
    EXPECT_EQ(WaylandSocketPath({"", "", "", "/run/user/1000"}), "") << "no display";
}

// A socket answers only while a compositor listens on it.
TEST(PlatformChoice, AWaylandDisplayAnswersOnlyWhileSomeoneListens) {
    TTempDir dir;
    const std::string path = dir.File("wayland-test");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Binding alone creates the socket file but connections to it are refused until listen. The
    // backlog lets a connection complete although the test calls no accept.
    ASSERT_EQ(listen(listener, 4), 0);
    EXPECT_TRUE(WaylandDisplayAnswers(path));
    // Closing ends the listening but does not remove the file, so the next check meets a path that
    // exists and refuses connections.
    close(listener);
    EXPECT_FALSE(WaylandDisplayAnswers(path)) << "a socket left by a compositor that ended";

    dir.Write("plain", "not a socket");
    EXPECT_FALSE(WaylandDisplayAnswers(dir.File("plain")));
    EXPECT_FALSE(WaylandDisplayAnswers(dir.File("missing")));
    EXPECT_FALSE(WaylandDisplayAnswers(""));
    // 201 characters, while sun_path holds 108 bytes on Linux: such a path must give false, as no
    // address can be made of it.
    EXPECT_FALSE(WaylandDisplayAnswers("/" + std::string(200, 'x'))) << "longer than a socket name";
}

}  // namespace
