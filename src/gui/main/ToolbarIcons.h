#pragma once

#include <QIcon>

// The toolbar's own pictures, drawn at start-up, for desktops whose icon
// theme lacks a command's icon (QIcon::fromTheme's fallback). Null for a
// command without one.
namespace ToolbarIcons {

QIcon forCommand(int id);

} // namespace ToolbarIcons
