// How the scripted backend and its user report what a script got wrong: a step the user could
// not take, an unexpected dialog or box, a script left unused. It decides nothing about the
// dialogs themselves; it writes the sentence and hands it to the test's reporter.
#pragma once

#include <functional>
#include <sstream>
#include <string>

class TWindow;

// Where a step the user could not take, an unexpected dialog or box, or a script left unused
// is reported: a test hands in its framework's failure. Without a reporter a failure stops the
// program with its sentence.
using TScriptFailureReporter = std::function<void(const std::string& failure)>;
void SetScriptFailureReporter(TScriptFailureReporter reporter);

// One failure, written as a sentence and handed to the reporter when the statement ends.
class TFailure {
  public:
    TFailure() = default;
    TFailure(const TFailure&) = delete;
    TFailure& operator=(const TFailure&) = delete;
    ~TFailure();
    template <typename T>
    TFailure& operator<<(const T& part) {
        Text << part;
        return *this;
    }

  private:
    std::ostringstream Text;
};

// The template's name of `window`, empty for a window built without one.
std::string TemplateName(const TWindow* window);
bool IsMessageBox(const TWindow& window);
// How a failure names a dialog: its template, else its caption in quotes.
std::string DialogName(const TWindow& window);
