// The record procedures on a test office: client codes, refused codes and the editor shown
// again, a deleted record's place reused, updates of records changed by another user,
// deletes under another user's lock or of clients still named in files, the copy of a
// client's details into unsettled files, and two processes adding the same name at once.
#include "core/db_connection.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "parties/third_party_procedures.h"
#include "parties/tests/support/party_office.h"
#include "platform/win/clock.h"
#include "platform/win/message_box.h"
#include "platform/xbase/testing/fault_injection.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace parties;
using partiestest::kClientsTable;
using partiestest::kLocalAuthorityTable;
using partiestest::PartyOffice;

// Exercises the saving, updating and deleting of clients, companies and local authorities on real
// tables, with a fresh PartyOffice for each scenario. A test usually adds rows on the builder's
// connection, which plays another station, calls the procedure on office.doc, and then checks what
// it returned, which message boxes were recorded and what the builder reads back. Held locks,
// records changed midway, injected write faults and forked processes are added on top of that
// pattern. Typed fills in just the mode, code and name; an empty code for a client asks the save
// to make one.
ThirdPartyRecord Typed(const CString& mode, const CString& code, const CString& name) {
    ThirdPartyRecord v;
    v.mode = mode;
    v.code = code;
    v.name = name;
    return v;
}

// Marks a record deleted on the builder's connection, as another station's delete would.
void MarkDeleted(PartyOffice& office, int table, long record, bool markCode) {
    DATA4* t = d4open(office.office.Builder(), office.TablePath(table));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(d4go(t, record), 0);
    // With markCode the record looks as DeleteThirdParty leaves its code. Without it only the
    // deletion flag is set and the old code stays in the field, which tests whether a search skips
    // deleted rows.
    if (markCode) f4assign(d4field(t, "CODE"), kDeletedCode);
    d4delete(t);
    d4close(t);
}

// The prefix is the first three letters or digits in upper case, filled up with zeros: "o'Neil,
// Jo" skips the apostrophe and gives ONE, "Al" gives AL0, and a name with no letter or digit gives
// 000.
TEST(ClientCodes, PrefixFromTheName) {
    struct Case {
        const char* name;
        const char* prefix;
    } cases[] = {{"Smith & Co", "SMI"}, {"Al", "AL0"}, {"&&", "000"}, {"o'Neil, Jo", "ONE"}, {"3M", "3M0"}, {"", "000"}};
    for (const Case& c : cases) EXPECT_EQ(ClientCodePrefix(c.name), c.prefix) << c.name;
}

// The new number is one above the highest in use for the prefix in the three tables together, and
// gaps stay unfilled: clients 001, 002 and 005 give SMI006, or SMI007 when a company holds SMI006.
// Other prefixes do not count, so JON004 leaves SMI001 free. A short name keeps its zero before
// the three digits: AL0 and 001 make AL0001.
TEST(ClientCodes, NextFreeCodeAcrossTheThreeTables) {
    struct Case {
        std::vector<const char*> clients, companies, authorities;
        const char* name;
        const char* code;
    } cases[] = {
        {{"SMI001", "SMI002", "SMI005"}, {}, {}, "Smith, John", "SMI006"},
        {{"SMI001", "SMI002", "SMI005"}, {"SMI006"}, {}, "Smith, John", "SMI007"},
        {{"SMI001"}, {"SMI002"}, {"SMI003"}, "Smithers", "SMI004"},
        {{"JON004"}, {}, {}, "Smith", "SMI001"},
        {{}, {}, {}, "Al", "AL0001"},
        {{}, {}, {}, "&&", "000001"},
    };
    // Each case needs its own office, because codes left by an earlier case would raise the next
    // number.
    for (const Case& c : cases) {
        PartyOffice office;
        ASSERT_TRUE(office.ready);
        for (const char* code : c.clients) office.Add(kClientsTable, {{"CODE", code}, {"NAME", "x"}});
        for (const char* code : c.companies) office.Add(kCompanyTable, {{"CODE", code}, {"NAME", "x"}});
        for (const char* code : c.authorities) office.Add(kLocalAuthorityTable, {{"CODE", code}, {"NAME", "x"}});
        ThirdPartyRecord v = Typed(kClientMode, "", c.name);
        const SaveResult saved = SaveNewThirdParty(*office.doc, kClientMode, v, nullptr);
        ASSERT_TRUE(saved.saved) << c.name;
        // The save writes the code it made back into v, so the caller's record and the table must
        // agree.
        EXPECT_EQ(v.code, c.code) << c.name;
        EXPECT_EQ(office.Read(kClientsTable, saved.recordNumber, "CODE"), c.code) << c.name;
        EXPECT_EQ(office.Read(kClientsTable, saved.recordNumber, "NAME"), c.name) << c.name;
        EXPECT_TRUE(office.boxes.boxes.empty()) << c.name;
    }
}

