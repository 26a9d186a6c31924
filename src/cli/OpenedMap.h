#pragma once

#include "core/app/CrawlSession.h"
#include "core/tree/SiteTreeModel.h"

#include <string>

// A site map opened offline for a command, as the window opens one: the
// pages go into a crawl session's explorer and the site tree model places
// them. The page cache must have been started (a map with page texts stores
// them there).
class OpenedMap {
public:
    OpenedMap();
    OpenedMap(const OpenedMap&) = delete;
    OpenedMap& operator=(const OpenedMap&) = delete;

    // How the tree shows a page linked from several pages (the saved
    // DupChildren setting); before open().
    void setDupChildren(bool on) { m_model.setDupChildren(on); }
    // Loads the map at `path`. Returns 0, or 1 with `error` set to the text
    // the window would show (or a plain one for a file that cannot be read).
    int open(const std::string& path, std::string& error);

    // Selects the first place in the tree of the page with this address, as
    // printed (pages explored by type keep "/about") or else as typed
    // ("http://h/docs" names "/docs/"), and returns it. Null with `error` set
    // when the map has no such page.
    const TreeItem* pageItem(const std::string& address, std::string& error);

    SiteExplorer& explorer() { return m_session.explorer(); }
    SiteTreeModel& model() { return m_model; }

private:
    CrawlSession m_session;
    SiteTreeModel m_model;
};
