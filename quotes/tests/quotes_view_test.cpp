// The quotes list and the quote report's dialog as a user works them: the columns and the
// header labels, Find and Reset, Delete, Print, Save CSV, the report's checks and its PDF,
// the View Quotes command from the command table, and a displayed quote's seller and buyer
// pages worked by keys and clicks from their first showing.
#include "quotes/tests/support/quote_office.h"
#include "quotes/quote_report.h"
#include "quotes/ui/install.h"
#include "quotes/ui/quote_details_sheet.h"
#include "quotes/ui/quotes_view.h"
#include "quotes/quote_open.h"

#include "controls/date_completion.h"
#include "controls/grid_report/grid_report_services.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/xbase/xbase.h"
#include "platform/win/paths.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace quotes;
using mfc::testing::Dialog;
using quotestest::DaysAgo;
using quotestest::QuoteOffice;
using quotestest::QuoteSpec;

// The viewer's calls while it lives.
class ViewerRecorder {
public:
    // One viewer request: the file it was asked to show and the flag passed beside it, which the
    // print test expects to be true.
    struct Call {
        CString path;
        bool protectedDocument;
    };
    // Swaps in services whose second entry records the call in place of showing a document, and
    // keeps the set it replaced. The lambda captures nothing, so it finds the recorder through
    // s_current, which therefore has to be set before the services go in.
    ViewerRecorder() {
        s_current = this;
        m_previous = SetGridReportServices(GridReportServices{
            nullptr, [](CSettlementDoc&, CString path, bool p) { s_current->calls.push_back({path, p}); }});
    }
    // Puts the earlier services back before clearing s_current, so the recording lambda is no
    // longer installed once the pointer it uses is null.
    ~ViewerRecorder() {
        SetGridReportServices(m_previous);
        s_current = nullptr;
    }
    std::vector<Call> calls;

private:
    // One slot for the whole program: a second recorder alive at the same time would take over the
    // calls of the first.
    static inline ViewerRecorder* s_current = nullptr;
    GridReportServices m_previous;
};

// Collects what the command writes to standard output, in blocks of up to 4096 bytes. Error output
// is included only if the command redirects it, and a command that can't be started gives an empty
// string.
std::string RunShell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

class QuotesView : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on a ready office
    // and installed services.
    void SetUp() override {
        ASSERT_TRUE(q.ready);
        quotes::InstallServices();
    }
    // Quotes 1 to 4 become records 1 to 4. Their ages of 2, 3, 40 and 1 days put quote 3 alone
    // outside the list's 30 days, and the last value is the status: 0, 4, 9 and 1.
    void AddFour() {
        q.AddQuote({"1", DaysAgo(2), "SMITH, John", "MARY", "JB", "1 Hay St", "", 0});
        q.AddQuote({"2", DaysAgo(3), "BROWN, Ann", "JB", "MARY", "", "2 Hay St", 4});
        q.AddQuote({"3", DaysAgo(40), "ADAMS, Sue", "JB", "JB", "3 Hay St", "4 Hay St", 9});
        q.AddQuote({"4", DaysAgo(1), "ZED, Jo", "MARY", "MARY", "5 Hay St", "", 1});
    }
    // Reads the cells in the order the rows are shown, so a result checks sorting as well as
    // content. A cell that is not a text item gives an empty string, which keeps one result for
    // each row.
    static std::vector<CString> Column(CXTPReportControl& grid, int column) {
        std::vector<CString> texts;
        for (int r = 0; r < grid.GetRows()->GetCount(); ++r) {
            auto* item = dynamic_cast<CXTPReportRecordItemText*>(grid.GetRows()->GetAt(r)->GetRecord()->GetItem(column));
            texts.push_back(item ? item->GetValue() : CString());
        }
        return texts;
    }
    // Takes a header click in its two parts: the model sorts, then the grid sends its sort order
    // notification, from which the tests expect the view's search column and label to follow.
    static void ClickHeader(CXTPReportControl& grid, int column) {
        grid.GetModel()->sortByHeader(grid.GetColumns()->Find(column));
        grid.SendNotifyMessage(XTP_NM_REPORT_SORTORDERCHANGED, nullptr);
    }
    // DoModal returns only when the dialog has closed, so the script is registered first and runs
    // while the list is up. A script that leaves the list open has it cancelled. The view is gone
    // on return, so checks on its members belong inside the script.
    void RunView(const std::function<void(Dialog&, CQuotesView&)>& script) {
        ui.OnDialog<CQuotesView>([&](Dialog& d, CQuotesView& v) {
            script(d, v);
            if (d.IsOpen()) d.Cancel();
        });
        CQuotesView view(*q.doc);
        view.DoModal();
    }
    // The recorded path has a drive letter and is turned into a native one for the tool. Its error
    // output is merged into the result, so a failed check that prints the text also shows why the
    // conversion failed.
    std::string PdfText(const CString& path) {
        return RunShell("pdftotext -layout '" + win::toNativePath(path.str()) + "' - 2>&1");
    }
    QuoteOffice q;
    mfc::testing::UiDriver ui;
    // Declared after the office and the driver, so it is destroyed before them and the earlier
    // services are back while both still exist.
    ViewerRecorder viewer;
    using Texts = std::vector<CString>;
};

