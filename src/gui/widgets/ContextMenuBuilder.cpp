/*
 * Appends entries to a QMenu: separators as separators, and every other entry as an action that
 * carries its command id as data, is enabled as the entry says, and calls run with that id when
 * triggered.
 */
#include "gui/widgets/ContextMenuBuilder.h"

#include <QAction>
#include <QMenu>

namespace ContextMenuBuilder {

void fill(QMenu& menu, const MenuEntries& entries, const std::function<void(int)>& run)
{
    for (const MenuEntry& entry : entries) {
        if (entry.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(entry.text));
        action->setData(entry.command);
        action->setEnabled(entry.enabled);
        const int id = entry.command;
        // The menu is the connection's context, so the connections end with the menu. run is
        // copied into each lambda, so the caller's function need not outlive this call.
        QObject::connect(action, &QAction::triggered, &menu, [run, id] { run(id); });
    }
}

} // namespace ContextMenuBuilder
