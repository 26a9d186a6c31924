#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct z_stream_s;

// Undoes the content coding of a response body as it arrives: gzip (RFC 1952,
// every member of a file made of several, as gzip itself reads them) or
// deflate (the zlib format of RFC 1950, or bare deflate data as some servers
// send it). The decoded text is bounded: a small body that inflates without
// end stops at the limit instead of filling memory.
class ContentDecoder {
public:
    enum class Coding { Gzip, Deflate };
    // Done: the compressed data ended (bytes after it are ignored, unless
    // they begin another gzip member, which is inflated in turn). Damaged:
    // the data is not what its coding says. TooLarge: the decoded text
    // would pass the limit.
    enum class Status { More, Done, Damaged, TooLarge };

    ContentDecoder(Coding coding, size_t maxDecodedBytes);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // The coding a Content-Encoding value (lower case, trimmed) names; false
    // for none, "identity" and codings this decoder does not know.
    static bool codingOf(const std::string& value, Coding& coding);

    // Appends what `length` bytes decode to to `out`.
    Status feed(const char* data, size_t length, std::string& out);
    Status status() const { return m_status; }
    // Whether any compressed byte arrived (an empty body is no stream).
    bool receivedAny() const { return m_receivedAny; }

private:
    bool start(int windowBits);
    // Takes the first two bytes of a stream into m_lead; once both are there,
    // opens the stream (or, after a gzip member, the next member, or decides
    // that the rest is not one). Returns the bytes taken.
    size_t openStream(const char* data, size_t length, std::string& out);
    bool beginStream();
    // Inflates until the input is used up or the stream ends; returns the
    // bytes taken.
    size_t inflateSome(const char* data, size_t length, std::string& out);

    Coding m_coding;
    size_t m_limit;
    size_t m_produced = 0;
    Status m_status = Status::More;
    std::unique_ptr<z_stream_s> m_stream;
    bool m_started = false;
    bool m_receivedAny = false;
    bool m_inStream = false; // between a stream's first bytes and its end
    bool m_ignoreRest = false; // the data ended; what follows is not read
    int m_streams = 0; // streams (gzip members) begun
    std::string m_lead; // a stream's first bytes, until its format is known
};
