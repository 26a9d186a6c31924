#pragma once

#include <functional>
#include <unordered_map>

// Routes a command id to the handler its window family registered: the
// main window asks each family to register its commands, so a new command
// is added to the command table and to its family alone.
class CommandRouter {
public:
    using Handler = std::function<void()>;

    // Registers `handler` for `id`, replacing an earlier one.
    void add(int id, Handler handler);
    bool handles(int id) const;
    // Runs the handler of `id`; false when none is registered.
    bool run(int id) const;

private:
    std::unordered_map<int, Handler> m_handlers;
};
