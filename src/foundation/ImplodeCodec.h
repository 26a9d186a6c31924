#pragma once

#include <cstddef>
#include <vector>

// Streaming compressor and decompressor for the implode format (see
// ImplodeFormat.h). Both pull their input through a read callback and push
// their output through a write callback, and hold only a fixed work area,
// allocated per call, whatever the size of the data.

// Fills buf with up to size bytes. Returns the number of bytes stored, 0 at the
// end of the input, or a negative number when reading failed.
using ImplodeReadFn = int (*)(unsigned char* buf, int size, void* param);

// Takes all size bytes of buf. Returns 0 on success, non-zero when the bytes
// could not be written; the codec then stops and reports kImplodeWriteError.
using ImplodeWriteFn = int (*)(const unsigned char* buf, int size, void* param);

enum ImplodeResult : int {
    kImplodeOk = 0,
    kImplodeBadLiteralMode = 1, // first header byte is neither 0 nor 1
    kImplodeBadDictionarySize = 2, // second header byte is not 4, 5 or 6
    kImplodeBadDistance = 3, // a match reaches before the start of the output
    kImplodeTruncated = 4, // the input ends before the end-of-data code
    kImplodeReadError = 5,
    kImplodeWriteError = 6,
    kImplodeNoMemory = 7,
    kImplodeBadOptions = 8,
};

// How the compressor codes its output. The defaults (binary literals, a
// 2048-byte dictionary) are what the system's compressed files use.
struct ImplodeOptions {
    int literalMode = 0; // 0 binary, 1 ASCII (coded literals)
    int dictionarySize = 2048; // 1024, 2048 or 4096
};

// Compresses everything the read callback delivers. Returns kImplodeOk or the
// first failure.
int implode(ImplodeReadFn read, ImplodeWriteFn write, void* param, const ImplodeOptions& options = {});

// Decompresses one stream in any literal mode and dictionary size. Returns
// kImplodeOk once the end-of-data code has been read and all output written.
int explode(ImplodeReadFn read, ImplodeWriteFn write, void* param);

// A short English description of a result code.
const char* implodeResultText(int result);

// In-memory forms of the above. explodeBytes fails with kImplodeWriteError
// when the output would grow beyond maxOutput bytes.
int implodeBytes(const unsigned char* data, size_t size, std::vector<unsigned char>& out,
    const ImplodeOptions& options = {});
int explodeBytes(const unsigned char* data, size_t size, std::vector<unsigned char>& out, size_t maxOutput);
