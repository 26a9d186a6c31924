#pragma once

#include <string>

// Unique temporary files in the temp folder: $TMPDIR when it is set and not
// empty, otherwise /tmp.
namespace TempFile {

// The temp folder, without a trailing '/'.
std::string folder();

// Creates a new, empty file with a unique name in the temp folder, readable
// and writable by the user only. Returns its descriptor, open for reading and
// writing and closed on exec, and stores its path in path; returns -1 and
// leaves path empty when no file could be created.
int create(std::string& path);

} // namespace TempFile
