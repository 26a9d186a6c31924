#pragma once

#include <string>

// The supervisor password as it is kept: never the text itself, only a
// salted, slow hash (PBKDF2-HMAC-SHA256) in one printable record,
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". Checking compares in
// constant time.
namespace SupervisorPassword {

constexpr int kIterations = 310000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// A new record for `password` with a fresh random salt; empty when the
// random source or the hash fails.
std::string hash(const std::string& password, int iterations = kIterations);

// Whether `password` gives the record's hash. A record that does not parse
// matches nothing.
bool matches(const std::string& record, const std::string& password);

// Whether `record` is a record this code writes.
bool isRecord(const std::string& record);

// Overwrites the text's characters before it is released, so an entered
// password does not linger in freed memory.
void wipe(std::string& text);

} // namespace SupervisorPassword
