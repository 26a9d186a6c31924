#pragma once

class CommandRouter;
struct WindowContext;

// The printing commands of the main window: Page Setup, and Print of the
// tree or the link list shown.
namespace PrintingRoutes {

void add(CommandRouter& router, const WindowContext& context);

} // namespace PrintingRoutes
