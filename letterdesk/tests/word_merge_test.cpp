// The Word route on a new office: the scan of a template's raw bytes, the data source and the
// settings file against hand-written golden files, the data source numbers in use, the
// company question and the agent-role warning.
#include "letterdesk/letter_settings.h"
#include "letterdesk/merge_table_access.h"
#include "letterdesk/party_pickers.h"
#include "letterdesk/tests/letterdesk_test_office.h"
#include "letterdesk/word_handover.h"
#include "letterdesk/word_merge.h"
#include "core/table_catalog.h"
#include "platform/mfc/file.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace letterdesk;
using mfc::testing::Dialog;

namespace {

// Nine characters, used both as the file's reference and as the key under which SetUp and the
// tests add party and other records.
constexpr const char* kReference = "ABC123007";
constexpr const char* kScratch = "T:\\SCRATCH";
constexpr const char* kTemplate = "T:\\Letters\\Templates\\(ABC) Letter.dot";
constexpr const char* kSellerWarning = "*** Your are not the Sellers's Agent ***\n Are your sure that you want to print";

// The database part of the small catalogue. The full catalogue gives a data source of 1128
// columns, so three rows keep the golden file readable. The last row has neither a Word name nor a
// third name.
constexpr DatabaseFieldRow kRows[] = {
    {3, "RATES__SALEPRICE", "SalePrice", "PPRICE", 0},
    {0, "PROPS__PROPADD", "PropertyAddress", "", 0},
    {3, "PROPS__MODE", "", "", 0},
};

// Opened in binary so that the CRLF line ends are compared byte for byte. A golden file that
// cannot be opened reads as an empty text, so the comparison in the test fails.
std::string Golden(const char* name) {
    std::ifstream in(win::testing::SourcePath(LETTERDESK_GOLDEN) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Text as a word processor stores it in 16-bit characters.
std::string Wide(const std::string& text) {
    // Puts a NUL after each character, low byte first: "ME" becomes 'M', 0, 'E', 0. The scan has
    // to read through these NULs.
    std::string out;
    for (char c : text) out += std::string(1, c) + '\0';
    return out;
}

// Each test gets a new office with one file, a seller, a buyer and a rates record. A test writes
// its template, calls Run and reads the results back from the scratch folder. The catalogues are
// members, so the marks and table handles of one Run can still be looked at afterwards.
class WordMerge : public ::testing::Test {
protected:
    // The scratch folder is made on disk before the setting names it, because the data source and
    // the settings file are written there. A fatal failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(o.office.ready);
        RegisterPartyPickerDialogs();
        std::filesystem::create_directories(o.office.office.Native(kScratch));
        ASSERT_EQ(WriteSettingString("Settings", "scratch", kScratch), 0);
        ASSERT_EQ(WriteSettingString("Settings", "DocumentLocation", o.templateFolder), 0);
        ASSERT_TRUE(o.office.AddFile(kReference));
        ASSERT_GT(AddParty(kVendorTable, {{"NAME", "Sam Seller"}, {"GREETING", "Dear Sir"}}), 0);
        ASSERT_GT(AddParty(kPurchTable, {{"NAME", "Bea Buyer"}}), 0);
        Write(kRatesTable, {{"SALEPRICE", "1234.5"}, {"VSETTFEE", "1650"}, {"VSETTGST", "165"}});
    }
    // Closes the tables of both catalogues even when a test stopped half way, before the office
    // itself is destroyed.
    void TearDown() override {
        CloseMergeTables(catalogue);
        CloseMergeTables(full);
    }
    long AddParty(int table, const filetest::Values& values) { return o.AddParty(table, kReference, values); }
    // ASSERT_TRUE leaves just this helper. A failed write is reported, but the calling test goes
    // on to its next line.
    void Write(int table, const filetest::Values& values) { ASSERT_TRUE(o.WriteRecord(table, kReference, values)); }
    // Stands in for the program's caller. The system date and the generated code are fixed, so the
    // files written do not depend on the day the test runs. The template's name is what follows
    // the last backslash; without a backslash ReverseFind gives -1 and Mid(0) takes the whole
    // path.
    bool Run(MergeCatalogue& c, const CString& path = kTemplate, int copies = 1) {
        const letterdesk::LetterRequest r = o.Request();
        const int date = c.FindField(MergeArray::General, "SYSTEM_DATE");
        c.GeneralMergeFields[size_t(date)].Value = "15 August 2014";
        const int slash = path.ReverseFind('\\');
        return RunWordMerge(r.Mode, path, r.FileReference, r.DatabaseFolder, r.Engine, r.UserFullName, r.FirmName,
                            r.ProgramFolder, path.Mid(slash + 1), r.FirmAddress1, r.FirmAddress2, r.FirmAddress3,
                            r.FirmCode, copies, r.FileYear, "20140815103000", c, groups);
    }
    std::string Scratch(const char* name) { return o.ReadFile(CString(kScratch) + "\\" + name); }
    // Asks the disk whether the file exists, which a read giving an empty text could not settle.
    bool InScratch(const char* name) {
        return std::filesystem::exists(o.office.office.Native(CString(kScratch) + "\\" + name));
    }
    // The names and values rows of the data source, as columns.
    std::vector<std::string> Row(const std::string& source, int line) {
        size_t at = 0;
        for (int i = 0; i < line; ++i) at = source.find("\r\n", at) + 2;
        const std::string row = source.substr(at, source.find("\r\n", at) - at);
        std::vector<std::string> columns;
        for (size_t from = 0; from < row.size();) {
            // Each column stands in quotes and the search finds the quote-comma-quote between two
            // of them. In "a","b" the first hit is at 2, giving a; 2 is added to reach the next
            // opening quote at 4, and the last column ends at the row's closing quote. A value
            // holding that same sequence would be split.
            const size_t end = row.find("\",\"", from);
            columns.push_back(row.substr(from + 1, (end == std::string::npos ? row.size() - 1 : end) - from - 1));
            if (end == std::string::npos) break;
            from = end + 2;
        }
        return columns;
    }
    std::string ValueOf(const std::string& source, const std::string& name) {
        const std::vector<std::string> names = Row(source, 1), values = Row(source, 3);
        for (size_t i = 0; i < names.size() && i < values.size(); ++i)
            if (names[i] == name) return values[i];
        return "<none>";
    }
    // A null handle counts as closed, so this holds both after CloseMergeTables and when no table
    // was opened.
    bool AllClosed(const MergeCatalogue& c) {
        for (DATA4* t : c.MergeTableHandles)
            if (t) return false;
        return true;
    }

    letterdesktest::LetterOffice o;
    // All the party rows but just the three database rows above. `full` is built with the default
    // rows for the tests that need the whole catalogue.
    MergeCatalogue catalogue{std::span<const PartyFieldRow>(PartyMergeFieldRows), kRows};
    MergeCatalogue full;
    RoleGroupTexts groups;
};

TEST_F(WordMerge, TheFixtureTemplateGivesTheGoldenFiles) {
    // Mixes what a template can hold: plain and 16-bit text, the keyword in small letters, an
    // unknown name, and a nested field whose marks 0x13, 0x14 and 0x15 must drop out of the
    // include's path. The last piece is given its length, 3, because a plain literal would end at
    // its first NUL.
    const std::string bytes = "{\\rtf1 {\\field{\\*\\fldinst MERGEFIELD TodaysDate \\@ \"d MMMM yyyy\"}}" +
                              Wide(" MERGEFIELD ReferenceNumber ") +
                              " MERGEFIELD Foo_Bar  MERGEFIELD SELLER_FEE_TOTAL mergefield SellerSettlementFeeTotal "
                              "INCLUDETEXT \"\x13 DOCVARIABLE NORVAPLUSDOC \x14T:\\\\Letters\\\\Templates\x15"
                              "\\\\Name and Address (Vendor).rtf\" " +
                              Wide("INCLUDETEXT \"Sealing Clause (Purchaser).rtf\"") + std::string("\0\0}", 3);
    ASSERT_TRUE(o.WriteFile(kTemplate, bytes));
    // This include is opened and its own field is scanned. The purchaser's sealing clause needs no
    // file, since such includes are counted and not opened.
    ASSERT_TRUE(o.WriteFile(o.templateFolder + "\\Name and Address (Vendor).rtf", "{MERGEFIELD SellersName}"));
    // The included "Name and Address (Vendor)" text sets the seller's role, which raises the
    // question; Yes lets the run go on.
    o.ui.ExpectMessageBox(kSellerWarning, IDYES);
    ASSERT_TRUE(Run(catalogue));
    EXPECT_EQ(Scratch("datasrc1.rtf"), Golden("datasrc1.rtf"));
    EXPECT_EQ(Scratch("wordsettings.dat"), Golden("wordsettings.dat"));
    EXPECT_EQ(o.ui.MessageBoxes().size(), 1u);
    EXPECT_TRUE(AllClosed(catalogue));
}

// No ends the run before the settings file is written, and the tables must be closed on that path
// too.
TEST_F(WordMerge, NoToTheSellerWarningWritesNoSettingsFile) {
    ASSERT_TRUE(o.WriteFile(kTemplate, "INCLUDETEXT \"T:\\\\Letters\\\\Name and Address Only (Vendor).rtf\""));
    // The include names T:\Letters, but its folder is dropped when no DOCVARIABLE is present. The
    // file is looked for in the template folder, so it has to lie here.
    ASSERT_TRUE(o.WriteFile(o.templateFolder + "\\Name and Address Only (Vendor).rtf", ""));
    o.ui.ExpectMessageBox(kSellerWarning, IDNO);
    EXPECT_FALSE(Run(catalogue));
    EXPECT_FALSE(InScratch("wordsettings.dat"));
    EXPECT_TRUE(AllClosed(catalogue));

    // The firm is the seller's agent: nothing is asked.
    Write(kPropsTable, {{"V_SETTCOMP", "TEST"}});
    // Forgets the box of the first run, so that the emptiness check below speaks of the second run
    // alone.
    o.ui.ClearRecords();
    EXPECT_TRUE(Run(catalogue));
    EXPECT_TRUE(o.ui.MessageBoxes().empty());
    EXPECT_TRUE(InScratch("wordsettings.dat"));
}

// Checks the size and order of the full data source, then the rules for single values.
TEST_F(WordMerge, TheFullCatalogue) {
    ASSERT_TRUE(o.WriteFile(kTemplate, "no fields here"));
    Write(kPropsTable, {{"CONVEY", "MARY"}});
    ASSERT_TRUE(Run(full));
    std::string source = Scratch("datasrc1.rtf");
    std::vector<std::string> names = Row(source, 1);
    // 1127 columns come from the catalogue. The last, MISC_MAX, is added by DataSourceText itself,
    // so a new catalogue row changes this number and the indexes below.
    ASSERT_EQ(names.size(), 1128u);
    EXPECT_EQ(names[0], "RATES__SALEEXCL");
    EXPECT_EQ(names[1125].substr(0, 9), "BALANCE__");
    EXPECT_EQ(names[1126], "PROPS_UNCOND");
    EXPECT_EQ(names[1127], "MISC_MAX");
    EXPECT_EQ(Row(source, 3).size(), 1128u);
    // The record holds MARY, yet the field has no column and its value stays empty: with a
    // template that does not use it, it is not gathered.
    EXPECT_EQ(source.find("PROPS__CONVEY"), std::string::npos);
    EXPECT_EQ(full.DatabaseMergeFields[size_t(full.FindField(MergeArray::Database, "PROPS__CONVEY"))].Value, "");
    // A file enters the merge list at its first MERGEFIELD, so a template without one leaves the
    // list empty.
    EXPECT_NE(Scratch("wordsettings.dat").find("\r\nMERGELIST=\r\n"), std::string::npos);

    ASSERT_TRUE(o.WriteFile(kTemplate, "MERGEFIELD SellerGreeting MERGEFIELD PROPS__VENDC MERGEFIELD PROPS__PURCHC"));
    // Only "C" is turned into "Y"; the "N" of the other side passes through as it is.
    Write(kPropsTable, {{"VENDC", "C"}, {"PURCHC", "N"}});
    ASSERT_TRUE(Run(full));
    source = Scratch("datasrc1.rtf");
    EXPECT_EQ(ValueOf(source, "SellerGreeting"), "Sir");
    EXPECT_EQ(ValueOf(source, "PROPS__VENDC"), "Y");
    EXPECT_EQ(ValueOf(source, "PROPS__PURCHC"), "N");
    // The stored "Dear Sir" came out as "Sir". A greeting that does not begin with "Dear" must
    // come out whole.
    Write(kVendorTable, {{"GREETING", "John Smith"}});
    ASSERT_TRUE(Run(full));
    EXPECT_EQ(ValueOf(Scratch("datasrc1.rtf"), "SellerGreeting"), "John Smith");
}

// Word gets the parties text as before: the marks, and the names' own letters without escapes.
TEST_F(WordMerge, ThePartiesTextReachesWordWithoutEscapes) {
    // The " & " between the two names becomes the single byte 0xE6, the mark. The same byte inside
    // the first name is a letter and must come out unchanged, with no escape in front of either.
    Write(kVendorTable, {{"SENDNAME", "C\xE6sar \xC6r\xF8 & \xC6sir Pty Ltd"}});
    ASSERT_TRUE(o.WriteFile(kTemplate, "MERGEFIELD VENDOR__PARTIES"));
    ASSERT_TRUE(Run(catalogue));
    EXPECT_EQ(ValueOf(Scratch("datasrc1.rtf"), "VENDOR__PARTIES"), "C\xE6sar \xC6r\xF8\xE6\xC6sir Pty Ltd");
}

// Covers the settings text by direct calls, then the template folder as a whole run gives it, and
// last the failure to create the file.
TEST_F(WordMerge, SettingsFileLines) {
    ASSERT_TRUE(WriteWordSettings("AB/12    ", "P:\\prog", "(ABC) Letter.dot", "S:\\Letters\\Templates\\(ABC) Letter.dot",
                                  "a.dot,", 2, "T:\\SCRATCH\\datasrc3.rtf", "2014", "20140815103000"));
    const std::string lines = Scratch("wordsettings.dat");
    // Two parts are cut from the template's path, the file name and its folder:
    // S:\Letters\Templates\(ABC) Letter.dot leaves S:\Letters, and the backslash is added again.
    // The slash in the reference becomes "_" while its trailing blanks stay.
    EXPECT_EQ(lines.substr(0, lines.find("\r\n")), "TEMPLATEPATH=S:\\Letters\\");
    EXPECT_NE(lines.find("\r\nCOPIES= 2\r\n"), std::string::npos);
    EXPECT_NE(lines.find("\r\nOUTFILEPATH=AB_12    \r\n"), std::string::npos);

    // Empty texts still give every key, in this fixed order. OUTFILE is the day and month of the
    // office's clock, not an argument.
    ASSERT_TRUE(WriteWordSettings("", "", "", "", "", 3, "", "", ""));
    EXPECT_EQ(Scratch("wordsettings.dat"),
              "TEMPLATEPATH=\\\r\nDATASOURCE=\r\nPATH=\r\nFILE=\r\nOUTFILE=15-Aug\r\nOUTFILEPATH=\r\nMERGELIST=\r\n"
              "COPIES= 3\r\nOPENDATE=\r\nFILEPREFIX=\r\n");

    // The template's own folder, though the last file scanned lies in the scratch folder.
    ASSERT_TRUE(o.WriteFile(kTemplate, "INCLUDETEXT \"DOCVARIABLE NORVAPLUSSCR \\\\Vendor names.rtf\""));
    // The include sends the scan to the scratch folder. The template has no MERGEFIELD of its own,
    // so this file alone is in the merge list.
    ASSERT_TRUE(o.WriteFile(CString(kScratch) + "\\Vendor names.rtf", "MERGEFIELD SellersName"));
    ASSERT_TRUE(Run(catalogue));
    const std::string merged = Scratch("wordsettings.dat");
    EXPECT_EQ(merged.substr(0, merged.find("\r\n")), "TEMPLATEPATH=T:\\Letters\\");
    EXPECT_NE(merged.find("\r\nMERGELIST=Vendor names.rtf,\r\n"), std::string::npos);

    // This comes last because the setting stays changed: with a scratch folder that does not exist
    // the file cannot be created, and the user is told.
    ASSERT_EQ(WriteSettingString("Settings", "scratch", "T:\\missing"), 0);
    o.ui.ExpectMessageBox("Unable to create word settings file. Exit WORD and try again", IDOK);
    EXPECT_FALSE(WriteWordSettings("", "", "", "", "", 1, "", "", ""));
}

// Runs the scan alone, without data source or settings file, except for the unopened include at
// the end.
TEST_F(WordMerge, ScanRules) {
    // All scans share one catalogue, so BeginMerge comes first to start a new merge. EXPECT is
    // used because ASSERT cannot leave a function that returns a value.
    auto scan = [&](const std::string& bytes) {
        TemplateScan s;
        catalogue.BeginMerge();
        EXPECT_TRUE(o.WriteFile(kTemplate, bytes));
        EXPECT_TRUE(ScanWordTemplate(kTemplate, o.templateFolder, kScratch, catalogue, s));
        return s;
    };
    // Known names are matched with their case, so "todaysdate" is unknown while "TodaysDate" is
    // marked. A name ends at the first byte that is no letter, digit, "_" or "-", which cuts
    // Bad"Name to "Bad". The second Foo adds nothing.
    TemplateScan s = scan("MERGEFIELD todaysdate mergefield TodaysDate MERGEFIELD Bad\"Name MERGEFIELD Foo MERGEFIELD Foo");
    ASSERT_EQ(s.UnknownNames.size(), 3u);
    EXPECT_EQ(s.UnknownNames[0], "todaysdate");
    EXPECT_EQ(s.UnknownNames[1], "Bad");
    EXPECT_EQ(s.UnknownNames[2], "Foo");
    EXPECT_EQ(catalogue.GeneralMergeFields[0].State, MERGE_GATHER | MERGE_BY_WORD);
    EXPECT_EQ(s.MergeList, "(ABC) Letter.dot,");

    ASSERT_TRUE(o.WriteFile(o.templateFolder + "\\Part.rtf", "MERGEFIELD BuyersName"));
    ASSERT_TRUE(o.WriteFile(o.templateFolder + "\\Name and Address (Purchaser Settlement Agent).rtf", ""));
    // One template for many rules: a part included twice, the template including itself, an empty
    // part, a scratch file that does not exist and a Dola clause.
    s = scan("INCLUDETEXT \"\\\\Part.rtf\" INCLUDETEXT \"\\\\Part.rtf\" INCLUDETEXT \"\\\\(ABC) Letter.dot\" "
             "MERGEFIELD ASKCOMPANY_V_SETTCOMP INCLUDETEXT \"Name and Address (Purchaser Settlement Agent).rtf\" "
             "INCLUDETEXT \"DOCVARIABLE NORVAPLUSSCR \\\\gone.rtf\" INCLUDETEXT \"Dola Sealing Clause Vendor.txt\"");
    // The empty part is scanned but has no field, so it is in the scanned list and not in this
    // one. The absent scratch file is passed over without a message.
    EXPECT_EQ(s.MergeList, "(ABC) Letter.dot,Part.rtf,");
    EXPECT_EQ(s.ScannedList, CString(kTemplate) + " " + o.templateFolder + "\\Part.rtf " + o.templateFolder +
                                 "\\Name and Address (Purchaser Settlement Agent).rtf ");
    EXPECT_EQ(s.AskRole, "V_SETTCOMP");
    // "Name and Address (Purchaser)" does not match here, because its closing bracket must follow
    // directly.
    EXPECT_EQ(s.IncludeRole, "PA");
    EXPECT_EQ(s.DolaSellers, 1);
    EXPECT_EQ(catalogue.PartyMergeFields[size_t(catalogue.FindField(MergeArray::Party, "VENDOR__COMPFLAG"))].State,
              MERGE_BY_KEY);
    EXPECT_TRUE(s.UnknownNames.empty());

    // A ".fld" beside the template is read in its place.
    ASSERT_TRUE(o.WriteFile("T:\\Letters\\Templates\\(ABC) Letter.fld", "MERGEFIELD FromTheFld"));
    s = scan("MERGEFIELD FromTheDot");
    ASSERT_EQ(s.UnknownNames.size(), 1u);
    EXPECT_EQ(s.UnknownNames[0], "FromTheFld");
    // Taken away again, or the run below would read it and never reach the include in the ".dot".
    std::filesystem::remove(o.office.office.Native("T:\\Letters\\Templates\\(ABC) Letter.fld"));

    ASSERT_TRUE(o.WriteFile(kTemplate, "INCLUDETEXT \"\\\\Missing part.rtf\""));
    o.ui.ExpectMessageBox(
        ("Unable to open merge file " + o.office.office.Native("T:\\Letters\\Templates\\Missing part.rtf")).c_str(), IDOK);
    // An include outside the scratch folder that cannot be read ends the run with one message,
    // before a data source is written.
    EXPECT_FALSE(Run(catalogue));
    EXPECT_EQ(o.ui.MessageBoxes().size(), 1u);
    EXPECT_FALSE(InScratch("datasrc1.rtf"));
}

// A number is taken when a lock file lies beside it or when another process holds the data source
// itself; the run then moves to the next number.
TEST_F(WordMerge, DataSourceNumbersInUse) {
    ASSERT_TRUE(o.WriteFile(kTemplate, "MERGEFIELD SalePrice"));
    ASSERT_TRUE(o.WriteFile(CString(kScratch) + "\\.~lock.datasrc1.rtf#", "x"));
    // The old content shows that a data source in use is left alone and not overwritten.
    ASSERT_TRUE(o.WriteFile(CString(kScratch) + "\\datasrc1.rtf", "kept"));
    ASSERT_TRUE(Run(catalogue));
    EXPECT_EQ(Scratch("datasrc1.rtf"), "kept");
    EXPECT_NE(Scratch("wordsettings.dat").find("DATASOURCE=T:\\SCRATCH\\datasrc2.rtf\r\n"), std::string::npos);

    // Held open exclusively by another process.
    std::filesystem::remove(o.office.office.Native(CString(kScratch) + "\\.~lock.datasrc1.rtf#"));
    const CString held = CString(kScratch) + "\\datasrc1.rtf";
    letterdesktest::OtherProcess other([&] {
        // Static, so the file stays open in the other process after this function has returned,
        // until Release.
        static CFile file;
        return file.Open(held, CFile::modeReadWrite | CFile::shareExclusive) != FALSE;
    });
    ASSERT_TRUE(other.Took());
    ASSERT_TRUE(Run(catalogue));
    // Number 2 is left from the first run but nobody holds it, so it is written again.
    EXPECT_NE(Scratch("wordsettings.dat").find("DATASOURCE=T:\\SCRATCH\\datasrc2.rtf\r\n"), std::string::npos);
    EXPECT_EQ(Scratch("datasrc1.rtf"), "kept");
    other.Release();

    // With a lock file beside each of the numbers 1 to 9 no number is left, and the run fails with
    // a message.
    for (int n = 1; n <= 9; ++n) {
        CString lock;
        lock.Format("%s\\.~lock.datasrc%d.rtf#", kScratch, n);
        ASSERT_TRUE(o.WriteFile(lock, "x"));
    }
    o.ui.ExpectMessageBoxContaining("I am unable to create the Data Source File for this Mail Merge.", IDOK);
    EXPECT_FALSE(Run(catalogue));
    ASSERT_EQ(o.ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(o.ui.MessageBoxes()[0].text.Left(10), "     I am ");
    EXPECT_EQ(o.ui.MessageBoxes()[0].icon(), UINT(MB_ICONEXCLAMATION));
}

// The company chosen in the dialog fills the AskCompany fields. The dialog opens with the code
// from the file's P_SETTCOMP.
TEST_F(WordMerge, TheCompanyQuestion) {
    ASSERT_GT(o.office.Add(kCompanyTable, {{"CODE", "PSA1"}, {"NAME", "Buyer Settlements"}, {"CLASS", "S"},
                                           {"EMAIL", "office@psa.au"}, {"TELMOBI", "0400 111 222"}}),
              0);
    Write(kPropsTable, {{"P_SETTCOMP", "PSA1"}});
    Write(kPurchTable, {{"NAME", "Smith {Trust}"}});
    ASSERT_TRUE(o.WriteFile(kTemplate, "MERGEFIELD ASKCOMPANY_P_SETTCOMP MERGEFIELD AskCompanyEmail "
                                       "MERGEFIELD AskCompanyMobile MERGEFIELD AskCompanyDescription "
                                       "MERGEFIELD BuyersName"));
    CString shown;
    o.ui.OnDialog<CGetCompanyCode>([&](Dialog& d, CGetCompanyCode&) {
        // Posted messages are run before the text is read, so that work the dialog puts off until
        // it is shown has been done.
        o.ui.RunPostedMessages();
        shown = d.Text(1002);
        d.Ok();
    });
    ASSERT_TRUE(Run(full));
    EXPECT_EQ(shown, "PSA1");
    const std::string source = Scratch("datasrc1.rtf");
    EXPECT_EQ(ValueOf(source, "AskCompanyEmail"), "office@psa.au");
    EXPECT_EQ(ValueOf(source, "AskCompanyMobile"), "0400 111 222");
    // The company's class "S" reaches the letter as a description. The ASKCOMPANY field that
    // raised the question gets a column with an empty value.
    EXPECT_EQ(ValueOf(source, "AskCompanyDescription"), "Settlement Agent");
    EXPECT_EQ(ValueOf(source, "ASKCOMPANY_P_SETTCOMP"), "");
    EXPECT_EQ(ValueOf(source, "BuyersName"), "Smith \\{Trust\\}");

    // The first run left a settings file. It is removed so that its absence below shows that the
    // cancelled run wrote none.
    std::filesystem::remove(o.office.office.Native(CString(kScratch) + "\\wordsettings.dat"));
    o.ui.OnDialog<CGetCompanyCode>([&](Dialog& d, CGetCompanyCode&) { d.Cancel(); });
    EXPECT_FALSE(Run(full));
    EXPECT_FALSE(InScratch("wordsettings.dat"));
    EXPECT_TRUE(AllClosed(full));
}

// The Word rules double a backslash, so C:\{x} first becomes C:\\{x} and then gets one backslash
// before each brace. In the other order the backslashes added for the braces would be doubled as
// well.
TEST(DataSourceValues, BracesAreEscapedAfterTheWordRules) {
    EXPECT_EQ(DataSourceValue("Smith {Trust}", 0), "Smith \\{Trust\\}");
    EXPECT_EQ(DataSourceValue("C:\\{x}", 0), "C:\\\\\\{x\\}");
    EXPECT_EQ(DataSourceValue("Dear {Sir}", STYLE_DEAR), "\\{Sir\\}");
}

}  // namespace
