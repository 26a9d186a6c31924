#include "retrieval/DownloadJob.h"

#include "platform/ReplaceFile.h"
#include "retrieval/FetchAgent.h"
#include "retrieval/HttpSettings.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace {

// Body bytes gathered before they are written: few system calls for a large
// file, little memory for many downloads.
constexpr size_t kWriteChunk = 256 * 1024;
// Bytes written between two starts of their write-back to the disk.
constexpr uint64_t kWriteBackChunk = 16 * 1024 * 1024;

std::atomic<int> g_running { 0 };

const char kCutShort[] = "Error - Connection closed before the whole file arrived";

} // namespace

DownloadJob::DownloadJob(const URL& url, std::string targetPath, HttpSettings* settings)
    : m_url(url)
    , m_targetPath(std::move(targetPath))
    , m_settings(settings)
{
}

DownloadJob::~DownloadJob()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void DownloadJob::setCredentials(std::string user, std::string password)
{
    m_user = std::move(user);
    m_password = std::move(password);
    m_haveCredentials = true;
}

bool DownloadJob::start()
{
    if (m_state.load() != State::Ready)
        return false;
    if (!m_url.isWeb()) {
        finish(State::Failed, "Error - Only http and https addresses can be saved");
        return false;
    }
    m_file = std::make_unique<ReplaceFile>(m_targetPath);
    if (m_file->ready())
        m_fd = ::open(
            m_file->writePath().c_str(), O_WRONLY | O_CLOEXEC | (m_file->writesThrough() ? 0 : O_TRUNC));
    if (!m_file->ready() || m_fd < 0) {
        const std::string why = m_file->ready() ? std::strerror(errno) : m_file->problem();
        m_file.reset();
        finish(State::Failed, "Error - Cannot write " + m_targetPath + ": " + why);
        return false;
    }
    m_state.store(State::Running);
    m_counted = true;
    ++g_running;
    try {
        m_thread = std::thread([this] { threadBody(); });
    } catch (const std::system_error&) {
        ::close(m_fd);
        m_fd = -1;
        m_file.reset();
        finish(State::Failed, "Error - Couldn't launch thread");
        return false;
    }
    return true;
}

// Asks the agent to stop until the thread has ended: a stop that reaches the
// agent before its exchange began would be forgotten by the start.
void DownloadJob::cancel()
{
    if (m_state.load() != State::Running)
        return;
    m_aborted.store(true);
    while (!waitFor(20)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_agent)
            m_agent->requestStop();
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool DownloadJob::waitFor(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_ended.wait_for(
        lock, std::chrono::milliseconds(milliseconds), [this] { return m_state.load() != State::Running; });
}

DownloadJob::Progress DownloadJob::progress() const
{
    Progress now;
    now.state = m_state.load();
    now.written = m_written.load();
    now.total = m_total.load();
    return now;
}

std::string DownloadJob::failure() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

int DownloadJob::runningCount()
{
    return g_running.load();
}

void DownloadJob::threadBody()
{
    FetchAgent agent(m_settings);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_agent = &agent;
    }
    int result = m_aborted.load() ? 1 : exchange(agent);
    if (result != 0 && retryWithCredentials(agent))
        result = exchange(agent);
    const bool cancelled = m_aborted.load() && m_abortReason.empty();
    std::string failure = m_aborted.load() ? m_abortReason : checkComplete(agent, result);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_agent = nullptr;
    }
    ::close(m_fd);
    m_fd = -1;
    if (!cancelled && failure.empty() && !m_file->commit())
        failure = "Error - Cannot write " + m_targetPath + ": the file could not be put in place";
    // Without a commit the temporary file goes with it.
    m_file.reset();
    if (cancelled)
        finish(State::Cancelled, {});
    else
        finish(failure.empty() ? State::Succeeded : State::Failed, failure);
    if (m_finished)
        m_finished();
}

