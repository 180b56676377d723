// The order of names: the platform's lstrcmp as the user's word order. It compares only; it
// does not sort and knows nothing of the task table.
#pragma once

// ICU collation of the user's locale at tertiary strength (root collation under C or POSIX),
// lower case before upper case of the same letter, hyphens and apostrophes weighed lightly.
// Names that are not UTF-8 are read as Windows-1252. Negative, zero or positive like strcmp.
int lstrcmp(const char* a, const char* b);
