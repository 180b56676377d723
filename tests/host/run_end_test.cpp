// A close request from outside to the main frame ends the run whatever is open above it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/files/file_store.h"
#include "shell/host/dialog_host.h"
#include "shell/scripted/scripted_backend.h"
#include "tests/support/temp_dir.h"

namespace {

using K = TControlKind;
constexpr uint32_t ModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// Ids 1 and 2 are the values of IDOK and IDCANCEL, so a click on the first button reaches the IDOK
// entry in TChain's response table, while the second has no entry there.
constexpr TControlTemplate Buttons[] = {
    {1, K::Button, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 4, 4, 40, 14},
    {2, K::Button, BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 50, 4, 40, 14},
};
constexpr TDialogTemplate Templates[] = {
    {"CLIENT", nullptr, "MS Sans Serif", 8, WS_CHILD | WS_VISIBLE, 0, 0, 100, 30, Buttons},
    {"OUTER", "Outer", "MS Sans Serif", 8, ModalStyle, 0, 0, 100, 30, Buttons},
    {"INNER", "Inner", "MS Sans Serif", 8, ModalStyle, 0, 0, 100, 30, Buttons},
};
constexpr TResourceModule Module{Templates, {}, {}};

// OK in the client runs OUTER, whose OK runs INNER; what each does after its dialog came
// back is written down.
class TChain : public TDialog {
  public:
    // Log is held by reference, so a dialog started from CmOk appends to the same vector as the
    // client that started it. The vector has to outlive them both.
    TChain(TWindow* parent, const char* name, const char* next, std::vector<std::string>& log)
        : TDialog(parent, name), Next(next), Log(log) {}
    std::span<const TResponseEntry> Responses() const override {
        static constexpr TResponseEntry table[] = {OnCommand<&TChain::CmOk>(IDOK)};
        return table;
    }
    void CmOk() {
        // The dialogs CmOk creates get a null Next, so an OK command in one of them stops here and
        // starts nothing further.
        if (Next == nullptr) {
            return;
        }
        TChain next(this, Next, nullptr, Log);
        Log.push_back(std::string(Next) + " gave " + std::to_string(next.Execute()));
        // A fresh object, so the second result cannot be one left over from the dialog that was
        // closed before it.
        TChain again(this, Next, nullptr, Log);
        Log.push_back("again " + std::to_string(again.Execute()));
        // With the run ended, the Yes/No box comes back at once with IDNO, which is 7, so a
        // handler that goes on does not take it for a Yes.
        Log.push_back("box " + std::to_string(MessageBox("Sure?", "", MB_YESNO)));
    }

  private:
    const char* Next;
    std::vector<std::string>& Log;
};

// Members are destroyed in reverse order: the frame, then the client it points to, then the Log
// the client refers to. Reordering the declarations would leave one of them dangling.
class TApp : public TApplication {
  public:
    void InitMainWindow() override {
        Client = std::make_unique<TChain>(nullptr, "CLIENT", "OUTER", Log);
        Frame = std::make_unique<TFrameWindow>(nullptr, "Frame", Client.get());
        SetMainWindow(Frame.get());
    }
    std::vector<std::string> Log;
    std::unique_ptr<TChain> Client;
    std::unique_ptr<TFrameWindow> Frame;
};

TEST(RunEnd, ACloseFromOutsideInANestedDialogClosesEverythingAndNothingOpensOrWritesAfter) {
    SetResourceModule(&Module);
    // As the entry connects them: an ended run writes no data file.
    SetRunEndListener(StopDataWrites);
    TScriptedBackend backend;
    TTempDir dir;
    std::vector<TWindow*> outer;
    {
        // The block ends the application's life before the checks after it, which need the ended
        // state to be gone.
        TApp app;
        backend.OnDialog("CLIENT", [](TUser& u) { u.Click(IDOK); });
        backend.OnDialog("OUTER", [&](TUser& u) {
            outer.push_back(&u.Window());
            // The request goes to the main frame while OUTER's script is still running. OUTER is
            // closed by the time InputClose returns, not only once the handler has unwound.
            GetApplication()->GetMainWindow()->InputClose();
            EXPECT_TRUE(u.Window().IsClosed());
            EXPECT_EQ(ReplaceFile(dir.Path() + "/x", "data"), TFileResult::OpenFailed);
            EXPECT_EQ(AppendLine(dir.Path() + "/y", "line\r\n"), TFileResult::OpenFailed);
        });
        EXPECT_EQ(app.Run(), 0);
        EXPECT_TRUE(RunHasEnded());
        EXPECT_TRUE(app.Frame->IsClosed());
        EXPECT_TRUE(app.Client->IsClosed());
        // The handler went on after OUTER came back: no second dialog, no box was shown.
        EXPECT_EQ(app.Log, (std::vector<std::string>{"OUTER gave 2", "again 2", "box 7"}));
        EXPECT_EQ(backend.DialogsOpened(), (std::vector<std::string>{"CLIENT", "OUTER"}));
        EXPECT_TRUE(backend.Boxes().empty());
        EXPECT_EQ(dir.Read("x"), "<missing>");
    }
    EXPECT_FALSE(RunHasEnded()) << "the end outlived its application";
    EXPECT_EQ(ReplaceFile(dir.Path() + "/x", "data"), TFileResult::Ok);
    SetRunEndListener(nullptr);
}

}  // namespace
