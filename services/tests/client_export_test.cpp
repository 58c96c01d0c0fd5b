// The client-list export on fixture files: which sides give lines and in which order, the
// flagged party, the agent's values or their empty run, the header, quoting as an RFC 4180
// reader reads it back, a buyer table laid out unlike the seller table, the failures, and
// command 32841 with its question and count message.
#include "services/client_export.h"

#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/tests/support/spreadsheet_import.h"
#include "platform/win/csv_reader.h"
#include "platform/win/system.h"
#include "platform/xbase/xbase.h"
#include "services/ui/install.h"
#include "services/tests/services_office.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace services;
using servicestest::kClientsTable;
using servicestest::ServicesOffice;
using servicestest::Values;

// The file read back: the raw bytes and the lines through the program's RFC 4180 reader.
struct ClientList {
    // Kept beside the parsed values because the reader takes the quoting and line ends away, and
    // some tests check exactly those bytes.
    std::string raw;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> lines;
};

// Sets up an office with two agents as clients, and offers helpers to add files and parties, run
// the export and read the result back. The column counts are taken once at the start; Value uses
// them to find where each table's part of a line begins.
class ClientExport : public ::testing::Test {
protected:
    ClientExport() {
        // Must come before ClientListCsvPath, which builds the path from this variable. The
        // destructor removes the variable again.
        SetEnvironmentVariableA("APPDATA", "T:\\appdata");
        path = ClientListCsvPath();
        sellerFields = FieldCount(kVendorTable);
        fileFields = FieldCount(kPropsTable);
        clientFields = FieldCount(kClientsTable);
        // AGT12 begins with AGT1, so a prefix match on the agent code could bring up "Wrong
        // Realty".
        o.Client("AGT1", "", "REAL ESTATE", "", {{"NAME", "Hill Realty"}});
        o.Client("AGT12", "", "OTHER", "", {{"NAME", "Wrong Realty"}});
    }
    ~ClientExport() override { SetEnvironmentVariableA("APPDATA", nullptr); }

    // A table that does not open counts as 0 fields. The handle is closed at once, so it cannot
    // stand in the way of the export.
    int FieldCount(int table) {
        DATA4* t = d4open(o.Builder(), o.TablePath(table));
        const int n = t ? d4numFields(t) : 0;
        if (t) d4close(t);
        return n;
    }
    // A settlement file with the agents of both sides.
    void File(const CString& reference, const CString& sellerAgent, const CString& buyerAgent,
              const CString& sellerRealEstate = "", const CString& buyerRealEstate = "", const Values& more = {}) {
        Values v{{"V_SETTCOMP", sellerAgent}, {"P_SETTCOMP", buyerAgent}, {"V_REALCOMP", sellerRealEstate},
                 {"P_REALCOMP", buyerRealEstate}, {"PROPADD", reference + " Hay Street"}};
        // Extra values come after the defaults and win when a name occurs twice: a PROPADD given
        // by the caller replaces the Hay Street address.
        for (const auto& m : more) v.push_back(m);
        // A failed ASSERT leaves just this helper, not the calling test, and it needs a function
        // that returns void.
        ASSERT_TRUE(o.AddFile(reference, v));
    }
    // Returns the record number of the new row, so a test can go back to it to delete it or
    // compare it.
    long Party(int table, const CString& reference, const CString& name, bool flagged, const Values& more = {}) {
        Values v{{"REFNUM", reference}, {"NAME", name}, {"FLAG", flagged ? "T" : "F"}};
        for (const auto& m : more) v.push_back(m);
        return o.Add(table, v);
    }
    // Reads the list twice: first as bytes, then through the CSV reader. If the file does not open
    // there, the header and lines stay empty, and callers check the number of lines before they
    // index into them.
    ClientList Read() {
        ClientList list;
        std::ifstream in(o.office.Native(path), std::ios::binary);
        std::stringstream raw;
        raw << in.rdbuf();
        list.raw = raw.str();
        COXCsvFile csv;
        if (!csv.Open(path)) return list;
        if (csv.ReadHeadings(1)) list.header = csv.Headings();
        bool empty = false;
        // Reading ends at the first empty line or at the end of the file, whichever comes first.
        while (csv.ReadLine(&empty) && !empty) {
            std::vector<std::string> line;
            for (int c = 0; c < csv.ColumnCount(); ++c) line.push_back(csv.Column(c));
            list.lines.push_back(line);
        }
        return list;
    }
    // A value of a line by its part (0 party, 1 file, 2 agent) and field name.
    std::string Value(const ClientList& list, size_t line, int part, const std::string& name) {
        // Names such as NAME and REFNUM occur in more than one part, so a search over the whole
        // header would stop at the wrong column. The parts follow each other: with 3 seller fields
        // and 4 file fields, the agent's part would begin at column 7.
        const int first = part == 0 ? 0 : part == 1 ? sellerFields : sellerFields + fileFields;
        const int count = part == 0 ? sellerFields : part == 1 ? fileFields : clientFields;
        for (int c = first; c < first + count; ++c)
            if (list.header[size_t(c)] == name) return list.lines[line][size_t(c)];
        // A wrong name marks the test as failed but lets it go on; the "?" then also fails the
        // caller's comparison.
        ADD_FAILURE() << "no field " << name << " in part " << part;
        return "?";
    }
    ClientExportResult Export(int& lines) { return ExportClientList(*o.doc, path, lines); }

