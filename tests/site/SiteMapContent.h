/*
 * Content is assembled by `ContentBuilder`, whose every section except the magic goes through
 * `block`: a 4-byte length written by `MemBlock::cat`, then the section's bytes. `record` lays out
 * one page as its state, title, size, address, links, index, and referrer and child index lists.
 * `writeMapContent` compresses such bytes into a file, and `readMapContent` decompresses a file
 * back into bytes. The remaining helpers inspect a `SiteExplorer`'s pages or read files from disk.
 */
#pragma once

// Helpers of the site map tests: map content built by hand from the layout,
// map files read back as bytes, and pages made to measure.

#include "foundation/BoskFile.h"
#include "foundation/MemBlock.h"
#include "site/SiteExplorer.h"
#include "site/SiteMapFile.h"
#include "site/WebPage.h"
#include "url/URL.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline URL addressOf(const std::string& text)
{
    URL url;
    url.setURL(Str(text.c_str()));
    return url;
}

inline std::string blockBytes(MemBlock& block)
{
    // An empty block yields an empty string without reading `getAddr`.
    return block.len() > 0 ? std::string(block.getAddr(), static_cast<size_t>(block.len())) : std::string();
}

// The content of a map, built field by field in file order.
class ContentBuilder {
public:
    ContentBuilder& magic(const std::string& text = std::string("RARIRADIROZOD1.0", 16) + '\0')
    {
        m_bytes += text;
        return *this;
    }
    ContentBuilder& siteInfo(const char* author, const char* description, const LocalTimeRecord& at)
    {
        MemBlock info;
        info.cat(Str(author));
        info.cat(Str(description));
        at.append(info);
        info.cat(Str(""));
        return block(info);
    }
    ContentBuilder& header(int count, const char* baseHost)
    {
        MemBlock head;
        // The page count is a 2-byte field that comes before the base host.
        head.cat(count, 2);
        head.cat(Str(baseHost));
        return block(head);
    }

    struct Link {
        int type;
        std::string url;
        std::string name;
    };
    struct Record {
        int state = WebPage::kDone;
        std::string title;
        int size = 0;
        std::string url;
        std::vector<Link> links;
        int index = 0;
        std::vector<int> referrers;
        std::vector<int> children;
    };
    ContentBuilder& record(const Record& r, const char* baseHost)
    {
        MemBlock rec;
        rec.cat(r.state, 1);
        rec.cat(Str(r.title.c_str()));
        rec.cat(r.size, 4);
        const URL page = addressOf(r.url);
        // The page address is stored relative to the base host, and each link at the next lines
        // relative to this page address, so a link's stored form depends on the record's own
        // `url`.
        page.ConvertToMemBlock(rec, Str(baseHost));
        rec.cat(static_cast<int>(r.links.size()), 4);
        for (const Link& link : r.links) {
            rec.cat(link.type, 1);
            addressOf(link.url).ConvertToMemBlock(rec, page);
            rec.cat(Str(link.name.c_str()));
        }
        rec.cat(r.index, 2);
        // Referrers come before children, each list as a 2-byte count and then 2-byte page
        // indexes. For example, referrers {0} and children {2, 3} add 2+2 and 2+4 bytes.
        for (const std::vector<int>* list : { &r.referrers, &r.children }) {
            rec.cat(static_cast<int>(list->size()), 2);
            for (int index : *list)
                rec.cat(index, 2);
        }
        return block(rec);
    }
    ContentBuilder& text(const std::string& html)
    {
        MemBlock holder;
        holder.cat(Str(html.c_str()));
        return block(holder);
    }
    ContentBuilder& block(MemBlock& content)
    {
        MemBlock length;
        // The 4-byte length counts only `content`'s bytes, not the length field itself.
        length.cat(content.len(), 4);
        m_bytes += blockBytes(length) + blockBytes(content);
        return *this;
    }
    ContentBuilder& raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }

    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The decompressed content of a map file; empty when it does not open.
inline std::string readMapContent(const std::string& path)
{
    InputBoskFile file;
    if (file.openCompressed(Str(path.c_str())) != 0)
        return std::string();
    std::string out;
    char buffer[4096];
    int got = 0;
    // Chunks of up to 4096 bytes are appended by the count `read` reports in `got`, for as long as
    // `read` returns 0.
    while (file.read(buffer, sizeof buffer, &got) == 0)
        out.append(buffer, static_cast<size_t>(got));
    return out;
}

// Compresses `content` into the file `path`, as a map file holds it.
inline bool writeMapContent(const std::string& path, const std::string& content)
{
    TempBoskFile plain;
    // `&&` skips `compress` when `write` fails, and a failure of either step gives false.
    return plain.write(content.data(), static_cast<int>(content.size())) == 0
        && plain.compress(Str(path.c_str())) == 0;
}

// The addresses of a list of pages, sorted.
inline std::vector<std::string> addressesOf(const PtrList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.len(); ++i) {
        Str text;
        static_cast<const WebPage*>(list.get(i))->url.getURLString(text, 0);
        out.emplace_back(static_cast<const char*>(text));
    }
    // Sorting makes the result independent of list order, so two lists with the same pages compare
    // equal.
    std::sort(out.begin(), out.end());
    return out;
}

inline bool listed(const PtrList& list, const void* item)
{
    for (int i = 0; i < list.len(); ++i) {
        // Matches by pointer identity, not by address.
        if (list.get(i) == item)
            return true;
    }
    return false;
}

// Every children entry has its referrers entry and the other way round.
inline bool relationsSymmetric(const SiteExplorer& explorer)
{
    // Only pages in `explorer.pages` are walked; a waiting page is checked only through the
    // entries of a listed page.
    for (int i = 0; i < explorer.pages.len(); ++i) {
        const WebPage* page = explorer.pageAt(i);
        for (int c = 0; c < page->children.len(); ++c) {
            if (!listed(static_cast<const WebPage*>(page->children.get(c))->referrers, page))
                return false;
        }
        for (int r = 0; r < page->referrers.len(); ++r) {
            if (!listed(static_cast<const WebPage*>(page->referrers.get(r))->children, page))
                return false;
        }
    }
    return true;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that does not open gives an empty string, since both iterators are at end at once.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted.
inline std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> out;
    // `directory_iterator` throws when the folder cannot be opened.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}
