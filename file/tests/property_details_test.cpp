// The sheet's OK without its windows, on a new office in 2014 whose last file is 2014/0458:
// a new file, the refusals, the locks of another user, the duplicate question, a failed
// append rolled back, the edit of a file (conveyancer, plan kind, denied update), the load
// table, whether a file may be set inactive, and the pages' own rules.
#include "core/notes_memo.h"
#include "core/table_catalog.h"
#include "file/calc_services.h"
#include "file/property_details.h"
#include "file/tests/support/file_office.h"
#include "platform/win/message_box.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests fill the sheet's three member structs, pass them to RunPropertyDetailsOk through Ok(),
// and judge the result by the tables, the message boxes shown, the document's current reference
// number and the recorded recalculations. The recalculation service is replaced by a recorder for
// the length of a test, so no settlement figures are worked out. SheetOk starts with one existing
// file and suits new files. EditOk adds a second file and loads it into the members before the
// test changes them. The PropertyRules tests at the end call plain functions and need no office.
constexpr int kSetupTable = 15;

// The two arguments of a recalculation that the tests look at; the document and the tables passed
// with them are dropped.
struct Recalc {
    int level;
    int keepTransferCode;
};
// It stands outside the fixture so that the recorder needs no capture. It therefore outlives a
// test, and SetUp has to empty it.
std::vector<Recalc> g_recalcs;

class SheetOk : public ::testing::Test {
protected:
    // The order matters: the recorder is in place before a test can trigger a recalculation, and
    // the boxes are cleared last, so that a test sees just the messages of its own OK.
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        g_recalcs.clear();
        SettlementCalcServices services;
        services.RecalculateSettlement = [](CSettlementDoc&, int level, DATA4*, DATA4*, DATA4*, int keep) {
            g_recalcs.push_back({level, keep});
        };
        // The services replaced here are kept for TearDown to put back, as the replacement would
        // otherwise outlast the fixture.
        m_previous = SetSettlementCalcServices(services);
        // This file makes 2014/0459 the next free number, and its names are the ones the duplicate
        // test repeats.
        ASSERT_TRUE(o.AddFile("2014/0458", {{"VENDOR", "Old Seller"}, {"PURCHASER", "Old Buyer"},
                                             {"PROPADD", "1 Old Road, PERTH"}, {"CONVEY", "JOHN"}}));
        o.boxes.Clear();
    }
    void TearDown() override { SetSettlementCalcServices(m_previous); }

    // A new file's entries as the sheet hands them over.
    void NewFile(const CString& reference = "2014/0459") {
        // Both structs carry the new-file flag, and they are set together so that the pages agree.
        details.m_bNewFile = reps.m_bNewFile = true;
        details.m_ReferenceNumber = reference;
        details.m_Conveyancer = "MARY";
        // The three lists run in parallel: a conveyancer's place in the names gives the full name
        // and the address in the other two, so MARY at 0 is Mary Jones.
        details.m_ConveyancerNames = {"MARY", "JOHN"};
        details.m_ConveyancerFullNames = {"Mary Jones", "John Smith"};
        details.m_ConveyancerEmails = {"mary@test.example", "office@test.example"};
        details.m_PropertyAddress = "12 Smith Street, PERTH";
        details.m_SellerName = "Seller Name";
        details.m_BuyerName = "Buyer Name";
    }
    // The OK can write back into the members: after a number has been taken by someone else,
    // details.m_ReferenceNumber holds the new one. With denied set, the user has no right to
    // update.
    PropertyOkResult Ok(bool denied = false) {
        return RunPropertyDetailsOk(*o.doc, {details, reps, business}, denied);
    }
    long PropsCount() { return o.Count(kPropsTable); }

    filetest::FileOffice o;
    PropertyDetailsMembers details;
    PropertyRepsMembers reps;
    PropertyBusinessMembers business;
    SettlementCalcServices m_previous;
};