    ServicesOffice o;
    // The path in its Windows form, as the export takes it. Direct file access in the tests goes
    // through o.office.Native first.
    CString path;
    int sellerFields = 0, fileFields = 0, clientFields = 0;
};

TEST_F(ClientExport, PathIsUnderAppDataWithBackslashesCollapsed) {
    EXPECT_EQ(path, "T:\\appdata\\Settlement\\ClientList.csv");
    // The value now ends in two backslashes, and joining the folder name adds to the run; the
    // result still has a single one there.
    SetEnvironmentVariableA("APPDATA", "T:\\appdata\\\\");
    EXPECT_EQ(ClientListCsvPath(), "T:\\appdata\\Settlement\\ClientList.csv");
}

TEST_F(ClientExport, SidesActedForGiveTheBuyerThenTheSeller) {
    // A side gets a line when its settlement agent is DEMO and it has a flagged party. The two
    // sides name different real estate agents here, so a mix-up of the two codes would show in the
    // agent columns.
    File("2025/10", "DEMO", "DEMO", "NOPE", "AGT1");  // both sides, the seller's agent unknown
    File("2025/11", "OTHER", "OTHER", "AGT1", "AGT1");  // neither
    File("2025/12", "DEMO", "OTHER", "AGT1");           // the seller only, not flagged
    // AGT is the beginning of both AGT1 and AGT12, so an empty agent here shows that the code has
    // to match in full.
    File("2025/13", "OTHER", "DEMO", "", "AGT");        // the buyer only; "AGT" is no client
    Party(kPurchTable, "2025/10", "BUYER TEN", true);
    Party(kVendorTable, "2025/10", "SELLER TEN", true);
    Party(kPurchTable, "2025/11", "BUYER ELEVEN", true);
    Party(kVendorTable, "2025/11", "SELLER ELEVEN", true);
    // The office acts for this seller, but without a flagged party the side gives no line at all.
    Party(kVendorTable, "2025/12", "SELLER TWELVE", false);
    // The unflagged buyer is added first, so taking the first party of the file instead of the
    // flagged one would give the wrong name.
    Party(kPurchTable, "2025/13", "SECOND BUYER", false);
    Party(kPurchTable, "2025/13", "MAIN BUYER", true);
    int lines = 0;
    ASSERT_EQ(Export(lines), ClientExportResult::Written);
    // Two lines from 2025/10, none from 2025/11 and 2025/12, and one from 2025/13.
    EXPECT_EQ(lines, 3);
    ClientList list = Read();
    ASSERT_EQ(list.lines.size(), 3u);
    struct Expected {
        const char* party;
        const char* file;
        const char* agent;
    };
    const Expected expected[] = {{"BUYER TEN", "2025/10", "Hill Realty"},
                                 {"SELLER TEN", "2025/10", ""},
                                 {"MAIN BUYER", "2025/13", ""}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Value(list, i, 0, "NAME"), expected[i].party) << i;
        EXPECT_EQ(Value(list, i, 1, "REFNUM"), expected[i].file) << i;
        EXPECT_EQ(Value(list, i, 2, "NAME"), expected[i].agent) << i;
        EXPECT_EQ(list.lines[i].size(), list.header.size()) << "every line fills every column";
    }
    // An unknown agent: one empty value per client field.
    for (int c = sellerFields + fileFields; c < int(list.header.size()); ++c) EXPECT_EQ(list.lines[1][size_t(c)], "");
}

