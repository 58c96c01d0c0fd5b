// CSV export read back by the project's own CSV reader, field lookup, the users-row
// helpers and the protected storage of secrets.
#include "core/record_helpers.h"
#include "core/stored_secrets.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/tests/support/spreadsheet_import.h"
#include "core/user_message.h"
#include "platform/win/csv_reader.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// An in-memory grid that stands in for a list on screen. Tests fill the two vectors directly.
// Indexes are zero-based and unchecked, so a caller has to stay within the counts.
class TableGrid : public CsvGridSource {
public:
    std::vector<CString> columns;
    std::vector<std::vector<CString>> records;
    int ColumnCount() const override { return int(columns.size()); }
    CString ColumnCaption(int c) const override { return columns[size_t(c)]; }
    int RecordCount() const override { return int(records.size()); }
    // The count comes from the record itself, not from the columns, so a record may be empty or
    // longer than the headings; tests below use both.
    int ItemCount(int r) const override { return int(records[size_t(r)].size()); }
    CString ItemText(int r, int i) const override { return records[size_t(r)][size_t(i)]; }
};

// The fixture makes no table of its own: tests that need users call MakeUsers first and then
// AddUser. Record numbers start at 1 and follow the order of the AddUser calls, and the tests rely
// on that when they name a row by number.
class RecordHelpers : public ::testing::Test {
protected:
    void MakeUsers() {
        // The order of the fields matters: the lookup test expects their positions, counted from
        // 1.
        ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10},
                                                          {"USERJOBNO", 'C', 9},
                                                          {"USERLOG", 'L', 1},
                                                          {"INACTIVE", 'L', 1}}));
    }
    void AddUser(const char* name, const char* log, const char* inactive = "F") {
        ASSERT_TRUE(office.AppendRow(office.dataDir + "\\users.dbf",
                                     {{"USERNAME", name}, {"USERLOG", log}, {"INACTIVE", inactive}}));
    }
    // Reads one field through a separate open of the table, so it sees what is in the file and not
    // a helper's own buffer. The text is copied before d4close, because f4str returns a pointer
    // into the library's memory. It comes back blank-padded to the field width. The record and the
    // field must exist.
    CString UserField(long record, const char* field) {
        DATA4* d = d4open(office.Builder(), office.dataDir + "\\users.dbf");
        d4go(d, record);
        CString text = f4str(d4field(d, field));
        d4close(d);
        return text;
    }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    // Built from office, so it has to be declared after it; it is then also destroyed first.
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
};

