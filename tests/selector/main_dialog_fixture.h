// A run of the program as the user has it: the main dialog as the client of a frame, started in
// a fresh folder with the fake clock, the user's steps in MAIN given by the test. Helpers spell
// out the data files the tests compare byte for byte.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "resources/templates.h"
#include "selector/main_dialog.h"
#include "shell/scripted/scripted_backend.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

// One start of the program in a folder of its own: the fake clock reports that folder as the
// current directory, and the scripted backend plays the user. Rows of a table each take one.
class TProgramRun {
  public:
    TProgramRun();
    // A start in a folder that outlives the run (a child process that may be killed leaves
    // its folder to its parent).
    explicit TProgramRun(const std::string& folder);
    ~TProgramRun();
    TProgramRun(const TProgramRun&) = delete;
    TProgramRun& operator=(const TProgramRun&) = delete;

    // Starts the program; `mainSteps` is what the user does once the main dialog is shown
    // (none when the start is to end the run by itself). Returns when the program has ended.
    void Run(TSteps mainSteps);

    // The three data files of the folder.
    std::string Tasks() const { return Dir.Read("hourvane.tsk"); }
    std::string Stamp() const { return Dir.Read("hourvane.prv"); }
    std::string Log() const { return Dir.Read("hourvane.log"); }

    TTempDir Dir;
    TFakeDosServices Clock;
    TScriptedBackend Backend;
    // The run the program works on, in the folder the clock reports as current at its start.
    TRun Session;
};

// The Edit command as the user gives it: a click on Edit, then the query's answer by its
// mnemonic ('A' Add, 'R' Remove, 'M' Modify).
void EditChoice(TProgramRun& run, TUser& u, char letter);

// The main dialog behind the user's steps, for the state the user cannot see.
TMainDialog& MainOf(TUser& user);
// Whether each command a mode switches off is enabled, in the order the dialog switches them.
std::vector<bool> CommandsEnabled(TUser& user);

// The header line of a task file: the number, 40 blanks, the top row and the line end.
std::string Header(const std::string& number, int listTop = 1);
// A record with a line 2: line 1 filled with blanks to 25 characters.
std::string TwoLines(const std::string& line1, const std::string& line2);
// The record of the second standard task, "Mail" over "Inbox".
extern const std::string MailRecord;
// The standard task file: Budget (type 1), Mail over Inbox (type 2) and Phone (type 3) with
// the given minutes.
std::string ThreeTasks(bool logging, int32_t budget, int32_t mail, int32_t phone, int listTop = 1);
// Twenty tasks "Task 01" to "Task 20" without time, more than the list shows at once.
std::string TwentyTasks(int listTop);
// A stamp file as the program writes it.
std::string StampText(int task, const char* date, const char* time, int32_t minuteOfDay);

// What the host's boxes are compared by.
struct TBox {
    std::string Text;
    std::string Caption;
    unsigned Type = 0;
    std::string Owner;
    bool operator==(const TBox&) const = default;
};
std::vector<TBox> BoxesOf(const TScriptedBackend& backend);
void PrintTo(const TBox& box, std::ostream* out);
