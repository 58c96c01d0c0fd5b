// Adding the sellers and buyers of every file as clients: the questions, the codes after the
// highest one in use, names already clients, the field mapping, the rows left out, the
// progress window, and the station that holds the clients table, the codes companies and
// authorities hold and the end of the codes.
#include "settings/parties_as_clients.h"

#include "settings_office_test.h"

namespace {

constexpr int kCompany = 0, kPurch = 32, kVendor = 39, kAuthority = 103, kClients = 104;
constexpr const char* kFirst = "Do You Want To AUTOMATICALLY Add All The Vendors & Purchasers as Clients";
constexpr const char* kSecond = "PLEASE HAVE ALL YOUR CONVEYANCERS EXIT NORVA.";

class PartiesAsClients : public settings_test::OfficeTest {
protected:
    // Adds one seller or buyer row. The defaults make a row that takes part: FLAG is "T" and the
    // row is not deleted. The fields in `more` go in after the three basic ones.
    long Party(int table, const char* name, bool flag = true, bool deleted = false,
               const settings_test::Values& more = {}) {
        settings_test::Values v = {{"REFNUM", "24/0001"}, {"NAME", name}, {"FLAG", flag ? "T" : "F"}};
        v.insert(v.end(), more.begin(), more.end());
        return Add(table, v, deleted);
    }
    // Queues the answers in the order the questions are asked, then returns the number of clients
    // added. A test that expects a further message queues its own boxes instead.
    int Run(bool agree = true) {
        ui.ExpectMessageBox(kFirst, IDYES);
        if (agree) ui.ExpectMessageBox(kSecond, IDYES);
        else ui.ExpectMessageBox(kSecond, IDNO);
        return AddPartiesAsClients(*doc);
    }
    // The clients' codes and names in record order, as "CODE NAME".
    std::vector<std::string> Clients() {
        // Reads records 1, 2, 3 and on until one comes back empty. Deleted records are listed too,
        // so a test can see both an old deleted client and its replacement.
        std::vector<std::string> rows;
        for (long r = 1;; ++r) {
            settings_test::Snapshot s = Take(kClients, r);
            if (s.empty()) break;
            CString code = s["CODE"].c_str(), name = s["NAME"].c_str();
            rows.push_back((code.Trim() + " " + name.Trim()).str());
        }
        return rows;
    }
};

TEST(ClientCodes, NumbersOfTheScheme) {
    struct Case {
        const char* code;
        int number;
    };
    // The first letter counts thousands from A = 0 and the digits right after it are added: Z999
    // is 25 * 1000 + 999. Reading stops at a character that is no digit, so C12X is 2012 and
    // SMI001 is just 18000. A code without a leading capital gives -1.
    for (const Case& c : {Case{"A000", 0}, Case{"A999", 999}, Case{"B000", 1000}, Case{"SMI001", 18000},
                          Case{"Z999", 25999}, Case{"C12X", 2012}, Case{"a001", -1}, Case{"1ABC", -1}, Case{"", -1}})
        EXPECT_EQ(ClientCodeNumber(c.code), c.number) << c.code;
}

TEST_F(PartiesAsClients, CodesFollowTheHighestAndTheFieldsAreMapped) {
    Party(kVendor, "SMITH, John", true, false,
          {{"ABN", "11 222 333 444"}, {"COMPACN", "123 456 789"}, {"COMPFLAG", "T"}, {"B_ADD1", "1 High St"},
           {"B_ADD2", "Perth"}, {"B_ADD3", "WA 6000"}, {"TELBUSI", "9321 0000"}, {"TELFAX", "9321 0001"},
           {"TELMOBI", "0400 000 001"}, {"GREETING", "Dear John"}});
    Party(kPurch, "JONES, Mary", true, false, {{"COMPFLAG", "F"}, {"TELMOBI", "0400 000 002"}});
    EXPECT_EQ(Run(), 2);
    // Sellers are handled before buyers, so the seller takes A000.
    ASSERT_EQ(Clients(), (std::vector<std::string>{"A000 SMITH, John", "A001 JONES, Mary"}));
    settings_test::Snapshot seller = Take(kClients, 1);
    EXPECT_EQ(seller["CLASS"], "C");
    EXPECT_EQ(CString(seller["ABN"].c_str()).Trim(), "11 222 333 444");
    EXPECT_EQ(CString(seller["ACN"].c_str()).Trim(), "123 456 789");
    // The seller's greeting is not carried over, though the party row has one.
    EXPECT_EQ(CString(seller["GREETING"].c_str()).Trim(), "");
    // The opposite of COMPFLAG: a company, "T", is not an individual.
    EXPECT_EQ(seller["INDIVIFLAG"], "F");
    EXPECT_EQ(seller["CLIENTFLAG"], "T");
    EXPECT_EQ(seller["NOMAILFLAG"], "F");
    EXPECT_EQ(CString(seller["ADD3"].c_str()).Trim(), "WA 6000");
    EXPECT_EQ(CString(seller["TEL"].c_str()).Trim(), "9321 0000");
    EXPECT_EQ(CString(seller["FAX"].c_str()).Trim(), "9321 0001");
    EXPECT_EQ(CString(seller["TELMOBI"].c_str()).Trim(), "0400 000 001");
    // The snapshot gives a number as std::to_string writes it, so the expected text is made the
    // same way.
    EXPECT_EQ(seller["FEES_REQ"], std::to_string(0.0));
    EXPECT_EQ(seller["FEES_REQC"], "N");
    EXPECT_EQ(seller["FEES_REQYN"], "F");
    settings_test::Snapshot buyer = Take(kClients, 2);
    EXPECT_EQ(buyer["INDIVIFLAG"], "T");
    EXPECT_EQ(CString(buyer["TELMOBI"].c_str()).Trim(), "0400 000 002") << "the buyer's own mobile";
}

TEST_F(PartiesAsClients, TheNextCodeAfterTheHighestInUse) {
    struct Case {
        std::vector<const char*> codes;
        const char* next;
    };
    // The next code is the highest number plus one, whatever the record order: A999 is 999, so
    // 1000 gives B000; SMI001 counts as 18000, so 18001 gives S001. Codes that number -1, such as
    // "123", do not count.
    for (const Case& c : {Case{{"A999", "A005"}, "B000"}, Case{{"SMI001", "B400"}, "S001"},
                          Case{{"123", "abc", "C010"}, "C011"}}) {
        for (const char* code : c.codes) Add(kClients, {{"CODE", code}, {"NAME", CString("Client ") + code}});
        // A deleted client does not count either; with its 25900 the next code would be Z901 in
        // each case.
        Add(kClients, {{"CODE", "Z900"}, {"NAME", "Deleted"}}, true);
        Party(kVendor, "NEW, Party");
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(Clients().back(), std::string(c.next) + " NEW, Party") << c.next;
        // The next case starts afresh.
        for (int table : {kClients, kVendor}) {
            DATA4* t = OpenWithAll(table);
            ASSERT_NE(t, nullptr);
            // The records are removed outright. If S001 stayed, the third case would go on from
            // 18001 instead of C010, and "NEW, Party" would already be a client.
            d4zap(t, 1, d4recCount(t));
            d4close(t);
        }
    }
}

TEST_F(PartiesAsClients, NamesAlreadyLiveClientsAndRowsNotTakingPartAreLeftOut) {
    Add(kClients, {{"CODE", "A000"}, {"NAME", "KNOWN, Kate"}});
    Add(kClients, {{"CODE", "A001"}, {"NAME", "GONE, Greg"}}, true);
    Party(kVendor, "KNOWN, Kate");
    // The only client of this name is deleted, so the party is added again. The deleted row's A001
    // is free as well, since the highest live code is A000.
    Party(kVendor, "GONE, Greg");
    Party(kVendor, "TWICE, Tom");
    Party(kPurch, "TWICE, Tom");
    Party(kVendor, "OFF, Olive", false);
    Party(kPurch, "OFF, Owen", false);
    Party(kVendor, "DELETED, Dan", true, true);
    Party(kPurch, "DELETED, Dora", true, true);
    Party(kPurch, "   ");
    // Names are compared whole: a longer name that begins with a client's name is a different
    // party.
    Party(kPurch, "KNOWN, Kate Junior");
    // The recorder has to exist before the run whose window it records.
    coretest::ProgressRecorder progress;
    EXPECT_EQ(Run(), 3);
    EXPECT_EQ(Clients(), (std::vector<std::string>{"A000 KNOWN, Kate", "A001 GONE, Greg", "A001 GONE, Greg",
                                                   "A002 TWICE, Tom", "A003 KNOWN, Kate Junior"}));
    ASSERT_EQ(progress.log.windows.size(), 1u);
    EXPECT_EQ(progress.log.windows[0].title, "Updating Company Databases");
    EXPECT_EQ(progress.log.windows[0].texts, std::vector<CString>{"Processing Vendor and Purchaser File"});
    EXPECT_EQ(progress.log.windows[0].upper, 10) << "every row, deleted ones too";
    EXPECT_EQ(progress.log.windows[0].steps, 10);
}

TEST_F(PartiesAsClients, DecliningEitherQuestionAddsNothing) {
    Party(kVendor, "SMITH, John");
    ui.ExpectMessageBox(kFirst, IDNO);
    EXPECT_EQ(AddPartiesAsClients(*doc), 0);
    // The first call stops after one question; this one goes on to the second and is refused
    // there.
    EXPECT_EQ(Run(false), 0);
    EXPECT_TRUE(Clients().empty());
}

TEST_F(PartiesAsClients, AClientsTableAnotherStationHoldsAddsNothing) {
    Party(kVendor, "SMITH, John");
    auto other = office.NewSession();
    DATA4* held = nullptr;
    ASSERT_EQ(OpenTable(*other, &held, kClients, 0), 1);
    // The lock is taken through a second session, so the run under test meets it as another
    // station's. Both questions are still asked before the lock is tried.
    ASSERT_EQ(d4lockAll(held), 0);
    ui.ExpectMessageBox(kFirst, IDYES);
    ui.ExpectMessageBox(kSecond, IDYES);
    ui.ExpectMessageBox("Error Locking Company File", IDOK);
    EXPECT_EQ(AddPartiesAsClients(*doc), 0);
    // Closing the table gives up the lock before Clients reads it.
    d4close(held);
    EXPECT_TRUE(Clients().empty());
}

TEST_F(PartiesAsClients, CodesALiveCompanyOrAuthorityHoldsArePassedOver) {
    Add(kCompany, {{"CODE", "A000"}, {"NAME", "Bank"}});
    Add(kAuthority, {{"CODE", "A001"}, {"NAME", "Shire"}});
    // The company is deleted, so its code is free: counting starts at A000, passes A000 and A001,
    // and gives A002 to the first seller.
    Add(kCompany, {{"CODE", "A002"}, {"NAME", "Old Bank"}}, true);
    Party(kVendor, "SMITH, John");
    Party(kVendor, "BROWN, Bob");
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(Clients(), (std::vector<std::string>{"A002 SMITH, John", "A003 BROWN, Bob"}));
}

TEST_F(PartiesAsClients, PastZ999ItStopsWithItsMessage) {
    // Z998 is number 25998, which leaves one code. The first seller takes Z999 and stays added;
    // the run then ends with a single message, though two parties are still waiting.
    Add(kClients, {{"CODE", "Z998"}, {"NAME", "Last but one"}});
    Party(kVendor, "SMITH, John");
    Party(kVendor, "BROWN, Bob");
    Party(kPurch, "GREEN, Gail");
    ui.ExpectMessageBox(kFirst, IDYES);
    ui.ExpectMessageBox(kSecond, IDYES);
    ui.ExpectMessageBox("There are no client codes left for Z999", IDOK);
    EXPECT_EQ(AddPartiesAsClients(*doc), 1);
    EXPECT_EQ(Clients(), (std::vector<std::string>{"Z998 Last but one", "Z999 SMITH, John"}));
}

}  // namespace
