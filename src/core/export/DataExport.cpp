/*
 * Builds CSV, JSON and JSON Lines texts from the finished pages that SiteRecords yields, each
 * turned into a PageRecord and, with `links`, into its LinkRecords. CSV rows are written field by
 * field in the header's order. JSON objects go through JsonObject, which opens a brace on
 * construction, inserts commas between members and closes the brace on destruction. write picks
 * the document by format and saves it, handing sitemaps to SitemapExport.
 */
#include "core/export/DataExport.h"

#include "core/export/SiteRecords.h"
#include "core/export/SitemapExport.h"
#include "foundation/DataEscape.h"
#include "foundation/Str.h"
#include "foundation/WholeFile.h"

#include <cstdint>

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";
// The column order here must match the order in which csvRow writes a PageRecord's fields.
const char kPageHeader[]
    = "address,state,status,title,size,level,links out,links in,reason,final address,"
      "redirects,media type,wire size,decoded size,time ms,first byte ms,title "
      "length,canonical,noindex,nofollow,links out inside,image links out,has title,last "
      "modified\r\n";
const char kLinkHeader[] = "from page,to address,link name,type,checked status\r\n";

void csvText(std::string& out, const std::string& text)
{
    appendCsvField(out, text.data(), text.size());
}

// A number that may be unknown (-1): an empty field when it is.
std::string known(std::int64_t value)
{
    // Any negative value counts as unknown, not only -1.
    return value < 0 ? std::string() : std::to_string(value);
}

const char* yesNo(bool value)
{
    return value ? "true" : "false";
}

void csvRow(std::string& out, const PageRecord& page)
{
    // The four leading texts each get a comma after them; numbers are appended raw, since digits
    // need no quoting.
    for (const std::string* text : { &page.address, &page.state, &page.status, &page.title }) {
        csvText(out, *text);
        out += ',';
    }
    out += std::to_string(page.size) + ',' + std::to_string(page.level) + ',' + std::to_string(page.linksOut)
        + ',' + std::to_string(page.linksIn) + ',';
    csvText(out, page.reason);
    out += ',';
    csvText(out, page.finalAddress);
    out += ',' + std::to_string(page.redirects) + ',';
    csvText(out, page.mediaType);
    // Each of these four may be unknown, and an unknown one leaves an empty field between commas.
    for (std::int64_t number : { page.wireSize, page.decodedSize, page.timeMs, page.firstByteMs })
        out += ',' + known(number);
    out += ',' + std::to_string(page.titleLength) + ',';
    csvText(out, page.canonical);
    // Flags are written as the words true and false, as in JSON.
    out.append(1, ',').append(yesNo(page.noindex)).append(1, ',').append(yesNo(page.nofollow));
    out += ',' + std::to_string(page.linksOutInside) + ',' + std::to_string(page.imagesOut) + ',';
    out.append(yesNo(page.hasTitle)).append(1, ',');
    csvText(out, page.lastModified);
    out += "\r\n";
}

void csvRow(std::string& out, const LinkRecord& link)
{
    const std::string* fields[] = { &link.from, &link.to, &link.name, &link.type, &link.checked };
    for (const std::string* text : fields) {
        // Pointer comparison finds the first field, since each entry is a distinct member; every
        // later field gets a comma before it.
        if (text != fields[0])
            out += ',';
        csvText(out, *text);
    }
    out += "\r\n";
}

// The members of one JSON object, written in order with commas between.
class JsonObject {
public:
    explicit JsonObject(std::string& out)
        : m_out(out)
    {
        m_out += '{';
    }
    // Because the brace closes on destruction, the end of a scope ends the object: jsonLink and
    // jsonPage close theirs when they return.
    ~JsonObject() { m_out += '}'; }
    // Copying is disabled because each copy's destructor would write its own closing brace.
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    // "name": with a comma before all but the first.
    std::string& member(const char* name)
    {
        if (!m_first)
            m_out += ',';
        m_first = false;
        m_out.append(1, '"').append(name).append("\":");
        // Returns the string so the caller can append the value directly, including a nested
        // array.
        return m_out;
    }
    void text(const char* name, const std::string& value)
    {
        std::string& out = member(name);
        appendJsonString(out, value.data(), value.size());
    }
    void number(const char* name, int value) { member(name) += std::to_string(value); }
    // null when unknown (-1).
    void count(const char* name, std::int64_t value)
    {
        // Any negative value becomes null; e.g. a timeMs of -1 gives "timeMs":null.
        member(name) += value < 0 ? std::string("null") : std::to_string(value);
    }
    void flag(const char* name, bool value) { member(name) += yesNo(value); }

private:
    // A borrowed string; it must outlive the object, whose destructor appends to it.
    std::string& m_out;
    bool m_first = true;
};

