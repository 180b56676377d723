// Whether the program has a graphical display to connect to, asked before Qt starts: Qt's own
// answer to a missing display is an abort. It decides only; main prints and ends.
#pragma once

#include <optional>
#include <string>

// nullopt when there is a display to try; otherwise the one line to print, such as
// "hourvane: no graphical display (DISPLAY is not set)". A platform chosen through
// QT_QPA_PLATFORM other than xcb (offscreen, for one) is Qt's to judge.
std::optional<std::string> MissingDisplay();
