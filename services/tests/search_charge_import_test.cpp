// The search-charge import on fixture extracts: reading (headings, the empty line that ends
// the data, the columns, "$" and thousands commas, lines of one reference summed), the seek of
// both key forms, the report's rows, reasons and totals, and command 32843 with its file
// request, its messages, the report dialog and its rights bit.
#include "services/search_charge_import.h"

#include "controls/grid_report/print_grid_report.h"
#include "core/table_catalog.h"
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/xbase/xbase.h"
#include "platform/xtp/report_column.h"
#include "services/ui/install.h"
#include "services/tests/services_office.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace services;
using mfc::testing::Dialog;
using servicestest::ServicesOffice;

// Fourteen names. Their number matters as well as their order: a line with more values than this
// is not read.
constexpr const char* kHeadings = "Date,Client,Matter,Search,Company,Reference,Type,Status,Amount,GST,Total,Note,User,Id\r\n";

// One extract line: date, reference, amount and GST in columns 1, 6, 9 and 10.
std::string Line(const std::string& date, const std::string& reference, const std::string& amount,
                 const std::string& gst) {
    // The fixed columns hold a comma inside quotes and doubled quotes, so each line made here also
    // tests the splitting. The four arguments go in as they are: a caller who wants a quoted
    // amount has to write the quotes, and an unquoted comma shifts the columns after it.
    return date + ",C1,M1,\"Company, search\",ACME PTY LTD," + reference + ",ASIC,Done," + amount + "," + gst +
           ",x,\"a \"\"note\"\"\",U,1\r\n";
}

