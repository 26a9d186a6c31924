/*
 * Registers the Find and Find Wizard commands with a router. Each handler captures a copy of the
 * context and passes its application, dialogs and window along.
 */
#include "gui/find/FindRoutes.h"

#include "core/main/CommandTable.h"
#include "gui/find/FindWindow.h"
#include "gui/find/FindWizard.h"
#include "gui/widgets/CommandRouter.h"
#include "gui/widgets/WindowContext.h"

namespace FindRoutes {

void add(CommandRouter& router, const WindowContext& context)
{
    router.add(kCmdFind, [context] { FindWindow::open(context.app, context.dialogs, &context.window); });
    router.add(kCmdFindWizard, [context] { FindWizard::run(context.app, context.dialogs, &context.window); });
}

} // namespace FindRoutes
