// What a start loads while it asks the displays: the window's module only where an X server is
// named, so that a start with no display named (a terminal's, over SSH) maps none of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/display_probe.h"

namespace {

// The display variables as a case sets them, restored afterwards.
class TDisplayVariables {
  public:
    TDisplayVariables(const char* display, const char* wayland) {
        for (const char* name : Names) {
            const char* value = std::getenv(name);
            Saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        if (display != nullptr) {
            setenv("DISPLAY", display, 1);
        }
        if (wayland != nullptr) {
            setenv("WAYLAND_DISPLAY", wayland, 1);
        }
    }
    ~TDisplayVariables() {
        for (std::size_t i = 0; i < Saved.size(); ++i) {
            if (Saved[i].has_value()) {
                setenv(Names[i], Saved[i]->c_str(), 1);
            } else {
                unsetenv(Names[i]);
            }
        }
    }

  private:
    static constexpr const char* Names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::optional<std::string>> Saved;
};

TEST(DisplayProbe, LoadsTheWindowsModuleOnlyWhileANamedXServerIsAsked) {
    struct TCase {
        const char* Name;
        const char* Display;
        const char* Wayland;
        std::vector<const char*> Arguments;
        int Loads;
    };
    // No server listens on display 9999: it is asked, and refuses at once.
    const TCase cases[] = {
        {"nothing named", nullptr, nullptr, {"hourvane"}, 0},
        {"an X server named", ":9999", nullptr, {"hourvane"}, 1},
        {"the terminal asked for", ":9999", nullptr, {"hourvane", "--terminal"}, 0},
        {"only Wayland named", nullptr, "no-such-wayland-display", {"hourvane"}, 0},
    };
    for (const TCase& c : cases) {
        const TDisplayVariables variables(c.Display, c.Wayland);
        std::vector<char*> argv;
        for (const char* argument : c.Arguments) {
            argv.push_back(const_cast<char*>(argument));
        }
        argv.push_back(nullptr);
        int loads = 0;
        const TDisplayStart start =
            ChooseDisplay(static_cast<int>(c.Arguments.size()), argv.data(), [&] { ++loads; });
        EXPECT_EQ(loads, c.Loads) << c.Name;
        EXPECT_TRUE(start.QtPlatform.empty()) << c.Name << ": no display answered";
    }
}

}  // namespace
