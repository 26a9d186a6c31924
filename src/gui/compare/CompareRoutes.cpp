/*
 * Registers the Compare With Site Map command, which compares a chosen site map with the
 * application's exploration and shows the result.
 */
#include "gui/compare/CompareRoutes.h"

#include "core/app/Application.h"
#include "core/compare/MapComparison.h"
#include "core/main/CommandTable.h"
#include "core/main/WindowDialogs.h"
#include "gui/compare/CompareWindow.h"
#include "gui/widgets/CommandRouter.h"
#include "gui/widgets/WindowContext.h"

#include <string>

namespace CompareRoutes {

void add(CommandRouter& router, const WindowContext& context)
{
    router.add(kCmdCompareMap, [context] {
        const std::string path = context.dialogs.chooseMapToCompare();
        if (path.empty())
            return;
        SiteComparison comparison;
        std::string error;
        // A non-zero result shows the error text as a warning and opens no window; on success the
        // comparison is moved into the window.
        if (MapComparison::withMap(context.app.explorer(), path, comparison, error) != 0) {
            context.dialogs.showMessage(WindowDialogs::Icon::kWarning, "Compare With Site Map", error);
            return;
        }
        CompareWindow::open(context.app.tree(), context.dialogs, context.window, path, std::move(comparison));
    });
}

} // namespace CompareRoutes
