// twpack: compresses or decompresses standard input to standard output in the
// implode format used by the system's compressed files.
//
//   twpack -c < plain > packed
//   twpack -d < packed > plain

#include "foundation/ImplodeCodec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The callbacks fill this when a system call fails, so that once the codec returns, main can tell
// a read or write failure from a format error.
struct Streams {
    bool readFailed = false;
    int readErrno = 0;
    bool writeFailed = false;
    int writeErrno = 0;
};

// Returns the count read, 0 at end of input, or -1 after recording errno; an interrupted read is
// retried.
int readStdin(unsigned char* buf, int size, void* param)
{
    Streams& s = *static_cast<Streams*>(param);
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, buf, static_cast<size_t>(size));
        if (n >= 0) {
            return static_cast<int>(n);
        }
        if (errno != EINTR) {
            s.readFailed = true;
            s.readErrno = errno;
            return -1;
        }
    }
}

// Writes until all size bytes are out, because write may take fewer; returns 0, or 1 after
// recording errno.
int writeStdout(const unsigned char* buf, int size, void* param)
{
    Streams& s = *static_cast<Streams*>(param);
    while (size > 0) {
        ssize_t n = ::write(STDOUT_FILENO, buf, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            s.writeFailed = true;
            s.writeErrno = errno;
            return 1;
        }
        buf += n;
        size -= static_cast<int>(n);
    }
    return 0;
}

void usage()
{
    std::fprintf(stderr,
        "usage: twpack -c < input > output   (compress)\n"
        "       twpack -d < input > output   (decompress)\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "-c") != 0 && std::strcmp(argv[1], "-d") != 0)) {
        usage();
        return 2;
    }
    // argv[1] is known to be -c or -d here, so its second character picks the direction.
    const bool compress = argv[1][1] == 'c';
    Streams streams;
    int result
        = compress ? implode(readStdin, writeStdout, &streams) : explode(readStdin, writeStdout, &streams);
    // Read failures are reported before write failures, and the codec's own result text is shown
    // only when neither stream failed. Usage errors exit with 2 and all other failures with 1.
    if (result != kImplodeOk) {
        if (streams.readFailed) {
            std::fprintf(
                stderr, "twpack: cannot read standard input: %s\n", std::strerror(streams.readErrno));
        } else if (streams.writeFailed) {
            std::fprintf(
                stderr, "twpack: cannot write standard output: %s\n", std::strerror(streams.writeErrno));
        } else {
            std::fprintf(stderr, "twpack: %s\n", implodeResultText(result));
        }
        return 1;
    }
    return 0;
}
