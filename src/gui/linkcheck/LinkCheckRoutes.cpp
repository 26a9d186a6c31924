#include "gui/linkcheck/LinkCheckRoutes.h"

#include "core/main/CommandTable.h"
#include "gui/linkcheck/BrokenLinksWindow.h"
#include "gui/widgets/CommandRouter.h"
#include "gui/widgets/WindowContext.h"
#include "gui/widgets/WindowServices.h"

#include <memory>

namespace LinkCheckRoutes {

void add(CommandRouter& router, const WindowContext& context)
{
    // The window is opened again and again; its results reach the main
    // window through one connection.
    auto marks = std::make_shared<QMetaObject::Connection>();
    router.add(kCmdBrokenLinks, [context, marks] {
        QWidget* owner = context.window.windowWidget();
        BrokenLinksWindow* window = BrokenLinksWindow::open(context.app, context.dialogs, owner);
        QObject::disconnect(*marks);
        *marks = QObject::connect(window, &BrokenLinksWindow::linksChecked, owner,
            [&services = context.window] { services.refreshMarks(); });
    });
}

} // namespace LinkCheckRoutes
