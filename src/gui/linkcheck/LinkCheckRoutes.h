#pragma once

class CommandRouter;
struct WindowContext;

// The Broken Links command: the one Broken Links window, brought forward;
// once it has checked links, the main window marks the broken targets.
namespace LinkCheckRoutes {

void add(CommandRouter& router, const WindowContext& context);

} // namespace LinkCheckRoutes
