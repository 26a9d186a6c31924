#pragma once

#include "support/AccessLog.h"
#include "support/NginxServer.h"

#include <string>

// A small site of pages whose addresses do not say they are HTML, served by
// nginx with text/html for every file without a known extension, plus two
// files that are no pages under extensionless names: /logo (image/png, large)
// and /report (application/pdf). nginx writes an access log, so a test can
// count the requests for each address.
//
//   /index.html   links /logo /report about /shop.php /search?q=fern
//                 docs/intro /index.php /missing, and has <img src="/photo">
//   /about        links /logo and /r1.2/d (a one-letter name below a dotted
//                 directory)
//   /shop.php /search /docs/intro /index.php /r1.2/d   pages without links
//   /missing      does not exist (404)
class ByTypeSite {
public:
    // False (with nginx's error log in `problem`) when nginx did not start.
    bool start(std::string& problem)
    {
        page("index.html", "Start",
            "<a href=\"/logo\">Logo</a> <a href=\"/report\">Report</a> <a href=\"about\">About</a>\n"
            "<a href=\"/shop.php\">Shop</a> <a href=\"/search?q=fern\">Search</a>\n"
            "<a href=\"docs/intro\">Intro</a> <a href=\"/index.php\">Home</a>\n"
            "<a href=\"/missing\">Gone</a> <img src=\"/photo\" alt=\"Photo\">");
        page("about", "About", "<a href=\"/logo\">Our logo</a> <a href=\"/r1.2/d\">D</a>");
        page("shop.php", "Shop", "");
        page("search", "Search", "");
        page("docs/intro", "Intro", "");
        page("index.php", "Home", "");
        page("r1.2/d", "D", "");
        nginx.writeFile("logo", "\x89PNG\r\n\x1a\n" + std::string(256 * 1024, 'x'));
        nginx.writeFile("report", "%PDF-1.4\n" + std::string(1024, 'y'));
        nginx.writeFile("photo", "\x89PNG\r\n\x1a\n");
        const std::string directives = "default_type text/html;\n        " + m_log.directive()
            + "\n"
              "        location = /logo { default_type image/png; }\n"
              "        location = /report { default_type application/pdf; }\n"
              "        location = /photo { default_type image/png; }\n";
        if (nginx.start(directives))
            return true;
        problem = nginx.errorLog();
        return false;
    }

    // How many requests for exactly this target (path and query) the
    // access log holds.
    int requests(const std::string& target) const { return m_log.requests(target); }

    std::string url(const std::string& path) const { return nginx.url(path); }

    NginxServer nginx;

private:
    void page(const std::string& path, const std::string& title, const std::string& body)
    {
        nginx.writeFile(path,
            "<!DOCTYPE html>\n<html><head><title>" + title + "</title></head><body>\n" + body
                + "\n</body></html>\n");
    }

    AccessLog m_log;
};
