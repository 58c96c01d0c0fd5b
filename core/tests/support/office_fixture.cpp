// Test support for the data-access code: see office_fixture.h.
#include "core/tests/support/office_fixture.h"

#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/win/paths.h"

#include <filesystem>

namespace coretest {

MessageBoxRecorder::MessageBoxRecorder() {
    SetMessageBoxHandler([this](const CString& text, const CString& caption, UINT type) {
        boxes.push_back({text, caption, type});
        if (!m_answers.empty()) {
            int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }
        return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxHandler(nullptr); }

std::vector<CString> MessageBoxRecorder::Texts() const {
    std::vector<CString> out;
    for (const ShownBox& b : boxes) out.push_back(b.text);
    return out;
}

CloseRecorder::CloseRecorder() {
    SetMainWindowCloseHandler([this] { ++count; });
}

CloseRecorder::~CloseRecorder() {
    SetMainWindowCloseHandler(nullptr);
    (void)TakeMainWindowCloseRequest();
}

OfficeFixture::OfficeFixture() : clock(0), m_scopedClock(clock) {
    clock.setLocal(2024, 6, 14, 9, 30, 0);
    std::filesystem::create_directories(home.path("office"));
    win::setDriveFolder('T', home.path("office"));
    for (const char* sub : {"data", "data/vededove", "data/trustadb", "data/archive", "scratch"})
        std::filesystem::create_directories(home.path(std::string("office/") + sub));
    code4init(&m_builder);
    m_builder.errOff = 1;
    m_builder.safety = 0;
    code4dataFolderSet(&m_builder, dataDir);
    code4connect(&m_builder, "LOCALHOST", "23165", "PUBLIC", "", nullptr);
}

OfficeFixture::~OfficeFixture() {
    code4initUndo(&m_builder);
    win::setDriveFolder('T', "");
}

std::unique_ptr<CSettlementDoc> OfficeFixture::NewSession() {
    auto doc = std::make_unique<CSettlementDoc>();
    doc->m_dataBaseDir = dataDir;
    doc->m_scratchFolder = scratchDir;
    doc->m_disconnected = 1;
    return doc;
}

std::string OfficeFixture::Native(const CString& programPath) const { return win::toNativePath(programPath.str()); }

bool OfficeFixture::MakeTable(const CString& programPath, const std::vector<TestField>& fields) {
    std::vector<FIELD4INFO> info;
    for (const TestField& f : fields) info.push_back({f.name, f.type, f.len, f.dec, 0});
    info.push_back({nullptr, 0, 0, 0, 0});
    DATA4* d = d4create(&m_builder, programPath, info.data(), nullptr);
    error4set(&m_builder, 0);
    if (!d) return false;
    d4close(d);
    return true;
}

bool OfficeFixture::MakeCatalogTable(int number, const std::vector<TestField>& fields) {
    return MakeTable(dataDir + "\\" + TableCatalog[number], fields);
}

bool OfficeFixture::AppendRow(const CString& programPath, const std::vector<std::pair<const char*, CString>>& values) {
    DATA4* d = d4open(&m_builder, programPath);
    if (!d) {
        error4set(&m_builder, 0);
        return false;
    }
    bool ok = d4appendStart(d, 0) == 0;
    for (const auto& [name, text] : values) {
        FIELD4* f = d4field(d, name);
        if (!f) {
            ok = false;
            continue;
        }
        f4memoAssignN(f, text, unsigned(text.GetLength()));
    }
    ok = ok && d4append(d) == 0;
    d4close(d);
    error4set(&m_builder, 0);
    return ok;
}

}  // namespace coretest
