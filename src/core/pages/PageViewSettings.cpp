/*
 * Reads and writes the Pages view's column text under one key of the settings store.
 */
#include "core/pages/PageViewSettings.h"

#include "platform/Registry.h"

namespace {

const char* const kPagesKey = "Software\\Corvenhall\\Trellisway\\Pages";

} // namespace

std::string PageViewSettings::columns(const Registry& store)
{
    std::string text;
    store.getString(kPagesKey, "Columns", text);
    return text;
}

int PageViewSettings::saveColumns(Registry& store, const std::string& columns)
{
    store.setString(kPagesKey, "Columns", columns);
    // The flush's result is returned, so the caller can tell whether the write reached the file.
    return store.flush();
}
