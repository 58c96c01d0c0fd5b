// The letters tests' office. See letterdesk_test_office.h.
#include "letterdesk/tests/letterdesk_test_office.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

namespace letterdesktest {

LetterOffice::LetterOffice() {
    // Creates missing parent folders too, and a folder that already exists is no error.
    std::filesystem::create_directories(office.office.Native(templateFolder));
}

letterdesk::LetterRequest LetterOffice::Request() const {
    letterdesk::LetterRequest r;
    r.TemplateFolder = "T:";
    r.FileReference = "ABC123007";
    r.DatabaseFolder = office.office.dataDir;
    // Builder() cannot be called on a const office, hence the cast. The request only borrows the
    // engine and must not be used after this office is gone.
    r.Engine = const_cast<filetest::FileOffice&>(office).Builder();
    r.UserFullName = "Mary Smith";
    r.FirmName = "Test Settlements";
    r.ProgramFolder = "T:\\program";
    r.FirmAddress1 = "1 Hay Street";
    r.FirmAddress2 = "PERTH";
    r.FirmAddress3 = "WA 6000";
    r.FirmCode = "TEST";
    r.UserName = "SMITH";
    r.FileYear = "2014";
    return r;
}

std::vector<CString> LetterOffice::Texts() const {
    std::vector<CString> texts;
    for (const mfc::testing::MessageBoxRecord& box : ui.MessageBoxes()) texts.push_back(box.text);
    return texts;
}

// The reference is put ahead of the caller's values, so callers need not list REFNUM themselves.
long LetterOffice::AddParty(int table, const CString& reference, const filetest::Values& values) {
    filetest::Values all{{"REFNUM", reference}};
    all.insert(all.end(), values.begin(), values.end());
    return office.Add(table, all);
}

bool LetterOffice::WriteRecord(int table, const CString& reference, const filetest::Values& values) {
    // TrimRight changes the string it is called on, so it works on a copy and the caller's
    // reference keeps its blanks.
    const std::vector<long> records = office.Find(table, "REFNUM", CString(reference).TrimRight(' '));
    if (records.empty()) return false;
    // Changes only the first matching record. The first write that fails ends the loop, and the
    // fields before it stay changed.
    for (const auto& [field, text] : values)
        if (!office.Write(table, records[0], field, text)) return false;
    return true;
}

bool LetterOffice::WriteFile(const CString& path, const std::string& bytes) {
    // Binary mode keeps line ends as given, and an existing file is replaced.
    std::ofstream out(office.office.Native(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string LetterOffice::ReadFile(const CString& path) {
    std::ifstream in(office.office.Native(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The child runs take and sends its answer up the first pipe, then waits on the second. The
// constructor blocks until that answer arrives, so the lock is held or refused by the time it
// returns.
OtherProcess::OtherProcess(const std::function<bool()>& take) {
    if (pipe(m_ready) != 0 || pipe(m_release) != 0) return;
    m_child = fork();
    if (m_child == 0) {
        const char took = take() ? 'y' : 'n';
        (void)!write(m_ready[1], &took, 1);
        // Keeps the child alive, and with it whatever take acquired, until Release writes a byte.
        char c;
        (void)!read(m_release[0], &c, 1);
        // Ends the child without exit handlers, static destructors or a flush of the output
        // buffers copied from the parent. The test program's own shutdown thus runs only in the
        // parent.
        _exit(0);
    }
    char took = 'n';
    if (m_child > 0 && read(m_ready[0], &took, 1) == 1) m_took = took == 'y';
}

OtherProcess::~OtherProcess() {
    // Ends the child while the pipes are still open, since the release byte has to go through one
    // of them.
    Release();
    for (int fd : {m_ready[0], m_ready[1], m_release[0], m_release[1]})
        if (fd >= 0) close(fd);
}

void OtherProcess::Release() {
    if (m_child <= 0) return;
    (void)!write(m_release[1], "x", 1);
    int status = 0;
    // Returns once the child has ended, and the system drops a process's file locks when it ends.
    // Resetting m_child then makes a second Release, such as the destructor's, do nothing.
    waitpid(m_child, &status, 0);
    m_child = -1;
}

}  // namespace letterdesktest
