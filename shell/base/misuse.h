// Misuse of the platform layer or of the program's own tables (an unknown control ID, a service
// not installed, a position outside the table) is a programming mistake, not a run-time
// condition. It stops the program at once with a sentence saying what was wrong, in every build.
#pragma once

#include <string_view>

[[noreturn]] void Misuse(std::string_view sentence);