TEST_F(SheetOk, NewFileIsWrittenMadeCurrentAndRecalculated) {
    NewFile();
    const PropertyOkResult r = Ok();
    EXPECT_TRUE(r.closed);
    // A clean OK shows no box, and reporting the texts tells which message came up if one did.
    for (const CString& text : o.boxes.Texts()) ADD_FAILURE() << text.GetString();
    const std::vector<long> found = o.Find(kPropsTable, "REFNUM", "2014/0459");
    ASSERT_EQ(found.size(), 1u);
    // A new file gets one record in each of these tables beside its props record, since an edit
    // later expects to find them.
    for (int table : {kCondsTable, kRatesTable, kBalanceTable, kLedgersTable})
        EXPECT_EQ(o.Find(table, "REFNUM", "2014/0459").size(), 1u) << table;
    const long rec = found[0];
    EXPECT_EQ(o.Read(kPropsTable, rec, "CONVEY"), "MARY");
    EXPECT_EQ(o.Read(kPropsTable, rec, "V_SETTNAME"), "Mary Jones");
    EXPECT_EQ(o.Read(kPropsTable, rec, "FROMCOMP"), "TEST") << "the firm's code when no company was given";
    EXPECT_EQ(o.Read(kPropsTable, rec, "STATUS"), "U");
    const CString notes = o.Read(kPropsTable, rec, "Notes");
    // The four digits before the text are its length: "File Opened" has 11 characters. The same
    // holds for the other notes checked in these tests.
    EXPECT_NE(notes.Find("0011File Opened"), -1) << notes.GetString();
    EXPECT_NE(notes.Find("0001O0011File Opened"), -1) << "of type O";
    EXPECT_EQ(o.doc->m_currentRefNum, "2014/0459");
    ASSERT_EQ(g_recalcs.size(), 1u);
    EXPECT_EQ(g_recalcs[0].level, 0);
    EXPECT_EQ(g_recalcs[0].keepTransferCode, 0);
}

TEST_F(SheetOk, OrderedSearchesOfAStrataFileMakeTwoRequests) {
    NewFile();
    details.m_OrderSearches = 1;
    // Mode 0 is a strata plan, which is why the request reads "Strata Plan 4711" and the file's
    // STRATA flag ends up as T.
    details.m_SurveyMode = 0;
    details.m_SurveyNumber = "4711";
    details.m_LotNumber = "12";
    // New requests are appended, so the two have the record numbers before + 1 and before + 2.
    const long before = o.Count(kSearchTable);
    ASSERT_TRUE(Ok().closed);
    EXPECT_EQ(o.Count(kSearchTable), before + 2);
    EXPECT_EQ(o.Read(kSearchTable, before + 1, "LINE1"), "on Lot 12 Strata Plan 4711");
    EXPECT_EQ(o.Read(kSearchTable, before + 2, "MODE"), "S");
    const CString notes = o.Read(kPropsTable, o.Find(kPropsTable, "REFNUM", "2014/0459").at(0), "Notes");
    EXPECT_NE(notes.Find("0001T0022Title Searches Ordered"), -1);
    EXPECT_EQ(o.Read(kPropsTable, o.Find(kPropsTable, "REFNUM", "2014/0459").at(0), "STRATA"), "T");
}

TEST_F(SheetOk, ANumberTakenMeanwhileGivesTheNextWithANote) {
    // SetUp has already added 2014/0458, which plays the part of a number allocated while the
    // sheet was open. The OK moves on to 2014/0459, closes, and hands the new number to both the
    // members and the document.
    NewFile("2014/0458");
    ASSERT_TRUE(Ok().closed);
    EXPECT_EQ(o.boxes.Texts(), (std::vector<CString>{"PLEASE NOTE: The new reference number is 2014/0459 as "
                                                     "2014/0458 has already been allocated."}));
    EXPECT_EQ(details.m_ReferenceNumber, "2014/0459");
    EXPECT_EQ(o.Find(kPropsTable, "REFNUM", "2014/0459").size(), 1u);
    EXPECT_EQ(o.doc->m_currentRefNum, "2014/0459");
}

