// Saving the state, each case compared with the stored record: which fields each part writes,
// the fields written twice or from another part's member, the numeric formatting of whole
// numbers and percents, refused values and a lock held by another process (the record as it
// was), a state not loaded from the record, and a full save after a load that changes nothing;
// the conds funds; the five-cent rounding.
#include "calc/calc_state.h"
#include "calc/calc_state_io.h"
#include "calc/tests/support/calc_office.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <set>

namespace {

using calctest::CalcOffice;
using calctest::kConds;
using calctest::kProps;
using calctest::kRates;

// Every member the rates save writes, changed to another value of its kind.
void ChangeEverySavedMember(SettlementCalcState& s) {
    // The walk follows the state's own row table, so a saved member added there is changed here
    // too without an edit to this test.
    for (int i = 0; i < CalcStateRowCount(); ++i) {
        const CalcStateRow& row = CalcStateRows()[i];
        // Rows of type Write count whatever their part. Other rows count only if they belong to
        // the rates part, are marked for saving and have a member behind them.
        const bool saved = row.row == CalcRowType::Write ||
                           (row.part == CalcPart::Rates && row.save != CalcSave::No && row.at != nullptr);
        if (!saved) continue;
        // The row gives an untyped address, so the kind decides the cast. A row whose kind does
        // not fit its member's type would write over the wrong bytes.
        void* at = row.at(s);
        switch (row.kind) {
            case CalcKind::Amount:
            case CalcKind::LetterCode: *static_cast<double*>(at) += 1; break;
            case CalcKind::Date: *static_cast<int64_t*>(at) = DbfDateToTime("20250101"); break;
            case CalcKind::Days:
            case CalcKind::Number: *static_cast<int*>(at) += 1; break;
            // Flipped and not raised by one: a set flag would go from 1 to 2, which is still set,
            // and the save would show no change.
            case CalcKind::Flag: *static_cast<int*>(at) = !*static_cast<int*>(at); break;
            // Letters and texts get a fixed value, so the stored record must hold something else
            // for the change to be seen.
            case CalcKind::Letter: *static_cast<char*>(at) = 'Y'; break;
            case CalcKind::Text: *static_cast<CString*>(at) = "Other"; break;
        }
    }
}

// Holds a record lock from another process until it goes.
class OtherProcessLock {
public:
    // Forks a child that takes the lock, since a lock held by this same process need not get in
    // its own way. The child reports over m_up and waits on m_down, and the constructor returns
    // only after the report, so the lock is in place when the test goes on.
    OtherProcessLock(const std::string& path, long record) {
        if (::pipe(m_up) != 0 || ::pipe(m_down) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // The child opens the table through an engine of its own and does not touch the one
            // inherited from the parent.
            CODE4 cb{};
            code4init(&cb);
            cb.errOff = 1;
            DATA4* d = d4open(&cb, path.c_str());
            const char held = d && d4lock(d, record) == 0 ? '1' : '0';
            (void)!::write(m_up[1], &held, 1);
            // Blocks until the destructor sends a byte. The child then leaves by _exit, which runs
            // none of the parent's exit handlers in the copy, and the lock ends with the process.
            char c;
            (void)!::read(m_down[0], &c, 1);
            ::_exit(0);
        }
        // Starts as 0, so a read that brings nothing counts as not held and the test's check of
        // Held() fails.
        char held = 0;
        (void)!::read(m_up[0], &held, 1);
        m_held = held == '1';
    }
    ~OtherProcessLock() {
        // No child was started, so there is nobody to release or wait for.
        if (m_pid <= 0) return;
        (void)!::write(m_down[1], "x", 1);
        // Waiting for the child to end makes sure the lock is gone when the destructor returns,
        // and leaves no zombie process.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        for (int fd : {m_up[0], m_up[1], m_down[0], m_down[1]}) ::close(fd);
    }
    bool Held() const { return m_held; }

private:
    int m_up[2] = {-1, -1}, m_down[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_held = false;
};

// Fixture for the save tests: it loads file N1 and keeps the stored rates record as it was, so
// each test can tell what a save changed. The state must come from a real load, because the save
// refuses figures that were not loaded for the record it stands on.
class CalcSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.Ready());
        BlankCalcState(CalcState());
        // The rates record repeats some props and conds values, such as the firm codes and
        // PURCHFHB. Those given here have to agree with FullRatesRecord, or a save straight after
        // the load would already change the record.
        ASSERT_TRUE(office.AddFile("N1",
                                   {{"V_SETTCOMP", "ABC"},
                                    {"P_SETTCOMP", "ABC"},
                                    {"V_REALCOMP", "ABC"},
                                    {"PURCHFHB", "T"},
                                    {"STRATACNEW", "T"}},
                                   {{"PURCHOCCUP", "T"},
                                    {"METROFLAG", "T"},
                                    {"LTAXADJUST", "T"},
                                    {"MORT1", "100.00"},
                                    {"PROCFUNDS", "200.00"},
                                    {"FINFUNDS", "F"},
                                    {"PROCEEDM", "C"}},
                                   calctest::FullRatesRecord()));
        ASSERT_TRUE(LoadCalcStateForCurrentFile(*office.doc));
        // The fee calculation takes this flag from conds; the record holds it for other readers.
        s.PARA26FLAG = 1;
        // Kept in two forms: the whole record for exact comparison and for putting it back, and
        // the single fields so that a failed check can name what changed.
        before = office.Record(kRates, "N1");
        fieldsBefore = office.Fields(kRates, "N1");
    }
    void TearDown() override { BlankCalcState(CalcState()); }

    // The session's table, positioned on the file's record as the callers of the save leave it.
    DATA4* Positioned(int table, int index, const CString& refNum) {
        INDEX4* opened = nullptr;
        // Only two tables are served: kRates has its own handle and any other number takes the
        // conds one.
        TableHandle& handle = table == kRates ? rates : conds;
        if (OpenTable(*office.doc, handle.Slot(), table, 0) != 1) return nullptr;
        if (OpenIndex(*office.doc, handle.get(), &opened, index) != 1) return nullptr;
        CString key = refNum;
        while (key.GetLength() < 9) key += ' ';
        // Only an exact hit counts, so the key is padded to the nine characters of REFNUM first. A
        // null result stands for a failed open, index or seek.
        return d4seek(handle.get(), key) == r4success ? handle.get() : nullptr;
    }
    bool Save(int part1, int part2, int part3) {
        DATA4* t = Positioned(kRates, 15, "N1");
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_NE(t, nullptr);
        const bool saved = SaveCalcState(t, part1, part2, part3);
        rates.Close();
        return saved;
    }
    // The fields whose stored text the save changed.
    std::set<std::string> Changed() {
        // Compares stored text and not numbers, so a change of format alone, such as another
        // padding, counts as a change too.
        std::set<std::string> changed;
        for (const auto& [name, text] : office.Fields(kRates, "N1"))
            if (fieldsBefore[name] != text) changed.insert(name);
        return changed;
    }

    CalcOffice office;
    coretest::MessageBoxRecorder boxes;
    SettlementCalcState& s = CalcState();
    TableHandle rates, conds;
    std::string before;
    std::map<std::string, CString> fieldsBefore;
};

