/*
 * Keeps the link list as plain data. showPage or showSites builds one Row per link, with its kind,
 * image and three column texts, and then sorts the rows by the remembered column.
 * markFailedTargets adds failure and rating marks that the view reads. contextMenu, linkAction and
 * saveDialog turn a row index into menu entries, an action for the owner to carry out, or the
 * proposal shown by the save dialog. Every row points at a WebLink, owned either by the shown page
 * or, for the site list, by m_siteLinks, so that storage must live as long as the rows do.
 */
#include "core/tree/LinkListModel.h"

#include "core/tree/LinkTargetName.h"
#include "core/tree/PageState.h"
#include "core/tree/PaneCommands.h"
#include "ratings/RatingsSnapshot.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <strings.h>

namespace {

std::string addressOf(const URL& url)
{
    Str text;
    url.getURLString(text, 1);
    return static_cast<const char*>(text);
}

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t length = std::char_traits<char>::length(prefix);
    // Compares without regard to case; a text shorter than the prefix never matches.
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

// A printed address read back: its path as it was printed.
URL parseAddress(const Str& text)
{
    URL url;
    url.setURL(text, URL::kPathAsWritten);
    return url;
}

// The locale whose collation orders the texts: the user's, but English for
// the C locale, whose collation compares code points only (letter case and
// numbers included).
QLocale readingLocale()
{
    const QLocale user;
    return user.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : user;
}

} // namespace

// The list starts in details view, with no sort column and ascending order.
LinkListModel::LinkListModel()
    : m_viewMode(kCmdDetails)
{
}

LinkListModel::~LinkListModel() = default;

LinkKind LinkListModel::kindOf(const WebLink& link)
{
    switch (link.effectiveType()) {
    case WebLink::kHttp:
        return LinkKind::kHttpPage;
    case WebLink::kFile:
        return LinkKind::kFile;
    case WebLink::kFtp:
        return LinkKind::kFtp;
    case WebLink::kGopher:
        return LinkKind::kGopher;
    case WebLink::kNews:
        return LinkKind::kNews;
    case WebLink::kMail:
        return LinkKind::kMail;
    case WebLink::kImage:
        return LinkKind::kImage;
    case WebLink::kImageMap:
        return LinkKind::kImageMap;
    case WebLink::kApplet:
        return LinkKind::kApplet;
    case WebLink::kFrame:
        return LinkKind::kFrame;
    case WebLink::kObject:
        return LinkKind::kActiveX;
    default:
        return LinkKind::kUnknown;
    }
}

void LinkListModel::clear()
{
    m_rows.clear();
    m_siteLinks.clear();
    m_page = nullptr;
    m_content = Content::kNothing;
}

void LinkListModel::showPage(WebPage* page)
{
    // Clearing first drops the old rows and the site list's own links, so no row points into links
    // that are about to be freed.
    clear();
    if (!page)
        return;
    m_page = page;
    m_content = Content::kPageLinks;
    std::vector<const WebLink*> links;
    links.reserve(page->links.len());
    for (int i = 0; i < page->links.len(); ++i)
        links.push_back(static_cast<const WebLink*>(page->links.get(i)));
    fill(links);
}

// Each site becomes a link of its own, carrying the site page's address and
// title, so that the site list has the same rows and commands as a page's.
void LinkListModel::showSites(const std::vector<WebPage*>& sites)
{
    clear();
    m_content = Content::kSites;
    std::vector<const WebLink*> links;
    for (const WebPage* site : sites) {
        // These links are owned here and the rows point at them, so they stay alive until the next
        // clear.
        m_siteLinks.push_back(std::make_unique<WebLink>(WebLink::kAnchor, site->url, site->text));
        links.push_back(m_siteLinks.back().get());
    }
    fill(links);
}

void LinkListModel::fill(const std::vector<const WebLink*>& links)
{
    // Texts are computed once here, so a later sort compares only the stored strings.
    m_rows.resize(links.size());
    for (size_t i = 0; i < links.size(); ++i) {
        Row& row = m_rows[i];
        const WebLink& link = *links[i];
        row.link = &link;
        row.kind = kindOf(link);
        row.image = link.imageIndex();
        Str type;
        link.typeName(type);
        row.texts[kNameColumn] = static_cast<const char*>(link.name);
        row.texts[kTypeColumn] = static_cast<const char*>(type);
        row.texts[kUrlColumn] = addressOf(link.url);
    }
    // Sorts by the sort column already chosen; with no column chosen yet, the rows stay in the
    // page's link order.
    sortRows();
}

