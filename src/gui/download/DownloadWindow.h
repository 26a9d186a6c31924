#pragma once

#include "core/download/TransferRate.h"
#include "retrieval/DownloadJob.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class HttpSettings;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class URL;

// The modeless "Download File" window of one download: what is received and
// where it goes, the amount so far (and the whole when the server announced
// it), the rate, and Cancel. Each download has its own window, so several
// run at once, independent of the crawl and of the main window: the program
// goes on while one is open, also after the main window was closed. A
// download that succeeds says so (saved()) and closes its window, unless
// "Keep this window open" is ticked: the window then says where the file went
// and offers to open its folder. One that fails says why and stays until the
// user closes it. Closing the window cancels its download.
class DownloadWindow : public QWidget {
    Q_OBJECT
public:
    // How often the progress shown is brought up to date.
    static constexpr int kRefreshMs = 250;

    // Opens the window of a new download and starts it; the window deletes
    // itself when closed. `settings` (the crawl's, so the same proxy,
    // credentials and time-out) must outlive the window. The window opens
    // over `near` (when given), below the download windows already open.
    static DownloadWindow* open(
        const URL& url, const std::string& target, HttpSettings* settings, const QWidget* near = nullptr);
    static std::vector<DownloadWindow*> openWindows();

    ~DownloadWindow() override;

    const DownloadJob& job() const { return *m_job; }
    QLabel* headingLabel() const { return m_heading; }
    QLabel* amountLabel() const { return m_amount; }
    QLabel* statusLabel() const { return m_status; }
    QProgressBar* progressBar() const { return m_bar; }
    QPushButton* button() const { return m_button; }
    QCheckBox* keepOpenBox() const { return m_keepOpen; }
    QPushButton* openFolderButton() const { return m_openFolder; }

signals:
    // The file was written: "Saved /home/ann/f.zip (2.1 MB)", for a status
    // bar.
    void saved(const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DownloadWindow(const URL& url, const std::string& target, HttpSettings* settings);
    void createContent(const URL& url);
    void placeOver(const QWidget* near);
    void refresh();
    void ended();
    void showFailure(const std::string& failure);
    void showSaved(const QString& message);

    std::unique_ptr<DownloadJob> m_job;
    TransferRate m_rate;
    QTimer m_timer;
    QLabel* m_heading = nullptr;
    QLabel* m_amount = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_button = nullptr;
    QCheckBox* m_keepOpen = nullptr;
    QPushButton* m_openFolder = nullptr; // shown once a file kept open was saved
};
