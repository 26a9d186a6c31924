#pragma once

class CommandRouter;
struct WindowContext;

// The Scheduler command: the scheduled sites' dialog, modally.
namespace SchedulerRoutes {

void add(CommandRouter& router, const WindowContext& context);

} // namespace SchedulerRoutes