// Fixture in two halves: File puts recorded charges in the office's tables and Extract writes the
// CSV to compare them with. A test then calls the reader and the report directly, or runs the
// command with Run and looks at what the report dialog held.
class SearchChargeImport : public ::testing::Test {
protected:
    // A file with its recorded charges (buyer side, seller side) and its props.
    void File(const CString& reference, double buyer, double buyerGst, double seller = 0, double sellerGst = 0,
              bool withProps = true) {
        // Amounts are stored as text with two decimals. The reference is stored as given, so a
        // caller chooses between "   123456" and "123456   " by the blanks it passes.
        CString values[4];
        const double amounts[4] = {buyer, buyerGst, seller, sellerGst};
        for (int i = 0; i < 4; ++i) values[i].Format("%.2f", amounts[i]);
        ASSERT_TRUE(o.Add(kRatesTable, {{"REFNUM", reference}, {"PCOMPS", values[0]}, {"PCOMPSGST", values[1]},
                                        {"VCOMPS", values[2]}, {"VCOMPSGST", values[3]}}));
        // Without props the file has charges but no conveyancer, parties or address, a case the
        // report treats apart. The blanks at the end of the address are there to be trimmed in the
        // report.
        if (withProps)
            ASSERT_TRUE(o.Add(kPropsTable, {{"REFNUM", reference}, {"CONVEY", "MARY"}, {"PURCHASER", "BUYER " + reference},
                                            {"VENDOR", "SELLER"}, {"PROPADD", "1 Hay Street  "}}));
    }
    CString Extract(const std::string& text, const char* name = "extract.csv") {
        const CString path = CString("T:\\scratch\\") + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode keeps "\r\n" as written, and a second extract
        // of the same name replaces the first.
        std::ofstream(o.office.Native(path), std::ios::binary) << text;
        return path;
    }
    std::vector<CImportExtracts> ReadExtract(const std::string& text) {
        std::vector<CImportExtracts> charges;
        EXPECT_TRUE(ReadSearchChargeExtract(Extract(text), charges));
        return charges;
    }
    // The report's cells, row by row, as the dialog's grid holds them.
    static std::vector<std::vector<CString>> Cells(CPrintGridReport& report) {
        std::vector<std::vector<CString>> rows;
        CXTPReportRecords* records = report.ReportRecords();
        for (int r = 0; r < records->GetCount(); ++r) {
            std::vector<CString> row;
            CXTPReportRecord* record = records->GetAt(r);
            for (int c = 0; c < record->GetItemCount(); ++c) {
                // A cell that is not text is shown as "?", so it turns up as a difference in the
                // comparison and not as a null pointer.
                auto* item = dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(c));
                row.push_back(item ? item->GetValue() : CString("?"));
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Runs the command; `shown` and `cells` tell of the report dialog.
    void Run(shell::testing::RecordingContext& ctx) {
        // Cleared first, so that a run that shows no report is not judged by what the run before
        // it left.
        shown = false;
        cells.clear();
        shell::RuleInputs in;
        // The bit the command needs, as CommandNeedsItsRightsBit shows.
        in.rights.NORVA_FLAG = 0x2000;
        EXPECT_TRUE(shell::RunCommand(ctx, in));
    }
    SearchChargeImport() {
        // The cells are copied while the dialog is open, as the report is only at hand inside the
        // handler. Cancel then lets the command return.
        ui.OnDialog<CPrintGridReport>([this](Dialog& d, CPrintGridReport& report) {
            shown = true;
            caption = d.Caption();
            cells = Cells(report);
            d.Cancel();
        });
    }

    ServicesOffice o;
    mfc::testing::UiDriver ui;
    bool shown = false;
    CString caption;
    std::vector<std::vector<CString>> cells;
};

TEST_F(SearchChargeImport, LinesOfOneReferenceSumWithTheFirstDate) {
    std::vector<CImportExtracts> charges =
        ReadExtract(std::string(kHeadings) + Line("01/05/2025", "123456", "$10.00", "$1.00") +
                    Line("02/05/2025", " 654321 ", "\"$1,234.50\"", "123.45") + Line("03/05/2025", "123456", "20.50", "2.05") +
                    Line("04/05/2025", "", "99", "9") + Line("05/05/2025", "123456 ", "\"$1,000.00\"", "$100.00") +
                    "\r\n" + Line("06/05/2025", "777777", "1", "1"));
    ASSERT_EQ(charges.size(), 2u) << "the empty reference is skipped, reading ends at the empty line";
    // The key is the reference without its outer blanks, set to the right in nine places: six
    // digits get three blanks in front. " 654321 " and "123456 " therefore end up in the same form
    // as the plain ones.
    EXPECT_EQ(charges[0].key, "   123456");
    EXPECT_EQ(charges[0].date, "01/05/2025");
    // 10.00 + 20.50 + 1000.00, and for the GST 1.00 + 2.05 + 100.00. The 777777 line would have
    // made a third charge, but it comes after the empty line.
    EXPECT_DOUBLE_EQ(charges[0].amount, 1030.50);
    EXPECT_DOUBLE_EQ(charges[0].gst, 103.05);
    EXPECT_EQ(charges[1].key, "   654321");
    EXPECT_DOUBLE_EQ(charges[1].amount, 1234.50);
    EXPECT_DOUBLE_EQ(charges[1].gst, 123.45);
}

TEST_F(SearchChargeImport, ShortLinesAndHeadingsOnlyReadAsEmpty) {
    // Six values where the headings name fourteen: too few is accepted, and the reference is the
    // last one there. "2025/01" has seven characters and so gets two blanks in front.
    std::vector<CImportExtracts> charges = ReadExtract(std::string(kHeadings) + "01/05/2025,a,b,c,d,2025/01\r\n");
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_EQ(charges[0].key, "  2025/01");
    EXPECT_EQ(charges[0].amount, 0.0) << "a missing column reads as empty";
    EXPECT_TRUE(ReadExtract(kHeadings).empty());
    // An empty file is read with success and no charges; only a file that can't be opened returns
    // false. The command needs the difference for its two messages.
    EXPECT_TRUE(ReadExtract("").empty());
    std::vector<CImportExtracts> none;
    EXPECT_FALSE(ReadSearchChargeExtract("T:\\scratch\\missing.csv", none));
}

TEST_F(SearchChargeImport, AnAmountThatIsNotOneLeavesItsReferenceOutAndIsNamed) {
    for (const char* bad : {"(12.50)", "12.50-", "1e3", "12 50", "--5", "\"12,50\"", "abc"}) {
        std::vector<CImportExtracts> charges;
        std::vector<CString> unread;
        ASSERT_TRUE(ReadSearchChargeExtract(Extract(std::string(kHeadings) + Line("01/05/2025", "111111", "$5.00", "0.50") +
                                                    Line("02/05/2025", "222222", bad, "1.00") +
                                                    Line("03/05/2025", "222222", "7.00", "0.70")),
                                            charges, &unread));
        // Reference 222222 also has a good line of 7.00, but it is left out whole: a sum without
        // the unread line would be compared as if it were complete.
        ASSERT_EQ(charges.size(), 1u) << bad;
        EXPECT_EQ(charges[0].key, "   111111");
        // The quotes around "12,50" belong to the CSV and are gone when the value is named in the
        // message.
        std::string quoted = bad;
        if (quoted[0] == '"') quoted = quoted.substr(1, quoted.size() - 2);
        ASSERT_EQ(unread.size(), 2u) << bad;
        EXPECT_EQ(unread[0], CString(("line 3: the amount \"" + quoted + "\" is not an amount; not read").c_str()));
        EXPECT_EQ(unread[1], "reference 222222: left out, as a line of it was not read");
    }
    std::vector<CImportExtracts> charges;
    std::vector<CString> unread;
    ASSERT_TRUE(ReadSearchChargeExtract(Extract(std::string(kHeadings) + Line("01/05/2025", "111111", "5.00", "1e3")),
                                        charges, &unread));
    EXPECT_TRUE(charges.empty());
    ASSERT_FALSE(unread.empty());
    EXPECT_EQ(unread[0], "line 2: the GST \"1e3\" is not an amount; not read");
}

// An unquoted "1,234.50" splits into two values: the line is not read rather than taking 1 as
// the amount and 234.50 as the GST.
TEST_F(SearchChargeImport, AnUnquotedThousandsCommaDoesNotMoveTheGst) {
    std::vector<CImportExtracts> charges;
    std::vector<CString> unread;
    // In the first line "$1,234.50" becomes "$1" and "234.50", which makes 15 values. The second
    // has the same amount in quotes and keeps 14. The third has 14 values and three empty ones
    // after them, which do not count.
    ASSERT_TRUE(ReadSearchChargeExtract(Extract(std::string(kHeadings) + Line("01/05/2025", "111111", "$1,234.50", "123.45") +
                                                Line("02/05/2025", "333333", "\"$1,234.50\"", "123.45") +
                                                "01/05/2025,C1,M1,S,A,444444,T,D,5.00,0.50,x,n,U,1,,,\r\n"),
                                        charges, &unread));
    ASSERT_EQ(charges.size(), 2u) << "empty values after the last one are no columns";
    EXPECT_EQ(charges[0].key, "   333333");
    EXPECT_DOUBLE_EQ(charges[0].amount, 1234.50);
    EXPECT_DOUBLE_EQ(charges[0].gst, 123.45);
    EXPECT_EQ(charges[1].key, "   444444");
    ASSERT_EQ(unread.size(), 2u);
    EXPECT_EQ(unread[0], "line 2: 15 values where the headings name 14 (a comma outside quotes, as in an amount of "
                         "1,234.50, moves the columns after it); not read");
    EXPECT_EQ(unread[1], "reference 111111: left out, as a line of it was not read");
}

TEST_F(SearchChargeImport, LinesAfterTheEmptyLineAreNamed) {
    std::vector<CImportExtracts> charges;
    std::vector<CString> unread;
    const std::string one = std::string(kHeadings) + Line("01/05/2025", "111111", "5.00", "0.50") + "\r\n";
    ASSERT_TRUE(ReadSearchChargeExtract(Extract(one + "\r\n\r\n"), charges, &unread));
    EXPECT_EQ(charges.size(), 1u);
    EXPECT_TRUE(unread.empty()) << "empty lines at the end hold no data";
    // A quoted line break makes one line of two: the numbers are the file's lines.
    ASSERT_TRUE(ReadSearchChargeExtract(Extract(one + Line("01/06/2025", "222222", "1", "1") + "\r\n" +
                                                Line("\"01/06\r\n/2025\"", "333333", "1", "1") +
                                                Line("01/06/2025", "444444", "1", "1")),
                                        charges, &unread));
    // The same two lists are passed in each time and still hold one item: the reader replaces what
    // they held and does not add to it.
    EXPECT_EQ(charges.size(), 1u);
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread[0], "lines 4 to 8 (3 lines): after the empty line 3, where the charges end; not read");
    ASSERT_TRUE(ReadSearchChargeExtract(Extract(one + Line("01/06/2025", "222222", "1", "1")), charges, &unread));
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread[0], "line 4: after the empty line 3, where the charges end; not read");
}

