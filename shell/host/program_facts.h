// What the entry tells the platform about the program, once, before any window opens: the name
// a user reads in a backend's own texts, the PDF file a printer proposes where the program
// names none, and the folder the run works in, where a backend's own dialogs start. The host
// knows nothing of the program itself; a backend asks these instead of working them out.
#pragma once

#include <string>

struct TProgramFacts {
    std::string Name;
    std::string DefaultPdfName = "output.pdf";
    std::string Folder = ".";  // without a trailing slash
};
void SetProgramFacts(TProgramFacts facts);
const TProgramFacts& ProgramFacts();
// The default PDF file in the run's folder.
std::string DefaultPdfPath();
