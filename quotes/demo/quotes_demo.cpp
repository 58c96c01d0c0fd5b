// The quotes folder's demo: a throw-away office of a few quotes, the quotes list, the quote
// report's dialog, a displayed quote and the quote details sheet on each of its pages. "--screenshot FOLDER"
// saves them as PNG files there and exits; otherwise the list runs until closed.
#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "quotes/tests/support/quote_office.h"
#include "quotes/ui/install.h"
#include "quotes/ui/quote_details_sheet.h"
#include "quotes/ui/quotes_view.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Pending events are run first so that painting and layout still queued reach the picture. The
// result is 0 for a saved file and 1 for a failed one, so callers add it straight to their failure
// count.
int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "quotes_demo: cannot save %s\n", path.c_str());
    return 1;
}

// The users go in first, then the RF1 row, whose NAMECODE the first quote carries as its last
// value. Dates are counted back from today, 20 days down to 1, so the list looks recent whenever
// the demo runs.
void AddQuotes(quotestest::QuoteOffice& o) {
    for (const char* user : {"MARY", "JB", "ADMIN"}) o.AddUser(user);
    o.Add(36, {{"NAMECODE", "RF1"}, {"NAME", "Perth Realty"}});
    using quotestest::DaysAgo;
    o.AddQuote({"1", DaysAgo(20), "SMITH, John", "MARY", "MARY", "1 Hay St PERTH", "", 0, "RF1"});
    o.AddQuote({"2", DaysAgo(12), "BROWN, Ann", "JB", "MARY", "", "14 Kings Park Rd WEST PERTH", 1});
    o.AddQuote({"3", DaysAgo(6), "GREEN, Alan & Sue", "JB", "JB", "7 Beach Rd SCARBOROUGH",
                "22 Ocean Dr CITY BEACH", 4});
    o.AddQuote({"4", DaysAgo(1), "WHITE PTY LTD", "MARY", "ADMIN", "3/18 Murray St PERTH", "", 2});
}

