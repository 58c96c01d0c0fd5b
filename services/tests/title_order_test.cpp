// The order without its windows: the form's values read from a file's records, the
// borrowers built from the client records, the insurer's codes and the policy recorded.
#include "services/title_order.h"

#include "core/record_fields.h"
#include "services/tests/services_office.h"

#include <gtest/gtest.h>

namespace {

using namespace services;
using servicestest::ServicesOffice;

// The number is the title's place in kOrderTitles, after trimming, dropping one closing full stop
// and ignoring case. "Mrs." and "MRS" both give 1. A lone "." is empty once its stop is dropped,
// so it gives -1 just as "" and the unlisted "Sir" do.
TEST(OrderCodes, TitlesIgnoreCaseAndAFullStop) {
    const std::pair<const char*, int> cases[] = {
        {"Mr", 0}, {"Mrs", 1}, {"MRS", 1}, {"Mrs.", 1}, {"mrs", 1}, {"Miss", 2}, {"Ms", 3},
        {"Dr.", 4}, {"DR", 4}, {"Prof", 5}, {"Rev", 6}, {"Other", 7}, {"", -1}, {"Sir", -1}, {".", -1},
    };
    for (const auto& [title, number] : cases) EXPECT_EQ(OrderTitleNumber(title), number) << title;
}

// The comparison is exact and case-sensitive, so "St", "road" and an empty type all fall back to
// 76. That is also the number of "Street" itself, which means a result of 76 does not tell a match
// from a fallback.
TEST(OrderCodes, StreetTypesMatchExactlyElseStreet) {
    EXPECT_EQ(OrderStreetTypeNumber("Road"), 63);
    EXPECT_EQ(OrderStreetTypeNumber("Alley"), 0);
    EXPECT_EQ(OrderStreetTypeNumber("Wynd"), 85);
    EXPECT_EQ(OrderStreetTypeNumber("RightOfWay"), 73);
    EXPECT_EQ(OrderStreetTypeNumber("Street"), 76);
    EXPECT_EQ(OrderStreetTypeNumber("St"), 76);
    EXPECT_EQ(OrderStreetTypeNumber(""), 76);
    EXPECT_EQ(OrderStreetTypeNumber("road"), 76);
}

// A plan mode outside the five known letters, the empty one included, gives "***" and not an empty
// text.
TEST(OrderCodes, PlanTypesAndLegalDescriptions) {
    EXPECT_EQ(PlanTypeText("S"), "Strata Plan");
    EXPECT_EQ(PlanTypeText("P"), "Plan");
    EXPECT_EQ(PlanTypeText("D"), "Diagram");
    EXPECT_EQ(PlanTypeText("E"), "Deposited Plan");
    EXPECT_EQ(PlanTypeText("Y"), "Survey-Strata Plan");
    EXPECT_EQ(PlanTypeText("Q"), "***");
    EXPECT_EQ(PlanTypeText(""), "***");

    // The second line depends on the volume alone: "1234" has no slash, so its folio is empty and
    // the text ends in "1234/". The split is made at the first slash, so "1234/567/8" becomes
    // volume 1234 and folio 567/8, and joining them restores the original.
    const std::pair<const char*, const char*> cases[] = {
        {"1234/567", "LOT 12 ON Strata Plan 3456\r\nVolume/Folio Number: 1234/567"},
        {"1234", "LOT 12 ON Strata Plan 3456\r\nVolume/Folio Number: 1234/"},
        {"", "LOT 12 ON Strata Plan 3456"},
        {"1234/567/8", "LOT 12 ON Strata Plan 3456\r\nVolume/Folio Number: 1234/567/8"},
    };
    for (const auto& [volFol, text] : cases) {
        CString volume, folio;
        SplitVolumeFolio(volFol, volume, folio);
        EXPECT_EQ(LegalDescription("12", "Strata Plan", "3456", volume, folio), text) << volFol;
    }
}

TEST(OrderCodes, ProductsAndPropertyTypes) {
    struct Case {
        const char *usage, *mode;
        bool risk;
        const char* product;
        int type;
        bool refused;
    };
    // Usage S, V or C leads to the Residence or Strata product, with mode S or Y choosing Strata,
    // and known risk only adds a suffix. Any other usage, the empty one too, is commercial and is
    // refused when there is a known risk; the name then stays empty. Type 22 goes with usage V
    // whatever the mode is.
    const Case cases[] = {
        {"V", "P", false, "Residence Keystone", 22, false},
        {"V", "P", true, "Residence Keystone (Known Risk)", 22, false},
        {"S", "S", false, "Strata Keystone", 0, false},
        {"C", "Y", true, "Strata Keystone (Known Risk)", 0, false},
        {"C", "D", false, "Residence Keystone", 0, false},
        {"B", "S", false, "Commercial Keystone", 0, false},
        {"", "P", false, "Commercial Keystone", 0, false},
        {"B", "P", true, "", 0, true},
    };
    for (const Case& c : cases) {
        const ProductChoice p = ChooseProduct(c.usage, c.mode, c.risk);
        EXPECT_EQ(p.name, c.product) << c.usage << c.mode << c.risk;
        EXPECT_EQ(p.propertyType, c.type) << c.usage << c.mode;
        EXPECT_EQ(p.refused, c.refused) << c.usage << c.mode;
    }
}

TEST(OrderCodes, OrderReferenceContactAndEmailChoices) {
    // The slash of the file reference turns into an underscore, while the two trailing spaces of
    // the padded key stay in the reference.
    EXPECT_EQ(OrderReference("DEMO", "2025/01  "), "DEMO_2025_01  ");
    // Each character that a file name may not hold is replaced by one underscore, so the six after
    // "y" become six underscores. The one between "B" and "x" is the joiner of firm code and
    // reference.
    EXPECT_EQ(OrderReference("A:B", "x*y?\"<>|\\"), "A_B_x_y______");
    EXPECT_EQ(ContactDigits("0412 345-678"), "0412345678");
    EXPECT_TRUE(EmailNeedsChoice("a@x.au b@y.au"));
    EXPECT_TRUE(EmailNeedsChoice("a@x.au;b@y.au"));
    // The search for a separator starts at the second character, so a leading space does not make
    // one address look like two.
    EXPECT_FALSE(EmailNeedsChoice(" a@x.au"));
    EXPECT_FALSE(EmailNeedsChoice("a@x.au"));
    EXPECT_FALSE(EmailNeedsChoice(""));
    // Spaces and semicolons separate alike, and a run of them such as ";;" gives no empty entry in
    // the list.
    EXPECT_EQ(EmailChoices("a@x.au  b@y.au;;c@z.au"), (std::vector<CString>{"a@x.au", "b@y.au", "c@z.au"}));
}

class OrderOffice : public ::testing::Test {
protected:
    ServicesOffice o;
    CSettlementDoc& doc() { return *o.doc; }
    // Reads the tables into a fresh OrderDetails on each call, so a test must write its purchasers
    // and field changes before it calls this.
    OrderDetails Load() {
        OrderDetails d;
        LoadOrderDetails(doc(), d);
        return d;
    }
    // Without a refusal pointer any refusal text fails the test; with one, the text is handed back
    // for the test to check. The default contact holds a space and a hyphen so that the stripping
    // done by ContactDigits shows in the result.
    std::vector<Borrower> Borrowers(const OrderDetails& d, CString* refusal = nullptr, const CString& email = "",
                                    const CString& contact = "0412 345-678") {
        std::vector<Borrower> out;
        const CString text = CollectBorrowers(doc(), d, email, contact, out);
        if (refusal) *refusal = text;
        else EXPECT_EQ(text, "");
        return out;
    }
};

TEST_F(OrderOffice, TheFormsValuesComeFromTheFileAndTheSession) {
    ASSERT_TRUE(o.ready);
    const OrderDetails d = Load();
    EXPECT_EQ(d.firmName, "Demo Settlements");
    EXPECT_EQ(d.firmAddress, "1 Hay Street, Perth WA 6000");
    EXPECT_EQ(d.userEmail, "mary@test.example");
    EXPECT_EQ(d.firmPhone, "08 9000 1111");
    EXPECT_EQ(d.price, "650000.00");
    EXPECT_EQ(d.settlementDate, "20/06/2025");
    EXPECT_EQ(d.usage, "V");
    EXPECT_TRUE(d.propertyFound);
    EXPECT_FALSE(d.addressIncomplete);
    EXPECT_EQ(d.propertyAddress, "12 Hill Road, Subiaco");
    EXPECT_EQ(d.legalDescription, "LOT 12 ON Strata Plan 3456\r\nVolume/Folio Number: 1234/567");
    EXPECT_EQ(d.volume, "1234");
    EXPECT_EQ(d.folio, "567");
    // The office starts with no purchaser on its file, so the tests below see just the entries
    // they add themselves.
    EXPECT_TRUE(d.purchasers.empty());
}

TEST_F(OrderOffice, AnIncompleteAddressIsNoticedButNotTheStreetNumber) {
    ASSERT_TRUE(o.Write(kPropsTable, 1, "STREETNUM", ""));
    EXPECT_FALSE(Load().addressIncomplete);
    for (const char* field : {"NEWPOST", "SUBURB", "STREETTYPE", "STREETNAME"}) {
        // Each field needs its own office. In a shared one the field blanked first would keep
        // addressIncomplete true, and a later field that nobody checks would go unnoticed.
        ServicesOffice office;
        ASSERT_TRUE(office.Write(kPropsTable, 1, field, ""));
        OrderDetails d;
        LoadOrderDetails(*office.doc, d);
        EXPECT_TRUE(d.addressIncomplete) << field;
    }
}

TEST_F(OrderOffice, AMainEntryAloneIsListedGivesTheDetailsAndIsTheOneBorrower) {
    // The second address line is blank on purpose: JoinLines leaves it out, so the expected
    // address has one comma between street and suburb. The mobile number is not given, so the home
    // phone becomes the contact.
    o.Purchaser("John Smith", true,
                {{"B_ADD1", "3 Oak Street"}, {"B_ADD2", ""}, {"B_ADD3", "Perth WA 6000"}, {"A_ADD1", "12 Hill Road"},
                 {"EMAIL", "john@smith.au"}, {"B_TELHOME", "08 9111 2222"}, {"CLIENTCODE", "SMITHJ"}});
    o.Client("SMITHJ", "Mr", "SMITH", "John", {{"STREETNUM", "3"}, {"STREETNAME", "Oak"}, {"STREETTYPE", "St"},
                                                 {"SUBURB", "Perth"}, {"STATE", "WA"}, {"PCODE", "6000"},
                                                 {"UCATEGORY", "Unit"}, {"UNITNUM", "4"}, {"COUNTRY", "Australia"}});
    const OrderDetails d = Load();
    EXPECT_EQ(d.purchaserNames, "John Smith");
    EXPECT_EQ(d.address, "3 Oak Street, Perth WA 6000");
    EXPECT_EQ(d.postAddress, "12 Hill Road");
    EXPECT_EQ(d.email, "john@smith.au");
    EXPECT_EQ(d.contact, "08 9111 2222");
    const std::vector<Borrower> b = Borrowers(d, nullptr, "john@smith.au");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(b[0].person);
    EXPECT_EQ(b[0].TitleNumber(), 0);
    EXPECT_EQ(b[0].givenNames, "John");
    EXPECT_EQ(b[0].surname, "SMITH");
    // The unit is put together from UCATEGORY and UNITNUM of the client record, "Unit" and "4".
    EXPECT_EQ(b[0].unit, "Unit 4");
    // The street type is still the client's own text here. It becomes a number only when
    // CallRequestInsurance fills the arrays for the insurer's library.
    EXPECT_EQ(b[0].streetType, "St");
    // The contact comes from the form value passed to the helper, stripped to its digits, and not
    // from the 08 number of the purchaser's entry.
    EXPECT_EQ(b[0].contact, "0412345678");
    EXPECT_EQ(b[0].email, "john@smith.au");
    EXPECT_EQ(b[0].identifierType, "");
}

TEST_F(OrderOffice, AMainEntryWithTwoBuyersListsTheBuyersAndGivesTwoBorrowers) {
    o.Purchaser("A Buyer", false, {{"CLIENTCODE", "BUYERA"}, {"TELMOBI", "0400 000 001"}, {"B_ADD1", "1 A Street"}});
    // The main entry is written between the two buyers, which shows that the flag and not the
    // position decides where address, email and contact come from. It is left out of the names and
    // the borrowers because it is not the only purchaser.
    o.Purchaser("A Buyer & B Buyer", true,
                {{"B_ADD1", "9 Main Street"}, {"EMAIL", "main@buyers.au"}, {"TELMOBI", "0499 999 999"}});
    o.Purchaser("B Buyer", false, {{"CLIENTCODE", "BUYERB"}, {"CAPACITY", "as trustee"}});
    o.Client("BUYERA", "Ms", "BUYER", "Anne");
    o.Client("BUYERB", "Dr.", "BUYER", "Bob");
    const OrderDetails d = Load();
    EXPECT_TRUE(d.hasMain);
    EXPECT_EQ(d.purchaserNames, "A Buyer\r\nB Buyer as trustee");
    EXPECT_EQ(d.address, "9 Main Street");
    EXPECT_EQ(d.email, "main@buyers.au");
    EXPECT_EQ(d.contact, "0499 999 999");
    const std::vector<Borrower> b = Borrowers(d);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].givenNames, "Anne");
    EXPECT_EQ(b[0].TitleNumber(), 3);
    // A person's capacity is appended to the surname taken from the client record.
    EXPECT_EQ(b[1].surname, "BUYER as trustee");
    EXPECT_EQ(b[1].TitleNumber(), 4);
}

