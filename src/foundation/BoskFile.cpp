#include "foundation/BoskFile.h"

#include "foundation/ExplodeStream.h"
#include "foundation/ImplodeCodec.h"
#include "foundation/MemBlock.h"
#include "platform/TempFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Blocks of a length-prefixed MemBlock are read in pieces of this size, so the
// memory used follows the bytes actually in the file, not the length it claims.
constexpr int kBlockPiece = 65536;

void putLittleEndian32(unsigned char* p, unsigned v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

unsigned getLittleEndian32(const unsigned char* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8 | unsigned(p[2]) << 16 | unsigned(p[3]) << 24;
}

} // namespace

// Read and write callbacks of the codec over the file classes. Read errors and
// write errors stop the codec, so a damaged source or a full disk is reported
// as a failure rather than as a short but valid result.
struct BoskFileCodecIo {
    InputBoskFile* in;
    OutputBoskFile* out;

    static int read(unsigned char* buf, int size, void* param)
    {
        return static_cast<BoskFileCodecIo*>(param)->in->readRaw(buf, size);
    }
    // The compressed bytes of an InputBoskFile that decompresses as it reads.
    static int readPacked(unsigned char* buf, int size, void* param)
    {
        return static_cast<InputBoskFile*>(param)->readRaw(buf, size);
    }
    static int write(const unsigned char* buf, int size, void* param)
    {
        return static_cast<BoskFileCodecIo*>(param)->out->write(buf, size);
    }
};

// ---- BoskFile

BoskFile::~BoskFile()
{
    close();
}

void BoskFile::close()
{
    if (m_fd >= 0) {
        // Closing the last descriptor of the open file releases its lock.
        ::close(m_fd);
        m_fd = -1;
    }
}

int BoskFile::openLocked(const Str& name, int flags)
{
    close();
    if (name.len() == 0) {
        return 1;
    }
    int fd;
    do {
        fd = ::open(name, flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return 1;
    }
    return adopt(fd);
}

int BoskFile::adopt(int fd)
{
    close();
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return 1;
    }
    m_fd = fd;
    return 0;
}

// ---- InputBoskFile

InputBoskFile::InputBoskFile() = default;

InputBoskFile::InputBoskFile(const Str& name)
{
    open(name);
}

InputBoskFile::~InputBoskFile()
{
    close();
}

int InputBoskFile::open(const Str& name)
{
    m_unpack.reset();
    if (openLocked(name, O_RDONLY) != 0) {
        return 1;
    }
    // A folder opens for reading on POSIX but is not a file to read.
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close();
        return 1;
    }
    return 0;
}

int InputBoskFile::readSome(void* buf, int n)
{
    if (!m_unpack) {
        return readRaw(buf, n);
    }
    if (m_fd < 0 || buf == nullptr || n < 0) {
        return -1;
    }
    return m_unpack->read(static_cast<unsigned char*>(buf), n);
}

int InputBoskFile::readRaw(void* buf, int n)
{
    if (m_fd < 0 || buf == nullptr || n < 0) {
        return -1;
    }
    char* p = static_cast<char*>(buf);
    int total = 0;
    while (total < n) {
        ssize_t r = ::read(m_fd, p + total, static_cast<size_t>(n - total));
        if (r < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes already read are delivered; the error shows on the next call.
            return total > 0 ? total : -1;
        }
        if (r == 0) {
            break;
        }
        total += static_cast<int>(r);
    }
    return total;
}

int InputBoskFile::read(void* buf, int n, int* got)
{
    int r = readSome(buf, n);
    if (r <= 0) {
        return 1;
    }
    if (got) {
        *got = r;
    }
    return 0;
}

int InputBoskFile::read(Str& s, int n, int* got)
{
    if (n < 0) {
        return 1;
    }
    std::unique_ptr<char[]> buf(new (std::nothrow) char[static_cast<size_t>(n) + 2]());
    if (!buf || read(buf.get(), n, got) != 0) {
        return 1;
    }
    s = buf.get();
    return 0;
}

int InputBoskFile::readExact(void* buf, int n)
{
    if (n == 0) {
        return m_fd >= 0 ? 0 : 1;
    }
    return readSome(buf, n) == n ? 0 : 1;
}

