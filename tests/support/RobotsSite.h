#pragma once

#include "support/NginxServer.h"
#include "support/TempDir.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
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
        if (nginx.start("access_log " + m_logDir.file("access.log") + ";\n        " + directives))
            return true;
        problem = nginx.errorLog();
        return false;
    }

    // The request targets of the access log, in the order nginx answered.
    // nginx logs a request just after its answer went out, so a crawl may end
    // before the last line is written: the log is read until it stays the
    // same for 50 ms (at most 2 s).
    std::vector<std::string> targets() const
    {
        std::vector<std::string> seen = readLog();
        for (int i = 0; i < 40; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::vector<std::string> again = readLog();
            if (again == seen)
                break;
            seen = std::move(again);
        }
        return seen;
    }

    int requests(const std::string& target) const
    {
        int count = 0;
        for (const std::string& seen : targets())
            count += seen == target ? 1 : 0;
        return count;
    }

    std::string url(const std::string& path) const { return nginx.url(path); }

    NginxServer nginx;

private:
    std::vector<std::string> readLog() const
    {
        std::ifstream in(m_logDir.file("access.log"));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            size_t start = line.find("\"GET ");
            size_t end = start == std::string::npos ? start : line.find(' ', start + 5);
            if (end != std::string::npos)
                out.push_back(line.substr(start + 5, end - start - 5));
        }
        return out;
    }

    void page(const std::string& path, const std::string& title, const std::string& body)
    {
        nginx.writeFile(
            path, "<html><head><title>" + title + "</title></head><body>\n" + body + "\n</body></html>\n");
    }

    TempDir m_logDir { "tw-robots-log" };
};
