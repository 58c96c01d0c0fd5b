// Reading merge values from a new office's tables: a field's text by its type, the firm's
// variants, putting a merge table on the file's record, and the seller and buyer records.
#include "letterdesk/merge_values.h"
#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"
#include "letterdesk/letter_paths.h"
#include "letterdesk/letter_variants.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

using namespace letterdesk;

namespace {

// The catalogue number that Count and Add take for the table of the one-record test.
constexpr int kSettmiscTable = 10;

// A table of one record on the builder's connection, closed at the end.
class ScratchTable {
public:
    // The record is started and blanked but not appended, so the tests read back what they assign
    // to the current record. If the create or either step fails, the pointer is null, and the
    // fixture's SetUp stops the test there.
    ScratchTable(filetest::FileOffice& office, const FIELD4INFO* fields) {
        table = d4create(office.Builder(), office.office.dataDir + "\\mergetext.dbf", fields, nullptr);
        if (table && (d4appendStart(table, 0) != 0 || d4blank(table) != 0)) table = nullptr;
    }
    ~ScratchTable() {
        if (table) d4close(table);
    }
    FIELD4* Field(const char* name) { return d4field(table, name); }
    MergeFieldValue Text(const char* name, const char* firm = "TEST") { return MergeFieldText(Field(name), firm); }

    DATA4* table = nullptr;
};

// Each entry gives name, type, length, decimals and a null flag, and the entry with a null name
// ends the list for d4create. The three numeric fields differ in decimals (2, 0 and 3) because
// that is what decides IsAmount.
constexpr FIELD4INFO kFields[] = {
    {"AMOUNT", r4num, 10, 2, 0},   {"COUNT", r4num, 5, 0, 0},   {"RATE", r4num, 8, 3, 0},
    {"CONTRACT", r4date, 8, 0, 0}, {"FLAG", r4log, 1, 0, 0},    {"NOTE", r4memo, 10, 0, 0},
    {"NAME", r4str, 20, 0, 0},     {"REFNUM", r4str, 10, 0, 0}, {nullptr, 0, 0, 0, 0},
};

class MergeValues : public ::testing::Test {
protected:
    // The scratch table is created with the fixture's members, before SetUp runs, so a failed
    // create can only be caught here. Without these checks a test would pass a null table to
    // d4field.
    void SetUp() override {
        ASSERT_TRUE(office.ready);
        ASSERT_NE(scratch.table, nullptr);
    }
    // Takes the override away again, so that the firms set by one test do not reach the next.
    void TearDown() override { SetVariantFirmsForTesting(nullptr); }

