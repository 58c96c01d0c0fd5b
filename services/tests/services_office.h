// The test office of the outside services: the file folder's new office (firm TEST, user
// MARY3) with the firm's details, the current file "2025/01" written with its props, conds
// and rates records, purchasers and clients added as a test needs them, the machine-wide
// ordering-service address set (and taken back), and the stand-in of the insurer's library.
#pragma once

#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"
#include "platform/win/module.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "platform/xbase/xbase.h"
#include "services/tests/standins/titlecover_standin.h"
#include "platform/win/testing/build_tree.h"

#include <string>

namespace servicestest {

using filetest::Values;

constexpr int kClientsTable = 104;
constexpr const char* kEndpoint = "https://insurer.example/Ti/V01-02/RequestForInsurance.asmx";
const std::string kStandIns = win::testing::BuildPath(SERVICES_STANDINS);
const CString kStandInLibrary = CString((kStandIns + "/answer/titlecover.dll").c_str());
const CString kMissingLibrary = CString((kStandIns + "/none/titlecover.dll").c_str());

// A value of HKEY_LOCAL_MACHINE "SOFTWARE\Norva Plus\Installation"; empty deletes it.
inline void SetMachineSetting(const char* name, const CString& value) {
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", &key) != ERROR_SUCCESS) return;
    if (value.IsEmpty())
        RegDeleteValueA(key, name);
    else
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                       DWORD(value.GetLength() + 1));
    RegCloseKey(key);
}

class ServicesOffice : public filetest::FileOffice {
public:
    explicit ServicesOffice(const Values& props = DefaultProps(), const Values& conds = DefaultConds()) {
        office.clock.setLocal(2025, 5, 14, 10, 30, 0);
        doc->SetFirmCode("DEMO");
        doc->SetFirmName("Demo Settlements");
        doc->SetFirmAddress1("1 Hay Street");
        doc->SetFirmAddress2("Perth WA 6000");
        doc->SetFirmPhone("08 9000 1111");
        doc->SetUserEmail("mary@test.example");
        doc->m_currentRefNum = "2025/01";
        Values p{{"REFNUM", "2025/01"}}, c{{"REFNUM", "2025/01"}};
        for (const auto& v : props) p.push_back(v);
        for (const auto& v : conds) c.push_back(v);
        ready = ready && Add(kPropsTable, p) && Add(kCondsTable, c) && (rates = Add(kRatesTable, {{"REFNUM", "2025/01"}}));
        SetMachineSetting("InsurerEndpoint", kEndpoint);
    }
    ~ServicesOffice() { SetMachineSetting("InsurerEndpoint", ""); }

    static Values DefaultProps() {
        return {{"PROPADD", "12 Hill Road, Subiaco"}, {"UNITNUM", ""}, {"STREETNUM", "12"},
                {"STREETNAME", "Hill"},           {"STREETTYPE", "Road"}, {"SUBURB", "Subiaco"},
                {"NEWPOST", "6008"},              {"LOTNO", "12"},      {"MODE", "S"},
                {"NUMBER", "3456"},               {"VOLFOLNUM", "1234/567"}};
    }
    static Values DefaultConds() {
        return {{"SALEPRICE", "650000.00"}, {"DATESETT", "20250620"}, {"PROPUSAGE", "v "}};
    }

    // A purchaser of the current file.
    long Purchaser(const CString& name, bool main, const Values& more = {}) {
        Values v{{"REFNUM", "2025/01"}, {"NAME", name}, {"FLAG", main ? "T" : "F"}};
        for (const auto& m : more) v.push_back(m);
        return Add(kPurchTable, v);
    }
    // A client record with its structured name and address.
    long Client(const CString& code, const CString& title, const CString& surname, const CString& given,
                const Values& more = {}) {
        Values v{{"CODE", code}, {"TITLE", title}, {"LINE1", surname}, {"LINE2", given}};
        for (const auto& m : more) v.push_back(m);
        return Add(kClientsTable, v);
    }

    long rates = 0;
};

// The stand-in of the insurer's library, loaded while the test runs, so that what it
// recorded outlives the order form's own load and free.
class StandIn {
public:
    StandIn() : module(LoadLibraryA(kStandInLibrary)) {}
    ~StandIn() {
        if (module) FreeLibrary(module);
    }
    void Answer(const char* policy, const char* premium, int priceType) {
        reinterpret_cast<StandInAnswerFn>(GetProcAddress(module, "StandInAnswer"))(policy, premium, priceType);
    }
    const RecordedOrder& Last() {
        return *reinterpret_cast<StandInLastOrderFn>(GetProcAddress(module, "StandInLastOrder"))();
    }
    int Calls() { return Last().calls; }
    HMODULE module;
};

}  // namespace servicestest
