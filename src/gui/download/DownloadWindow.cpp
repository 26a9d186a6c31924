/*
 * Runs each download in its own self-deleting window: open() builds it, places it, shows it and
 * starts its DownloadJob, and while the job runs a timer calls refresh() every kRefreshMs to copy
 * the job's progress into the labels and bar. The job reports its end from its own thread; that
 * notice is queued to this thread, where ended() stops the timer, shows the final amount and
 * closes the window or leaves a message. A file-wide list of open windows, added to in the
 * constructor and removed from in the destructor, gives openWindows() and the stacking in
 * placeOver().
 */
#include "gui/download/DownloadWindow.h"

#include "core/download/DownloadProgressText.h"
#include "core/main/SavedFileText.h"
#include "gui/widgets/DisplayText.h"
#include "url/URL.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The open windows in the order they were made. placeOver reads its size to pick the new window's
// slot.
std::vector<DownloadWindow*>& windows()
{
    static std::vector<DownloadWindow*> open;
    return open;
}

// A steady clock for the rate, shared by every window.
int64_t elapsedMs()
{
    // Started on the first call, so every reading counts milliseconds from the moment the first
    // window asked.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// Plain text so that characters in an address or file name that look like markup show as typed;
// selectable so they can be copied.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

DownloadWindow* DownloadWindow::open(
    const URL& url, const std::string& target, HttpSettings* settings, const QWidget* near)
{
    // The constructor has already put the window into windows(), so placeOver counts it as the
    // last one.
    auto* window = new DownloadWindow(url, target, settings);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->placeOver(near);
    window->show();
    // The timer runs only when start() succeeds. A download that cannot start shows why at once
    // and waits for Close.
    if (window->m_job->start()) {
        window->m_timer.start();
    } else {
        window->showFailure(window->m_job->failure());
    }
    return window;
}

std::vector<DownloadWindow*> DownloadWindow::openWindows()
{
    // Returns a copy, so a caller can walk it while windows close and remove themselves from the
    // list.
    return windows();
}

DownloadWindow::DownloadWindow(const URL& url, const std::string& target, HttpSettings* settings)
    : QWidget(nullptr, Qt::Window)
    , m_job(std::make_unique<DownloadJob>(url, target, settings))
{
    windows().push_back(this);
    setWindowTitle(tr("Download File"));
    setWindowIcon(QApplication::windowIcon());
    createContent(url);
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &DownloadWindow::refresh);
    // The end is noticed on the download's thread and handled on this one.
    m_job->setFinishedCallback([this] {
        QMetaObject::invokeMethod(
            this, [this] { ended(); }, Qt::QueuedConnection);
    });
    // A program that quits with downloads still running leaves no partial
    // files behind.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_job->cancel(); });
    // A first sample of zero bytes, so the rate has a starting point when refresh adds the next
    // one.
    m_rate.add(elapsedMs(), 0);
    refresh();
}

DownloadWindow::~DownloadWindow()
{
    // Waits for the download's thread, so its end notice cannot outlive
    // the window.
    m_job.reset();
    std::erase(windows(), this);
}

