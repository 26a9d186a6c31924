#pragma once

#include "printing/Printout.h"

#include <string>
#include <vector>

class PrintRows;
class PrintTree;
class Str;
class WebPage;

// The printouts, each copied out of what the window shows at the moment the
// user asks for it. Texts from pages are made fit for display on the way in
// (control characters and broken UTF-8 replaced), and are printed as plain
// text. An empty list, tree or source gives a printout without items, which
// prints nothing.
namespace Printouts {

// The rows of the link list shown for `page`, in the list's order.
Printout linkSummary(const PrintRows& list, const WebPage& page);
// The rows of a Find window's result list, in the list's order.
Printout findResults(const PrintRows& results);
// The lines of the page's cached HTML body in UTF-8; no items when the cache
// has no text for the page.
Printout htmlSource(const WebPage& page);
// The same from the page's whole stored response, found elsewhere.
Printout htmlSource(const WebPage& page, const Str& response);
// Every item of the tree from the root in depth-first order, collapsed
// branches included; with `withAddresses` each page's label is followed by
// its address in parentheses.
Printout siteTree(const PrintTree& tree, bool withAddresses);

// The lines of a text as Str::getline numbers them (CR, LF and CR LF end a
// line; a text ending in a line end has an empty last line), found in one
// pass over the text.
std::vector<std::string> sourceLines(const std::string& text);

} // namespace Printouts