TEST_F(SearchChargeImport, ReasonsCompareAmountAndGst) {
    struct Case {
        double amount, gst;
        const char* reason;
    };
    // The last case differs by 0.00004, well below a cent, and must count as equal: sums of
    // doubles seldom meet the recorded amount exactly.
    for (const Case& c : {Case{120.00, 12.00, ""}, Case{130.00, 12.00, "Amount does not match"},
                          Case{120.00, 13.00, "GST does not match"}, Case{130.00, 13.00, "Amount & GST does not match"},
                          Case{120.00004, 12.00004, ""}})
        EXPECT_EQ(MismatchReason(120.00, 12.00, c.amount, c.gst), c.reason) << c.amount << " " << c.gst;
}

TEST_F(SearchChargeImport, ReportRowsReasonsAndTotals) {
    // Buyer and seller sides are added before the comparison: 100.00 + 20.00 and 10.00 + 2.00.
    File("   123456", 100.00, 10.00, 20.00, 2.00);  // recorded 120.00 / 12.00
    File("   222222", 50.00, 5.00);
    File("   333333", 7.00, 0.70, 0, 0, false);     // rates without props
    // The references are out of order on purpose: the rows come in the order of the charges, not
    // sorted. 999999 has no rates record and gets no row.
    std::vector<CImportExtracts> charges = {{"   123456", "01/05/2025", 120.00, 12.00},
                                            {"   999999", "02/05/2025", 1.00, 0.10},  // no rates record
                                            {"   333333", "03/05/2025", 7.00, 0.70},
                                            {"   222222", "04/05/2025", 55.00, 6.00}};
    CPrintGridReport report;
    // The columns have to be set up before rows are added, as the widths and alignment checked
    // below come from this call.
    SetUpMismatchReport(report);
    EXPECT_EQ(report.Title, "Company Search Mismatch Report");
    CXTPReportColumns* columns = report.ReportColumns();
    ASSERT_EQ(columns->GetCount(), 11);
    const char* captions[] = {"Ref. #", "Date", "Conveyancer", "Buyer", "Seller", "Address", "Amount", "GST",
                              "CSV Amount", "CSV GST", "Reason"};
    const int widths[] = {80, 80, 80, 100, 100, 200, 70, 70, 70, 70, 180};
    for (int c = 0; c < 11; ++c) {
        EXPECT_EQ(columns->GetAt(c)->GetCaption(), captions[c]);
        EXPECT_EQ(report.ColumnWidths[c], widths[c]);
        EXPECT_EQ(columns->GetAt(c)->GetAlignment() == xtpColumnTextRight, c >= 6 && c <= 9) << c;
    }
    // Counts the rows for charges only, not the separator and the totals. A result of 0 would mean
    // that there is nothing to show.
    EXPECT_EQ(AddMismatchRows(*o.doc, charges, report), 3);
    // A charge that matches is listed too, with an empty reason. 333333 has rates but no props, so
    // only its reference and date are shown and its 7.00 stays out of the totals: 120.00 + 50.00 =
    // 170.00 recorded, 120.00 + 55.00 = 175.00 from the extract.
    const std::vector<std::vector<CString>> expected = {
        {"   123456", "01/05/2025", "MARY", "BUYER    123456", "SELLER", "1 Hay Street", "120.00", "12.00", "120.00",
         "12.00", ""},
        {"   333333", "03/05/2025", "", "", "", "", "", "", "", "", ""},
        {"   222222", "04/05/2025", "MARY", "BUYER    222222", "SELLER", "1 Hay Street", "50.00", "5.00", "55.00",
         "6.00", "Amount & GST does not match"},
        {"", "", "", "", "", "", "------------", "------------", "------------", "------------", ""},
        {"", "", "", "", "", "Total", "170.00", "17.00", "175.00", "18.00", ""},
    };
    EXPECT_EQ(Cells(report), expected);
}

