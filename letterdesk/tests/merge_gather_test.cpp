// The value gatherer on a new office with one settlement file, through the full catalogue:
// the walk over the database records, the file-derived values, the file owner, the parties
// and the role groups.
#include "letterdesk/file_merge_values.h"
#include "letterdesk/letter_paths.h"
#include "letterdesk/letter_settings.h"
#include "letterdesk/letter_variants.h"
#include "letterdesk/merge_gather.h"
#include "letterdesk/merge_table_access.h"
#include "letterdesk/party_pickers.h"
#include "letterdesk/tests/letterdesk_test_office.h"
#include "core/table_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace letterdesk;
using mfc::testing::Dialog;

namespace {

constexpr int kLocalAuthorityTable = 103, kReferedByListTable = 36;
// The digits matter: the reference slash variant turns this number into "ABC123/7".
constexpr const char* kReference = "ABC123007";

// Stand-in database rows: a real field, then one whose alias is no table.
constexpr DatabaseFieldRow kStandInRows[] = {
    {3, "RATES__SALEPRICE", "SalePrice", "PPRICE", 0},
    {3, "XYZ__FIELD", "", "", 0},
};

// Each test gets its own office, catalogue and role groups. A test writes records, calls Run and
// reads the catalogue; it may then change records and call Run again, since Run starts a new merge
// on the same catalogue.
class Gather : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.office.ready);
        RegisterPartyPickerDialogs();
        scratch = o.office.office.dataDir + "\\scratch";
        std::filesystem::create_directories(o.office.office.Native(scratch));
        // The gather writes its party text files into this folder, so the folder and the setting
        // that names it must both exist before the first Run. Zero means the setting was written.
        ASSERT_EQ(WriteSettingString("Settings", "scratch", scratch), 0);
        // These groups get their codes by hand. Group 8, by contrast, is filled by the gather from
        // the props record. "SEC " keeps its trailing blank and must still find the company stored
        // as "SEC".
        groups.RoleGroupCodes[0] = "DOLA";
        groups.RoleGroupCodes[1] = "COST";
        groups.RoleGroupCodes[2] = "SEC ";
        groups.RoleGroupCodes[3] = "WAWA";
        groups.RoleGroupCodes[5] = "VALG";
    }
    // The variant lists are shared by the whole process, so they are put back here even when a
    // test stops early at a failed assertion.
    void TearDown() override {
        CloseMergeTables(catalogue);
        SetVariantFirmsForTesting(nullptr);
    }

    // The file with one seller and one buyer.
    void AddFile(const filetest::Values& props = {}) {
        // One party a side is the least the gather accepts and the most it takes without opening
        // the chooser. A failed ASSERT in this helper leaves only the helper; the test itself runs
        // on.
        ASSERT_TRUE(o.office.AddFile(kReference, props));
        ASSERT_GT(AddParty(kVendorTable, {{"NAME", "Sam Seller"}}), 0);
        ASSERT_GT(AddParty(kPurchTable, {{"NAME", "Bea Buyer"}}), 0);
    }
    long AddParty(int table, const filetest::Values& values) { return o.AddParty(table, kReference, values); }
    void Write(int table, const filetest::Values& values) { ASSERT_TRUE(o.WriteRecord(table, kReference, values)); }
    // A text-route gather: every database record in use; the tables closed first.
    bool Run(int mode = 1, const char* firm = "TEST") {
        // The order counts. The tables of an earlier run are let go before their handles are
        // filled again, and BeginMerge comes before the states are set because it clears them.
        CloseMergeTables(catalogue);
        catalogue.BeginMerge();
        // Setting the state directly marks every database record as used, with no template to scan
        // and no MarkUsed call for each key.
        for (MergeField& f : catalogue.DatabaseMergeFields) f.State = MERGE_TEXT;
        // This must be set anew for each run, because the gather adds the file owner's initials to
        // it: "ABC123007" becomes "ABC123007 JS".
        General("REFNUM") = kReference;
        return GatherMergeValues(o.office.Builder(), o.office.office.dataDir, kReference, mode, firm, catalogue,
                                 groups);
    }
    // Returns a reference into the catalogue, so it can be assigned to. An unknown key fails the
    // test but still needs something to refer to, so it falls back on the first record; a write
    // through it would then change that record.
    CString& General(const char* key) {
        const int at = catalogue.FindField(MergeArray::General, key);
        EXPECT_GE(at, 0) << key;
        return catalogue.GeneralMergeFields[size_t(std::max(at, 0))].Value;
    }
    MergeField& Database(const char* key) {
        const int at = catalogue.FindField(MergeArray::Database, key);
        EXPECT_GE(at, 0) << key;
        return catalogue.DatabaseMergeFields[size_t(std::max(at, 0))];
    }
    // Returns a copy, so an unknown key can give an empty text rather than another record's value.
    CString Party(const char* key) {
        const int at = catalogue.FindField(MergeArray::Party, key);
        EXPECT_GE(at, 0) << key;
        return at < 0 ? CString() : catalogue.PartyMergeFields[size_t(at)].Value;
    }
    bool AllClosed() const {
        for (DATA4* t : catalogue.MergeTableHandles)
            if (t) return false;
        return true;
    }
    // The general record at a role group's position.
    CString& Group(int group, int position) {
        // Role groups lie one after another in the general records, RoleGroupSize records each.
        // The position is not checked: one past the end of a group reads the first record of the
        // next.
        return catalogue.GeneralMergeFields[size_t(catalogue.RoleGroupStart + group * catalogue.RoleGroupSize + position)]
            .Value;
    }

    letterdesktest::LetterOffice o;
    MergeCatalogue catalogue;
    // Both input and output of the gather: SetUp gives some codes, and the gather adds the codes
    // and numbers it reads from the file. It is not cleared between runs.
    RoleGroupTexts groups;
    CString scratch;
};