TEST_F(SheetOk, RefusalsWriteNothingAndNameTheirBox) {
    struct Case {
        const char* reference;
        const char* address;
        const char* sellers;
        const char* buyers;
        const char* message;
        PropertyBox box;
    };
    // Each row spoils one entry and leaves the others valid, so exactly one message is due and the
    // focus must go to the box it names. Spaces alone count as blank, and a placeholder left in
    // the number is a format error. Text with both kinds of quote is refused because the duplicate
    // query has to enclose it in one of them.
    const Case cases[] = {
        {"2014/0459", "   ", "S", "B", "Property address cannot be blank", PropertyBox::Address},
        {"2014/0459", "A", "  ", "B", "Sellers name cannot be blank", PropertyBox::Seller},
        {"2014/0459", "A", "S", "", "Buyers name cannot be blank", PropertyBox::Buyer},
        {"2014/04_9", "A", "S", "B", "Invalid reference number format", PropertyBox::Reference},
        {"2014/0459", "A", "S", "O'Brien \"Jnr\"", "The Buyers Name cannot contain both \" and ' characters.",
         PropertyBox::Buyer},
        {"2014/0459", "A\"'", "S", "B", "The Property Address cannot contain both \" and ' characters.",
         PropertyBox::Address},
        {"2014/0459", "A", "'S\"", "B", "The Sellers Name cannot contain both \" and ' characters.",
         PropertyBox::Seller},
    };
    const long before = PropsCount();
    for (const Case& c : cases) {
        // NewFile puts valid entries back first; the case's own values must come after it or they
        // would be overwritten.
        NewFile(c.reference);
        details.m_PropertyAddress = c.address;
        details.m_SellerName = c.sellers;
        details.m_BuyerName = c.buyers;
        o.boxes.Clear();
        const PropertyOkResult r = Ok();
        EXPECT_FALSE(r.closed) << c.message;
        EXPECT_EQ(r.focus, c.box) << c.message;
        ASSERT_EQ(o.boxes.Texts().size(), 1u) << c.message;
        EXPECT_EQ(o.boxes.Texts()[0], c.message);
    }
    // These checks follow the whole loop: no refusal may have added a file, started a
    // recalculation or changed the current reference number.
    EXPECT_EQ(PropsCount(), before);
    EXPECT_TRUE(g_recalcs.empty());
    EXPECT_EQ(o.doc->m_currentRefNum, "");
}

TEST_F(SheetOk, OBrienAloneIsQuotedInTheDuplicateQueryAndPasses) {
    // Names are compared in capitals and padded to 69 characters: O'BRIEN has 7 and gets 62
    // blanks, S has 1 and gets 68. Buyer and seller must both match, or the address alone, and
    // deleted records are left out. The apostrophe is why the text stands in double quotes.
    EXPECT_EQ(DuplicateFileQuery("O'Brien", "S", "A"),
              CString("((UPPER(PURCHASER) = \"O'BRIEN") + CString(' ', 62) + "\" .AND. UPPER(VENDOR) = \"S" +
                  CString(' ', 68) + "\") .OR. (UPPER(PROPADD) = \"A" + CString(' ', 68) +
                  "\")) .AND. .NOT. DELETED()");
    // Both quote kinds are refused before the query; one with a double quote takes single quotes.
    EXPECT_NE(DuplicateFileQuery("B", "S", "Lot 5 \"The Oaks\"").Find("'LOT 5 \"THE OAKS\""), -1);
    NewFile();
    details.m_BuyerName = "Kevin O'Brien";
    EXPECT_TRUE(Ok().closed);
    const std::vector<long> found = o.Find(kPropsTable, "REFNUM", "2014/0459");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(o.Read(kPropsTable, found[0], "PURCHASER"), "Kevin O'Brien");
}

TEST_F(SheetOk, AnotherUsersLockKeepsTheSheetOpen) {
    DATA4* props = d4open(o.Builder(), o.TablePath(kPropsTable));
    ASSERT_NE(props, nullptr);
    // One locked record of an existing file is enough: the new file would not touch record 1, yet
    // the OK is refused.
    ASSERT_EQ(d4lock(props, 1), 0);
    NewFile();
    const long before = PropsCount();
    EXPECT_FALSE(Ok().closed);
    EXPECT_EQ(o.boxes.Texts(), (std::vector<CString>{"Unable to add the new property as the files are in use by "
                                                     "another user.\nPlease Wait 5 seconds and the Press the OK "
                                                     "button."}));
    // Closing the table on the other connection also gives up its lock, which lets the second OK
    // go through.
    d4close(props);
    EXPECT_EQ(PropsCount(), before);
    // Released, the same OK goes through, and the connection's lock options are back.
    o.boxes.Clear();
    // The value is taken before the second OK and compared after it. The entries survive the
    // refusal, so NewFile is not called again.
    const int attempts = o.doc->m_engine->lockAttempts;
    EXPECT_TRUE(Ok().closed);
    EXPECT_EQ(o.doc->m_engine->lockAttempts, attempts);
    EXPECT_EQ(code4unlockAuto(o.doc->m_engine), 1);
}