TEST_F(SearchChargeImport, LeftAlignedReferenceIsFoundWhenTheRightAlignedIsAbsent) {
    File("123456   ", 120.00, 12.00);
    // Both forms of 777777 exist, with different amounts, so the amount in the report tells which
    // record was found.
    File("   777777", 1.00, 0.10);
    File("777777   ", 2.00, 0.20);
    CPrintGridReport report;
    SetUpMismatchReport(report);
    // The charges carry the right-aligned key, as the reader makes it. For 123456 that finds
    // nothing, and the left-aligned form is tried next.
    ASSERT_EQ(AddMismatchRows(*o.doc, {{"   123456", "01/05/2025", 130.00, 12.00}, {"   777777", "", 1.00, 0.10}}, report),
              2);
    std::vector<std::vector<CString>> cells = Cells(report);
    EXPECT_EQ(cells[0][3], "BUYER 123456");
    EXPECT_EQ(cells[0][10], "Amount does not match");
    EXPECT_EQ(cells[1][6], "1.00") << "the right-aligned key comes first";
}

TEST_F(SearchChargeImport, CommandShowsTheReport) {
    File("   123456", 120.00, 12.00);
    // Two lines of one reference: 100.00 + 30.00 and 10.00 + 3.00 against the recorded 120.00 and
    // 12.00, so both the amount and the GST differ and the row has the first line's date.
    Extract(std::string(kHeadings) + Line("01/05/2025", "123456", "$100.00", "$10.00") +
            Line("09/05/2025", "123456", "$30.00", "$3.00"));
    InstallWindowRoutes();
    InstallServices();
    shell::testing::RecordingContext ctx(ID_IMPORT_EXTRACTS, o.doc.get());
    // The context answers the command's file request with this path and shows no file dialog; what
    // was asked for is kept in fileRequests.
    ctx.chosenFile = "T:\\scratch\\extract.csv";
    Run(ctx);
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, "Company Search Mismatch Report");
    ASSERT_EQ(cells.size(), 3u) << "one row, the separator and the totals";
    EXPECT_EQ(cells[0][1], "01/05/2025");
    EXPECT_EQ(cells[0][8], "130.00");
    EXPECT_EQ(cells[0][10], "Amount & GST does not match");
    EXPECT_EQ(cells[2][8], "130.00");
    ASSERT_EQ(ctx.fileRequests.size(), 1u);
    EXPECT_EQ(ctx.fileRequests[0].defaultExt, "csv");
    EXPECT_EQ(ctx.fileRequests[0].fileName, "*.csv");
    EXPECT_EQ(ctx.fileRequests[0].filter, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
    EXPECT_TRUE(ctx.messages.empty());
    // The routes are shared by the whole program, so they are taken out again for the tests that
    // follow.
    RemoveWindowRoutes();
}

