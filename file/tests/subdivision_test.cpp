// The subdivision copies without their dialog, on a test office of 15 August 2014 whose last
// file 2014/0457 has two buyers and one seller: three copies numbered on from it, each whole
// with its own notes and a zero ledger; the source unchanged; an unknown source; none asked
// for; a typed layout giving each copy its own number; a failed write leaving no new file.
#include "file/subdivision.h"
#include "core/notes_memo.h"
#include "core/reference_settings.h"
#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies one prepared source file and checks through the test office what lands in the tables,
// which messages appear and how the stored reference number moves. The source is inactive, opened
// on an earlier date and has a ledger balance of 500, so a value carried over where it should
// start afresh would show. Both Copy() overloads hand the beforeCopy member on in the request,
// which lets one test put the engine into error between two copies.
const CString kSourceNotes =
    "NEWFORMAT" + FormatNoteEntry("2014/0457", "JOHN", "09:00:00", "20140101", "M", "Deposit paid", "", 0, "");

class Subdivision : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        // Names starting with C: go to the conds record and those starting with L: to the ledger
        // record; the rest go to props.
        ASSERT_TRUE(o.AddFile("2014/0457", {{"VENDOR", "Ann Seller   "},
                                            {"PURCHASER", "Bo & Cy Buyer"},
                                            {"PROPADD", "Lot 1 Long Road, PERTH"},
                                            {"CONVEY", "JOHN"},
                                            {"INACTIVE", "T"},
                                            {"OPENDATE", "20140101"},
                                            {"Notes", kSourceNotes},
                                            {"C:DATEASET", "20141001"},
                                            {"L:CLOSINGBAL", "500"}}));
        ASSERT_TRUE(o.Add(kPurchTable, {{"REFNUM", "2014/0457"}, {"NAME", "Bo Buyer"}}));
        ASSERT_TRUE(o.Add(kPurchTable, {{"REFNUM", "2014/0457"}, {"NAME", "Cy Buyer"}}));
        ASSERT_TRUE(o.Add(kVendorTable, {{"REFNUM", "2014/0457"}, {"NAME", "Ann Seller"}}));
        // NEXTREFNUM holds the last number given out: from 2014/0457 the first copy gets
        // 2014/0458, and after three copies the field reads 2014/0460.
        ASSERT_TRUE(o.Write(kSetupTable, 1, "NEXTREFNUM", "2014/0457"));
        // Messages raised while setting up must not mix with the exact lists the tests compare.
        o.boxes.Clear();
    }
    std::vector<CString> Copy(const CString& source, int count, const ReferenceSettings& settings) {
        SubdivisionRequest request;
        request.source = source;
        request.count = count;
        request.beforeCopy = beforeCopy;
        return CopyFileForSubdivision(*o.doc, settings, request);
    }
    // Numbers by the office's own settings; the typed-layout test passes different ones to the
    // overload above.
    std::vector<CString> Copy(const CString& source, int count) {
        return Copy(source, count, ReferenceSettingsFor(*o.doc));
    }
    CString NextRefNum() { return o.Read(kSetupTable, 1, "NEXTREFNUM"); }

    filetest::FileOffice o;
    // Receives the index of the copy about to be made, counted from 0. It stays empty except in
    // the test of a failed write.
    std::function<void(int)> beforeCopy;
};

