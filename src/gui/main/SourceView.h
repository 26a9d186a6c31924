#pragma once

#include "core/app/PageTextFetch.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

class QMenu;
class WebPage;

// The HTML source of the selected page, read-only and as plain text, from
// the page cache; with the tags hidden when the user turns them off. A page
// the cache has lost is looked for in the background (PageTextFetch) while
// the view says "Loading the page…"; a page that cannot be had is shown as
// the reason why. Its context menu offers Copy, Select All and Show HTML
// Tags.
class SourceView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceView(QWidget* parent = nullptr);
    ~SourceView() override;

    // Where a page missing from the cache is looked for; without it only the
    // cache is read.
    using FetchSetup = std::function<PageTextFetch::Setup()>;
    void setFetchSetup(FetchSetup setup) { m_fetchSetup = std::move(setup); }

    // Shows the page's text (the document from its first '<'); an empty
    // text for null. The page is remembered for reloading until the next
    // call; a search for the previous page's text is stopped.
    void showPage(const WebPage* page);
    void reload();
    // Whether a page's text is being looked for in the background; Stop ends
    // the search, and the view then says so.
    bool loading() const { return m_fetch != nullptr; }
    void stopLoading();

    bool showTags() const { return m_showTags; }
    // Changes the tag display and reloads the text.
    void setShowTags(bool on);

    void selectAllText(); // selects everything and takes the focus

    std::unique_ptr<QMenu> contextMenu();

signals:
    void loadingChanged(bool loading);

private:
    void showContextMenu(const QPoint& at);
    void showResponse(const Str& response);
    void showNotice(const std::string& text);
    void collectFetch();
    void endFetch();

    const WebPage* m_page = nullptr;
    bool m_showTags = true;
    FetchSetup m_fetchSetup;
    std::unique_ptr<PageTextFetch> m_fetch;
    QTimer m_fetchPoll;
    Str m_shown; // the response shown, for showing it again without its tags
};