TEST_F(RecordHelpers, GridCsvReadsBackValueForValue) {
    TableGrid grid;
    grid.columns = {"File", "Say \"hi\"", "Amount, $"};
    // The second record mixes both kinds of line break. CR LF must become one " - ", not two, and
    // a lone LF gives the same.
    grid.records = {{"12/3456", "Smith, John & Mary", "1,234.50"},
                    {"line one\r\nline two\nthree", "\"quoted\"", ""}};
    CString path = "T:\\scratch\\grid.csv";
    ASSERT_EQ(ExportGridToCsv(path, grid), 0);

    std::ifstream in(office.Native(path), std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    // The bytes are compared before any reader is involved: each value is quoted and followed by a
    // comma, even the last of a line, and quotes inside a value are doubled.
    EXPECT_EQ(raw.str(),
              "\"File\",\"Say \"\"hi\"\"\",\"Amount, $\",\r\n"
              "\"12/3456\",\"Smith, John & Mary\",\"1,234.50\",\r\n"
              "\"line one - line two - three\",\"\"\"quoted\"\"\",\"\",\r\n");

    COXCsvFile csv;
    ASSERT_TRUE(csv.Open(path));
    ASSERT_TRUE(csv.ReadHeadings(3));
    EXPECT_EQ(csv.Headings()[1], "Say \"hi\"");
    EXPECT_EQ(csv.Headings()[2], "Amount, $");
    ASSERT_TRUE(csv.ReadLine());
    EXPECT_EQ(csv.Column(1), "Smith, John & Mary");
    EXPECT_EQ(csv.Column(2), "1,234.50");
    ASSERT_TRUE(csv.ReadLine());
    EXPECT_EQ(csv.Column(0), "line one - line two - three");
    EXPECT_EQ(csv.Column(1), "\"quoted\"");
}

TEST_F(RecordHelpers, GridCsvResults) {
    TableGrid grid;
    grid.columns = {"A"};
    grid.records = {{}};
    // The results tell the failures apart: 1 for an empty path, 2 for a file that cannot be
    // created, 0 for success.
    EXPECT_EQ(ExportGridToCsv("", grid), 1);
    EXPECT_EQ(ExportGridToCsv("T:\\no such folder\\x.csv", grid), 2);
    CString path = "T:\\scratch\\one.csv";
    { std::ofstream(office.Native(path)) << "old content that is longer\n"; }
    // The file already holds a longer text, so the export has to truncate it; otherwise the old
    // tail would remain after the new lines.
    ASSERT_EQ(ExportGridToCsv(path, grid), 0);
    std::ifstream in(office.Native(path), std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    EXPECT_EQ(raw.str(), "\"A\",\r\n\r\n") << "a record without items is an empty line";
}

TEST_F(RecordHelpers, CsvPairTrimsBothValues) {
    // The first string starts with a value in it, which shows that the helper appends to both
    // strings and does not replace them.
    CString first = "\"x\",", second;
    AppendCsvPair(first, second, "  Name ", "\tSmith  ");
    EXPECT_EQ(first, "\"x\",\"Name\",");
    EXPECT_EQ(second, "\"Smith\",");
    AppendCsvPair(first, second, "Mill", " The \"Old\" Mill ");
    EXPECT_EQ(second, "\"Smith\",\"The \"\"Old\"\" Mill\",") << "quotes inside a value are doubled";
}

TEST_F(RecordHelpers, NoValueTheWritersPutInACsvImportsAsAFormula) {
    // The first character decides: =, +, -, @, tab and carriage return get a leading apostrophe. A
    // minus is excepted when the whole value is an amount or a row of dashes, so -1+1 is guarded
    // and -1,234.50 is not. An = further inside a text does not count.
    struct Case {
        const char* value;
        const char* written;  // between the quotes, quotes doubled
    } cases[] = {
        {"=1+1", "'=1+1"},
        {"=HYPERLINK(\"http://x.example/\",\"Click\")", "'=HYPERLINK(\"\"http://x.example/\"\",\"\"Click\"\")"},
        {"=WEBSERVICE(\"http://x.example/\")", "'=WEBSERVICE(\"\"http://x.example/\"\")"},
        {"+1+1", "'+1+1"},
        {"-1+1", "'-1+1"},
        {"@SUM(1,2)", "'@SUM(1,2)"},
        {"\t=1+1", "'\t=1+1"},
        {"\r=1+1", "'\r=1+1"},
        {"-1,234.50", "-1,234.50"},  // an amount stays a number
        {"-----------", "-----------"},  // and a total's rule stays a rule
        {"12/3456", "12/3456"},
        {"Smith = Jones", "Smith = Jones"},
    };
    TableGrid grid;
    // Headings pass through the same guard as values, hence a formula as the first caption.
    grid.columns = {"=1+1", "Name"};
    grid.records.push_back({});
    CString first, second;
    for (const Case& c : cases) {
        grid.records.back().push_back(c.value);
        AppendCsvPair(first, second, CString("  ") + c.value, c.value);
    }
    // The trim would take away the tab that defused the value: the guard comes after it.
    AppendCsvPair(first, second, "\t=2+2", " @SUM(1,2) ");
    // The tab is trimmed first, leaving =2+2, and only then is the apostrophe added. In the
    // reverse order the value would start with an apostrophe and keep its tab.
    EXPECT_EQ(first.Right(8), "\"'=2+2\",");
    EXPECT_EQ(second.Right(13), "\"'@SUM(1,2)\",");

    const CString gridPath = "T:\\scratch\\grid.csv";
    ASSERT_EQ(ExportGridToCsv(gridPath, grid), 0);
    std::ifstream in(office.Native(gridPath), std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    std::string expected = "\"'=1+1\",\"Name\",\r\n";
    for (const Case& c : cases) expected += std::string("\"") + c.written + "\",";
    EXPECT_EQ(raw.str(), expected + "\r\n");
    const std::string pairPath = office.Native("T:\\scratch\\pair.csv");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the import opens it.
    std::ofstream(pairPath, std::ios::binary) << first << "\r\n" << second << "\r\n";

    const coretest::SpreadsheetImport sheet = coretest::ImportCsv({office.Native(gridPath), pairPath});
    // The byte comparisons above have already run by now; without LibreOffice only the checks on
    // the real import are skipped.
    if (!coretest::HaveSpreadsheet()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_TRUE(sheet.ran);
    EXPECT_EQ(sheet.formulas, std::vector<std::string>{});
    // An import that read nothing would also show no formulas. Twelve cases demand at least 24
    // text cells, which rules that out.
    EXPECT_GE(sheet.texts.size(), 2 * std::size(cases));
}

TEST_F(RecordHelpers, FieldsAreFoundInCapitals) {
    MakeUsers();
    DATA4* t = nullptr;
    ASSERT_EQ(OpenTable(*doc, &t, kUsersTable, 0), 1);
    struct Case { const char* name; int index; };
    // Positions count from 1, so 0 is free to mean that the field is absent.
    for (const Case& c : {Case{"username", 1}, Case{"UserLog", 3}, Case{"INACTIVE", 4}, Case{"NOPE", 0}}) {
        EXPECT_EQ(FieldIndexByName(t, c.name), c.index) << c.name;
        EXPECT_EQ(TableHasField(t, c.name), c.index ? 1 : 0);
    }
    d4close(t);
    EXPECT_EQ(TableHasField(nullptr, "USERNAME"), 0);
    EXPECT_EQ(FieldIndexByName(nullptr, "USERNAME"), 0);
}

TEST_F(RecordHelpers, JobNumberGoesToTheLoggedOnUsersRow) {
    MakeUsers();
    AddUser("ANNE", "T");
    AddUser("BOB", "T");
    // The row is chosen by record number, not by user name: 2 is BOB, and ANNE's row must stay
    // blank.
    doc->m_logonUserRecord = 2;
    SetUserJobNumber(*doc, "12/3456");
    EXPECT_EQ(UserField(2, "USERJOBNO"), "12/3456  ");
    EXPECT_EQ(UserField(1, "USERJOBNO"), "         ");
    EXPECT_TRUE(boxes.boxes.empty());

    // The table has only two records, so 9 cannot be reached. The failure gives two boxes, and the
    // lock message is the second.
    doc->m_logonUserRecord = 9;
    SetUserJobNumber(*doc, "99/0001");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_EQ(boxes.boxes[1].text, "Unable to lock user file");
}

TEST_F(RecordHelpers, LoggedOnUsersAreAskedAbout) {
    MakeUsers();
    AddUser("ME", "T");
    AddUser("GONE", "T", "T");   // inactive
    AddUser("**********", "T");  // the status record
    AddUser("ANNE", "F");
    doc->SetUserName("ME");
    // False means that nobody else is logged on and the caller may go on; true means stop.
    EXPECT_FALSE(CheckNoUsersLoggedOn(*doc));
    EXPECT_TRUE(boxes.boxes.empty()) << "only this user and rows that never count";

    AddUser("BOB", "T");
    AddUser("CARL", "T");
    // Answers are used in the order queued: Yes for BOB, No for CARL. The third box is the refusal
    // that follows the No.
    boxes.Answer(IDYES);
    boxes.Answer(IDNO);
    EXPECT_TRUE(CheckNoUsersLoggedOn(*doc));
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text,
              "User BOB is shown as still logged on.\nIf they have really logged off then then press OK so I can continue.");
    EXPECT_EQ(boxes.boxes[0].type & MB_TYPEMASK, UINT(MB_YESNO));
    EXPECT_EQ(boxes.boxes[2].text, "Cannot continue while this user still logged on");
    EXPECT_EQ(UserField(5, "USERLOG"), "F") << "Yes clears BOB";
    EXPECT_EQ(UserField(6, "USERLOG"), "T") << "No leaves CARL";

    boxes.Clear();
    // BOB's flag was cleared in the run before, so only CARL is asked about, and a single Yes is
    // enough to let the caller continue.
    boxes.Answer(IDYES);
    EXPECT_FALSE(CheckNoUsersLoggedOn(*doc));
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(UserField(6, "USERLOG"), "F");
}

TEST_F(RecordHelpers, SecretsRoundTripOnlyInProtectedForm) {
    CString stored, plain;
    ASSERT_TRUE(ProtectStoredSecret(*doc, "ftp-pass", stored));
    EXPECT_NE(stored, "ftp-pass");
    EXPECT_EQ(stored.Find("ftp-pass"), -1);
    ASSERT_TRUE(RevealStoredSecret(*doc, stored + "   ", plain)) << "fields come back blank-padded";
    EXPECT_EQ(plain, "ftp-pass");

    // Another session of the office reverses it through the same key file.
    auto other = office.NewSession();
    ASSERT_TRUE(RevealStoredSecret(*other, stored, plain));
    EXPECT_EQ(plain, "ftp-pass");

    // The replacement differs from whatever character stands there, A becoming B and anything else
    // A, so the text is certain to be changed.
    CString tampered = stored;
    tampered.SetAt(tampered.GetLength() - 3, tampered[tampered.GetLength() - 3] == 'A' ? 'B' : 'A');
    EXPECT_FALSE(RevealStoredSecret(*doc, tampered, plain));
    EXPECT_FALSE(RevealStoredSecret(*doc, "clear text", plain)) << "clear text is never taken as a secret";
    // plain still held ftp-pass from the successful call, so a failed reveal must clear the output
    // and not leave the earlier secret in it.
    EXPECT_TRUE(plain.IsEmpty());
    ASSERT_TRUE(ProtectStoredSecret(*doc, "", stored));
    EXPECT_TRUE(stored.IsEmpty());

    // Identity document names: protected, an older office's complement, or clear text.
    ASSERT_TRUE(ProtectStoredSecret(*doc, "AB-scan.pdf", stored));
    EXPECT_EQ(RevealDocumentName(*doc, stored + "  "), "AB-scan.pdf");
    // A damaged protected name gives nothing; it must not fall through and be shown as if it were
    // clear text.
    EXPECT_EQ(RevealDocumentName(*doc, tampered), "");
    CString complemented;
    // Each byte is inverted: the letter O, 0x4F, becomes 0xB0. The cast to unsigned char keeps the
    // inversion within one byte value. Plain ASCII always turns into bytes of 0x80 and above.
    for (char c : std::string("OLD.PDF")) complemented += static_cast<char>(~static_cast<unsigned char>(c));
    EXPECT_EQ(RevealDocumentName(*doc, complemented + "   "), "OLD.PDF");
    // A name in neither stored form is returned as it stands, less the surrounding blanks.
    EXPECT_EQ(RevealDocumentName(*doc, " A1234567  "), "A1234567");
    EXPECT_EQ(RevealDocumentName(*doc, ""), "");
}

}  // namespace
