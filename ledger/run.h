// One run of the program and everything it owns: the folder it works in, its task table, its
// crediting state (which holds the clock reading). Every kind of run (the window, a run from
// the command line, a test) makes one and hands it to whatever works on it: the selector,
// the editor, the report and the corrections read and change the run they are given, and
// nothing else holds these fields.
#pragma once

#include <string>

#include "ledger/run_credit.h"
#include "ledger/task_table.h"

class TRun {
  public:
    TRun() = default;
    TRun(const TRun&) = delete;
    TRun& operator=(const TRun&) = delete;

    // Takes `directory` as the run's folder and holds it open as the working folder the
    // process is in, before any file is looked at: every data file of the run is read and
    // written through it, and named by ProgramDirectory. False when it cannot be held; the
    // files are then opened by their names.
    bool HoldFolder(const std::string& directory);

    // The folder of the data files, ending in '/'.
    std::string ProgramDirectory = "./";
    TTaskTable TaskTable;
    TRunCredit RunCredit{TaskTable};
};

// `directory` as ProgramDirectory names it: "." for none, with a '/' at its end.
std::string FolderWithSlash(std::string directory);
