// Password hashing and protected storage. The key file is made once per user: written to a
// temporary file, then linked into place, so two processes starting together agree on one key.
#include "platform/win/secrets.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace win {
namespace {

// Turns passwords into one-way hashes and keeps readable secrets as sealed text, both through
// libsodium. The public functions come in two families: those that use the current user's own key
// file and those that take a shared one. Both run through protectWith and unprotectWith, and the
// keyed numbers and tags derive a sub-key from the shared file. The key is fetched through
// loadOrCreateKey at each use and wiped from the stack afterwards. Functions that need libsodium
// call ready() before their first library call that depends on it.
constexpr std::string_view kPrefix = "$nps1$";

// The static is initialised once, even with several threads calling. sodium_init returns 0 the
// first time, 1 when already set up and -1 on failure, hence the test for >= 0.
bool ready() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// A variable that is set but empty counts as unset, so an empty value cannot turn into an empty
// path.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// Starts at 1 to skip the root slash: "/a/b/key" makes "/a" and then "/a/b". Results of mkdir are
// ignored because the folders usually exist; a real failure shows when the caller creates its
// temporary file.
void makeParents(const std::string& file) {
    for (size_t i = 1; i < file.size(); ++i)
        if (file[i] == '/') mkdir(file.substr(0, i).c_str(), 0700);
}

// A user's own key must be the user's and readable by nobody else. An office key is shared
// by the office's users through the data folder's group: any owner, never world-readable.
bool readKey(const std::string& file, unsigned char key[crypto_secretbox_KEYBYTES], bool shared) {
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. The checks below use the
    // open descriptor, not the path, so they concern the same file that is then read.
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == crypto_secretbox_KEYBYTES;
    if (ok && !shared) {
        ok = st.st_uid == geteuid();
        // A key others can read is tightened rather than refused: the owner is still the owner.
        if (ok && (st.st_mode & 077)) ok = fchmod(fd, 0600) == 0;
    } else if (ok && (st.st_mode & 007)) {
        // Only the owner may change the mode, so another user's world-readable key is refused. The
        // masks drop the rights of others and the execute bits: 0644 becomes 0640.
        ok = st.st_uid == geteuid() && fchmod(fd, st.st_mode & 0770 & ~0111) == 0;
    }
    ok = ok && read(fd, key, crypto_secretbox_KEYBYTES) == static_cast<ssize_t>(crypto_secretbox_KEYBYTES);
    close(fd);
    return ok;
}

// The mutex orders threads of this process; link() below settles the race between processes. On
// success the key has always come from readKey, so a new file passes the same checks as an old
// one.
bool loadOrCreateKey(const std::string& file, unsigned char key[crypto_secretbox_KEYBYTES], bool shared) {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (readKey(file, key, shared)) return true;
    // An unusable file is left in place, never replaced: a new key could not open what was
    // protected under the old one.
    if (access(file.c_str(), F_OK) == 0) return false;  // there, but not a usable key
    makeParents(file);
    // The temporary file lies in the same folder because a hard link cannot cross file systems.
    std::string tmp = file + ".new-XXXXXX";
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char fresh[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(fresh);
    // Mode, content and fsync all come before the link, so the final name never refers to a partly
    // written key.
    bool ok = fchmod(fd, shared ? 0640 : 0600) == 0 &&
              write(fd, fresh, sizeof fresh) == static_cast<ssize_t>(sizeof fresh) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    sodium_memzero(fresh, sizeof fresh);
    // link() fails when the name exists, whereas rename() would replace a key that another process
    // may already have used.
    bool linked = ok && link(tmp.c_str(), file.c_str()) == 0;
    unlink(tmp.c_str());
    if (!linked && errno != EEXIST) return false;
    return readKey(file, key, shared);  // ours, or the one another process linked first
}

// Read by opsLimit and memLimit at each hash and each update check, so a change takes effect at
// the next call. Atomic because tests may switch it while other threads hash.
std::atomic<bool> g_leastCost{false};

unsigned long long opsLimit() {
    return g_leastCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
}
size_t memLimit() { return g_leastCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE; }

}  // namespace

bool setLeastPasswordHashCostForTests(bool least) { return g_leastCost.exchange(least); }

// The returned string carries its own salt and cost settings, which is why verifyPassword needs no
// limits.
std::optional<std::string> hashPassword(std::string_view password) {
    if (!ready()) return std::nullopt;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), opsLimit(), memLimit()) != 0) return std::nullopt;
    return std::string(out);
}

