// The party records on the test office: listing and the company mix, the address lines,
// adding clients with their order numbers and notes, writes refused by a hold or a lock,
// the main party, the given-name-first files and the spread of a client's details.
#include "file/party_records.h"

#include "file/agent_details.h"
#include "file/tests/party_office.h"
#include "parties/third_party_record.h"

namespace {

using namespace file;
using partiestest::kClientsTable;
using partytest::Values;

// Tests seed records with office.Add, run the code under test on doc(), and read the tables back
// by record number, so they check what was written and not just what was returned. The buyers'
// side lives in kPurchTable and the sellers' side in kVendorTable. A PartyList is a snapshot, so
// tests call ListParties again after a write and pass the fresh list to AddClientParty or
// CreateMainParty. Refusals come either from a holder's name set on the document or from a table
// lock taken on the builder's connection.
class PartyRecords : public partytest::PartyTest {
protected:
    // The file's reference number is put in front of the given values, so a record of another file
    // has to be added with office.Add directly.
    long AddParty(int table, const Values& values) {
        Values all = {{"REFNUM", partytest::kFile}};
        all.insert(all.end(), values.begin(), values.end());
        return office.Add(table, all);
    }
    CString Buyer(long record, const char* field) { return office.Read(kPurchTable, record, field); }
    // date4today fills eight characters, CCYYMMDD, without a terminator, so the length is passed
    // to CString. This is the form date fields are stored in, so the result can be compared with
    // LASTDATE or written to DATEASET.
    static CString Today() {
        char today[9] = {};
        date4today(today);
        return CString(today, 8);
    }
};

TEST_F(PartyRecords, AnEmptySideListsNothingWithAnEmptyLetter) {
    // The two records are near misses: a seller of this file and a buyer of another. Neither may
    // turn up among this file's buyers, and -1 then stands for no record.
    AddParty(kVendorTable, {{"NAME", "Other side"}});
    office.Add(kPurchTable, {{"REFNUM", "2014/0013"}, {"NAME", "Other file"}});
    const PartyList list = ListParties(doc(), PartySide::Buyers);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ(list.companyMix, "");
    EXPECT_EQ(list.mainRecord, -1);
    EXPECT_EQ(list.firstRecord, -1);
}

TEST_F(PartyRecords, TheMainPartyCountsOnlyAlone) {
    // Alone, the main party decides the mix, so its COMPFLAG of T gives Y.
    const long main = AddParty(kPurchTable, {{"NAME", "ACME PTY LTD"}, {"FLAG", "T"}, {"COMPFLAG", "T"}});
    PartyList list = ListParties(doc(), PartySide::Buyers);
    EXPECT_EQ(list.companyMix, "Y");
    EXPECT_EQ(list.mainRecord, main);
    const long john = AddParty(kPurchTable, {{"NAME", "SMITH, John"}, {"ORDERNUM", "1"}, {"CAPACITY", "as executor"},
                                             {"TELMOBI", "0400 111 222"}, {"COMPFLAG", "F"}});
    list = ListParties(doc(), PartySide::Buyers);
    // The main party still has COMPFLAG T, yet John's F alone gives N: once another party exists,
    // the main one no longer counts. Otherwise this would already be the B of a mixed side.
    EXPECT_EQ(list.companyMix, "N");
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_TRUE(list.rows[0].main);
    // The listed name has the capacity added after it, so it can differ from the NAME field.
    EXPECT_EQ(list.rows[1].name, "SMITH, John as executor");
    EXPECT_EQ(list.rows[1].phone, "0400 111 222");
    EXPECT_EQ(list.firstRecord, main);
    AddParty(kPurchTable, {{"NAME", "X LTD"}, {"ORDERNUM", "2"}, {"COMPFLAG", "T"}});
    EXPECT_EQ(ListParties(doc(), PartySide::Buyers).companyMix, "B");
    (void)john;
}

TEST_F(PartyRecords, AClientsIdentityDateIsListed) {
    // The identity date is held on the client's record, and the party reaches it through
    // CLIENTCODE. The stored 20230115 is listed as day, month, year.
    office.Add(kClientsTable, {{"CODE", "SMI001"}, {"NAME", "SMITH, John"}, {"CIVDATE", "20230115"}});
    AddParty(kPurchTable, {{"NAME", "SMITH, John"}, {"CLIENTCODE", "SMI001"}, {"ORDERNUM", "1"}});
    const PartyList list = ListParties(doc(), PartySide::Buyers);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].idDate, "15/01/2023");
}