void jsonLink(std::string& out, const LinkRecord& link)
{
    // There is no "from" member: the link sits inside its page's object, whose address is the
    // linking page.
    JsonObject object(out);
    object.text("to", link.to);
    object.text("name", link.name);
    object.text("type", link.type);
    object.text("checked", link.checked);
}

void jsonLinks(std::string& out, const std::vector<LinkRecord>& links)
{
    out += '[';
    for (size_t i = 0; i < links.size(); ++i) {
        if (i > 0)
            out += ',';
        jsonLink(out, links[i]);
    }
    out += ']';
}

void jsonPage(std::string& out, const SiteExplorer& explorer, const WebPage& page, bool links)
{
    const PageRecord record = SiteRecords::page(page);
    JsonObject object(out);
    object.text("address", record.address);
    object.text("state", record.state);
    object.text("status", record.status);
    object.text("title", record.title);
    object.number("size", record.size);
    object.number("level", record.level);
    object.number("linksOut", record.linksOut);
    object.number("linksIn", record.linksIn);
    object.text("reason", record.reason);
    object.text("finalAddress", record.finalAddress);
    object.number("redirects", record.redirects);
    object.text("mediaType", record.mediaType);
    object.count("wireSize", record.wireSize);
    object.count("decodedSize", record.decodedSize);
    object.count("timeMs", record.timeMs);
    object.count("firstByteMs", record.firstByteMs);
    object.number("titleLength", record.titleLength);
    object.text("canonical", record.canonical);
    object.flag("noindex", record.noindex);
    object.flag("nofollow", record.nofollow);
    object.number("linksOutInside", record.linksOutInside);
    object.number("imageLinksOut", record.imagesOut);
    object.flag("hasTitle", record.hasTitle);
    object.text("lastModified", record.lastModified);
    if (links)
        jsonLinks(object.member("links"), SiteRecords::links(explorer, page));
}

} // namespace

std::string DataExport::csv(const SiteExplorer& explorer, bool links)
{
    std::string out = kByteOrderMark;
    out += links ? kLinkHeader : kPageHeader;
    // In link mode, pages without links add no rows, so the header may stand alone.
    for (const WebPage* page : SiteRecords::finishedPages(explorer)) {
        if (!links) {
            csvRow(out, SiteRecords::page(*page));
            continue;
        }
        for (const LinkRecord& link : SiteRecords::links(explorer, *page))
            csvRow(out, link);
    }
    return out;
}

std::string DataExport::json(const SiteExplorer& explorer, bool links)
{
    std::string out = "{\"pages\":[";
    bool first = true;
    for (const WebPage* page : SiteRecords::finishedPages(explorer)) {
        // A newline goes before each page object, and a comma also goes before every page object
        // but the first.
        out += first ? "\n" : ",\n";
        first = false;
        jsonPage(out, explorer, *page, links);
    }
    // An empty crawl still gives a complete document, an empty "pages" array.
    out += "\n]}\n";
    return out;
}

std::string DataExport::jsonLines(const SiteExplorer& explorer, bool links)
{
    std::string out;
    for (const WebPage* page : SiteRecords::finishedPages(explorer)) {
        jsonPage(out, explorer, *page, links);
        // Each object is closed when jsonPage returns, before the newline, so every line holds one
        // complete object.
        out += '\n';
    }
    return out;
}

int DataExport::write(const SiteExplorer& explorer, ExportFormat format, bool links, const std::string& path)
{
    std::string text;
    switch (format) {
    case ExportFormat::Csv:
        text = csv(explorer, links);
        break;
    case ExportFormat::Json:
        text = json(explorer, links);
        break;
    case ExportFormat::JsonLines:
        text = jsonLines(explorer, links);
        break;
    case ExportFormat::Sitemap:
        // Sitemaps write their own file, so writeWholeFile is not used for them.
        return SitemapExport::write(explorer, path);
    default:
        // Html has no case here, so it falls to this branch and returns 1.
        return 1;
    }
    return writeWholeFile(Str(path.c_str()), text.data(), text.size());
}
