/*
 * Shows a page's source read-only in a fixed-width, unwrapped plain-text view. showPage keeps the
 * page pointer, and reload fetches the page's text afresh, converts the body to UTF-8 and strips
 * the tags unless they are shown. Toggling tags from the context menu reloads the same way. The
 * menu's actions carry their command ids as data.
 */
#include "shell/qt/SourceView.h"

#include "shell/HtmlTagFilter.h"
#include "shell/PaneCommands.h"
#include "shell/qt/DisplayText.h"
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
}

void SourceView::showPage(const WebPage* page)
{
    // Only the pointer is kept, and each reload reads the page again through it.
    m_page = page;
    reload();
}

void SourceView::reload()
{
    Str text;
    // With no page, the view is emptied.
    if (m_page)
        m_page->loadText(text, 1, 1);
    text = pageBodyUtf8(text);
    if (!m_showTags)
        text = hideHtmlTags(text);
    setPlainText(displayDocument(text));
}

void SourceView::setShowTags(bool on)
{
    m_showTags = on;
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
    tags->setChecked(m_showTags);
    connect(tags, &QAction::toggled, this, &SourceView::setShowTags);
    return menu;
}

void SourceView::showContextMenu(const QPoint& at)
{
    // A new menu is built on each request, so the tag check mark follows m_showTags; the temporary
    // menu is deleted after exec returns.
    contextMenu()->exec(viewport()->mapToGlobal(at));
}
