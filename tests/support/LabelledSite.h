#pragma once

#include "support/NginxServer.h"

#include <string>

// A small site whose pages carry content labels of the shipped rating system
// (categories c, w, s, t): index.html links to
//   calm.html     (c 1 w 0)            within a Conflict limit of 1
//   rough.html    (c 3 w 0)            above it
//   long.html     (c 2), 20 KB long    above it; scanned on a parse thread
//   foreign.html  (zz 4)               no category of the system
//   plain.html    no label             unrated
// The index itself is labelled (c 0 w 0).
namespace LabelledSite {

inline std::string page(const std::string& title, const std::string& label, const std::string& body)
{
    std::string head = "<html><head><title>" + title + "</title>";
    if (!label.empty())
        head += "<meta http-equiv=\"PICS-Label\" content='(PICS-1.1 "
                "\"http://ratings.trellisway.example/brambledon/v1\" l r "
            + label + ")'>";
    return head + "</head><body>" + body + "</body></html>\n";
}

inline bool write(const NginxServer& nginx)
{
    const std::string links = "<a href=\"calm.html\">calm</a> <a href=\"rough.html\">rough</a> "
                              "<a href=\"long.html\">long</a> <a href=\"foreign.html\">foreign</a> "
                              "<a href=\"plain.html\">plain</a>";
    return nginx.writeFile("index.html", page("Labelled index", "(c 0 w 0)", links))
        && nginx.writeFile("calm.html", page("Calm page", "(c 1 w 0)", "quiet"))
        && nginx.writeFile("rough.html", page("Rough page", "(c 3 w 0)", "loud"))
        && nginx.writeFile("long.html", page("Long page", "(c 2)", std::string(20000, 'x')))
        && nginx.writeFile("foreign.html", page("Foreign page", "(zz 4)", "other system"))
        && nginx.writeFile("plain.html", page("Plain page", "", "no label"));
}

} // namespace LabelledSite
