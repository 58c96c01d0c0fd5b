// Installer signatures: see installer_signature.h.
#include "shell/startup/installer_signature.h"

#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#ifndef NORVA_INSTALLER_KEY
// Creates and checks detached signatures over an installer's build number and bytes. Signing and
// checking both go through HashInstaller, so they feed the same preamble and bytes in the same
// order; a change there makes signatures already issued fail. The check goes from the cheap
// refusals to the full read of the installer and reports one InstallerCheck value. The key comes
// from this build setting unless a ScopedMakerKey stands another in.
#define NORVA_INSTALLER_KEY ""
#endif

namespace shell {

namespace {

// Used both as the first line of the signature file and as the start of the signed data, so a
// change to it breaks existing files on both counts.
constexpr const char* kSignatureHeader = "norva-installer-signature 1";
// A signature file is four short lines; anything longer is not one.
constexpr std::streamsize kLongestSignatureFile = 1024;

// Guards the two variables below. The flag is separate from the key because an override may itself
// be "no key", which an empty optional alone could not tell from no override.
std::mutex g_keyMutex;
bool g_keyOverridden = false;
std::optional<MakerPublicKey> g_overrideKey;

void EnsureSodium() {
    // A static local is initialised once, even when several threads arrive together.
    static const int ready = sodium_init();
    (void)ready;
}

// What is signed: the header and the build, then the installer's bytes.
std::string SignedPreamble(int build) {
    // The closing newline keeps the number apart from the file: build 41 with an installer
    // starting with "2" does not hash like build 412.
    return std::string(kSignatureHeader) + "\nbuild " + std::to_string(build) + "\n";
}

// Feeds the preamble and the file's bytes into the state; false when the file cannot be read
// to its end.
bool HashInstaller(crypto_sign_state& state, const std::string& path, int build) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string preamble = SignedPreamble(build);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(preamble.data()), preamble.size());
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually comes back short and ends the loop; gcount gives the bytes that
        // did arrive, so the tail is hashed too.
        const std::streamsize got = in.gcount();
        if (got > 0) crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()), size_t(got));
    }
    // A loop that ended on a read error must not count as a complete file.
    return in.eof() && !in.bad();
}

struct SignatureFile {
    int build = 0;
    MakerPublicKey key{};
    std::array<unsigned char, crypto_sign_BYTES> signature{};
};

bool TakeLine(std::istream& in, const std::string& label, std::string& value) {
    std::string line;
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // For the label "build" the first six characters must be "build ", so "build 412" gives "412".
    // The match also proves the line long enough for the substr below.
    if (line.compare(0, label.size() + 1, label + " ") != 0) return false;
    value = line.substr(label.size() + 1);
    return true;
}

bool ParseSignatureFile(const std::string& text, SignatureFile& out) {
    std::istringstream in(text);
    std::string header, build, key, signature;
    if (!std::getline(in, header)) return false;
    if (!header.empty() && header.back() == '\r') header.pop_back();
    if (header != kSignatureHeader) return false;
    if (!TakeLine(in, "build", build) || !TakeLine(in, "key", key) || !TakeLine(in, "signature", signature))
        return false;
    // Nine digits at most: the largest value, 999999999, fits an int, so stoi cannot throw.
    if (build.empty() || build.size() > 9 || build.find_first_not_of("0123456789") != std::string::npos) return false;
    out.build = std::stoi(build);
    return FromHexText(key, out.key.data(), out.key.size()) &&
           FromHexText(signature, out.signature.data(), out.signature.size());
}

}  // namespace

std::string HexText(const unsigned char* bytes, size_t length) {
    // sodium_bin2hex writes a closing NUL, so 32 bytes need 65 characters; pop_back then leaves
    // 64.
    std::string hex(length * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, length);
    hex.pop_back();
    return hex;
}

bool FromHexText(const std::string& text, unsigned char* bytes, size_t length) {
    if (text.size() != length * 2) return false;
    size_t written = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium_hex2bin stops at a character that is not hex without failing,
    // so the byte count and the end position are compared as well.
    return sodium_hex2bin(bytes, length, text.data(), text.size(), nullptr, &written, &end) == 0 &&
           written == length && end == text.data() + text.size();
}

