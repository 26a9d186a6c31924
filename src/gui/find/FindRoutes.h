#pragma once

class CommandRouter;
struct WindowContext;

// The Find family's commands: Find opens a new Find window; Find Wizard
// asks for the criteria and opens one that searches with them.
namespace FindRoutes {

void add(CommandRouter& router, const WindowContext& context);

} // namespace FindRoutes