TEST_F(SheetOk, DuplicateQuestionNoWritesNothing) {
    NewFile();
    // The names differ from those of 2014/0458 in case and the address differs altogether, so the
    // match comes from the pair of names, compared without regard to case.
    details.m_SellerName = "old seller";
    details.m_BuyerName = "OLD BUYER";
    // The answer has to be queued before the OK, because the box is answered while the OK runs.
    o.boxes.Answer(IDNO);
    const long before = PropsCount();
    EXPECT_FALSE(Ok().closed);
    EXPECT_EQ(o.boxes.Texts(), (std::vector<CString>{"There is already an entry with the same Seller, Buyer and/or "
                                                     "Address!\nDo you wish to continue Adding Property?"}));
    // The mask leaves just the set of buttons, so icon flags in the same value do not matter.
    EXPECT_EQ(o.boxes.boxes[0].type & MB_TYPEMASK, (UINT)MB_YESNO);
    EXPECT_EQ(PropsCount(), before);
    EXPECT_EQ(o.doc->m_currentRefNum, "");
    // Yes adds the file all the same.
    o.boxes.Clear();
    EXPECT_TRUE(Ok().closed);
    EXPECT_EQ(PropsCount(), before + 1);
}

TEST_F(SheetOk, FailedAppendRollsEverythingBack) {
    // A unique key on the balance table that the new record repeats.
    DATA4* balance = d4open(o.Builder(), o.TablePath(kBalanceTable));
    ASSERT_NE(balance, nullptr);
    // The key of ONE_TAG is the constant 'X', the same for all records, so a second record in the
    // table must break the unique rule.
    TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0},
                       {"ONE_TAG", "'X'", nullptr, r4unique, 0},
                       {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(balance, o.office.dataDir + "\\vededove\\balance.mdx", tags), nullptr);
    d4close(balance);
    // Makes the document's engine treat a repeated key as an error; with other settings the
    // library can turn the record down, or add it without its key, and raise no error.
    o.doc->m_engine->errDefaultUnique = e4unique;
    NewFile();
    const long before = PropsCount();
    EXPECT_FALSE(Ok().closed);
    const std::vector<CString> texts = o.boxes.Texts();
    ASSERT_FALSE(texts.empty());
    // Only the last box is compared, since other messages may come before it.
    EXPECT_EQ(texts.back(), "Error when writing Cheque information.\nPlease re-enter cheque details.\n\nIf problem "
                            "pesists, please contact Ferrowin");
    // The failure is in the balance table, but the props and ledger records must be gone as well:
    // the file is written as a whole or not at all.
    EXPECT_EQ(PropsCount(), before);
    EXPECT_TRUE(o.Find(kLedgersTable, "REFNUM", "2014/0459").empty());
    // The members keep the reference number, so the sheet can be used for another try.
    EXPECT_EQ(details.m_ReferenceNumber, "2014/0459");
    EXPECT_TRUE(g_recalcs.empty());
}

