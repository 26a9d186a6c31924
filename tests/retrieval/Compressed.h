#pragma once

// Compressed bodies for the exchange tests, made with zlib.
#include <zlib.h>

#include <string>

// `text` compressed with the window bits given: 16 + MAX_WBITS for gzip,
// MAX_WBITS for the zlib format, -MAX_WBITS for bare deflate data. `flush`
// Z_FINISH ends the stream; Z_FULL_FLUSH leaves it open.
inline std::string compressed(
    const std::string& text, int windowBits, int flush = Z_FINISH, z_stream* open = nullptr)
{
    z_stream own {};
    z_stream& z = open ? *open : own;
    if (!open)
        deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    out.resize(out.size() - z.avail_out);
    if (!open)
        deflateEnd(&z);
    return out;
}

inline std::string gzipped(const std::string& text)
{
    return compressed(text, 16 + MAX_WBITS);
}
