#include "shell/TreeExport.h"

#include "foundation/BoskFile.h"
#include "foundation/HtmlEscape.h"
#include "foundation/Str.h"
#include "shell/SiteTreeModel.h"
#include "shell/TreeItem.h"
#include "site/WebPage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kHead[] = "<HTML><HEAD><meta charset=\"utf-8\"><TITLE>Trellisway Tree</TITLE></HEAD><BODY>\r\n";
const char kHeading[] = "<H2>Trellisway</H2>\r\n";
const char kTail[] = "</BODY></HTML>\r\n";
const char kErrorMark[] = "<FONT COLOR=#FF0000><B>Error: </B></FONT>";
const char kNoTitle[] = "<I>No Title</I>";

void listStart(std::string& out, int depth)
{
    out.append(static_cast<size_t>(depth), ' ').append("<UL>\r\n");
}

void listEnd(std::string& out, int depth)
{
    out.append(static_cast<size_t>(depth), ' ').append("</UL>\r\n");
}

void writeEntry(std::string& out, const SiteTreeModel& model, const TreeItem* item, int depth)
{
    const WebPage* page = item->page;
    Str address;
    page->url.getURLString(address, 1);
    Str text = model.itemText(item);
    out.append(static_cast<size_t>(depth), ' ').append("<LI>");
    if (page->state == WebPage::kError)
        out.append(kErrorMark);
    out.append("<A HREF=\"").append(TreeExport::escape(address)).append("\">");
    bool markup = text.find('<') >= 0 || text.find('>') >= 0;
    out.append(markup ? kNoTitle : TreeExport::escape(text));
    out.append("</A>\r\n");
}

// An item at depth 1 or more with its subtree: its entry, then its children
// in a list one blank deeper. Items without a page are left out with their
// subtrees. Iterative, so that the depth of the tree does not matter.
void writeSubtree(std::string& out, const SiteTreeModel& model, const TreeItem* top, int topDepth)
{
    struct Frame {
        const TreeItem* item;
        size_t next;
        int depth;
    };
    std::vector<Frame> stack;
    auto enter = [&](const TreeItem* item, int depth) {
        if (!item->page)
            return;
        writeEntry(out, model, item, depth);
        if (item->hasChildren()) {
            listStart(out, depth);
            stack.push_back({ item, 0, depth });
        }
    };
    enter(top, topDepth);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.item->children.size()) {
            listEnd(out, frame.depth);
            stack.pop_back();
            continue;
        }
        const TreeItem* child = frame.item->children[frame.next++];
        enter(child, frame.depth + 1);
    }
}

// The creation mask of the process, read without changing it.
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

// A temporary file beside the target, written through the output file class.
class ExportFile : public OutputBoskFile {
public:
    explicit ExportFile(const std::string& target)
        : m_name(target + ".XXXXXX")
    {
        int fd = mkstemp(m_name.data());
        if (fd < 0) {
            m_name.clear();
            return;
        }
        // Readable like any file the user creates, not only by its owner.
        fchmod(fd, 0666 & ~currentUmask());
        if (adopt(fd) != 0) {
            unlink(m_name.c_str());
            m_name.clear();
        }
    }
    ~ExportFile() override
    {
        close();
        if (!m_name.empty())
            unlink(m_name.c_str());
    }
    // Closes the file and renames it to the target; 0 when that worked.
    int commit(const std::string& target)
    {
        close();
        if (std::rename(m_name.c_str(), target.c_str()) != 0)
            return 1;
        m_name.clear();
        return 0;
    }

private:
    std::string m_name;
};

} // namespace

std::string TreeExport::escape(const char* text)
{
    std::string out;
    appendHtmlEscaped(out, text);
    return out;
}

std::string TreeExport::document(const SiteTreeModel& model, const TreeItem* start)
{
    if (!start)
        start = model.root();
    std::string out = kHead;
    out += kHeading;
    if (start == model.root()) {
        if (start->hasChildren()) {
            listStart(out, 0);
            for (const TreeItem* child : start->children)
                writeSubtree(out, model, child, 1);
            listEnd(out, 0);
        }
    } else if (start->page) {
        listStart(out, 0);
        writeSubtree(out, model, start, 1);
        listEnd(out, 0);
    }
    out += kTail;
    return out;
}

int TreeExport::exportTree(const SiteTreeModel& model, const TreeItem* start, const std::string& fileName)
{
    ExportFile file(fileName);
    if (!file.isOpen())
        return 1;
    std::string text = document(model, start);
    const size_t chunk = 1 << 20;
    for (size_t at = 0; at < text.size(); at += chunk) {
        int n = static_cast<int>(std::min(chunk, text.size() - at));
        if (file.write(text.data() + at, n) != 0)
            return 1;
    }
    return file.commit(fileName);
}
