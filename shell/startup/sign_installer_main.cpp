// The maker's signing tool.
//   norva_sign_installer new-key KEYFILE
//     makes a key pair, keeps the secret key in KEYFILE (0600, sealed under a passphrase) and
//     prints the public key for the build setting NORVA_INSTALLER_KEY;
//   norva_sign_installer sign KEYFILE INSTALLER [BUILD]
//     writes INSTALLER.sig for BUILD (by default the number in "upgrader_<n>.exe").
// The passphrase is read from standard input (without echo on a terminal), never an argument.
#include "shell/startup/installer_signature.h"

#include <sodium.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Two commands share one key file. new-key makes a key pair, seals the secret half under a key
// derived from a passphrase and writes everything as text, one "name value" pair a line; sign
// reads that text back, unseals the secret key and writes a signature beside the installer. main
// starts libsodium before either command runs. A failure prints one message on standard error and
// gives exit code 1, a wrong command line gives 2. The header below is the first line NewKey
// writes, and OpenKey refuses a file whose first line differs from it.
constexpr const char* kKeyHeader = "norva-installer-secret-key 1";

int Fail(const std::string& text) {
    std::cerr << "norva_sign_installer: " << text << "\n";
    return 1;
}

int Usage() {
    std::cerr << "usage: norva_sign_installer new-key KEYFILE\n"
                 "       norva_sign_installer sign KEYFILE INSTALLER [BUILD]\n";
    return 2;
}

// False at the end of input and for an empty line. The terminal gets its saved settings back
// before the result is judged, so echo returns even when the read fails.
bool ReadPassphrase(const char* prompt, std::string& passphrase) {
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::cerr << prompt << std::flush;
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also drops input typed before echo went off, so stray keys do not become part
        // of the passphrase.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool got = static_cast<bool>(std::getline(std::cin, passphrase));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << "\n";
    }
    // A line piped in with CR LF ends keeps its '\r' after getline; left there, it would derive
    // another key than the same passphrase typed at a terminal.
    if (!passphrase.empty() && passphrase.back() == '\r') passphrase.pop_back();
    return got && !passphrase.empty();
}

