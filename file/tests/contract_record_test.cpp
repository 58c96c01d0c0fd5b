// The contract details record on a conds table laid down as a new office lays it down (the
// version-79 fields and the starting ones): every field in its stored form loads and saves
// back byte for byte; the codes, the cancellation reason, the logicals, the conditions'
// texts and the status.
#include "core/schema.h"
#include "core/starting_tables.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "file/contract_record.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Each record test runs against a real table: the fixture builds the conds table from its field
// definitions, opens it and appends one blank record, which stays current. A test then puts text
// into fields with Set, moves data through LoadContractDetails and SaveContractDetails, and reads
// the raw result with Stored or RecordBytes. The status and price tests further down need no table
// and work on a ContractDetailsRecord in memory.
class ContractRecord : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<coretest::TestField> fields;
        std::set<std::string> names;
        // The first definition of a field name wins: the starting fields go in first, so a later
        // schema step that repeats a name changes neither its type nor its width.
        auto add = [&](const char* name, char type, unsigned width, unsigned decimals) {
            if (names.insert(name).second) fields.push_back({name, type, width, decimals});
        };
        for (const StartingField& f : *StartingFieldsOf(kCondsTable)) add(f.name, f.type, f.width, f.decimals);
        // A step's field array has no count; it ends at the entry whose type is zero.
        for (const SchemaStep& step : DatabaseSchema)
            if (step.table == kCondsTable)
                for (const SchemaField* f = step.fields; f->type; ++f) add(f->name, f->type, f->width, f->decimals);
        ASSERT_TRUE(office.MakeCatalogTable(kCondsTable, fields));
        conds = d4open(office.Builder(), CString("T:\\data\\") + TableCatalog[kCondsTable]);
        ASSERT_NE(conds, nullptr);
        ASSERT_EQ(d4appendBlank(conds), 0);
    }
    // GoogleTest calls this even when an assertion in SetUp failed, so conds can still be null
    // here. It runs before the members are destroyed, so the table closes while office still
    // exists.
    void TearDown() override {
        if (conds) d4close(conds);
    }

    // A failed assertion returns only from this helper; the calling test carries on.
    void Set(const char* field, const char* text) {
        FIELD4* f = d4field(conds, field);
        ASSERT_NE(f, nullptr) << field;
        f4assign(f, text);
    }
    // The text comes back at full field width with its padding, which is why callers trim it where
    // the padding doesn't matter. Returning a CString copies it out of the library's buffer, which
    // the next f4str call reuses.
    CString Stored(const char* field) { return f4str(d4field(conds, field)); }
    // The explicit length takes the whole record, including the deletion flag byte in front of the
    // first field.
    CString RecordBytes() { return CString(d4record(conds), static_cast<int>(d4recWidth(conds))); }

    // Every field set in its stored form: codes and numbers as the program writes them.
    void FillEveryField() {
        int i = 0;
        for (short j = 1; j <= d4numFields(conds); ++j) {
            FIELD4* f = d4fieldJ(conds, j);
            const std::string name = f4name(f);
            ++i;
            // Values vary with the field's position, so that neighbouring fields mixed up by a
            // load or save tend to show. Field 1 as a number with decimals gets 1001.25; without
            // decimals the value stays within 1 to 90, so two digits are enough.
            switch (f4type(f)) {
                case 'D': f4assign(f, (i % 2) ? "20140310" : "20141231"); break;
                case 'L': f4assign(f, (i % 3) ? "T" : "F"); break;
                case 'N': f4assignDouble(f, f4decimals(f) ? 1000.0 + i + 0.25 : (i % 90) + 1); break;
                default: {
                    CString text;
                    text.Format("%s text", name.c_str());
                    f4assign(f, text);
                }
            }
        }
        // These fields hold codes, so the generic text from the loop is replaced afterwards with
        // values that the load and save tables know.
        const char* const codes[][2] = {
            {"SALEC", "I"},      {"SALEFUNDPF", "P"}, {"PROCFUNDPF", "F"}, {"PROCEEDM", "D"},
            {"ENCUM1MODE", "C"}, {"ENCUM2MODE", "M"}, {"ENCUM3MODE", "W"}, {"ENCUM4MODE", "P"},
            {"WHITEANT", "V"},   {"PROPUSAGE", "B"},  {"MORT1DISC", "G"},  {"ENCUM1DISC", "F"},
            {"STATUS", "C"},     {"REASCANC", "4"},
        };
        for (const auto& [field, code] : codes) Set(field, code);
    }

    coretest::OfficeFixture office;
    DATA4* conds = nullptr;
};