    filetest::FileOffice office;
    // Declared after the office because its constructor uses the office's connection and data
    // folder. Destruction runs the other way round, so the table is closed while the office still
    // exists.
    ScratchTable scratch{office, kFields};
};

TEST_F(MergeValues, NumbersWithTheFieldsDecimals) {
    f4assignDouble(scratch.Field("AMOUNT"), 1234.5);
    f4assignDouble(scratch.Field("COUNT"), 7);
    f4assignDouble(scratch.Field("RATE"), 2.5);
    // The text has as many decimals as the field and none of the padding of its width: 1234.5 in a
    // field of 10 with 2 decimals gives 1234.50. Only the field with two decimals counts as an
    // amount, so 2.500 does not.
    MergeFieldValue amount = scratch.Text("AMOUNT");
    EXPECT_EQ(amount.Text, "1234.50");
    EXPECT_TRUE(amount.IsAmount);
    MergeFieldValue count = scratch.Text("COUNT");
    EXPECT_EQ(count.Text, "7");
    EXPECT_FALSE(count.IsAmount);
    MergeFieldValue rate = scratch.Text("RATE");
    EXPECT_EQ(rate.Text, "2.500");
    EXPECT_FALSE(rate.IsAmount);
    f4assignDouble(scratch.Field("AMOUNT"), -12.5);
    EXPECT_EQ(scratch.Text("AMOUNT").Text, "-12.50");
    EXPECT_TRUE(scratch.Text("AMOUNT").IsAmount);
}

TEST_F(MergeValues, DatesLogicalsAndMemos) {
    // Dates are assigned as year, month, day in eight digits. The text drops the day's leading
    // zero, and a blank date gives an empty text.
    f4assign(scratch.Field("CONTRACT"), "20140305");
    EXPECT_EQ(scratch.Text("CONTRACT").Text, "5 March 2014");
    f4blank(scratch.Field("CONTRACT"));
    EXPECT_EQ(scratch.Text("CONTRACT").Text, "");
    f4assign(scratch.Field("FLAG"), "T");
    EXPECT_EQ(scratch.Text("FLAG").Text, "Y");
    f4assign(scratch.Field("FLAG"), "F");
    EXPECT_EQ(scratch.Text("FLAG").Text, "N");
    // A memo gives its text, not the code of its type letter.
    ASSERT_EQ(f4memoAssign(scratch.Field("NOTE"), "  say \"hi\"  "), 0);
    // The blanks at both ends go and double quotes become single ones, the same as for a character
    // field.
    MergeFieldValue note = scratch.Text("NOTE");
    EXPECT_EQ(note.Text, "say 'hi'");
    EXPECT_FALSE(note.IsAmount);
    // A null field gives an empty text, so a caller may pass on the result of d4field for a name
    // the table lacks.
    EXPECT_EQ(MergeFieldText(nullptr, "TEST").Text, "");
}

TEST_F(MergeValues, CharacterFields) {
    // A leading comma is dropped but one inside the text stays. The second case shows that a
    // result can still begin with a blank, and a lone comma leaves nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"  O\"Brien  ", "O'Brien"}, {" ,Smith", " Smith"}, {",", ""}, {"", ""}, {"A, B", "A, B"},
    };
    for (const auto& [stored, expected] : cases) {
        f4assign(scratch.Field("NAME"), stored);
        EXPECT_EQ(scratch.Text("NAME").Text, expected) << stored;
    }
}

TEST_F(MergeValues, TheFirmsVariants) {
    f4assign(scratch.Field("CONTRACT"), "20140621");
    f4assign(scratch.Field("REFNUM"), "ABC123007");
    f4assign(scratch.Field("NAME"), "ABC123007");
    EXPECT_EQ(scratch.Text("CONTRACT").Text, "21 June 2014");
    EXPECT_EQ(scratch.Text("REFNUM").Text, "ABC123007");
    LetterVariantFirms firms;
    // The list may name several firms with a comma and a blank between them; TEST is matched as
    // the second entry.
    firms.OrdinalDate = "OTHER, TEST";
    firms.ReferenceSlash = "TEST";
    SetVariantFirmsForTesting(&firms);
    EXPECT_EQ(scratch.Text("CONTRACT").Text, "21st June 2014");
    // The number after the first six characters follows a slash without its leading zeros, so 007
    // becomes 7. NAME holds the same characters and stays as it is, because the variant goes by
    // the field and not by what the text looks like.
    EXPECT_EQ(scratch.Text("REFNUM").Text, "ABC123/7");
    EXPECT_EQ(scratch.Text("NAME").Text, "ABC123007");
    EXPECT_EQ(scratch.Text("CONTRACT", "ELSE").Text, "21 June 2014");
    EXPECT_EQ(scratch.Text("REFNUM", "ELSE").Text, "ABC123007");
    // A reference that already has a slash passes through unchanged, zeros included, even for a
    // firm with the variant.
    f4assign(scratch.Field("REFNUM"), "2014/07");
    EXPECT_EQ(scratch.Text("REFNUM").Text, "2014/07");
}