TEST_F(QuotesView, ListsTheLastThirtyDaysLastRecordFirstWithTheHeaderLabels) {
    AddFour();
    RunView([&](Dialog& d, CQuotesView& v) {
        EXPECT_EQ(d.Caption(), "View Quotes");
        ASSERT_EQ(v.m_grid.GetColumns()->GetCount(), 7);
        Texts captions;
        for (int i = 0; i < 7; ++i) captions.push_back(v.m_grid.GetColumns()->GetAt(i)->GetCaption());
        EXPECT_EQ(captions, (Texts{"#", "Date", "Name", "Property Address", "Quoted By", "Assigned To", "Status"}));
        EXPECT_EQ(v.m_grid.GetColumns()->GetAt(3)->GetWidth(), 220);
        EXPECT_EQ(d.Text(kIdcDays), "30");
        // The order follows the records, not the dates: newest date first would give 4, 1, 2,
        // since quote 1 is 2 days old and quote 2 is 3. Quote 3, at 40 days, is left out.
        EXPECT_EQ(Column(v.m_grid, 0), (Texts{"4", "2", "1"}));
        // The separator stays when only the seller's address is given.
        EXPECT_EQ(Column(v.m_grid, 3), (Texts{"5 Hay St -", "2 Hay St", "1 Hay St -"}));
        // Statuses 1, 4 and 0 of quotes 4, 2 and 1, in row order.
        EXPECT_EQ(Column(v.m_grid, 6), (Texts{"Accepted", "Not Sold Yet", "Pending"}));
        struct Header {
            int column;
            const char* label;
        };
        for (const Header& h : {Header{0, "Searc&h Quote #"}, Header{2, "Searc&h Name"},
                                Header{3, "Searc&h Sale Address"}, Header{4, "Searc&h File Owner"}}) {
            ClickHeader(v.m_grid, h.column);
            EXPECT_EQ(d.Text(kIdcSearchLabel), h.label);
            EXPECT_EQ(v.m_searchColumn, h.column);
        }
        // The Status header has no search label of its own: the search column goes back to 0 while
        // the label set by header 4, the last of the loop, stands.
        ClickHeader(v.m_grid, 6);
        EXPECT_EQ(v.m_searchColumn, 0);
        EXPECT_EQ(d.Text(kIdcSearchLabel), "Searc&h File Owner") << "another header keeps the label";
        // Every quote with 0 days, once the list is refreshed.
        d.Type(kIdcDays, "0");
        d.Type(kIdcSearch, "");
        d.Click(kIdcFind);
        // The fourth row is quote 3, which the 30 days had kept out.
        EXPECT_EQ(v.m_grid.GetRows()->GetCount(), 4);
    });
}

TEST_F(QuotesView, FindKeepsMatchesAndResetShowsAllAgain) {
    AddFour();
    q.AddQuote({"14", DaysAgo(1), "JONES, Tim", "SMITHERS", "MARY", "7 Hay St"});
    RunView([&](Dialog& d, CQuotesView& v) {
        // The keys go in as small letters and the search text holds capitals. Quote 1 matches by
        // its name SMITH, quote 14 by SMITHERS, since its own name is JONES. Quote 14 is the fifth
        // record and so comes first.
        d.Focus(kIdcSearch).PressKeys("smi").Key(kIdcSearch, VK_RETURN);  // Find is the default button
        EXPECT_EQ(v.m_searchText, "SMI");
        EXPECT_EQ(Column(v.m_grid, 0), (Texts{"14", "1"}));
        // A quote number matches from its start: "4" finds quote 4 but not 14. Quote 3 has "4 Hay
        // St" as an address but is too old to be listed.
        d.Type(kIdcSearch, "4").Click(kIdcFind);
        EXPECT_EQ(Column(v.m_grid, 0), (Texts{"4"})) << "14 holds it but does not begin with it";
        d.Type(kIdcSearch, "2 HAY").Click(kIdcFind);
        EXPECT_EQ(Column(v.m_grid, 0), (Texts{"2"})) << "the property text";
        d.Click(kIdcReset);
        EXPECT_EQ(d.Text(kIdcSearchLabel), "Searc&h Code");
        // 255 lies outside the columns 0 to 6, so no header counts as chosen after Reset.
        EXPECT_EQ(v.m_searchColumn, 255);
        // Quotes 14, 4, 2 and 1: Reset lifts the search but not the 30 days, so quote 3 stays out.
        EXPECT_EQ(v.m_grid.GetRows()->GetCount(), 4);
    });
}

// Works through Delete with nothing focused, with the question refused and with it accepted, then
// checks the table itself for the deletion marks.
TEST_F(QuotesView, DeleteMarksTheSelectedQuotesAndDropsTheirRows) {
    AddFour();
    q.AddQuote({"5", DaysAgo(1), "LAST, One"});
    RunView([&](Dialog& d, CQuotesView& v) {
        // Nothing focused: no question, nothing deleted.
        d.Click(kIdcDelete);
        EXPECT_TRUE(q.boxes.Texts().empty());
        ASSERT_EQ(v.m_grid.GetRows()->GetCount(), 4);
        v.m_grid.SetFocusedRow(v.m_grid.GetRows()->GetAt(1));
        // The rows show quotes 5, 4, 2 and 1, so rows 0, 1 and 3 select quotes 5, 4 and 1 and
        // leave quote 2 between them.
        for (int r : {0, 1, 3}) v.m_grid.GetRows()->GetAt(r)->SetSelected(TRUE);
        // The answer is set ahead of the click because the question comes up and is answered
        // during it.
        q.boxes.Answer(IDNO);
        d.Click(kIdcDelete);
        EXPECT_EQ(v.m_grid.GetRows()->GetCount(), 4);
        q.boxes.Answer(IDYES);
        d.Click(kIdcDelete);
        EXPECT_EQ(Column(v.m_grid, 0), (Texts{"2"}));
        // The view's own collection still holds quotes 2 and 3: it includes quotes that the day
        // limit keeps out of the grid, so its size and the row count differ.
        EXPECT_EQ(v.m_quotes.size(), 2u);
    });
    // Two questions for three clicks, and one question for three selected rows.
    EXPECT_EQ(q.boxes.Texts(), (Texts{kDeleteQuestion, kDeleteQuestion}));
    // Record and quote numbers agree because the quotes were added in order to an empty table.
    // Deleting marks a record and leaves it in its place, so the numbers still hold here.
    for (long r : {1L, 4L, 5L}) EXPECT_TRUE(q.Deleted(kQuotesTable, r)) << r;
    for (long r : {2L, 3L}) EXPECT_FALSE(q.Deleted(kQuotesTable, r)) << r;
}