TEST_F(ClientExport, HeaderNamesSellerFileAndClientFieldsInTableOrder) {
    File("2025/02", "OTHER", "OTHER");
    // Has to exist before the export runs, since it records the progress windows opened during its
    // lifetime.
    coretest::ProgressRecorder progress;
    int lines = 0;
    ASSERT_EQ(Export(lines), ClientExportResult::Written);
    // Neither side is acted for, so no line is written, yet the header still is.
    EXPECT_EQ(lines, 0);
    ASSERT_EQ(progress.log.windows.size(), 1u);
    const coretest::ProgressLog::Window& window = progress.log.windows[0];
    EXPECT_EQ(window.title, "Processing Buyer/Seller File");
    EXPECT_EQ(window.texts, (std::vector<CString>{"Please wait while the Buyer/Seller files are processed......."}));
    EXPECT_EQ(window.upper, 2) << "one step per settlement file";
    EXPECT_EQ(window.steps, 2);
    ClientList list = Read();
    std::vector<std::string> names;
    // The casts give the braced list one element type, which the loop needs.
    for (int table : {int(kVendorTable), int(kPropsTable), kClientsTable}) {
        DATA4* t = d4open(o.Builder(), o.TablePath(table));
        ASSERT_NE(t, nullptr);
        // d4fieldJ counts from 1, not 0. The names are copied into strings, so they outlive the
        // d4close below.
        for (short j = 1; j <= d4numFields(t); ++j) names.push_back(f4name(d4fieldJ(t, j)));
        d4close(t);
    }
    EXPECT_EQ(list.header, names);
    EXPECT_TRUE(list.lines.empty());
    // The extra 3 characters are the two quotes and the comma: a name of 6 letters takes up 9.
    // This shows that header names are quoted even when nothing in them calls for it.
    EXPECT_EQ(list.raw.substr(0, names[0].size() + 3), "\"" + names[0] + "\",") << list.raw.substr(0, 40);
}

TEST_F(ClientExport, ValuesAreTrimmedQuotedAndReadBackWhole) {
    // Outer blanks, inner quotes and a comma in one value: the blanks must go, and the other two
    // must come back unchanged.
    File("2025/20", "DEMO", "", "AGT1", "", {{"PROPADD", "  The \"Old\" Mill, Subiaco  "}});
    Party(kVendorTable, "2025/20", "  SMITH, Jo  ", true);
    int lines = 0;
    ASSERT_EQ(Export(lines), ClientExportResult::Written);
    ClientList list = Read();
    ASSERT_EQ(list.lines.size(), 1u);
    EXPECT_EQ(Value(list, 0, 1, "PROPADD"), "The \"Old\" Mill, Subiaco");
    EXPECT_EQ(Value(list, 0, 0, "NAME"), "SMITH, Jo");
    // In the file itself each inner quote is doubled, which the parsed value above cannot show.
    EXPECT_NE(list.raw.find("\"The \"\"Old\"\" Mill, Subiaco\""), std::string::npos);
    // CR LF after every line, no comma before it.
    EXPECT_EQ(list.raw.substr(list.raw.size() - 2), "\r\n");
    EXPECT_EQ(list.raw.find(",\r\n"), std::string::npos);
    // One for the header and one for the single line. The equal count of carriage returns, with no
    // line break inside a value, fits a CR LF pair at each end.
    EXPECT_EQ(std::count(list.raw.begin(), list.raw.end(), '\n'), 2);
    EXPECT_EQ(std::count(list.raw.begin(), list.raw.end(), '\r'), 2);
}

TEST_F(ClientExport, ATypedFormulaOpensAsTextInASpreadsheet) {
    // A spreadsheet would evaluate a cell that starts with an equals sign. The leading apostrophe
    // expected below keeps it as text.
    File("2025/21", "DEMO", "", "AGT1", "", {{"PROPADD", "=HYPERLINK(\"http://x.example/\",\"Open\")"}});
    // The tab hides the equals sign from a check of the first character. Trimming therefore has to
    // come before the check, which gives '=1+1 with the tab gone.
    Party(kVendorTable, "2025/21", "\t=1+1", true);
    int lines = 0;
    ASSERT_EQ(Export(lines), ClientExportResult::Written);
    ClientList list = Read();
    ASSERT_EQ(list.lines.size(), 1u);
    EXPECT_EQ(Value(list, 0, 1, "PROPADD"), "'=HYPERLINK(\"http://x.example/\",\"Open\")");
    EXPECT_EQ(Value(list, 0, 0, "NAME"), "'=1+1");
    const coretest::SpreadsheetImport sheet = coretest::ImportCsv({o.office.Native(path)});
    // The checks on the file's own text have already run by now, so a machine without the program
    // skips just the spreadsheet part.
    if (!coretest::HaveSpreadsheet()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_TRUE(sheet.ran);
    EXPECT_EQ(sheet.formulas, std::vector<std::string>{});
}

TEST_F(ClientExport, DeletedFilesAndPartiesAreLeftOut) {
    File("2025/30", "DEMO", "", "", "");
    File("2025/31", "DEMO", "", "", "");
    // Flagged and added before KEPT, so a search that ignored the deletion mark would settle on
    // this row.
    const long gone = Party(kVendorTable, "2025/30", "GONE", true);
    Party(kVendorTable, "2025/30", "KEPT", true);
    Party(kVendorTable, "2025/31", "FILE GONE", true);
    DATA4* t = d4open(o.Builder(), o.TablePath(kVendorTable));
    d4go(t, gone);
    // d4delete only marks the record. The row stays in the table, and the export has to pass over
    // it.
    d4delete(t);
    d4close(t);
    t = d4open(o.Builder(), o.TablePath(kPropsTable));
    for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1))
        if (CString(f4str(d4field(t, "REFNUM"))).TrimRight() == "2025/31") d4delete(t);
    d4close(t);
    int lines = 0;
    ASSERT_EQ(Export(lines), ClientExportResult::Written);
    ClientList list = Read();
    ASSERT_EQ(list.lines.size(), 1u);
    EXPECT_EQ(Value(list, 0, 0, "NAME"), "KEPT");
}