// The number has three digits, so 999 is the last. In the second round the clients table itself
// stops at SMI998, and the company's SMI999 alone must cause the refusal.
TEST(ClientCodes, APrefixAt999IsRefused) {
    for (bool heldByCompany : {false, true}) {
        PartyOffice office;
        ASSERT_TRUE(office.ready);
        office.Add(kClientsTable, {{"CODE", heldByCompany ? "SMI998" : "SMI999"}, {"NAME", "x"}});
        if (heldByCompany) office.Add(kCompanyTable, {{"CODE", "SMI999"}, {"NAME", "x"}});
        ThirdPartyRecord v = Typed(kClientMode, "", "Smith");
        int shownAgain = 0;
        // The callback stands for the editor being shown again. Returning false means the user
        // gave up, which ends the save; the count proves it is not called a second time.
        const SaveResult saved = SaveNewThirdParty(*office.doc, kClientMode, v, [&](ThirdPartyRecord& again) {
            ++shownAgain;
            EXPECT_EQ(again.name, "Smith");
            return false;
        });
        EXPECT_FALSE(saved.saved);
        EXPECT_EQ(shownAgain, 1);
        EXPECT_EQ(office.boxes.Texts(), std::vector<CString>{"There are no client codes left for SMI"});
        EXPECT_EQ(office.Count(kClientsTable), 1);
    }
}

// The wording depends on where the code is held: another table is named in the message, the
// record's own table is not. In the first three cases heldIn is a different table from the one
// being saved to, in the last two it is the same.
TEST(NewThirdParty, ATakenCodeShowsItsMessageAndTheEditorAgain) {
    struct Case {
        const char* mode;
        int heldIn;
        const char* message;
    } cases[] = {
        {"", kClientsTable, "This Company Code Already Exists in the Client File.\n\rTry Again"},
        {"", kLocalAuthorityTable, "This Company Code Already Exists in the Local Authority File.\n\rTry Again"},
        {"A", kCompanyTable, "This Local Authority Code Already Exists in the Company File.\n\rTry Again"},
        {"", kCompanyTable, "This Company Code Already Exists.\n\rTry Again"},
        {"A", kLocalAuthorityTable, "This Local Authority Code Already Exists.\n\rTry Again"},
    };
    for (const Case& c : cases) {
        PartyOffice office;
        ASSERT_TRUE(office.ready);
        office.Add(c.heldIn, {{"CODE", "SMI001"}, {"NAME", "Held"}});
        const int own = ThirdPartyTableOf(c.mode);
        // Taken after the held row is added, so it is 1 when that row is in the record's own table
        // and 0 otherwise. A refused save must leave either figure alone.
        const long before = office.Count(own);
        ThirdPartyRecord v = Typed(c.mode, "SMI001", "Smith Surveys");
        v.tel = "9300 1234";
        std::vector<CString> shown;
        const SaveResult saved = SaveNewThirdParty(*office.doc, c.mode, v, [&](ThirdPartyRecord& again) {
            // Joins the fields so that one comparison shows the editor gets back what was typed,
            // the telephone number included, and not an emptied record.
            shown.push_back(again.code + "|" + again.name + "|" + again.tel);
            return false;
        });
        EXPECT_FALSE(saved.saved) << c.message;
        EXPECT_EQ(office.boxes.Texts(), std::vector<CString>{c.message});
        EXPECT_EQ(shown, std::vector<CString>{"SMI001|Smith Surveys|9300 1234"}) << c.message;
        EXPECT_EQ(office.Count(own), before) << c.message;
    }
}

// Returning true makes the save try again with the record as the callback left it. The one message
// box belongs to the first attempt with SMI001; SMISUR then passes without another.
TEST(NewThirdParty, TheEditorShownAgainCanFixTheCode) {
    PartyOffice office;
    ASSERT_TRUE(office.ready);
    office.Add(kClientsTable, {{"CODE", "SMI001"}, {"NAME", "Smith, Jo"}});
    ThirdPartyRecord v = Typed("", "SMI001", "Smith Surveys");
    const SaveResult saved = SaveNewThirdParty(*office.doc, "", v, [](ThirdPartyRecord& again) {
        again.code = "SMISUR";
        return true;
    });
    ASSERT_TRUE(saved.saved);
    EXPECT_EQ(office.Read(kCompanyTable, saved.recordNumber, "CODE"), "SMISUR");
    EXPECT_EQ(office.boxes.boxes.size(), 1u);
}

