// trellisway: the desktop program. Starts the application object and the
// main window, opens a site map named on the command line, runs the event
// loop and shuts down in order: window settings saved, page cache ended,
// workers halted before the pages are deleted.
#include "core/app/Application.h"
#include "gui/main/MainWindow.h"
#include "gui/main/QtWindowDialogs.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

namespace {

const char* const kUsage = "Usage: trellisway [OPTIONS] [FILE.web]\n"
                           "\n"
                           "The Trellisway window: explores a web site link by link and shows it as a\n"
                           "tree, to search, check, save, export and print. With FILE.web it opens that\n"
                           "site map at start, without the network.\n"
                           "\n"
                           "Options:\n"
                           "  --help       show this help and exit\n"
                           "  --version    show the version and exit\n"
                           "\n"
                           "Qt's own options, such as -platform NAME or -style NAME, are taken too.\n"
                           "The same engine runs without a display as trellisway-cli.\n";

// Answers --help and --version before the window system is started, so they
// work without a display. Returns -1 when neither was asked for.
int answerInformationOption(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Trellisway version %s\n", TW_VERSION);
            return 0;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (int status = answerInformationOption(argc, argv); status >= 0)
        return status;
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName("trellisway");
    // No display name: Qt would append it to every window title that does
    // not end with it, and the titles ("Trellisway [12 pages (3 waiting)]",
    // the messages' "Trellisway") already name the program.
    QApplication::setDesktopFileName("trellisway");
    QApplication::setWindowIcon(QIcon::fromTheme("trellisway"));
    // Outside a desktop that names an icon theme the file types of links have
    // no pictures in the theme Qt uses; the common Adwaita theme is looked in
    // after it (when installed), before the program's own drawn pictures.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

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
