// The maker's signing tool as a maker runs it: a key pair sealed under a passphrase, an
// installer signed with it that the program's check accepts, and the refusals around it.
#include "platform/win/testing/build_tree.h"
#include "platform/win/testing/temp_dir.h"
#include "shell/startup/installer_signature.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SignInstaller : public ::testing::Test {
protected:
    // Runs the tool with one line of standard input; its exit status, its output in `out`.
    int Run(const std::string& arguments, const std::string& passphrase) {
        const std::string input = folder.file("input"), output = folder.file("output");
        std::ofstream(input) << passphrase << "\n";
        const std::string command = Quoted(win::testing::BuildPath(SIGN_INSTALLER_PROGRAM)) + " " + arguments + " <" +
                                    Quoted(input) + " >" + Quoted(output) + " 2>&1";
        const int status = std::system(command.c_str());
        out = ReadAll(output);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    win::testing::TempDir folder;
    std::string out;
};

TEST_F(SignInstaller, AKeyMadeByTheToolSignsAnInstallerTheProgramAccepts) {
    const std::string key = folder.file("maker.key");
    ASSERT_EQ(Run("new-key " + Quoted(key), "long passphrase"), 0) << out;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(out, match, std::regex("NORVA_INSTALLER_KEY=([0-9a-f]{64})"))) << out;
    shell::MakerPublicKey publicKey{};
    ASSERT_TRUE(shell::FromHexText(match[1].str(), publicKey.data(), publicKey.size()));
    struct stat info {};
    ASSERT_EQ(stat(key.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadAll(key).find(match[1].str()), ReadAll(key).find("public ") + 7);  // the secret is sealed

    // An existing key is never replaced.
    const std::string keyText = ReadAll(key);
    EXPECT_NE(Run("new-key " + Quoted(key), "other"), 0);
    EXPECT_EQ(ReadAll(key), keyText);

    const std::string installer = folder.file("Release/upgrader_0012.exe");
    folder.mkdir("Release");
    std::ofstream(installer, std::ios::binary) << "installer twelve";
    EXPECT_NE(Run("sign " + Quoted(key) + " " + Quoted(installer), "wrong passphrase"), 0);
    EXPECT_NE(out.find("wrong passphrase"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(installer + ".sig"));

    ASSERT_EQ(Run("sign " + Quoted(key) + " " + Quoted(installer), "long passphrase"), 0) << out;
    shell::ScopedMakerKey maker(publicKey);
    EXPECT_EQ(shell::CheckInstallerSignature(installer, installer + ".sig", 12).check, shell::InstallerCheck::kSigned);
    // The build came from the name and is bound into the signature.
    EXPECT_EQ(shell::CheckInstallerSignature(installer, installer + ".sig", 13).check,
              shell::InstallerCheck::kOtherBuild);

    // A build given by hand, for a name without one.
    const std::string plain = folder.file("setup.exe");
    std::ofstream(plain, std::ios::binary) << "installer fourteen";
    EXPECT_NE(Run("sign " + Quoted(key) + " " + Quoted(plain), "long passphrase"), 0);
    ASSERT_EQ(Run("sign " + Quoted(key) + " " + Quoted(plain) + " 14", "long passphrase"), 0) << out;
    EXPECT_EQ(shell::CheckInstallerSignature(plain, plain + ".sig", 14).check, shell::InstallerCheck::kSigned);
}

}  // namespace
