#pragma once

#include <string>

// Unique temporary files in the temp folder: $TMPDIR when it is set and not
// empty, otherwise /tmp. Their names tell the process that made them,
// "trellisway-<pid>-XXXXXX", so that files left behind by a process that was
// killed can be told from files in use and removed later.
namespace TempFile {

// The temp folder, without a trailing '/'.
std::string folder();

// Creates a new, empty file with a unique name in the temp folder, readable
// and writable by the user only. Returns its descriptor, open for reading and
// writing and closed on exec, and stores its path in path; returns -1 and
// leaves path empty when no file could be created.
int create(std::string& path);

// The process that made a temporary file, from its name (without folder):
// the pid, or 0 when the name is not one that create() gives.
long ownerOf(const std::string& name);

// Removes the temporary files in the temp folder that create() made in a
// process that no longer runs: only plain files of this user with such a
// name; the files of running processes and everything else stay. Returns
// the number removed. Run at start-up.
int sweepStale();

// The same for names "<prefix><pid>-XXXXXX" in another folder, such as the
// hidden temporaries ReplaceFile makes beside the files it replaces.
long ownerOf(const std::string& name, const std::string& prefix);
int sweepStale(const std::string& folder, const std::string& prefix);

} // namespace TempFile