TEST_F(ClientExport, FlaggedPartyIsTheFirstFlaggedOfTheFile) {
    Party(kVendorTable, "2025/40", "UNFLAGGED", false);
    const long first = Party(kVendorTable, "2025/40", "FIRST", true);
    // The FLAG given last replaces the T set by Party. Both ways of writing true then stand in the
    // table, behind the record that should be found.
    Party(kVendorTable, "2025/40", "SECOND", true, {{"FLAG", "Y"}});
    // Shares its first seven characters with 2025/40. The blanks after the key in the search below
    // keep the two apart.
    Party(kVendorTable, "2025/401", "LONGER KEY", true);
    DATA4* t = d4open(o.Builder(), o.TablePath(kVendorTable));
    const CString index = o.office.dataDir + "\\vededove\\vendor.mdx";
    // d4index finds an index file that is already open on this table; i4open is called just when
    // there is none.
    if (!d4index(t, index)) ASSERT_NE(i4open(t, index), nullptr);
    // The search follows the selected tag, so REF_TAG has to be chosen before FindFlaggedParty is
    // called.
    d4tagSelect(t, d4tag(t, "REF_TAG"));
    EXPECT_TRUE(FindFlaggedParty(t, "2025/40  "));
    EXPECT_EQ(d4recNo(t), first);
    EXPECT_FALSE(FindFlaggedParty(t, "2025/41  ")) << "an absent key";
    d4close(t);
}

