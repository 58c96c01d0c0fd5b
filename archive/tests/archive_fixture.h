// Test support of the archive folder: an office with tables and memos in the data folder
// and its three sub-folders, a session with firm XY on the fixed clock of 15/08/2025 09:07,
// a backup drive E: mapped to a folder of its own, a second process that holds a table
// locked or open, and an independent reader (the unzip program).
#pragma once

#include "core/tests/support/office_fixture.h"
#include "platform/mfc/cstring.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace archivetest {

class ArchiveOffice {
public:
    ArchiveOffice();
    ~ArchiveOffice();

    // Native path of a program path.
    std::string Native(const CString& path) const { return office.Native(path); }
    // Every file under the data folder (relative native path -> bytes).
    std::map<std::string, std::string> Snapshot() const;
    // The backup drive's native folder (E:).
    std::string BackupDrive() const;
    // A new session in place of the first (whose engine closes with every file it held).
    void NewSession();
    // Reads the setup record's field.
    CString SetupField(const char* name);

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::ProgressRecorder progress;
    std::unique_ptr<CSettlementDoc> doc;
};

// A child process with its own engine connection that opens a table (program path) and
// either locks it whole or opens it exclusively, and holds it until destroyed.
class TableHolder {
public:
    enum Mode { LockAll, Exclusive };
    TableHolder(const std::string& nativePath, Mode mode);
    ~TableHolder();
    bool ok() const { return m_ok; }

private:
    int m_pid = -1;
    int m_out = -1;
    bool m_ok = false;
};

// Runs a command line and returns its exit status and output.
int RunCommand(const std::string& command, std::string* output = nullptr);
std::string ReadFile(const std::string& nativePath);
// Changes one byte of the stored data of the archive's entry (bytes of a zip file).
bool ChangeEntryByte(std::string& zip, const std::string& entryName);
void WriteFile(const std::string& nativePath, const std::string& bytes);

}  // namespace archivetest
