/*
 * Writes the site tree as an HTML page of nested lists. document builds the text from the root or
 * from one chosen item, writeSubtree walks each subtree with an explicit stack, and writeEntry
 * writes one linked line per page. exportTree saves the whole text with writeWholeFile and returns
 * its result.
 */
#include "shell/TreeExport.h"

#include "foundation/HtmlEscape.h"
#include "foundation/Str.h"
#include "foundation/WholeFile.h"
#include "shell/PageState.h"
#include "shell/SiteTreeModel.h"
#include "shell/TreeItem.h"
#include "site/WebPage.h"

#include <cstring>
#include <vector>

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
    out.append("<A HREF=\"");
    appendHtmlEscapedUrl(out, address);
    out.append("\">");
    // A title holding angle brackets is shown as "No Title" rather than being escaped.
    bool markup = text.find('<') >= 0 || text.find('>') >= 0;
    out.append(markup ? kNoTitle : TreeExport::escape(text));
    out.append("</A>");
    // A failed page says why, in the words its tree item shows.
    const std::string reason = PageState::reason(*page);
    // The reason is empty for any page that has not failed, so only failed pages get the " - "
    // suffix.
    if (!reason.empty())
        out.append(" - ").append(TreeExport::escape(reason.c_str()));
    out.append("\r\n");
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
            // Only items with children get a frame, and its next child index starts at 0.
            stack.push_back({ item, 0, depth });
        }
    };
    enter(top, topDepth);
    while (!stack.empty()) {
        // The reference is used only before enter is called, because enter may push onto the stack
        // and so move its storage.
        Frame& frame = stack.back();
        // Once every child is done, the list is closed at the depth it was opened.
        if (frame.next == frame.item->children.size()) {
            listEnd(out, frame.depth);
            stack.pop_back();
            continue;
        }
        const TreeItem* child = frame.item->children[frame.next++];
        enter(child, frame.depth + 1);
    }
}

} // namespace

std::string TreeExport::escape(const char* text)
{
    std::string out;
    appendHtmlEscaped(out, text);
    return out;
}

std::string TreeExport::document(const SiteTreeModel& model, const TreeItem* start)
{
    // A null start means the whole tree.
    if (!start)
        start = model.root();
    std::string out = kHead;
    out += kHeading;
    // For example, a root with site A holding page B gives "<UL>", " <LI>A", " <UL>", "  <LI>B", "
    // </UL>", "</UL>", each line indented by its depth in blanks.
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
    const std::string text = document(model, start);
    return writeWholeFile(Str(fileName.c_str()), text.data(), text.size());
}