TEST_F(QuotesView, PrintListsTheRowsInTheOrderTheyWereAdded) {
    // With no quotes at all, Print gives the message and the viewer is not called.
    RunView([&](Dialog& d, CQuotesView&) { d.Click(kIdcPrint); });
    EXPECT_EQ(q.boxes.Texts(), (Texts{kNothingToPrintMessage}));
    EXPECT_TRUE(viewer.calls.empty());
    q.boxes.Clear();

    AddFour();
    RunView([&](Dialog& d, CQuotesView& v) {
        // Sorting changes what the grid shows but not what Print follows: the grid now runs BROWN,
        // SMITH, ZED while the PDF must run ZED, BROWN, SMITH, as the rows were first put in.
        ClickHeader(v.m_grid, 2);  // by Name: ADAMS would come first
        EXPECT_EQ(Column(v.m_grid, 2), (Texts{"BROWN, Ann", "SMITH, John", "ZED, Jo"}));
        d.Click(kIdcPrint);
    });
    ASSERT_EQ(viewer.calls.size(), 1u);
    EXPECT_TRUE(viewer.calls[0].protectedDocument);
    // The digits are the office's fixed clock, 16/03/2026 at 09:30:00, which makes the file name
    // predictable.
    EXPECT_EQ(viewer.calls[0].path, "T:\\scratch\\QuoteDetails_20260316093000.pdf");
    const std::string text = PdfText(viewer.calls[0].path);
    // A name that isn't found gives npos, the largest value, so the comparisons below also catch
    // missing names: a missing BROWN fails the check against SMITH, and a missing SMITH fails the
    // check against the end line.
    const size_t zed = text.find("ZED, Jo"), brown = text.find("BROWN, Ann"), smith = text.find("SMITH, John");
    ASSERT_NE(zed, std::string::npos) << text;
    EXPECT_LT(zed, brown);
    EXPECT_LT(brown, smith);
    EXPECT_EQ(text.find("ADAMS"), std::string::npos);
    EXPECT_NE(text.find("Quote List"), std::string::npos);
    EXPECT_NE(text.find("Conveyancer"), std::string::npos);
    // Searches from the back, so it is the last "End Report" that has to come after the last
    // quote.
    const size_t end = text.rfind("End Report");
    ASSERT_NE(end, std::string::npos);
    EXPECT_GT(end, smith);
}

TEST_F(QuotesView, SaveCsvWritesTheGridsCaptionsAndRows) {
    AddFour();
    const CString path = q.office.dataDir + "\\quotes.csv";
    // Stands for the user choosing a file: the handler fills in the path and returns true to
    // accept it. It has to be registered before the list runs, as does the expected message.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        r.result = {path};
        return true;
    });
    ui.ExpectMessageBox("Saved Grid to CSV File", IDOK);
    RunView([&](Dialog& d, CQuotesView&) { d.Click(kIdcSaveCsv); });
    std::ifstream in(q.office.Native(path));
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // Each caption is quoted and followed by a comma, the last one too. The lines end in CR LF,
    // and getline takes off only the LF, so the CR remains in the text.
    EXPECT_EQ(first, "\"#\",\"Date\",\"Name\",\"Property Address\",\"Quoted By\",\"Assigned To\",\"Status\",\r");
    // The first row written is quote 4, the top row of the list.
    EXPECT_EQ(second.substr(0, 4), "\"4\",");
}

class QuoteReportsDialog : public QuotesView {
protected:
    // Does for the report dialog what RunView does for the list: registers the script, runs the
    // dialog modally, and cancels it if the script leaves it open.
    void RunReports(const std::function<void(Dialog&, CQuoteReports&)>& script) {
        ui.OnDialog<CQuoteReports>([&](Dialog& d, CQuoteReports& r) {
            script(d, r);
            if (d.IsOpen()) d.Cancel();
        });
        CQuoteReports reports(*q.doc);
        reports.DoModal();
    }
};

TEST_F(QuoteReportsDialog, StartsWithItsDefaultsAndKeepsBadDates) {
    for (const char* user : {"MARY", "JB", "TEMP2"}) q.AddUser(user);
    RunReports([&](Dialog& d, CQuoteReports&) {
        EXPECT_EQ(d.Caption(), "Quote Reports");
        EXPECT_EQ(d.Text(kIdcStartDate), "01/01/2000");
        // The end date starts at the office's fixed today, the same day that appears in the report
        // file names.
        EXPECT_EQ(d.Text(kIdcEndDate), "16/03/2026");
        EXPECT_EQ(d.CurSel(kIdcStatus), kAnyStatus);
        EXPECT_EQ(d.ItemCount(kIdcStatus), 6);
        // A blank entry comes first and is the one selected; with it the three users make four.
        EXPECT_EQ(d.ItemCount(kIdcConveyancer), 4);
        EXPECT_EQ(d.CurSel(kIdcConveyancer), 0);
        EXPECT_EQ(d.Text(kIdcConveyancer), "");
        // A bad date brings two messages by different ways: the date box's own, expected here from
        // the driver, and the dialog's "Invalid Start date", recorded by the office and checked at
        // the end.
        ui.ExpectMessageBox(datebox::kNotValidDateMessage, IDOK);
        // Day 45 and month 19 make no date. OK must leave the dialog open, put back the earlier
        // date and return the focus to the box at fault.
        d.Type(kIdcStartDate, "45/19/2025").Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(kIdcStartDate), "01/01/2000");
        EXPECT_EQ(d.FocusedId(), kIdcStartDate);
        ui.ExpectMessageBox(datebox::kNotValidDateMessage, IDOK);
        d.Type(kIdcEndDate, "xx").Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.Text(kIdcEndDate), "16/03/2026");
        // Both dates are valid, so the date box has nothing to say and no driver message is
        // expected. The end lies one day before the start, so the dialog itself refuses and puts
        // the focus on the end date.
        d.Type(kIdcStartDate, "02/03/2026").Type(kIdcEndDate, "01/03/2026").Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(d.FocusedId(), kIdcEndDate);
    });
    // The messages of the three refused attempts, in order.
    EXPECT_EQ(q.boxes.Texts(), (Texts{"Invalid Start date", "Invalid End date", "End Date must be after Start Date"}));
}

