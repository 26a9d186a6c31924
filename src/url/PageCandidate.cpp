#include "url/PageCandidate.h"

#include <cstring>

namespace PageCandidate {

bool isWebAddress(const URL& url)
{
    return url.isWeb() != 0;
}

bool isServerSideExtension(const Str& extension)
{
    static const char* const kScripts[] = {
        ".php",
        ".php3",
        ".php4",
        ".php5",
        ".phtml",
        ".jsp",
        ".jspx",
        ".cgi",
        ".pl",
        ".py",
        ".rb",
        ".do",
        ".action",
        ".cfml",
        ".fcgi",
        ".lasso",
        ".nsf",
        ".adp",
    };
    for (const char* script : kScripts) {
        if (std::strcmp(extension, script) == 0)
            return true;
    }
    return false;
}

namespace {

    // Whether the name without its query arguments would be an HTML page.
    // The printed address carries no query arguments, so parsing it again
    // gives the same address without them.
    bool isHtmlWithoutQuery(const URL& url)
    {
        Str printed;
        if (url.getURLString(printed, 0) != 0)
            return false;
        URL bare;
        bare.setURL(printed);
        return bare.isHtml() != 0;
    }

} // namespace

bool isCandidate(const URL& url)
{
    if (!isWebAddress(url) || url.getHost().len() == 0 || url.isHtml())
        return false;
    Str extension;
    url.getFileExt(extension);
    if (extension.len() == 0 || isServerSideExtension(extension))
        return true;
    return url.getCgiArgs().len() > 0 && isHtmlWithoutQuery(url);
}

} // namespace PageCandidate