TEST_F(ContractRecord, EveryFieldInItsStoredFormComesBackByteForByte) {
    FillEveryField();
    ASSERT_EQ(d4flush(conds), 0);
    const CString before = RecordBytes();
    ContractDetailsRecord record;
    LoadContractDetails(conds, record);
    EXPECT_EQ(record.usage, kUsageBusiness);
    EXPECT_EQ(record.encumbrances[3].mode, 5) << "PSSO";
    // The reason survives the save below only because the fill also put a date in DATECANC.
    EXPECT_EQ(record.cancelReason, 4);
    EXPECT_EQ(record.line2, "LINE2 text");

    // Saved over a blanked record, so that every byte comes from the save.
    for (short j = 1; j <= d4numFields(conds); ++j) {
        FIELD4* f = d4fieldJ(conds, j);
        const std::string name = f4name(f);
        // These five keep their filled values, so for them a match shows only that the save left
        // them unchanged.
        if (name != "REFNUM" && name != "LINE2" && name != "STATUS" && name != "BROKERCODE" && name != "SELLBROKER")
            f4blank(f);
    }
    ASSERT_EQ(SaveContractDetails(conds, record), 0);
    ASSERT_EQ(d4flush(conds), 0);
    ASSERT_EQ(d4go(conds, 1), 0);
    const CString after = RecordBytes();
    // Comparing field by field names the one that differs; the whole-record comparison afterwards
    // also covers bytes outside the fields.
    for (short j = 1; j <= d4numFields(conds); ++j) {
        FIELD4* f = d4fieldJ(conds, j);
        const unsigned offset = static_cast<unsigned>(f4ptr(f) - d4record(conds));
        EXPECT_EQ(after.Mid(offset, f4len(f)), before.Mid(offset, f4len(f))) << f4name(f);
    }
    EXPECT_EQ(after, before);
}

// Unknown codes don't all fall back alike. In PROCEEDM an "X" loads as position 5 and is saved as
// "T", while a blank stays 0 and blank. In PROPUSAGE both unknown and blank load as 9, because 0
// is a real choice there, "S". In the others an unknown code loads as 0 and is saved as a blank.
TEST_F(ContractRecord, CodesLoadAndSaveByTheirTables) {
    struct Case {
        const char* field;
        const char* stored;
        int position;
        const char* saved;
    };
    const Case cases[] = {
        {"PROCEEDM", "X", 5, "T"},  {"PROCEEDM", " ", 0, " "},  {"PROCEEDM", "P", 4, "P"},
        {"PROPUSAGE", "Q", 9, " "}, {"PROPUSAGE", " ", 9, " "}, {"PROPUSAGE", "S", 0, "S"},
        {"ENCUM1MODE", "P", 5, "P"}, {"ENCUM1MODE", "F", 4, "F"}, {"ENCUM1MODE", "Z", 0, " "},
        {"WHITEANT", "P", 2, "P"},  {"WHITEANT", "X", 0, " "},  {"SALEFUNDPF", "F", 2, "F"},
        {"SALEFUNDPF", "?", 0, " "},
    };
    for (const Case& c : cases) {
        Set(c.field, c.stored);
        ContractDetailsRecord record;
        LoadContractDetails(conds, record);
        const std::string field = c.field;
        // The last arm takes any field not named above it, so a case for a new field needs its own
        // arm.
        const int position = field == "PROCEEDM"     ? record.proceedsMethod
                             : field == "PROPUSAGE"  ? record.usage
                             : field == "ENCUM1MODE" ? record.encumbrances[0].mode
                             : field == "WHITEANT"   ? record.termite
                                                     : record.saleFundsPartFull;
        EXPECT_EQ(position, c.position) << c.field << " " << c.stored;
        ASSERT_EQ(SaveContractDetails(conds, record), 0);
        EXPECT_EQ(Stored(c.field), c.saved) << c.field << " " << c.stored;
    }
}

// Saving normalises the stored form: "y" comes back as "T", and a blank as "F".
TEST_F(ContractRecord, LogicalsReadTrueOnTtYy) {
    for (const char* stored : {"T", "t", "Y", "y", "F", "N", " "}) {
        Set("SUBFINANCE", stored);
        ContractDetailsRecord record;
        LoadContractDetails(conds, record);
        // strchr also finds the terminating null, so an empty string in the list would count as
        // on; the blank case is therefore a space.
        const bool on = std::strchr("TtYy", stored[0]) != nullptr;
        EXPECT_EQ(record.subjectToFinance, on ? 1 : 0) << stored;
        ASSERT_EQ(SaveContractDetails(conds, record), 0);
        EXPECT_EQ(Stored("SUBFINANCE"), on ? "T" : "F") << stored;
    }
}

TEST_F(ContractRecord, ReasonIsZeroWithoutACancellationDate) {
    ContractDetailsRecord record;
    record.cancelReason = 4;
    ASSERT_EQ(SaveContractDetails(conds, record), 0);
    EXPECT_EQ(CString(Stored("REASCANC")).Trim(), "0");
    // The same record now stores its reason, so the first save wrote 0 without clearing
    // cancelReason in memory. The date is day first: 12/03/2014 is stored as 20140312.
    record.cancelDate = "12/03/2014";
    ASSERT_EQ(SaveContractDetails(conds, record), 0);
    EXPECT_EQ(CString(Stored("REASCANC")).Trim(), "4");
    EXPECT_EQ(Stored("DATECANC"), "20140312");
}

