#pragma once

class CommandRouter;
struct WindowContext;

// Compare With Site Map: asks for a saved site map and shows what changed
// between it and the window's exploration.
namespace CompareRoutes {

void add(CommandRouter& router, const WindowContext& context);

} // namespace CompareRoutes
