/*
 * Builds the Properties sheet for the site tree's root or for a page item. countRows gathers
 * nonzero counts: totals, size, referrers and level, one row per link type and one row per file
 * type name. sheet sorts those rows by label and lays out the General and HTTP Header pages.
 * forPage picks the header text from the cache, from a fetched response through headOf, or from
 * the fetch's problem, and adds a state field for a failed page.
 */
#include "core/tree/PageProperties.h"

#include "core/tree/LinkListModel.h"
#include "core/tree/PageState.h"
#include "foundation/ObjList.h"
#include "retrieval/ResponseHelpers.h"
#include "site/FileTypeTable.h"
#include "site/WebLink.h"
#include "site/WebPage.h"

#include <algorithm>
#include <strings.h>

namespace {

void addCount(std::vector<PropertyRow>& rows, const char* label, int value, int image)
{
    // A zero count gives no row, so the sheet lists only what the page has.
    if (value != 0)
        rows.push_back({ label, std::to_string(value), image });
}

void addCount(std::vector<PropertyRow>& rows, const char* label, int value, LinkKind image)
{
    addCount(rows, label, value, static_cast<int>(image));
}

// The list keeps its rows in label order, ignoring case, as a sorted list
// control would.
void sortByLabel(std::vector<PropertyRow>& rows)
{
    // The sort is stable, so labels that differ only in case keep the order they were added in.
    std::stable_sort(rows.begin(), rows.end(), [](const PropertyRow& a, const PropertyRow& b) {
        return strcasecmp(a.label.c_str(), b.label.c_str()) < 0;
    });
}

std::string addressOf(const WebPage& page)
{
    Str text;
    page.url.getURLString(text, 1);
    return static_cast<const char*>(text);
}

} // namespace

PropertySheet PageProperties::sheet(const std::string& name, const std::string& address,
    std::vector<PropertyRow> rows, const std::string& header)
{
    sortByLabel(rows);
    PropertySheet sheet("Properties");
    sheet.setShowsOnly(true);
    PropertyPage general { "General", { { "Name:", name }, { "Address:", address } }, { "Property", "Value" },
        std::move(rows), 0 };
    sheet.addPage(std::move(general));
    // The header page holds a single field with an empty label and the whole header as its value.
    sheet.addPage({ "HTTP Header", { { "", header } }, {}, {}, 0 });
    return sheet;
}

PropertySheet PageProperties::forRoot(int siteCount, const ExplorationStatus::Counts& pages)
{
    const std::string value = siteCount > 0 ? std::to_string(siteCount) : "None";
    std::vector<PropertyRow> rows { { "Number of sites searched", value,
        static_cast<int>(LinkKind::kHttpPage) } };
    if (siteCount > 0) {
        // The finished count includes failed pages, so they are taken out: for example, 10
        // finished with 3 failed shows 7 explored.
        const int done = pages.finished - pages.failed;
        rows.push_back({ "Pages explored", ExplorationStatus::grouped(done) });
        rows.push_back({ "Pages that failed", ExplorationStatus::grouped(pages.failed) });
        rows.push_back({ "Pages waiting", ExplorationStatus::grouped(pages.waiting) });
    }
    return sheet(kRootName, "", std::move(rows), kNoHeader);
}

PropertySheet PageProperties::forPage(const WebPage& page, const Str& itemText, int level,
    const FileTypeTable& types, const PageTextFetch::Result* text)
{
    Str header;
    // With no fetch result, the header is read from the page's stored text.
    if (!text) {
        page.loadText(header, 1, 0);
    } else if (text->found) {
        header = headOf(text->response);
        // The text was found but had no head before its body, so the sheet says the header was not
        // kept.
        if (header.len() == 0)
            header = kNoHeaderKept;
    } else {
        // Nothing was found, so the header page shows the reason instead.
        header = text->problem.c_str();
    }
    PropertySheet properties = sheet(static_cast<const char*>(itemText), addressOf(page),
        countRows(page, level, types), static_cast<const char*>(header));
    // A failed page says why.
    if (PageState::failed(&page))
        properties.page(0).fields.push_back({ "State:", PageState::describe(page) });
    return properties;
}

Str PageProperties::headOf(const Str& response)
{
    // A header may hold a '<' (Link: </a.css>): the head ends at the first
    // empty line, as WebPage::loadText splits it.
    const int bodyStart = responseBodyStart(response);
    Str head;
    // With no body start found, or a body starting at 0, the head stays empty.
    if (bodyStart > 0)
        response.substr(0, bodyStart, head);
    return head;
}

std::vector<PropertyRow> PageProperties::countRows(const WebPage& page, int level, const FileTypeTable& types)
{
    struct LinkCount {
        const char* label;
        int type;
        LinkKind image;
    };
    static const LinkCount linkCounts[] = {
        { "Number of Inline Images", WebLink::kImage, LinkKind::kImage },
        { "Number of Java Applets", WebLink::kApplet, LinkKind::kApplet },
        { "Number of ActiveX Controls", WebLink::kObject, LinkKind::kActiveX },
        { "Number of Frames", WebLink::kFrame, LinkKind::kFrame },
        { "Number of ImageMap Links", WebLink::kImageMap, LinkKind::kImageMap },
        { "Number of Mail Links", WebLink::kMail, LinkKind::kMail },
        { "Number of News Links", WebLink::kNews, LinkKind::kNews },
        { "Number of HTTP Links", WebLink::kHttp, LinkKind::kHttpPage },
        { "Number of FTP Links", WebLink::kFtp, LinkKind::kFtp },
        { "Number of Gopher Links", WebLink::kGopher, LinkKind::kGopher },
        { "Number of File Links", WebLink::kFile, LinkKind::kFile },
    };
    std::vector<PropertyRow> rows;
    addCount(rows, "Total Number of Links", page.links.len(), LinkKind::kHttpPage);
    addCount(rows, "Page Size in Bytes", page.size, PropertyRow::kNoImage);
    addCount(rows, "Times this page is referred to", page.referrers.len(), PropertyRow::kNoImage);
    addCount(rows, "Level", level, PropertyRow::kNoImage);
    // One row per link type in the table's order; rows with a zero count are dropped, and the
    // sheet sorts the rest by label.
    for (const LinkCount& count : linkCounts)
        addCount(rows, count.label, page.countLinksOfType(count.type), count.image);
    addTypeNameRows(page, types, rows);
    return rows;
}

// One row per type name the table knows, pictured by that type's image.
void PageProperties::addTypeNameRows(
    const WebPage& page, const FileTypeTable& types, std::vector<PropertyRow>& rows)
{
    ObjList<Str> names;
    types.listTypeNames(names);
    for (int i = 0; i < names.len(); ++i) {
        const std::string label = std::string("Number of ") + static_cast<const char*>(names[i]) + "(s)";
        const int image = types.imageIndexForTypeName(names[i]);
        const int count = page.countLinksOfTypeName(names[i]);
        if (count != 0)
            rows.push_back({ label, std::to_string(count), image > 0 ? image : 1 });
    }
}
