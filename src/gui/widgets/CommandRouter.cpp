#include "gui/widgets/CommandRouter.h"

void CommandRouter::add(int id, Handler handler)
{
    m_handlers[id] = std::move(handler);
}

bool CommandRouter::handles(int id) const
{
    return m_handlers.contains(id);
}

bool CommandRouter::run(int id) const
{
    auto found = m_handlers.find(id);
    if (found == m_handlers.end())
        return false;
    // A copy: the handler may register commands while it runs.
    const Handler handler = found->second;
    handler();
    return true;
}
