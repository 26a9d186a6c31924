#pragma once

class Application;
class WindowDialogs;
class WindowServices;

// What a window family's commands act on: the application, the dialogs
// that ask and tell the user, and the main window's services. Each lives as
// long as the main window.
struct WindowContext {
    Application& app;
    WindowDialogs& dialogs;
    WindowServices& window;
};