TEST(NewThirdParty, ADeletedRecordsPlaceIsReusedEmptied) {
    PartyOffice office;
    ASSERT_TRUE(office.ready);
    office.Add(kCompanyTable, {{"CODE", "ACME"}, {"NAME", "Acme"}});
    const long old = office.Add(kCompanyTable, {{"CODE", "OLD"}, {"NAME", "Old Firm"}, {"TEL", "9999"}, {"SUBURB", "PERTH"}});
    ASSERT_TRUE(DeleteThirdParty(*office.doc, "", "OLD"));
    ASSERT_TRUE(office.Deleted(kCompanyTable, old));
    EXPECT_EQ(office.Read(kCompanyTable, old, "CODE"), kDeletedCode);
    EXPECT_EQ(office.Read(kCompanyTable, old, "NAME"), "");
    // The delete empties the code and name but leaves the telephone number. The old value is
    // therefore still in the record when it is reused, and the later checks for empty fields prove
    // that the save blanks it.
    EXPECT_EQ(office.Read(kCompanyTable, old, "TEL"), "9999");

    ThirdPartyRecord v = Typed("", "NEW", "New Firm");
    const SaveResult saved = SaveNewThirdParty(*office.doc, "", v, nullptr);
    ASSERT_TRUE(saved.saved);
    EXPECT_EQ(saved.recordNumber, old);
    // The count includes deleted records, so it stays at 2 only if the new firm took the old
    // record number instead of being appended as a third.
    EXPECT_EQ(office.Count(kCompanyTable), 2);
    EXPECT_FALSE(office.Deleted(kCompanyTable, old));
    EXPECT_EQ(office.Read(kCompanyTable, old, "CODE"), "NEW");
    EXPECT_EQ(office.Read(kCompanyTable, old, "TEL"), "");
    EXPECT_EQ(office.Read(kCompanyTable, old, "SUBURB"), "");
    ThirdPartyRecord back = Typed("", "NEW", "");
    TableHandle table;
    ASSERT_TRUE(OpenThirdPartyTable(*office.doc, "", table));
    ASSERT_TRUE(LoadRecord(table.get(), back));
    EXPECT_FALSE(back.structuredAddress);
}

TEST(NewThirdParty, NothingIsWrittenWhenTheAppendCannotStart) {
    PartyOffice office;
    ASSERT_TRUE(office.ready);
    office.Add(kCompanyTable, {{"CODE", "ACME"}, {"NAME", "Acme"}});
    {
        TableHandle table;
        ASSERT_TRUE(OpenThirdPartyTable(*office.doc, "", table));
        // WriteNewThirdParty is called directly here, so the test takes the table lock first and
        // releases it itself afterwards.
        ASSERT_EQ(d4lockAll(table.get()), 0);
        error4set(office.doc->m_engine, e4read);  // the engine refuses what follows
        ThirdPartyRecord v = Typed("", "NEW", "New Firm");
        EXPECT_EQ(WriteNewThirdParty(*office.doc, table.get(), v), 0);
        // The error set above must be gone after the call, or the session's engine would go on
        // refusing later work.
        EXPECT_EQ(office.doc->m_engine->errorCode, 0);
        d4unlock(table.get());
    }
    ASSERT_EQ(office.boxes.boxes.size(), 1u);
    EXPECT_NE(office.boxes.boxes[0].text.Find("when performing appendStart"), -1);
    EXPECT_EQ(office.Count(kCompanyTable), 1);
    // If the write went on after the failed start, it could land on the record the table stood on.
    // That is why the existing row is checked as well as the count.
    EXPECT_EQ(office.Read(kCompanyTable, 1, "CODE"), "ACME");
    EXPECT_EQ(office.Read(kCompanyTable, 1, "NAME"), "Acme");
}