// With no main entry the purchaser at position 0 supplies the address, and both are listed since
// neither is a main entry.
TEST_F(OrderOffice, WithoutAMainEntryTheFirstPurchaserGivesTheDetails) {
    o.Purchaser("A Buyer", false, {{"B_ADD1", "1 A Street"}, {"CLIENTCODE", "BUYERA"}});
    o.Purchaser("B Buyer", false, {{"B_ADD1", "2 B Street"}, {"CLIENTCODE", "BUYERB"}});
    const OrderDetails d = Load();
    EXPECT_EQ(d.purchaserNames, "A Buyer\r\nB Buyer");
    EXPECT_EQ(d.address, "1 A Street");
}

TEST_F(OrderOffice, ACompanyIsListedWithItsNumberAndGoesOutAsOther) {
    o.Purchaser("Acme Pty Ltd", false,
                {{"COMPACN", "123 456 789"}, {"CAPACITY", "as trustee"}, {"EMAIL", "acme@acme.au"}});
    const OrderDetails d = Load();
    EXPECT_EQ(d.purchaserNames, "Acme Pty Ltd (ACN:123 456 789) as trustee");
    const std::vector<Borrower> b = Borrowers(d);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_FALSE(b[0].person);
    EXPECT_EQ(b[0].TitleNumber(), 7);
    // A company has no given name or surname, so its name goes in the first field and its number
    // in the second, each followed by the capacity. No client record is written here because none
    // is looked up for a company.
    EXPECT_EQ(b[0].givenNames, "Acme Pty Ltd as trustee");
    EXPECT_EQ(b[0].surname, "123 456 789 as trustee");
    EXPECT_EQ(b[0].identifierType, "ACN");
    EXPECT_EQ(b[0].email, "acme@acme.au");
    // The form's contact is given only to persons. A company's email comes from its own purchaser
    // entry and its contact stays empty.
    EXPECT_EQ(b[0].contact, "");
}

