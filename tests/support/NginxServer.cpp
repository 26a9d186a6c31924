/*
 * Runs nginx as a child process for tests: it writes a configuration into a temporary folder,
 * forks and execs nginx, then polls until it serves. start() drives launch() and waitUntilReady(),
 * retrying up to ten times with fresh ports when this launch's error log reports a taken address.
 * launch() picks the ports, fills the "{port}" and "{tls_port}" marks, writes nginx.conf and
 * records the error log's length so later checks read only new lines. m_pid is the shared state:
 * positive while a child exists, reset to -1 by stop() or when waitUntilReady() reaps an exited
 * child.
 */
#include "NginxServer.h"

#include "platform/Socket.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char* const nginxPath = "/usr/sbin/nginx";

// The directives with "{port}" and "{tls_port}" replaced by the ports chosen
// for this launch, so redirects can name the other listener.
std::string withPorts(std::string text, uint16_t port, uint16_t tlsPort)
{
    // "{port}" never occurs inside "{tls_port}", so the two replacements do not interfere.
    const std::pair<std::string, uint16_t> marks[] = { { "{port}", port }, { "{tls_port}", tlsPort } };
    for (const auto& [mark, value] : marks) {
        // Searching on from the replacement's start is sound because the inserted digits hold no
        // mark: "{port}/{port}" with port 8080 becomes "8080/8080".
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.replace(at, mark.size(), std::to_string(value));
    }
    return text;
}

// One server block per TLS listener, with the same root and directives as
// the plain one and an access log of its own.
std::string tlsServers(const std::string& prefix, const std::string& root,
    const std::vector<NginxServer::TlsListener>& listeners, const std::string& directives)
{
    std::ostringstream c;
    // Each log is named by the listener's index, which is the number accessLog(i) reads back; the
    // listener's own directives come before the shared ones.
    for (size_t i = 0; i < listeners.size(); ++i) {
        c << "    server {\n"
             "        listen 127.0.0.1:"
          << listeners[i].port << " ssl;\n"
          << "        server_name localhost;\n"
             "        ssl_certificate "
          << listeners[i].certFile << ";\n"
          << "        ssl_certificate_key " << listeners[i].keyFile << ";\n"
          << "        access_log " << prefix << "/access-" << i << ".log;\n"
          << "        root " << root << ";\n"
          << "        " << listeners[i].directives << "\n"
          << "        " << directives << "\n"
          << "    }\n";
    }
    return c.str();
}

// "127.0.0.1:PORT" or "[::1]:PORT"; nginx listens on an IPv6 address for
// IPv6 only.
std::string listenAddress(const char* address, uint16_t port)
{
    return SocketAddress::fromNumeric(address, port).text();
}

std::string configuration(const std::string& prefix, const std::string& root, const std::string& listen,
    const std::string& serverDirectives, const std::string& tlsBlocks)
{
    std::ostringstream c;
    // With daemon and master process off, the forked child is nginx itself, so its pid is m_pid
    // and the pid file should name it; every file nginx writes goes under the prefix.
    c << "daemon off;\n"
         "master_process off;\n"
         "worker_processes 1;\n"
         "pid "
      << prefix << "/nginx.pid;\n"
      << "error_log " << prefix << "/error.log warn;\n"
      << "events { worker_connections 1024; }\n"
         "http {\n"
         "    access_log off;\n"
         "    client_body_temp_path "
      << prefix << "/tmp/body;\n"
      << "    proxy_temp_path " << prefix << "/tmp/proxy;\n"
      << "    fastcgi_temp_path " << prefix << "/tmp/fastcgi;\n"
      << "    uwsgi_temp_path " << prefix << "/tmp/uwsgi;\n"
      << "    scgi_temp_path " << prefix << "/tmp/scgi;\n"
      << "    types { text/html html htm shtml; text/plain txt; image/gif gif; image/png png; "
         "image/jpeg jpg; }\n"
         "    default_type application/octet-stream;\n"
         "    keepalive_timeout 65;\n"
         "    if_modified_since before;\n"
         "    server {\n"
         "        listen "
      << listen << ";\n"
      << "        server_name localhost;\n"
         "        root "
      << root << ";\n"
      << "        " << serverDirectives << "\n"
      << "    }\n"
      << tlsBlocks << "}\n";
    return c.str();
}

} // namespace

NginxServer::NginxServer(Loopback loopback)
    : m_dir("tw-nginx")
    , m_loopback(loopback)
{
    // The placeholder files make the document root and the tmp folder exist before nginx is
    // started.
    m_dir.write("www/.keep", "");
    m_dir.write("tmp/.keep", "");
}

NginxServer::~NginxServer()
{
    stop();
}

// Bound to port 0 and let go: another program may take the port before
// nginx does, which start() notices.
uint16_t NginxServer::pickFreePort(const char* address)
{
    Socket probe;
    // A port of 0 tells launch() that the address cannot be bound.
    if (!probe.listen(SocketAddress::fromNumeric(address, 0)))
        return 0;
    return probe.localPort();
}

bool NginxServer::available()
{
    return ::access(nginxPath, X_OK) == 0;
}

std::string NginxServer::url(const std::string& path) const
{
    return "http://" + listenAddress(address(), m_port) + path;
}

int NginxServer::addTlsListener(
    const std::string& certFile, const std::string& keyFile, const std::string& directives)
{
    m_tls.push_back({ certFile, keyFile, directives, 0 });
    // The index is the listener's position in m_tls; its port stays 0 until launch() picks one.
    return static_cast<int>(m_tls.size()) - 1;
}

std::string NginxServer::tlsUrl(const std::string& path, int listener) const
{
    return "https://127.0.0.1:" + std::to_string(tlsPort(listener)) + path;
}

