/*
 * Builds a top-level help window around a QTextBrowser, with Back, Forward and Contents buttons
 * driven by its history and a button that hands the shown address to the caller's opener. showPage
 * works out the Contents address from the first page it is given, then loads the page. Each change
 * of page retitles the window from the page's own title.
 */
#include "gui/main/HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

HelpWindow::HelpWindow(BrowserOpener openInBrowser, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_browser(new QTextBrowser(this))
    , m_webBrowser(new QPushButton(tr("Open in &Web Browser"), this))
    , m_openInBrowser(std::move(openInBrowser))
{
    setWindowTitle(tr("Trellisway Help"));
    // Pages of the help folder open here; addresses elsewhere go to the
    // desktop's handler.
    m_browser->setOpenExternalLinks(true);
    auto* back = new QPushButton(tr("&Back"), this);
    auto* forward = new QPushButton(tr("&Forward"), this);
    auto* contents = new QPushButton(tr("&Contents"), this);
    // Both start disabled; the browser's backwardAvailable and forwardAvailable signals enable
    // them once it has history in that direction.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(contents, &QPushButton::clicked, this, [this] { m_browser->setSource(m_contents); });
    connect(m_webBrowser, &QPushButton::clicked, this, [this] {
        // The opener may be empty, and then the button does nothing.
        if (m_openInBrowser)
            m_openInBrowser(m_browser->source().toString().toStdString());
    });
    // An untitled page falls back to the program's help title rather than leaving the last page's
    // title in place.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? tr("Trellisway Help") : title);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(m_webBrowser);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(720, 600);
}

void HelpWindow::showPage(const std::string& address)
{
    const QUrl page(QString::fromStdString(address));
    if (m_contents.isEmpty()) {
        m_contents = page;
        m_contents.setFragment(QString());
        m_contents.setPath(page.path().section('/', 0, -2) + "/index.html");
    }
    m_browser->setSource(page);
}
