// The built programs as an office runs them, each on a new machine (a throw-away home): the
// installation leaves its secret files to their owner, and corrects them when it finds them
// wider; a screenshot run with a wrong password ends with its message and a non-zero exit,
// not a fault, and leaves the users table as it was; the installation prints only its own
// lines, and neither writes a field a new office lacks.
#include "platform/win/testing/temp_dir.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Machine {
public:
    // Runs a program with `input` on standard input; how it ended, as std::system gives it.
    int Run(const std::string& program, const std::string& args, const std::string& input) {
        const fs::path in = home / "input.txt";
        std::ofstream(in) << input;
        const std::string command = "env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u NORVA_PATH_SETTINGS "
                                    "-u NORVA_USER_REGISTRY -u NORVA_MACHINE_REGISTRY -u NORVA_SECRET_KEY HOME='" +
                                    home.string() + "' QT_QPA_PLATFORM=offscreen '" + program + "' " + args + " <'" +
                                    in.string() + "' >'" + (home / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        fs::remove(in);
        return status;
    }
    std::string Output() const { return Bytes(home / "out.txt"); }
    fs::path office() const { return home / "NorvaPlus" / "office"; }
    // Every file of this program's own under the home's configuration and data folders, and
    // the office key.
    std::vector<fs::path> SecretFiles() const {
        std::vector<fs::path> files;
        for (const fs::path& dir : {home / ".config" / "NorvaPlus", home / ".local" / "share" / "NorvaPlus"})
            if (fs::exists(dir))
                for (const auto& e : fs::recursive_directory_iterator(dir))
                    if (e.is_regular_file()) files.push_back(e.path());
        if (fs::exists(office() / "data" / "norva.key")) files.push_back(office() / "data" / "norva.key");
        return files;
    }
    win::testing::TempDir m_dir{"norva-machine"};
    fs::path home = m_dir.path();
};

unsigned Mode(const fs::path& file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0777;
}

// An ordinary exit with this code; a signal shows in the shell's status as 128 and more.
bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

TEST(InstalledPrograms, SecretFilesAreTheOwnersAndAWrongPasswordEndsTheScreenshotRun) {
    Machine machine;
    ASSERT_TRUE(ExitedWith(machine.Run(win::testing::BuildPath(NORVA_SETUP_PROGRAM), "", "Master-pass-1\n"), 0))
        << machine.Output();
    // Nothing but its own lines: every value the installation writes has its field.
    std::istringstream lines(machine.Output());
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("NorvaSetup: ", 0) == 0 || line.rfind("Master password: ", 0) == 0 ||
                    line.rfind("This installation needs", 0) == 0 || line.rfind("so keep it safe", 0) == 0 ||
                    line.rfind("Log on as ADMIN", 0) == 0)
            << line;
    const std::vector<fs::path> secrets = machine.SecretFiles();
    ASSERT_FALSE(secrets.empty());
    bool machineStore = false;
    for (const fs::path& f : secrets) {
        machineStore = machineStore || f.filename() == "machine-registry";
        if (f.filename() == "norva.key") EXPECT_TRUE(Mode(f) == 0640 || Mode(f) == 0600) << f;
        else EXPECT_EQ(Mode(f), 0600u) << f;
    }
    EXPECT_TRUE(machineStore);

    // A store an older installation left readable by everyone is corrected by the next run.
    const fs::path store = machine.home / ".local" / "share" / "NorvaPlus" / "machine-registry";
    fs::permissions(store, fs::perms(0644));
    ASSERT_TRUE(ExitedWith(machine.Run(win::testing::BuildPath(NORVA_SETUP_PROGRAM), "", ""), 0)) << machine.Output();
    EXPECT_EQ(Mode(store), 0600u);

    const fs::path users = machine.office() / "data" / "users.dbf";
    const std::string before = Bytes(users);
    const std::string shot = (machine.home / "shot.png").string();
    const int status = machine.Run(win::testing::BuildPath(NORVA_PROGRAM),
                                   "--screenshot '" + shot + "' --scripted-logon", "ADMIN\nwrong\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) > 0 && WEXITSTATUS(status) < 128)
        << "status " << status << "\n" << machine.Output();
    EXPECT_NE(machine.Output().find("You have not entered the correct password"), std::string::npos) << machine.Output();
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_FALSE(fs::exists(machine.home / "shot-logged-on.png"));
    EXPECT_TRUE(Bytes(users) == before);

    // With the master password the same run logs on and ends normally.
    EXPECT_TRUE(ExitedWith(machine.Run(win::testing::BuildPath(NORVA_PROGRAM),
                                       "--screenshot '" + shot + "' --scripted-logon", "ADMIN\nMaster-pass-1\n"),
                           0))
        << machine.Output();
    EXPECT_TRUE(fs::exists(machine.home / "shot-logged-on.png"));
    EXPECT_EQ(machine.Output().find("record fields: no field"), std::string::npos) << machine.Output();
    // The program needs no sockets or object libraries set up at its start: neither start-up
    // failure message can appear.
    EXPECT_EQ(machine.Output().find("initialization failed"), std::string::npos) << machine.Output();
}

}  // namespace