void LinkListModel::markFailedTargets(const SiteExplorer& explorer)
{
    for (Row& row : m_rows) {
        const WebPage* target = explorer.findPage(row.link->url, 1, 0);
        // A failed target's own description comes first; a link that Check Links found broken is
        // marked only when the target has no failure of its own.
        row.failure = PageState::failed(target) ? PageState::describe(*target) : std::string();
        // A target that Check Links found broken gets the same mark.
        if (row.failure.empty() && row.link->checkBroken())
            row.failure = "Broken: " + std::string(row.link->checkText().c_str());
        // Only a finished page can carry the ratings mark; a null or unfinished target is never
        // violating.
        row.violating = target && target->state == WebPage::kDone && RatingsSnapshot::markedPage(*target);
    }
}

bool LinkListModel::isListMode(int command)
{
    return command == kCmdLargeIcons || command == kCmdSmallIcons || command == kCmdListView
        || command == kCmdDetails;
}

bool LinkListModel::setViewMode(int command)
{
    if (!isListMode(command))
        return false;
    m_viewMode = command;
    return true;
}

void LinkListModel::markColumn(int column)
{
    // A new column always starts ascending. So clicking the current column simply flips its
    // direction: ascending becomes descending. Clicking another column flips the flag first, then
    // this reset makes it ascending.
    if (column != m_sortColumn)
        m_descending = false;
    m_sortColumn = column;
}

void LinkListModel::clickColumn(int column)
{
    if (column < 0 || column >= kColumnCount)
        return;
    m_descending = !m_descending;
    markColumn(column);
    sortRows();
}

void LinkListModel::arrange(int command)
{
    if (command < kCmdArrangeByLink || command > kCmdArrangeByUrl)
        return;
    // The command's offset from kCmdArrangeByLink is taken as the column index, within the range
    // checked above.
    markColumn(command - kCmdArrangeByLink);
    sortRows();
}

LinkListModel::Indicator LinkListModel::indicator(int column) const
{
    if (column != m_sortColumn)
        return Indicator::kBlank;
    return m_descending ? Indicator::kDescending : Indicator::kAscending;
}

