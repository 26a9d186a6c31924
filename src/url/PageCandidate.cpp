/*
 * Decides which web addresses might be HTML pages despite their form, and reads typed start
 * addresses under the matching address rule.
 */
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
        // Exact, case-sensitive comparison, so the extension must already be lower case.
        if (std::strcmp(extension, script) == 0)
            return true;
    }
    return false;
}

bool isCandidate(const URL& url)
{
    if (!isWebAddress(url) || url.getHost().len() == 0 || url.isHtml())
        return false;
    Str extension;
    url.getFileExt(extension);
    if (extension.len() == 0 || isServerSideExtension(extension))
        return true;
    // With any other extension, only query arguments on a name isHtmlName accepts make a
    // candidate.
    return url.getCgiArgs().len() > 0 && url.isHtmlName() != 0;
}

URL startAddress(const Str& text, bool byType)
{
    URL url;
    url.setURL(text, byType ? URL::kPathAsWritten : URL::kDirectoryRule);
    // A valid address that is no HTML page under the first rule is read again with setURL's
    // default rule.
    if (url.isValid() && !url.isHtml())
        url.setURL(text);
    return url;
}

} // namespace PageCandidate