std::optional<MakerPublicKey> ProgramMakerKey() {
    {
        std::lock_guard<std::mutex> lock(g_keyMutex);
        if (g_keyOverridden) return g_overrideKey;
    }
    MakerPublicKey key{};
    // Any text other than 64 hex digits counts as no key, which the check reports as kNoMakerKey.
    if (!FromHexText(NORVA_INSTALLER_KEY, key.data(), key.size())) return std::nullopt;
    return key;
}

ScopedMakerKey::ScopedMakerKey(std::optional<MakerPublicKey> key) {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    g_keyOverridden = true;
    g_overrideKey = key;
}

// Goes back to the built-in key, not to an earlier override, so these objects must not be nested.
ScopedMakerKey::~ScopedMakerKey() {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    g_keyOverridden = false;
    g_overrideKey.reset();
}

InstallerVerdict CheckInstallerSignature(const std::string& installerPath, const std::string& signaturePath,
                                         int build) {
    EnsureSodium();
    InstallerVerdict verdict;
    const std::optional<MakerPublicKey> key = ProgramMakerKey();
    if (!key) {
        verdict.check = InstallerCheck::kNoMakerKey;
        return verdict;
    }
    std::ifstream sigIn(signaturePath, std::ios::binary);
    if (!sigIn) {
        verdict.check = InstallerCheck::kNoSignature;
        return verdict;
    }
    std::string text(size_t(kLongestSignatureFile) + 1, '\0');
    // Asks for one byte more than allowed: 1024 bytes back are accepted, 1025 show that the file
    // is too long without reading the rest.
    sigIn.read(text.data(), kLongestSignatureFile + 1);
    text.resize(size_t(sigIn.gcount()));
    SignatureFile signature;
    if (sigIn.bad() || text.size() > size_t(kLongestSignatureFile) || !ParseSignatureFile(text, signature)) {
        verdict.check = InstallerCheck::kDamagedSignature;
        return verdict;
    }
    // The key in the file is only compared; the verification below uses the program's own key.
    if (sodium_memcmp(signature.key.data(), key->data(), key->size()) != 0) {
        verdict.check = InstallerCheck::kOtherKey;
        return verdict;
    }
    if (signature.build != build) {
        verdict.check = InstallerCheck::kOtherBuild;
        verdict.signedBuild = signature.build;
        return verdict;
    }
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!HashInstaller(state, installerPath, build)) {
        verdict.check = InstallerCheck::kUnreadable;
        return verdict;
    }
    // A failed verification cannot tell altered installer bytes from an altered signature line, so
    // both come out as kChanged.
    verdict.check = crypto_sign_final_verify(&state, signature.signature.data(), key->data()) == 0
                        ? InstallerCheck::kSigned
                        : InstallerCheck::kChanged;
    return verdict;
}

void NewMakerKeyPair(MakerPublicKey& publicKey, MakerSecretKey& secretKey) {
    EnsureSodium();
    crypto_sign_keypair(publicKey.data(), secretKey.data());
}

bool SignInstaller(const MakerSecretKey& secretKey, const std::string& installerPath, int build, std::string& text,
                   std::string& error) {
    EnsureSodium();
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!HashInstaller(state, installerPath, build)) {
        error = "cannot read " + installerPath;
        return false;
    }
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_final_create(&state, signature.data(), nullptr, secretKey.data());
    MakerPublicKey publicKey{};
    // Derived from the secret key, so the key line cannot disagree with the key that signed.
    crypto_sign_ed25519_sk_to_pk(publicKey.data(), secretKey.data());
    text = std::string(kSignatureHeader) + "\nbuild " + std::to_string(build) + "\nkey " +
           HexText(publicKey.data(), publicKey.size()) + "\nsignature " + HexText(signature.data(), signature.size()) +
           "\n";
    return true;
}

}  // namespace shell
