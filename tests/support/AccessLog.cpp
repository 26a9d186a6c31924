/*
 * Points nginx's access log into a private temporary folder and reads back the GET targets it
 * logged.
 */
#include "AccessLog.h"

#include <chrono>
#include <fstream>
#include <thread>

std::string AccessLog::directive() const
{
    return "access_log " + m_dir.file("access.log") + ";";
}

std::vector<std::string> AccessLog::targets() const
{
    std::vector<std::string> seen = read();
    // Up to 40 reads, 50 ms apart; the loop stops as soon as two reads in a row agree.
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> again = read();
        if (again == seen)
            break;
        seen = std::move(again);
    }
    return seen;
}

int AccessLog::requests(const std::string& target) const
{
    int count = 0;
    for (const std::string& seen : targets())
        count += seen == target ? 1 : 0;
    return count;
}

// The target of each logged GET: the text between "GET " and the next blank
// of the quoted request line.
std::vector<std::string> AccessLog::read() const
{
    std::ifstream in(m_dir.file("access.log"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        size_t start = line.find("\"GET ");
        // A line without "\"GET ", or without a space after the target, is skipped; for "GET
        // /a?q=1 HTTP/1.1" the target is /a?q=1.
        size_t end = start == std::string::npos ? start : line.find(' ', start + 5);
        if (end != std::string::npos)
            out.push_back(line.substr(start + 5, end - start - 5));
    }
    return out;
}