TEST_F(PartyRecords, StructuredAddressLines) {
    PartyAddress a;
    a.unitType = "Unit", a.unitNumber = "3", a.streetNumber = "12", a.streetName = "Smith", a.streetType = "Street";
    a.suburb = "Perth", a.state = "WA", a.postcode = "6000";
    CString lines[3];
    // The second argument chooses between composing from the parts and taking the free lines as
    // they are. Unit, street and suburb fill two lines, the first with a trailing space, and the
    // third is left empty.
    ComposeAddressLines(a, true, lines);
    EXPECT_EQ(lines[0], "Unit 3, 12 Smith Street ");
    EXPECT_EQ(lines[1], "Perth WA 6000");
    EXPECT_EQ(lines[2], "");
    // The unit number stays without its type, so the line begins with "3, 12" and not with a
    // blank.
    a.unitType.Empty();
    ComposeAddressLines(a, true, lines);
    EXPECT_EQ(lines[0], "3, 12 Smith Street ");
    // The street parts are still filled here, so this shows that a post office box takes
    // precedence and uses the free lines.
    a.poBox = true;
    a.lines[0] = "PO Box 77";
    ComposeAddressLines(a, true, lines);
    EXPECT_EQ(lines[0], "PO Box 77");

    PartyAddress plain;
    plain.lines[0] = "12 Old Road", plain.lines[2] = "BUNBURY 6230";
    ComposeAddressLines(plain, false, lines);
    EXPECT_EQ(lines[2], "BUNBURY 6230");
    // Composing from parts that are empty gives blank lines even though free lines exist. The
    // optional fourth argument supplies lines to fall back on, and that is what keeps a loaded
    // address from being blanked.
    ComposeAddressLines(plain, true, lines);
    EXPECT_EQ(lines[0], "") << "a structured entry with nothing filled";
    ComposeAddressLines(plain, true, lines, plain.lines);
    EXPECT_EQ(lines[0], "12 Old Road");
    EXPECT_EQ(lines[2], "BUNBURY 6230");
}

TEST_F(PartyRecords, AnAfterAddressHeldAsLinesOneAndThreeSurvivesASave) {
    const long r = AddParty(kPurchTable, {{"NAME", "SMITH, John"}, {"ORDERNUM", "1"}, {"A_ADD1", "12 Old Road"},
                                          {"A_ADD3", "BUNBURY 6230"}});
    PartyRecord p;
    ASSERT_TRUE(LoadParty(doc(), PartySide::Buyers, r, p));
    PartyLayout layout;
    layout.afterStructured = true;  // A_ADD2 empty opens the structured entry
    // The address is in the free lines while the layout says structured, so composing from the
    // empty parts would give blanks. The lines as loaded go along in the layout for the save to
    // fall back on.
    for (int i = 0; i < 3; ++i) layout.loadedAfter[i] = p.after.lines[i];
    long record = r;
    EXPECT_EQ(SaveParty(doc(), PartySide::Buyers, record, p, layout), PartyWrite::Written);
    EXPECT_EQ(Buyer(r, "A_ADD1"), "12 Old Road");
    EXPECT_EQ(Buyer(r, "A_ADD3"), "BUNBURY 6230");
}

