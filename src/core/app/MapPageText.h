#pragma once

#include "foundation/Str.h"

#include <atomic>
#include <string>

class SiteMapSource;
class URL;

// The text a site map file stored for a page, read again from the file: for
// a page of an opened map whose text the page cache no longer holds.
namespace MapPageText {

// True with the page's stored text (its whole response) in `text` when the
// map at `path` holds `url` with a text; false when the file cannot be read,
// is damaged before that page, does not hold it or holds it without text.
// `stop`, when given and set, ends the reading early (false).
bool find(const std::string& path, const URL& url, Str& text, const std::atomic<bool>* stop = nullptr);
// The same over a map's decompressed content from any source.
bool find(SiteMapSource& source, const URL& url, Str& text, const std::atomic<bool>* stop = nullptr);

} // namespace MapPageText