// Starts each test as an open sheet of the existing file 2014/0457, with its values loaded and
// nothing changed yet.
class EditOk : public SheetOk {
protected:
    void SetUp() override {
        SheetOk::SetUp();
        // P_SETTCOMP holds the firm's own code, TEST, while the seller's side has no such entry.
        // This is why a change of conveyancer reaches the P_ fields and not the V_ ones.
        ASSERT_TRUE(o.AddFile("2014/0457", {{"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"},
                                             {"PROPADD", "5 Hay Street, PERTH"}, {"CONVEY", "JOHN"}, {"MODE", "S"},
                                             {"FILELOC", "Shelf 1"}, {"P_SETTCOMP", "TEST"},
                                             {"OPENDATE", "20140701"}}));
        // One open and one completed task for this file, followed by one for another file, so that
        // a test can tell which tasks a change reaches.
        for (const char* status : {"", "C"})
            ASSERT_NE(o.Add(kAgendaTable, {{"RefNum", "2014/0457"}, {"CONVEY", "JOHN"}, {"Status", status}}), 0);
        ASSERT_NE(o.Add(kAgendaTable, {{"RefNum", "2014/0458"}, {"CONVEY", "JOHN"}}), 0);
        o.doc->m_currentRefNum = "2014/0457";
        ASSERT_EQ(LoadPropertyDetails(*o.doc, {details, reps, business}), 0);
        // The OK compares the entries with these loaded copies to see whether the conveyancer or
        // the file location changed, and so whether a note is due.
        details.m_LoadedConveyancer = details.m_Conveyancer;
        details.m_LoadedFileLocation = details.m_FileLocation;
        details.m_ConveyancerNames = {"MARY", "JOHN"};
        details.m_ConveyancerFullNames = {"Mary Jones", "John Smith"};
        details.m_ConveyancerEmails = {"mary@test.example", "office@test.example"};
        o.boxes.Clear();
    }
    // Looks the record up again at each call; at(0) throws if the file has no props record, which
    // ends the test instead of reading a wrong one.
    long Props() { return o.Find(kPropsTable, "REFNUM", "2014/0457").at(0); }
};

TEST_F(EditOk, LoadTableFillsTheMembers) {
    EXPECT_EQ(details.m_ReferenceNumber, "2014/0457");
    EXPECT_EQ(details.m_Conveyancer, "JOHN");
    EXPECT_EQ(details.m_SellerName, "Ann Seller");
    // MODE S becomes 0. The loaded copy keeps the letter as the field holds it, padded to two
    // characters.
    EXPECT_EQ(details.m_SurveyMode, 0);
    EXPECT_EQ(details.m_LoadedMode, "S ");
    EXPECT_EQ(details.m_OpenedDate, "01/07/2014");
    // The file was added without a value for this field, so this is the case of a blank one.
    EXPECT_TRUE(details.m_FirstHomeBuyer) << "true unless the field starts with F";
    EXPECT_FALSE(details.m_bNewFile);
    // A reference number without a file gives -1, where a successful load gives 0.
    o.doc->m_currentRefNum = "2099/0001";
    EXPECT_EQ(LoadPropertyDetails(*o.doc, {details, reps, business}), -1);
}

TEST_F(EditOk, NewConveyancerWritesOneNoteAndTheAgendasConveyancer) {
    details.m_Conveyancer = "MARY";
    ASSERT_TRUE(Ok().closed);
    EXPECT_TRUE(o.boxes.Texts().empty());
    const long rec = Props();
    EXPECT_EQ(o.Read(kPropsTable, rec, "CONVEY"), "MARY");
    EXPECT_EQ(o.Read(kPropsTable, rec, "P_SETTNAME"), "Mary Jones");
    EXPECT_EQ(o.Read(kPropsTable, rec, "P_EMAIL"), "mary@test.example");
    EXPECT_EQ(o.Read(kPropsTable, rec, "V_SETTNAME"), "") << "the seller's agent is another firm";
    const CString notes = o.Read(kPropsTable, rec, "Notes");
    const CString text = "Conveyancer changed to from JOHN to MARY\r\n";
    // The length counts the line end too: the text has 40 characters, and the carriage return and
    // line feed make 42.
    EXPECT_NE(notes.Find("0001C0042" + text), -1) << notes.GetString();
    // The inner search finds the first note and the outer one starts just behind it, so -1 means
    // there is no second.
    EXPECT_EQ(notes.Find("Conveyancer changed", notes.Find("Conveyancer changed") + 1), -1) << "one note";
    // Two tasks moved to MARY: the completed one follows the change as well as the open one.
    EXPECT_EQ(o.Find(kAgendaTable, "CONVEY", "MARY").size(), 2u);
    EXPECT_EQ(o.Find(kAgendaTable, "CONVEY", "JOHN").size(), 1u) << "another file's task keeps its conveyancer";
    EXPECT_EQ(notes.Find("File Location changed"), -1);
    EXPECT_EQ(o.Read(kLedgersTable, o.Find(kLedgersTable, "REFNUM", "2014/0457").at(0), "VENDOR"), "Ann Seller");
}