// A new client on a failing device or a full disk, with the fault at each of its writes in
// turn: either saved, in the table and found by its code, with no message; or not saved, the
// table as it was, and one message that names the cause. The clients index passes d4check.
TEST(NewThirdParty, AWriteThatFailsSavesNothingAndSaysWhy) {
    using xbase_faults::FaultScope;
    using xbase_faults::Mode;
    // One attempt on a fresh office: a client is saved while the fault given by mode, at and room
    // is active. calls and grown hand back what the fault layer counted, and only the first,
    // counting run uses them.
    auto attempt = [](Mode mode, long at, uint64_t room, long& calls, uint64_t& grown) {
        PartyOffice office;
        ASSERT_TRUE(office.ready);
        office.Add(kClientsTable, {{"CODE", "SMI001"}, {"NAME", "Smith"}});
        ThirdPartyRecord v = Typed(kClientMode, "", "Smith, Jo");
        SaveResult saved;
        {
            // The scope covers the save alone. It ends before the table is opened for checking, so
            // the fault cannot disturb the checks.
            FaultScope fault(mode, at, room);
            saved = SaveNewThirdParty(*office.doc, kClientMode, v, nullptr);
            calls = xbase_faults::g_fault.calls;
            grown = xbase_faults::g_fault.grown;
        }
        const std::string where = "fault at call " + std::to_string(at) + ", room " + std::to_string(room);
        TableHandle table;
        ASSERT_TRUE(OpenThirdPartyTable(*office.doc, kClientMode, table)) << where;
        // d4check compares the indexes with the table's records, so an index entry without its
        // record, or a record without its entry, fails here whether or not the save succeeded.
        EXPECT_EQ(d4check(table.get()), 0) << where;
        if (saved.saved) {
            EXPECT_TRUE(office.boxes.boxes.empty()) << where;
            EXPECT_EQ(office.Count(kClientsTable), 2) << where;
            // The count alone would miss a record that was appended but never reached the index,
            // so the client is also looked up by its code.
            EXPECT_TRUE(SeekLive(table.get(), PadCode(v.code))) << where;
            return;
        }
        ASSERT_EQ(office.boxes.boxes.size(), 1u) << where;
        const CString& text = office.boxes.boxes[0].text;
        EXPECT_TRUE(text.Find("The disk holding the data folder is full") >= 0 ||
                    text.Find("The data folder could not be written (input/output error)") >= 0)
            << where << ": " << static_cast<const char*>(text);
        // A device that takes no write after the failed one takes no undo either (the
        // engine's limit): the client may then stand whole.
        if (mode != Mode::fromThenOn) EXPECT_EQ(office.Count(kClientsTable), 1) << where;
    };
    long calls = 0;
    uint64_t grown = 0, ignored = 0;
    // The first run injects nothing and measures an ordinary save: how many calls it makes and how
    // far the files grow. These figures set the bounds of the loops below.
    attempt(Mode::count, 0, 0, calls, grown);
    // With no calls counted the loop over them would not run once, and the test would pass without
    // trying a fault.
    ASSERT_GT(calls, 0);
    long unused = 0;
    // Each mode is tried at each call from the first to the last, so 10 calls would mean 30
    // offices. A failed ASSERT leaves only the lambda, which is why HasFailure has to stop the
    // loop.
    for (Mode mode : {Mode::once, Mode::fromThenOn, Mode::half})
        for (long at = 1; at <= calls && !HasFailure(); ++at) attempt(mode, at, 0, unused, ignored);
    // The room given is none, a quarter, a half and three quarters of what the save needs: growth
    // of 4096 bytes gives 0, 1024, 2048 and 3072. It is less than needed each time, so the disk
    // fills at different stages.
    for (int i = 0; i < 4 && !HasFailure(); ++i) attempt(Mode::fullDisk, 0, grown * uint64_t(i) / 4, unused, ignored);
}

TEST(ThirdPartyProcedures, AnIndexThatDoesNotOpenWritesNothing) {
    PartyOffice office;
    ASSERT_TRUE(office.ready);
    const long record = office.Add(kClientsTable, {{"CODE", "SMI001"}, {"NAME", "Smith, Jo"}});
    // Only the name index is removed; the table and its other index files remain. The save must
    // still refuse, since a row written without this index would be missing from it.
    std::filesystem::remove(office.office.Native(office.office.dataDir + "\\clientname.mdx"));
    ThirdPartyRecord v = Typed(kClientMode, "", "Smith, Al");
    EXPECT_FALSE(SaveNewThirdParty(*office.doc, kClientMode, v, nullptr).saved);
    EXPECT_EQ(office.boxes.boxes.size(), 1u);
    // Drops the session's connection between the two calls, so the update opens the table for
    // itself and does not build on what the failed save left behind.
    ReleaseConnection(*office.doc);
    v.code = "SMI001";
    EXPECT_FALSE(UpdateThirdParty(*office.doc, kClientMode, record, v).saved);
    EXPECT_EQ(office.boxes.boxes.size(), 2u);
    EXPECT_EQ(office.Count(kClientsTable), 1);
    EXPECT_EQ(office.Read(kClientsTable, record, "NAME"), "Smith, Jo");
}

