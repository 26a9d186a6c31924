#pragma once

#include "core/pages/IssueThresholds.h"

class Registry;

// The Issues summary's thresholds in the settings, under their own key
// ("...\Trellisway\Issues"), so the window's Options sheet and the command
// line share them. A missing or unusable value keeps its default.
namespace IssueSettings {
IssueThresholds load(const Registry& store);
int save(Registry& store, const IssueThresholds& limits);
}
