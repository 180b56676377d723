// The platform the program starts on: X11 wherever an X display answers, Wayland where only a
// Wayland display does, the user's own setting above both, and the line for no display.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "app/platform_choice.h"
#include "tests/support/temp_dir.h"

namespace {

// The first member is X's answer and the second is Wayland's. Given as plain values, they let the
// tables below run without a display server.
constexpr TDisplayAnswers Both{true, true};
constexpr TDisplayAnswers XOnly{true, false};
constexpr TDisplayAnswers WaylandOnly{false, true};
constexpr TDisplayAnswers Neither{false, false};

// One start of the program. The environment is filled in the order DISPLAY, WAYLAND_DISPLAY,
// QT_QPA_PLATFORM, with empty text for a variable that is not set; the runtime folder comes fourth
// and is left out here.
struct TChoiceCase {
    const char* Name;
    TDisplayEnvironment Environment;
    std::vector<const char*> Arguments;
    TDisplayAnswers Answers;
    TPlatformChoice Choice;
    // Empty for UserNamed as well as for NoDisplay, so this text alone does not tell the two
    // apart.
    const char* QtName;
};

TEST(PlatformChoice, XElseWaylandUnlessTheUserNamesOne) {
    using enum TPlatformChoice;
    // An answer counts for more than a variable: with DISPLAY=:9 set but X refusing, Wayland is
    // chosen. A named platform is still held against its answer, so naming wayland while just X
    // answers gives NoDisplay and no fallback to X11; offscreen needs no answer. The search for
    // -platform skips the first argument and needs a name behind the flag, so "hourvane -platform"
    // ends at X11 as if the flag were absent.
    const TChoiceCase cases[] = {
        {"X11 alone", {":0", "", ""}, {"hourvane"}, XOnly, X11, "xcb"},
        {"Wayland alone", {"", "wayland-0", ""}, {"hourvane"}, WaylandOnly, Wayland, "wayland"},
        {"both: XWayland is X11", {":0", "wayland-0", ""}, {"hourvane"}, Both, X11, "xcb"},
        {"both set, X refuses",
         {":9", "wayland-0", ""},
         {"hourvane"},
         WaylandOnly,
         Wayland,
         "wayland"},
        {"both set, Wayland refuses", {":0", "wayland-9", ""}, {"hourvane"}, XOnly, X11, "xcb"},
        {"neither set", {"", "", ""}, {"hourvane"}, Neither, NoDisplay, ""},
        {"both set, both refuse", {":9", "wayland-9", ""}, {"hourvane"}, Neither, NoDisplay, ""},
        {"both, QT_QPA_PLATFORM names Wayland",
         {":0", "wayland-0", "wayland"},
         {"hourvane"},
         Both,
         UserNamed,
         ""},
        {"both, -platform names Wayland",
         {":0", "wayland-0", ""},
         {"hourvane", "-platform", "wayland"},
         Both,
         UserNamed,
         ""},
        {"both, --platform names Wayland",
         {":0", "wayland-0", ""},
         {"hourvane", "--platform", "wayland-egl"},
         Both,
         UserNamed,
         ""},
        {"-platform wins over QT_QPA_PLATFORM",
         {":0", "", "wayland"},
         {"hourvane", "-platform", "xcb"},
         XOnly,
         UserNamed,
         ""},
        {"the named Wayland does not answer",
         {":0", "wayland-9", "wayland"},
         {"hourvane"},
         XOnly,
         NoDisplay,
         ""},
        {"the named X11 does not answer",
         {"", "wayland-0", "xcb"},
         {"hourvane"},
         WaylandOnly,
         NoDisplay,
         ""},
        {"offscreen needs no display", {"", "", "offscreen"}, {"hourvane"}, Neither, UserNamed, ""},
        {"-platform offscreen too",
         {"", "", ""},
         {"hourvane", "-platform", "offscreen"},
         Neither,
         UserNamed,
         ""},
        {"a -platform without a name names none",
         {":0", "wayland-0", ""},
         {"hourvane", "-platform"},
         Both,
         X11,
         "xcb"},
        {"the program's own name is no flag",
         {"", "wayland-0", ""},
         {"-platform", "xcb"},
         WaylandOnly,
         Wayland,
         "wayland"},
        {"other arguments name nothing",
         {"", "wayland-0", ""},
         {"hourvane", "-style", "xcb"},
         WaylandOnly,
         Wayland,
         "wayland"},
    };
    for (const TChoiceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPlatformChoice choice = ChoosePlatform(c.Environment, c.Arguments, c.Answers);
        EXPECT_EQ(choice, c.Choice);
        // The name is asked for the computed choice, not the expected one, so the two functions
        // are tested as a chain.
        EXPECT_EQ(QtPlatformName(choice), c.QtName);
    }
}

struct TLineCase {
    TDisplayEnvironment Environment;
    std::vector<const char*> Arguments;
    const char* Line;
};

// The line names both variables, unless the user asked for one platform.
TEST(PlatformChoice, TheNoDisplayLineSaysWhatBecameOfEachDisplay) {
    // NoDisplayLine is given no answers, so it words a set variable as a failed connection and an
    // empty one as not set. With xcb named, wayland-0 stays out of the line even though it is set.
    const TLineCase cases[] = {
        {{"", "", ""},
         {"hourvane"},
         "hourvane: no graphical display (DISPLAY and WAYLAND_DISPLAY are not set)"},
        {{":77777", "", ""},
         {"hourvane"},
         "hourvane: no graphical display (cannot connect to DISPLAY=:77777; WAYLAND_DISPLAY is "
         "not set)"},
        {{"", "wayland-9", ""},
         {"hourvane"},
         "hourvane: no graphical display (DISPLAY is not set; cannot connect to "
         "WAYLAND_DISPLAY=wayland-9)"},
        {{":9", "wayland-9", ""},
         {"hourvane"},
         "hourvane: no graphical display (cannot connect to DISPLAY=:9; cannot connect to "
         "WAYLAND_DISPLAY=wayland-9)"},
        {{"", "wayland-0", "xcb"},
         {"hourvane"},
         "hourvane: no graphical display (DISPLAY is not set)"},
        {{":0", "", ""},
         {"hourvane", "-platform", "wayland"},
         "hourvane: no graphical display (WAYLAND_DISPLAY is not set)"},
    };
    for (const TLineCase& c : cases) {
        EXPECT_EQ(NoDisplayLine(c.Environment, c.Arguments), c.Line);
    }
}

TEST(PlatformChoice, OnlyADisplayWithoutAHostIsOnThisMachine) {
    for (const char* local : {":0", ":1.0", "unix:0", "unix:10.2"}) {
        EXPECT_TRUE(DisplayOnThisMachine(local)) << local;
    }
    // The text before the colon decides: empty or "unix" is local. localhost:10.0 counts as remote
    // because SSH gives a forwarded display that form, and "unix" without a colon has no display
    // number.
    for (const char* remote : {"localhost:10.0", "host.example:0", "[::1]:0", "10.0.0.2:1", "",
                               "/tmp/launch-x/org.xquartz:0", "unix"}) {
        EXPECT_FALSE(DisplayOnThisMachine(remote)) << remote;
    }
}

TEST(PlatformChoice, TheWaylandSocketIsTheNamedPathOrTheNameInTheRuntimeFolder) {
    // A path that begins with a slash is taken as it stands. A bare name needs the runtime folder;
    // without one the result is empty, which WaylandDisplayAnswers turns into false.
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
    // No accept is needed: the kernel completes a connection to a listening Unix socket from its
    // backlog. After bind alone the socket file exists, but a connection to it is refused.
    ASSERT_EQ(listen(listener, 4), 0);
    EXPECT_TRUE(WaylandDisplayAnswers(path));
    // Closing the descriptor does not remove the file that bind made, so the path still names a
    // socket and the next check must fail on the connection, not on a missing file.
    close(listener);
    EXPECT_FALSE(WaylandDisplayAnswers(path)) << "a socket left by a compositor that ended";

    dir.Write("plain", "not a socket");
    EXPECT_FALSE(WaylandDisplayAnswers(dir.File("plain")));
    EXPECT_FALSE(WaylandDisplayAnswers(dir.File("missing")));
    EXPECT_FALSE(WaylandDisplayAnswers(""));
    // At 201 characters the path does not fit into sun_path, so the answer has to be no instead of
    // a connection to a shortened name.
    EXPECT_FALSE(WaylandDisplayAnswers("/" + std::string(200, 'x'))) << "longer than a socket name";
}

}  // namespace
