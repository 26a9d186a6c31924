/*
 * Registers the Scheduler command so that running it opens SchedulerDialog modally over the
 * window's widget, with Help passed to the window's services.
 */
#include "gui/scheduler/SchedulerRoutes.h"

#include "core/main/CommandTable.h"
#include "gui/scheduler/SchedulerDialog.h"
#include "gui/widgets/CommandRouter.h"
#include "gui/widgets/WindowContext.h"
#include "gui/widgets/WindowServices.h"

namespace SchedulerRoutes {

void add(CommandRouter& router, const WindowContext& context)
{
    router.add(kCmdScheduler, [context] {
        // The help opener is used only while the modal dialog runs inside this handler call.
        SchedulerDialog::run(context.app, context.dialogs, context.window.windowWidget(),
            [&services = context.window](int help) { services.openHelp(help); });
    });
}

} // namespace SchedulerRoutes
