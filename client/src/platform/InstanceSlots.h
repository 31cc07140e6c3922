#pragma once
#include <string>

namespace nvplatform {

// Takes the lowest free numbered slot of a named lock (held for the life of the process) and
// returns its number: 0 for the first running copy, 1 for the second, and so on; -1 when no
// lock can be made (the lock folder is not writable, or every slot is taken).
int AcquireInstanceSlot(const std::string& name);

// A message box with one OK button; without a display it goes to standard error.
void ShowMessageBox(const std::string& text, const std::string& caption, bool error);

// Folder for the process-wide lock files: $XDG_RUNTIME_DIR/norvane, else a folder of this user's
// own under /tmp ("norvane-<uid>", mode 0700); NORVANE_RUNTIME_DIR overrides it so tests can
// isolate themselves. Never a folder another user can write to.
std::string RuntimeDir();

// Folder for the report logs: $XDG_DATA_HOME/norvane/logs, else ~/.local/share/norvane/logs;
// made on first use. Empty (the working folder) when neither can be made.
std::string LogDir();

} // namespace nvplatform