TEST_F(PartyRecords, ASaveWritesEveryFieldAndANewPartyIsAppended) {
    PartyRecord p;
    p.name = "ACME PTY LTD", p.order = 2, p.company = true, p.companyType = 3, p.acn = "123 456 789";
    p.greeting = "Sir/Madam", p.postalName = "The Directors", p.titleType = 2, p.capacity = "as trustee";
    p.prior.streetNumber = "12", p.prior.streetName = "Smith", p.prior.streetType = "Street";
    p.prior.suburb = "Perth", p.prior.state = "WA", p.prior.postcode = "6000", p.prior.telHome = "9300 0000";
    p.line1 = "note";
    PartyLayout layout;
    layout.priorStructured = true;
    // A record of -2 asks for a new party. SaveParty takes the variable by reference and puts the
    // appended record's number in it, which the reads below depend on.
    long record = -2;
    ASSERT_EQ(SaveParty(doc(), PartySide::Buyers, record, p, layout), PartyWrite::Written);
    ASSERT_GT(record, 0);
    EXPECT_EQ(Buyer(record, "REFNUM"), partytest::kFile);
    // The lines are composed from the parts on saving, and read back here without the trailing
    // space ComposeAddressLines gives. The parts are stored beside them, as STREETNAME shows
    // further down.
    EXPECT_EQ(Buyer(record, "B_ADD1"), "12 Smith Street");
    EXPECT_EQ(Buyer(record, "B_ADD2"), "Perth WA 6000");
    EXPECT_EQ(Buyer(record, "TITLETYPE"), "2");
    EXPECT_EQ(Buyer(record, "COMPTYPE"), "3");
    // The main flag was left at its default, and a saved party then carries F and not a blank.
    EXPECT_EQ(Buyer(record, "FLAG"), "F");
    EXPECT_EQ(Buyer(record, "COMPFLAG"), "T");
    EXPECT_EQ(Buyer(record, "STREETNAME"), "Smith");
    EXPECT_EQ(Buyer(record, "CAPACITY"), "as trustee");
    PartyRecord back;
    ASSERT_TRUE(LoadParty(doc(), PartySide::Buyers, record, back));
    EXPECT_EQ(back.name, p.name);
    EXPECT_EQ(back.titleType, 2);
    EXPECT_EQ(back.prior.telHome, "9300 0000");
}

TEST_F(PartyRecords, WritesAreRefusedUnderAnotherUsersHoldOrALock) {
    const long r = AddParty(kPurchTable, {{"NAME", "SMITH, John"}, {"ORDERNUM", "1"}});
    PartyRecord p;
    ASSERT_TRUE(LoadParty(doc(), PartySide::Buyers, r, p));
    p.name = "CHANGED";
    long record = r;
    // The hold is a name on the document and needs no lock in the table. It is lifted again before
    // the next block, so that the lock alone accounts for the Locked answers there.
    doc().SetFileLockHolder("MARY");
    EXPECT_EQ(SaveParty(doc(), PartySide::Buyers, record, p, {}), PartyWrite::HeldByOther);
    EXPECT_EQ(DeleteParty(doc(), PartySide::Buyers, r), PartyWrite::HeldByOther);
    doc().SetFileLockHolder("");
    {
        // The guard gives up the lock at the end of this inner block, before the table is read to
        // see that nothing changed.
        OtherLock lock;
        LockWhole(kPurchTable, lock);
        EXPECT_EQ(SaveParty(doc(), PartySide::Buyers, record, p, {}), PartyWrite::Locked);
        // A new party needs an append and not a change of a record, and the whole-table lock has
        // to refuse that too.
        long fresh = -2;
        EXPECT_EQ(SaveParty(doc(), PartySide::Buyers, fresh, p, {}), PartyWrite::Locked);
        EXPECT_EQ(DeleteParty(doc(), PartySide::Buyers, r), PartyWrite::Locked);
        EXPECT_EQ(AddClientParty(doc(), PartySide::Buyers, "SMI001", {}, false).outcome, ClientAdd::Locked);
    }
    EXPECT_EQ(Buyer(r, "NAME"), "SMITH, John");
    // A count of one shows that neither the refused new party nor the refused client left a
    // half-made record behind.
    EXPECT_EQ(office.Count(kPurchTable), 1);
    EXPECT_FALSE(office.Deleted(kPurchTable, r));
}