int DownloadJob::exchange(FetchAgent& agent)
{
    agent.fileDownload = true;
    // A redirect leads to the file it names, as written.
    agent.pathRule = URL::kPathAsWritten;
    return agent.fetchNow(m_url, &DownloadJob::sink, this);
}

// A Basic authentication demand is answered once: with the credentials given
// to the job, else with those the settings hold for the realm the server
// names. Nothing of the demand reached the file.
bool DownloadJob::retryWithCredentials(FetchAgent& agent)
{
    if (m_aborted.load() || agent.statusCode != 401 || agent.authRealm.len() == 0 || !m_settings)
        return false;
    const Str realm(agent.authRealm);
    Str user, password;
    if (m_haveCredentials) {
        if (m_settings->storeCredentials(realm, Str(m_user.c_str()), Str(m_password.c_str())) != 0)
            return false;
    } else if (m_settings->lookupCredentials(realm, user, password) != 0) {
        return false;
    }
    agent.recycle();
    agent.setRealm(realm);
    return true;
}

void DownloadJob::sink(void* context, const char* bytes, int length)
{
    static_cast<DownloadJob*>(context)->take(bytes, static_cast<size_t>(length));
}

// Every piece of the response in arrival order: the head is read up to its
// end wherever the pieces split it, the body after it is written.
void DownloadJob::take(const char* bytes, size_t length)
{
    if (m_aborted.load())
        return;
    const bool wasReading = m_head.state() == ResponseHeadReader::State::Reading;
    const size_t headBytes = m_head.feed(bytes, length);
    if (m_head.state() == ResponseHeadReader::State::Invalid) {
        abort("Error - The server's answer is not an HTTP response");
        return;
    }
    if (wasReading && m_head.state() == ResponseHeadReader::State::Complete) {
        if (m_head.statusCode() < 200 || m_head.statusCode() > 299) {
            abort("Error - " + m_head.statusLine());
            return;
        }
        m_total.store(m_head.contentLength());
    }
    if (headBytes < length && !writeOut(bytes + headBytes, length - headBytes))
        abort("Error - Cannot write " + m_targetPath + ": " + std::strerror(errno));
}

bool DownloadJob::writeOut(const char* bytes, size_t length)
{
    m_buffer.append(bytes, length);
    if (m_buffer.size() >= kWriteChunk && !flush())
        return false;
    m_written.fetch_add(length);
    return true;
}

bool DownloadJob::flush()
{
    size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    m_unsynced += m_buffer.size();
    m_buffer.clear();
    startWriteBack();
    return true;
}

// The file is synced to the disk before it replaces the target; starting the
// write-back of what was written while the rest still arrives leaves little
// for that last sync to wait for.
void DownloadJob::startWriteBack()
{
    if (m_unsynced < kWriteBackChunk)
        return;
    ::sync_file_range(
        m_fd, static_cast<off_t>(m_synced), static_cast<off_t>(m_unsynced), SYNC_FILE_RANGE_WRITE);
    m_synced += m_unsynced;
    m_unsynced = 0;
}

// Ends the download from its own thread: the rest of the response is not
// read and the file is not kept.
void DownloadJob::abort(const std::string& why)
{
    m_abortReason = why;
    m_aborted.store(true);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_agent)
        m_agent->requestStop();
}

// Why a finished exchange did not bring the whole file; empty when it did.
std::string DownloadJob::checkComplete(FetchAgent& agent, int result)
{
    if (result != 0)
        return agent.errorText.len() > 0 ? static_cast<const char*>(agent.errorText) : kCutShort;
    if (m_head.state() != ResponseHeadReader::State::Complete)
        return kCutShort;
    const int64_t total = m_total.load();
    if (total >= 0 && m_written.load() != static_cast<uint64_t>(total))
        return kCutShort;
    if (!flush())
        return "Error - Cannot write " + m_targetPath + ": " + std::strerror(errno);
    return {};
}

void DownloadJob::finish(State state, const std::string& failure)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failure = failure;
        m_state.store(state);
        if (m_counted) {
            m_counted = false;
            --g_running;
        }
    }
    m_ended.notify_all();
}
