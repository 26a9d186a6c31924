/*
 * Opens a site map the way the window does. The SiteTreeModel is built over the explorer of a
 * CrawlSession that OpenedMap owns. open() loads the file through SiteMapFile into that explorer.
 * pageItem() finds a page by selecting it in the model.
 */
#include "OpenedMap.h"

#include "TerminalText.h"

#include "site/SiteMapFile.h"
#include "url/URL.h"

// m_session is declared before m_model, so the session is fully built before the model receives
// its explorer.
OpenedMap::OpenedMap()
    : m_model(m_session.explorer(), m_session)
{
}

int OpenedMap::open(const std::string& path, std::string& error)
{
    SiteMapFile map(m_session.explorer());
    map.path = path.c_str();
    int result = map.load();
    if (result == SiteMapFile::kOk)
        return 0;
    Str message = map.message(result);
    // When SiteMapFile gives no text for the result, the message names the path and lists the
    // likely causes.
    error = message.len() > 0 ? std::string(message)
                              : "Could not read the site map " + TerminalText::quoted(path.c_str())
            + " (missing, unreadable, damaged or not a site map)";
    return 1;
}

const TreeItem* OpenedMap::pageItem(const std::string& address, std::string& error)
{
    URL asPrinted;
    asPrinted.setURL(Str(address.c_str()), URL::kPathAsWritten);
    URL typed;
    typed.setURL(Str(address.c_str()));
    // The address is tried as printed first and as typed only when that fails. A nonzero result
    // means no page was selected.
    if (m_model.selectPageByUrl(asPrinted) != 0 && m_model.selectPageByUrl(typed) != 0) {
        error = "the site map has no page " + TerminalText::quoted(address.c_str());
        return nullptr;
    }
    return m_model.selected();
}
