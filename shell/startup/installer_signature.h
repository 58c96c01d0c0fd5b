// Installer signatures: the maker signs each installer with a secret Ed25519 key, and the
// program starts an installer only when its detached signature verifies against the maker's
// public key, which comes with the program (the build setting NORVA_INSTALLER_KEY), never
// with the office's files. What is signed is the installer's build number and its bytes, so
// a signature of one build never passes for another.
//
// The signature file "<installer>.sig" is text:
//   norva-installer-signature 1
//   build <n>
//   key <public key, 64 hex digits>
//   signature <Ed25519ph signature, 128 hex digits>
// The build and key lines only let a refusal say what was wrong; the check rests on the
// signature over the expected build and the bytes alone.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace shell {

using MakerPublicKey = std::array<unsigned char, 32>;
using MakerSecretKey = std::array<unsigned char, 64>;

enum class InstallerCheck {
    kSigned,
    kNoMakerKey,        // the program was built without the maker's key
    kNoSignature,       // no signature file beside the installer
    kDamagedSignature,  // a signature file that is not one
    kOtherKey,          // signed, but not by the maker's key
    kOtherBuild,        // signed for another build
    kUnreadable,        // the installer cannot be read
    kChanged,           // the bytes are not those that were signed
};

struct InstallerVerdict {
    InstallerCheck check = InstallerCheck::kChanged;
    int signedBuild = 0;  // the build the signature file names (kOtherBuild)
};

// The key the program was built with; none when the build setting is empty.
std::optional<MakerPublicKey> ProgramMakerKey();

// Stands another key (or none) in for the program's while it lives; for tests.
class ScopedMakerKey {
public:
    explicit ScopedMakerKey(std::optional<MakerPublicKey> key);
    ~ScopedMakerKey();
    ScopedMakerKey(const ScopedMakerKey&) = delete;
    ScopedMakerKey& operator=(const ScopedMakerKey&) = delete;
};

// Checks the installer at a native path against the program's key for `build`, with the
// signature read from `signaturePath`.
InstallerVerdict CheckInstallerSignature(const std::string& installerPath, const std::string& signaturePath,
                                         int build);

// The maker's side: a new key pair, and the signature file's text for an installer.
void NewMakerKeyPair(MakerPublicKey& publicKey, MakerSecretKey& secretKey);
// False (with `error` set) when the installer cannot be read.
bool SignInstaller(const MakerSecretKey& secretKey, const std::string& installerPath, int build, std::string& text,
                   std::string& error);

std::string HexText(const unsigned char* bytes, size_t length);
// False unless `text` is exactly 2 * length hex digits.
bool FromHexText(const std::string& text, unsigned char* bytes, size_t length);

}  // namespace shell
