#pragma once

#include <QPlainTextEdit>

#include <memory>

class QMenu;
class WebPage;

// The HTML source of the selected page, read-only and as plain text, from
// the page cache; with the tags hidden when the user turns them off. Its
// context menu offers Copy, Select All and Show HTML Tags.
class SourceView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceView(QWidget* parent = nullptr);

    // Loads the page's text (the document from its first '<'); an empty
    // text for null or a page that is not cached. The page is remembered
    // for reloading until the next call.
    void showPage(const WebPage* page);
    void reload();

    bool showTags() const { return m_showTags; }
    // Changes the tag display and reloads the text.
    void setShowTags(bool on);

    void selectAllText(); // selects everything and takes the focus

    std::unique_ptr<QMenu> contextMenu();

private:
    void showContextMenu(const QPoint& at);

    const WebPage* m_page = nullptr;
    bool m_showTags = true;
};