TEST_F(ContractRecord, Line2IsReadButNeverWritten) {
    Set("LINE2", "Second line as stored");
    ContractDetailsRecord record;
    LoadContractDetails(conds, record);
    EXPECT_EQ(record.line2, "Second line as stored");
    record.line2 = "Changed";
    ASSERT_EQ(SaveContractDetails(conds, record), 0);
    EXPECT_EQ(CString(Stored("LINE2")).TrimRight(), "Second line as stored");
}

// Array index n belongs to the field numbered n + 1, so special[6] is stored in SUBSPEC7; the
// first description goes to LINE1. A line break becomes one space and outer spaces are dropped.
// Only the right side is trimmed before comparing, so a leading space left by the save would fail.
TEST_F(ContractRecord, ConditionsAreStoredOnOneLineAndDaysAsNumbers) {
    ContractDetailsRecord record;
    record.special[0].description = "  Subject to the pool\r\nfence certificate  ";
    record.special[1].description = "Building inspection\r\nby the buyer";
    record.special[1].days = 7;
    record.special[6].subject = 1;
    ASSERT_EQ(SaveContractDetails(conds, record), 0);
    EXPECT_EQ(CString(Stored("LINE1")).TrimRight(), "Subject to the pool fence certificate");
    EXPECT_EQ(CString(Stored("SPECLINE2")).TrimRight(), "Building inspection by the buyer");
    EXPECT_EQ(Stored("SUBDAYS2"), " 7");
    EXPECT_EQ(Stored("SUBSPEC7"), "T");
    ContractDetailsRecord back;
    LoadContractDetails(conds, back);
    EXPECT_EQ(back.special[1].days, 7);
    EXPECT_EQ(SpecialConditionDays(back)[1], 7);
}

// A cancellation counts only with both a date and a nonzero reason: 4 and 7 give "T", 1 and 2 give
// "F", and either half alone leaves "U". It outranks an open finance condition, as does a
// settlement date, which gives "S"; a settlement of spaces counts as none. After that, finance or
// special[6] gives "C".
TEST(ContractStatus, FromTheCancellationTheSettlementAndTheConditions) {
    struct Case {
        const char* cancelDate;
        int reason;
        const char* actual;
        int special7;
        int finance;
        const char* status;
    };
    const Case cases[] = {
        {"12/03/2014", 4, "", 0, 0, "T"}, {"12/03/2014", 7, "", 0, 0, "T"}, {"12/03/2014", 2, "", 0, 0, "F"},
        {"12/03/2014", 1, "", 0, 1, "F"}, {"", 4, "", 0, 0, "U"},           {"12/03/2014", 0, "", 0, 0, "U"},
        {"", 0, "10/03/2014", 1, 1, "S"}, {"", 0, "   ", 0, 0, "U"},        {"", 0, "", 1, 0, "C"},
        {"", 0, "", 0, 1, "C"},
    };
    for (const Case& c : cases) {
        ContractDetailsRecord r;
        r.cancelDate = c.cancelDate;
        r.cancelReason = c.reason;
        r.actualSettlement = c.actual;
        r.special[6].subject = c.special7;
        r.subjectToFinance = c.finance;
        EXPECT_EQ(ContractStatus(r), c.status) << c.cancelDate << " " << c.reason << " '" << c.actual << "'";
    }
}

TEST(ContractPrices, DerivedFromTheStoredAmounts) {
    ContractDetailsRecord r;
    r.salePrice = "400000.00";
    r.saleGst = "40000.00";
    r.chattels = "5000.00";
    r.stock = "1000.00";
    r.statementsPrice = "439000.00";
    r.mortgages[1].fee = "165.00";
    r.mortgages[1].feeGst = "16.50";
    // With true the GST is added: 400000 + 40000 = 440000 for fees, and less chattels 5000 and
    // stock 1000 that makes 434000 for stamp duty. The statements price keeps its amount but is
    // rewritten with six decimals.
    SetDerivedPrices(r, true);
    EXPECT_EQ(r.feesPrice, "440000.000000");
    EXPECT_EQ(r.stampDutyPrice, "434000.000000");
    EXPECT_EQ(r.statementsPrice, "439000.000000");
    EXPECT_EQ(r.mortgages[1].feeWithGst, "181.500000");
    // The second call starts again from salePrice, not from the earlier result, so without GST the
    // fees price drops back to 400000.
    SetDerivedPrices(r, false);
    EXPECT_EQ(r.feesPrice, "400000.000000");
}

}  // namespace
