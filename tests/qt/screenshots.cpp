// Draws the six dialog templates with the content the program gives them (the report dialog
// is the real one, on a sample table, and so are the three-choice query and the task editor)
// and saves each as <folder>/<template>.png. Run by hand under an X server (Xvfb will do):
//   qt_screenshots docs/screenshots
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "editing/q3_dialog.h"
#include "editing/task_edit_dialog.h"
#include "ledger/clock.h"
#include "ledger/run.h"
#include "ledger/task_table.h"
#include "report/report_dialog.h"
#include "resources/module.h"
#include "resources/templates.h"
#include "shell/host/dialog_host.h"
#include "shell/qt/qt_backend.h"

namespace {

using TFill = std::function<void(TWindow&)>;

// Shows a template with sample content from a function, for the shots that do not use the
// program's own dialog class. The function is kept as a copy, so it is still there when the window
// is set up later.
class TShotDialog : public TDialog {
  public:
    TShotDialog(TWindow* parent, const char* name, TFill fill)
        : TDialog(parent, name), Fill(fill) {}
    void SetupWindow() override {
        TDialog::SetupWindow();
        CenterOnDesktop(*this);
        // Filling comes last, so the sample text replaces whatever the base setup put into the
        // controls.
        Fill(*this);
    }

  private:
    TFill Fill;
};

class TShotFrame : public TFrameWindow {
  public:
    explicit TShotFrame(TWindow* client) : TFrameWindow(nullptr, "Hourvane", client) {
        // Clears bits 16 to 19 of the frame's style and leaves the other bits as they were.
        AttrStyle() &= 0xFFF0FFFF;
        SetIcon(FrameIcon);
    }
};

// These rows go into the list box as they stand, already joined with " - ". The names in
// LoadSampleTable are raw ones instead, with the second part padded to a fixed column.
const std::vector<std::string> Tasks = {
    "Budget - Quarterly figures",
    "Mail",
    "Phone calls - Customers",
    "Meetings - Planning group",
    "Reading",
    "Travel - Client visits",
    "Training",
};

void FillMain(TWindow& main) {
    for (const std::string& task : Tasks) {
        main.SendDlgItemMessage(MainTaskList, LB_ADDSTRING, 0, task.c_str());
    }
    // The selection is a zero-based row, so it can only be set once the rows are in. Row 0 is the
    // task that the title text below names as current.
    main.SendDlgItemMessage(MainTaskList, LB_SETCURSEL, 0);
    main.CheckDlgButton(MainLoggingCheck, true);
    main.SetDlgItemText(MainTitleText, "Current Task=Budget - Quarterly figures");
    main.SetDlgItemText(IDOK, "REMAIN ON CURRENT TASK");
    main.SetDlgItemText(MainCurrentTimeText, "11:30:00A");
    main.SetDlgItemText(MainCurrentDayText, "Tuesday");
    main.SetDlgItemText(MainCurrentDateText, "12/22/2026");
    // The leading space makes this as wide as "11:30:00A", nine characters each.
    main.SetDlgItemText(MainLastTimeText, " 9:00:00A");
    main.SetDlgItemText(MainLastDayText, "Tuesday");
    main.SetDlgItemText(MainLastDateText, "12/22/2026");
    // The time between the two readings above: 9:00 to 11:30 is 2:30.
    main.SetDlgItemText(MainAccessTimeText, "2:30");
}

// A table for the real report dialog, with a two-line name, accented letters and a task
// without time; the clock reading is the one the main window's shot shows.
void LoadSampleTable(TRun& run) {
    TTaskTable& TaskTable = run.TaskTable;
    const struct {
        std::string Name;
        int16_t WorkType;
        int32_t Minutes;
    } tasks[] = {
        {"Budget                   Quarterly figures", 1, 250},
        {"Mail", 2, 95},
        {"Phone calls              Customers", 2, 50},
        {"Meetings                 R\xC3\xA9union planning", 3, 120},
        {"Caf\xC3\xA9 M\xC3\xBCller \xE2\x80\x93 Z\xC3\xBCrich", 3, 30},
        {"Reading", 5, 0},
        {"Travel                   Client visits", 4, 195},
        {"Training", 7, 45},
    };
    const auto count = static_cast<int16_t>(std::size(tasks));
    TaskTable = TTaskTable{};
    TaskTable.TaskCount = count;
    // The three arrays are sized to the capacity, not to the count. The eight rows fill slots 0 to
    // 7 and the spare slots behind them stay at their default values.
    TaskTable.TaskCapacity = static_cast<int16_t>(count + SpareTaskSlots);
    TaskTable.Names.resize(static_cast<std::size_t>(TaskTable.TaskCapacity));
    TaskTable.WorkType.resize(static_cast<std::size_t>(TaskTable.TaskCapacity));
    TaskTable.TaskMinutes.resize(static_cast<std::size_t>(TaskTable.TaskCapacity));
    for (std::size_t i = 0; i < std::size(tasks); ++i) {
        SetTaskName(TaskTable.Names[i], tasks[i].Name);
        TaskTable.WorkType[i] = tasks[i].WorkType;
        // The sample minutes add up to 785, which is 13:05.
        TaskTable.TaskMinutes[i] = tasks[i].Minutes;
    }
    run.RunCredit.TakeReading({.Year = 2026, .Day = 22, .Month = 12},
                              {.Minute = 30, .Hour = 11, .Hundredths = 0, .Second = 0});
}

void FillReally(TWindow& really) {
    really.SetDlgItemInt(ReallyHoursEdit, 8);
    really.SetDlgItemText(ReallyMinutesEdit, "15");
}

void FillDateTime(TWindow& dateTime) {
    dateTime.SetDlgItemText(DateTimeMonthEdit, "12");
    dateTime.SetDlgItemInt(DateTimeDayEdit, 22);
    dateTime.SetDlgItemInt(DateTimeYearEdit, 2026);
    dateTime.SetDlgItemText(DateTimeHourEdit, "11");
    dateTime.SetDlgItemText(DateTimeMinuteEdit, "30");
    // Set as text because the number 0 would show as a single digit.
    dateTime.SetDlgItemText(DateTimeSecondEdit, "00");
    // Checks the first button and clears the rest of the range, to go with the hour 11 above.
    dateTime.CheckRadioButton(DateTimeAmRadio, DateTimePmRadio, DateTimeAmRadio);
}

bool Save(QWidget& window, const QString& file) {
    // Handles the events still waiting, so that pending layout and painting are done before the
    // window is grabbed.
    QCoreApplication::processEvents();
    // The image format follows from the file name's ending, .png in each call here.
    const bool saved = window.grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", file.toLocal8Bit().constData());
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    TQtBackend backend(argc, argv, "hourvane-screenshots");
    SetResourceModule(&ProgramModule());
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    bool allSaved = true;
    TWindow* current = nullptr;
    QString file;
    // Runs inside each Run or Execute below, once its window is open. It holds `current` and
    // `file` by reference, so both must be set before the window is opened, or the shot goes to
    // the previous file and the wrong window is closed.
    backend.SetModalHook([&](QWidget& window) {
        // Save stands on the left of && so that it still runs after an earlier picture has failed.
        allSaved = Save(window, file) && allSaved;
        // Ends the modal loop; without it Run or Execute would wait for a user.
        current->Destroy(IDCANCEL);
    });

    TShotDialog main(nullptr, MainTemplate, FillMain);
    TShotFrame frame(&main);
    TApplication application;
    application.SetMainWindow(&frame);
    // The frame is the window that Run shows, so it is the one to close, not the dialog inside it.
    current = &frame;
    file = folder + QStringLiteral("/main.png");
    application.Run();

    // The query and the editor are the program's own dialogs, as the Edit command opens them.
    TQ3Dialog query(nullptr, Query3Template, "Hourvane Task Edit", "Edit Task", "&Add", "&Remove",
                    "&Modify");
    current = &query;
    file = folder + QStringLiteral("/query3.png");
    query.Execute();
    TTaskName taskName;
    SetTaskName(taskName, "Budget                   Quarterly figures");
    int16_t workType = 1;
    // Name, work type and the 250 minutes are those of the sample table's first row.
    TTaskEditDialog editor(nullptr, TaskEditTemplate, taskName, workType, 250);
    current = &editor;
    file = folder + QStringLiteral("/taskedit.png");
    editor.Execute();

    const std::vector<std::pair<const char*, TFill>> dialogs = {
        {ReallyTemplate, FillReally},
        {DateTimeTemplate, FillDateTime},
    };
    for (const auto& [name, fill] : dialogs) {
        TShotDialog dialog(nullptr, name, fill);
        current = &dialog;
        // The file is named after the template in lower case.
        file = folder + QLatin1Char('/') + QString::fromLatin1(name).toLower() +
               QStringLiteral(".png");
        dialog.Execute();
    }

    TRun run;
    LoadSampleTable(run);
    TReportDialog report(nullptr, ReportTemplate, run);
    current = &report;
    file = folder + QStringLiteral("/report.png");
    report.Execute();
    // One failed picture is enough for exit code 1, even if the later ones were written.
    return allSaved ? 0 : 1;
}