bool verifyPassword(const std::string& hash, std::string_view password) {
    // A stored hash must leave room for its terminating zero within crypto_pwhash_STRBYTES; an
    // empty one matches no password.
    if (!ready() || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    // libsodium would also verify Argon2i strings; only the Argon2id form that hashPassword makes
    // is accepted.
    if (hash.rfind("$argon2id$", 0) != 0) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool passwordHashNeedsUpdate(const std::string& hash) {
    if (!ready()) return true;
    // The library gives 1 for other settings and -1 for a string it cannot parse; both count as
    // needing an update.
    return crypto_pwhash_str_needs_rehash(hash.c_str(), opsLimit(), memLimit()) != 0;
}

// NORVA_SECRET_KEY wins, then XDG_CONFIG_HOME, then HOME with "/.config". It is worked out anew at
// each call, so changing the environment changes which key is used.
std::string userKeyFile() {
    std::string home = envOr("HOME", "/");
    return envOr("NORVA_SECRET_KEY", envOr("XDG_CONFIG_HOME", home + "/.config") + "/NorvaPlus/secret.key");
}

// Looks at the prefix only; text that passes may still fail to decode or open. substr shortens
// itself for text below six characters, which then compares unequal.
bool isProtectedSecret(std::string_view text) { return text.substr(0, kPrefix.size()) == kPrefix; }

namespace {

std::optional<std::string> protectWith(std::string_view plain, const std::string& keyFile, bool shared) {
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!ready() || !loadOrCreateKey(keyFile, key, shared)) return std::nullopt;
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    // The box is laid out as nonce, tag, cipher text. A fresh random nonce per call makes equal
    // plain texts give different results, and it must be filled in before the encryption reads it.
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), box.data(), key);
    sodium_memzero(key, sizeof key);
    // The encoded length includes a terminating zero, which the resize below cuts off. Five plain
    // bytes make a box of 24 + 16 + 5 = 45 bytes, so 60 characters of base64, 66 with the prefix.
    std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));
    return std::string(kPrefix) + text;
}

std::optional<std::string> unprotectWith(std::string_view stored, const std::string& keyFile, bool shared) {
    if (!ready() || !isProtectedSecret(stored)) return std::nullopt;
    std::string_view b64 = stored.substr(kPrefix.size());
    // Base64 decodes to fewer bytes than it has characters, so this size is always enough; len
    // holds the real count.
    std::vector<unsigned char> box(b64.size());
    size_t len = 0;
    // With no characters to ignore and no end pointer, trailing or foreign characters make the
    // decoding fail. The length test keeps the subtraction below from wrapping; exactly 40 bytes
    // is valid and gives an empty plain text.
    if (sodium_base642bin(box.data(), box.size(), b64.data(), b64.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!loadOrCreateKey(keyFile, key, shared)) return std::nullopt;
    std::string plain(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The tag is checked before anything is decrypted, so a wrong key or a changed byte gives no
    // text at all.
    int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                        box.data() + crypto_secretbox_NONCEBYTES,
                                        len - crypto_secretbox_NONCEBYTES, box.data(), key);
    sodium_memzero(key, sizeof key);
    if (rc != 0) return std::nullopt;
    return plain;
}

}  // namespace

