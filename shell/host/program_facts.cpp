/*
 * Keeps one copy of the program's facts for the whole run and joins folder and file name into the
 * default PDF path.
 */
#include "shell/host/program_facts.h"

#include <utility>

namespace {

TProgramFacts& Facts() {
    static TProgramFacts facts;
    return facts;
}

}  // namespace

void SetProgramFacts(TProgramFacts facts) {
    while (facts.Folder.size() > 1 && facts.Folder.back() == '/') {
        facts.Folder.pop_back();
    }
    Facts() = std::move(facts);
}

const TProgramFacts& ProgramFacts() {
    return Facts();
}

std::string DefaultPdfPath() {
    const std::string& folder = Facts().Folder;
    // The folder "/" gives "/output.pdf", not "//output.pdf".
    return (folder == "/" ? folder : folder + "/") + Facts().DefaultPdfName;
}
