// The application shell: the frame's style and icon, its own centring rule, and a whole run
// that ends when the main dialog closes.
#include <gtest/gtest.h>

#include "app/app.h"
#include "ledger/clock.h"
#include "ledger/run.h"
#include "resources/module.h"
#include "resources/templates.h"
#include "shell/scripted/scripted_backend.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace {

struct TPlacementCase {
    const char* Name;
    TRect Desktop;
    TSize Frame;
    int X, Y;
};

TEST(FramePlacement, HalvesTheDifferenceOnceAsA16BitDivision) {
    const TPlacementCase cases[] = {
        {"640 x 480, 200 x 101", {0, 0, 640, 480}, {200, 101}, 220, 189},
        {"larger than the desktop", {0, 0, 640, 480}, {701, 503}, -30, -11},
        {"desktop not at the origin", {100, 50, 1124, 818}, {419, 365}, 402, 251},
    };
    for (const TPlacementCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FramePosition(c.Desktop.left, c.Desktop.right, c.Frame.cx), c.X);
        EXPECT_EQ(FramePosition(c.Desktop.top, c.Desktop.bottom, c.Frame.cy), c.Y);
    }
}

class ApplicationRun : public ::testing::Test {
  protected:
    ApplicationRun() {
        SetResourceModule(&ProgramModule());
        Session.ProgramDirectory = Dir.Path() + "/";
        Clock.Set(2026, 12, 22, 9, 0, 0);
    }

    TTempDir Dir;
    TFakeDosServices Clock;
    TScriptedBackend Backend;
    TRun Session;
};

TEST_F(ApplicationRun, TheFrameIsCaptionOnlyCentredAndEndsWithTheMainDialog) {
    Backend.OnDialog(MainTemplate, [this](TUser& u) {
        TFrameWindow* frame = GetApplication()->GetMainWindow();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->ClientWindow(), &u.Window());
        EXPECT_EQ(frame->Caption(), "Hourvane");
        EXPECT_EQ(frame->AttrStyle(), 0x12C00000u);
        EXPECT_EQ(frame->Icon(), "A");
        const TRect rect = frame->GetWindowRect();
        EXPECT_EQ(rect.left, FramePosition(0, Backend.Desktop.right, rect.Width()));
        EXPECT_EQ(rect.top, FramePosition(0, Backend.Desktop.bottom, rect.Height()));
        // No change of Z order, no redrawing, no activation, no change of the owner's Z order.
        EXPECT_EQ(frame->PlacementFlags(), 0x021Cu);
        // The program's name and version stand in the main dialog.
        bool named = false;
        for (const TControl& control : u.Window().Controls()) {
            named = named || control.Text == "Hourvane " HOURVANE_VERSION;
        }
        EXPECT_TRUE(named);
        EXPECT_STREQ(ModuleDescription, "Hourvane " HOURVANE_VERSION);
        EXPECT_STREQ(ModuleName, "HOURVANE");
        EXPECT_EQ(GetApplication()->Name(), "");
        u.Escape();
    });
    TTestApp app(Session);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(Dir.Exists("hourvane.tsk"));
    EXPECT_FALSE(Dir.Exists("hourvane.prv"));
}

// A box that names no caption takes the application's name, which is empty.
TEST_F(ApplicationRun, AMessageWithoutCaptionHasAnEmptyTitle) {
    Dir.Write("hourvane.tsk", "1004.0\r\n");
    Backend.AnswerBox(IDOK);
    EXPECT_EQ(OwlMain(0, nullptr, Session), 0);
    ASSERT_EQ(Backend.Boxes().size(), 1u);
    EXPECT_EQ(Backend.Boxes()[0].Caption, "");
    EXPECT_EQ(Backend.Boxes()[0].OwnerTemplate, MainTemplate);
    EXPECT_EQ(Dir.Read("hourvane.tsk"), "1004.0\r\n");
}

}  // namespace