void DownloadWindow::createContent(const URL& url)
{
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(tr("Receiving:"), this);
    layout->addWidget(m_heading);
    Str text;
    url.getURLString(text, 0);
    QLabel* address = plainLabel(displayText(text), this);
    address->setWordWrap(true);
    layout->addWidget(address);
    m_amount = plainLabel(QString(), this);
    layout->addWidget(m_amount);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    layout->addWidget(m_bar);
    m_status = plainLabel(QString(), this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_keepOpen = new QCheckBox(tr("&Keep this window open"), this);
    layout->addWidget(m_keepOpen);
    auto* buttons = new QDialogButtonBox(this);
    m_openFolder = buttons->addButton(tr("Open &Folder"), QDialogButtonBox::ActionRole);
    m_openFolder->hide();
    connect(m_openFolder, &QPushButton::clicked, this, [this] {
        // Opens the folder that holds the file, not the file itself.
        const QString folder = QFileInfo(QString::fromStdString(m_job->targetPath())).absolutePath();
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
    m_button = buttons->addButton(QDialogButtonBox::Cancel);
    // The button only closes the window. closeEvent does the cancelling, and after an end the same
    // button reads Close.
    connect(m_button, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

// Below the top of `near`, each window under the one opened before it, so
// the progress of every download stays in sight; a column that reaches the
// bottom of the screen starts again at the top, a little to the right.
void DownloadWindow::placeOver(const QWidget* near)
{
    if (!near || !near->isVisible())
        return;
    adjustSize();
    const QRect area = near->frameGeometry();
    const QRect screen = near->screen()->availableGeometry();
    // Example: a window 120 high gives rows 160 apart. With the screen's usable area ending at
    // 1039 and `near` at 100, top is 160 and rows is (1039 - 160) / 160 = 5. The eighth window
    // (index 7) goes in column 1, row 2: y = 160 + 320 + 24 = 504, and 24 to the right of centre.
    const int rowHeight = height() + 40; // the frame's title bar included
    const int top = std::max(screen.top(), area.top() + 60);
    const int rows = std::max(1, (screen.bottom() - top) / rowHeight);
    const int index = static_cast<int>(windows().size()) - 1;
    const int column = index / rows;
    move(area.center().x() - width() / 2 + 24 * column, top + (index % rows) * rowHeight + 24 * column);
}

// Shows the progress as the download's thread last left it.
void DownloadWindow::refresh()
{
    const DownloadJob::Progress progress = m_job->progress();
    const QString target = QFileInfo(QString::fromStdString(m_job->targetPath())).fileName();
    m_amount->setText(displayText(
        DownloadProgressText::amountLine(target.toStdString(), progress.written, progress.total)));
    // While the whole is unknown the bar only shows that data moves.
    if (progress.total < 0 && progress.state == DownloadJob::State::Running)
        m_bar->setRange(0, 0);
    else
        m_bar->setRange(0, 100);
    m_bar->setValue(DownloadProgressText::percent(progress.written, progress.total));
    m_rate.add(elapsedMs(), progress.written);
    // Once the download stops running, the status line is left for ended(), showFailure() or
    // showSaved() to set.
    if (progress.state == DownloadJob::State::Running)
        m_status->setText(QString::fromStdString(DownloadProgressText::rate(m_rate.bytesPerSecond())));
}

void DownloadWindow::ended()
{
    // Stopped before the last refresh, so no tick can overwrite the final amount.
    m_timer.stop();
    refresh();
    switch (m_job->progress().state) {
    case DownloadJob::State::Succeeded: {
        const QString path = QFileInfo(QString::fromStdString(m_job->targetPath())).absoluteFilePath();
        const QString message
            = QString::fromStdString(SavedFileText::line(path.toStdString(), m_job->progress().written));
        // Emitted whether the window then closes or stays open.
        emit saved(message);
        if (m_keepOpen->isChecked())
            showSaved(message);
        else
            close();
        break;
    }
    // Cancel or the program quitting ended it: the window closes without a message.
    case DownloadJob::State::Cancelled:
        close();
        break;
    case DownloadJob::State::Failed:
        showFailure(m_job->failure());
        break;
    default:
        break;
    }
}

void DownloadWindow::showFailure(const std::string& failure)
{
    m_heading->setText(tr("The file could not be saved:"));
    m_status->setText(displayText(failure));
    m_bar->hide();
    m_button->setText(tr("Close"));
}

void DownloadWindow::showSaved(const QString& message)
{
    m_heading->setText(tr("The file was saved:"));
    m_status->setText(message);
    m_keepOpen->hide();
    m_openFolder->show();
    m_button->setText(tr("Close"));
}

void DownloadWindow::closeEvent(QCloseEvent* event)
{
    // Always accepted, so closing never waits here. WA_DeleteOnClose then runs the destructor,
    // which waits for the thread.
    m_timer.stop();
    m_job->cancel();
    event->accept();
}