TEST_F(CalcSave, FullSaveAfterALoadChangesNothing) {
    // SetUp marks the file with STRATACNEW, so the load has moved the fee to this member. The full
    // save must put it back, or the stored field would become 0 and the comparison below would
    // fail.
    ASSERT_EQ(s.StrataEnqFee, 1234.56) << "moved aside by the load";
    EXPECT_TRUE(Save(1, 1, 1));
    EXPECT_EQ(office.Record(kRates, "N1"), before);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

TEST_F(CalcSave, EachPartWritesItsFields) {
    ChangeEverySavedMember(s);
    // With all three parts off, what still changes is the set of fields written on every save.
    ASSERT_TRUE(Save(0, 0, 0));
    const std::set<std::string> always = {"V_SETTCOMP", "P_SETTCOMP", "V_REALCOMP", "PURCHFHB",  "PURCHOCCUP",
                                          "PSETTFLAG",  "VSETTFLAG",  "AGENTSFLAG", "STAMPPAID", "YEARPERIOD",
                                          "ADJUSTDATE", "POSSESDATE", "YEARDAT1",   "YEARDAT2",  "SALEEXCL",
                                          "SALEGST",    "SALEPRICE"};
    // The whole set is compared, so one field too many fails as well as one too few. The part
    // cases below only check samples.
    EXPECT_EQ(Changed(), always);

    struct Case {
        int part1, part2, part3;
        std::vector<const char*> written, kept;
    };
    // Parts overlap: WAWAENQFEE and SHIRVTRU are written by parts 1 and 2, HELDVTRU and DISBPGSTF
    // by parts 2 and 3. The kept names are mostly close relatives of written ones, such as
    // WAWAVTRU beside WAWACUR, to catch a field that lands in the wrong part.
    const Case cases[] = {
        {1,
         0,
         0,
         {"WAWACUR", "WAWAENQFEE", "SHIRVTRU", "STRAENQVP", "METROFLAG", "LTAXADJUST", "EXT8PEN", "BUSSCUR",
          "BUSSENQC"},
         {"WAWAVTRU", "VPETTIES", "HELD1", "RATEVBAL", "LTAXENQFEE", "BUSSVTRU", "PARA26FLAG", "WAEXTRU", "WAEXCON1"}},
        {0,
         1,
         0,
         {"WAWAVTRU", "WAWAENQFEE", "SHIRVTRU", "STRAENQVP", "VPETTIES", "PARA26FLAG", "HELDVTRU", "DISBPGSTF",
          "BUSSVTRU", "BUSSENQC", "NOMINFEE", "WAEXTRU"},
         {"WAWACUR", "EXT1CUR", "STRAENQFEE", "HELD1", "RATEVBAL", "DISBVBAL", "BUSSCUR", "HELDVGST"}},
        {0,
         0,
         1,
         {"RATEVBAL", "DISBVBAL", "DISBPGSTF", "HELDVTRU", "HELD12", "HELDLINEC1", "MISCLINEI2", "MISCHELD18",
          "MISCAGST"},
         {"WAWACUR", "VPETTIES", "HELDVTOT", "BUSSCUR", "BUSSVTRU", "SHIRVTRU"}},
    };
    for (const Case& c : cases) {
        // Only the record goes back. The state keeps its changed members, so each part again has
        // differences to write.
        ASSERT_TRUE(office.PutRecord(kRates, "N1", before));  // the stored record before each case
        ASSERT_TRUE(Save(c.part1, c.part2, c.part3));
        const std::set<std::string> changed = Changed();
        for (const char* name : c.written)
            EXPECT_EQ(changed.count(name), 1u) << c.part1 << c.part2 << c.part3 << " " << name;
        for (const char* name : c.kept)
            EXPECT_EQ(changed.count(name), 0u) << c.part1 << c.part2 << c.part3 << " " << name;
    }
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{});
}

