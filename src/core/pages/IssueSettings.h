#pragma once

#include "core/pages/IssueThresholds.h"

#include <string>

class Registry;

// The Issues summary's thresholds in the settings, under their own key
// ("...\Trellisway\Issues"), so the window's Options sheet and the command
// line share them. A missing or unusable value keeps its default.
namespace IssueSettings {
IssueThresholds load(const Registry& store);
int save(Registry& store, const IssueThresholds& limits);
// Why the thresholds cannot be kept, naming the field and its range; empty
// when each is within what the Options sheet accepts.
std::string problem(const IssueThresholds& limits);
}
