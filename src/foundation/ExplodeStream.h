#pragma once

#include "foundation/ImplodeCodec.h"

#include <memory>

// Decompresses an implode stream on demand: the output comes out as the
// reader asks for it, and the compressed input is pulled through the read
// callback only as far as that needs. Only a fixed work area is held, so a
// stream that would unpack to gigabytes costs no more than the part that is
// read. explode() is this stream pushed to a write callback.
class ExplodeStream {
public:
    ExplodeStream(ImplodeReadFn read, void* param);
    ~ExplodeStream();
    ExplodeStream(const ExplodeStream&) = delete;
    ExplodeStream& operator=(const ExplodeStream&) = delete;

    // Reads and checks the two header bytes; kImplodeOk or the failure. The
    // other calls fail until this succeeded.
    int start();
    // The next decompressed bytes, at most `max` of them: points `data` at
    // them (valid until the next call) and returns their count; 0 at the end
    // of the data, -1 after a failure (see result()).
    int next(const unsigned char*& data, int max);
    // As next(), copying into `buf`.
    int read(unsigned char* buf, int n);
    // True when every byte was taken and the stream ended with its end code;
    // false while output remains and after a failure. Decodes ahead as far as
    // needed to tell, keeping what it finds for the next read.
    bool atEnd();
    // kImplodeOk, or the first failure.
    int result() const { return m_result; }

private:
    struct Work;
    // Makes output available unless the data ended or failed.
    void produce();

    std::unique_ptr<Work> m_work;
    ImplodeReadFn m_read;
    void* m_param;
    int m_result = kImplodeOk;
    bool m_started = false;
    bool m_ended = false; // the end code was read
};