TEST_F(QuoteReportsDialog, ThePdfListsTheSelectionWithBlanksForTheSpacing) {
    q.AddUser("MARY");
    q.AddQuote({"1", "20260310", "SMITH, John", "MARY", "MARY", "1 Hay St"});
    q.AddQuote({"2", "20260311", "BROWN, Ann", "JB", "JB", "2 Hay St", "", 1});
    RunReports([&](Dialog& d, CQuoteReports&) {
        d.SelectString(kIdcConveyancer, "MARY");
        // Both ends of the range count: from 10/03 to 10/03 still takes in the quote of that day.
        // BROWN is out twice over, by its date of 11/03 and by its JB entries.
        d.Type(kIdcStartDate, "10/03/2026").Type(kIdcEndDate, "10/03/2026").Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    ASSERT_EQ(viewer.calls.size(), 1u);
    const CString filed = viewer.calls[0].path;
    // The report is filed under the year's folder, and the fixed time appears twice in its name.
    // Print from the list used the scratch folder instead.
    EXPECT_EQ(filed, "T:\\Data\\Documents\\Settlement\\Reports\\2026\\20260316093000-Quote_20260316093000.pdf");
    const std::string text = PdfText(filed);
    EXPECT_NE(text.find("SMITH, John"), std::string::npos) << text;
    EXPECT_EQ(text.find("BROWN, Ann"), std::string::npos);
    EXPECT_NE(text.find("Total records:"), std::string::npos);
    EXPECT_EQ(text.find("&nbsp;"), std::string::npos);
    // One listed quote has one status, so finding both names shows that the report prints status
    // names beyond the row itself. "Not Yet Sold" is the report's wording; the list says "Not Sold
    // Yet".
    EXPECT_NE(text.find("Pending"), std::string::npos);
    EXPECT_NE(text.find("Not Yet Sold"), std::string::npos);
    // Nothing in the range: the message, and the dialog closes.
    RunReports([&](Dialog& d, CQuoteReports&) {
        d.Type(kIdcStartDate, "01/01/2001").Type(kIdcEndDate, "02/01/2001").Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    // One message over both runs, so the first report went through without any.
    EXPECT_EQ(q.boxes.Texts(), (Texts{kNothingToPrintMessage}));
}

TEST_F(QuotesView, TheCommandNeedsItsRightAndGivesTheConnectionBack) {
    shell::RuleInputs in;
    // The command's right is the single bit 0x0100. The value 0x00FF below sets the eight bits
    // under it and must not enable the command.
    in.rights.NORVA_FLAG = 0x0100;
    EXPECT_TRUE(shell::QueryCommandState(ID_VIEW_QUOTES, in).enabled);
    in.rights.NORVA_FLAG = 0x00FF;
    EXPECT_FALSE(shell::QueryCommandState(ID_VIEW_QUOTES, in).enabled);

    AddFour();
    shell::testing::RecordingContext ctx(ID_VIEW_QUOTES, q.doc.get());
    // The checks inside a dialog handler don't run if the dialog never appears; this flag turns
    // that case into a failure.
    bool opened = false;
    ui.OnDialog<CQuoteReports>([](Dialog& d, CQuoteReports&) { d.Cancel(); });
    ui.OnDialog<CQuotesView>([&](Dialog& d, CQuotesView& v) {
        opened = true;
        EXPECT_EQ(v.m_grid.GetRows()->GetCount(), 3);
        // The log is still empty while the list is open: the connection is given back after the
        // list closes, not before.
        EXPECT_TRUE(ctx.log.empty());
        // Reports opens its dialog on top of the list, and the handler registered above cancels
        // it. The list must still be open afterwards.
        d.Click(kIdcReports);
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    // The last value tried was the one without the right, so it is granted again before the
    // command runs.
    in.rights.NORVA_FLAG = 0x0100;
    EXPECT_TRUE(shell::RunCommand(ctx, in));
    EXPECT_TRUE(opened);
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
}

// ---- Display and Add ------------------------------------------------------------------------

class QuotesOpen : public QuotesView {
protected:
    // Runs the view; `onSheet` works the sheet that `open` brings up from the view.
    void Open(const std::function<void(Dialog&, CQuotesView&)>& open,
              const std::function<void(Dialog&, CQuoteDetailsSheet&)>& onSheet) {
        RunView([&](Dialog& d, CQuotesView& v) {
            // The sheet runs modally inside the click that opens it, so its handler must be
            // registered before `open` is called.
            ui.OnDialog<CQuoteDetailsSheet>([&](Dialog& s, CQuoteDetailsSheet& sheet) {
                onSheet(s, sheet);
                if (s.IsOpen()) s.Cancel();
            });
            open(d, v);
        });
    }
    static void Add(Dialog& d, CQuotesView&) { d.Click(kIdcAdd); }
    // Returns an opener for Open. Display works on the focused row, so that row is set first. The
    // row number is captured by value because the returned function is used after this call has
    // ended.
    static std::function<void(Dialog&, CQuotesView&)> DisplayRow(int row) {
        return [row](Dialog& d, CQuotesView& v) {
            v.m_grid.SetFocusedRow(v.m_grid.GetRows()->GetAt(row));
            d.Click(kIdcDisplay);
        };
    }
};

TEST_F(QuotesOpen, AddStoresTheNextNumberAndCancelStoresNothing) {
    Open(Add, [&](Dialog& s, CQuoteDetailsSheet& sheet) {
        // A page of the sheet can be driven like a dialog of its own. The client page is the first
        // one and needs no switching; the tests activate the others before reading them.
        Dialog client(&sheet.m_client, ui);
        EXPECT_EQ(client.Text(kIdcQuoteNumber), "1");
        EXPECT_EQ(client.CurSel(kIdcQuoteStatus), 0);
        s.Cancel();
    });
    EXPECT_EQ(q.Count(kQuotesTable), 0);
    CQuotesView* seen = nullptr;
    // The click returns once the sheet has closed, so the size checked after it already includes
    // the new quote.
    Open([&](Dialog& d, CQuotesView& v) { seen = &v; Add(d, v); EXPECT_EQ(v.m_quotes.size(), 1u); },
         [&](Dialog& s, CQuoteDetailsSheet& sheet) {
             Dialog(&sheet.m_client, ui).Type(kIdcName, "SMITH, John");
             s.Ok();
         });
    ASSERT_EQ(q.Count(kQuotesTable), 1);
    EXPECT_EQ(q.Read(kQuotesTable, 1, "QUOTENUM"), "1");
    EXPECT_EQ(q.Read(kQuotesTable, 1, "NAME"), "SMITH, John");
    // Only the name was typed; these values come from the defaults of a new quote.
    for (const auto& [field, value] : std::vector<std::pair<const char*, CString>>{
             {"ROUNDUP", "T"}, {"GSTFLAG", "T"}, {"STATUS", "0"}, {"CONVEY", "MARY"}, {"QUOTEBY", "MARY"}})
        EXPECT_EQ(q.Read(kQuotesTable, 1, field), value) << field;

    // 1, 2 and 7 stored, 1 and 2 deleted: 8 is proposed and stored.
    q.AddQuote({"2", DaysAgo(1)});
    q.AddQuote({"7", DaysAgo(1)});
    q.MarkDeleted(kQuotesTable, 1);
    q.MarkDeleted(kQuotesTable, 2);
    Open(Add, [&](Dialog& s, CQuoteDetailsSheet& sheet) {
        EXPECT_EQ(Dialog(&sheet.m_client, ui).Text(kIdcQuoteNumber), "8");
        s.Ok();
    });
    // The new quote is record 4, as the two deleted records still take up their places. Its number
    // is the highest one, 7, plus 1, not the count of records plus 1.
    EXPECT_EQ(q.Read(kQuotesTable, 4, "QUOTENUM"), "8");
    EXPECT_TRUE(q.boxes.Texts().empty());
}

TEST_F(QuotesOpen, ALockedTableAsksAndRetryStoresWithAFreshNumber) {
    // A second handle on the quotes table plays the other user: its lock on the whole table is
    // what the sheet runs into when it stores.
    DATA4* other = d4open(q.office.Builder(), q.TablePath(kQuotesTable));
    ASSERT_NE(other, nullptr);
    // Cancel: the edits go, nothing stored.
    ASSERT_EQ(d4lockAll(other), 0);
    q.boxes.Answer(IDCANCEL);
    Open(Add, [&](Dialog& s, CQuoteDetailsSheet&) { s.Ok(); });
    EXPECT_EQ(q.boxes.Texts(), (Texts{InUseMessage("quotes")}));
    // Spells the message out, so a change in the function that builds it shows up here.
    EXPECT_EQ(q.boxes.Texts()[0], "The following could not be saved as they are in use by another user:\nquotes");
    EXPECT_EQ(q.Count(kQuotesTable), 0);
    // Retry once the other user let go; meanwhile that user stored quote 1.
    std::vector<CString> asked;
    // From here the questions go to `asked`. The handler lets the lock go before it answers Retry,
    // so the next attempt finds the table free and one question is enough.
    SetMessageBoxHandler([&](const CString& text, const CString&, UINT type) {
        asked.push_back(text);
        EXPECT_EQ(type & MB_TYPEMASK, UINT(MB_RETRYCANCEL));
        d4unlock(other);
        return IDRETRY;
    });
    Open(Add, [&](Dialog& s, CQuoteDetailsSheet& sheet) {
        EXPECT_EQ(Dialog(&sheet.m_client, ui).Text(kIdcQuoteNumber), "1");
        // Quote 1 arrives after the sheet has already proposed 1. The number must be worked out
        // again when storing, or two quotes would share it; the check at the end wants 2 in record
        // 2.
        q.AddQuote({"1", DaysAgo(1)});
        ASSERT_EQ(d4lockAll(other), 0);
        s.Ok();
    });
    d4close(other);
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_EQ(q.Count(kQuotesTable), 2);
    EXPECT_EQ(q.Read(kQuotesTable, 2, "QUOTENUM"), "2");
}

TEST_F(QuotesOpen, AFailedAppendStartLeavesEveryRecordAsItWas) {
    q.AddQuote({"3", DaysAgo(1)});
    // The raw bytes of the only record. Fields assigned after a failed start could land in the
    // record the table stands on, and comparing bytes shows a change in any field.
    const std::string before = q.RecordBytes(kQuotesTable, 1);
    RunView([&](Dialog& d, CQuotesView& v) {
        // Replaces the first step of the append with one that reports an engine error. The message
        // must name the step, and neither the list nor the table may gain a quote.
        v.m_appendSteps.start = [](DATA4*) { return ShowEngineError(-60, "appendStart"); };
        ui.OnDialog<CQuoteDetailsSheet>([&](Dialog& s, CQuoteDetailsSheet&) { s.Ok(); });
        d.Click(kIdcAdd);
        EXPECT_EQ(v.m_quotes.size(), 1u);
        EXPECT_EQ(v.m_grid.GetRows()->GetCount(), 1);
    });
    EXPECT_EQ(q.Count(kQuotesTable), 1);
    EXPECT_EQ(q.RecordBytes(kQuotesTable, 1), before);
    ASSERT_EQ(q.boxes.Texts().size(), 1u);
    EXPECT_NE(q.boxes.Texts()[0].Find("appendStart"), -1);
}

TEST_F(QuotesOpen, DisplayShowsTheStoredQuote) {
    QuoteSpec spec{"5", DaysAgo(1), "SMITH, John", "MARY", "MARY", "", "9 Murray St"};
    // Sets further fields of the record by name, as text, beyond those in the spec's own list.
    spec.more = {{"PVACANT", "T"}, {"PROPUSAGE", "S"}, {"STAMPFORMS", "2"}, {"NOMINFLAG", "T"}, {"NOMINFEE", "999"},
                 {"SALEEXCL", "500000"}, {"VSETTFEEB", "1000"}};
    q.AddQuote(spec);
    Open(DisplayRow(0), [&](Dialog& s, CQuoteDetailsSheet& sheet) {
        EXPECT_EQ(Dialog(&sheet.m_client, ui).Text(kIdcQuoteNumber), "5");
        ASSERT_TRUE(sheet.SetActivePage(1));
        Dialog seller(&sheet.m_seller, ui);
        EXPECT_EQ(seller.Text(kIdcSalePrice), "500,000.00");
        // The stored fee of 1,000 with 10% GST: 1,000 + 100 = 1,100.00.
        EXPECT_EQ(seller.Text(kIdcScaleWithGst), "1,100.00");
        ASSERT_TRUE(sheet.SetActivePage(2));
        Dialog buyer(&sheet.m_buyer, ui);
        // The blank at the end is part of the text and has to match. The T stored in PVACANT does
        // not tick the page's vacant box.
        EXPECT_EQ(buyer.Text(kIdcUsage), "Residential Vacant Land ");
        EXPECT_FALSE(buyer.Checked(kIdcBuyerVacant));
        EXPECT_TRUE(buyer.Checked(kIdcNominee));
        EXPECT_NE(sheet.m_buyer.m_state.nomineeFee, 999.0) << "the rate library's fee, not the record's";
        EXPECT_EQ(buyer.Text(kIdcBuyerAddress), "9 Murray St");
        s.Cancel();
    });
}

// Two quotes with the same STAMPFORMS value of 2, dated a year apart, must show different labels.
// In the older one "&&" is how a label's text holds one ampersand.
TEST_F(QuotesOpen, TheDutyLabelFollowsTheQuoteDate) {
    for (const auto& c : std::vector<std::pair<const char*, const char*>>{
             {"20090315", "First Home Owner Rate"}, {"20080315", "Concessional && FHB"}}) {
        const char* date = c.first;
        const char* label = c.second;
        QuoteSpec spec{"1", date};
        spec.more = {{"STAMPFORMS", "2"}};
        const long r = q.AddQuote(spec);
        // The sheet is built directly, not through the list, since quotes from 2008 and 2009 fall
        // outside its 30 days.
        CQuoteDetailsSheet sheet(*q.doc);
        TableHandle t;
        // The two calls report success differently: opening gives 1, going to a record gives 0.
        ASSERT_EQ(OpenTable(*q.doc, t.Slot(), kQuotesTable, 0), 1);
        ASSERT_EQ(GoRecordChecked(t.get(), r), 0);
        // The quote is loaded from the record the table now stands on, then the merge data is
        // copied, both before the sheet is shown.
        sheet.LoadQuote(LoadQuoteRecord(t.get(), 0));
        sheet.CopyMergeData();
        ui.OnDialog<CQuoteDetailsSheet>([&](Dialog& s, CQuoteDetailsSheet& shown) {
            ASSERT_TRUE(shown.SetActivePage(2));
            EXPECT_EQ(Dialog(&shown.m_buyer, ui).Text(kIdcDutyLabel), label) << date;
            s.Cancel();
        });
        sheet.DoModal();
    }
}

TEST_F(QuotesOpen, DisplayThenCancelChangesNothingAndOkRefreshesTheEntry) {
    q.AddQuote({"5", DaysAgo(1), "SMITH, John", "MARY", "MARY", "", "9 Murray St"});
    // Taken before Display, so that a cancelled sheet can be shown to have left the record the
    // same byte for byte.
    const std::string before = q.RecordBytes(kQuotesTable, 1);
    Open(DisplayRow(0), [&](Dialog& s, CQuoteDetailsSheet&) { s.Cancel(); });
    EXPECT_EQ(q.RecordBytes(kQuotesTable, 1), before);
    RunView([&](Dialog& d, CQuotesView& v) {
        ui.OnDialog<CQuoteDetailsSheet>([&](Dialog& s, CQuoteDetailsSheet& sheet) {
            Dialog(&sheet.m_client, ui).Type(kIdcName, "BROWN, Ann");
            s.Ok();
        });
        DisplayRow(0)(d, v);
        // The entry is replaced, not added to: the list keeps one quote with the new name, its
        // property text is unchanged, and the table still has one record.
        ASSERT_EQ(v.m_quotes.size(), 1u);
        EXPECT_EQ(v.m_quotes[0].name, "BROWN, Ann");
        EXPECT_EQ(v.m_quotes[0].property, "9 Murray St");
        EXPECT_EQ(Column(v.m_grid, 2), (Texts{"BROWN, Ann"}));
    });
    EXPECT_EQ(q.Read(kQuotesTable, 1, "NAME"), "BROWN, Ann");
    EXPECT_EQ(q.Count(kQuotesTable), 1);
}

TEST_F(QuotesOpen, ANewQuoteShowsTheOfficeDefaultsOnBothPages) {
    // Table 10 holds the office defaults that a new quote starts from. The values go into its
    // first record, which is appended blank if the table is empty.
    DATA4* t = d4open(q.office.Builder(), q.TablePath(10));
    ASSERT_NE(t, nullptr);
    if (d4recCount(t) == 0) {
        ASSERT_EQ(d4appendStart(t, 0), 0);
        d4blank(t);
        ASSERT_EQ(d4append(t), 0);
    }
    ASSERT_EQ(d4go(t, 1), 0);
    for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
             {"RATEDISC", "12.5"}, {"RATEVPETT", "110"}, {"RATEVPETTC", "I"}, {"RATEGSTC", ""}, {"RATEVENQ", "T"},
             {"RATEPENQ", "F"}, {"RATEDOLAE", "33"}, {"RATEDOLAC", "G"}}) {
        FIELD4* f = d4field(t, name);
        ASSERT_NE(f, nullptr) << name;
        // Numeric fields are given a number and the rest their text, so one list of strings can
        // fill both kinds.
        if (f4type(f) == 'N') f4assignDouble(f, std::atof(text));
        else f4assign(f, text);
    }
    // Written out and closed before the list opens, so the new quote's pages read these values.
    d4flush(t);
    d4close(t);
    Open(Add, [&](Dialog& s, CQuoteDetailsSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        Dialog seller(&sheet.m_seller, ui);
        EXPECT_EQ(seller.Text(kIdcSellerDiscount), "12.50");
        EXPECT_EQ(seller.Text(kSellerLineIds[kTitle][0]), "100.00");
        EXPECT_EQ(seller.Text(kSellerLineIds[kTitle][1]), "G");
        EXPECT_EQ(seller.Text(kSellerLineIds[kTitle][2]), "10.00");
        EXPECT_EQ(seller.Text(kIdcOther), "33.00");
        EXPECT_EQ(seller.Text(kIdcEnquiryFee), "0.00");
        EXPECT_EQ(seller.Text(kIdcEnquiryGst), "0.00");
        ASSERT_TRUE(sheet.SetActivePage(2));
        Dialog buyer(&sheet.m_buyer, ui);
        EXPECT_EQ(buyer.Text(kIdcBuyerDiscount), "12.50");
        // Both pages use this same id, so the page wrapped by the Dialog decides which box is
        // read. The 33.00 goes to the seller's page alone.
        EXPECT_EQ(buyer.Text(kIdcOther), "0.00");
        EXPECT_EQ(buyer.Text(kBuyerLineIds[kStrataEnquiry][0]), "0.00");
        EXPECT_EQ(buyer.Text(kBuyerLineIds[kStrataEnquiry][1]), "G");
        s.Ok();
    });
    // The defaults are stored although nothing was typed on either page.
    EXPECT_EQ(q.Read(kQuotesTable, 1, "VTITLE"), "100.00");
    EXPECT_EQ(q.Read(kQuotesTable, 1, "VOTHER"), "33.00");
    EXPECT_EQ(q.Read(kQuotesTable, 1, "VDISCOUNT"), "12.50");
    EXPECT_EQ(q.Read(kQuotesTable, 1, "ROUNDUP"), "T");
}

// ---- a stored quote's pages, worked from their first showing -------------------------------

// A click on the page's entry in the list beside the pages.
void ClickPageEntry(CXTPPropertySheet& sheet, int page) {
    // Goes from the navigator's window handle to its Qt widget and the list inside it. A failed
    // check leaves this helper but not the test that called it.
    const HWND navigator = sheet.GetNavigator()->GetWindow()->GetSafeHwnd();
    QWidget* host = mfc::ui::widgetOf(navigator);
    auto* list = host ? host->findChild<QListWidget*>() : nullptr;
    ASSERT_NE(list, nullptr);
    // The click is placed relative to the focus proxy if the host has one. The entry's centre is
    // therefore mapped from the list's viewport up to the window and down again into that target.
    QWidget* target = host->focusProxy() ? host->focusProxy() : host;
    const QPoint centre = list->visualItemRect(list->item(page)).center();
    const QPoint at = target->mapFrom(host->window(), list->viewport()->mapTo(host->window(), centre));
    mfc::testing::mouseClick(navigator, POINT{at.x(), at.y()});
    // Confirms that the click really changed the page. Entries are taken to be in page order, so
    // entry 1 is page 1.
    ASSERT_EQ(sheet.GetActiveIndex(), page);
}

// All of a money box's text replaced by keys, then Tab to leave it.
void TypeAmount(Dialog& page, int box, const char* keys) {
    // Home and then Shift+End select the whole text, so the first key replaces it.
    page.MouseClick(box).PressKey(Qt::Key_Home).PressKey(Qt::Key_End, Qt::ShiftModifier).PressKeys(keys);
    // Leaving the box matters: the tests read the figures worked out from an amount only after
    // this Tab.
    page.PressKey(Qt::Key_Tab);
}

// Stored: a negotiated seller fee of 1,250.00 and a buyer fee of 2,500.00 with a duty of
// 1,000.00. The fee scale and the duty calculation would give other figures.
class StoredQuotePages : public QuotesOpen {
protected:
    // The base set-up comes first because it checks the office and installs the services before a
    // quote is added. The stored figures agree with each other: 125 is 10% of 1,250 and 250 is 10%
    // of 2,500.
    void SetUp() override {
        QuotesOpen::SetUp();
        QuoteSpec spec{"5", DaysAgo(1), "SMITH, John", "MARY", "MARY", "1 Hay St PERTH", "9 Murray St PERTH"};
        spec.more = {{"SALEEXCL", "500000"}, {"SALEPRICE", "500000"}, {"VSETTFEEB", "1250"}, {"VSETTFEE", "1250"},
                     {"VSETTGST", "125"},    {"PURCEXCL", "450000"},  {"PURCPRICE", "450000"}, {"PSETTFEEB", "2500"},
                     {"PSETTFEE", "2500"},   {"PSETTGST", "250"},     {"STAMPDUTY", "1000"},  {"TRANSFER", "190"},
                     {"PROPUSAGE", "S"}};
        q.AddQuote(spec);
    }
    // Opens the quote with its calculations replaced before the script reaches the seller and
    // buyer pages. The scale would give 3,000 and the duty 4,321, neither of them stored, so a
    // recalculation shows in the boxes as well as in the counts.
    void Display(const std::function<void(Dialog&, CQuoteDetailsSheet&)>& script) {
        Open(DisplayRow(0), [&](Dialog& s, CQuoteDetailsSheet& sheet) {
            const ScaleLookup scale = [this](const CString& table, double) {
                scalesRead.push_back(table);
                return 3000.0;
            };
            sheet.m_seller.m_scale = scale;
            sheet.m_buyer.m_scale = scale;
            sheet.m_buyer.m_duty = [this](int64_t, char, double*, double*, double*, double* duty, int* kind, double*,
                                          int, int, double, double, double, double, int) {
                ++dutyRuns;
                *duty = 4321;
                *kind = 1;
            };
            // Fixes the fee at 20, so that the nominee test doesn't depend on the fee worked out
            // elsewhere.
            sheet.m_buyer.m_state.nomineeFee = 20;
            script(s, sheet);
        });
    }
    // The tables the scale was asked for. gtest builds a new fixture for each test, so this and
    // the duty count start empty.
    std::vector<CString> scalesRead;
    int dutyRuns = 0;
};

TEST_F(StoredQuotePages, ADiscountTypedOnTheStoredFeeDiscountsItWithoutTheScale) {
    Display([&](Dialog& s, CQuoteDetailsSheet& sheet) {
        ClickPageEntry(sheet, 1);
        Dialog seller(&sheet.m_seller, ui);
        EXPECT_EQ(seller.Text(kIdcSettFee), "1,250.00");
        TypeAmount(seller, kIdcSellerDiscount, "12.5");
        // 12.5% off the stored 1,250 is 156.25, leaving 1,093.75. GST of 109.375 rounds to 109.38
        // and the total is 1,203.13, while the undiscounted 1,250.00 stays in its own box.
        EXPECT_EQ(seller.Text(kIdcSettFee), "1,093.75");
        EXPECT_EQ(seller.Text(kIdcSettGst), "109.38");
        EXPECT_EQ(seller.Text(kIdcTotalSettFee), "1,203.13");
        EXPECT_EQ(seller.Text(kIdcScaledFee), "1,250.00");
        EXPECT_EQ(seller.Text(kIdcSellerDiscount), "12.50");
        s.Ok();
    });
    // The part after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(scalesRead.empty()) << scalesRead.front();
    EXPECT_EQ(q.Read(kQuotesTable, 1, "VSETTFEE"), "1093.75");
}

TEST_F(StoredQuotePages, ATotalTypedOnTheBuyerPageSplitsWithoutTheScale) {
    Display([&](Dialog&, CQuoteDetailsSheet& sheet) {
        ClickPageEntry(sheet, 2);
        Dialog buyer(&sheet.m_buyer, ui);
        EXPECT_EQ(buyer.Text(kIdcBuyerTotalSettFee), "2,750.00");
        TypeAmount(buyer, kIdcBuyerTotalSettFee, "2200");
        // The total is taken apart: 2,200 / 1.1 = 2,000 and 200 GST. Against the stored fee of
        // 2,500 that is 500 less, so the discount becomes 20%.
        EXPECT_EQ(buyer.Text(kIdcBuyerSettFee), "2,000.00");
        EXPECT_EQ(buyer.Text(kIdcBuyerSettGst), "200.00");
        EXPECT_EQ(buyer.Text(kIdcBuyerTotalSettFee), "2,200.00");
        EXPECT_EQ(buyer.Text(kIdcBuyerDiscount), "20.00");
        EXPECT_EQ(buyer.Text(kIdcStampDuty), "1,000.00");
    });
    EXPECT_TRUE(scalesRead.empty()) << scalesRead.front();
    EXPECT_EQ(dutyRuns, 0);
}

TEST_F(StoredQuotePages, NomineeAloneAddsAndTakesOffItsFeeWithoutWorkingTheDutyOut) {
    Display([&](Dialog&, CQuoteDetailsSheet& sheet) {
        ClickPageEntry(sheet, 2);
        Dialog buyer(&sheet.m_buyer, ui);
        buyer.MouseClick(kIdcNominee);
        ASSERT_TRUE(buyer.Checked(kIdcNominee));
        // The fee of 20 is added to the stored duty, 1,000 + 20, and taken off again by the second
        // click. A fresh calculation would have brought in 4,321.
        EXPECT_EQ(buyer.Text(kIdcStampDuty), "1,020.00");
        buyer.MouseClick(kIdcNominee);
        ASSERT_FALSE(buyer.Checked(kIdcNominee));
        EXPECT_EQ(buyer.Text(kIdcStampDuty), "1,000.00");
        EXPECT_EQ(buyer.Text(kIdcBuyerSettFee), "2,500.00");
    });
    EXPECT_EQ(dutyRuns, 0) << "the concession question could reach the user";
    EXPECT_TRUE(scalesRead.empty());
    // Message boxes are recorded in two places, by the driver and by the office, so both must be
    // empty.
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_TRUE(q.boxes.Texts().empty());
}

// A new quote's price typed as a user types it: a click into the box that shows 0.00 (the
// caret before it), the digits, Tab. The click selects the zero, so the price is what was
// typed, and the fee is worked out on it.
TEST_F(QuotesOpen, APriceTypedAfterAClickIntoTheZeroReplacesIt) {
    struct Case {
        int page, box;
        const char* shown;
        const char* field;
    };
    for (const Case& c : {Case{1, kIdcSalePrice, "540,000.00", "SALEEXCL"},
                          Case{2, kIdcPurchPrice, "540,000.00", "PURCEXCL"}}) {
        SCOPED_TRACE(c.field);
        std::vector<double> bases;
        // The second pass finds the quote of the first still in the table, so the new record is
        // counted from here: record 1, then record 2.
        const long before = q.Count(kQuotesTable);
        Open(Add, [&](Dialog& s, CQuoteDetailsSheet& sheet) {
            const ScaleLookup scale = [&bases](const CString&, double amount) {
                bases.push_back(amount);
                return 1000.0;
            };
            sheet.m_seller.m_scale = scale;
            sheet.m_buyer.m_scale = scale;
            sheet.m_buyer.m_duty = [](int64_t, char, double*, double*, double*, double* duty, int* kind, double*, int,
                                      int, double, double, double, double, int) {
                *duty = 0;
                *kind = 0;
            };
            ClickPageEntry(sheet, c.page);
            // The pages are of different classes; the cast gives both branches the common type
            // CWnd*.
            Dialog page(c.page == 1 ? static_cast<CWnd*>(&sheet.m_seller) : &sheet.m_buyer, ui);
            EXPECT_EQ(page.Text(c.box), "0.00");
            // Without the zero being replaced, digits typed before 0.00 would read 5400000.00, ten
            // times the price.
            page.MouseClick(c.box).PressKeys("540000").PressKey(Qt::Key_Tab);
            EXPECT_EQ(page.Text(c.box), c.shown);
            s.MouseClick(IDOK);
        });
        ASSERT_EQ(q.Count(kQuotesTable), before + 1);
        EXPECT_EQ(q.Read(kQuotesTable, before + 1, c.field), "540000.00");
        // Without this check the loop below would pass even if the scale had never been asked.
        ASSERT_FALSE(bases.empty());
        // The amounts must all be the finished price: a fee worked out while typing would have
        // asked for 5, then 54, and so on.
        for (double base : bases) EXPECT_EQ(base, 540000.0);
    }
}

}  // namespace
