// The party keys and the execution clause files, written into a new office's scratch folder
// and compared with hand-written files byte for byte.
#include "letterdesk/execution_clauses.h"
#include "letterdesk/letter_settings.h"
#include "letterdesk/letter_variants.h"
#include "letterdesk/party_keys.h"
#include "file/tests/support/file_office.h"
#include "rtfproc/process_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace letterdesk;

namespace {

// Turns short party records into sort keys, has the clause writers make their files from them and
// compares these with texts put together here. KeyOf packs a Party, Keys sorts the packed keys,
// and WriteAll hands them to both writers for the buyers' side and reads the three files back into
// rtf, clauses and names. The RTF file is expected as kHeader, the clauses and a closing brace;
// the text files start a clause with +++NEXT+++. Notices gather in the fixture over several
// WriteAll calls, and variant firms stay set until TearDown.
struct Party {
    int order = 0;
    bool flag = false;
    CString name, sendName;
    bool company = false;
    CString type = "0", acn;
    long record = 1;
};

CString KeyOf(const Party& p) {
    PartyValues v;
    v[kPartyFlag] = p.flag ? "Y" : "N";
    // The name is filled with blanks to 100 characters, as a fixed-width field would hold it. The
    // expected files have it without them, so the blanks must be trimmed on the way.
    v[kPartyName] = p.name;
    while (v[kPartyName].GetLength() < 100) v[kPartyName] += ' ';
    v[kPartySendName] = p.sendName;
    v[kPartyCompanyFlag] = p.company ? "Y" : "N";
    v[kPartyCompanyType] = p.type;
    v[kPartyAcn] = p.acn;
    // Eight hex digits with leading zeros: record 10 becomes "0000000A".
    v[kPartyRecord].Format("%08X", unsigned(p.record));
    return PartySortKey(p.order, v);
}

// Unix line ends of a hand-written text as the text-mode file holds them.
std::string Crlf(const std::string& text) {
    std::string out;
    // Expects bare line feeds: "a\nb" gives "a\r\nb", while a text that already had "\r\n" would
    // get a second carriage return.
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The first brace opens the group of the whole document and is left open here; the expected texts
// close it with "}\n" after the last clause.
const std::string kHeader = "{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0\\froman\\fcharset0 Arial;}}\n";

// The signature line and the name follow each other without a line break, and the clause ends
// without one, so the next clause or the closing brace comes straight after "Date".
std::string PersonRtf(const std::string& name) {
    return "\\viewkindf4\\uc1\\pard\\ri0\\keep\\keepn\\nowidctlpar\\lang3081\\tx5816\\f0\\fs20\n"
           "\\par \n\\par \n"
           "\\par ____________________________________________ \\tab ____/____/____"
           "\\par " + name + " \\tab Date";
}

// The signer is given in reading order: for a party stored as "SMITH, JOHN" the caller passes
// "John Smith".
std::string PersonText(const std::string& signer) {
    return "+++NEXT+++\nSigned by " + signer +
           "\n\nIn the presence of: \nWitness sign: \n\nWitness print Full Name: \n\nWitness Address: \n\n\n"
           "Witness occupation: \n\nWitness phone (B/H): \n";
}

class ClauseFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(office.ready);
        scratch = office.office.dataDir + "\\scratch";
        std::filesystem::create_directories(office.office.Native(scratch));
        // The two blanks after the folder check that the setting is trimmed; the files are read
        // back from the path without them.
        ASSERT_EQ(WriteSettingString("Settings", "scratch", scratch + "  "), 0);
    }
    // Takes away the firms a test has set, so that they do not reach the next test.
    void TearDown() override { SetVariantFirmsForTesting(nullptr); }