TEST_F(EditOk, PlanKindChangeChoosesTheRecalculation) {
    details.m_SurveyMode = 1;  // Strata to Plan
    ASSERT_TRUE(Ok().closed);
    // The fixture loaded the file as S, so the loaded copy is set by hand before the second OK.
    // Left as S, the change would again look like one away from strata.
    details.m_LoadedMode = "P";
    details.m_SurveyMode = 2;  // Plan to Diagram
    ASSERT_TRUE(Ok().closed);
    ASSERT_EQ(g_recalcs.size(), 2u);
    // Leaving strata asks for level 2; going from plan to diagram, with no strata on either side,
    // asks for 0.
    EXPECT_EQ(g_recalcs[0].level, 2);
    EXPECT_EQ(g_recalcs[1].level, 0);
    EXPECT_EQ(o.Read(kPropsTable, Props(), "MODE"), "D");
    EXPECT_EQ(o.Read(kPropsTable, Props(), "STRATA"), "F");
}

TEST_F(EditOk, DeniedUpdateClosesAndWritesNothing) {
    details.m_Conveyancer = "MARY";
    details.m_SellerName = "Changed";
    // Unlike a refusal, a denied update does close the sheet. The changed entries are dropped, and
    // no recalculation runs.
    EXPECT_TRUE(Ok(true).closed);
    EXPECT_EQ(o.Read(kPropsTable, Props(), "VENDOR"), "Ann Seller");
    EXPECT_TRUE(g_recalcs.empty());
}

TEST_F(EditOk, FileLocationChangeIsNotedAndInactiveNeedsTheRight) {
    details.m_FileLocation = "Archive Box 3";
    // The members ask for the file to be set inactive; the OK still closes and saves the location,
    // but INACTIVE stays F.
    details.m_SetInactive = 1;
    ASSERT_TRUE(Ok().closed);
    const CString notes = o.Read(kPropsTable, Props(), "Notes");
    // The 53 is again the length of the text with its line end: 51 characters and two for the line
    // end.
    EXPECT_NE(notes.Find("0001F0053File Location changed from Shelf 1 to Archive Box 3\r\n"), -1) << notes.GetString();
    EXPECT_EQ(o.Read(kPropsTable, Props(), "FILELOC"), "Archive Box 3");
    EXPECT_EQ(o.Read(kPropsTable, Props(), "INACTIVE"), "F") << "not allowed to be set inactive";
}

TEST_F(EditOk, ContactsSurviveSavingAndReloading) {
    // Three strings make one contact, and a part that was not given is a single space, so that the
    // places stay aligned.
    business.m_Contacts = {"Only A Name", " ", " ", "Eve", "eve@x.example", "0400 000 000"};
    ASSERT_TRUE(Ok().closed);
    // Fresh members are loaded, so values left over in the saved ones cannot make the comparison
    // pass.
    PropertyDetailsMembers d2;
    PropertyRepsMembers r2;
    PropertyBusinessMembers b2;
    ASSERT_EQ(LoadPropertyDetails(*o.doc, {d2, r2, b2}), 0);
    EXPECT_EQ(b2.m_Contacts, business.m_Contacts);
}

TEST_F(EditOk, MissingRecordOfTheFileRefusesLikeALock) {
    DATA4* balance = d4open(o.Builder(), o.TablePath(kBalanceTable));
    ASSERT_NE(balance, nullptr);
    // d4delete just marks a record, so the loop can go on skipping forward from it. The balance
    // records of the other files are marked too.
    for (int rc = d4top(balance); rc == 0 && !d4eof(balance); rc = d4skip(balance, 1)) d4delete(balance);
    d4close(balance);
    EXPECT_FALSE(Ok().closed);
    ASSERT_EQ(o.boxes.Texts().size(), 1u);
    // The message is the one shown for another user's lock; its first 42 characters are enough to
    // recognise it.
    EXPECT_EQ(o.boxes.Texts()[0].Left(42), "Unable to add the new property as the file");
}

