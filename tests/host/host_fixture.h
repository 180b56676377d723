// The dialogs the host's tests drive: a form with every kind of control, its template module,
// and the fixture that installs the scripted backend. Shared by the tests of tests/shell.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "shell/host/dialog_host.h"
#include "shell/scripted/scripted_backend.h"

constexpr uint32_t ModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
extern const TResourceModule TestModule;

// A bool converts to int on the way in, so flags are logged as 1 or 0.
std::string Str(int value);

class TFormDialog : public TDialog {
  public:
    explicit TFormDialog(TWindow* parent = nullptr, const char* name = "FORM")
        : TDialog(parent, name) {}

    std::vector<std::string> Log;
    // Has to be set before the dialog is created to take effect, and runs after TDialog's own
    // setup; left empty, it is skipped.
    std::function<void(TFormDialog&)> OnSetup;
    std::function<void(TFormDialog&)> OnOpen;  // the command of 122

    void SetupWindow() override {
        TDialog::SetupWindow();
        if (OnSetup) {
            OnSetup(*this);
        }
    }
    // The focus is read while the notification is being handled, so the entry tells where the
    // focus was at that moment.
    void EvKill101() { Log.push_back("kill 101, focus " + Str(FocusedControl())); }
    void EvKill102() { Log.push_back("kill 102, focus " + Str(FocusedControl())); }
    void CmOk() {
        Log.push_back("ok, focus " + Str(FocusedControl()));
        CloseWindow(IDOK);
    }
    // 108 is a plain BS_CHECKBOX, which a click does not toggle by itself, while 109 is an
    // automatic one; logging the state shows the difference.
    void CmLogging() { Log.push_back("108, checked " + Str(IsDlgButtonChecked(108))); }
    void CmAuto() { Log.push_back("109, checked " + Str(IsDlgButtonChecked(109))); }
    void CmRadio() { Log.push_back("radio"); }
    void EvSelChange() { Log.push_back("selchange " + Str(SendDlgItemMessage(110, LB_GETCURSEL))); }
    void EvDoubleClick() { Log.push_back("dblclk " + Str(SendDlgItemMessage(110, LB_GETCURSEL))); }
    void EvSilentList() { Log.push_back("selchange 111"); }
    void CmOpen() {
        if (OnOpen) {
            OnOpen(*this);
        }
    }

    std::span<const TResponseEntry> Responses() const override;
    static const TResponseEntry Table[];
};

// A dialog whose own Cancel closes with 0, as the three-choice query does.
class TOwnCancelDialog : public TDialog {
  public:
    TOwnCancelDialog() : TDialog(nullptr, "CHILD") {}
    void CmCancel() { CloseWindow(0); }
    std::span<const TResponseEntry> Responses() const override;
    static const TResponseEntry Table[];
};

class DialogHostTest : public ::testing::Test {
  protected:
    // Backend is a member, so it is already constructed when this body installs the module.
    DialogHostTest() { SetResourceModule(&TestModule); }

    void AddRows(TWindow& window, int id, int count) {
        for (int i = 0; i < count; ++i) {
            // The temporary string lives until the call has returned, so the pointer is valid
            // throughout it.
            window.SendDlgItemMessage(id, LB_ADDSTRING, 0, ("row " + Str(i)).c_str());
        }
    }

    // Each test gets its own, and it outlives the dialogs a test body declares locally, since
    // those are destroyed first.
    TScriptedBackend Backend;
};
