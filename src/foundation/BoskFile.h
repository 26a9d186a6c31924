#pragma once

#include "foundation/Str.h"

#include <memory>

class ExplodeStream;
class MemBlock;

// The file classes through which all file access goes.
//
// Every open takes an exclusive advisory lock (flock) on the file, so a second
// opener of the same file, in this process or another, fails until the first
// closes it. All operations that return int give 0 for success and 1 for
// failure.

// An open file handle; closed when the descriptor is -1.
class BoskFile {
public:
    BoskFile() = default;
    virtual ~BoskFile();
    BoskFile(const BoskFile&) = delete;
    BoskFile& operator=(const BoskFile&) = delete;

    virtual int open(const Str& name) = 0;
    void close();
    int isOpen() const { return m_fd >= 0 ? 1 : 0; }

protected:
    // Opens name with the given open(2) flags and locks it; on failure the
    // object stays closed. Returns 0 or 1.
    int openLocked(const Str& name, int flags);
    // Takes over an already open descriptor and locks it; closes it on failure.
    int adopt(int fd);

    int m_fd = -1;
};

// A file opened for reading, directly or as the decompressed content of a
// compressed file, which is decompressed as it is read.
class InputBoskFile : public BoskFile {
public:
    InputBoskFile();
    explicit InputBoskFile(const Str& name);
    ~InputBoskFile() override;

    // Closes any open handle, then opens the existing file for reading.
    int open(const Str& name) override;

    // Reads up to n bytes. Fails when no file is open, when reading fails or
    // at the end of the file (no byte read); on success stores the count in
    // *got when got is not null.
    int read(void* buf, int n, int* got);
    // As above into a zero-filled buffer of n + 2 bytes; on success s becomes
    // its text (up to the first zero byte), on failure s is unchanged.
    int read(Str& s, int n, int* got);
    // Succeeds only when exactly n bytes were read.
    int readExact(void* buf, int n);
    // Reads one block written by OutputBoskFile::write(const MemBlock&) into m,
    // replacing its content, with m's read cursor at 0. A block longer than
    // maxLength fails before any of it is read.
    int read(MemBlock& m, unsigned maxLength = 0x7FFFFFFFu);

    // Opens the decompressed content of the compressed file name: checks its
    // header and then decompresses only as far as it is read, so no copy of
    // the content is made. Damaged data further on fails the read that
    // reaches it. On failure the object is closed.
    int openCompressed(const Str& name);
    // 1 when everything has been read and the content ended as it should (the
    // end of a plain file, or the end code of compressed content), else 0:
    // bytes remain, or compressed content is damaged or cut short.
    int atEnd();

private:
    friend struct BoskFileCodecIo;
    // The next bytes of the content: their number (0 at the end), or -1 when
    // no file is open or reading or decompressing failed.
    int readSome(void* buf, int n);
    // One read(2) loop on the file itself, with the results of readSome.
    int readRaw(void* buf, int n);

    std::unique_ptr<ExplodeStream> m_unpack; // set while compressed content is read
};

// A file created (or truncated) for writing.
class OutputBoskFile : public BoskFile {
public:
    OutputBoskFile() = default;
    explicit OutputBoskFile(const Str& name);

    // Closes any open handle, then creates name for writing, replacing the
    // content of an existing file. A file locked by another opener is left
    // untouched and the open fails.
    int open(const Str& name) override;

    // Succeed only when a file is open and every byte was written.
    int write(const void* p, int n);
    int write(const Str& s); // the characters, without terminator or length
    int write(const MemBlock& m); // 4-byte little-endian length, then the bytes
};

// A new temporary file, open for writing, that is either compressed into its
// final place or handed over under its name. The file is deleted when the
// object is destroyed unless it was handed over.
class TempBoskFile : public OutputBoskFile {
public:
    // Creates a uniquely named file in the temp folder ($TMPDIR, else /tmp);
    // when that fails the object stays closed with an empty name.
    TempBoskFile();
    ~TempBoskFile() override;

    // Closes the file and compresses its whole content into dest (replacing
    // it). Fails when the file was handed over, when either file cannot be
    // opened, or when reading, compressing or writing fails.
    int compress(const Str& dest);
    // Closes the file and hands its name to out; the object forgets it, so it
    // is not deleted. out is emptied when no file is owned.
    void releaseFile(Str& out);

private:
    Str m_name; // the temporary file; empty when none is owned
};
