#pragma once

class CommandRouter;
struct WindowContext;

// The Options command: the Options sheet, modally.
namespace OptionsRoutes {

void add(CommandRouter& router, const WindowContext& context);

} // namespace OptionsRoutes
