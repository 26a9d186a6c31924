#pragma once

// State of one feature that lives as long as the application object. The
// application starts every part at the end of its own start-up and shuts
// each down before its own shutdown, without knowing what the part does: a
// feature attaches its part (Application::attach) and finds it again with
// Application::part<T>().
class ApplicationPart {
public:
    virtual ~ApplicationPart() = default;

    // The settings are read and the page cache runs.
    virtual void start() { }
    // Before the window settings are saved and the workers halted.
    virtual void shutdown() { }
};