// Argon2id gives the same key only for the same passphrase, salt, ops and mem, which is why NewKey
// stores the last three in the file and OpenKey reads them from there.
bool SealKey(const std::string& passphrase, const unsigned char* salt, unsigned long long ops, size_t mem,
             unsigned char* key) {
    return crypto_pwhash(key, crypto_secretbox_KEYBYTES, passphrase.data(), passphrase.size(), salt, ops, mem,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

int NewKey(const std::string& keyFile) {
    std::error_code ec;
    // symlink_status does not follow links, so even a link that leads nowhere counts as existing.
    // This test spares the user a useless prompt; the exclusive open further down is what decides.
    if (std::filesystem::exists(std::filesystem::symlink_status(keyFile, ec)))
        return Fail(keyFile + " exists (an existing key is never replaced)");
    std::string passphrase, again;
    if (!ReadPassphrase("Passphrase for the new key: ", passphrase))
        return Fail("a passphrase is needed (one line on standard input)");
    if (isatty(STDIN_FILENO) && (!ReadPassphrase("The passphrase again: ", again) || again != passphrase))
        return Fail("the passphrases differ");

    shell::MakerPublicKey publicKey{};
    shell::MakerSecretKey secretKey{};
    shell::NewMakerKeyPair(publicKey, secretKey);
    unsigned char salt[crypto_pwhash_SALTBYTES];
    unsigned char nonce[crypto_secretbox_NONCEBYTES];
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(nonce, sizeof nonce);
    // The limits go into the file as plain numbers, so a key still opens if a later libsodium
    // gives MODERATE other values.
    const unsigned long long ops = crypto_pwhash_OPSLIMIT_MODERATE;
    const size_t mem = crypto_pwhash_MEMLIMIT_MODERATE;
    unsigned char boxKey[crypto_secretbox_KEYBYTES];
    if (!SealKey(passphrase, salt, ops, mem, boxKey)) return Fail("not enough memory to seal the key");
    // The sealed form is the secret key plus a 16-byte authentication tag: 64 + 16 = 80 bytes for
    // an Ed25519 key, or 160 hex digits in the file.
    unsigned char sealed[crypto_secretbox_MACBYTES + sizeof(shell::MakerSecretKey)];
    crypto_secretbox_easy(sealed, secretKey.data(), secretKey.size(), nonce, boxKey);
    // From here on only the sealed copy of the secret key is needed, so the error returns below
    // have no key left to wipe.
    sodium_memzero(boxKey, sizeof boxKey);
    sodium_memzero(secretKey.data(), secretKey.size());

    std::ostringstream text;
    text << kKeyHeader << "\npublic " << shell::HexText(publicKey.data(), publicKey.size()) << "\nsalt "
         << shell::HexText(salt, sizeof salt) << "\nops " << ops << "\nmem " << mem << "\nnonce "
         << shell::HexText(nonce, sizeof nonce) << "\nsealed " << shell::HexText(sealed, sizeof sealed) << "\n";
    // O_EXCL refuses a file that appeared since the first test, and the mode applies from
    // creation, so the key is at no time readable by other users.
    const int fd = open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return Fail(keyFile + ": " + std::strerror(errno) + " (an existing key is never replaced)");
    const std::string body = text.str();
    const bool written = write(fd, body.data(), body.size()) == ssize_t(body.size());
    // A short write counts as a failure, and close is checked because some file systems report a
    // write error only there. The remains are deleted, or the next attempt would be refused as
    // replacing a key.
    if (close(fd) != 0 || !written) {
        unlink(keyFile.c_str());
        return Fail(keyFile + ": the key could not be written");
    }
    std::cout << "Public key: " << shell::HexText(publicKey.data(), publicKey.size()) << "\n"
              << "Build the program with -DNORVA_INSTALLER_KEY=" << shell::HexText(publicKey.data(), publicKey.size())
              << "\n";
    return 0;
}

bool OpenKey(const std::string& keyFile, shell::MakerSecretKey& secretKey, std::string& error) {
    std::ifstream in(keyFile);
    std::string header;
    if (!in || !std::getline(in, header) || header != kKeyHeader) {
        error = keyFile + " is not a signing key";
        return false;
    }
    // Keyed by name, so the order of the lines does not matter and a repeated name takes its last
    // value. A missing name reads as "".
    std::map<std::string, std::string> fields;
    for (std::string line; std::getline(in, line);) {
        const size_t blank = line.find(' ');
        if (blank != std::string::npos) fields[line.substr(0, blank)] = line.substr(blank + 1);
    }
    shell::MakerPublicKey publicKey{};
    unsigned char salt[crypto_pwhash_SALTBYTES];
    unsigned char nonce[crypto_secretbox_NONCEBYTES];
    unsigned char sealed[crypto_secretbox_MACBYTES + sizeof(shell::MakerSecretKey)];
    const std::string ops = fields["ops"], mem = fields["mem"];
    // The digit and length tests keep std::stoull below from throwing: twelve digits reach
    // 999999999999 at most, far inside 64 bits. All this comes before the passphrase is asked for.
    if (!shell::FromHexText(fields["public"], publicKey.data(), publicKey.size()) ||
        !shell::FromHexText(fields["salt"], salt, sizeof salt) ||
        !shell::FromHexText(fields["nonce"], nonce, sizeof nonce) ||
        !shell::FromHexText(fields["sealed"], sealed, sizeof sealed) || ops.empty() || mem.empty() ||
        ops.find_first_not_of("0123456789") != std::string::npos ||
        mem.find_first_not_of("0123456789") != std::string::npos || ops.size() > 12 || mem.size() > 12) {
        error = keyFile + " is damaged";
        return false;
    }
    std::string passphrase;
    if (!ReadPassphrase("Passphrase: ", passphrase)) {
        error = "a passphrase is needed (one line on standard input)";
        return false;
    }
    unsigned char boxKey[crypto_secretbox_KEYBYTES];
    if (!SealKey(passphrase, salt, std::stoull(ops), size_t(std::stoull(mem)), boxKey)) {
        error = "not enough memory to open the key";
        return false;
    }
    // The tag is verified before anything is decrypted, so a wrong passphrase and an altered
    // sealed value end here alike, with the same message.
    const bool opened =
        crypto_secretbox_open_easy(secretKey.data(), sealed, sizeof sealed, nonce, boxKey) == 0;
    sodium_memzero(boxKey, sizeof boxKey);
    if (!opened) {
        error = "wrong passphrase for " + keyFile;
        return false;
    }
    // The public line stands outside the sealed part and the tag does not cover it, so it is
    // compared with the public key that the secret key yields.
    shell::MakerPublicKey derived{};
    crypto_sign_ed25519_sk_to_pk(derived.data(), secretKey.data());
    if (derived != publicKey) {
        sodium_memzero(secretKey.data(), secretKey.size());
        error = keyFile + " is damaged";
        return false;
    }
    return true;
}

// A build given on the command line wins over the one in the file name; buildArgument is null when
// none was given.
int Sign(const std::string& keyFile, const std::string& installer, const char* buildArgument) {
    int build = -1;
    const std::string name = std::filesystem::path(installer).filename().string();
    std::smatch match;
    if (buildArgument) {
        const std::string text = buildArgument;
        // Nine digits keep std::stoi in range: 999999999 fits a 32-bit int, while ten digits might
        // not.
        if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
            return Fail("the build is a number: " + text);
        build = std::stoi(text);
    } else if (std::regex_match(name, match, std::regex("upgrader_([0-9]{1,9})\\.exe", std::regex::icase))) {
        // The whole name must match, in either case: "Upgrader_412.exe" gives 412, but
        // "upgrader_412 (1).exe" is refused and needs the build as an argument.
        build = std::stoi(match[1].str());
    } else {
        return Fail("no build in the name " + name + "; give it after the installer");
    }
    if (!std::filesystem::is_regular_file(installer)) return Fail(installer + " is not a file");

    shell::MakerSecretKey secretKey{};
    std::string error;
    if (!OpenKey(keyFile, secretKey, error)) return Fail(error);
    std::string text;
    const bool signedOk = shell::SignInstaller(secretKey, installer, build, text, error);
    // Wiped before the result is looked at, so success and failure both leave no key behind.
    sodium_memzero(secretKey.data(), secretKey.size());
    if (!signedOk) return Fail(error);

    const std::string signatureFile = installer + ".sig";
    // The text goes to a side file that is then renamed, so an earlier signature is either
    // replaced whole or left as it was.
    const std::string partial = signatureFile + ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::filesystem::remove(partial);
            return Fail(signatureFile + " could not be written");
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, signatureFile, ec);
    if (ec) {
        std::filesystem::remove(partial);
        return Fail(signatureFile + " could not be written");
    }
    std::cout << "Signed " << installer << " as build " << build << ": " << signatureFile << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (sodium_init() < 0) return Fail("the crypto library did not start");
    if (argc == 3 && std::strcmp(argv[1], "new-key") == 0) return NewKey(argv[2]);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "sign") == 0)
        return Sign(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    return Usage();
}
