/*
 * Registers the main window's Page Setup and Print commands on a CommandRouter.
 */
#include "gui/printing/PrintingRoutes.h"

#include "core/app/Application.h"
#include "core/main/CommandTable.h"
#include "gui/printing/PageSetupDialog.h"
#include "gui/printing/PrintJob.h"
#include "gui/widgets/CommandRouter.h"
#include "gui/widgets/WindowContext.h"
#include "gui/widgets/WindowServices.h"

namespace PrintingRoutes {

void add(CommandRouter& router, const WindowContext& context)
{
    // Each lambda copies context, so it can run after add returns.
    router.add(kCmdPageSetup, [context] {
        PageSetupDialog::run(context.app.store(), context.dialogs, context.window.windowWidget());
    });
    router.add(kCmdPrint, [context] {
        PrintJob::runFromMainWindow(
            context.app, context.dialogs, context.window.shownLinks(), context.window.windowWidget());
    });
}

} // namespace PrintingRoutes
