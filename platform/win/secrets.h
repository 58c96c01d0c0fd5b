// Secrets on libsodium: salted one-way password hashes (Argon2id) for log-on passwords, and
// protected storage (XSalsa20-Poly1305 secretbox) for secrets the program must read back,
// under a key file readable only by its owner. Results are printable text, for fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win {

// "$argon2id$v=19$m=...,t=...,p=1$<salt>$<hash>", under 128 characters; a fresh random salt
// every time. Empty when the hash could not be made (out of memory).
std::optional<std::string> hashPassword(std::string_view password);
// True only when `hash` is a hash made by hashPassword and `password` matches it.
bool verifyPassword(const std::string& hash, std::string_view password);
// True when the hash was made with other settings than hashPassword uses now.
bool passwordHashNeedsUpdate(const std::string& hash);
// Tests that log on without testing the hash itself make and check their hashes at the
// library's least cost (win::testing::CheapPasswordHashes) instead of the full cost, which
// is most of a log-on test's time. Nothing else calls this: the program keeps the full cost.
// Returns the setting it replaces.
bool setLeastPasswordHashCostForTests(bool least);

// The current user's key file: "$XDG_CONFIG_HOME/NorvaPlus/secret.key", created on first
// use with mode 0600 (NORVA_SECRET_KEY names another).
std::string userKeyFile();

// "$nps1$" followed by base64 of nonce, tag and cipher text. Empty when the key file cannot
// be read or made.
std::optional<std::string> protectSecret(std::string_view plain);
// The plain text again; empty for text that was not made with this key or was changed.
std::optional<std::string> unprotectSecret(std::string_view stored);
// The same with an explicit key file (a native path), for secrets shared by more than one
// user, such as an office-wide key beside the data folder. Such a key may belong to any of
// the office's users: it is made with mode 0640 (shared through the folder's group) and
// refused only when everyone may read it and it is not the caller's to tighten.
std::optional<std::string> protectSecretWithKey(std::string_view plain, const std::string& keyFile);
std::optional<std::string> unprotectSecretWithKey(std::string_view stored, const std::string& keyFile);
// A keyed digest's first four bytes (little-endian): BLAKE2b of `message` under a sub-key
// derived from the shared key file (made on first use, as protectSecretWithKey makes it) for
// `context` (eight characters) and `subkeyId`. The same inputs always give the same number;
// without the key file nobody can compute it. Empty when the key cannot be read or made.
std::optional<uint32_t> keyedNumberWithKey(std::string_view message, const char (&context)[9], uint64_t subkeyId,
                                           const std::string& keyFile);
// A message authentication tag (HMAC-SHA-512-256, 32 bytes) of `message` under a sub-key of
// the shared key file for `context` and `subkeyId`, as keyedNumberWithKey derives it. Empty
// when the key cannot be read or made.
std::optional<std::string> keyedTagWithKey(std::string_view message, const char (&context)[9], uint64_t subkeyId,
                                           const std::string& keyFile);
// Whether `tag` is that tag, compared in constant time; false without the key.
bool keyedTagMatchesWithKey(std::string_view message, std::string_view tag, const char (&context)[9],
                            uint64_t subkeyId, const std::string& keyFile);
// A uniformly random number from 0 to `upperBound` - 1, from the system's secure source.
uint32_t randomBelow(uint32_t upperBound);
// `count` random bytes from the same source; empty when it cannot be used.
std::string randomBytes(size_t count);

// True when `text` has the form protectSecret produces (used to tell stored clear text apart).
bool isProtectedSecret(std::string_view text);

}  // namespace win