TEST_F(CalcSave, FieldsWrittenFromTheContractPartAndTheHeldAsideFee) {
    // The two members that share the field are set apart, so the stored letter tells which one was
    // written last: "T" from the contract part, "F" from the land tax copy.
    s.PURCHOCCUP = 1;
    s.LtaxPurchOccup = 0;
    ASSERT_TRUE(Save(0, 0, 0));
    EXPECT_EQ(office.Field(kRates, "N1", "PURCHOCCUP"), "T");
    ASSERT_TRUE(Save(1, 0, 0));
    EXPECT_EQ(office.Field(kRates, "N1", "PURCHOCCUP"), "F") << "part 1 writes the land tax's copy later";
    EXPECT_EQ(office.Field(kRates, "N1", "STRAENQFEE"), "     1234.56");
    // The fee returns to its own member in the state too, which the load had left at 0.
    EXPECT_EQ(s.STRAENQFEE, 1234.56);
}

TEST_F(CalcSave, WholeNumbersPercentsDatesAndTheUnsavedReading) {
    // Whole-number fields are cut, not rounded: 1.6 is stored as 1 and 19.99 as 19. The percents
    // below are rounded instead, and 2.5 gives 3 where rounding half to even would give 2.
    s.stralotent = 1.6;
    s.stratotent = 19.99;
    s.extrperc[1] = 2.5;
    s.extrperc[2] = -2.5;
    // A reading that even a full save leaves out: the stored text must stay although the member is
    // now 99.
    s.WAExcon1 = 99;
    // A date of 0 means no date and is stored as eight blanks.
    s.AdjustDate = 0;
    s.YearDat1 = DbfDateToTime("20230701");
    ASSERT_TRUE(Save(1, 1, 1));
    EXPECT_EQ(office.Field(kRates, "N1", "STRALOTENT"), "    1");
    EXPECT_EQ(office.Field(kRates, "N1", "STRATOTENT"), "   19");
    EXPECT_EQ(office.Field(kRates, "N1", "EXT1PERC"), " 3") << "rounded half away from zero";
    EXPECT_EQ(office.Field(kRates, "N1", "EXT2PERC"), "-3");
    EXPECT_EQ(office.Field(kRates, "N1", "WAEXCON1"), fieldsBefore["WAEXCON1"]);
    EXPECT_EQ(office.Field(kRates, "N1", "ADJUSTDATE"), "        ");
    EXPECT_EQ(office.Field(kRates, "N1", "YEARDAT1"), "20230701");
}