TEST_F(PartyRecords, ClientsTakeTheNextOrderNumberAndAreNotEnteredTwice) {
    office.Add(kClientsTable, {{"CODE", "SMI001"}, {"NAME", "SMITH, John"}, {"INDIVIFLAG", "T"}});
    office.Add(kClientsTable, {{"CODE", "ACM001"}, {"NAME", "ACME PTY LTD"}, {"INDIVIFLAG", "F"}});
    AddParty(kPurchTable, {{"NAME", "Main"}, {"FLAG", "T"}});
    AddParty(kPurchTable, {{"NAME", "One"}, {"ORDERNUM", "1"}});
    const long two = AddParty(kPurchTable, {{"NAME", "Two"}, {"ORDERNUM", "2"}});
    // The parties hold the orders 1 and 2, so the client gets 3. The main party was added without
    // an order number and does not shift the count.
    ClientAddResult added = AddClientParty(doc(), PartySide::Buyers, "SMI001", ListParties(doc(), PartySide::Buyers), false);
    ASSERT_EQ(added.outcome, ClientAdd::Added);
    EXPECT_EQ(added.order, 3);
    EXPECT_EQ(Buyer(added.record, "ORDERNUM"), "3");

    // Boxes pile up over the test, so earlier ones are dropped before the exact list of messages
    // is compared.
    office.boxes.Clear();
    EXPECT_EQ(AddClientParty(doc(), PartySide::Buyers, "SMI001", ListParties(doc(), PartySide::Buyers), false).outcome,
              ClientAdd::AlreadyEntered);
    EXPECT_EQ(office.boxes.Texts(), (std::vector<CString>{"This client has already been entered"}));

    // Deleting number 2 leaves 1 and 3, and the next client gets 4: the gap is not filled.
    ASSERT_EQ(DeleteParty(doc(), PartySide::Buyers, two), PartyWrite::Written);
    EXPECT_TRUE(office.Deleted(kPurchTable, two));
    added = AddClientParty(doc(), PartySide::Buyers, "ACM001", ListParties(doc(), PartySide::Buyers), false);
    EXPECT_EQ(added.order, 4) << "a number given up by a delete is not given again";
    // COMPFLAG is the opposite of the client's INDIVIFLAG, so F there becomes T here.
    EXPECT_EQ(Buyer(added.record, "COMPFLAG"), "T");
}

TEST_F(PartyRecords, AClientIsCopiedWithItsNotesSplitAndIsStamped) {
    CString note120, note70;
    // The letters run A to Z over and over, so slices from different places differ: the second
    // line starts at index 50, which is Y (50 % 26 = 24). A slice cut at the wrong place would not
    // match.
    for (int i = 0; i < 120; ++i) note120 += char('A' + i % 26);
    note70 = note120.Left(70);
    office.Add(kClientsTable, {{"CODE", "SMI001"}, {"NAME", "SMITH, John"}, {"INDIVIFLAG", "T"},
                               {"GREETING", "John"}, {"SENDNAME", "Mr J Smith"}, {"ADD1", "12 Smith Street"},
                               {"ADD2", "PERTH WA 6000"}, {"TEL", "9300 1111"}, {"SUBURB", "PERTH"},
                               {"PCODE", "6000"}, {"NOTES", note120}});
    office.Add(kClientsTable, {{"CODE", "JON001"}, {"NAME", "JONES, Mary"}, {"INDIVIFLAG", "T"}, {"NOTES", note70}});
    ClientAddResult a = AddClientParty(doc(), PartySide::Sellers, "SMI001", {}, false);
    ASSERT_EQ(a.outcome, ClientAdd::Added);
    auto seller = [&](long r, const char* f) { return office.Read(kVendorTable, r, f); };
    EXPECT_EQ(seller(a.record, "LINE1"), note120.Left(50));
    EXPECT_EQ(seller(a.record, "LINE2"), note120.Mid(50, 50));
    EXPECT_EQ(seller(a.record, "B_ADD2"), "PERTH WA 6000");
    EXPECT_EQ(seller(a.record, "B_TELHOME"), "9300 1111");
    EXPECT_EQ(seller(a.record, "SENDNAME"), "Mr J Smith");
    EXPECT_EQ(seller(a.record, "COMPFLAG"), "F");
    EXPECT_EQ(seller(a.record, "CLIENTCODE"), "SMI001");
    EXPECT_EQ(seller(a.record, "PCODE"), "6000");
    const long smith = office.Find(kClientsTable, "CODE", "SMI001").front();
    // Adding the party also writes to the client's own record, stamping it with the user and
    // today's date.
    EXPECT_EQ(office.Read(kClientsTable, smith, "LASTUSER"), "MARY");
    EXPECT_EQ(office.Read(kClientsTable, smith, "LASTDATE"), Today());

    // The last argument asks for given names first. The 70-character note leaves a second line of
    // just 20, which tests the short remainder.
    a = AddClientParty(doc(), PartySide::Sellers, "JON001", ListParties(doc(), PartySide::Sellers), true);
    EXPECT_EQ(seller(a.record, "LINE2"), note70.Mid(50));
    EXPECT_EQ(seller(a.record, "NAME"), "Mary JONES") << "a given-name-first file";
    EXPECT_EQ(GivenNameFirst("SMITH, John"), "John SMITH");
    // Without a comma there is nothing to turn round, so the name comes back unchanged.
    EXPECT_EQ(GivenNameFirst("ACME"), "ACME");
}

