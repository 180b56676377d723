/*
 * Delivers each failure sentence, once its temporary is destroyed, to the installed reporter or
 * else to stderr before aborting, and supplies the window names that those sentences use.
 */
#include "shell/scripted/script_failure.h"

#include <cstdio>
#include <cstdlib>

#include "shell/host/dialog_host.h"

namespace {

TScriptFailureReporter& InstalledReporter() {
    static TScriptFailureReporter reporter;
    return reporter;
}

}  // namespace

TFailure::~TFailure() {
    const std::string sentence = Text.str();
    if (InstalledReporter()) {
        // Destructors are noexcept by default, so a reporter that throws would terminate the
        // program; it has to note the failure and return.
        InstalledReporter()(sentence);
        return;
    }
    std::fprintf(stderr, "scripted backend: %s\n", sentence.c_str());
    std::abort();
}

std::string TemplateName(const TWindow* window) {
    return window != nullptr && window->Template() != nullptr ? window->Template()->Name : "";
}

bool IsMessageBox(const TWindow& window) {
    return window.Template() != nullptr && window.Template()->Name == MessageBoxTemplateName;
}

std::string DialogName(const TWindow& window) {
    const std::string name = TemplateName(&window);
    return name.empty() ? "\"" + window.Caption() + "\"" : name;
}

void SetScriptFailureReporter(TScriptFailureReporter reporter) {
    InstalledReporter() = std::move(reporter);
}