// InitInstance does the whole run in modal loops and returns FALSE on every path, so the framework
// skips its own message loop and goes on to ExitInstance, which turns m_exit into the process
// result.
class CQuotesDemoApp : public CWinApp {
public:
    CQuotesDemoApp() : CWinApp("quotes_demo") {}
    BOOL InitInstance() override {
        InstallWindowRoutes();
        quotes::InstallServices();
        m_office = std::make_unique<quotestest::QuoteOffice>();
        if (!m_office->ready) {
            m_exit = 1;
            return FALSE;
        }
        AddQuotes(*m_office);
        CSettlementDoc& doc = *m_office->doc;
        CString folder;
        // Comparing i + 1 with the size keeps m_args[i + 1] in range even with no arguments. A
        // final "--screenshot" without a folder is ignored and the list opens; given twice, the
        // last folder counts.
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (folder.IsEmpty()) {
            CQuotesView view(doc);
            view.DoModal();
            return FALSE;
        }
        const std::filesystem::path out(folder.GetString());
        std::filesystem::create_directories(out);
        int failed = 0;
        // The handlers have to be registered before DoModal, which blocks until its window closes.
        // Each of them ends with Cancel, or the run would wait there for a user.
        mfc::testing::UiDriver ui;
        ui.OnDialog<CQuoteReports>([&](mfc::testing::Dialog& d, CQuoteReports& reports) {
            failed += Save(reports, out, "quote_reports.png");
            d.Cancel();
        });
        // A stored quote as Display opens it, each page.
        ui.OnDialog<CQuoteDetailsSheet>([&](mfc::testing::Dialog& d, CQuoteDetailsSheet& sheet) {
            failed += Save(sheet, out, "quote_displayed_client.png");
            sheet.SetActivePage(1);
            failed += Save(sheet, out, "quote_displayed_seller.png");
            sheet.SetActivePage(2);
            failed += Save(sheet, out, "quote_displayed_buyer.png");
            d.Cancel();
        });
        ui.OnDialog<CQuotesView>([&](mfc::testing::Dialog& d, CQuotesView& view) {
            failed += Save(view, out, "quotes_view.png");
            d.Click(quotes::kIdcReports);
            // Display needs a focused row. An empty list counts as one failure, so the exit status
            // shows that the three displayed-quote pictures are missing.
            if (view.m_grid.GetRows()->GetCount() > 0) {
                view.m_grid.SetFocusedRow(view.m_grid.GetRows()->GetAt(0));
                d.Click(quotes::kIdcDisplay);
            } else {
                ++failed;
            }
            d.Cancel();
        });
        CQuotesView view(doc);
        view.DoModal();
        // Registered after the list has closed, so the quote displayed from the list is handled by
        // the earlier sheet handler and the sheet filled in below by this one.
        ui.OnDialog<CQuoteDetailsSheet>([&](mfc::testing::Dialog& d, CQuoteDetailsSheet& sheet) {
            failed += Save(sheet, out, "quote_sheet_client.png");
            // The seller's statement of a sale with two disbursements.
            sheet.SetActivePage(1);
            // The boxes belong to the page, not to the sheet, so a second driver dialog wraps the
            // page. In the line ids, index 0 is the amount box and index 1 the code box.
            mfc::testing::Dialog seller(&sheet.m_seller, ui);
            seller.Type(quotes::kIdcSellerAddress, "1 hay st perth");
            seller.Type(quotes::kSellerLineIds[quotes::kTitle][0], "33").Type(quotes::kSellerLineIds[quotes::kTitle][1], "G");
            seller.Type(quotes::kSellerLineIds[quotes::kPostage][0], "11").Type(quotes::kSellerLineIds[quotes::kPostage][1], "I");
            // Focus moves on to the GST box so that the price box has lost it before the picture
            // is taken.
            seller.Type(quotes::kIdcAgentsFee, "12000").Type(quotes::kIdcSalePrice, "650000").Focus(quotes::kIdcSaleGst);
            failed += Save(sheet, out, "quote_sheet_seller.png");
            // The buyer's statement of a purchase to occupy.
            sheet.SetActivePage(2);
            mfc::testing::Dialog buyer(&sheet.m_buyer, ui);
            buyer.Type(quotes::kIdcBuyerAddress, "22 ocean dr city beach").Check(quotes::kIdcOccupier);
            buyer.Type(quotes::kBuyerLineIds[quotes::kShireEnquiry][0], "66").Type(quotes::kBuyerLineIds[quotes::kShireEnquiry][1], "G");
            buyer.Type(quotes::kIdcPurchPrice, "480000").Focus(quotes::kIdcPurchGst);
            failed += Save(sheet, out, "quote_sheet_buyer.png");
            d.Cancel();
        });

        CQuoteDetailsSheet sheet(doc);
        sheet.m_values.QuoteDateText = "16/03/2026";
        sheet.m_seller.m_scale = [](const CString&, double amount) { return amount * 0.0025; };
        // The transfer table gives a flat 183 whatever the amount; any other table gives 0.2
        // percent, so 480000 gives 960.
        sheet.m_buyer.m_scale = [](const CString& table, double amount) {
            return table == "SettTra4" ? 183.0 : amount * 0.002;
        };
        // A demo office has no duty scales: a flat figure stands in for the duty.
        sheet.m_buyer.m_duty = [](int64_t, char, double*, double*, double*, double* duty, int* kind, double*, int, int,
                                  double price, double, double, double, int) {
            *duty = price * 0.04;
            *kind = 1;
        };
        CQuoteDetails1& client = sheet.m_client;
        client.m_quoteNumber = "5";
        client.m_quoteDate = "16/03/2026";
        client.m_fileOwner = "MARY";
        client.m_quotedBy = "JB";
        client.m_name = "SMITH, John";
        client.m_greeting = "John";
        client.m_sendName = "Mr J Smith";
        client.m_add1 = "1 Hay St";
        client.m_add2 = "PERTH WA 6000";
        client.m_telMobi = "0400 000 004";
        client.m_email = "john@example.com";
        client.m_referrerCode = "RF1";
        client.m_clientKind = 0;
        client.m_mode = 2;
        sheet.DoModal();
        m_exit = failed ? 1 : 0;
        return FALSE;
    }
    // The office owns the document the windows refer to, so it goes once InitInstance's local
    // windows are gone. A non-zero m_exit wins over the base class's result.
    int ExitInstance() override {
        m_office.reset();
        RemoveWindowRoutes();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<quotestest::QuoteOffice> m_office;
    int m_exit = 0;
};

// The application object has to exist before AfxWinMain runs, hence a global.
CQuotesDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    // A non-zero result ends the program before the office or any window is created.
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "quotes_demo: no display. Run it with xvfb-run, or save the windows with\n"
                                             "  quotes_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
