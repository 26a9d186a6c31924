#pragma once

#include "core/tree/TreeCommands.h"

#include <functional>

class QMenu;

// Fills a context menu from core's menu entries: an action per command
// (its id as the action's data, enabled as the entry says), a separator
// where the entries have one; choosing an action runs `run` with its id.
namespace ContextMenuBuilder {

void fill(QMenu& menu, const MenuEntries& entries, const std::function<void(int)>& run);

} // namespace ContextMenuBuilder