TEST_F(PartyRecords, TheMainPartyJoinsNamesCapacitiesAndCompanyNumbers) {
    AddParty(kPurchTable, {{"NAME", "SMITH, John"}, {"ORDERNUM", "1"}, {"CAPACITY", "as executor"},
                           {"SENDNAME", "Mr J Smith"}, {"B_ADD1", "1 Hay Street"}});
    AddParty(kPurchTable, {{"NAME", "ACME PTY LTD"}, {"ORDERNUM", "2"}, {"COMPFLAG", "T"}, {"COMPACN", "123 456 789"},
                           {"SENDNAME", "The Directors"}});
    std::vector<CString> asked;
    // The callback answers yes and keeps the questions, so the test can check which were asked and
    // in what order.
    auto yes = [&](const CString& q) {
        asked.push_back(q);
        return true;
    };
    // No main party exists yet, so the question about keeping one is not asked. The 3 leads to the
    // greeting Sir/Madam below, while the 0 in the last call leaves it empty.
    CreateMainParty(doc(), PartySide::Buyers, ListParties(doc(), PartySide::Buyers), 3, yes);
    EXPECT_EQ(asked, (std::vector<CString>{kCreateMainQuestion}));
    PartyList list = ListParties(doc(), PartySide::Buyers);
    ASSERT_GT(list.mainRecord, 0);
    const long main = list.mainRecord;
    // Capacity and company number are folded into the joined name. The main record's own CAPACITY
    // must therefore stay empty, or the list would show the capacity a second time.
    EXPECT_EQ(Buyer(main, "NAME"), "SMITH, John as executor & ACME PTY LTD (ACN: 123 456 789)");
    EXPECT_EQ(Buyer(main, "SENDNAME"), "Mr J Smith & The Directors");
    EXPECT_EQ(Buyer(main, "GREETING"), "Sir/Madam");
    EXPECT_EQ(Buyer(main, "ORDERNUM"), "0");
    EXPECT_EQ(Buyer(main, "CAPACITY"), "");
    EXPECT_EQ(Buyer(main, "B_ADD1"), "1 Hay Street") << "copied from the first party";

    // Keeping the main party renames it from the others only.
    AddParty(kPurchTable, {{"NAME", "BROWN, Ann"}, {"ORDERNUM", "3"}});
    asked.clear();
    CreateMainParty(doc(), PartySide::Buyers, ListParties(doc(), PartySide::Buyers), 3, yes);
    EXPECT_EQ(asked, (std::vector<CString>{kCreateMainQuestion, kKeepMainQuestion}));
    // The kept main record's old name is not an input to the new one. If it were, the first two
    // names would appear twice.
    EXPECT_EQ(Buyer(main, "NAME"), "SMITH, John as executor & ACME PTY LTD (ACN: 123 456 789) & BROWN, Ann");

    // No: the old main goes and a new one is made.
    int answer = 0;
    // The counter makes the first answer yes (create) and the second no (do not keep the old one).
    CreateMainParty(doc(), PartySide::Buyers, ListParties(doc(), PartySide::Buyers), 0,
                    [&](const CString&) { return answer++ == 0; });
    EXPECT_TRUE(office.Deleted(kPurchTable, main));
    list = ListParties(doc(), PartySide::Buyers);
    ASSERT_GT(list.mainRecord, 0);
    EXPECT_NE(list.mainRecord, main);
    EXPECT_EQ(Buyer(list.mainRecord, "GREETING"), "");
}