TEST(UpdateThirdParty, ARecordDeletedOrReplacedMeanwhileIsNotWritten) {
    for (bool replaced : {false, true}) {
        PartyOffice office;
        ASSERT_TRUE(office.ready);
        const long record = office.Add(kClientsTable, {{"CODE", "SMI001"}, {"NAME", "Smith, Jo"}});
        ThirdPartyRecord v = Typed(kClientMode, "SMI001", "");
        {
            TableHandle table;
            ASSERT_TRUE(OpenThirdPartyTable(*office.doc, kClientMode, table));
            // v now holds the client as read before the other station's change. The update needs
            // this earlier state to notice that the record is no longer the same one.
            ASSERT_TRUE(LoadRecord(table.get(), v));
        }
        // Meanwhile another station deletes the client, and perhaps a new one takes its place.
        MarkDeleted(office, kClientsTable, record, true);
        // When replaced, the same record number is live again with another client in it. Neither
        // the number nor the deletion flag gives that away, so the update has to compare contents
        // such as the code.
        if (replaced) {
            DATA4* t = d4open(office.office.Builder(), office.TablePath(kClientsTable));
            ASSERT_NE(t, nullptr);
            d4go(t, record);
            d4recall(t);
            f4assign(d4field(t, "CODE"), "JON001");
            f4assign(d4field(t, "NAME"), "Jones, Al");
            d4close(t);
        }
        v.name = "Smith, Joanne";
        EXPECT_FALSE(UpdateThirdParty(*office.doc, kClientMode, record, v).saved);
        EXPECT_EQ(office.boxes.Texts(),
                  std::vector<CString>{"This record has been deleted or replaced by another user. Nothing was saved."});
        // MarkDeleted changes the code but not the name, so the old name is expected in the
        // deleted case and the new client's name in the other.
        EXPECT_EQ(office.Read(kClientsTable, record, "NAME"), replaced ? "Jones, Al" : "Smith, Jo");
    }
}

TEST(DeleteThirdParty, MarksTheRecordUnderATableLock) {
    PartyOffice office;
    ASSERT_TRUE(office.ready);
    const long record = office.Add(kCompanyTable, {{"CODE", "ACME"}, {"NAME", "Acme"}, {"CLASS", "R"}, {"TEL", "93"}});
    // An empty code and an unknown one are both refused without a message, while blanks after a
    // code are ignored, as "ACME  " shows below. After the delete the same code is no longer
    // found, so a second delete returns false.
    EXPECT_FALSE(DeleteThirdParty(*office.doc, "", ""));
    EXPECT_FALSE(DeleteThirdParty(*office.doc, "", "NONE"));
    EXPECT_TRUE(DeleteThirdParty(*office.doc, "", "ACME  "));
    EXPECT_TRUE(office.Deleted(kCompanyTable, record));
    EXPECT_EQ(office.Read(kCompanyTable, record, "CODE"), kDeletedCode);
    EXPECT_EQ(office.Read(kCompanyTable, record, "NAME"), "");
    EXPECT_EQ(office.Read(kCompanyTable, record, "CLASS"), "");
    EXPECT_FALSE(DeleteThirdParty(*office.doc, "", "ACME"));
    EXPECT_TRUE(office.boxes.boxes.empty());
}

TEST(DeleteThirdParty, ARecordHeldByAnotherUserAbortsAfterTwoAttempts) {
    PartyOffice office;
    ASSERT_TRUE(office.ready);
    office.Add(kCompanyTable, {{"CODE", "ACME"}, {"NAME", "Acme"}});
    const long record = office.Add(kCompanyTable, {{"CODE", "BETA"}, {"NAME", "Beta"}});
    DATA4* held = d4open(office.office.Builder(), office.TablePath(kCompanyTable));
    ASSERT_NE(held, nullptr);
    // The lock is on BETA while the delete is for ACME. It fails all the same because the delete
    // locks the whole table, and one record held by another user prevents that.
    ASSERT_EQ(d4lock(held, record), 0);

    const uint64_t slept = office.office.clock.sleptMillis();
    EXPECT_FALSE(DeleteThirdParty(*office.doc, "", "ACME"));
    EXPECT_EQ(office.boxes.Texts(), std::vector<CString>{"Unable to Lock company files as it is in use. Delete Aborted"});
    // Two attempts: one wait between them.
    EXPECT_EQ(office.office.clock.sleptMillis() - slept, uint64_t(office.doc->m_engine->lockDelay) * 10);
    // The limit of two attempts is for this delete only and must not stay set on the session's
    // engine.
    EXPECT_NE(office.doc->m_engine->lockAttempts, 2);
    d4close(held);
    EXPECT_FALSE(office.Deleted(kCompanyTable, 1));
    EXPECT_EQ(office.Read(kCompanyTable, 1, "CODE"), "ACME");
}

