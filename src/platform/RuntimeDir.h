#pragma once

#include <string>

// The per-user folder for lock files and other state that lives only while the
// user is logged in: $XDG_RUNTIME_DIR/trellisway/ when that variable names a
// usable folder, otherwise trellisway-<uid>/ in the temp folder ($TMPDIR, else /tmp).
namespace RuntimeDir {

// The folder's path, ending with '/'. The folder is created with mode 0700 when
// missing; an existing one must be a real folder (not a link) owned by the user.
// Returns an empty string and, when error is given, a message when neither place
// can be used.
std::string path(std::string* error = nullptr);

} // namespace RuntimeDir
