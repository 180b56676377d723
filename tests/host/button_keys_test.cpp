// Space and the arrows on buttons, decided by the host for every backend.
#include <gtest/gtest.h>

#include <vector>

#include "resources/module.h"
#include "resources/templates.h"
#include "shell/host/dialog_host.h"
#include "shell/scripted/scripted_backend.h"

namespace {

// The main template with every command recorded and nothing closing but Cancel.
class TRecorder : public TDialog {
  public:
    TRecorder() : TDialog(nullptr, MainTemplate) {}
    std::vector<int> Clicked;

  protected:
    void DefaultNotify(int id, int notification) override {
        if (notification == BN_CLICKED) {
            Clicked.push_back(id);
        }
        if (id == IDCANCEL) {
            TDialog::DefaultNotify(id, notification);
        }
    }
};

TEST(ButtonKeys, ArrowsStepThroughTheGroupInTemplateOrderSkippingWhatCannotTakeTheFocus) {
    SetResourceModule(&ProgramModule());
    TScriptedBackend backend;
    TRecorder dialog;
    dialog.Create();
    struct TStep {
        int From;
        bool Forward;
        int To;
    };
    // MAIN has no group marks: its controls are one group, the texts are skipped, the end
    // wraps to the list.
    const TStep steps[] = {
        {MainSwapTasksButton, true, MainCurrentTimeArea},
        {MainCurrentTimeArea, true, MainAccessTimeArea},
        {MainAccessTimeArea, true, MainTaskList},
        {MainSortBySizeButton, false, MainLoggingCheck},
        {IDOK, false, MainTaskList},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.From);
        dialog.SetFocus(step.From);
        EXPECT_TRUE(dialog.InputArrow(step.Forward));
        EXPECT_EQ(dialog.FocusedControl(), step.To);
    }
    dialog.EnableWindow(MainCurrentTimeArea, false);
    dialog.SetFocus(MainSwapTasksButton);
    dialog.InputArrow(true);
    EXPECT_EQ(dialog.FocusedControl(), MainAccessTimeArea) << "a disabled control took the focus";
    // The list takes its arrows itself.
    dialog.SetFocus(MainTaskList);
    EXPECT_FALSE(dialog.InputArrow(true));
    EXPECT_EQ(dialog.FocusedControl(), MainTaskList);
    dialog.InputEscape();
}

TEST(ButtonKeys, SpaceClicksTheFocusedButtonOnly) {
    SetResourceModule(&ProgramModule());
    TScriptedBackend backend;
    TRecorder dialog;
    dialog.Create();
    for (int id : {MainLoggingCheck, MainAccessTimeArea, MainSortByNameButton, MainTaskList}) {
        dialog.SetFocus(id);
        dialog.InputSpace();
    }
    dialog.EnableWindow(MainReportButton, true);
    dialog.SetFocus(MainReportButton);
    dialog.EnableWindow(MainReportButton, false);
    dialog.InputSpace();  // the focus has moved on to a push button, which Space clicks
    EXPECT_EQ(dialog.Clicked, (std::vector<int>{MainLoggingCheck, MainAccessTimeArea,
                                                MainSortByNameButton, MainShutDownButton}));
    EXPECT_FALSE(dialog.IsDlgButtonChecked(MainLoggingCheck));
    dialog.InputEscape();
}

}  // namespace
