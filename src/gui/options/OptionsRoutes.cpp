/*
 * Registers the Options command with the router. The handler copies the window context and runs
 * the modal sheet, passing it a help opener that calls the window's openHelp.
 */
#include "gui/options/OptionsRoutes.h"

#include "core/tree/TreeCommands.h"
#include "gui/options/OptionsSheet.h"
#include "gui/widgets/CommandRouter.h"
#include "gui/widgets/WindowContext.h"
#include "gui/widgets/WindowServices.h"

namespace OptionsRoutes {

void add(CommandRouter& router, const WindowContext& context)
{
    router.add(kCmdOptions, [context] {
        OptionsSheet::run(context.app, context.dialogs, &context.window,
            [&services = context.window](int help) { services.openHelp(help); });
    });
}

} // namespace OptionsRoutes