TEST_F(Gather, TheTextRouteReadsTheFilesRecords) {
    AddFile({{"PROPADD", "first record"}});
    Write(kRatesTable, {{"SALEPRICE", "1234.5"}});
    Write(kCondsTable, {{"DATECONT", "20140305"}});
    // The file's first props record is deleted: the next live one is read.
    const long second = o.office.Add(kPropsTable, {{"REFNUM", kReference}, {"PROPADD", "second record"}});
    ASSERT_GT(second, 0);
    {
        // The record is deleted through a separate open of the table, closed again before Run.
        // d4delete works on the current record, hence the d4go first. It only marks the record,
        // which stays in the table, so the gather has to step over it.
        DATA4* t = d4open(o.office.Builder(), o.office.TablePath(kPropsTable));
        ASSERT_NE(t, nullptr);
        d4go(t, o.office.Find(kPropsTable, "REFNUM", kReference)[0]);
        d4delete(t);
        d4close(t);
    }
    ASSERT_TRUE(Run());
    // Amounts are written with two decimals, so "1234.5" comes back as "1234.50", and the record
    // is flagged as an amount.
    EXPECT_EQ(Database("RATES__SALEPRICE").Value, "1234.50");
    EXPECT_EQ(Database("RATES__SALEPRICE").IsAmount, 1);
    EXPECT_EQ(Database("CONDS__DATECONT").Value, "5 March 2014");
    EXPECT_EQ(Database("PROPS__PROPADD").Value, "second record");
    // The derived address is in capitals, while the database field above keeps the case it was
    // stored in.
    EXPECT_EQ(General("PROPERTY_ADDRESS1"), "SECOND RECORD");
    EXPECT_EQ(Database("PROPS__REFNUM").Value, kReference);
    EXPECT_TRUE(o.ui.MessageBoxes().empty());

    // A second gather over unchanged records must give the same values in every record. This would
    // catch a value that is added to instead of replaced.
    std::vector<CString> first;
    for (const MergeField& f : catalogue.DatabaseMergeFields) first.push_back(f.Value);
    std::vector<CString> generals;
    for (const MergeField& f : catalogue.GeneralMergeFields) generals.push_back(f.Value);
    ASSERT_TRUE(Run());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(catalogue.DatabaseMergeFields[i].Value, first[i]) << i;
    for (size_t i = 0; i < generals.size(); ++i)
        EXPECT_EQ(catalogue.GeneralMergeFields[i].Value, generals[i]) << catalogue.GeneralMergeFields[i].Key;
}

