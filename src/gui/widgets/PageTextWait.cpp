/*
 * Waits for a page's stored response: a cached result returns at once; otherwise the fetch runs
 * behind a modal busy window while a 50 ms timer polls for its end.
 */
#include "gui/widgets/PageTextWait.h"

#include <QProgressDialog>
#include <QTimer>

namespace PageTextWait {

PageTextFetch::Result load(const URL& url, const PageTextFetch::Setup& setup, QWidget* parent)
{
    PageTextFetch fetch(url, setup);
    if (fetch.takeCached())
        return fetch.result();
    fetch.start();
    // A range of 0 to 0 makes the bar a busy indicator; with auto close and reset off, the value
    // never closes the window.
    QProgressDialog dialog(
        QString::fromUtf8(PageTextFetch::kLoadingText), QStringLiteral("Stop"), 0, 0, parent);
    dialog.setWindowTitle(QStringLiteral("Trellisway"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (fetch.finished())
            dialog.accept();
    });
    poll.start(50);
    dialog.exec();
    poll.stop();
    // If exec returned with the fetch unfinished, the user ended the wait, so the fetch is stopped
    // and a result holding only the stopped text is returned.
    if (!fetch.finished()) {
        fetch.stop();
        PageTextFetch::Result stopped;
        stopped.problem = PageTextFetch::kStoppedText;
        return stopped;
    }
    return fetch.result();
}

} // namespace PageTextWait