// A merge table opened as the letters library opens it, its tag selected.
class MergeTableOpen {
public:
    MergeTableOpen(filetest::FileOffice& office, int row) : m_row(Catalogue().MergeTables[row]) {
        const CString dataFolder = office.office.dataDir;
        table = d4open(office.doc->m_engine, MergeTablePath(dataFolder, m_row.DbfFile));
        if (table && !m_row.IndexFile.IsEmpty()) {
            const CString index = MergeTablePath(dataFolder, m_row.IndexFile);
            // d4index finds an index that was opened along with the table, and only when there is
            // none is the file opened here, so the same index is not opened twice.
            if (!d4index(table, index)) i4open(table, index);
            d4tagSelect(table, d4tag(table, m_row.Tag));
        }
    }
    ~MergeTableOpen() {
        if (table) d4close(table);
    }
    bool Position(const CString& reference) { return PositionMergeTable(m_row, table, reference); }
    CString Text(const char* field) { return MergeFieldText(d4field(table, field), "TEST").Text; }

    DATA4* table = nullptr;

private:
    const MergeTable& m_row;
};

class Positioning : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(office.ready); }

    // d4delete only marks the record, which keeps its number and its place in the table. The close
    // ends this separate open before the table is read through another. A failed ASSERT leaves
    // this helper but not the test that called it.
    void Delete(int tableNumber, long record) {
        DATA4* t = d4open(office.Builder(), office.TablePath(tableNumber));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(d4go(t, record), 0);
        ASSERT_EQ(d4delete(t), 0);
        d4close(t);
    }

    filetest::FileOffice office;
};

TEST_F(Positioning, TheFilesFirstLiveRecord) {
    // Two records share the reference and the first is then deleted, so a search that stops at the
    // first match would land on the price of 100.
    const long gone = office.Add(kRatesTable, {{"REFNUM", "2014/0001"}, {"SALEPRICE", "100"}});
    const long live = office.Add(kRatesTable, {{"REFNUM", "2014/0001"}, {"SALEPRICE", "200"}});
    office.Add(kRatesTable, {{"REFNUM", "2014/0012"}, {"SALEPRICE", "300"}});
    office.Add(kRatesTable, {{"REFNUM", "2014/0003"}, {"SALEPRICE", "400"}});
    ASSERT_GT(gone, 0);
    ASSERT_GT(live, 0);
    Delete(kRatesTable, gone);
    MergeTableOpen rates(office, 6);
    ASSERT_NE(rates.table, nullptr);
    ASSERT_TRUE(rates.Position("2014/0001"));
    EXPECT_EQ(d4recNo(rates.table), live);
    EXPECT_EQ(rates.Text("SALEPRICE"), "200.00");
    EXPECT_TRUE(rates.Position("2014/0012"));
    EXPECT_EQ(rates.Text("SALEPRICE"), "300.00");
    // No record of the file, only one of a longer reference, or no reference at all.
    EXPECT_FALSE(rates.Position("2014/0099"));
    // This is the beginning of 2014/0012, which a search by partial key would accept, so the whole
    // reference has to be compared.
    EXPECT_FALSE(rates.Position("2014/001"));
    EXPECT_FALSE(rates.Position(""));
    // With both of its records deleted the file has none left, and the call fails instead of
    // settling on a neighbour's record.
    Delete(kRatesTable, live);
    EXPECT_FALSE(rates.Position("2014/0001"));
}

TEST_F(Positioning, OneRecordTablesStayOnTheirFirstRecord) {
    // A new office may already have this record, so one is added only when the table is empty.
    if (office.Count(kSettmiscTable) == 0) {
        ASSERT_GT(office.Add(kSettmiscTable, {{"RATEABN", "1"}}), 0);
    }
    MergeTableOpen settmisc(office, 12);
    ASSERT_NE(settmisc.table, nullptr);
    // The reference plays no part for such a table: even an empty one succeeds, where the rates
    // table refuses it.
    for (const char* reference : {"2014/0001", "ANY", ""}) {
        EXPECT_TRUE(settmisc.Position(reference)) << reference;
        EXPECT_EQ(d4recNo(settmisc.table), 1);
    }
}

