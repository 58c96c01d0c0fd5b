// The journal codes of a balance sheet: the fill from the journal options by the settlement
// month, the month ledgers of an office that creates them, the sales rep's fee ledger, the
// mortgage set of the variant, and the lines a full sheet leaves out.
#include "calc/balance_sheet.h"
#include "calc/balance_sheet_builders.h"
#include "calc/tests/balance_sheet_office.h"
#include "core/date_text.h"
#include "core/table_catalog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>

namespace {

using balancetest::BalanceOffice;
using balancetest::Cheques;
using balancetest::kAutoJOpt;
using balancetest::kReps;

// One row of the fill table. Only record 7 is given codes, and the result is read from slot 8,
// because record r fills slot r + 1.
struct FillCase {
    const char* name;
    const char* odd;      // record 7's ODDMONTH
    const char* even;     // record 7's EVENMONTH
    const char* settled;  // the settlement date, stored form; "" none
    bool autoCreate;
    int convType;
    int todayMonth;        // 2024
    const char* expected;  // slot 8
    bool configured;
};

// The month of the settlement date picks the column: 15 June reads EVENMONTH, 15 May ODDMONTH, and
// a July settlement built in August still reads ODDMONTH. A two-character code turns into a month
// ledger only when autoCreate is set and the conversion type is 1; then "07" becomes "240607".
// Longer codes and " 5" stay as stored, while "7x" counts as the number 00.
TEST(JournalCodes, FillBySettlementMonthAndMonthLedgers) {
    const FillCase cases[] = {
        {"June settlement, built in June", "", "07", "20240615", true, 1, 6, "240607", true},
        {"June settlement, built in July", "", "07", "20240615", true, 1, 7, "240707", true},
        {"odd month uses ODDMONTH", "ODDLEDG", "EVENLEDG", "20240515", false, 0, 6, "ODDLEDG", true},
        {"odd month built in an even month", "ODD", "EVEN", "20240715", false, 0, 8, "ODD", true},
        {"underscores and slashes only", "", "_ /_", "20240615", false, 0, 6, "", false},
        {"as stored with a date", "", "A/B_C", "20240615", true, 1, 6, "A/B_C", true},
        {"one digit with a leading blank", "", " 5", "20240615", true, 1, 6, " 5", true},
        {"two letters are no number", "", "7x", "20240615", true, 1, 6, "240600", true},
        {"month ledgers only with CONVTYPE 1", "", "07", "20240615", true, 0, 6, "07", true},
        {"month ledgers only with AUTOCREATE", "", "07", "20240615", false, 1, 6, "07", true},
        {"configured, no settlement date", "07", "07", "", true, 1, 6, "", true},
        // A date outside 1971 to 2099 is the time value 0: 1 January 1970, an odd month.
        {"no time value reads as January", "JAN", "EVEN", "19600615", false, 0, 6, "JAN", true},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceOffice office;
        ASSERT_TRUE(office.Ready());
        // All forty records exist but are blank except one, so a true result can come from record
        // 7 alone. Index 6 is record 7.
        std::vector<CString> odd(40), even(40);
        odd[6] = c.odd;
        even[6] = c.even;
        ASSERT_TRUE(office.AddJournalOptions(odd, even));
        // The year and month in front of a month ledger come from this clock, not from the
        // settlement date: a June settlement built in July expects 240707.
        office.office.clock.setLocal(2024, c.todayMonth, 2, 9);
        office.doc->m_conversionType = c.convType;
        // The 1960 row has the time value 0 and still expects a January code, so a zero time must
        // not be taken for a missing date.
        const int64_t time = DbfDateToTime(c.settled);
        // The result and the slot are checked apart because they can differ: without a settlement
        // date the slot is blank, yet the options count as configured. Codes of nothing but
        // underscores, slashes and blanks do not count.
        EXPECT_EQ(FillJournalCodes(*office.doc, DbfDateToText(c.settled), time, c.autoCreate), c.configured);
        EXPECT_EQ(JournalCodes().Code(8), CString(c.expected));
    }
}

// Forty records land in slots 2 to 41, so record 1 is read back from slot 2 and record 40 from
// slot 41.
TEST(JournalCodes, RecordsFillTheSlotAfterTheirNumberAndTheTableIsBlankedFirst) {
    BalanceOffice office;
    ASSERT_TRUE(office.Ready());
    std::vector<CString> odd(40), even(40);
    // The odd column stays empty, which lets the May fill below find nothing while the June fill
    // finds all forty codes.
    for (int r = 1; r <= 40; ++r) even[r - 1].Format("L%02d", r);
    ASSERT_TRUE(office.AddJournalOptions(odd, even));
    ASSERT_TRUE(FillJournalCodes(*office.doc, "15/06/2024", DbfDateToTime("20240615"), false));
    EXPECT_EQ(JournalCodes().Code(0), "");
    EXPECT_EQ(JournalCodes().Code(1), "");
    EXPECT_EQ(JournalCodes().Code(2), "L01");
    EXPECT_EQ(JournalCodes().Code(22), "L21");
    EXPECT_EQ(JournalCodes().Code(41), "L40");
    EXPECT_EQ(JournalCodes().Code(42), "");
    // Slot 1 belongs to no record and reads blank even after a write.
    JournalCodes().SetCode(1, "NEVER");
    EXPECT_EQ(JournalCodes().Code(1), "");

    // An odd month finds no code now: every earlier code is gone, not kept.
    EXPECT_FALSE(FillJournalCodes(*office.doc, "15/05/2024", DbfDateToTime("20240515"), false));
    for (int slot = 0; slot < JournalCodeTable::kSlots; ++slot) EXPECT_EQ(JournalCodes().Code(slot), "") << slot;

    // Journal options that do not open: blank, nothing configured.
    ASSERT_TRUE(FillJournalCodes(*office.doc, "15/06/2024", DbfDateToTime("20240615"), false));
    // The recorder starts after the successful fills, so the single box it counts comes from the
    // failed open. The June fill just before put L01 back into slot 2, so the blank found there
    // afterwards shows that the table is emptied even when the options cannot be read.
    coretest::MessageBoxRecorder boxes;
    ASSERT_EQ(std::remove(office.office.Native(office.Path(kAutoJOpt)).c_str()), 0);
    EXPECT_FALSE(FillJournalCodes(*office.doc, "15/06/2024", DbfDateToTime("20240615"), false));
    EXPECT_EQ(JournalCodes().Code(2), "");
    EXPECT_EQ(boxes.boxes.size(), 1u) << "the opener's message";
}

// The settlement fee's journal target: the rep's fee ledger first, then the table's code.
TEST(JournalCodes, SettlementFeeTakesTheRepsLedger) {
    // The three reps cover a one-letter code with a ledger, one whose ledger is blank, and a
    // two-letter code for the variant, which reads characters 3 and 4 of the reference instead of
    // character 5.
    BalanceOffice office;
    ASSERT_TRUE(office.Ready());
    ASSERT_TRUE(office.AddRecord(kReps, {{"NAMECODE", "R"}, {"NAME", "Rita"}, {"LEDGERNUM", "REPLEDG"}}));
    ASSERT_TRUE(office.AddRecord(kReps, {{"NAMECODE", "Q"}, {"NAME", "Quin"}, {"LEDGERNUM", ""}}));
    ASSERT_TRUE(office.AddRecord(kReps, {{"NAMECODE", "AB"}, {"NAME", "Abe"}, {"LEDGERNUM", "ABLEDG"}}));
    struct Case {
        const char* ref;
        bool variant;
        int kind;
        bool blankCodes;  // as after a fill without a settlement date
        const char* expected;
    };
    // Kind 12 asks for the rep's ledger first, so 1234R5678 gives REPLEDG even with a blank table;
    // a blank ledger or an unknown rep falls back to slot 12. In the variant a reference ending in
    // M adds 20 to the kind: kind 2 reads slot 22. Kind 0 is not raised, though slot 20 holds a
    // code.
    const Case cases[] = {
        {"1234R5678", false, 12, true, "REPLEDG"},
        {"1234R5678", false, 12, false, "REPLEDG"},
        {"1234Q5678", false, 12, false, "FEES"},   // blank ledger
        {"1234Z5678", false, 12, false, "FEES"},   // no such rep
        {"N1", false, 12, false, "FEES"},          // no rep character
        {"1234R5678", false, 13, false, ""},       // only the settlement fee
        {"12AB5678M", true, 12, false, "ABLEDG"},  // slot 32, characters 3 and 4
        {"12AB5678M", true, 2, false, "MBANK"},    // slot 22
        {"12AB5678M", true, 0, false, ""},         // kind 0 stays blank, not slot 20
        {"12AB5678X", true, 2, false, "BANK"},     // not a mortgage file
        {"1234R567M", false, 2, false, "BANK"},    // not the variant
        {"N1", false, 42, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ref) + " kind " + std::to_string(c.kind));
        // The code table is shared and outlives each office, so codes of the previous row would
        // leak into this one without the blanking.
        JournalCodes().Blank();
        if (!c.blankCodes) {
            JournalCodes().SetCode(12, "FEES");
            JournalCodes().SetCode(2, "BANK");
            JournalCodes().SetCode(20, "DLI");
            JournalCodes().SetCode(22, "MBANK");
        }
        office.doc->m_currentRefNum = c.ref;
        BalanceSheetModel sheet;
        sheet.mortgageJournal = c.variant;
        // The caller raises the count before adding a line; AddChequeLine writes to the line that
        // the count names.
        sheet.chequeCount = 1;
        AddChequeLine(*office.doc, sheet, "Payee", "Details", c.kind, 12.5, true);
        EXPECT_EQ(Cheques(sheet), std::vector<std::string>{std::string("Payee|Details|12.50|T|") + c.expected});
    }
}

