// Shared pieces of the third-party editor and list tests: the lookup test office with the
// postcode and street lists, the office's name styles, and parties added as another user.
#pragma once

#include "parties/tests/lookup_test_support.h"
#include "parties/third_party_record.h"

#include <string>

namespace partiestest {

constexpr int kPostcodeTable = 112;
constexpr int kStreetsTable = 111;
constexpr int kSettmiscTable = 10;

class CompanyTest : public LookupTest {
protected:
    CompanyTest() {
        office.office.MakeCatalogTable(kPostcodeTable, {{"POSTCODE", 'C', 4}, {"SUBURB", 'C', 50}, {"STATE", 'C', 3}});
        office.office.MakeCatalogTable(kStreetsTable, {{"STREET", 'C', 100}, {"ABBR", 'C', 10}});
        MakeIndex(kPostcodeTable, "\\postcodesubs.mdx", "SUBURB_TAG", "SUBURB");
        for (const char* suburb : {"PERTH", "SUBIACO"}) AddPostcode("6000", suburb, "WA");
        for (const char* street : {"Street", "Road", "Avenue"}) office.Add(kStreetsTable, {{"STREET", street}});
    }
    void MakeIndex(int table, const char* file, const char* tag, const char* key) {
        DATA4* t = d4open(office.office.Builder(), office.TablePath(table));
        ASSERT_NE(t, nullptr);
        TAG4INFO tags[] = {{tag, key, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        ASSERT_NE(i4create(t, office.office.dataDir + file, tags), nullptr);
        d4close(t);
    }
    long AddPostcode(const char* postcode, const char* suburb, const char* state) {
        return office.Add(kPostcodeTable, {{"POSTCODE", postcode}, {"SUBURB", suburb}, {"STATE", state}});
    }
    // The office's "Auto Fill Postal Name" and "Auto Fill Greeting".
    void SetNameStyles(int postalName, int greeting) {
        DATA4* t = d4open(office.office.Builder(), office.TablePath(kSettmiscTable));
        ASSERT_NE(t, nullptr);
        if (d4recCount(t) == 0) {
            ASSERT_EQ(d4appendStart(t, 0), 0);
            d4blank(t);
            d4append(t);
        }
        ASSERT_EQ(d4go(t, 1), 0);
        f4assignDouble(d4field(t, "RateRankAL"), postalName);
        f4assignDouble(d4field(t, "RateRankBL"), greeting);
        d4close(t);
        error4set(office.office.Builder(), 0);
    }
    long AddParty(int table, const Values& values) { return office.Add(table, values); }
};

}  // namespace partiestest