TEST_F(SheetOk, SetInactiveNeedsMoreThan44DaysOfQuietAndASettledOrCancelledFile) {
    struct Case {
        const char* lastDate;
        const char* balance;
        const char* cancelled;
        const char* settled;
        bool allowed;
    };
    // The rows fit an office date of 15 August 2014: 1 July is 45 days before it and 2 July is 44.
    // The last movement and the settlement date must each be more than 44 days back, and the
    // closing balance must be zero. A cancelled file needs no settlement date.
    const Case cases[] = {
        {"20140701", "0", "20140601", "", true},     // 45 days
        {"20140702", "0", "20140601", "", false},    // 44 days
        {"20140701", "12.50", "20140601", "", false},
        {"20140701", "0", "", "20140701", true},     // settled 45 days ago
        {"20140701", "0", "", "20140702", false},
        {"20140701", "0", "", "", true},             // no settlement date counts as the earliest
    };
    int n = 0;
    for (const Case& c : cases) {
        CString ref;
        ref.Format("2013/%04d", ++n);
        // The prefix picks the table of a field: L: is the ledger and C: the conds. The number is
        // counted up before use, so the first case is 2013/0001.
        ASSERT_TRUE(o.AddFile(ref, {{"L:LASTDATE", c.lastDate}, {"L:CLOSINGBAL", c.balance},
                                    {"C:DATECANC", c.cancelled}, {"C:DATEASET", c.settled}}));
        EXPECT_EQ(CanSetFileInactive(*o.doc, ref), c.allowed) << c.lastDate << " " << c.settled;
    }
    // An open task of the file stops it; a completed one does not.
    ASSERT_NE(o.Add(kAgendaTable, {{"RefNum", "2013/0001"}, {"Status", "C"}}), 0);
    // 2013/0001 is the first case, which was allowed, so the tasks added here are the one thing
    // that can change the answer.
    EXPECT_TRUE(CanSetFileInactive(*o.doc, "2013/0001"));
    ASSERT_NE(o.Add(kAgendaTable, {{"RefNum", "2013/0001"}, {"Status", ""}}), 0);
    EXPECT_FALSE(CanSetFileInactive(*o.doc, "2013/0001"));
    EXPECT_FALSE(CanSetFileInactive(*o.doc, "2099/0001")) << "no ledger";
}

TEST_F(SheetOk, YearAndRepresentativeReferencesTakeTheRepAndTheNextNumber) {
    ASSERT_NE(o.Add(35, {{"NAMECODE", "J"}, {"NAME", "smith, jane"}, {"COMPCODE", "ACME"}}), 0);
    ASSERT_NE(o.Add(35, {{"NAMECODE", "AB"}, {"NAME", "brown, al"}, {"COMPCODE", "TEST"}}), 0);
    // The value is read as the year 14 followed by the last number used, 41, so the next is 0042.
    ASSERT_TRUE(o.Write(kSetupTable, 1, "NEXTREFNUM", "140000041"));
    ASSERT_TRUE(o.AddFile("14AB0007M"));
    ASSERT_TRUE(o.AddFile("14AC0009M"));
    // The underscores are the number still to be filled in, and the leading blanks are kept in the
    // result. The representative's code, company and name are put into reps, with "smith, jane"
    // turned into Jane Smith.
    YearRepReference r = CheckYearRepReference(*o.doc, false, "  14J____", "", reps);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.reference, "  14J0042") << "the setup counter of this year, not written";
    EXPECT_EQ(reps.m_RepCode, "J       ");
    EXPECT_EQ(reps.m_RepCompany, "ACME");
    EXPECT_EQ(reps.m_RepName, "Jane Smith");
    // For a team the number comes from the ledgers: 14AB0007M gives 0008. The higher 14AC0009M
    // belongs to another representative and is not counted. The reference comes back without the
    // team letter.
    r = CheckYearRepReference(*o.doc, true, "14AB____M", "M", reps);
    EXPECT_EQ(r.reference, "14AB0008") << "the team's last ledger";
    // Team X has no ledger yet, so the setup counter decides again: 41 + 1.
    r = CheckYearRepReference(*o.doc, true, "14AB____X", "X", reps);
    EXPECT_EQ(r.reference, "14AB0042");
    // The counter now belongs to year 13 while the reference says 14, so numbering starts again at
    // 0001.
    ASSERT_TRUE(o.Write(kSetupTable, 1, "NEXTREFNUM", "130000041"));
    EXPECT_EQ(CheckYearRepReference(*o.doc, false, "  14J____", "", reps).reference, "  14J0001") << "a new year";
    // Q is no known representative, and the next line has no code at all; both are refused.
    EXPECT_FALSE(CheckYearRepReference(*o.doc, false, "  14Q____", "", reps).accepted);
    EXPECT_FALSE(CheckYearRepReference(*o.doc, false, "  14 ____", "", reps).accepted);
}