TEST_F(SearchChargeImport, CommandNamesTheLinesNotReadAndReportsTheRest) {
    File("   123456", 100.00, 10.00);
    Extract(std::string(kHeadings) + Line("01/05/2025", "123456", "$100.00", "$10.00") +
            Line("02/05/2025", "654321", "(5.00)", "0") + "\r\n" + Line("03/05/2025", "123456", "1", "1"));
    InstallWindowRoutes();
    InstallServices();
    shell::testing::RecordingContext ctx(ID_IMPORT_EXTRACTS, o.doc.get());
    ctx.chosenFile = "T:\\scratch\\extract.csv";
    Run(ctx);
    ASSERT_EQ(ctx.messages.size(), 1u);
    // One message holds all that was not read: first the lines in the order of the file, then the
    // references left out because of them. The report follows all the same, with the charges that
    // could be read.
    EXPECT_EQ(ctx.messages[0], UnreadLinesText("T:\\scratch\\extract.csv",
                                               {"line 3: the amount \"(5.00)\" is not an amount; not read",
                                                "line 5: after the empty line 4, where the charges end; not read",
                                                "reference 654321: left out, as a line of it was not read"}));
    EXPECT_NE(ctx.messages[0].Find("Some lines of "), -1);
    EXPECT_TRUE(shown);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0][8], "100.00");
    RemoveWindowRoutes();
    // Twenty lines are too many for a message box: fifteen are listed and the other five only
    // counted.
    std::vector<CString> many(20, "x");
    const CString text = UnreadLinesText("T:\\a.csv", many);
    EXPECT_NE(text.Find("\n... and 5 more"), -1);
}

TEST_F(SearchChargeImport, CommandMessages) {
    InstallServices();
    // The extract reads well, but 999999 has no rates record, so the report would have no rows.
    // That differs from the headings-only file, which gives no charges at all.
    Extract(std::string(kHeadings) + Line("01/05/2025", "999999", "1", "1"), "nomatch.csv");
    Extract(kHeadings, "headings.csv");
    struct Case {
        const char* file;  // "" cancels the file dialog
        std::vector<CString> messages;
    };
    // Each case stops the command at a later step: no file chosen, which says nothing, then a file
    // that can't be opened, one without charges, and one whose charges match no file. None of them
    // may show the report.
    for (const Case& c : {Case{"", {}}, Case{"T:\\scratch\\none.csv", {"Unable to open file"}},
                          Case{"T:\\scratch\\headings.csv", {"Nothing to Process!"}},
                          Case{"T:\\scratch\\nomatch.csv", {"There is nothing to print !!!"}}}) {
        shell::testing::RecordingContext ctx(ID_IMPORT_EXTRACTS, o.doc.get());
        ctx.chosenFile = c.file;
        Run(ctx);
        EXPECT_FALSE(shown) << c.file;
        EXPECT_EQ(ctx.messages, c.messages) << c.file;
    }
}

TEST_F(SearchChargeImport, CommandNeedsItsRightsBit) {
    InstallServices();
    shell::RuleInputs in;
    // All the bits but the one needed, 0xDFFF: other rights must not enable the command. Below,
    // that bit alone does.
    in.rights.NORVA_FLAG = WORD(0xFFFF & ~0x2000);
    EXPECT_FALSE(shell::QueryCommandState(ID_IMPORT_EXTRACTS, in).enabled);
    in.rights.NORVA_FLAG = 0x2000;
    EXPECT_TRUE(shell::QueryCommandState(ID_IMPORT_EXTRACTS, in).enabled);
}

}  // namespace