    // The parties may be given in any order; the sort puts the highest order value first in the
    // array.
    void Keys(const std::vector<Party>& parties, CSortStringArray& keys) {
        keys.RemoveAll();
        for (const Party& p : parties) keys.Add(KeyOf(p));
        SortPartyKeys(keys);
    }
    std::string Read(const CString& path) {
        // Binary mode keeps the carriage returns for the comparison. A file that cannot be opened
        // gives an empty string.
        std::ifstream in(office.office.Native(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Writes the three files of the buyers; the parties text and the notices shown.
    CString WriteAll(const std::vector<Party>& parties, int selected = -1, const CString& firm = "TEST") {
        CSortStringArray keys;
        Keys(parties, keys);
        CString text;
        // Side 1 is the buyers and side 0 the sellers. A notice is appended to the list, so a test
        // that looks at the notices of two calls clears it in between.
        WriteDolaClauseFiles(1, firm, keys, text, [this](const CString& t) { notices.push_back(t); });
        // A selection of -1 takes the qualifying parties together, 2 takes the second alone, and a
        // number that fits no party, such as 9, takes none. The text files know nothing of it, as
        // their writer does not receive it.
        WriteSealingClauseFile(1, selected, firm, keys);
        rtf = Read(scratch + "\\Sealing Clause (Purchaser).rtf");
        clauses = Read(scratch + "\\DolaSealingClausePurchaser.txt");
        names = Read(scratch + "\\DolaPurchaserNames.txt");
        return text;
    }

    filetest::FileOffice office;
    CString scratch;
    std::vector<CString> notices;
    std::string rtf, clauses, names;
};

TEST(PartyKeys, KeepEmptyValuesAndSortAscendingFromTheEnd) {
    PartyValues v;
    v[kPartyFlag] = "N";
    v[kPartyName] = "Smith";
    v[kPartyRecord] = "0000000A";
    const CString key = PartySortKey(2, v);
    // One letter for the order, 21 length bytes, then the 1, 5 and 8 characters of the flag, the
    // name and the record: 36 in all. Values left unset still take their length byte, which lets
    // PartyKeyValues find the ones after them.
    ASSERT_EQ(key.GetLength(), 1 + 21 + 1 + 5 + 8);
    // Order 0 gives 'A', so order 2 gives 'C'; the letter leads the key so that the sort goes by
    // it first.
    EXPECT_EQ(key[0], 'C');
    EXPECT_EQ(key[1], char(1));
    EXPECT_EQ(key[9], char(0)) << "an empty value is a length byte of 0";
    const PartyValues back = PartyKeyValues(key);
    EXPECT_EQ(back[kPartyName], "Smith");
    EXPECT_EQ(back[kPartySendName], "");
    EXPECT_EQ(back[kPartyRecord], "0000000A");

    CSortStringArray keys;
    // Added as C, A, B. After the sort the array runs C, B, A, so a loop from the last index down
    // to 0 meets the parties in rising order.
    for (int order : {2, 0, 1}) keys.Add(KeyOf({order, false, "P", "", false, "0", "", order + 1}));
    SortPartyKeys(keys);
    EXPECT_EQ(keys[2][0], 'A');
    EXPECT_EQ(keys[1][0], 'B');
    EXPECT_EQ(keys[0][0], 'C');

    EXPECT_EQ(PartyTypeOf(0, false), "S");
    EXPECT_EQ(PartyTypeOf(1, false), "S");
    EXPECT_EQ(PartyTypeOf(2, false), "P");
    EXPECT_EQ(PartyTypeOf(1, true), "C");
}

// The selection 2 limits the RTF file to the second seller, while the text files have both in
// order. "SMITH, JOHN" stays as stored in the RTF file, but is turned into "John Smith" in the
// clause text and "JOHN SMITH" in the names.
TEST_F(ClauseFiles, TheChosenSellerAloneInTheRtfFileBothInTheTextFiles) {
    const std::vector<Party> sellers{{0, false, "Anne Brown", "Ms A Brown", false, "0", "", 1},
                                     {1, false, "SMITH, JOHN", "Mr J Smith", false, "0", "", 2}};
    CSortStringArray keys;
    Keys(sellers, keys);
    CString text;
    // The notice function may be empty here, since neither seller calls for a notice.
    WriteDolaClauseFiles(0, "TEST", keys, text, {});
    WriteSealingClauseFile(0, 2, "TEST", keys);
    EXPECT_EQ(Read(scratch + "\\Sealing Clause (Vendor).rtf"), Crlf(kHeader + PersonRtf("SMITH, JOHN") + "}\n"));
    EXPECT_EQ(Read(scratch + "\\DolaSealingClauseVendor.txt"),
              Crlf(PersonText("Anne Brown") + PersonText("John Smith")));
    EXPECT_EQ(Read(scratch + "\\DolaVendorNames.txt"), Crlf("ANNE BROWN\nJOHN SMITH\n"));
    // The parties text uses the send names, with the byte \xE6 as the break between two parties.
    EXPECT_EQ(text, CString("Ms A Brown\xE6Mr J Smith"));
}

TEST_F(ClauseFiles, AFlaggedBuyerIsLeftOutUnlessItStandsAlone) {
    // Given as 2, 0, 1, the parties come out by their order. Party 0 is flagged and drops out
    // because others stand beside it, which leaves Bea Dee (1) and Carl Dee (2).
    WriteAll({{2, false, "Carl Dee", "C Dee", false, "0", "", 1},
              {0, true, "Flag Party", "F Party", false, "0", "", 2},
              {1, false, "Bea Dee", "B Dee", false, "0", "", 3}});
    EXPECT_EQ(rtf, Crlf(kHeader + PersonRtf("Bea Dee") + PersonRtf("Carl Dee") + "}\n"));
    EXPECT_EQ(clauses, Crlf(PersonText("Bea Dee") + PersonText("Carl Dee")));
    EXPECT_EQ(names, Crlf("BEA DEE\nCARL DEE\n"));

    // With no other party the flag has no effect on the three files, and the send name is in the
    // parties text as well.
    const CString text = WriteAll({{0, true, "Flag Party", "F Party", false, "0", "", 2}});
    EXPECT_EQ(rtf, Crlf(kHeader + PersonRtf("Flag Party") + "}\n"));
    EXPECT_EQ(clauses, Crlf(PersonText("Flag Party")));
    EXPECT_EQ(names, Crlf("FLAG PARTY\n"));
    EXPECT_EQ(text, "F Party");
}

TEST_F(ClauseFiles, NoQualifyingPartyLeavesTheRtfFileWithoutAClause) {
    WriteAll({}, -1);
    // The header and the closing brace are written even with no party, so the file is still a
    // complete RTF document.
    EXPECT_EQ(rtf, Crlf(kHeader + "}\n"));
    EXPECT_EQ(clauses, "");
    EXPECT_EQ(names, "");
    // The one party is number 1, so the selection 9 fits nobody and the result is the same as with
    // no party.
    WriteAll({{0, false, "Ann Lee", "A Lee", false, "0", "", 1}}, 9);
    EXPECT_EQ(rtf, Crlf(kHeader + "}\n"));
}

TEST_F(ClauseFiles, CompanyTypesGiveTheirHeadingsAndLines) {
    // Pieces shared by the RTF clauses below; a change to one changes what is expected for several
    // types.
    const std::string sig = "\\par \\ri0\\tx3402\\tx5804\\adjustright ";
    const std::string heading = "\\par \n\\viewkindf4\\uc1\\pard\\ri0\\keep\\keepn\\nowidctlpar\\lang3081\\f0\\fs20 ";
    const std::string close = "\\par \n\\pard\\nowidctlpar \n";
    const std::string u24(24, '_'), u19(19, '_'), u20(20, '_'), u16(16, '_');
    const std::string date = "\\tab ____/____/____\n";
    // The rtf texts leave out the header and the closing brace, which the loop adds. Types 0 and 1
    // have two signers, 2 and 3 a sole director; 0 and 2 have the seal wording. Type 4 gets a bare
    // marker without a line end, and no name. Blanks and underscores differ between types, for
    // instance 41 underscores in type 2 against 42 in type 3, and must match as they stand.
    struct Case {
        const char* type;
        std::string rtf, text, names;
    } cases[] = {
        {"0",
         heading + "The Common Seal of Acme Pty Ltd (ACN 001) was hereunto affixed in the presence of\n\\par \n\\par \n" +
             sig + u24 + "\\tab " + u19 + date + "\\par Director Sign\\tab Director/Secretary Sign \\tab Date\n\\par \n" +
             sig + u24 + "\\tab " + u19 + "\n\\par Print Full Name \\tab Print Full Name\n" + close,
         "+++NEXT+++\nThe Common Seal of Acme Pty Ltd (ACN 001) was hereunto affixed in the presence of\n\n\n\n" + u20 +
             "   " + u16 + "\nDirector Sign                        Print Full Name\n\n\n" + u20 + "    " + u16 +
             "\nDirector/Secretary Sign        Print Full Name\n",
         "ACME PTY LTD (ACN 001)\n"},
        {"1",
         heading + "Executed by Acme Pty Ltd (ACN 001) by authority of its Directors and pursuant to section 127 of the "
                   "Corporations Law by\n\\par \n\\par \n" +
             sig + u24 + "\\tab " + u20 + date + "\\par Director Sign \\tab Director/Secretary Sign \\tab Date\n\\par \n" +
             sig + u24 + "\\tab " + u19 + "\\par Print Full Name \\tab Print Full Name\n" + close,
         "+++NEXT+++\nExecuted by Acme Pty Ltd (ACN 001) by authority of its Directors and pursuant to section 127 of "
         "the Corporations Law by\n\n\n\n" + u20 + "      " + u16 +
             "\nDirector Sign                           Print Full Name\n\n\n" + u20 + "      " + u16 +
             "\nDirector/Secretary Sign          Print Full Name\n",
         "ACME PTY LTD (ACN 001)\n"},
        {"2",
         heading + "The Common Seal of Acme Pty Ltd (ACN 001) was hereunto affixed in the presence of:\n\\par \n\\par \n" +
             sig + std::string(41, '_') + date + "\\par Sole Director & Sole Secretary Sign \\tab \\tab Date\n\\par \n" +
             sig + u24 + "\\par Print Full Name\n" + close,
         "+++NEXT+++\nThe Common Seal of Acme Pty Ltd (ACN 001) was hereunto affixed in the presence of:\n\n\n\n" +
             std::string(31, '_') + "\nSole Director & Sole Secretary Sign\n\n\n" + u20 + "\nPrint Full Name\n",
         "ACME PTY LTD (ACN 001)\n"},
        {"3",
         heading + "Signed for and on behalf of Acme Pty Ltd (ACN 001) by authority of its sole Director and pursuant "
                   "to section 127 of the Corporations Law by\n\\par \n\\par \n" +
             sig + std::string(42, '_') + date + "\\par Sole Director & Sole Secretary Sign \\tab \\tab Date\n\\par \n" +
             sig + u24 + "\\par Print Full Name\n" + close,
         "+++NEXT+++\nSigned for and on behalf of Acme Pty Ltd (ACN 001) by authority of its sole Director and "
         "pursuant to section 127 of the Corporations Law by\n\n\n\n" +
             std::string(31, '_') + "\nSole Director & Sole Secretary Sign\n\n\n" + u20 + "\nPrint Full Name\n",
         "ACME PTY LTD (ACN 001)\n"},
        {"4", "\\par \n" + close, "+++NEXT+++", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The same three files are written anew in each round, so a case sees nothing of the one
        // before.
        WriteAll({{0, false, "Acme Pty Ltd", "The Directors", true, c.type, "001", 1}});
        EXPECT_EQ(rtf, Crlf(kHeader + c.rtf + "}\n"));
        EXPECT_EQ(clauses, Crlf(c.text));
        EXPECT_EQ(names, Crlf(c.names));
    }

    LetterVariantFirms firms;
    // Firm codes are compared without regard to case: "SHORT" is set here and "short" is passed
    // below.
    firms.ShortExecution = "SHORT";
    SetVariantFirmsForTesting(&firms);
    WriteAll({{0, false, "Acme Pty Ltd", "", true, "2", "001", 1}}, -1, "short");
    EXPECT_EQ(rtf, Crlf(kHeader + cases[2].rtf + "}\n")) << "the short wording leaves type 2 alone";
    WriteAll({{0, false, "Acme Pty Ltd", "", true, "1", "001", 1}}, -1, "short");
    // The line end right after the bracket shows that the words about the Directors and section
    // 127 are gone.
    EXPECT_NE(rtf.find("Executed by Acme Pty Ltd (ACN 001)\r\n"), std::string::npos);
    EXPECT_NE(clauses.find("\nExecuted by Acme Pty Ltd (ACN 001)\r\n"), std::string::npos);
}

TEST_F(ClauseFiles, CorporationsActRefusesASealedType) {
    LetterVariantFirms firms;
    firms.CorporationsAct = "CORP";
    SetVariantFirmsForTesting(&firms);
    // Type 0 is a sealed one. The clause file still gets its marker and the names file a line
    // saying what is wrong, so the refusal shows in the files as well as in the notice.
    WriteAll({{0, false, "Acme Pty Ltd", "", true, "0", "001", 1}}, -1, "CORP");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Bad Company Type - Can only be 2 Director no Seal or Sole Director No Seal.\n\nGo back to  "
                          "Buyer/Seller screen and change it.\n");
    EXPECT_EQ(clauses, "+++NEXT+++");
    EXPECT_EQ(names, Crlf("BAD COMPANY TYPE - GO BACK AND CHANGE TO CORRECT ONE\n"));
    // WriteAll appends to the list, so without this the check after the second call would see the
    // first notice.
    notices.clear();
    WriteAll({{0, false, "Acme Pty Ltd", "", true, "1", "001", 1}}, -1, "CORP");
    EXPECT_TRUE(notices.empty());
    // Searching backwards from position 0 tests that the file begins with this text. This wording
    // has the number without brackets, "ACN 001", while the names file keeps "(ACN 001)".
    EXPECT_EQ(clauses.rfind(Crlf("+++NEXT+++\nExecuted by Acme Pty Ltd ACN 001 in accordance with section 127 of the "
                                 "Corporations Act by being signed by\n\n\n\n"),
                            0),
              0u);
    EXPECT_EQ(names, Crlf("ACME PTY LTD (ACN 001)\n"));
}

TEST_F(ClauseFiles, PartiesTextAndRtfEscaping) {
    // "Mr A & Mrs B Jones" is split at the ampersand into two entries, and the second "C Jones" is
    // dropped as a repeat.
    const CString text = WriteAll({{0, false, "A Jones", "Mr A & Mrs B Jones", false, "0", "", 1},
                                   {1, false, "Smith {Trust}", "C Jones", false, "0", "", 2},
                                   {2, false, "Back\\slash", "C Jones", false, "0", "", 3}});
    // The literal is broken before "C Jones" because C is a hex digit and would be read as part of
    // the \xE6 escape.
    EXPECT_EQ(text, CString("Mr A\xE6Mrs B Jones\xE6" "C Jones"));
    // Left bare, a brace in a name would open or close an RTF group, and a backslash would start a
    // control word.
    EXPECT_NE(rtf.find("\\par Smith \\{Trust\\} \\tab Date"), std::string::npos);
    EXPECT_NE(rtf.find("\\par Back\\\\slash \\tab Date"), std::string::npos);
    EXPECT_NE(clauses.find("Signed by Smith {"), std::string::npos) << "the text files stay as they are";
}

TEST_F(ClauseFiles, ANamesOwnLettersAreEscapedBesideTheBreaks) {
    // A name that holds the byte \xE6 itself would be cut there, so \x1B goes before a name's own
    // \xE6 or \xC6 and before a \x1B; \xF8 needs none. The ampersand still gives a bare break. The
    // third party repeats the second half of the first and is dropped.
    CString text = WriteAll({{0, false, "Caesar Aero", "C\xE6sar \xC6r\xF8 & \xC6sir Pty Ltd", false, "0", "", 1},
                             {1, false, "Odd Esc", "Esc\x1B" "A", false, "0", "", 2},
                             {2, false, "Repeat", "\xC6sir Pty Ltd", false, "0", "", 3}});
    EXPECT_EQ(text, CString("C\x1B\xE6sar \x1B\xC6r\xF8\xE6\x1B\xC6sir Pty Ltd\xE6" "Esc\x1B\x1B" "A"));
    // PartiesTextPlain takes the escapes out again. Its result can no longer be split, as a break
    // and a name's own \xE6 look alike in it.
    EXPECT_EQ(rtfproc::PartiesTextPlain(text.str()), "C\xE6sar \xC6r\xF8\xE6\xC6sir Pty Ltd\xE6" "Esc\x1B" "A");
    // A flagged party standing alone is escaped as well.
    text = WriteAll({{0, true, "Aesir", "\xC6sir & Co", false, "0", "", 1}});
    EXPECT_EQ(text, CString("\x1B\xC6sir\xE6" "Co"));
}

}  // namespace

namespace {

TEST_F(ClauseFiles, BirthDateAndOfficeHoursVariantsChangeThePersonClause) {
    LetterVariantFirms firms;
    // The same code in two variants shows that both can apply to one party.
    firms.BirthDateClause = "BIRTH";
    firms.OfficeHoursPhone = "BIRTH";
    SetVariantFirmsForTesting(&firms);
    WriteAll({{0, false, "Ann Lee", "A Lee", false, "0", "", 1}}, -1, "birth");
    // The birth date comes after the person clause and before the brace that closes the document;
    // the text clause gets no such line.
    EXPECT_EQ(rtf, Crlf(kHeader + PersonRtf("Ann Lee") + "\\par \n\\par Date of Birth  ____/____/____}\n"));
    std::string text = PersonText("Ann Lee");
    // Replaces the 5 characters of "(B/H)"; the rest of the clause must be the same as without the
    // variant.
    text.replace(text.find("(B/H)"), 5, "(9.00am-5.00pm)");
    EXPECT_EQ(clauses, Crlf(text));
}

}  // namespace