TEST(DeleteThirdParty, AClientStillNamedInFilesStays) {
    PartyOffice office;
    ASSERT_TRUE(office.ready);
    const long client = office.Add(kClientsTable, {{"CODE", "SMI001"}, {"NAME", "Smith, Jo"}});
    office.Add(kClientsTable, {{"CODE", "SMI002"}, {"NAME", "Smith, Al"}});
    const long buyer = office.Add(kPurchTable, {{"REFNUM", "F1"}, {"CLIENTCODE", "SMI001"}});
    // SMI00 is the beginning of SMI001 but not the same code. This seller stays in place
    // throughout, so the delete at the end succeeds only if whole codes are compared.
    office.Add(kVendorTable, {{"REFNUM", "F2"}, {"CLIENTCODE", "SMI00"}});

    EXPECT_FALSE(DeleteThirdParty(*office.doc, kClientMode, "SMI001"));
    EXPECT_EQ(office.boxes.Texts(),
              std::vector<CString>{"This client is still named in settlement files and cannot be deleted."});
    EXPECT_FALSE(office.Deleted(kClientsTable, client));
    EXPECT_EQ(office.Read(kClientsTable, client, "CODE"), "SMI001");

    office.boxes.Clear();
    // Only the flag is set, so the buyer's row still reads SMI001. The client can now be deleted
    // because deleted rows do not count as naming it.
    MarkDeleted(office, kPurchTable, buyer, false);
    EXPECT_TRUE(DeleteThirdParty(*office.doc, kClientMode, "SMI001"));
    EXPECT_TRUE(office.Deleted(kClientsTable, client));
    EXPECT_TRUE(office.boxes.boxes.empty());
}

// Gives each test one client, SMI001, who is a buyer in four files of which just F2 counts as
// unsettled: F1 settled last month, F3 is cancelled and F4 has no conditions row. Tests add
// sellers or further files to move that number.
class ClientParties : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.ready);
        client = office.Add(kClientsTable, {{"CODE", "SMI001"}, {"NAME", "SMITH, Jo"}});
        // Today is 14/06/2024.
        office.Add(kCondsTable, {{"REFNUM", "F1"}, {"DATEASET", "20240514"}});  // settled last month
        office.Add(kCondsTable, {{"REFNUM", "F2"}, {"DATEASET", "20240621"}});  // booked next week
        office.Add(kCondsTable, {{"REFNUM", "F3"}, {"DATEASET", ""}, {"DATECANC", "20240601"}});  // cancelled
        // F5 has no buyer or seller yet, so it adds nothing to the number until a test puts the
        // client in it.
        office.Add(kCondsTable, {{"REFNUM", "F5"}, {"DATEASET", "20240614"}});  // settles today
        settledBuyer = office.Add(kPurchTable, {{"REFNUM", "F1"}, {"CLIENTCODE", "SMI001"}, {"NAME", "SMITH, Jo"}});
        bookedBuyer = office.Add(kPurchTable, {{"REFNUM", "F2"}, {"CLIENTCODE", "SMI001"}, {"NAME", "SMITH, Jo"}});
        office.Add(kPurchTable, {{"REFNUM", "F3"}, {"CLIENTCODE", "SMI001"}});
        office.Add(kPurchTable, {{"REFNUM", "F4"}, {"CLIENTCODE", "SMI001"}});  // no conditions
        // Another client in the same unsettled file, to show that rows are chosen by client code
        // and not by file alone. It is the fifth buyer added, so tests read it as record 5.
        office.Add(kPurchTable, {{"REFNUM", "F2"}, {"CLIENTCODE", "JON001"}, {"NAME", "JONES, Al"}});
    }

    // The client as the editor would return it, with its fields filled in so that each copied
    // value can be recognised. The surname and given names are joined into the stored name "SMITH,
    // Joanne".
    ThirdPartyRecord Edited() {
        ThirdPartyRecord v = Typed(kClientMode, "SMI001", "");
        v.isIndividual = true;
        v.structuredAddress = true;
        v.surname = "SMITH";
        v.givenNames = "Joanne";
        v.greeting = "Joanne";
        v.postalName = "Ms J Smith";
        v.streetNumber = "12";
        v.streetName = "Hay";
        v.streetType = "Street";
        v.suburb = "PERTH";
        v.postcode = "6000";
        v.tel = "9300 1000";
        v.fax = "9300 1001";
        v.businessPhone = "9300 1002";
        v.mobile = "0400 000 000";
        v.email = "jo@example.com";
        v.abn = "11 222 333 444";
        v.acn = "222 333 444";
        v.companyType = 2;
        return v;
    }

    PartyOffice office;
    long client = 0, settledBuyer = 0, bookedBuyer = 0;
};

