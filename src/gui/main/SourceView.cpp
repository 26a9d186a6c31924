/*
 * Shows a page's response text in a read-only plain-text editor. The text comes straight from the
 * cache, or else from a background PageTextFetch that a 50 ms timer polls. reload drives it all:
 * it ends any earlier fetch, tries the cache, and starts a fetch only when a fetch setup was
 * given. collectFetch picks up the finished result. endFetch is the one place here that stops the
 * poll, drops the fetch and emits loadingChanged(false). showResponse keeps the raw response in
 * m_shown, so switching tags on or off redraws it without fetching again; notices wrap to the
 * width, page text does not.
 */
#include "gui/main/SourceView.h"

#include "core/main/HtmlTagFilter.h"
#include "core/tree/PaneCommands.h"
#include "gui/widgets/DisplayText.h"
#include "site/PageCharset.h"
#include "site/WebPage.h"

#include <QFontDatabase>
#include <QMenu>

SourceView::SourceView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Markup lines up in the desktop's fixed-width font.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &SourceView::showContextMenu);
    // The poll only runs while m_fetch exists; each tick asks the fetch whether it has finished
    // instead of waiting for a signal.
    m_fetchPoll.setInterval(50);
    connect(&m_fetchPoll, &QTimer::timeout, this, &SourceView::collectFetch);
}

SourceView::~SourceView() = default;

void SourceView::showPage(const WebPage* page)
{
    m_page = page;
    reload();
}

void SourceView::reload()
{
    // Ending the earlier fetch first means a result for the previous page can never reach the
    // view. Clearing m_shown stops setShowTags from redrawing the old page.
    endFetch();
    m_shown.clear();
    if (!m_page) {
        setPlainText(QString());
        return;
    }
    // The fetch is built even without a setup, with a default Setup, because it is also what reads
    // the cache.
    auto fetch = std::make_unique<PageTextFetch>(
        m_page->url, m_fetchSetup ? m_fetchSetup() : PageTextFetch::Setup());
    // A cached page is shown at once and the fetch object is discarded, so loadingChanged is not
    // emitted for it.
    if (fetch->takeCached()) {
        showResponse(fetch->result().response);
        return;
    }
    // With no setup there is nowhere else to look, so the view shows the not-cached notice instead
    // of starting a search.
    if (!m_fetchSetup) {
        showNotice(PageTextFetch::kNotCachedText);
        return;
    }
    showNotice(PageTextFetch::kLoadingText);
    // Keeping the fetch makes loading() true from here until endFetch.
    m_fetch = std::move(fetch);
    m_fetch->start();
    m_fetchPoll.start();
    emit loadingChanged(true);
}

// A sentence instead of a page: wrapped to the view's width.
void SourceView::showNotice(const std::string& text)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setPlainText(QString::fromStdString(text));
}

void SourceView::showResponse(const Str& response)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // The raw response is kept from before tags are hidden, so turning tags back on can show them
    // again.
    m_shown = response;
    Str text = pageBodyUtf8(response);
    if (!m_showTags)
        text = hideHtmlTags(text);
    setPlainText(displayDocument(text));
}

void SourceView::collectFetch()
{
    if (!m_fetch || !m_fetch->finished())
        return;
    // The result is copied before endFetch destroys the fetch that holds it.
    const PageTextFetch::Result result = m_fetch->result();
    endFetch();
    if (result.found)
        showResponse(result.response);
    else
        showNotice(result.problem);
}

void SourceView::stopLoading()
{
    if (!m_fetch)
        return;
    endFetch();
    showNotice(PageTextFetch::kStoppedText);
}

void SourceView::endFetch()
{
    m_fetchPoll.stop();
    if (!m_fetch)
        return;
    m_fetch.reset(); // stops the search and waits for its thread
    emit loadingChanged(false);
}

void SourceView::setShowTags(bool on)
{
    m_showTags = on;
    // With a response on screen it is simply redrawn. With nothing shown and no fetch running, the
    // page is reloaded. While a fetch runs, nothing happens now: showResponse reads m_showTags
    // when the result arrives.
    if (m_shown.len() > 0)
        showResponse(m_shown);
    else if (!m_fetch)
        reload();
}

void SourceView::selectAllText()
{
    selectAll();
    setFocus();
}

std::unique_ptr<QMenu> SourceView::contextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    QAction* copyAction = menu->addAction(QStringLiteral("&Copy"), this, &QPlainTextEdit::copy);
    copyAction->setData(kCmdCopy);
    menu->addAction(QStringLiteral("Select &All"), this, &SourceView::selectAllText)->setData(kCmdSelectAll);
    menu->addSeparator();
    QAction* tags = menu->addAction(QStringLiteral("Show HTML &Tags"));
    tags->setData(kCmdShowHtmlTags);
    tags->setCheckable(true);
    // The check state is set before the toggled connection, so setting it does not call
    // setShowTags.
    tags->setChecked(m_showTags);
    connect(tags, &QAction::toggled, this, &SourceView::setShowTags);
    return menu;
}

void SourceView::showContextMenu(const QPoint& at)
{
    // The unique_ptr temporary lives until the end of this full expression, so the menu is deleted
    // once exec returns.
    contextMenu()->exec(viewport()->mapToGlobal(at));
}
