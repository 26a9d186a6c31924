/*
 * Checks each queued link target once, on worker threads that each have their own fetch agent, and
 * records an Outcome per address. add files a target under its printed address and under a Host
 * keyed by its lowercased host and port. Each worker takes a Job from nextJob under m_mutex,
 * fetches with the lock released, then records the result under the lock again. Each Host keeps
 * its shared pacing state: how many of its requests are running, whether its robots.txt has been
 * read, and when its next request may start.
 */
#include "site/LinkChecker.h"

#include "retrieval/FetchAgent.h"
#include "retrieval/ResponseHelpers.h"
#include "site/RobotsRules.h"
#include "site/SiteExplorer.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char kErrorPrefix[] = "Error - ";

// Host letters are lowercased in ASCII, so "Example.COM" and "example.com" on port 80 share the
// key "example.com:80" and one Host.
std::string hostKey(const URL& url)
{
    std::string host(static_cast<const char*>(url.getHost()), static_cast<size_t>(url.getHost().len()));
    for (char& c : host) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return host + ":" + std::to_string(url.getPort());
}

} // namespace

struct LinkChecker::Target {
    URL url;
    Host* host = nullptr;
    Outcome outcome;
};

struct LinkChecker::Host {
    enum class Robots { Unread, Reading, Read };
    URL robotsFile;
    Robots robots = Robots::Unread;
    std::deque<Target*> pending;
    int busy = 0;
    int delayMs = 0;
    Clock::time_point nextStart = Clock::time_point::min();
};

std::string LinkChecker::statusText(const Str& response, int status)
{
    const std::string text(static_cast<const char*>(response), static_cast<size_t>(response.len()));
    const size_t lineEnd = text.find_first_of("\r\n");
    const std::string line = text.substr(0, lineEnd);
    // The code of a status line sits at 9 to 11, so its words start at 13 or later: in "HTTP/1.1
    // 404 Not Found" they start at 13 with "Not Found". A line of 13 characters or fewer has no
    // words.
    const size_t words = line.size() > 13 ? line.find_first_not_of(' ', 13) : std::string::npos;
    const std::string code = std::to_string(status);
    return words == std::string::npos ? "Status " + code : line.substr(words) + " (" + code + ")";
}

LinkChecker::LinkChecker(const HttpSettings* settings, int workers, int perHost)
    : m_settings(settings)
    , m_workers(workers < 1 ? 1 : workers)
    , m_perHost(perHost < 1 ? 1 : perHost)
{
}

LinkChecker::~LinkChecker() = default;

std::string LinkChecker::key(const URL& url)
{
    Str text;
    url.getURLString(text, 0);
    return std::string(static_cast<const char*>(text), static_cast<size_t>(text.len()));
}

bool LinkChecker::add(const URL& url)
{
    if (!url.isWeb())
        return false;
    std::string address = key(url);
    if (m_index.count(address) != 0)
        return false;
    // The index holds positions in m_targets, and each Target lives in its own unique_ptr, so the
    // pointers queued on the hosts stay valid as the vector grows.
    m_index.emplace(std::move(address), m_targets.size());
    auto target = std::make_unique<Target>();
    target->url = url;
    std::unique_ptr<Host>& host = m_hosts[hostKey(url)];
    if (!host) {
        host = std::make_unique<Host>();
        host->robotsFile.setURL(url, Str("/robots.txt"));
    }
    target->host = host.get();
    host->pending.push_back(target.get());
    m_targets.push_back(std::move(target));
    return true;
}

const LinkChecker::Outcome* LinkChecker::outcome(const URL& url) const
{
    auto found = m_index.find(key(url));
    return found == m_index.end() ? nullptr : &m_targets[found->second]->outcome;
}

// The next piece of work for a host that may be asked now: its robots.txt
// when that is to be read first, else its next target. Empty when no host may
// be asked now (m_mutex held).
LinkChecker::Job LinkChecker::nextJob()
{
    const Clock::time_point now = Clock::now();
    for (auto& entry : m_hosts) {
        Host& host = *entry.second;
        // nextStart begins at the earliest time point, so the first request to a host never waits.
        if (host.pending.empty() || host.busy >= m_perHost || host.nextStart > now)
            continue;
        // While its robots.txt is being read, a host gives out no targets, so none starts before
        // its Crawl-delay is known. The read takes one of the host's busy slots.
        if (m_obeyCrawlDelay && host.robots != Host::Robots::Read) {
            if (host.robots == Host::Robots::Reading)
                continue;
            host.robots = Host::Robots::Reading;
            ++host.busy;
            return { nullptr, &host };
        }
        Target* target = host.pending.front();
        host.pending.pop_front();
        ++host.busy;
        // The delay runs from start to start: with delayMs 1500, a request taken at t holds the
        // next one back until t + 1.5 s, however long it runs.
        host.nextStart = now + std::chrono::milliseconds(host.delayMs);
        return { target, nullptr };
    }
    return {};
}

