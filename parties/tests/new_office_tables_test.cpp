// The tables of this folder as a new office has them after its first start: every field the
// record procedures use, one layout for companies, authorities and clients, the referrer's
// code and name first, the party fields of buyers and sellers, and the lookup lists' one field.
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/xbase/xbase.h"
#include "shell/startup/new_office.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Builds the tables of a new office once and checks their layouts as read back from disk. FieldsOf
// lists a table's fields in stored order and MapOf turns that list into a lookup by name; checks
// of position use the list, checks of presence, type and width use the map. The build has to come
// first, because a table that does not open yields an empty list and the checks then fail on
// missing fields.
struct Def {
    char type;
    unsigned width;
    bool operator==(const Def&) const = default;
};

// Opens the table by its catalog number on the builder's connection and closes it before
// returning. Names are upper-cased, so a field called "Notes" would be looked up as "NOTES".
std::vector<std::pair<std::string, Def>> FieldsOf(coretest::OfficeFixture& office, int table) {
    std::vector<std::pair<std::string, Def>> fields;
    DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[table]);
    if (!t) return fields;
    // d4fieldJ counts fields from 1, so the loop includes d4numFields itself.
    for (short j = 1; j <= d4numFields(t); ++j) {
        FIELD4* f = d4fieldJ(t, j);
        std::string name = f4name(f);
        // The cast matters because toupper is undefined for a negative char.
        for (char& c : name) c = char(toupper(static_cast<unsigned char>(c)));
        fields.push_back({name, {char(f4type(f)), f4len(f)}});
    }
    d4close(t);
    return fields;
}

// The map sorts by name, so the stored order is lost here.
std::map<std::string, Def> MapOf(const std::vector<std::pair<std::string, Def>>& fields) {
    return {fields.begin(), fields.end()};
}

TEST(NewOfficeTables, CarryEveryFieldOfTheirRecords) {
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
    ASSERT_TRUE(shell::BuildNewOffice(*doc));

    const auto company = MapOf(FieldsOf(office, kCompanyTable));
    const auto authority = MapOf(FieldsOf(office, 103));
    const auto clients = MapOf(FieldsOf(office, 104));
    const char* recordFields[] = {
        "CODE",     "NAME",      "CLASS",      "ABN",        "ACN",        "GREETING",  "SENDNAME",  "ADD1",
        "ADD2",     "ADD3",      "O_ADD1",     "O_ADD2",     "O_ADD3",     "TELCODE",   "TEL",       "FAXCODE",
        "FAX",      "EMAIL",     "TELMOBI",    "TELBUSI",    "TELFAX",     "TELPAGE",   "NUMBER",    "TAXCODE",
        "FEES_REQ", "FEES_REQC", "FEES_REQYN", "NOMAILFLAG", "CLIENTFLAG", "INDIVIFLAG", "NOTES",    "LASTUSER",
        "LASTDATE", "COMPTYPE",  "ALPHACODE",  "LINE1",      "LINE2",      "TITLE",     "DOBDATE",   "UCATEGORY",
        "UNITNUM",  "STREETNUM", "STREETNAME", "STREETTYPE", "SUBURB",     "STATE",     "COUNTRY",   "PCODE",
        "RATESFLAG", "O_UNITNUM", "O_STRTNUM", "O_STRTNME", "O_STRTTYP",  "O_SUBURB",  "O_STATE",   "O_COUNTRY",
        "O_PCODE",  "OCATEGORY"};
    for (const char* name : recordFields) {
        ASSERT_TRUE(company.count(name)) << name;
        // A missing field compares as Def{}, type 0 and width 0, which no real field equals. The
        // check then fails with the field's name instead of at() throwing.
        EXPECT_EQ(authority.count(name) ? authority.at(name) : Def{}, company.at(name)) << name;
        EXPECT_EQ(clients.count(name) ? clients.at(name) : Def{}, company.at(name)) << name;
    }
    EXPECT_EQ(company.at("NAME"), (Def{'C', 100}));
    EXPECT_EQ(company.at("CODE"), (Def{'C', 6}));
    EXPECT_EQ(clients.at("CIVDATE"), (Def{'D', 8}));

    const auto referrers = FieldsOf(office, 36);
    ASSERT_GE(referrers.size(), 2u);
    // Position counts here, so this reads the list and not the map. The size check above guards
    // both indexes.
    EXPECT_EQ(referrers[0], (std::pair<std::string, Def>{"NAMECODE", {'C', 5}}));
    EXPECT_EQ(referrers[1], (std::pair<std::string, Def>{"NAME", {'C', 40}}));
    const auto referrer = MapOf(referrers);
    for (const char* name : {"COMPNAME", "CONVEY", "INACTIVE", "EMAIL", "ADD1", "PHYS_ADD3", "TELHOME", "TELFAX",
                             "TELMOBI", "CONTACT", "SALUTATION", "COMMENT", "NOTES", "PCODE", "VERSION"})
        EXPECT_TRUE(referrer.count(name)) << name;

    const auto reps = MapOf(FieldsOf(office, 35));
    // Eight characters is the width RepKey pads a rep's code to, as five is for ReferrerKey;
    // changing a width means changing its key as well.
    EXPECT_EQ(reps.at("NAMECODE"), (Def{'C', 8}));
    for (const char* name : {"NAME", "TELHOME", "TELMOBI", "TELPAGE", "COMPCODE", "LINE1", "LINE2", "EMAIL",
                             "LEDGERNUM", "INACTIVE"})
        EXPECT_TRUE(reps.count(name)) << name;

    for (int table : {kPurchTable, kVendorTable}) {
        const auto party = MapOf(FieldsOf(office, table));
        for (const char* name : {"CLIENTCODE", "REFNUM", "FLAG", "NAME", "GREETING", "SENDNAME", "B_ADD1", "B_ADD2",
                                 "B_ADD3", "B_TELHOME", "TELFAX", "TELBUSI", "TELMOBI", "EMAIL", "ABN", "COMPFLAG",
                                 "COMPACN", "COMPTYPE"})
            EXPECT_TRUE(party.count(name)) << table << " " << name;
        // The client's values fit whole.
        EXPECT_EQ(party.at("NAME"), company.at("NAME"));
        // The party tables use other names for the same values: ADD1 goes with B_ADD1 and TEL with
        // B_TELHOME. Equal type and width mean a full-length value is not cut.
        EXPECT_EQ(party.at("B_ADD1"), company.at("ADD1"));
        EXPECT_EQ(party.at("B_TELHOME"), company.at("TEL"));
    }

    // The one-column lookup lists: TEXTLINE, as wide as the version lists make it.
    const std::pair<int, unsigned> lists[] = {{17, 100}, {20, 100}, {21, 100}, {22, 100}, {23, 100}, {24, 100},
                                              {75, 50},  {76, 128}, {77, 200}, {80, 256}, {81, 100}, {82, 100},
                                              {90, 100}};
    // Each pair is a catalog number and the width its list must have, so table 76 needs C 128 and
    // table 80 needs C 256.
    for (const auto& [table, width] : lists) {
        const auto fields = MapOf(FieldsOf(office, table));
        ASSERT_TRUE(fields.count("TEXTLINE")) << table;
        EXPECT_EQ(fields.at("TEXTLINE"), (Def{'C', width})) << table;
    }
    // A build can return true and still have shown a message, so the recorder must be empty too.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

}  // namespace