int InputBoskFile::read(MemBlock& m, unsigned maxLength)
{
    m.clear();
    unsigned char count[4];
    if (readExact(count, 4) != 0) {
        return 1;
    }
    // A length with the top bit set cannot have been written by
    // OutputBoskFile::write(const MemBlock&); the file is damaged.
    const unsigned length = getLittleEndian32(count);
    if (length > 0x7FFFFFFFu || length > maxLength) {
        return 1;
    }
    if (length > 0) {
        const int piece = length < unsigned(kBlockPiece) ? static_cast<int>(length) : kBlockPiece;
        std::unique_ptr<char[]> scratch(new (std::nothrow) char[piece]);
        if (!scratch) {
            return 1;
        }
        for (unsigned left = length; left > 0;) {
            int n = left < unsigned(piece) ? static_cast<int>(left) : piece;
            if (readExact(scratch.get(), n) != 0) {
                m.clear();
                return 1;
            }
            m.cat(scratch.get(), n);
            left -= static_cast<unsigned>(n);
        }
    }
    m.getstart();
    return 0;
}

int InputBoskFile::openCompressed(const Str& name)
{
    if (open(name) != 0) {
        return 1;
    }
    auto unpack = std::make_unique<ExplodeStream>(BoskFileCodecIo::readPacked, this);
    if (unpack->start() != kImplodeOk) {
        close();
        return 1;
    }
    m_unpack = std::move(unpack);
    return 0;
}

int InputBoskFile::atEnd()
{
    if (m_fd < 0) {
        return 0;
    }
    if (m_unpack) {
        return m_unpack->atEnd() ? 1 : 0;
    }
    struct stat st;
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    return ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode) && at == st.st_size ? 1 : 0;
}

// ---- OutputBoskFile

OutputBoskFile::OutputBoskFile(const Str& name)
{
    open(name);
}

int OutputBoskFile::open(const Str& name)
{
    // Truncate only once the lock is held, so a file in use by another opener
    // keeps its content.
    if (openLocked(name, O_WRONLY | O_CREAT) != 0) {
        return 1;
    }
    // Devices and pipes have no content to replace. An empty file is not
    // truncated either: some file systems (ext4) then write the file out on
    // close, as for a file replaced in place, which makes each new file cost
    // a disk write before its close returns.
    struct stat st;
    int r = ::fstat(m_fd, &st);
    if (r == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        do {
            r = ::ftruncate(m_fd, 0);
        } while (r != 0 && errno == EINTR);
    }
    if (r != 0) {
        close();
        return 1;
    }
    return 0;
}

int OutputBoskFile::write(const void* p, int n)
{
    if (m_fd < 0 || n < 0 || (n > 0 && p == nullptr)) {
        return 1;
    }
    const char* q = static_cast<const char*>(p);
    while (n > 0) {
        ssize_t w = ::write(m_fd, q, static_cast<size_t>(n));
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            return 1;
        }
        q += w;
        n -= static_cast<int>(w);
    }
    return 0;
}

int OutputBoskFile::write(const Str& s)
{
    return write(static_cast<const char*>(s), s.len());
}

int OutputBoskFile::write(const MemBlock& m)
{
    unsigned char count[4];
    putLittleEndian32(count, static_cast<unsigned>(m.len()));
    if (write(count, 4) != 0) {
        return 1;
    }
    return m.len() > 0 ? write(m.getAddr(), m.len()) : 0;
}

// ---- TempBoskFile

TempBoskFile::TempBoskFile()
{
    std::string path;
    int fd = TempFile::create(path);
    if (fd < 0) {
        return;
    }
    if (adopt(fd) != 0) {
        ::unlink(path.c_str());
        return;
    }
    m_name = path.c_str();
}

TempBoskFile::~TempBoskFile()
{
    close();
    if (m_name.len() > 0) {
        ::unlink(m_name);
    }
}

int TempBoskFile::compress(const Str& dest)
{
    close();
    if (m_name.len() == 0) {
        return 1;
    }
    InputBoskFile plain(m_name);
    OutputBoskFile packed(dest);
    if (!plain.isOpen() || !packed.isOpen()) {
        return 1;
    }
    BoskFileCodecIo io { &plain, &packed };
    int result = implode(BoskFileCodecIo::read, BoskFileCodecIo::write, &io);
    plain.close();
    packed.close();
    return result == kImplodeOk ? 0 : 1;
}

void TempBoskFile::releaseFile(Str& out)
{
    close();
    out = m_name;
    m_name.clear();
}
