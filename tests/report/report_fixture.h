// Task tables for the report tests and the expected reports of fixtures/, which hold each
// report exactly as Save As writes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/clock.h"
#include "ledger/task_table.h"

struct TTaskRow {
    std::string Name;  // the record's bytes
    int16_t WorkType;
    int32_t Minutes;
};

// A table of these tasks with the room a load would give it; no current task.
TTaskTable MakeTable(const std::vector<TTaskRow>& tasks);

// The bytes of fixtures/<name>.txt, and its lines without their CR LF.
std::string FixtureBytes(const std::string& name);
std::vector<std::string> FixtureLines(const std::string& name);

// The clock readings of the fixtures: 5 November 1997 14:07:33 and 22 December 2026 11:30:00.
extern const TDateStamp Date1997;
extern const TTimeStamp Time1997;
extern const TDateStamp Date2026;
extern const TTimeStamp Time2026;

// The tasks of fixtures/names.txt (2026): a two-line name, a UTF-8 name, a Windows-1252 name,
// a name longer than the name column, and a task without time.
std::vector<TTaskRow> NamesTasks();
// The tasks of fixtures/wide_names.txt (2026): a CJK name, a two-line CJK name, one with
// combining accents and a two-line name with an accented line 1, in columns by display width.
std::vector<TTaskRow> WideNamesTasks();