TEST_F(OrderOffice, APersonWithoutAClientRecordStopsTheOrderNamingThePurchaser) {
    // An empty client code is refused before any seek is made.
    o.Purchaser("Carl Nobody", false, {{"CLIENTCODE", ""}});
    CString refusal;
    EXPECT_TRUE(Borrowers(Load(), &refusal).empty());
    EXPECT_EQ(refusal, "Cannot create Vellamy Insurance request as Carl Nobody has no client record.\n\nPlease add "
                       "the purchaser as a client and submit again.");
}

// The seek key is padded to the width of CODE, so "AB" is sought as "AB" and spaces and does not
// stop at the record of "ABC".
TEST_F(OrderOffice, AShorterClientCodeDoesNotFindALongerOne) {
    o.Purchaser("Al Brown", false, {{"CLIENTCODE", "AB"}});
    o.Client("ABC", "Mr", "BROWN", "Alan");
    CString refusal;
    EXPECT_TRUE(Borrowers(Load(), &refusal).empty());
    EXPECT_NE(refusal.Find("Al Brown has no client record"), -1);
}

TEST_F(OrderOffice, AMissingClientTableStopsPersonsButNotCompanies) {
    o.Purchaser("Acme Pty Ltd", false, {{"COMPACN", "123 456 789"}});
    ASSERT_EQ(Borrowers(Load()).size(), 1u);
    // One person among the purchasers is enough to need the client table, so adding this entry
    // changes the outcome for the whole file.
    o.Purchaser("Dora Person", false, {{"CLIENTCODE", "DORAP"}});
    ASSERT_EQ(std::remove(o.office.Native(o.TablePath(servicestest::kClientsTable)).c_str()), 0);
    o.boxes.Clear();
    CString refusal;
    // The company comes first and is already built when the person is refused, yet the result is
    // empty: the list is handed over only after every purchaser has passed.
    EXPECT_TRUE(Borrowers(Load(), &refusal).empty());
    EXPECT_EQ(refusal, "Cannot create Vellamy Insurance request as the client details of Dora Person cannot be read.");
}

