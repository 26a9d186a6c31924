/*
 * Writes a buffer as a file's whole content by writing to ReplaceFile's write path and committing
 * only after every chunk is written.
 */
#include "foundation/WholeFile.h"

#include "foundation/BoskFile.h"
#include "platform/ReplaceFile.h"

#include <algorithm>

int writeWholeFile(const Str& name, const void* data, size_t size)
{
    ReplaceFile target(static_cast<const char*>(name));
    if (!target.ready())
        return 1;
    OutputBoskFile file;
    if (file.open(Str(target.writePath().c_str())) != 0)
        return 1;
    // The output class writes an int's worth at a time.
    const size_t chunk = 1 << 20;
    const char* bytes = static_cast<const char*>(data);
    // For 2.5 MiB this issues writes of 1 MiB, 1 MiB and 0.5 MiB.
    for (size_t at = 0; at < size; at += chunk) {
        if (file.write(bytes + at, static_cast<int>(std::min(chunk, size - at))) != 0)
            return 1;
    }
    file.close();
    return target.commit() ? 0 : 1;
}
