#pragma once

#include "foundation/Str.h"
#include "url/URL.h"

// Addresses that may name an HTML page although their form does not say so:
// no file extension ("/about", "/docs/intro"), the extension of a script run
// by the server (".php", ".jsp", ...) or query arguments. When the crawl is
// asked to decide such addresses by the Content-Type of their response, it
// fetches them as candidate pages; everything else keeps the address rule of
// URL::isHtml.
namespace PageCandidate {

// An address the fetch agents can retrieve: http or https. This is the one
// place that names the schemes a candidate may have.
bool isWebAddress(const URL& url);

// A server-side script extension (with its dot, lower case, as
// URL::getFileExt gives it).
bool isServerSideExtension(const Str& extension);

// A web address with a host that URL::isHtml does not accept and whose file
// name has no extension or a server-side one, or which carries query
// arguments on such a name or on an HTML one. A static file such as
// "/logo.png?v=2" is no candidate.
bool isCandidate(const URL& url);

// A typed start address. While pages are explored by their Content-Type
// (`byType`) it is taken as written, unless only the directory rule makes it
// an HTML page ("http://h/docs" names "/docs/"); otherwise by the rule.
URL startAddress(const Str& text, bool byType);

} // namespace PageCandidate