TEST_F(Subdivision, ThreeCopiesNumberedOnEachWholeWithItsOwnNotesAndLedger) {
    const long propsBefore = o.Count(kPropsTable);
    const std::vector<CString> numbers = Copy("2014/0457", 3);
    EXPECT_EQ(numbers, (std::vector<CString>{"2014/0458", "2014/0459", "2014/0460"}));
    EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{"3 new properties created startting at 2014/0458"});
    // The first of the new files becomes the session's current one, not the last.
    EXPECT_EQ(o.doc->GetCurrentRefNumKey(), "2014/0458");
    EXPECT_EQ(NextRefNum(), "2014/0460");
    EXPECT_EQ(o.Count(kPropsTable), propsBefore + 3);

    for (const CString& number : numbers) {
        SCOPED_TRACE(number.GetString());
        const std::vector<long> props = o.Find(kPropsTable, "REFNUM", number);
        ASSERT_EQ(props.size(), 1u);
        EXPECT_EQ(o.Read(kPropsTable, props[0], "PROPADD"), "Lot 1 Long Road, PERTH");
        EXPECT_EQ(o.Read(kPropsTable, props[0], "CONVEY"), "JOHN");
        EXPECT_EQ(o.Read(kPropsTable, props[0], "INACTIVE"), "F");
        EXPECT_EQ(o.Read(kPropsTable, props[0], "OPENDATE"), "20140815");
        // The source's notes are kept whole and one entry is added, with the copy's own number and
        // the test clock's time. The entry names MARY although the session's user is MARY3.
        EXPECT_EQ(
            o.Read(kPropsTable, props[0], "Notes"),
            kSourceNotes + FormatNoteEntry(number, "MARY", "10:20:30", "20140815", "O", "File Opened", "", 0, ""));
        EXPECT_EQ(o.Find(kPurchTable, "REFNUM", number).size(), 2u);
        EXPECT_EQ(o.Find(kVendorTable, "REFNUM", number).size(), 1u);
        const std::vector<long> conds = o.Find(kCondsTable, "REFNUM", number);
        ASSERT_EQ(conds.size(), 1u);
        EXPECT_EQ(o.Read(kCondsTable, conds[0], "DATEASET"), "20141001");
        EXPECT_EQ(o.Find(kRatesTable, "REFNUM", number).size(), 1u);
        EXPECT_EQ(o.Find(kBalanceTable, "REFNUM", number).size(), 1u);
        const std::vector<long> ledger = o.Find(kLedgersTable, "REFNUM", number);
        ASSERT_EQ(ledger.size(), 1u);
        // Checks that the source's 500 is gone instead of comparing with an exact zero, so the way
        // a zero amount is formatted does not matter.
        EXPECT_EQ(o.Read(kLedgersTable, ledger[0], "CLOSINGBAL").Find("500"), -1);
        EXPECT_EQ(o.Read(kLedgersTable, ledger[0], "VENDOR"), "Ann Seller");
        EXPECT_EQ(o.Read(kLedgersTable, ledger[0], "PURCHASER"), "Bo & Cy Buyer");
        EXPECT_EQ(o.Read(kLedgersTable, ledger[0], "OPENDATE"), "20140815");
        EXPECT_EQ(o.Read(kLedgersTable, ledger[0], "SYSTEMFLAG"), "F");
    }
    // The source as it was.
    const std::vector<long> source = o.Find(kPropsTable, "REFNUM", "2014/0457");
    // A single row also shows that no copy was stored under the old number.
    ASSERT_EQ(source.size(), 1u);
    EXPECT_EQ(o.Read(kPropsTable, source[0], "Notes"), kSourceNotes);
    EXPECT_EQ(o.Read(kPropsTable, source[0], "INACTIVE"), "T");
    EXPECT_EQ(o.Find(kPurchTable, "REFNUM", "2014/0457").size(), 2u);
    EXPECT_EQ(o.Find(kLedgersTable, "REFNUM", "2014/0457").size(), 1u);
}

TEST_F(Subdivision, AnUnknownSourceOrNoCopiesCreateNothing) {
    const long before = o.Count(kPropsTable);
    EXPECT_TRUE(Copy("2014/0999", 3).empty());
    // An unknown source gives its own message and then the general one, while a count of 0 gives
    // the general one alone. Neither uses up a number.
    EXPECT_EQ(o.boxes.Texts(), (std::vector<CString>{"2014/0999 Does not exist", "No properties created"}));
    o.boxes.Clear();
    EXPECT_TRUE(Copy("2014/0457", 0).empty());
    EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{"No properties created"});
    EXPECT_EQ(o.Count(kPropsTable), before);
    EXPECT_EQ(NextRefNum(), "2014/0457");
}