TEST_F(PartyRecords, ALonePartyGetsNoMainParty) {
    AddParty(kPurchTable, {{"NAME", "SMITH, John"}, {"ORDERNUM", "1"}});
    // The callback fails the test if it is called at all. It would also answer yes, so a question
    // asked by mistake could go on to make a main party, which the last check would catch.
    CreateMainParty(doc(), PartySide::Buyers, ListParties(doc(), PartySide::Buyers), 1,
                    [](const CString&) -> bool { ADD_FAILURE() << "no question for one party"; return true; });
    EXPECT_EQ(ListParties(doc(), PartySide::Buyers).mainRecord, -1);
}

TEST_F(PartyRecords, TheSpreadReachesOnlyOpenFiles) {
    const CString yesterday = AddCalendarDays(Today(), -1);
    struct File {
        const char* ref;
        const char* cancelled;
        CString settled;
        bool updated;
    };
    // A cancellation date closes a file, and so does a settlement date before today. A file
    // settling today still counts as open, so yesterday and today mark the two sides of the limit.
    const File files[] = {{"2014/0012", "", "", true},
                          {"2014/0013", "20140301", "", false},
                          {"2014/0014", "", yesterday, false},
                          {"2014/0015", "", Today(), true}};
    std::vector<long> rows;
    for (const File& f : files) {
        // The fixture has already made the conds record of its own file, and a second one would
        // repeat the reference number.
        if (CString(f.ref) != partytest::kFile)
            office.Add(kCondsTable, {{"REFNUM", f.ref}, {"DATECANC", f.cancelled}, {"DATEASET", f.settled}});
        rows.push_back(office.Add(kVendorTable, {{"REFNUM", f.ref}, {"CLIENTCODE", "SMI001"}, {"NAME", "old"}}));
    }
    // The main party belongs to an open file but has no CLIENTCODE, so the spread must pass it by.
    const long main = office.Add(kVendorTable, {{"REFNUM", partytest::kFile}, {"NAME", "main"}, {"FLAG", "T"}});
    parties::ThirdPartyRecord client;
    client.code = "SMI001";
    client.name = "SMITH, John";
    client.isIndividual = true;
    client.postal[0] = "1 New Road";
    client.suburb = "PERTH";
    // The result is the number of parties changed: those of 2014/0012 and 2014/0015. With true,
    // the name is written given name first.
    EXPECT_EQ(SpreadClientDetails(doc(), client, true), 2);
    for (size_t i = 0; i < rows.size(); ++i) {
        const CString name = office.Read(kVendorTable, rows[i], "NAME");
        EXPECT_EQ(name, files[i].updated ? "John SMITH" : "old") << files[i].ref;
    }
    EXPECT_EQ(office.Read(kVendorTable, rows[0], "B_ADD1"), "1 New Road");
    EXPECT_EQ(office.Read(kVendorTable, rows[0], "SUBURB"), "PERTH");
    EXPECT_EQ(office.Read(kVendorTable, main, "NAME"), "main");
}

}  // namespace
