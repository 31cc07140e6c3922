#pragma once
#include <cstddef>
#include <string>

// The folder the client's own files live in (the install folder, ending in a separator; empty
// before the file manager starts).
std::string ClientDataFolder();
// Writes the bytes to a temporary file beside the host path (its folders made first) and
// renames it over the path, so a failed write never leaves half a file; false on failure.
bool WriteThenRename(const std::string& hostPath, const void* data, size_t size);
