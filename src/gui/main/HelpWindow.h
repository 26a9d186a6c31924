#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <string>

class QPushButton;
class QTextBrowser;

// The help pages in a window of the program's own, so that help needs no web
// browser: the installed help folder's HTML pages, links between them
// followed, Back, Forward and Contents, and a button that opens the page
// shown in the web browser after all.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    using BrowserOpener = std::function<void(const std::string& address)>;

    HelpWindow(BrowserOpener openInBrowser, QWidget* parent = nullptr);

    // Shows a help page: a "file://" address, with an anchor or not.
    void showPage(const std::string& address);

    QTextBrowser* browser() const { return m_browser; }
    QPushButton* webBrowserButton() const { return m_webBrowser; }

private:
    QTextBrowser* m_browser;
    QPushButton* m_webBrowser;
    BrowserOpener m_openInBrowser;
    QUrl m_contents; // the first page shown, where Contents goes back to
};