TEST_F(Subdivision, ATypedLayoutGivesEachCopyItsOwnNumber) {
    const std::vector<CString> numbers =
        Copy("2014/0457", 2, LayoutReferenceSettings(ReferenceLayout::SixDigitTyped, 2014, ""));
    ASSERT_EQ(numbers.size(), 2u);
    // The exact numbers are left open; what counts is that they differ and that each has its own
    // props and ledger records.
    EXPECT_NE(numbers[0], numbers[1]);
    for (const CString& number : numbers) {
        // Find() compares with field text trimmed on the right, so trailing blanks in the number
        // would prevent a match. The temporary is needed because TrimRight() changes its string.
        EXPECT_EQ(o.Find(kPropsTable, "REFNUM", CString(number).TrimRight()).size(), 1u) << number.GetString();
        EXPECT_EQ(o.Find(kLedgersTable, "REFNUM", CString(number).TrimRight()).size(), 1u) << number.GetString();
    }
}

TEST_F(Subdivision, AFailedWriteAtTheSecondCopyLeavesNoNewFile) {
    const long props = o.Count(kPropsTable), ledgers = o.Count(kLedgersTable), purch = o.Count(kPurchTable);
    beforeCopy = [&](int copy) {
        // Index 1 is the second copy, so 2014/0458 has already been written when the error is set
        // and has to be undone as well.
        if (copy == 1) error4set(o.doc->m_engine, e4write);
    };
    EXPECT_TRUE(Copy("2014/0457", 3).empty());
    const std::vector<CString> texts = o.boxes.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].Find("appendStart"), -1) << texts[0].GetString();
    EXPECT_EQ(texts[1], "No properties created");
    EXPECT_EQ(o.Find(kPropsTable, "REFNUM", "2014/0458").size(), 0u);
    EXPECT_EQ(o.Find(kLedgersTable, "REFNUM", "2014/0458").size(), 0u);
    // Count() includes deleted records while Find() skips them, so a copy that was only marked as
    // deleted would still show here.
    EXPECT_EQ(o.Count(kPropsTable) - props + o.Count(kLedgersTable) - ledgers + o.Count(kPurchTable) - purch, 0);
    EXPECT_EQ(NextRefNum(), "2014/0457");
    // Nine blanks, the width of a reference, mean that no file is current.
    EXPECT_EQ(o.doc->GetCurrentRefNumKey(), CString(' ', 9));

    // The session goes on working.
    beforeCopy = nullptr;
    o.boxes.Clear();
    // The failed run left NEXTREFNUM at 2014/0457, so the same number is given out again.
    EXPECT_EQ(Copy("2014/0457", 1), std::vector<CString>{"2014/0458"});
}

TEST_F(Subdivision, ASourceWithoutItsOtherRecordsGivesCopiesWithoutThem) {
    // Add() is used because AddFile() would write all five records. NEXTREFNUM still reads
    // 2014/0457, yet the copy is numbered one past this source, which is also the highest
    // reference in the table.
    ASSERT_TRUE(o.Add(kPropsTable, {{"REFNUM", "2014/0460"}, {"PROPADD", "Bare"}}));
    ASSERT_TRUE(o.Add(kLedgersTable, {{"REFNUM", "2014/0460"}}));
    EXPECT_EQ(Copy("2014/0460", 1), std::vector<CString>{"2014/0461"});
    EXPECT_EQ(o.Find(kPropsTable, "REFNUM", "2014/0461").size(), 1u);
    EXPECT_EQ(o.Find(kLedgersTable, "REFNUM", "2014/0461").size(), 1u);
    for (int table : {kCondsTable, kRatesTable, kBalanceTable, kPurchTable, kVendorTable})
        EXPECT_TRUE(o.Find(table, "REFNUM", "2014/0461").empty()) << table;
}

}  // namespace