TEST(JournalCodes, VariantMortgageFileFillsFromTheMortgageSet) {
    BalanceOffice office;
    ASSERT_TRUE(office.Ready());
    std::vector<CString> odd(40), even(40);
    // Records 1, 19 and 21 fill slots 2, 20 and 22. Kind 2 could thus find BANK in slot 2, and
    // must find MBANK in slot 22.
    even[0] = "BANK";
    even[18] = "DLI";
    even[20] = "MBANK";
    ASSERT_TRUE(office.AddJournalOptions(odd, even));
    ASSERT_TRUE(FillJournalCodes(*office.doc, "15/06/2024", DbfDateToTime("20240615"), false));
    office.doc->m_currentRefNum = "24/0012 M";
    BalanceSheetModel sheet;
    sheet.mortgageJournal = true;
    // Kind 0 comes out blank although slot 20 holds DLI, so the rise by 20 must skip it.
    for (int kind : {2, 0, 20}) {
        ++sheet.chequeCount;
        AddChequeLine(*office.doc, sheet, "ABC Settlements", kind == 2 ? "Bank Charges." : "Refund", kind, 10, true);
    }
    EXPECT_EQ(Cheques(sheet),
              (std::vector<std::string>{"ABC Settlements|Bank Charges.|10.00|T|MBANK",
                                        "ABC Settlements|Refund|10.00|T|", "ABC Settlements|Refund|10.00|T|"}))
        << "kind 20 raised to slot 40, which record 39 leaves blank";
}

