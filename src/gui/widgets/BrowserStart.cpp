#include "gui/widgets/BrowserStart.h"

#include "core/main/BrowserLaunch.h"

#include <QDesktopServices>
#include <QProcess>
#include <QString>
#include <QUrl>

namespace BrowserStart {

bool open(const BrowserCommand& command)
{
    const QString address = QString::fromStdString(command.address);
    if (command.custom)
        return QProcess::startDetached(QString::fromStdString(command.program), { address });
    // A written file is opened by its path, a page by its address.
    return QDesktopServices::openUrl(address.startsWith('/') ? QUrl::fromLocalFile(address) : QUrl(address));
}

} // namespace BrowserStart
