#pragma once

#include <string>

class Registry;

// What the Pages view keeps in the settings, under its own key
// ("...\Trellisway\Pages"): its shown columns in their order, as
// PageColumns::toText writes them. Empty when none were kept.
namespace PageViewSettings {
std::string columns(const Registry& store);
int saveColumns(Registry& store, const std::string& columns);
}
