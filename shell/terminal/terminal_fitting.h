// A window in a terminal with fewer rows than it has: which rows it keeps. It changes only
// what is drawn (rows given up, list boxes shortened), never the host's state.
#pragma once

#include <map>
#include <vector>

#include "shell/terminal/terminal_layout.h"

// Which of a window's outer rows (0 at its top) are drawn when the terminal has `rows` rows:
// all where they fit; else rows of the client that hold no control go (one of a longer run of
// them before a row that stands alone), then the list boxes give up rows (the longest first,
// down to three), as `fields` records. What is drawn may still be taller than `rows`.
std::vector<int> FittedRows(const TWindow& window, int rows, std::map<int, TFieldState>& fields);
