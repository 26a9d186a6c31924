#include "retrieval/ContentDecoder.h"

#include <zlib.h>

#include <algorithm>

namespace {

const int gzipWindow = 16 + MAX_WBITS;
const int zlibWindow = MAX_WBITS;
const int bareDeflateWindow = -MAX_WBITS;

// The two bytes that open data in the zlib format: deflate with a window of
// at most 32 KiB, and a header check that is a multiple of 31.
bool opensZlibData(unsigned char first, unsigned char second)
{
    return (first & 0x0F) == Z_DEFLATED && (first >> 4) <= 7 && (first * 256 + second) % 31 == 0;
}

} // namespace

ContentDecoder::ContentDecoder(Coding coding, size_t maxDecodedBytes)
    : m_coding(coding)
    , m_limit(maxDecodedBytes)
    , m_stream(std::make_unique<z_stream_s>())
{
}

ContentDecoder::~ContentDecoder()
{
    if (m_started)
        inflateEnd(m_stream.get());
}

bool ContentDecoder::codingOf(const std::string& value, Coding& coding)
{
    if (value == "gzip" || value == "x-gzip") {
        coding = Coding::Gzip;
        return true;
    }
    if (value == "deflate") {
        coding = Coding::Deflate;
        return true;
    }
    return false;
}

bool ContentDecoder::start(int windowBits)
{
    if (m_started)
        return inflateReset2(m_stream.get(), windowBits) == Z_OK;
    *m_stream = z_stream_s {};
    m_started = inflateInit2(m_stream.get(), windowBits) == Z_OK;
    return m_started;
}

ContentDecoder::Status ContentDecoder::feed(const char* data, size_t length, std::string& out)
{
    if (length == 0 || m_status == Status::Damaged || m_status == Status::TooLarge)
        return m_status;
    m_receivedAny = true;
    while (length > 0 && !m_ignoreRest && (m_status == Status::More || m_status == Status::Done)) {
        const size_t used = m_inStream ? inflateSome(data, length, out) : openStream(data, length, out);
        data += used;
        length -= used;
    }
    return m_status;
}

size_t ContentDecoder::openStream(const char* data, size_t length, std::string& out)
{
    const size_t taken = std::min(length, 2 - m_lead.size());
    m_lead.append(data, taken);
    if (m_lead.size() < 2)
        return taken;
    if (!beginStream())
        return taken;
    std::string lead;
    lead.swap(m_lead);
    inflateSome(lead.data(), lead.size(), out);
    return taken;
}

// A stream's first two bytes decide how it is read: deflate tells the zlib
// format from bare data by them; after a gzip member, only the gzip magic
// begins another (anything else, such as zero padding, ends the data).
bool ContentDecoder::beginStream()
{
    const auto first = static_cast<unsigned char>(m_lead[0]);
    const auto second = static_cast<unsigned char>(m_lead[1]);
    int windowBits = gzipWindow;
    if (m_coding == Coding::Deflate)
        windowBits = opensZlibData(first, second) ? zlibWindow : bareDeflateWindow;
    if (m_streams > 0 && (m_coding == Coding::Deflate || first != 0x1f || second != 0x8b)) {
        m_ignoreRest = true;
        return false;
    }
    if (!start(windowBits)) {
        m_status = Status::Damaged;
        return false;
    }
    ++m_streams;
    m_inStream = true;
    m_status = Status::More;
    return true;
}

size_t ContentDecoder::inflateSome(const char* data, size_t length, std::string& out)
{
    unsigned char buffer[16384];
    z_stream_s& z = *m_stream;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(length);
    while (m_status == Status::More) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        const int result = inflate(&z, Z_NO_FLUSH);
        const size_t made = sizeof buffer - z.avail_out;
        if (made > m_limit - m_produced) {
            m_status = Status::TooLarge;
            break;
        }
        out.append(reinterpret_cast<const char*>(buffer), made);
        m_produced += made;
        if (result == Z_STREAM_END) {
            m_status = Status::Done;
            m_inStream = false;
        } else if (result == Z_BUF_ERROR || (result == Z_OK && z.avail_in == 0 && z.avail_out != 0)) {
            break; // everything given is used: more input is needed
        } else if (result != Z_OK) {
            m_status = Status::Damaged;
        }
    }
    return m_status == Status::More || m_status == Status::Done ? length - z.avail_in : length;
}
