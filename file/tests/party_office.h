// The test office of the sellers, buyers and agents tests: a new office's tables with the
// indexes of parties, clients, conds, props, company, reps, postcode and the agenda, one
// settlement file 2014/0012 (props and conds), and helpers that write and lock on the
// builder's connection (another user).
#pragma once

#include "core/table_catalog.h"
#include "parties/tests/support/party_office.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

namespace partytest {

using partiestest::Values;
constexpr int kSettmiscTable = 10;
constexpr const char* kFile = "2014/0012";

class PartyTest : public ::testing::Test {
protected:
    PartyTest() {
        for (int row : {10, 11, 21, 22, 23, 16, 55}) MakeIndex(row);
        doc().m_currentRefNum = kFile;
        props = office.Add(kPropsTable, {{"REFNUM", kFile}, {"CONVEY", "MARY"}});
        conds = office.Add(kCondsTable, {{"REFNUM", kFile}});
    }
    CSettlementDoc& doc() { return *office.doc; }

    void SetField(int table, long record, const char* field, const CString& text) {
        DATA4* t = d4open(office.office.Builder(), office.TablePath(table));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(d4go(t, record), 0);
        FIELD4* f = d4field(t, field);
        ASSERT_NE(f, nullptr) << field;
        f4memoAssignN(f, text, unsigned(text.GetLength()));
        d4close(t);
        error4set(office.office.Builder(), 0);
    }
    // Another user's lock of a whole table, given up when the guard goes.
    struct OtherLock {
        DATA4* table = nullptr;
        ~OtherLock() {
            if (table) {
                d4unlock(table);
                d4close(table);
            }
        }
    };
    void LockWhole(int table, OtherLock& lock) {
        lock.table = d4open(office.office.Builder(), office.TablePath(table));
        ASSERT_NE(lock.table, nullptr);
        ASSERT_EQ(d4lockAll(lock.table), 0);
    }

    partiestest::PartyOffice office;
    long props = 0;
    long conds = 0;

private:
    void MakeIndex(int row) {
        const IndexCatalogEntry& entry = IndexCatalog[row];
        DATA4* t = d4open(office.office.Builder(), office.office.dataDir + entry.tableFile);
        ASSERT_NE(t, nullptr) << entry.tableFile;
        if (!d4index(t, office.office.dataDir + entry.indexFile)) {
            TAG4INFO tags[] = {{entry.tagName, entry.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
            ASSERT_NE(i4create(t, office.office.dataDir + entry.indexFile, tags), nullptr);
        }
        d4close(t);
        error4set(office.office.Builder(), 0);
    }
};

}  // namespace partytest
