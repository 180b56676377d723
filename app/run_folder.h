// The folder a run works in, taken the same way by every kind of run: held open once, as the
// working folder, before anything else, then locked against every other copy (of this user or
// another) and tidied. It decides and says; the caller shows the text and ends.
#pragma once

#include <string>

#include "shell/files/directory_lock.h"

class TRun;

// Holds the working folder, shown as `directory`, as `run`'s folder for every later file call.
void HoldWorkingFolder(TRun& run, const std::string& directory);

// Takes the folder's lock; the text to show and end with when another copy keeps this one out,
// empty when the run may go on (a folder that cannot be locked at all still runs unguarded).
std::string TakeFolderLock();

// The text for each outcome of the lock; empty for those that let the run go on.
std::string LockRefusalText(TLockResult result);
