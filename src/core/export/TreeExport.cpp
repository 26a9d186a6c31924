#include "core/export/TreeExport.h"

#include "core/tree/PageState.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/TreeItem.h"
#include "foundation/HtmlEscape.h"
#include "foundation/Str.h"
#include "foundation/WholeFile.h"
#include "platform/Registry.h"
#include "site/WebPage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char kHead[] = "<HTML><HEAD><meta charset=\"utf-8\"><TITLE>Trellisway Tree</TITLE></HEAD><BODY>\r\n";
const char kHeading[] = "<H2>Trellisway</H2>\r\n";
const char kTail[] = "</BODY></HTML>\r\n";
const char kErrorMark[] = "<FONT COLOR=#FF0000><B>Error: </B></FONT>";
const char kNoTitle[] = "<I>No Title</I>";
const char kChoiceKey[] = "Software\\Corvenhall\\Trellisway\\SaveAs";
const char kEveryRepeat[] = "TreeEveryRepeat";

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
    bool markup = text.find('<') >= 0 || text.find('>') >= 0;
    out.append(markup ? kNoTitle : TreeExport::escape(text));
    out.append("</A>");
    // A failed page says why, in the words its tree item shows.
    const std::string reason = PageState::reason(*page);
    if (!reason.empty())
        out.append(" - ").append(TreeExport::escape(reason.c_str()));
    out.append("\r\n");
}

// Whether an item below the top of the export is written: an item without
// a page is not; with `eachPageOnce` only a page's primary item is, the place
// where the tree lists the page's children.
bool written(const TreeItem* item, bool eachPageOnce)
{
    return item->page && (!eachPageOnce || SiteTreeModel::isPrimary(item));
}

// An item at depth 1 or more with its subtree: its entry, then the children
// that are written in a list one blank deeper; an item that is not written
// is left out with its subtree. Iterative, so that the depth of the tree does
// not matter.
void writeSubtree(
    std::string& out, const SiteTreeModel& model, const TreeItem* top, int topDepth, bool eachPageOnce)
{
    struct Frame {
        const TreeItem* item;
        size_t next;
        int depth;
    };
    std::vector<Frame> stack;
    auto enter = [&](const TreeItem* item, int depth) {
        writeEntry(out, model, item, depth);
        if (std::any_of(item->children.begin(), item->children.end(),
                [&](const TreeItem* child) { return written(child, eachPageOnce); })) {
            listStart(out, depth);
            stack.push_back({ item, 0, depth });
        }
    };
    if (top->page)
        enter(top, topDepth);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.item->children.size()) {
            listEnd(out, frame.depth);
            stack.pop_back();
            continue;
        }
        const TreeItem* child = frame.item->children[frame.next++];
        if (written(child, eachPageOnce))
            enter(child, frame.depth + 1);
    }
}

} // namespace

bool TreeExport::eachPageOnceChosen(const Registry& store)
{
    unsigned everyRepeat = 0;
    store.getDword(kChoiceKey, kEveryRepeat, everyRepeat);
    return everyRepeat == 0;
}

void TreeExport::rememberChoice(Registry& store, bool eachPageOnce)
{
    store.setDword(kChoiceKey, kEveryRepeat, eachPageOnce ? 0 : 1);
    store.flush();
}

std::string TreeExport::escape(const char* text)
{
    std::string out;
    appendHtmlEscaped(out, text);
    return out;
}

std::string TreeExport::document(const SiteTreeModel& model, const TreeItem* start, bool eachPageOnce)
{
    if (!start)
        start = model.root();
    std::string out = kHead;
    out += kHeading;
    if (start == model.root()) {
        if (start->hasChildren()) {
            listStart(out, 0);
            for (const TreeItem* child : start->children)
                writeSubtree(out, model, child, 1, eachPageOnce);
            listEnd(out, 0);
        }
    } else if (start->page) {
        listStart(out, 0);
        writeSubtree(out, model, start, 1, eachPageOnce);
        listEnd(out, 0);
    }
    out += kTail;
    return out;
}

int TreeExport::exportTree(
    const SiteTreeModel& model, const TreeItem* start, const std::string& fileName, bool eachPageOnce)
{
    const std::string text = document(model, start, eachPageOnce);
    return writeWholeFile(Str(fileName.c_str()), text.data(), text.size());
}
