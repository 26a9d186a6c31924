#pragma once

#include "retrieval/ChunkedDecoder.h"
#include "retrieval/ContentDecoder.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Turns the bytes of an HTTP response, as they arrive, into the response the
// rest of the system sees: the status line and headers exactly as received,
// then the body with any chunked transfer coding removed. Interim (1xx)
// responses before the final one are read and dropped; a 101 ends the
// exchange. The body ends where its framing says (RFC 9112, section 6.3): at
// the end of the chunked coding when chunked is the last transfer coding,
// after Content-Length bytes (the same value however often it is repeated;
// differing values are a framing error), at once for 204 and 304, otherwise
// when the peer closes. Text that does not begin like an HTTP response
// ("HTTP/"), or whose head exceeds 64 KiB without ending, is passed on
// unchanged until the close. With decodeContent(), a body in the gzip or
// deflate coding, or in several of them stacked, is also inflated; the head
// stays as received.
class ResponseDecoder {
public:
    // Done: the message is complete (what follows on the connection is not
    // ours). Malformed: the framing cannot be read (problem() may say why).
    // Truncated: the peer closed before the framing said the body ends.
    // Damaged: the compressed body is not what its coding says, or ended
    // early. TooLarge: the inflated body would pass the limit.
    enum class Status { More, Done, Malformed, Truncated, Damaged, TooLarge };

    // Inflates gzip and deflate bodies, at most `maxDecodedBytes` of them.
    // Called before the first feed.
    void decodeContent(size_t maxDecodedBytes) { m_decodedLimit = maxDecodedBytes; }

    // Appends what can be handed on so far to `out`. Bytes after Done are
    // ignored.
    Status feed(const char* data, size_t length, std::string& out);
    // Called when the peer closed: releases a head still being collected and
    // says whether the message was complete (Done) or cut short (Truncated).
    Status finish(std::string& out);

    bool headComplete() const { return m_phase != Phase::Head; }
    bool chunked() const { return m_framing == Framing::Chunked; }
    // The announced Content-Length, or -1 when there is none.
    long long contentLength() const { return m_contentLength; }
    // Bytes of the status line and headers, blank line included, once they
    // were read; 0 for text passed on unchanged.
    size_t headLength() const { return m_headLength; }
    // Whether bytes arrived after the end of the message (they belong to no
    // response of ours, so the connection cannot carry another).
    bool overran() const { return m_overran; }
    // Whether the head lets the connection carry another exchange: an
    // HTTP/1.1 response whose Connection header does not say "close" and
    // whose framing leaves no doubt (not both Content-Length and
    // Transfer-Encoding, no body announced for a 204 or 304).
    bool keepsConnection() const { return m_keepsConnection; }
    // Why the response is Malformed, as a message for the user; empty when
    // only the chunked coding was damaged.
    const std::string& problem() const { return m_problem; }
    // The "timeout=" of a Keep-Alive header in seconds, or -1 when none.
    int keepAliveSeconds() const { return m_keepAliveSeconds; }

    static const size_t maxHeadLength = 64 * 1024;
    // Interim responses accepted before the final one.
    static const int maxInterimResponses = 32;
    // Content codings undone one after the other.
    static const size_t maxStackedCodings = 4;

private:
    enum class Phase { Head, Body, Raw, Complete };
    enum class Framing { UntilClose, Chunked, Length, None };

    Status readHead(size_t searchFrom, std::string& out);
    Status refuse(const char* problem);
    Status body(const char* data, size_t length, std::string& out);
    Status lengthBody(const char* data, size_t length, std::string& out);
    Status chunkedBody(const char* data, size_t length, std::string& out);
    void parseHead(const std::string& head);
    void chooseFraming(const std::string& head);
    void chooseContentCoding(const std::string& head);
    Status passRaw(std::string& out);
    // Hands body bytes on, inflated when the body has a content coding.
    Status emit(const char* data, size_t length, std::string& out);
    // At the end of the message: whether the compressed data, if any, ended
    // too.
    Status ended(Status framing) const;

    Phase m_phase = Phase::Head;
    Framing m_framing = Framing::UntilClose;
    std::string m_head;
    long long m_contentLength = -1;
    size_t m_headLength = 0;
    bool m_overran = false;
    bool m_keepsConnection = false;
    int m_keepAliveSeconds = -1;
    unsigned long long m_remaining = 0;
    ChunkedDecoder m_chunks;
    size_t m_decodedLimit = 0; // 0: bodies are handed on as they are coded
    int m_interimResponses = 0;
    std::string m_problem;
    // The content codings to undo, the last one applied first.
    std::vector<std::unique_ptr<ContentDecoder>> m_content;
    std::string m_stage; // what one coding gave the next
    std::string m_chunkData;
};
