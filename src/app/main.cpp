// trellisway: the desktop program. Starts the application object and the
// main window, opens a site map named on the command line, runs the event
// loop and shuts down in order: window settings saved, page cache ended,
// workers halted before the pages are deleted.
#include "shell/Application.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtWindowDialogs.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName("trellisway");
    // No display name: Qt would append it to every window title that does
    // not end with it, and the titles ("Trellisway [12 pages (3 waiting)]",
    // "Trellisway Error") already name the program.
    QApplication::setDesktopFileName("trellisway");
    QApplication::setWindowIcon(QIcon::fromTheme("trellisway"));

    Application::Setup setup;
    setup.program = QCoreApplication::applicationFilePath().toStdString();
    Application app(setup);
    app.start();

    QtWindowDialogs dialogs;
    MainWindow window(app, dialogs);
    dialogs.setOwner(&window);
    dialogs.setStore(app.store());
    window.show();

    window.openStartArguments(QCoreApplication::arguments());

    const int status = QApplication::exec();
    app.shutdown();
    return status;
}