TEST_F(ClientExport, BuyerValuesGoUnderTheirOwnNames) {
    // A buyer table with its fields turned round and without EMAIL.
    DATA4* t = d4open(o.Builder(), o.TablePath(kPurchTable));
    ASSERT_NE(t, nullptr);
    FIELD4INFO* info = d4fieldInfo(t);
    std::vector<FIELD4INFO> fields;
    // The array ends with an entry whose name is null. That entry is not copied, so the list gets
    // its own end mark further down.
    for (FIELD4INFO* f = info; f->name; ++f)
        if (std::string(f->name) != "EMAIL") fields.push_back(*f);
    std::reverse(fields.begin(), fields.end());
    // Added after the reversal: reversed with the rest, the end mark would come first and the list
    // would look empty.
    fields.push_back({nullptr, 0, 0, 0, 0});
    // Rebuilds the table with the new field list and returns a new handle. The old handle t must
    // not be used from here on.
    DATA4* turned = d4modifyStructure(t, fields.data(), nullptr);
    // Freed after the rebuild, because the copied entries hold pointers to the field names and not
    // the text itself.
    u4free(info);
    ASSERT_NE(turned, nullptr);
    const TAG4INFO tags[] = {{"REF_TAG", "REFNUM", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    // The rebuilt table needs its REF_TAG on REFNUM again, so that buyers can be looked up by file
    // reference.
    ASSERT_NE(i4create(turned, o.office.dataDir + "\\vededove\\purch.mdx", tags), nullptr);
    d4close(turned);

    File("2025/50", "DEMO", "DEMO");
    // Distinct values in several fields: if the export copied by position, the turned table would
    // put them under the wrong headings.
    Party(kPurchTable, "2025/50", "BUYER", true, {{"CLIENTCODE", "B1"}, {"TELMOBI", "0400 111 222"}});
    Party(kVendorTable, "2025/50", "SELLER", true, {{"CLIENTCODE", "S1"}, {"EMAIL", "s@x.example"}});
    int lines = 0;
    ASSERT_EQ(Export(lines), ClientExportResult::Written);
    ClientList list = Read();
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(Value(list, 0, 0, "NAME"), "BUYER");
    EXPECT_EQ(Value(list, 0, 0, "CLIENTCODE"), "B1");
    EXPECT_EQ(Value(list, 0, 0, "TELMOBI"), "0400 111 222");
    EXPECT_EQ(Value(list, 0, 0, "REFNUM"), "2025/50");
    EXPECT_EQ(Value(list, 0, 0, "FLAG"), "T");
    EXPECT_EQ(Value(list, 0, 0, "EMAIL"), "") << "the buyer table has no EMAIL";
    EXPECT_EQ(Value(list, 1, 0, "EMAIL"), "s@x.example");
    // A field the buyer table lacks is written as an empty value, so the columns after it do not
    // shift.
    EXPECT_EQ(list.lines[0].size(), list.header.size());
}

TEST_F(ClientExport, FailuresLeaveNoCountMessage) {
    // The file cannot be created: a folder stands in its place.
    std::filesystem::create_directories(o.office.Native(path));
    int lines = 0;
    EXPECT_EQ(Export(lines), ClientExportResult::NotCreated);
    std::filesystem::remove(o.office.Native(path));

    // A table that does not open: the file is left empty.
    File("2025/60", "DEMO", "");
    Party(kVendorTable, "2025/60", "SELLER", true);
    std::filesystem::remove(o.office.Native(o.TablePath(kClientsTable)));
    EXPECT_EQ(Export(lines), ClientExportResult::TablesFailed);
    // Not even the header is there: the output file is created before the tables are opened, and
    // the header needs their field names.
    EXPECT_EQ(Read().raw, "");
    EXPECT_FALSE(o.boxes.boxes.empty()) << "the opener told the user";
}

TEST_F(ClientExport, CommandAsksThenCountsTheLines) {
    File("2025/70", "DEMO", "DEMO");
    Party(kPurchTable, "2025/70", "BUYER", true);
    Party(kVendorTable, "2025/70", "SELLER", true);
    // Registers the command; the state query and both kinds of run below depend on it.
    InstallServices();
    shell::RuleInputs in;
    EXPECT_TRUE(shell::QueryCommandState(ID_EXPORT_FILE_DATA, in).enabled);
    {
        shell::testing::RecordingContext ctx(ID_EXPORT_FILE_DATA, o.doc.get());
        // The recorded context answers the command's question from this list, here with No.
        ctx.answers = {false};
        // Declining still counts as the command having run.
        EXPECT_TRUE(shell::RunCommand(ctx, in));
        EXPECT_EQ(ctx.questions, (std::vector<CString>{
                                     "Do you want to export the Buyer/Seller details to the EXCEL file " +
                                     CString(o.office.Native(path).c_str())}));
        EXPECT_TRUE(ctx.messages.empty());
        EXPECT_FALSE(std::filesystem::exists(o.office.Native(path))) << "No writes nothing";
    }
    {
        shell::testing::RecordingContext ctx(ID_EXPORT_FILE_DATA, o.doc.get());
        ctx.answers = {true};
        EXPECT_TRUE(shell::RunCommand(ctx, in));
        // One buyer and one seller of the same file. The message gives the number of lines,
        // without the header.
        EXPECT_EQ(ctx.messages, (std::vector<CString>{"There were 2 records extracted to " +
                                                    CString(o.office.Native(path).c_str())}));
        EXPECT_EQ(Read().lines.size(), 2u);
    }
    {
        // An existing file is replaced; a run without lines says nothing.
        std::filesystem::remove(o.office.Native(o.TablePath(kVendorTable)));
        shell::testing::RecordingContext ctx(ID_EXPORT_FILE_DATA, o.doc.get());
        ctx.answers = {true};
        EXPECT_TRUE(shell::RunCommand(ctx, in));
        // The command adds no message of its own when the tables fail.
        EXPECT_TRUE(ctx.messages.empty());
        EXPECT_EQ(Read().raw, "") << "the tables failed: the old list is gone, the new one empty";
    }
    {
        // The empty list of the last run has to go first, as a folder cannot be made where a file
        // stands.
        std::filesystem::remove(o.office.Native(path));
        std::filesystem::create_directories(o.office.Native(path));
        shell::testing::RecordingContext ctx(ID_EXPORT_FILE_DATA, o.doc.get());
        ctx.answers = {true};
        EXPECT_TRUE(shell::RunCommand(ctx, in));
        // Unlike the failed tables, an output file that cannot be created is reported by the
        // command itself.
        EXPECT_EQ(ctx.messages, (std::vector<CString>{"Cannot create the output file"}));
    }
}

}  // namespace