// A value the engine refuses leaves the record as it was, also the fields written before it.
TEST_F(CalcSave, RefusedValueLeavesTheRecord) {
    // WAWACUR holds ten characters with two decimals, while 1e12 would need sixteen. The other
    // two, not-a-number and infinity, have no digits to store at all.
    for (double bad : {1e12, std::nan(""), HUGE_VAL}) {
        BlankCalcState(s);
        ASSERT_TRUE(LoadCalcStateForCurrentFile(*office.doc));
        // This field is written on every save, ahead of part 1's WAWACUR. "XYZ" is therefore
        // already in the buffer when the bad value is refused, and has to be taken out again.
        s.V_SettComp = "XYZ";
        s.WAWACur = bad;
        boxes.Clear();
        DATA4* t = Positioned(kRates, 15, "N1");
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(SaveCalcState(t, 1, 1, 1)) << bad;
        // Checked before the close, since CodeBase writes a changed buffer to the file when the
        // table is closed.
        EXPECT_EQ(std::string(d4record(t), d4recWidth(t)), before) << "the caller's buffer too";
        rates.Close();
        EXPECT_EQ(office.Record(kRates, "N1"), before) << bad;
        // One message for the whole save: it stops at the first refused field.
        ASSERT_EQ(boxes.Texts().size(), 1u) << bad;
        EXPECT_EQ(boxes.Texts()[0].Left(40), "Error -600 when performing writing field");
        EXPECT_NE(boxes.Texts()[0].Find("WAWACUR"), -1);
        EXPECT_EQ(office.doc->m_engine->errorCode, 0) << "the connection goes on working";
    }
    // The state still carries the key of its load, so a good value is enough for the next save to
    // go through.
    s.WAWACur = 5;
    EXPECT_TRUE(Save(1, 0, 0)) << "the record was unlocked";
    EXPECT_EQ(office.Field(kRates, "N1", "WAWACUR"), "      5.00");
}

TEST_F(CalcSave, RecordLockedByAnotherProcess) {
    // Differs from the stored amount, so an unchanged record proves that nothing was written.
    s.WAWACur = 5;
    // The lock is on record 1, the row of N1, which is the only file SetUp adds.
    OtherProcessLock other(office.office.Native(office.Path(kRates)), 1);
    ASSERT_TRUE(other.Held());
    EXPECT_FALSE(Save(1, 1, 1));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Error Locking Rates File"});
    EXPECT_EQ(office.Record(kRates, "N1"), before);
}

// A load that did not find the new file's records leaves the previous file's figures; they
// are not written into the new file's record.
TEST_F(CalcSave, FiguresOfAnotherFileAreNotSaved) {
    ASSERT_TRUE(office.AddRecord(kConds, {{"REFNUM", "N2"}, {"MORT1", "7.00"}}));
    ASSERT_TRUE(office.AddRecord(kRates, {{"REFNUM", "N2"}, {"WAWACUR", "1.00"}}));
    office.doc->m_currentRefNum = "N2";
    ASSERT_FALSE(LoadCalcStateForCurrentFile(*office.doc)) << "N2 has no props record";
    const std::string rates2 = office.Record(kRates, "N2"), conds2 = office.Record(kConds, "N2");
    // The table stands on N2 while the state still carries the key of N1. The save has to compare
    // the two, as the figures themselves do not show whose they are.
    DATA4* t = Positioned(kRates, 15, "N2");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(SaveCalcState(t, 1, 1, 1));
    rates.Close();
    t = Positioned(kConds, 10, "N2");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(SaveSettlementFunds(t, 1));
    conds.Close();
    EXPECT_EQ(office.Record(kRates, "N2"), rates2);
    EXPECT_EQ(office.Record(kConds, "N2"), conds2);
    const CString text = "The figures of this file were not loaded; nothing was saved.";
    // The same text twice: once from the rates save and once from the funds save.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{text, text}));

    // Blanking also forgets which file was loaded, so even the record of N1 is refused now.
    BlankCalcState(s);
    office.doc->m_currentRefNum = "N1";
    boxes.Clear();
    EXPECT_FALSE(Save(1, 1, 1)) << "a state never loaded";
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{text});
    EXPECT_EQ(office.Record(kRates, "N1"), before);
}

