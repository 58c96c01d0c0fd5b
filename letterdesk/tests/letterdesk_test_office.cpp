// The letters tests' office. See letterdesk_test_office.h.
#include "letterdesk/tests/letterdesk_test_office.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace letterdesktest {

LetterOffice::LetterOffice() {
    std::filesystem::create_directories(office.office.Native(templateFolder));
}

letterdesk::LetterRequest LetterOffice::Request() const {
    letterdesk::LetterRequest r;
    r.TemplateFolder = "T:";
    r.FileReference = "ABC123007";
    r.DatabaseFolder = office.office.dataDir;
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

bool LetterOffice::WriteFile(const CString& path, const std::string& bytes) {
    std::ofstream out(office.office.Native(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

std::string LetterOffice::ReadFile(const CString& path) {
    std::ifstream in(office.office.Native(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace letterdesktest