std::optional<std::string> protectSecretWithKey(std::string_view plain, const std::string& keyFile) {
    return protectWith(plain, keyFile, true);
}
std::optional<std::string> unprotectSecretWithKey(std::string_view stored, const std::string& keyFile) {
    return unprotectWith(stored, keyFile, true);
}
std::optional<std::string> protectSecret(std::string_view plain) { return protectWith(plain, userKeyFile(), false); }
std::optional<std::string> unprotectSecret(std::string_view stored) {
    return unprotectWith(stored, userKeyFile(), false);
}

// Context and subkeyId select the sub-key, so separate uses of one key file need a different pair.
// The context is eight characters plus the zero.
std::optional<uint32_t> keyedNumberWithKey(std::string_view message, const char (&context)[9], uint64_t subkeyId,
                                           const std::string& keyFile) {
    static_assert(crypto_kdf_KEYBYTES == crypto_secretbox_KEYBYTES, "the office key serves as the master key");
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!ready() || !loadOrCreateKey(keyFile, key, true)) return std::nullopt;
    unsigned char subkey[crypto_generichash_KEYBYTES];
    const bool derived = crypto_kdf_derive_from_key(subkey, sizeof subkey, subkeyId, context, key) == 0;
    // Wiped before the result is tested, so the failure path clears the key too.
    sodium_memzero(key, sizeof key);
    if (!derived) return std::nullopt;
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       subkey, sizeof subkey);
    sodium_memzero(subkey, sizeof subkey);
    // Put together byte by byte, so the number is the same on hosts of either byte order: digest
    // bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
    return uint32_t(digest[0]) | uint32_t(digest[1]) << 8 | uint32_t(digest[2]) << 16 | uint32_t(digest[3]) << 24;
}

namespace {

// Shared by making and checking a tag, so both sides derive the same sub-key. The caller wipes
// subkey after use.
bool authKeyFrom(const std::string& keyFile, const char (&context)[9], uint64_t subkeyId,
                 unsigned char (&subkey)[crypto_auth_KEYBYTES]) {
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!ready() || !loadOrCreateKey(keyFile, key, true)) return false;
    const bool derived = crypto_kdf_derive_from_key(subkey, sizeof subkey, subkeyId, context, key) == 0;
    sodium_memzero(key, sizeof key);
    return derived;
}

}  // namespace

std::optional<std::string> keyedTagWithKey(std::string_view message, const char (&context)[9], uint64_t subkeyId,
                                           const std::string& keyFile) {
    unsigned char subkey[crypto_auth_KEYBYTES];
    if (!authKeyFrom(keyFile, context, subkeyId, subkey)) return std::nullopt;
    unsigned char tag[crypto_auth_BYTES];
    crypto_auth(tag, reinterpret_cast<const unsigned char*>(message.data()), message.size(), subkey);
    sodium_memzero(subkey, sizeof subkey);
    return std::string(reinterpret_cast<const char*>(tag), sizeof tag);
}

bool keyedTagMatchesWithKey(std::string_view message, std::string_view tag, const char (&context)[9],
                            uint64_t subkeyId, const std::string& keyFile) {
    // crypto_auth_verify reads a fixed number of bytes from the tag, so a shorter one must be
    // turned away first.
    if (tag.size() != crypto_auth_BYTES) return false;
    unsigned char subkey[crypto_auth_KEYBYTES];
    if (!authKeyFrom(keyFile, context, subkeyId, subkey)) return false;
    const bool match = crypto_auth_verify(reinterpret_cast<const unsigned char*>(tag.data()),
                                          reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                          subkey) == 0;
    sodium_memzero(subkey, sizeof subkey);
    return match;
}

// A count of zero also gives an empty string, so emptiness signals failure only for a positive
// count.
std::string randomBytes(size_t count) {
    if (!ready()) return {};
    std::string out(count, '\0');
    randombytes_buf(out.data(), count);
    return out;
}

uint32_t randomBelow(uint32_t upperBound) {
    // Bounds 0 and 1 leave 0 as the sole answer. It is also returned when libsodium cannot start.
    if (!ready() || upperBound < 2) return 0;
    return randombytes_uniform(upperBound);
}

}  // namespace win
