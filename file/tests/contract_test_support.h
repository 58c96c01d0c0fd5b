// The test office of the Contract Details tests: a new office's tables with the indexes of
// conds, props and localauthority, one settlement file T1001 (props and conds), the office
// settings (GST code "G", retention wording off), two local authorities and a water
// authority, the session's tax codes, the window driver (the data layer's messages shown
// through it), and recorders installed for the agenda rules and the recalculation.
#pragma once

#include "core/table_catalog.h"
#include "core/window_routes.h"
#include "file/agenda_services.h"
#include "file/calc_services.h"
#include "file/ui/contract_sheet.h"
#include "parties/tests/support/party_office.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <strings.h>
#include <vector>

namespace contracttest {

using partiestest::Values;
constexpr int kSettmiscTable = 10;
constexpr int kLocalAuthorityTable = 103;

// What the seams were called with, in order.
struct SeamLog {
    std::vector<std::string> calls;
    std::vector<int> levels;
    ContractDetailsRecord agendaRecord;
    std::array<int, 10> agendaDays{};
    CString agendaConveyancer;
    CString condsAtAgenda;  // DATECONT of the conds record as the agenda saw it
    // Hooks that let a test look at the state at the very moment of a call. A recorder runs one
    // only if the test has set it.
    std::function<void()> atAgenda;
    std::function<void()> atRecalculation;
    std::function<void(const std::string&)> sink;  // also into a context's log
};

// The log of the running test. The recorders capture nothing, so they reach it through this
// pointer, which is null outside a test.
inline SeamLog*& Log() {
    static SeamLog* log = nullptr;
    return log;
}

class ContractTest : public ::testing::Test {
protected:
    ContractTest() {
        InstallWindowRoutes();
        Log() = &seams;
        // Installing returns the services that were there before. They are kept so that the
        // destructor can put them back.
        m_previousAgenda = SetFileAgendaServices({[](CSettlementDoc&, const ContractDetailsRecord& edited,
                                                      const std::array<int, 10>& days, DATA4* conds,
                                                      const CString& conveyancer) {
            Log()->calls.push_back("agenda");
            if (Log()->sink) Log()->sink("agenda");
            // The hook runs before the arguments are copied below, so the agenda fields of the log
            // still hold their earlier values at that point.
            if (Log()->atAgenda) Log()->atAgenda();
            Log()->agendaRecord = edited;
            Log()->agendaDays = days;
            Log()->agendaConveyancer = conveyancer;
            Log()->condsAtAgenda = f4str(d4field(conds, "DATECONT"));
        }});
        m_previousCalc = SetSettlementCalcServices({[](CSettlementDoc&, int level, DATA4*, DATA4* conds, DATA4*, int) {
            Log()->calls.push_back("recalculation");
            // The sink also gets the level, as in "recalculation 2", while calls holds the bare
            // word and levels the number.
            if (Log()->sink) Log()->sink("recalculation " + std::to_string(level));
            Log()->levels.push_back(level);
            if (Log()->atRecalculation) Log()->atRecalculation();
            (void)conds;
        }});
        doc().m_taxCodes = {"G   GST", "F   GST Free", "I   Input Taxed"};
        doc().m_currentRefNum = "T1001";
        doc().UserRights.UserConfiguration = contract::kBusinessSettlementsEnabled;
        MakeIndex(10);
        MakeIndex(11);
        props = office.Add(kPropsTable, {{"REFNUM", "T1001"}, {"CONVEY", "MARY"}, {"P_REALNAME", "Buyer, Bea"},
                                         {"V_REALNAME", "Seller, Sam"}, {"PFLAGS", "2"}, {"STATUS", "U"}});
        conds = office.Add(kCondsTable, {{"REFNUM", "T1001"}});
        SetField(kSettmiscTable, 1, "RateGSTC", "G");
        SetField(kSettmiscTable, 1, "RateRete", "F");
        office.Add(kLocalAuthorityTable, {{"CODE", "PERTH"}, {"CLASS", "A"}, {"NAME", "City of Perth"},
                                          {"ADD1", "GPO Box C120"}, {"ADD2", "Perth WA 6839"}, {"TEL", "9461 3333"},
                                          {"FAX", "9461 3083"}});
        office.Add(kLocalAuthorityTable, {{"CODE", "OLD"}, {"CLASS", "A"}, {"NAME", "Old Shire"}});
        // Works by record number: OLD is the second authority added. Adding another one before it
        // would mark the wrong record.
        MarkDeleted(kLocalAuthorityTable, 2);
        office.Add(kLocalAuthorityTable, {{"CODE", "WC"}, {"CLASS", "W"}, {"NAME", "Water Corporation"},
                                          {"RATESFLAG", "1"}});
    }
    ~ContractTest() override {
        // The recorders use the log without a null check, so they must be removed before the
        // pointer is cleared.
        SetFileAgendaServices(m_previousAgenda);
        SetSettlementCalcServices(m_previousCalc);
        Log() = nullptr;
        RemoveWindowRoutes();
    }

    CSettlementDoc& doc() { return *office.doc; }

    // A field of a record written on the builder's connection (another user).
    void SetField(int table, long record, const char* field, const CString& text) {
        DATA4* t = d4open(office.office.Builder(), office.TablePath(table));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(d4go(t, record), 0);
        FIELD4* f = d4field(t, field);
        ASSERT_NE(f, nullptr) << field;
        f4assign(f, text);
        d4close(t);
        error4set(office.office.Builder(), 0);
    }
    void SetConds(const Values& values) {
        for (const auto& [field, text] : values) SetField(kCondsTable, conds, field, text);
    }
    CString Conds(const char* field) { return office.Read(kCondsTable, conds, field); }
    void MarkDeleted(int table, long record) {
        DATA4* t = d4open(office.office.Builder(), office.TablePath(table));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(d4go(t, record), 0);
        // This only marks the record. It stays in the table until a pack, so its fields can still
        // be read.
        d4delete(t);
        d4close(t);
    }

    partiestest::PartyOffice office;
    SeamLog seams;
    long props = 0;
    long conds = 0;
    mfc::testing::UiDriver ui;

private:
    void MakeIndex(int row) {
        const IndexCatalogEntry& entry = IndexCatalog[row];
        DATA4* t = d4open(office.office.Builder(), office.office.dataDir + entry.tableFile);
        ASSERT_NE(t, nullptr);
        // An index that already opens is left as it is. It is created from the catalog entry only
        // if opening fails, with an empty entry ending the tag list.
        if (!d4index(t, office.office.dataDir + entry.indexFile)) {
            TAG4INFO tags[] = {{entry.tagName, entry.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
            ASSERT_NE(i4create(t, office.office.dataDir + entry.indexFile, tags), nullptr);
        }
        d4close(t);
        // A failed attempt to open the index leaves an error code on the connection, and later
        // calls would fail on it if it were not cleared.
        error4set(office.office.Builder(), 0);
    }
    FileAgendaServices m_previousAgenda;
    SettlementCalcServices m_previousCalc;
};

}  // namespace contracttest
