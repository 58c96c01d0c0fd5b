// A new office for the letters library's tests: the file office with a template folder, a
// letters call's values on it (network drive "T:", the office's data folder, the builder's
// connection as the caller's engine), and the window layer's test driver, which answers the
// library's message boxes as the test expects them.
#pragma once

#include "file/tests/support/file_office.h"
#include "letterdesk/letter_request.h"
#include "platform/mfc/testing/ui_driver.h"

#include <functional>
#include <string>

namespace letterdesktest {

class LetterOffice {
public:
    LetterOffice();
    filetest::FileOffice office;
    mfc::testing::UiDriver ui;
    // The texts of the message boxes shown so far.
    std::vector<CString> Texts() const;
    CString templateFolder = "T:\\Letters\\Templates";
    letterdesk::LetterRequest Request() const;
    // A party record (vendor or purch) of the file; its number, 0 on failure.
    long AddParty(int table, const CString& reference, const filetest::Values& values);
    // Writes fields of the file's first live record of a table; false without one or on failure.
    bool WriteRecord(int table, const CString& reference, const filetest::Values& values);
    // Writes a file at a program path; false on failure.
    bool WriteFile(const CString& path, const std::string& bytes);
    std::string ReadFile(const CString& path);
};

// Another process that takes something (a file open, a record lock) and holds it until
// Release or the object's end.
class OtherProcess {
public:
    // `take` runs in the child; its result tells whether it took what it holds.
    explicit OtherProcess(const std::function<bool()>& take);
    ~OtherProcess();
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;
    bool Took() const { return m_took; }
    void Release();

private:
    int m_ready[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    int m_child = -1;
    bool m_took = false;
};

}  // namespace letterdesktest