LinkChecker::Outcome LinkChecker::outcomeOf(const FetchAgent& agent)
{
    Outcome outcome;
    const int state = agent.state.load();
    if (state == AGENT_CANCELLED)
        return outcome;
    outcome.checked = true;
    if (state == AGENT_DONE) {
        outcome.status = agent.statusCode;
        // Codes under 100, including 0 when no status was read, count as broken along with 400 and
        // up.
        outcome.broken = agent.statusCode >= 400 || agent.statusCode < 100;
        outcome.text
            = agent.statusCode == 0 ? "Not an HTTP response" : statusText(agent.response, agent.statusCode);
        return outcome;
    }
    std::string text(static_cast<const char*>(agent.errorText), static_cast<size_t>(agent.errorText.len()));
    if (text.rfind(kErrorPrefix, 0) == 0)
        text.erase(0, sizeof kErrorPrefix - 1);
    outcome.broken = true;
    outcome.text = text.empty() ? "No answer" : text;
    return outcome;
}

void LinkChecker::check(FetchAgent& agent, Target& target)
{
    agent.recycle();
    agent.linkCheck = true;
    agent.fetchNow(target.url);
    Outcome outcome = outcomeOf(agent);
    std::lock_guard<std::mutex> lock(m_mutex);
    target.outcome = std::move(outcome);
    --target.host->busy;
    ++m_finished;
}

// A robots.txt that cannot be read sets no delay: the links are checked as
// they would be without it.
void LinkChecker::readRobots(FetchAgent& agent, Host& host)
{
    agent.recycle();
    agent.robotsFile = true;
    int delayMs = 0;
    if (agent.fetchNow(host.robotsFile) == 0 && agent.statusCode >= 200 && agent.statusCode < 300) {
        RobotsRules rules;
        rules.parse(agent.robotsBody, SiteExplorer::kRobotsToken);
        // Crawl-delay is in seconds, so 1.5 becomes 1500 ms.
        delayMs = static_cast<int>(rules.crawlDelay() * 1000);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    host.delayMs = delayMs;
    host.robots = Host::Robots::Read;
    --host.busy;
}

void LinkChecker::work(FetchAgent& agent)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // A worker ends once every target has been taken, not answered. The workers still holding
        // checks finish them, and run waits for m_finished.
        if (m_stopping || m_next == m_targets.size()) {
            --m_active;
            m_changed.notify_all();
            return;
        }
        const Job job = nextJob();
        if (!job.target && !job.robotsOf) {
            // Every host with addresses left is busy or held back by its delay.
            m_changed.wait_for(lock, std::chrono::milliseconds(50));
            continue;
        }
        // Only targets advance m_next; a robots.txt read leaves the host's targets queued.
        if (job.target)
            ++m_next;
        lock.unlock();
        if (job.target)
            check(agent, *job.target);
        else
            readRobots(agent, *job.robotsOf);
        lock.lock();
        m_changed.notify_all();
    }
}

void LinkChecker::run(const std::function<bool()>& keepGoing)
{
    m_agents.clear();
    std::vector<std::thread> threads;
    // Only as many workers start as there are untaken targets. With none, no thread starts and
    // both wait loops fall through at once.
    const size_t count = std::min(static_cast<size_t>(m_workers), m_targets.size() - m_next);
    for (size_t i = 0; i < count; ++i)
        m_agents.push_back(std::make_unique<FetchAgent>(m_settings));
    // Set before any thread starts, since a worker that finds nothing left decrements it right
    // away.
    m_active = count;
    for (size_t i = 0; i < count; ++i)
        threads.emplace_back([this, agent = m_agents[i].get()] { work(*agent); });
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_finished < m_targets.size() && m_active > 0) {
            m_changed.wait_for(lock, std::chrono::milliseconds(100));
            if (keepGoing && !keepGoing())
                break;
        }
        m_stopping = true;
        m_changed.notify_all();
        // An agent between two checks misses a stop, so it is asked again
        // until every worker has ended.
        while (m_active > 0) {
            for (auto& agent : m_agents)
                agent->requestStop();
            m_changed.wait_for(lock, std::chrono::milliseconds(50));
        }
    }
    // Joined only after the lock is released, since each worker takes it to decrement m_active on
    // its way out. The agents stay in m_agents until the next run.
    for (std::thread& thread : threads)
        thread.join();
}