TEST_F(OrderOffice, MoreThanTenBorrowersAreRefused) {
    // Companies are used because they need no client records. Eleven is one above the limit, and
    // the count is checked before the client table is opened.
    for (int i = 0; i < 11; ++i) o.Purchaser("Acme " + CString(char('A' + i)), false, {{"COMPACN", "1"}});
    CString refusal;
    EXPECT_TRUE(Borrowers(Load(), &refusal).empty());
    EXPECT_EQ(refusal, "Cannot create Vellamy Insurance request as the file has 11 purchasers.\n\nAn order can carry "
                       "at most 10.");
}

TEST_F(OrderOffice, ThePolicyIsRecordedUnderTheRecordLock) {
    OrderResult r{"AB123456789012", "1250.00", 0};
    EXPECT_TRUE(IsPolicyNumber(r));
    EXPECT_TRUE(RecordPolicy(doc(), r));
    EXPECT_EQ(o.Read(kRatesTable, o.rates, "TITLEFLAG"), "1");
    EXPECT_EQ(o.Read(kRatesTable, o.rates, "POLICY"), "AB123456789012");
    // The premium text is parsed to a number for the PREMIUM field and reads back with its two
    // decimals.
    EXPECT_EQ(o.Read(kRatesTable, o.rates, "PREMIUM"), "1250.00");
    EXPECT_EQ(o.Read(kRatesTable, o.rates, "PRICETYPE"), "0");

    // A second opening of the same table holds the lock on the rates record, as another user
    // would. RecordPolicy must then return false without touching a field, which is why the first
    // policy is still there at the end.
    DATA4* other = d4open(o.Builder(), o.TablePath(kRatesTable));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lock(other, o.rates), 0);
    EXPECT_FALSE(RecordPolicy(doc(), OrderResult{"ZZ123456789012", "10.00", 1}));
    d4unlock(other);
    d4close(other);
    EXPECT_EQ(o.Read(kRatesTable, o.rates, "POLICY"), "AB123456789012");
}

// A policy number has exactly 14 characters and comes with a price type from 0 to 3. The same text
// with type 7 or -1 fails, and so do 13 and 15 characters with a valid type.
TEST(PolicyNumbers, OnlyFourteenCharactersWithAPriceType) {
    EXPECT_FALSE(IsPolicyNumber({"AB123456789012", "", 7}));
    EXPECT_FALSE(IsPolicyNumber({"AB123456789012", "", -1}));
    EXPECT_TRUE(IsPolicyNumber({"AB123456789012", "", 3}));
    EXPECT_FALSE(IsPolicyNumber({"AB12345678901", "", 0}));
    EXPECT_FALSE(IsPolicyNumber({"AB1234567890123", "", 0}));
}

}  // namespace
