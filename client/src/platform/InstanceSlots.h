#pragma once
#include <string>

namespace nvplatform {

// Takes the lowest free numbered slot of a named lock (held for the life of the process) and
// returns its number: 0 for the first running copy, 1 for the second, and so on; -1 when no
// lock can be made (the lock folder is not writable, or every slot is taken).
int AcquireInstanceSlot(const std::string& name);

// A message box with one OK button; without a display it goes to standard error.
void ShowMessageBox(const std::string& text, const std::string& caption, bool error);

// Folder for the process-wide lock files ($XDG_RUNTIME_DIR, else /tmp), overridable with
// NORVANE_RUNTIME_DIR so tests can isolate themselves.
std::string RuntimeDir();

} // namespace nvplatform
