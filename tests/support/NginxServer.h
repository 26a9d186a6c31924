#pragma once

#include "TempDir.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// A real nginx (/usr/sbin/nginx, Debian package nginx-light) run by the tests
// as a child process on a free port of 127.0.0.1, or of [::1] only. Its configuration, pid file,
// logs, temporary folders and document root all live in one temporary folder
// that disappears with the object. nginx runs in the foreground as a single
// process ("daemon off; master_process off;") with keep-alive left on.
//
//     NginxServer nginx;
//     nginx.writeFile("index.html", "<html>...</html>");
//     ASSERT_TRUE(nginx.start()) << nginx.errorLog();
//     fetch(nginx.url("/index.html"));
class NginxServer {
public:
    // IPv4Second listens on 127.0.0.2: another host for tests of links that
    // leave a site.
    enum class Loopback { IPv4, IPv6, IPv4Second };

    explicit NginxServer(Loopback loopback = Loopback::IPv4);
    ~NginxServer(); // stops the server

    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // Writes the configuration and starts nginx, waiting (at most 10 s) until
    // it has bound every listener and each accepts connections; a chosen
    // port that another program took meanwhile is replaced by a fresh one. `serverDirectives` is pasted into
    // the server block (for example "location = /old.html { return 302 /new.html; }"), and into each TLS
    // listener's block, with "{port}" and "{tls_port}" replaced by the plain port and the first TLS
    // listener's port. False when nginx is missing or did not come up.
    bool start(const std::string& serverDirectives = "");
    // Ends nginx (SIGTERM, then SIGKILL after 5 s) and reaps it.
    void stop();
    bool running() const { return m_pid > 0; }

    // Before start(): adds a listener speaking TLS with this certificate and
    // key (PEM files), serving the same root, with `directives` of its own
    // (such as "ssl_protocols TLSv1.2;"); returns its index.
    int addTlsListener(
        const std::string& certFile, const std::string& keyFile, const std::string& directives = "");

    uint16_t port() const { return m_port; }
    uint16_t tlsPort(int listener = 0) const { return m_tls[static_cast<size_t>(listener)].port; }
    // "https://127.0.0.1:TLSPORT" + path.
    std::string tlsUrl(const std::string& path, int listener = 0) const;
    // The TLS listener's access log so far: one line per request nginx read.
    std::string accessLog(int listener = 0) const;
    // "http://127.0.0.1:PORT" or "http://[::1]:PORT", + path (path starts
    // with "/").
    std::string url(const std::string& path) const;
    // The document root and a file below it (sub-folders are created).
    std::string root() const;
    bool writeFile(const std::string& relativePath, const std::string& content) const;
    // Copies every regular file below `folder` into the document root, keeping
    // the relative paths; false when one could not be copied.
    bool copyTree(const std::string& folder) const;
    // The error log so far, for assertion messages.
    std::string errorLog() const;

    // True when the nginx executable exists, so tests can skip cleanly.
    static bool available();

    // A port of `address` (numeric) that was free a moment ago.
    static uint16_t pickFreePort(const char* address);
    // Chooses the port of each listener at start (the plain one, then the TLS
    // ones); for tests of the start itself. Null restores pickFreePort.
    using PortPicker = std::function<uint16_t(const char* address)>;
    void setPortPicker(PortPicker picker) { m_pickPort = std::move(picker); }

    struct TlsListener {
        std::string certFile;
        std::string keyFile;
        std::string directives;
        uint16_t port;
    };

private:
    enum class Launch { Ready, PortTaken, Failed };

    bool launch(const std::string& serverDirectives);
    Launch waitUntilReady();
    // Whether the error log of this launch says a port was taken.
    bool portTaken() const;
    bool pidFileNamesServer() const;
    bool everyListenerAccepts() const;

    // The loopback address nginx listens on, without brackets.
    const char* address() const
    {
        return m_loopback == Loopback::IPv6      ? "::1"
            : m_loopback == Loopback::IPv4Second ? "127.0.0.2"
                                                 : "127.0.0.1";
    }

    TempDir m_dir;
    Loopback m_loopback;
    pid_t m_pid = -1;
    uint16_t m_port = 0;
    std::vector<TlsListener> m_tls;
    PortPicker m_pickPort;
    size_t m_logStart = 0; // where this launch's lines of the error log begin
};
