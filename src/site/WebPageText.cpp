#include "site/WebPage.h"

// The page cache's lookup. loadText lives in a file of its own so that
// programs that never show a page's text do not need the cache linked in.
int CacheLoadPage(const URL& url, Str& out);

int WebPage::loadText(Str& out, int withHeaders, int withBody) const
{
    out.clear();
    Str whole;
    if (CacheLoadPage(url, whole) != 0)
        return 1;
    const int firstTag = whole.find('<', 0, 1);
    if (withHeaders && withBody) {
        out = static_cast<Str&&>(whole);
    } else if (withHeaders) {
        if (firstTag > 0)
            whole.substr(0, firstTag, out);
    } else if (withBody) {
        if (firstTag < 0)
            out = static_cast<Str&&>(whole);
        else
            whole.substr(firstTag, out);
    }
    return 0;
}
