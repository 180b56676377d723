/*
 * Writes the sentence to stderr, flushes it and aborts, so no caller continues.
 */
#include "shell/base/misuse.h"

#include <cstdio>
#include <cstdlib>

void Misuse(std::string_view sentence) {
    std::fprintf(stderr, "hourvane: misuse: %.*s\n", static_cast<int>(sentence.size()),
                 sentence.data());
    std::fflush(stderr);
    std::abort();
}
