// The data-file layer: whole files replaced atomically (temporary file in the same folder,
// every write checked, fsync, rename over the old file, fsync of the folder), lines appended
// with one write each, files read whole, and the one-copy-per-folder lock. A failure leaves
// the old file as it was. Opening never blocks and takes only regular files; a file the user
// may not write is never replaced. It does not know any file format.
// This is the header the rest of the program includes; each part lives in its own module.
#pragma once

#include "shell/files/data_files.h"        // reading, appending, emptying
#include "shell/files/directory_lock.h"    // the folder's lock, the tidying at the start
#include "shell/files/file_calls.h"        // the checked calls, the test seam, the stop of writes
#include "shell/files/file_paths.h"        // links, whether a file may be replaced
#include "shell/files/file_replacement.h"  // whole-file replacement, alone or as a set
