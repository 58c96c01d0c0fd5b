// Reading old address lines, the display address, the suburb lookup and the quick fill's
// code form.
#include "file/address_format.h"

#include "file/tests/party_office.h"

namespace {

using namespace file;

// The types are in mixed case while the lines under test are upper case, so the tests also show
// that the match ignores case: "12 SMITH ROAD" gives ROAD, as the line has it. "Lane" is left out
// on purpose of the lane case below.
const std::vector<CString> kStreetTypes = {"Street", "Road", "Avenue"};

// Wraps three literals in the array that ReadOldAddress takes. An unused line is passed as "", not
// null.
OldAddressReading Read(const char* l1, const char* l2, const char* l3) {
    const CString lines[3] = {l1, l2, l3};
    return ReadOldAddress(lines, kStreetTypes);
}

TEST(OldAddress, PoBoxPostcodeStateAndSuburb) {
    const OldAddressReading r = Read("Po Box 123", "", "PERTH WA 6000");
    EXPECT_TRUE(r.poBox);
    EXPECT_EQ(r.poBoxLine, "PO BOX 123");
    EXPECT_EQ(r.postcode, "6000");
    EXPECT_EQ(r.state, "WA");
    EXPECT_EQ(r.suburb, "PERTH");
    EXPECT_EQ(r.country, "AUSTRALIA");
    EXPECT_TRUE(Read("  p o box 9", "", "").poBox);
}

TEST(OldAddress, TheStateEndings) {
    struct Case {
        const char* l2;
        const char* l3;
        const char* postcode;
        const char* state;
        const char* suburb;
    };
    const Case cases[] = {
        {"MELBOURNE VIC 3000", "", "3000", "VIC", "MELBOURNE"},
        {"", "ADELAIDE S A 5000", "5000", "SA", "ADELAIDE"},
        {"", "SYDNEY N S W 2000", "2000", "NSW", "SYDNEY"},
        {"", "BUNBURY W A 6230", "6230", "WA", "BUNBURY"},
        {"", "HOBART TAS 7000", "7000", "TAS", "HOBART"},
        {"", "BRISBANE QLD 4000", "4000", "QLD", "BRISBANE"},
        {"", "NOWA NOWA 3887", "3887", "", ""},  // WA only after a blank
        {"", "WA 6000", "6000", "WA", ""},
        {"", "PERTH WESTERN AUST", "", "", ""},  // ends in letters
    };
    for (const Case& c : cases) {
        const OldAddressReading r = Read("12 SMITH ST", c.l2, c.l3);
        EXPECT_EQ(r.postcode, c.postcode) << c.l3 << c.l2;
        EXPECT_EQ(r.state, c.state) << c.l3 << c.l2;
        EXPECT_EQ(r.suburb, c.suburb) << c.l3 << c.l2;
        // The first character of an empty literal is the terminating zero, so the country is
        // expected just where the case names a state.
        EXPECT_EQ(r.country, *c.state ? "AUSTRALIA" : "") << c.l3 << c.l2;
    }
}

TEST(OldAddress, TheStreetTypeFromLineTwo) {
    EXPECT_EQ(Read("", "12 SMITH ROAD", "").streetType, "ROAD");
    EXPECT_EQ(Read("", "12 SMITH ROAD,", "").streetType, "ROAD");
    EXPECT_EQ(Read("", "12 SMITH LANE", "").streetType, "");
    EXPECT_EQ(Read("", "12 SMITH ROAD", "PERTH WA 6000").streetType, "") << "line 3 given";
    EXPECT_EQ(Read("", "MELBOURNE VIC 3000", "").streetType, "");
}

// The street name is put in capital and small letters, the suburb is left as stored, and AUSTRALIA
// is dropped while another country stands before the postcode. Without a unit type the number
// stands alone, as "3, 12 Smith Street". The box line replaces the whole street part although the
// street fields are still filled.
TEST(OldAddress, TheDisplayAddress) {
    parties::AddressParts p;
    p.unitType = "Unit", p.unitNumber = "3", p.streetNumber = "12", p.streetName = "SMITH", p.streetType = "Street";
    p.suburb = "NORTH PERTH", p.state = "WA", p.country = "AUSTRALIA", p.postcode = "6006";
    EXPECT_EQ(DisplayAddress(p), "Unit 3, 12 Smith Street NORTH PERTH WA 6006");
    p.unitType.Empty();
    p.country = "NEW ZEALAND";
    EXPECT_EQ(DisplayAddress(p), "3, 12 Smith Street NORTH PERTH WA NEW ZEALAND 6006");
    p.poBox = true;
    p.poBoxLine = "PO BOX 123";
    p.country = "AUSTRALIA";
    EXPECT_EQ(DisplayAddress(p), "PO BOX 123 NORTH PERTH WA 6006");
}

// The codes come out six characters long, padded with blanks: "a7" gets four. Case is not treated
// alike: "a007" keeps its small letter while "a7" and "smith1" are raised.
TEST(ClientCodes, TheQuickFillForm) {
    EXPECT_EQ(FormatClientCode("a007"), "a007  ");
    EXPECT_EQ(FormatClientCode("a7"), "A7    ");
    EXPECT_EQ(FormatClientCode("smith1"), "SMITH1");
    EXPECT_EQ(FormatClientCode("SMI001"), "SMI001");
}

class Suburbs : public partytest::PartyTest {};

// The Western Australian KENSINGTON is added second of three, so taking the first or the last
// entry would fail. RICHMOND has none in that state, so the entry added first, 3121, is expected
// over 2753.
TEST_F(Suburbs, AWesternAustralianEntryWinsElseTheFirst) {
    office.Add(112, {{"SUBURB", "KENSINGTON"}, {"STATE", "VIC"}, {"POSTCODE", "3031"}});
    office.Add(112, {{"SUBURB", "KENSINGTON"}, {"STATE", "WA"}, {"POSTCODE", "6151"}});
    office.Add(112, {{"SUBURB", "KENSINGTON"}, {"STATE", "NSW"}, {"POSTCODE", "2033"}});
    office.Add(112, {{"SUBURB", "RICHMOND"}, {"STATE", "VIC"}, {"POSTCODE", "3121"}});
    office.Add(112, {{"SUBURB", "RICHMOND"}, {"STATE", "NSW"}, {"POSTCODE", "2753"}});
    SuburbEntry e = LookUpSuburb(doc(), "KENSINGTON");
    EXPECT_TRUE(e.found);
    EXPECT_EQ(e.postcode, "6151");
    EXPECT_EQ(e.state, "WA");
    e = LookUpSuburb(doc(), "RICHMOND");
    EXPECT_EQ(e.postcode, "3121");
    EXPECT_EQ(e.state, "VIC");
    EXPECT_FALSE(LookUpSuburb(doc(), "NOWHERE").found);
}

}  // namespace
