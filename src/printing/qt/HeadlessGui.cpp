#include "printing/qt/HeadlessGui.h"

#include "platform/RuntimeDir.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Start-up remarks of Qt about the desktop it does not use (no runtime
// folder, say) are not for the user of a headless program.
void quietStartup(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Without XDG_RUNTIME_DIR Qt makes a runtime folder of its own in the temp
// folder ("runtime-USER") and leaves it there. The program's own runtime
// folder (private to the user, made for the cache's lock anyway) serves.
void useOwnRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    std::string folder = RuntimeDir::path();
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!folder.empty())
        qputenv("XDG_RUNTIME_DIR", QByteArray(folder.data(), static_cast<qsizetype>(folder.size())));
}

} // namespace

namespace HeadlessGui {

void ensure()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    useOwnRuntimeFolder();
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
