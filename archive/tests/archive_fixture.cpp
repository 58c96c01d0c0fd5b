// Test support of the archive folder: see archive_fixture.h.
#include "archive/tests/archive_fixture.h"

#include "core/record_fields.h"
#include "core/table_catalog.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace archivetest {

// Builds a throwaway office of real table files for a test and offers ways to look at it from
// outside the session under test. The constructor fills the tables, maps drive E: to a folder and
// opens a session, which NewSession can later swap for a fresh one. Snapshot and SetupField read
// the files themselves, not the session's buffers. TableHolder holds a table from a second
// process, and the free functions run commands and read, damage or write files as raw bytes.
ArchiveOffice::ArchiveOffice() {
    office.clock.setLocal(2025, 8, 15, 9, 7, 0);
    EXPECT_TRUE(office.MakeWholeOffice({{kSetupTable, {{"BACKUP_DIR", 'C', 128}, {"BACKUP_FIL", 'C', 128},
                                                       {"BACKUP_DAT", 'C', 8}}},
                                        {31, {{"NOTES", 'M', 10}}},
                                        {48, {{"NOTES", 'M', 10}}},
                                        {56, {{"NOTES", 'M', 10}}}}));
    EXPECT_TRUE(office.AppendRow(office.dataDir + "\\setup.dbf", {{"BACKUP_DAT", "20250101"}}));
    EXPECT_TRUE(office.AppendRow(office.dataDir + "\\users.dbf", {{"USERNAME", "ADMIN"}}));
    // References 25/0001 to 25/0003 get memos of 3000, 3001 and 3002 characters, so a memo
    // attached to the wrong record can be told by its length.
    for (int i = 0; i < 3; ++i) {
        CString ref;
        ref.Format("25/%04d", i + 1);
        EXPECT_TRUE(office.AppendRow(office.dataDir + "\\vededove\\props.dbf",
                                     {{"REFNUM", ref}, {"NOTES", CString(std::string(3000 + i, 'n').c_str())}}));
        EXPECT_TRUE(office.AppendRow(office.dataDir + "\\trustadb\\transact.dbf",
                                     {{"REFNUM", ref}, {"NOTES", "receipt"}}));
    }
    EXPECT_TRUE(office.MakeTable(office.dataDir + "\\vededove\\OLDprops.dbf", {{"REFNUM", 'C', 10}}));
    fs::create_directories(BackupDrive());
    win::setDriveFolder('E', BackupDrive());
    NewSession();
}

void ArchiveOffice::NewSession() {
    // The old session goes first. A plain assignment would build the new one while the old still
    // held its tables open.
    doc.reset();
    doc = office.NewSession();
    doc->m_networkDrive = "T:\\";
    doc->m_serverAddress = "LOCALHOST";
    doc->SetFirmCode("XY");
}

ArchiveOffice::~ArchiveOffice() {
    // As a member, doc would otherwise be destroyed after this body, when E: no longer maps to the
    // backup folder.
    doc.reset();
    win::setDriveFolder('E', "");
}

std::string ArchiveOffice::BackupDrive() const { return office.home.path("removable"); }

std::map<std::string, std::string> ArchiveOffice::Snapshot() const {
    std::map<std::string, std::string> out;
    const fs::path data = office.Native(office.dataDir);
    for (auto& e : fs::recursive_directory_iterator(data)) {
        const std::string rel = fs::relative(e.path(), data).string();
        // Folders get an entry too, so an empty folder that appears or vanishes makes two
        // snapshots differ.
        out[rel] = e.is_directory() ? std::string("<dir>") : ReadFile(e.path().string());
    }
    return out;
}

// Opens its own engine connection for each call. The result is empty when the table does not open
// or has no record 1.
CString ArchiveOffice::SetupField(const char* name) {
    CODE4 c4{};
    code4init(&c4);
    c4.errOff = 1;
    CString value;
    if (DATA4* d = d4open(&c4, office.Native(office.dataDir + "\\setup.dbf").c_str())) {
        if (d4go(d, 1) == 0) value = FieldTextTrimmed(d, name);
        d4close(d);
    }
    code4initUndo(&c4);
    return value;
}

// The parent blocks until the child has sent one byte, so on return the hold is either in place or
// known to have failed. A failed pipe or fork leaves ok() false.
TableHolder::TableHolder(const std::string& nativePath, Mode mode) {
    int toChild[2], toParent[2];
    if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(toChild[1]);
        ::close(toParent[0]);
        CODE4 c4{};
        code4init(&c4);
        c4.errOff = 1;
        c4.autoOpen = 0;
        // One attempt makes a table locked elsewhere answer 'n' at once instead of waiting for it.
        c4.lockAttempts = 1;
        if (mode == Exclusive) c4.accessMode = OPEN4DENY_RW;
        DATA4* d = d4open(&c4, nativePath.c_str());
        // For Exclusive the open itself is the hold; LockAll needs the lock as well.
        char answer = d && (mode == Exclusive || d4lockAll(d) == 0) ? 'y' : 'n';
        if (::write(toParent[1], &answer, 1) != 1) ::_exit(1);
        // Blocks until the parent closes its end of the pipe. This works only because the child
        // closed its own copy of that end above.
        char c;
        while (::read(toChild[0], &c, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    m_out = toChild[1];
    char answer = 0;
    m_ok = ::read(toParent[0], &answer, 1) == 1 && answer == 'y';
    ::close(toParent[0]);
}

TableHolder::~TableHolder() {
    // Closing the pipe ends the child's read loop, so it must come before the wait, which would
    // otherwise not return.
    if (m_out >= 0) ::close(m_out);
    if (m_pid > 0) {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
}

int RunCommand(const std::string& command, std::string* output) {
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    int status = ::pclose(p);
    if (output) *output = out;
    // A command killed by a signal gives -1, as does a failed popen; one the shell cannot find
    // gives the shell's 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ChangeEntryByte(std::string& zip, const std::string& entryName) {
    // The first copy of the name is the local header's (offset 30 in it); the data follows
    // the name and the extra field, whose length stands at offset 28.
    const size_t name = zip.find(entryName);
    // The second test keeps the unsigned subtraction below from wrapping round.
    if (name == std::string::npos || name < 30) return false;
    const size_t header = name - 30;
    // Low byte first; the casts stop a byte above 127 from being sign-extended.
    const size_t extra = size_t(uint8_t(zip[header + 28])) | size_t(uint8_t(zip[header + 29])) << 8;
    const size_t data = name + entryName.size() + extra;
    if (data + 10 >= zip.size()) return false;
    // With a five-letter name at 30 and no extra field, data is 35 and byte 45 changes. A second
    // call restores it.
    zip[data + 10] ^= 0x55;
    return true;
}

void WriteFile(const std::string& nativePath, const std::string& bytes) {
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace archivetest
