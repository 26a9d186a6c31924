#pragma once

#include "retrieval/ChunkedDecoder.h"

#include <cstddef>
#include <string>

// Turns the bytes of an HTTP response, as they arrive, into the response the
// rest of the system sees: the status line and headers exactly as received,
// then the body with any chunked transfer coding removed. Text that does not
// begin like an HTTP response ("HTTP/"), or whose head exceeds 64 KiB without
// ending, is passed on unchanged.
class ResponseDecoder {
public:
    enum class Status { More, Done, Malformed };

    // Appends what can be handed on so far to `out`. Done means a chunked body
    // ended (the rest of the connection carries nothing for us).
    Status feed(const char* data, size_t length, std::string& out);
    // Called when the peer closed: releases a head still being collected.
    void finish(std::string& out);

    bool headComplete() const { return m_phase != Phase::Head; }
    bool chunked() const { return m_chunked; }
    // The announced Content-Length, or -1 when there is none.
    long long contentLength() const { return m_contentLength; }

    static const size_t maxHeadLength = 64 * 1024;

private:
    enum class Phase { Head, Body, Raw };

    Status body(const char* data, size_t length, std::string& out);
    void parseHead(const std::string& head);

    Phase m_phase = Phase::Head;
    std::string m_head;
    bool m_chunked = false;
    long long m_contentLength = -1;
    ChunkedDecoder m_chunks;
};
