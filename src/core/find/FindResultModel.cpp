/*
 * Implements FindResultModel's rules over a FindResultList. Batches are appended, and the index of
 * the first new row is returned. Arrange and view commands are mapped onto sort columns and view
 * modes. Each row's LinkKind picks its context menu. Open and Jump to original both try the
 * result's own address first, then the page it was found on, whose address is held as text and
 * parsed into a URL.
 */
#include "core/find/FindResultModel.h"

#include "core/find/FindCommands.h"
#include "site/SiteExplorer.h"
#include "site/WebLink.h"

#include <strings.h>

namespace {

// Turns a found-on address text into a URL so it can be looked up like the result's own address.
URL parseAddress(const Str& text)
{
    URL url;
    url.setURL(text);
    return url;
}

// The first, default menu entry. Mail and news results get their own labels. An unknown kind gets
// a separate command id with its flag false. Every other kind gets the browser entry with the flag
// true.
MenuEntry openEntry(LinkKind kind)
{
    if (kind == LinkKind::kMail)
        return { kFindOpenResult, "Send &mail to...", true };
    if (kind == LinkKind::kNews)
        return { kFindOpenResult, "Open &news reader...", true };
    if (kind == LinkKind::kUnknown)
        return { kFindOpenUnknown, "&Open in Browser", false };
    return { kFindOpenResult, "&Open in Browser", true };
}

} // namespace

// The returned index is count() before the append. With 10 rows and a batch of 3 it returns 10,
// and the new rows are 10 to 12.
int FindResultModel::append(std::vector<std::unique_ptr<WebLink>>& batch)
{
    const int first = count();
    m_list.append(batch);
    return first;
}

std::string FindResultModel::text(int index, int column) const
{
    Str out;
    FindResultList::columnText(row(index), column, out);
    return static_cast<const char*>(out);
}

LinkKind FindResultModel::kind(int index) const
{
    return LinkListModel::kindOf(row(index));
}

// Maps only the three Arrange commands onto sort columns. Any other id returns false and changes
// nothing.
bool FindResultModel::arrange(int command)
{
    switch (command) {
    case kFindByLink:
        m_list.arrangeBy(FindResultList::kName);
        return true;
    case kFindByType:
        m_list.arrangeBy(FindResultList::kType);
        return true;
    case kFindByUrl:
        m_list.arrangeBy(FindResultList::kUrl);
        return true;
    default:
        return false;
    }
}

bool FindResultModel::setViewMode(int command)
{
    switch (command) {
    case kFindLargeIcons:
        m_viewMode = kLargeIcons;
        return true;
    case kFindSmallIcons:
        m_viewMode = kSmallIcons;
        return true;
    case kFindList:
        m_viewMode = kList;
        return true;
    case kFindDetails:
        m_viewMode = kDetails;
        return true;
    default:
        return false;
    }
}

// Indexes the array by the enum's value, so the array's order must follow ViewMode's numbering
// (large 0, details 1, small 2, list 3). `mode` must be one of those four.
int FindResultModel::viewModeCommand(ViewMode mode)
{
    const int commands[] = { kFindLargeIcons, kFindDetails, kFindSmallIcons, kFindList };
    return commands[mode];
}

// The menu is built as the open entry, an empty entry, Jump and Copy, then a Save entry that
// depends on the kind.
MenuEntries FindResultModel::contextMenu(int index) const
{
    if (!hasRow(index))
        return {};
    const LinkKind at = kind(index);
    MenuEntries menu { openEntry(at), {} };
    menu.push_back({ kFindJump, "&Jump to original", true });
    menu.push_back({ kFindCopyResultPath, "&Copy link path", true });
    switch (at) {
    case LinkKind::kImage:
        menu.push_back({ kFindSaveLink, "&Save image as...", true });
        break;
    case LinkKind::kHttpPage:
    case LinkKind::kImageMap:
        // Save is flagged true unless column 1's text begins with "CGI", compared without regard
        // to case. For example, "cgi-bin" gives false.
        menu.push_back(
            { kFindSaveLink, "&Save link as...", strncasecmp(text(index, 1).c_str(), "CGI", 3) != 0 });
        break;
    // Unknown results get no Save entry at all.
    case LinkKind::kUnknown:
        break;
    default:
        menu.push_back({ kFindSaveLink, "&Save link as...", false });
        break;
    }
    return menu;
}

// The address is the URL column's text. The page is looked up by the link's URL; when none is
// found and a found-on address exists, it is looked up by that address.
FindResultModel::OpenTarget FindResultModel::openTarget(int index, const SiteExplorer& explorer) const
{
    if (!hasRow(index))
        return {};
    const WebLink& link = row(index);
    OpenTarget target { text(index, FindResultList::kUrl), explorer.findPage(link.url, 1, 1) };
    if (!target.page && link.foundOn().len() > 0)
        target.page = explorer.findPage(parseAddress(link.foundOn()), 1, 1);
    return target;
}

// Returns one address when the result has no found-on text, else two, its own first.
std::vector<URL> FindResultModel::jumpTargets(int index) const
{
    if (!hasRow(index))
        return {};
    std::vector<URL> targets { row(index).url };
    if (row(index).foundOn().len() > 0)
        targets.push_back(parseAddress(row(index).foundOn()));
    return targets;
}