TEST_F(CalcSave, SettlementFundsWithAndWithoutAmounts) {
    const std::string condsBefore = office.Record(kConds, "N1");
    // Five different amounts, none equal to what conds holds, so an amount that is written or
    // mixed up with another shows.
    s.MORT1 = 1;
    s.PROCFUNDS = 2;
    s.SALEFUNDS = 3;
    s.FINANCE = 4;
    s.FHOGAMOUNT = 5;
    s.FINFUNDS = 1;
    s.PROCEEDM = 'D';
    s.SALEFUNDPF = 'F';
    DATA4* t = Positioned(kConds, 10, "N1");
    ASSERT_NE(t, nullptr);
    // With 0 only the flag and the letters are stored. MORT1 stays at 100 and PROCFUNDS at 200,
    // and the three amounts that SetUp left empty read as 0.
    EXPECT_TRUE(SaveSettlementFunds(t, 0));
    conds.Close();
    EXPECT_EQ(office.Field(kConds, "N1", "FINFUNDS"), "T");
    EXPECT_EQ(office.Field(kConds, "N1", "PROCEEDM"), "D");
    EXPECT_EQ(office.Field(kConds, "N1", "SALEFUNDPF"), "F");
    for (const char* amount : {"MORT1", "PROCFUNDS", "SALEFUNDS", "FINANCE", "FHOGAMOUNT"})
        EXPECT_DOUBLE_EQ(std::atof(office.Field(kConds, "N1", amount)), amount == CString("MORT1")       ? 100.0
                                                                        : amount == CString("PROCFUNDS") ? 200.0
                                                                                                         : 0.0)
            << amount;

    t = Positioned(kConds, 10, "N1");
    ASSERT_NE(t, nullptr);
    // With 1 the amounts are written as well.
    EXPECT_TRUE(SaveSettlementFunds(t, 1));
    conds.Close();
    EXPECT_DOUBLE_EQ(std::atof(office.Field(kConds, "N1", "MORT1")), 1.0);
    EXPECT_DOUBLE_EQ(std::atof(office.Field(kConds, "N1", "FHOGAMOUNT")), 5.0);

    // Taken after both saves, as the refused save below must leave the record as they left it.
    const std::string condsNow = office.Record(kConds, "N1");
    OtherProcessLock other(office.office.Native(office.Path(kConds)), 1);
    ASSERT_TRUE(other.Held());
    s.MORT1 = 9;
    t = Positioned(kConds, 10, "N1");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(SaveSettlementFunds(t, 1));
    conds.Close();
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Error Locking Conds File"});
    EXPECT_EQ(office.Record(kConds, "N1"), condsNow);
    // Shows that the saves above did change the record, so the comparison before this one is not
    // between two untouched copies.
    EXPECT_NE(condsNow, condsBefore);
}

TEST(CalcHelpers, RoundDownToFiveCents) {
    // The amount is cut toward zero, so -1.07 gives -1.05 and not -1.10. 1.15 is there because its
    // binary value lies just below 1.15, and dividing it by 0.05 and cutting would lose a step and
    // give 1.10.
    const std::pair<double, double> cases[] = {{123.47, 123.45}, {123.456, 123.45}, {0.04, 0.0},    {-1.07, -1.05},
                                               {1.15, 1.15},     {0.0, 0.0},        {19.99, 19.95}, {-0.04, 0.0}};
    for (const auto& [amount, expected] : cases) EXPECT_DOUBLE_EQ(RoundDownToFiveCents(amount), expected) << amount;
    // Tested apart from the table, as not-a-number compares equal to nothing, itself included.
    EXPECT_TRUE(std::isnan(RoundDownToFiveCents(std::nan(""))));
    EXPECT_EQ(CodeToText('G'), "G");
    EXPECT_EQ(CodeToText(' '), " ");
    // A zero character gives an empty text, while a blank stays a text of one blank.
    EXPECT_EQ(CodeToText('\0'), "");
}

}  // namespace
