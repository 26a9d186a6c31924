#include "printing/HeadlessGui.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Start-up remarks of Qt about the desktop it does not use (no runtime
// folder, say) are not for the user of a headless program.
void quietStartup(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

namespace HeadlessGui {

void ensure()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "trellisway";
    static char* argv[] = { name, nullptr };
    QtMessageHandler previous = qInstallMessageHandler(quietStartup);
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    qInstallMessageHandler(previous);
    // Ended at exit like an application object on main's stack, so the font
    // configuration it loaded is let go too.
    std::atexit([] { delete application; });
}

} // namespace HeadlessGui