TEST_F(ClientParties, UnsettledFilesAreOfferedTheNewDetails) {
    // The answer is queued before the call, because the question comes up inside UpdateThirdParty.
    office.boxes.Answer(IDNO);
    ThirdPartyRecord v = Edited();
    ASSERT_TRUE(UpdateThirdParty(*office.doc, kClientMode, client, v).saved);
    ASSERT_EQ(office.boxes.boxes.size(), 1u);
    EXPECT_EQ(office.boxes.boxes[0].text,
              "There are 1 unsettled files for this Client that I can update with this information. Do you want me to "
              "update these ?.");
    EXPECT_EQ(office.boxes.boxes[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
    // Answering No leaves the buyer's row as it was, yet the client's own record is saved with the
    // new name.
    EXPECT_EQ(office.Read(kPurchTable, bookedBuyer, "NAME"), "SMITH, Jo");
    EXPECT_EQ(office.Read(kClientsTable, client, "NAME"), "SMITH, Joanne");
}

TEST_F(ClientParties, YesCopiesTheDetailsIntoBuyersAndSellers) {
    // F6 has neither a settlement nor a cancellation date, so it is unsettled. Its only party is
    // the seller deleted below, which keeps it out of the number.
    office.Add(kCondsTable, {{"REFNUM", "F6"}, {"DATEASET", ""}});
    const long seller = office.Add(kVendorTable, {{"REFNUM", "F2"}, {"CLIENTCODE", "SMI001"}});
    const long deletedSeller = office.Add(kVendorTable, {{"REFNUM", "F6"}, {"CLIENTCODE", "SMI001"}});
    MarkDeleted(office, kVendorTable, deletedSeller, false);
    office.boxes.Answer(IDYES);
    ThirdPartyRecord v = Edited();
    const SaveResult saved = UpdateThirdParty(*office.doc, kClientMode, client, v);
    ASSERT_TRUE(saved.saved);
    // The number is of matching party rows: the buyer and the seller both belong to F2 and make 2.
    // The deleted seller in F6 is neither offered nor updated.
    EXPECT_EQ(office.boxes.Texts(),
              (std::vector<CString>{"There are 2 unsettled files for this Client that I can update with this "
                                    "information. Do you want me to update these ?.",
                                    "There were 2 clients updated with these new details"}));
    for (auto [table, row] : {std::pair{kPurchTable, bookedBuyer}, std::pair{kVendorTable, seller}}) {
        EXPECT_EQ(office.Read(table, row, "NAME"), "SMITH, Joanne");
        EXPECT_EQ(office.Read(table, row, "GREETING"), "Joanne");
        EXPECT_EQ(office.Read(table, row, "SENDNAME"), "Ms J Smith");
        // The address lines are put together from the separate parts: "12", "Hay" and "Street"
        // make the first, and the suburb and postcode go into the second. The third stays empty.
        EXPECT_EQ(office.Read(table, row, "B_ADD1"), "12 Hay Street");
        EXPECT_EQ(office.Read(table, row, "B_ADD2"), "PERTH WA 6000");
        EXPECT_EQ(office.Read(table, row, "B_ADD3"), "");
        EXPECT_EQ(office.Read(table, row, "B_TELHOME"), "9300 1000");
        EXPECT_EQ(office.Read(table, row, "TELFAX"), "9300 1001");
        EXPECT_EQ(office.Read(table, row, "TELBUSI"), "9300 1002");
        EXPECT_EQ(office.Read(table, row, "COMPFLAG"), "F");
        EXPECT_EQ(office.Read(table, row, "COMPACN"), "222 333 444");
        EXPECT_EQ(office.Read(table, row, "EMAIL"), "jo@example.com");
        EXPECT_EQ(office.Read(table, row, "ABN"), "11 222 333 444");
        EXPECT_EQ(office.Read(table, row, "TELMOBI"), "0400 000 000");
        EXPECT_EQ(office.Read(table, row, "COMPTYPE"), "2");
    }
    EXPECT_EQ(office.Read(kPurchTable, settledBuyer, "NAME"), "SMITH, Jo");
    EXPECT_EQ(office.Read(kPurchTable, 5, "NAME"), "JONES, Al");
    // This seller was added without a name, so an empty name here shows that the deleted row was
    // not written.
    EXPECT_EQ(office.Read(kVendorTable, deletedSeller, "NAME"), "");
}

TEST_F(ClientParties, AFileSettlingTodayIsStillUnsettled) {
    office.Add(kVendorTable, {{"REFNUM", "F5"}, {"CLIENTCODE", "SMI001"}});
    office.boxes.Answer(IDNO);
    // Called directly, without saving the client first. It returns the number of rows updated,
    // which is 0 after No.
    EXPECT_EQ(UpdateClientParties(*office.doc, Edited()), 0);
    ASSERT_EQ(office.boxes.boxes.size(), 1u);
    // The buyer in F2 and the new seller in F5 make 2. F5 settles on today's date, so that day
    // itself still counts as unsettled. The first 12 characters end just after the number.
    EXPECT_EQ(office.boxes.boxes[0].text.Left(12), "There are 2 ");
}

// Two stations add a client of the same name at the same moment: each child process waits
// behind a lock of the clients table that the test holds, then saves.
TEST(NewThirdParty, TwoProcessesAddingTheSameNameGetTwoCodes) {
    PartyOffice office;
    ASSERT_TRUE(office.ready);
    constexpr int kChildren = 2;
    // go holds the children back until the test has its lock; done brings back the code each child
    // was given.
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t children[kChildren];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            win::setClock(nullptr);  // waits for the lock in real time
            char c;
            // Blocks until the test writes to the pipe. Each child takes one byte, so one write of
            // two bytes starts both.
            if (read(go[0], &c, 1) != 1) _exit(2);
            // Each child opens its own session after the fork, so it works as a separate station
            // and not through the parent's doc.
            auto doc = office.office.NewSession();
            doc->SetUserName("CHILD");
            ThirdPartyRecord v = Typed(kClientMode, "", "Smith");
            const SaveResult saved = SaveNewThirdParty(*doc, kClientMode, v, nullptr);
            std::string line = (saved.saved ? v.code.str() : std::string("FAILED")) + "\n";
            (void)!write(done[1], line.data(), line.size());
            // _exit ends the child at once, without running the destructors of the inherited
            // office or going on with the remaining tests.
            _exit(saved.saved ? 0 : 1);
        }
    }
    DATA4* held = d4open(office.office.Builder(), office.TablePath(kClientsTable));
    ASSERT_NE(held, nullptr);
    // The lock must be held before the children are started. They then queue at the same point,
    // and the second must see the first one's SMI001 before choosing its own code.
    ASSERT_EQ(d4lockAll(held), 0);
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    // Both open the table and reach its lock while it is held here.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    d4close(held);
    std::multiset<std::string> codes;
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // read returns 0 only when no write end is open. The children's copies closed when they
    // exited; if this one stayed open, the loop below would wait for ever.
    close(done[1]);
    std::string all;
    char buffer[64];
    for (ssize_t n; (n = read(done[0], buffer, sizeof buffer)) > 0;) all.append(buffer, size_t(n));
    // Takes one code from each line. Either child may finish first, so the order is not compared,
    // and a multiset keeps a code that was given out twice visible.
    for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        codes.insert(all.substr(start, end - start));
    EXPECT_EQ(codes, (std::multiset<std::string>{"SMI001", "SMI002"}));
    // The codes reported by the children are also checked in the table: each must stand in exactly
    // one record.
    EXPECT_EQ(office.Find(kClientsTable, "CODE", "SMI001").size(), 1u);
    EXPECT_EQ(office.Find(kClientsTable, "CODE", "SMI002").size(), 1u);
    close(go[0]);
    close(go[1]);
    close(done[0]);
}

}  // namespace