std::string NginxServer::accessLog(int listener) const
{
    // Empty while nginx has not created this listener's log.
    std::ifstream in(m_dir.file("access-" + std::to_string(listener) + ".log"));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string NginxServer::root() const
{
    return m_dir.file("www");
}

bool NginxServer::writeFile(const std::string& relativePath, const std::string& content) const
{
    return m_dir.write("www/" + relativePath, content);
}

bool NginxServer::copyTree(const std::string& folder) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    // An unreadable folder sets `error`, which stops the walk and makes the result false.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file())
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        // `!in` catches a file that could not be opened or read; writeFile creates the sub-folders
        // of the relative path.
        if (!in || !writeFile(it->path().lexically_relative(folder).string(), content.str()))
            return false;
    }
    return !error;
}

std::string NginxServer::errorLog() const
{
    std::ifstream in(m_dir.file("error.log"));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool NginxServer::start(const std::string& serverDirectives)
{
    // An empty path means the temporary folder could not be made.
    if (running() || !available() || m_dir.path().empty())
        return false;
    // Another program may take a chosen port before nginx binds it; nginx
    // then fails, and fresh ports make that harmless.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // A failed launch() (no port, configuration not written, fork failed) counts as Failed,
        // which ends start() without a retry.
        const Launch outcome = launch(serverDirectives) ? waitUntilReady() : Launch::Failed;
        if (outcome == Launch::Ready)
            return true;
        // Kills a half-started child before the next attempt or the return; it does nothing when
        // waitUntilReady() has already reaped it.
        stop();
        if (outcome != Launch::PortTaken)
            return false;
    }
    return false;
}

bool NginxServer::launch(const std::string& serverDirectives)
{
    // Ports are picked again on each attempt, so a retry gets fresh ones; a picker set by a test
    // takes the place of pickFreePort.
    const PortPicker pick = m_pickPort ? m_pickPort : pickFreePort;
    m_port = pick(address());
    if (m_port == 0)
        return false;
    for (TlsListener& listener : m_tls) {
        listener.port = pick("127.0.0.1");
        if (listener.port == 0)
            return false;
    }
    std::string prefix = m_dir.path();
    // Only the first TLS listener's port fills "{tls_port}"; with no TLS listener it becomes 0.
    std::string directives = withPorts(serverDirectives, m_port, m_tls.empty() ? 0 : m_tls[0].port);
    if (!m_dir.write("nginx.conf",
            configuration(prefix, root(), listenAddress(address(), m_port), directives,
                tlsServers(prefix, root(), m_tls, directives))))
        return false;
    // The error log lives on across attempts; its size now lets portTaken() ignore "Address
    // already in use" lines of earlier ones.
    m_logStart = errorLog().size();
    // Built before fork so the child only passes ready strings to execl and allocates nothing
    // between fork and exec.
    std::string conf = m_dir.file("nginx.conf");
    std::string log = m_dir.file("error.log");
    pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        execl(nginxPath, "nginx", "-p", prefix.c_str(), "-c", conf.c_str(), "-e", log.c_str(),
            static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit skips the parent's atexit handlers and stdio
        // flushing, and the parent then sees the exit as Failed.
        _exit(127);
    }
    m_pid = pid;
    return true;
}

// nginx writes its pid file once it has bound every listener, and ends when
// it cannot bind one. Until the pid file names it, a connection that
// succeeds may reach whoever holds the port; after that, each listener must
// accept a connection too.
NginxServer::Launch NginxServer::waitUntilReady()
{
    using namespace std::chrono;
    auto deadline = steady_clock::now() + seconds(10);
    while (steady_clock::now() < deadline) {
        int status = 0;
        // The exited child is reaped here, so m_pid is cleared at once and stop() will not signal
        // a pid that may be reused.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return portTaken() ? Launch::PortTaken : Launch::Failed;
        }
        // nginx tries a taken port for a few seconds before it gives up.
        if (portTaken())
            return Launch::PortTaken;
        // The pid file is checked first: before nginx writes it, a successful connection may reach
        // whoever holds the port.
        if (pidFileNamesServer() && everyListenerAccepts())
            return Launch::Ready;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return Launch::Failed;
}

bool NginxServer::portTaken() const
{
    // Searches only from m_logStart, where this launch's lines begin.
    return errorLog().find("Address already in use", m_logStart) != std::string::npos;
}

bool NginxServer::pidFileNamesServer() const
{
    std::ifstream in(m_dir.file("nginx.pid"));
    long pid = 0;
    // A missing or unparsable file, or a pid of another process, gives false.
    return static_cast<bool>(in >> pid) && pid == m_pid;
}

bool NginxServer::everyListenerAccepts() const
{
    // The plain listener uses its own address family; TLS listeners are probed on 127.0.0.1.
    std::vector<SocketAddress> listeners { SocketAddress::fromNumeric(address(), m_port) };
    for (const TlsListener& listener : m_tls)
        listeners.push_back(SocketAddress::fromNumeric("127.0.0.1", listener.port));
    for (const SocketAddress& at : listeners) {
        Socket probe;
        probe.setTimeout(200);
        // One listener that refuses makes the check false, so waitUntilReady() keeps polling.
        if (!probe.open(at.family()) || probe.connect(at) != SocketResult::Ok)
            return false;
    }
    return true;
}

void NginxServer::stop()
{
    // Nothing to do when no child is known: never started, or already reaped.
    if (m_pid <= 0)
        return;
    using namespace std::chrono;
    ::kill(m_pid, SIGTERM);
    auto deadline = steady_clock::now() + seconds(5);
    int status = 0;
    // waitpid returns 0 while the child runs; its pid or -1 ends the wait.
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        // After 5 s SIGKILL, which cannot be ignored, and a blocking wait reap the child.
        if (steady_clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    m_pid = -1;
}