TEST(PropertyRules, ContactBytesKeepOnlyWholeContacts) {
    const std::vector<CString> contacts = {"Ann", " ", " ", "Bob", "b@x", "04"};
    const CString bytes = ContactBytes(contacts);
    // The byte F4 ends a part and 83 ends a contact of three parts. The literals are split because
    // a hex escape takes in the hex digits behind it: \xF4 followed by b would be read as \xF4b.
    EXPECT_EQ(bytes, "Ann\xF4 \xF4 \xF4\x83"
                     "Bob\xF4"
                     "b@x\xF4"
                     "04\xF4\x83");
    EXPECT_EQ(ParseContactBytes(bytes), contacts);
    // The first contact has two parts where three are needed, so it is dropped, and the complete
    // one behind it is still read.
    EXPECT_EQ(ParseContactBytes("Two\xF4parts\xF4\x83"
                                "Cy\xF4"
                                "c@x\xF4"
                                "05\xF4\x83"),
              (std::vector<CString>{"Cy", "c@x", "05"}));
    EXPECT_EQ(ContactBytes({}), "");
}

TEST(PropertyRules, VolumeFolioItems) {
    // One result for each item between commas. A letter may end the part after the slash or, as
    // further down, start the part before it, but not stand inside or at the end of that first
    // part.
    EXPECT_EQ(VolumeFolioItems("1234/567, 2345/67B"), (std::vector<bool>{true, true}));
    EXPECT_EQ(VolumeFolioItems("12B4/567"), (std::vector<bool>{false}));
    EXPECT_EQ(VolumeFolioItems("1234"), (std::vector<bool>{false}));
    // The third item fails for its letter before the slash. Nothing behind the empty item is
    // reported, so 9/9 has no result.
    EXPECT_EQ(VolumeFolioItems("A234/567,Z1/2, 12C/4 ,,9/9"), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(VolumeFolioItems("   ").empty());
}

TEST(PropertyRules, AddressLine) {
    bool missing = false;
    CString street;
    // The optional last argument receives the street name as written into the line, with its
    // capital.
    EXPECT_EQ(BuildAddressLine({"Unit", "5", "12", "smith", "Street", "PERTH"}, missing, &street),
              "Unit 5, 12 Smith Street, PERTH");
    EXPECT_EQ(street, "Smith");
    EXPECT_EQ(BuildAddressLine({"", "", "", "", "", "PERTH"}, missing), ",PERTH");
    // The unit number is put in capitals, and the space after the street stays when type and
    // suburb are empty.
    EXPECT_EQ(BuildAddressLine({"", "3a", "7", "hay", "", ""}, missing), "3A, 7 Hay ");
    // Still false after three lines: an empty street or a unit number without its type is not a
    // missing entry. A unit type without its number is, and the line then comes back empty.
    EXPECT_FALSE(missing);
    EXPECT_EQ(BuildAddressLine({"Unit", "", "12", "smith", "Street", "PERTH"}, missing), "");
    EXPECT_TRUE(missing);
}

TEST(PropertyRules, ConveyancerLosesTeamLabelAndInactiveMark) {
    // The label in front and the mark behind are for display; the bare code is what is left for
    // use elsewhere.
    EXPECT_EQ(StrippedConveyancer("Team - A"), "A");
    EXPECT_EQ(StrippedConveyancer("JOHN (InActive)"), "JOHN");
    EXPECT_EQ(StrippedConveyancer("MARY"), "MARY");
    EXPECT_EQ(SurveyModeOfLetter("Y"), 4);
    // An empty letter has a mode of its own, 5, and does not fall back to 0, which would make the
    // file a strata one.
    EXPECT_EQ(SurveyModeOfLetter(""), 5);
}

}  // namespace
