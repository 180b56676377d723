// The program's modules: the parts it loads only when a run needs them (the windows, the terminal,
// printing), so that a start that needs neither never maps Qt. A module lies in the program's
// module folder (installed below the library folder) or, in a build tree, beside the binary.
#pragma once

#include <string>

// Loads `fileName` ("libhourvane-qt.so") and returns its entry point `symbol`; nullptr when the
// module or the entry is missing, with one line saying what was missing in `failure`.
void* ProgramModuleEntry(const char* fileName, const char* symbol, std::string& failure);

// The same, into an entry of its declared type: whether it was found.
template <class TEntry>
bool LoadModuleEntry(const char* fileName, const char* symbol, TEntry& entry,
                     std::string& failure) {
    entry = reinterpret_cast<TEntry>(ProgramModuleEntry(fileName, symbol, failure));
    return entry != nullptr;
}
