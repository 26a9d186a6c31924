/*
 * Builds and checks password records. hash() draws a random salt, runs PBKDF2 with SHA-256, and
 * writes scheme, iteration count, salt and digest as '$'-separated fields, the last two in hex.
 * matches() parses a record with split(), derives a digest from the offered password with the
 * stored salt and iterations, and compares it in constant time. isRecord() only parses, and wipe()
 * cleanses a string's characters before emptying it.
 */
#include "ratings/SupervisorPassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

namespace {

const char kScheme[] = "pbkdf2-sha256";
// split() refuses records asking for more iterations than this, which bounds the work a stored
// record can cause.
constexpr int kMaxIterations = 10000000;

using Bytes = std::vector<unsigned char>;

std::string hexOf(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        // High nibble first, so byte 0x3f becomes "3f".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

bool bytesOf(const std::string& hex, Bytes& out)
{
    if (hex.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // Both characters must be consumed as hex, so "0g" fails, and so does "0x" because parsing
        // stops after the "0".
        if (error != std::errc() || end != hex.data() + i + 2)
            return false;
        out.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

bool derive(const std::string& password, const Bytes& salt, int iterations, Bytes& out)
{
    out.assign(SupervisorPassword::kHashBytes, 0);
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
               static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(out.size()),
               out.data())
        == 1;
}

// The parts of a record: iterations, salt and hash.
struct Record {
    int iterations = 0;
    Bytes salt;
    Bytes hash;
};

bool split(const std::string& text, Record& out)
{
    const std::string head = std::string(kScheme) + "$";
    if (text.compare(0, head.size(), head) != 0)
        return false;
    const size_t first = head.size();
    const size_t second = text.find('$', first);
    // third stays npos when the second separator is missing, so both cases fail at the next test.
    const size_t third = second == std::string::npos ? second : text.find('$', second + 1);
    if (third == std::string::npos)
        return false;
    auto [end, error] = std::from_chars(text.data() + first, text.data() + second, out.iterations);
    // Short-circuits in order: digits-only count in range, non-empty salt, then a hash of exactly
    // kHashBytes, which lets matches() compare equal lengths.
    return error == std::errc() && end == text.data() + second && out.iterations > 0
        && out.iterations <= kMaxIterations && bytesOf(text.substr(second + 1, third - second - 1), out.salt)
        && !out.salt.empty() && bytesOf(text.substr(third + 1), out.hash)
        && out.hash.size() == static_cast<size_t>(SupervisorPassword::kHashBytes);
}

} // namespace

namespace SupervisorPassword {

std::string hash(const std::string& password, int iterations)
{
    Bytes salt(kSaltBytes);
    Bytes digest;
    if (RAND_bytes(salt.data(), kSaltBytes) != 1 || !derive(password, salt, iterations, digest))
        return std::string();
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + hexOf(salt) + "$" + hexOf(digest);
}

bool matches(const std::string& record, const std::string& password)
{
    Record parts;
    Bytes digest;
    if (!split(record, parts) || !derive(password, parts.salt, parts.iterations, digest))
        return false;
    // digest has kHashBytes from derive(), and split() demanded the same length for the stored
    // hash.
    return CRYPTO_memcmp(digest.data(), parts.hash.data(), digest.size()) == 0;
}

bool isRecord(const std::string& record)
{
    Record parts;
    return split(record, parts);
}

void wipe(std::string& text)
{
    if (!text.empty())
        OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

} // namespace SupervisorPassword
