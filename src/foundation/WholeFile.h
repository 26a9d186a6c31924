#pragma once

#include "foundation/Str.h"

#include <cstddef>

// Writes `size` bytes as the whole new content of the file `name`, through
// the output file class and ReplaceFile: the file is replaced whole or left
// as it was, a symbolic link is followed, an existing file keeps its
// permissions, and a pipe or a terminal is written through. 0 on success, 1
// when the name cannot be written or any write fails.
int writeWholeFile(const Str& name, const void* data, size_t size);
