#include "printing/HeadlessGui.h"

#include <QGuiApplication>

namespace HeadlessGui {

void ensure()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "trellisway";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

} // namespace HeadlessGui