// A sheet holds 30 cheques and 10 receipts. Adding 31 and 12 leaves out 1 and 2.
TEST(BalanceSheetLines, LinesPastTheSheetAreLeftOutAndReportedOnce) {
    BalanceSheetModel sheet;
    BalanceOffice office;
    ASSERT_TRUE(office.Ready());
    for (int n = 1; n <= 31; ++n) {
        ++sheet.chequeCount;
        AddChequeLine(*office.doc, sheet, "P" + std::to_string(n), "D", 0, n, true);
    }
    for (int n = 1; n <= 12; ++n) {
        ++sheet.receiptCount;
        AddReceiptLine(sheet, "R", "D", n, false);
    }
    EXPECT_EQ(sheet.Cheque(30)->payee, "P30");
    EXPECT_EQ(sheet.Cheque(31), nullptr);
    EXPECT_EQ(sheet.Receipt(10)->amount, "10.00");
    EXPECT_EQ(sheet.chequeCount, 31) << "the counter still counts";
    EXPECT_EQ(LeftOutLinesText(sheet),
              "The Balance Sheet could not hold every line: 1 cheque and 2 receipt lines were left out.");
    // The text is worked out from the two counters, so setting them back to the limits is enough
    // to make it empty.
    sheet.chequeCount = 30;
    sheet.receiptCount = 10;
    EXPECT_EQ(LeftOutLinesText(sheet), "");
}

// 18 extra charges, 12 held amounts and the money still held: 31 cheques for 30 lines.
TEST(BalanceSheetLines, TheBuildSaysWhenTheSheetRanOver) {
    BalanceOffice office;
    coretest::MessageBoxRecorder boxes;
    ASSERT_TRUE(office.Ready());
    calctest::Values rates = {{"HELDVTOT", "60.00"}};
    // The rates list keeps pointers into these strings. A deque leaves its elements in place as it
    // grows; a vector would move them and leave the pointers dangling.
    std::deque<std::string> names;
    auto set = [&](const std::string& name, const char* text) {
        names.push_back(name);
        rates.push_back({names.back().c_str(), text});
    };
    for (int i = 1; i <= 18; ++i) {
        set("MISCMODE" + std::to_string(i), "V");
        set("MISC" + std::to_string(i), "10.00");
    }
    for (int j = 1; j <= 12; ++j) {
        set("HELDMODE" + std::to_string(j), "V");
        set("HELD" + std::to_string(j), "5.00");
    }
    ASSERT_TRUE(office.AddFile("N1", {}, {}, rates));
    office.doc->SetActingCode("V");
    BalanceOffice::Tables tables(*office.doc);
    ASSERT_TRUE(tables.Ready());
    BalanceSheetModel sheet;
    // The same text is both returned and shown in one message box.
    const CString said = BuildBalanceSheetLines(*office.doc, sheet, tables.t);
    EXPECT_EQ(said, "The Balance Sheet could not hold every line: 1 cheque and 0 receipt lines were left out.");
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{said});
    EXPECT_EQ(sheet.Cheque(30)->details, "Held. Amnt");
}

}  // namespace