// Texts compare as people read them: letter case aside and numbers by
// value ("page2" before "page10"); rows that compare equal keep their order.
// Each text's collation key is made once per sort.
void LinkListModel::sortRows()
{
    const int column = m_sortColumn;
    // A column of -1 means no sort has been chosen; an empty list has nothing to order.
    if (column < 0 || m_rows.empty())
        return;
    QCollator collator(readingLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // One collation key per row is built before sorting, rather than the collator being run again
    // on every comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(m_rows.size());
    for (const Row& row : m_rows)
        keys.push_back(collator.sortKey(QString::fromStdString(row.texts[column])));
    std::vector<size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    const bool descending = m_descending;
    // The sort works on row indices, so each key stays aligned with its row. Equal keys compare
    // neither less nor greater, so ties keep their current order in both directions.
    std::stable_sort(order.begin(), order.end(), [&keys, descending](size_t a, size_t b) {
        const int compared = keys[a].compare(keys[b]);
        return descending ? compared > 0 : compared < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (size_t index : order)
        sorted.push_back(std::move(m_rows[index]));
    m_rows = std::move(sorted);
}

MenuEntries LinkListModel::contextMenu(int index) const
{
    if (index < 0 || index >= rowCount())
        return {};
    const Row& row = m_rows[index];
    // The open entry comes first, so it is the default that a double click runs.
    MenuEntries menu { openEntry(row) };
    menu.push_back({ kCmdInvestigateLink, "E&xplore link", investigateEnabled(row) });
    menu.push_back({});
    menu.push_back({ kCmdCopyLinkAddress, "&Copy link path", true });
    addSaveEntry(row, menu);
    return menu;
}

MenuEntry LinkListModel::openEntry(const Row& row)
{
    if (row.kind == LinkKind::kMail)
        return { kCmdOpenLinkInBrowser, "Send &mail to...", true };
    if (row.kind == LinkKind::kNews)
        return { kCmdOpenLinkInBrowser, "Open &news reader...", true };
    // A link of unknown kind keeps the entry, but it is disabled.
    return { kCmdOpenLinkInBrowser, "&Open in Browser", row.kind != LinkKind::kUnknown };
}

// Any site may be investigated from the site list; from a page, only an
// HTTP link that leaves the page's domain (the others are explored already).
bool LinkListModel::investigateEnabled(const Row& row) const
{
    if (m_content == Content::kSites)
        return true;
    // From a page, a link whose URL is in the same domain as the shown page stays disabled;
    // without a page nothing is enabled.
    return row.kind == LinkKind::kHttpPage && m_page && !row.link->url.sameDomain(m_page->url);
}

void LinkListModel::addSaveEntry(const Row& row, MenuEntries& menu)
{
    switch (row.kind) {
    case LinkKind::kHttpPage:
    case LinkKind::kImageMap:
        menu.push_back(
            { kCmdSaveLinkAs, "&Save link as...", !startsWithNoCase(row.texts[kTypeColumn], "CGI") });
        break;
    case LinkKind::kImage:
        menu.push_back({ kCmdSaveLinkAs, "&Save image as...", true });
        break;
    // A link of unknown kind gets no save entry at all; every other kind not named above gets a
    // disabled one.
    case LinkKind::kUnknown:
        break;
    default:
        menu.push_back({ kCmdSaveLinkAs, "&Save link as...", false });
        break;
    }
}

LinkListModel::LinkAction LinkListModel::linkAction(
    int command, int index, const SiteExplorer& explorer) const
{
    if (index < 0 || index >= rowCount())
        return {};
    const WebLink& link = *m_rows[index].link;
    // The address is the URL column's text, as shown in the row.
    LinkAction action { command, m_rows[index].texts[kUrlColumn], nullptr };
    switch (command) {
    case kCmdOpenLinkInBrowser:
        action.page = explorer.findPage(link.url, 1, 1);
        break;
    case kCmdSaveLinkAs:
        action.page = explorer.findPage(link.url, 1, 1);
        // When the link's own target is not found, the page the link was found on is looked up
        // instead.
        if (!action.page && link.foundOn().len() > 0)
            action.page = explorer.findPage(parseAddress(link.foundOn()), 1, 1);
        break;
    case kCmdInvestigateLink:
    case kCmdCopyLinkAddress:
        // Investigating and copying carry the address only, with no page for the gate.
        return action;
    default:
        return {};
    }
    // With no page found, the shown page is used; for the site list that is null.
    if (!action.page)
        action.page = m_page;
    return action;
}

LinkListModel::SaveDialog LinkListModel::saveDialog(int index) const
{
    if (index < 0 || index >= rowCount())
        return {};
    const Row& row = m_rows[index];
    SaveDialog dialog;
    const bool picture = row.kind == LinkKind::kImage || row.kind == LinkKind::kImageMap;
    dialog.title = picture ? "Save image as..." : "Save link as...";
    // The address is the page author's: what the dialog proposes of it is
    // made safe first.
    dialog.fileName = LinkTargetName::fileName(static_cast<const char*>(row.link->url.getFilename()));
    Str extension;
    row.link->url.getFileExt(extension);
    dialog.extension = LinkTargetName::extension(static_cast<const char*>(extension));
    dialog.typeText = LinkTargetName::typeLabel(row.texts[kTypeColumn]);
    // HTTP and image-map links are proposed as HTML pages whatever their address ends in. For
    // example, a link to "index.php" with type "Http" gets ".htm", "Html Page" and the filter
    // "Html Page (*.htm);;All (*.*)".
    if (strcasecmp(dialog.typeText.c_str(), "Http") == 0
        || strcasecmp(dialog.typeText.c_str(), "ImageMap") == 0) {
        dialog.extension = ".htm";
        dialog.typeText = "Html Page";
    }
    // A rejected or empty extension leaves only the "All (*.*)" filter.
    dialog.filter = LinkTargetName::filter(dialog.typeText, dialog.extension);
    return dialog;
}
