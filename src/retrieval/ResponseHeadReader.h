#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reads the head of an HTTP response that arrives in pieces split anywhere,
// and tells where its body begins. The head is the status line and the header
// lines up to the first empty line (CRLF CRLF, or LF LF as some servers send);
// only those lines are read, header names without regard to letter case, so a
// body that happens to hold "Content-Length: " changes nothing. The rules are
// those the response decoder frames bodies by: interim (1xx) responses are
// skipped, a Content-Length of digits only (repeated, always the same), and
// none at all under a transfer coding; a 101 or differing lengths make the
// head invalid.
class ResponseHeadReader {
public:
    enum class State {
        Reading, // the head has not ended yet
        Complete, // the head was read; every further byte is body
        Invalid, // not an HTTP response, or a head that never ends
    };

    static constexpr size_t maxHeadLength = 64 * 1024;
    static constexpr int maxInterimResponses = 32;

    // Takes the next piece and returns how many of its first bytes belong to
    // the head; the rest of the piece is body. All of it while the head is
    // being read (and once it is invalid), none once it is complete.
    size_t feed(const char* bytes, size_t length);

    State state() const { return m_state; }
    // Once complete: the three-digit status code.
    int statusCode() const { return m_status; }
    // Once complete: the body's announced length in bytes, or -1 when the head
    // announces none that holds (none, unreadable, or chunked coding).
    long long contentLength() const { return m_contentLength; }
    // Once complete: the status line without its line end.
    const std::string& statusLine() const { return m_statusLine; }

    // Index just past the empty line (LF LF or LF CR LF) that ends a head,
    // searching from `from`; npos when there is none.
    static size_t headEnd(std::string_view text, size_t from);

private:
    void checkStart();
    void parse(size_t end);

    State m_state = State::Reading;
    std::string m_head;
    int m_status = 0;
    int m_interimResponses = 0;
    long long m_contentLength = -1;
    std::string m_statusLine;
};
