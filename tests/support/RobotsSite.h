#pragma once

#include "support/AccessLog.h"
#include "support/NginxServer.h"

#include <string>
#include <vector>

// A small site served by nginx for the robots.txt tests, with an access log
// that shows which addresses were asked for, in order.
//
//   /index.html          links public/a.html, private/b.html,
//                        private/open.html and docs/c.html
//   /public/a.html       links /private/deep.html
//   /private/b.html /private/open.html /private/deep.html /docs/c.html
//                        pages without links
//
// The test chooses the robots.txt: a file, none (404), or nginx directives
// that answer for it otherwise (a 503, a redirect).
class RobotsSite {
public:
    // Serves `robots` as /robots.txt unless it is empty; `directives` go
    // into nginx's server block. False (with nginx's error log in `problem`)
    // when nginx did not start.
    bool start(const std::string& robots, const std::string& directives, std::string& problem)
    {
        page("index.html", "Start",
            "<a href=\"public/a.html\">A</a> <a href=\"private/b.html\">B</a>\n"
            "<a href=\"private/open.html\">Open</a> <a href=\"docs/c.html\">C</a>");
        page("public/a.html", "A", "<a href=\"/private/deep.html\">Deep</a>");
        page("private/b.html", "B", "");
        page("private/open.html", "Open", "");
        page("private/deep.html", "Deep", "");
        page("docs/c.html", "C", "");
        if (!robots.empty())
            nginx.writeFile("robots.txt", robots);
        if (nginx.start(log.directive() + "\n        " + directives))
            return true;
        problem = nginx.errorLog();
        return false;
    }

    std::vector<std::string> targets() const { return log.targets(); }
    int requests(const std::string& target) const { return log.requests(target); }

    std::string url(const std::string& path) const { return nginx.url(path); }

    NginxServer nginx;
    AccessLog log;

private:
    void page(const std::string& path, const std::string& title, const std::string& body)
    {
        nginx.writeFile(
            path, "<html><head><title>" + title + "</title></head><body>\n" + body + "\n</body></html>\n");
    }
};