class PartyValues : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(office.ready); }

    // The seller's record on its table, then the side's values filled from it.
    void FillSeller(const filetest::Values& values, const char* kind, const char* parties) {
        // The table is closed when this helper returns, and the tests then read the values kept in
        // the catalogue.
        ASSERT_GT(office.Add(kVendorTable, values), 0);
        MergeTableOpen vendor(office, kVendorMergeTable);
        ASSERT_NE(vendor.table, nullptr);
        ASSERT_TRUE(vendor.Position("2014/0001"));
        catalogue.BeginMerge();
        catalogue.FillPartyMergeValues(PartySide::Vendor, vendor.table, kind, parties);
    }
    // Rows 0 to 21 are the seller's and 22 to 43 the buyer's, in the same order, so a buyer's row
    // is the seller's row plus 22: the name is in 0 and 22, the parties text in 21 and 43.
    const CString& Value(int row) { return catalogue.PartyMergeFields[size_t(row)].Value; }

    filetest::FileOffice office;
    MergeCatalogue catalogue;
};

TEST_F(PartyValues, ACompanySeller) {
    FillSeller({{"REFNUM", "2014/0001"},
                {"NAME", "  Acme Pty Ltd  "},
                {"GREETING", "Dear Sirs"},
                {"COMPFLAG", "T"},
                {"TELFAX", "9321 1111"},
                {"TELMOBI", "0400 111 222"},
                {"B_ADD1", "1 Hay St"}},
               "C", "Acme Pty Ltd & Bloggs&Co");
    EXPECT_EQ(Value(0), "Acme Pty Ltd");
    EXPECT_EQ(Value(2), "Dear Sirs");
    EXPECT_EQ(Value(3), "1 Hay St");
    EXPECT_EQ(Value(14), "Y");
    EXPECT_EQ(Value(16), "C");
    // One table field can feed several rows: the fax number fills 11 and 17, the mobile number 12
    // and 13.
    for (int row : {11, 17}) EXPECT_EQ(Value(row), "9321 1111") << row;
    for (int row : {12, 13}) EXPECT_EQ(Value(row), "0400 111 222") << row;
    EXPECT_EQ(Value(19), "");  // the table has no TITLETYPE
    // Each ampersand becomes the byte E6, with or without blanks around it, and those blanks go.
    // The literal is split because a hex escape runs on over following hex digits and would take
    // in the B or the C.
    EXPECT_EQ(Value(21),
              "Acme Pty Ltd\xE6"
              "Bloggs\xE6"
              "Co");
    for (int row = 22; row < 44; ++row) EXPECT_EQ(Value(row), "") << row;
}

TEST_F(PartyValues, APrivateSeller) {
    FillSeller({{"REFNUM", "2014/0001"}, {"NAME", "John Smith"}, {"COMPFLAG", "F"}}, "S", "John Smith");
    EXPECT_EQ(Value(0), "John Smith");
    // A side that is no company gets F here, not the N that MergeFieldText gives for a false
    // logical.
    EXPECT_EQ(Value(14), "F");
    EXPECT_EQ(Value(16), "S");
    EXPECT_EQ(Value(21), "John Smith");
}

TEST_F(PartyValues, TheBuyersSideFillsOnlyItsOwnRows) {
    ASSERT_GT(office.Add(kPurchTable, {{"REFNUM", "2014/0001"}, {"NAME", "Ann Lee"}, {"TELFAX", "9000 0001"}}), 0);
    MergeTableOpen purch(office, kPurchMergeTable);
    ASSERT_NE(purch.table, nullptr);
    ASSERT_TRUE(purch.Position("2014/0001"));
    catalogue.BeginMerge();
    catalogue.FillPartyMergeValues(PartySide::Purchaser, purch.table, "S", "Ann Lee");
    EXPECT_EQ(Value(22), "Ann Lee");
    EXPECT_EQ(Value(33), "9000 0001");
    EXPECT_EQ(Value(39), "9000 0001");
    // The record was added without a COMPFLAG, which gives the same F as a false one.
    EXPECT_EQ(Value(36), "F");
    EXPECT_EQ(Value(38), "S");
    EXPECT_EQ(Value(43), "Ann Lee");
    for (int row = 0; row < 22; ++row) EXPECT_EQ(Value(row), "") << row;
}

}  // namespace