TEST_F(Gather, AnAliasThatIsNoTableStopsTheGather) {
    AddFile();
    MergeCatalogue standIn({}, kStandInRows);
    standIn.BeginMerge();
    for (MergeField& f : standIn.DatabaseMergeFields) f.State = MERGE_TEXT;
    o.ui.ExpectMessageBox("Unable to locate database XYZ__FIELD", IDOK);
    EXPECT_FALSE(GatherMergeValues(o.office.Builder(), o.office.office.dataDir, kReference, 1, "TEST", standIn, groups));
    ASSERT_EQ(o.ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(o.ui.MessageBoxes()[0].icon(), UINT(MB_ICONEXCLAMATION));
    for (DATA4* t : standIn.MergeTableHandles) EXPECT_EQ(t, nullptr);
    // An amount never written reads as "0.00", not as an empty text, so this value proves that the
    // first row was reached.
    EXPECT_EQ(standIn.DatabaseMergeFields[0].Value, "0.00") << "read before the stop";
}

// The only balance record belongs to another file. If a failed search left the table on that
// record and the gather read on, this letter would show the other file's balance.
TEST_F(Gather, AFileWithoutItsBalanceRecordGetsNoOtherFilesBalance) {
    ASSERT_TRUE(o.office.AddFile("XYZ999001"));
    const std::vector<long> other = o.office.Find(kBalanceTable, "REFNUM", "XYZ999001");
    ASSERT_EQ(other.size(), 1u);
    ASSERT_TRUE(o.office.Write(kBalanceTable, other[0], "GIVNAME1", "Other File"));
    // The records are added one table at a time because AddFile would bring a balance record with
    // it.
    for (int table : {kPropsTable, kCondsTable, kRatesTable, kLedgersTable})
        ASSERT_GT(o.office.Add(table, {{"REFNUM", kReference}}), 0);
    ASSERT_GT(AddParty(kVendorTable, {{"NAME", "Sam Seller"}}), 0);
    ASSERT_GT(AddParty(kPurchTable, {{"NAME", "Bea Buyer"}}), 0);
    ASSERT_TRUE(Run());
    int balances = 0;
    for (const MergeField& f : catalogue.DatabaseMergeFields)
        if (f.Key.Left(9) == "BALANCE__") {
            ++balances;
            EXPECT_EQ(f.Value, "") << f.Key;
        }
    // The count keeps the loop from passing without having checked anything.
    EXPECT_EQ(balances, 74);
}

TEST_F(Gather, ATableThatWillNotOpenIsReportedOnceAndTheGatherGoesOn) {
    AddFile();
    const std::string balance = o.office.office.Native(o.office.office.dataDir + "\\vededove\\balance.dbf");
    std::filesystem::rename(balance, balance + ".away");
    o.ui.ExpectMessageBox(("Cannot open " + balance).c_str(), IDOK);
    // The opener waits on the fake clock, so the test can measure it: five attempts of 500 ms make
    // 2500. A second round for the same table would double that.
    const uint64_t slept = o.office.office.clock.sleptMillis();
    EXPECT_TRUE(Run());
    EXPECT_EQ(o.ui.MessageBoxes().size(), 1u) << "one message for its 74 fields";
    EXPECT_EQ(o.office.office.clock.sleptMillis() - slept, 2500u);
    EXPECT_EQ(Database("BALANCE__GIVNAME1").Value, "");
    EXPECT_EQ(Party("VENDOR__NAME"), "Sam Seller");
    std::filesystem::rename(balance + ".away", balance);
}

// Three derivations in turn, each rewriting the same props record: the plan text, the title's
// volume and folio, and the side the firm acts for.
TEST_F(Gather, PlanVolumeAndActingFor) {
    AddFile();
    struct Case {
        const char *mode, *number, *modeText, *strataMode;
    };
    // The plan text and the number are joined by a blank even when one of them is empty. An
    // unknown mode thus gives " 12345", and a missing number leaves "Deposited Plan " with its
    // trailing blank.
    for (const Case& c : {Case{"S", "12345", "Strata Plan", "Strata Plan 12345"}, Case{"X", "12345", "", " 12345"},
                          Case{"E", "", "Deposited Plan", "Deposited Plan "}}) {
        Write(kPropsTable, {{"MODE", c.mode}, {"NUMBER", c.number}});
        ASSERT_TRUE(Run());
        EXPECT_EQ(General("PROPS_MODETEXT"), c.modeText) << c.mode;
        EXPECT_EQ(General("STRATAMODE"), c.strataMode) << c.mode;
        EXPECT_EQ(General("PROPS_NUMBER"), c.number) << c.mode;
    }
    struct Title {
        const char *text, *volume, *folio;
    };
    // The title is split at the slash and both parts are trimmed. A slash in first place does not
    // split: "/567" is all volume, with no folio.
    for (const Title& t : {Title{"1234/567", "1234", "567"}, Title{"1234", "1234", ""}, Title{"/567", "/567", ""},
                           Title{" 12 / 34 ", "12", "34"}, Title{"", "", ""}, Title{"1234/", "1234", ""}}) {
        Write(kPropsTable, {{"VOLFOLNUM", t.text}});
        ASSERT_TRUE(Run());
        EXPECT_EQ(General("PROPS_VOLNO"), t.volume) << t.text;
        EXPECT_EQ(General("PROPS_FOLNO"), t.folio) << t.text;
    }

    ASSERT_GT(o.office.Add(kCompanyTable, {{"CODE", "VRE"}, {"NAME", "Seller Realty"}}), 0);
    ASSERT_GT(o.office.Add(kCompanyTable, {{"CODE", "OSA"}, {"NAME", "Other Settlements"}}), 0);
    ASSERT_GT(o.office.Add(kCompanyTable, {{"CODE", "PRE"}, {"NAME", "Buyer Realty"}}), 0);
    // TEST is the firm that Run passes by default, so a side whose settlement company is TEST is
    // the one acted for.
    ASSERT_GT(o.office.Add(kCompanyTable, {{"CODE", "TEST"}, {"NAME", "Test Settlements"}}), 0);
    Write(kPropsTable, {{"V_REALCOMP", "VRE"}, {"P_REALCOMP", "PRE"}, {"V_SETTREFN", "S-77"}});
    struct Acting {
        const char *seller, *buyer, *letter, *forThe, *pact;
        int from26, from27, from28;
    };
    // Groups 26 and 27 repeat the other side's agents and group 28 our side's real estate agent.
    // For the seller they come from groups 11, 13 and 8; for the buyer, from 8, 10 and 11. Acting
    // for both or for nobody uses the buyer's arrangement.
    for (const Acting& a : {Acting{"TEST", "TEST", "B", "Vendor and the Purchaser", "SB", 8, 10, 11},
                            Acting{"OSA", "OSA", "N", "Nobody", "", 8, 10, 11},
                            Acting{"TEST", "OSA", "V", "Vendor", "S", 11, 13, 8},
                            Acting{"OSA", "TEST", "P", "Purchaser", "B", 8, 10, 11}}) {
        Write(kPropsTable, {{"V_SETTCOMP", a.seller}, {"P_SETTCOMP", a.buyer}});
        ASSERT_TRUE(Run());
        EXPECT_EQ(General("PROPS_ACTING"), a.letter);
        EXPECT_EQ(General("PROPS_ACTING_FOR_THE"), a.forThe);
        EXPECT_EQ(General("PACT"), a.pact);
        // Comparing group with group would also pass if both were empty; the named values checked
        // after the loop show that real data was copied.
        for (int p = 0; p < 20; ++p) {
            EXPECT_EQ(Group(26, p), Group(a.from26, p)) << a.letter << p;
            EXPECT_EQ(Group(27, p), Group(a.from27, p)) << a.letter << p;
            EXPECT_EQ(Group(28, p), Group(a.from28, p)) << a.letter << p;
        }
    }
    // The last case: the buyer's side is ours, the other settlement agent the seller's.
    EXPECT_EQ(General("OTHER_REAL_ESTATE_AGENT_NAME"), "Seller Realty");
    EXPECT_EQ(General("OTHER_SETTLEMENT_AGENT_NAME"), "Other Settlements");
    EXPECT_EQ(General("OTHER_SETTLEMENT_AGENT_NUMBER"), "S-77");
    EXPECT_EQ(General("REAL_ESTATE_AGENT_NAME"), "Buyer Realty");
}

TEST_F(Gather, AddressConditionsAndFees) {
    AddFile({{"PROPADD", "Lot 5 Hay Street Perth"}});
    // One true condition among false ones is enough to make the contract conditional, so
    // PROPS_UNCOND is "N". Of the three encumbrance texts only "Caveat" counts: "nil" and the
    // strata plan phrase are left out, whatever the blanks around them.
    Write(kCondsTable, {{"SUBSALE", "F"}, {"SUBFINANCE", "F"}, {"SUBSPECIAL", "F"}, {"SUBSPEC7", "T"},
                        {"ADDENCUM1", "nil"}, {"ADDENCUM4", " interests notified on strata plan "},
                        {"ADDENCUM9", "Caveat"}, {"PROPUSAGE", "E"}, {"LINE1", "  Subject to survey  "}});
    Write(kRatesTable, {{"VSETTFEE", "1650"}, {"VSETTGST", "165"}, {"PSETTFEE", "1000000"}});
    ASSERT_TRUE(Run());
    EXPECT_EQ(General("PROPERTY_ADDRESS1"), "LOT 5 HAY STREET PERTH");
    EXPECT_EQ(General("BUSINESS_ADDRESS1"), "LOT 5 HAY STREET PERTH");
    for (const char* key : {"PROPERTY_ADDRESS2", "PROPERTY_ADDRESS3", "BUSINESS_ADDRESS2", "BUSINESS_ADDRESS3"})
        EXPECT_EQ(General(key), "") << key;
    EXPECT_EQ(General("PROPS_UNCOND"), "N");
    EXPECT_EQ(General("ADDENCUMCOUNT"), "1");
    EXPECT_EQ(General("PROPERTY_TYPE"), "Industrial/Commerical Established");
    EXPECT_EQ(General("VACANTLAND"), "N");
    EXPECT_EQ(General("PROPS_SPECIAL_COND"), "Subject to survey");
    // The total is fee plus GST: 1650 + 165 = 1815.00. The buyer has no GST written, so the fee
    // stands alone, and no thousands separator is put in.
    EXPECT_EQ(General("SELLER_FEE_TOTAL"), "1815.00");
    EXPECT_EQ(General("BUYER_FEE_TOTAL"), "1000000.00");
    EXPECT_EQ(General("AGENTS_COMMISSION"), "0.00");
    EXPECT_EQ(catalogue.GeneralMergeFields[size_t(catalogue.FindField(MergeArray::General, "AGENTS_COMMISSION"))].IsAmount, 1);

    // Once the separate address parts are filled they take the place of the free text in PROPADD,
    // which is still on the record. The three lines are street, suburb, and state with postcode.
    Write(kPropsTable, {{"UCATEGORY", "Unit"}, {"UNITNUM", "5"}, {"STREETNUM", "12"}, {"STREETNAME", "Hay"},
                        {"STREETTYPE", "St"}, {"SUBURB", "Perth"}, {"NEWPOST", "6000"}});
    // Only the named fields change. With SUBSPEC7 false as well, no condition is left and the
    // contract becomes unconditional.
    Write(kCondsTable, {{"SUBSPEC7", "F"}, {"PROPUSAGE", "V"}});
    ASSERT_TRUE(Run());
    EXPECT_EQ(General("PROPERTY_ADDRESS1"), "UNIT 5, 12 HAY ST");
    EXPECT_EQ(General("BUSINESS_ADDRESS2"), "PERTH");
    EXPECT_EQ(General("PROPERTY_ADDRESS3"), "WA 6000");
    EXPECT_EQ(General("PROPS_UNCOND"), "Y");
    EXPECT_EQ(General("VACANTLAND"), "Y");
    EXPECT_EQ(General("PROPERTY_TYPE"), "Residential Vacant Land");
}

TEST_F(Gather, TheFileOwner) {
    AddFile({{"CONVEY", "JSMITH"}});
    // The conveyancer has no user record yet. The gather still succeeds, puts marker texts where
    // the owner's details belong and leaves the reference without initials.
    ASSERT_TRUE(Run());
    EXPECT_EQ(General("FILE_OWNER_NAME"), "*** USERNAME UNKNOWN ***");
    EXPECT_EQ(General("FILE_OWNER_TITLE"), "*** USERETITLE UNKNOWN ***");
    EXPECT_EQ(General("FILE_OWNER_PHONE"), "*** USERPHONE UNKNOWN ***");
    EXPECT_EQ(General("REFNUM"), kReference);

    // A longer name that begins with the conveyancer's is someone else.
    ASSERT_GT(o.office.Add(kUsersTable, {{"USERNAME", "JSMITHERS"}, {"USERFULL", "Jo Smithers"}, {"USERINIT", "XX"}}), 0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(General("FILE_OWNER_NAME"), "*** USERNAME UNKNOWN ***");

    ASSERT_GT(o.office.Add(kUsersTable, {{"USERNAME", "JSMITH"}, {"USERFULL", "John Smith"}, {"USERINIT", "JS"},
                                         {"USEREMAIL", "js@test.au"}, {"USERTITLE", "Conveyancer"}, {"USERPHONE", "9000"}}),
              0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(General("FILE_OWNER_NAME"), "John Smith");
    EXPECT_EQ(General("FILE_OWNER_INITIAL"), "JS");
    EXPECT_EQ(General("FILE_OWNER_EMAIL"), "js@test.au");
    EXPECT_EQ(General("FILE_OWNER_TITLE"), "Conveyancer");
    EXPECT_EQ(General("FILE_OWNER_PHONE"), "9000");
    EXPECT_EQ(General("REFNUM"), "ABC123007 JS");

    // For a slash variant firm the initials are not added to REFNUM. The database field changes
    // instead: the last three digits lose their leading zeros after the slash, so 007 becomes 7.
    LetterVariantFirms firms;
    firms.ReferenceSlash = "TEST";
    SetVariantFirmsForTesting(&firms);
    ASSERT_TRUE(Run());
    EXPECT_EQ(General("REFNUM"), kReference);
    EXPECT_EQ(Database("PROPS__REFNUM").Value, "ABC123/7");
}

TEST_F(Gather, TwoSellersAreChosenBetween) {
    ASSERT_TRUE(o.office.AddFile(kReference));
    ASSERT_GT(AddParty(kPurchTable, {{"NAME", "Bea Buyer"}, {"B_ADD1", " 1 Hay St "}, {"B_ADD3", "PERTH"}}), 0);
    ASSERT_GT(AddParty(kVendorTable, {{"ORDERNUM", "0"}, {"NAME", "First Seller"}, {"SENDNAME", "Mr F Seller"}}), 0);
    ASSERT_GT(AddParty(kVendorTable, {{"ORDERNUM", "1"}, {"NAME", "Second Seller"}, {"SENDNAME", "Ms S Seller"}}), 0);
    // The handler has to be in place before Run, since the chooser opens in the middle of the
    // gather. With one buyer only the sellers are asked about.
    o.ui.OnDialog<CViewVendorPurchaser>([&](Dialog& d, CViewVendorPurchaser&) {
        EXPECT_EQ(d.ItemCount(1053), 2);
        d.SelectString(1053, "Second Seller").Ok();
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(General("NOOFSELLERS"), "2");
    EXPECT_EQ(General("NOOFBUYERS"), "1");
    EXPECT_EQ(Party("VENDOR__SINGPLCOMP"), "P");
    EXPECT_EQ(Party("PURCH__SINGPLCOMP"), "S");
    // The choice decides whose fields fill the VENDOR records. The count, the plural mark and the
    // list of parties still cover both sellers.
    EXPECT_EQ(Party("VENDOR__NAME"), "Second Seller");
    EXPECT_EQ(Party("PURCH__NAME"), "Bea Buyer");
    // Each address line is trimmed and joined with a blank. The empty middle line leaves its own
    // blank behind, hence two before PERTH.
    EXPECT_EQ(General("PURCH_B_ADDRESS"), "1 Hay St  PERTH");
    // The names to send to are joined by the single byte E6, in the order of ORDERNUM.
    EXPECT_EQ(Party("VENDOR__PARTIES"), "Mr F Seller\xE6Ms S Seller");
    for (const char* file : {"Vendor.txt", "Purchaser.txt", "DolaSealingClauseVendor.txt", "Sealing Clause (Vendor).rtf"})
        EXPECT_TRUE(std::filesystem::exists(o.office.office.Native(scratch + "\\" + file))) << file;
}

// Cancelling is a failure like any other: the result is false and no table stays open. The buyers
// are dealt with first, so the missing seller is not reached.
TEST_F(Gather, ACancelledChoiceClosesEveryTable) {
    ASSERT_TRUE(o.office.AddFile(kReference));
    ASSERT_GT(AddParty(kPurchTable, {{"NAME", "First Buyer"}}), 0);
    ASSERT_GT(AddParty(kPurchTable, {{"NAME", "Second Buyer"}}), 0);
    o.ui.OnDialog<CViewVendorPurchaser>([&](Dialog& d, CViewVendorPurchaser&) { d.Cancel(); });
    EXPECT_FALSE(Run());
    EXPECT_TRUE(AllClosed());
}

TEST_F(Gather, NoBuyerEndsBeforeTheSellers) {
    ASSERT_TRUE(o.office.AddFile(kReference));
    ASSERT_GT(AddParty(kVendorTable, {{"NAME", "Sam Seller"}}), 0);
    o.ui.ExpectMessageBox("There are No Purchaser Records for this file", IDOK);
    EXPECT_FALSE(Run());
    EXPECT_EQ(o.ui.MessageBoxes().size(), 1u);
    EXPECT_TRUE(AllClosed());
    // The seller's text file would have been written had the gather gone on to the sellers.
    EXPECT_FALSE(std::filesystem::exists(o.office.office.Native(scratch + "\\Vendor.txt")));

    ASSERT_GT(AddParty(kPurchTable, {{"NAME", "Bea Buyer"}}), 0);
    {
        // A deleted party does not count, so the file now has a buyer but no seller, and the
        // second message is due.
        DATA4* t = d4open(o.office.Builder(), o.office.TablePath(kVendorTable));
        ASSERT_NE(t, nullptr);
        d4go(t, o.office.Find(kVendorTable, "REFNUM", kReference)[0]);
        d4delete(t);
        d4close(t);
    }
    o.ui.ExpectMessageBox("There are No Vendor Records for this file", IDOK);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(AllClosed());
}

TEST_F(Gather, RoleGroupsFromTheThirdPartyTables) {
    AddFile({{"V_REALCOMP", "AGT1"}, {"V_REALREFN", "R-1"}, {"REFEREDBY", "REF1"}, {"REFEREDBY2", "GONE"}});
    ASSERT_GT(o.office.Add(kCompanyTable, {{"CODE", "AGT1"}, {"NAME", "Agents One"}, {"CLIENTFLAG", "T"},
                                           {"INDIVIFLAG", "F"}, {"TELMOBI", "0400 000 001"}, {"CLASS", "R"}}),
              0);
    ASSERT_GT(o.office.Add(kLocalAuthorityTable, {{"CODE", "SEC"}, {"NAME", "Secondary Office"}}), 0);
    // A search for the empty LA code would find this record, so the empty LA_NAME below shows that
    // none was made.
    ASSERT_GT(o.office.Add(kLocalAuthorityTable, {{"CODE", ""}, {"NAME", "Nameless"}}), 0);
    ASSERT_GT(o.office.Add(kReferedByListTable, {{"NAMECODE", "REF1"}, {"NAME", "Referrer One"}, {"TELMOBI", "0411"},
                                                 {"COMMENT", "Sends many clients"}, {"CONTACT", "Ann"}}),
              0);
    // The referrer is added and then deleted, so its code is still in the table but must not be
    // used.
    const long gone = o.office.Add(kReferedByListTable, {{"NAMECODE", "GONE"}, {"NAME", "Gone Referrer"}});
    ASSERT_GT(gone, 0);
    {
        DATA4* t = d4open(o.office.Builder(), o.office.TablePath(kReferedByListTable));
        ASSERT_NE(t, nullptr);
        d4go(t, gone);
        d4delete(t);
        d4close(t);
    }
    ASSERT_TRUE(Run());
    EXPECT_EQ(groups.RoleGroupCodes[8], "AGT1");
    EXPECT_EQ(groups.RoleGroupNumbers[8], "R-1");
    EXPECT_EQ(General("V_REALCOMP_NAME"), "Agents One");
    // The logical fields' T and F reach the letter as Y and N.
    EXPECT_EQ(General("V_REALCOMP_CLIENTFLAG"), "Y");
    EXPECT_EQ(Group(8, 16), "N");
    EXPECT_EQ(General("V_REALCOMP_MOBILE"), "0400 000 001");
    EXPECT_EQ(General("V_REALCOMP_CLASS"), "R");
    // The class letter is passed on even when no description belongs to it.
    EXPECT_EQ(General("V_REALCOMP_CLASS_DESCRIPTION"), "");
    EXPECT_EQ(General("V_REALCOMP_NUMBER"), "R-1");
    EXPECT_EQ(General("SEC_NAME"), "Secondary Office");
    EXPECT_EQ(General("LA_NAME"), "") << "an empty code is not sought";
    // The records that follow are read by position, so this key check anchors them: if the
    // catalogue's order shifts, it fails first and explains the rest.
    EXPECT_EQ(catalogue.GeneralMergeFields[388].Key, "REFERBY1_CODE");
    EXPECT_EQ(catalogue.GeneralMergeFields[388].Value, "REF1");
    EXPECT_EQ(catalogue.GeneralMergeFields[390].Value, "Ann");
    EXPECT_EQ(catalogue.GeneralMergeFields[400].Value, "0411");
    EXPECT_EQ(catalogue.GeneralMergeFields[406].Value, "Sends many clients");
    EXPECT_EQ(catalogue.GeneralMergeFields[401].Value, "N");
    EXPECT_EQ(General("REFERBY2_NAME"), "") << "a deleted referrer";
}

// Exactly one capital letter is looked up. Lower case, a doubled letter and an empty text all give
// an empty description, not an error.
TEST(ClassDescriptions, ExactUpperCaseLetters) {
    EXPECT_EQ(ClassDescription("s"), "");
    EXPECT_EQ(ClassDescription(""), "");
    EXPECT_EQ(ClassDescription("SS"), "");
    EXPECT_EQ(ClassDescription("Y"), "Strata Company");
    EXPECT_EQ(ClassDescription("A"), "Authority (Local/Govt)");
}

}  // namespace
