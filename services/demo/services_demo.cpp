// The outside services' demo: a throw-away office whose current file has a Main entry with
// two buyers and a company, the title-insurance order form on it, the registration, the
// e-mail choice, the salutations, the Australia Post address confirmation and the Search
// List with its print options, the request form and the view, Bill Searches after a Find,
// and the client identification dialog, fixed on a client and in its chooser mode with the
// worker's lists filled. "--screenshot FOLDER" saves them as PNG files there and exits;
// otherwise the order form runs until closed.
#include "core/window_routes.h"
#include "platform/win/clock.h"
#include "services/ui/aus_post_box.h"
#include "services/ui/client_id_verify.h"
#include "services/ui/bill_searches_box.h"
#include "services/ui/install.h"
#include "services/ui/search_list_box.h"
#include "services/ui/search_print_options.h"
#include "services/ui/search_request_box.h"
#include "services/ui/search_view_box.h"
#include "services/tests/services_office.h"
#include "services/ui/vellamy_box.h"
#include "services/ui/vellamy_register.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pending events run first, so that the window has been laid out and painted before its picture is
// taken. Gives 0 when the file was saved and 1 when not, so callers can add the results into a
// count of failures.
int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "services_demo: cannot save %s\n", path.c_str());
    return 1;
}

// Creates the dialog modeless, so the run goes on without anyone closing it, and takes its
// picture. The caller sets the dialog's members beforehand. A dialog that cannot be created counts
// as one failure and leaves no picture.
template <class Dialog>
int Show(Dialog& dialog, const std::filesystem::path& folder, const char* name) {
    if (!dialog.Create(Dialog::IDD)) return 1;
    dialog.ShowWindow(SW_SHOW);
    int failed = Save(dialog, folder, name);
    // Only the window goes here; the dialog object still belongs to the caller.
    dialog.DestroyWindow();
    return failed;
}

// The identification dialog on client "AB" with three entries, and in chooser mode with the
// client lists filled by its worker and "AB" picked.
int ShowIdentification(servicestest::ServicesOffice& o, const std::filesystem::path& folder) {
    // The NAME text "SAMPLE, Pat" is also what the chooser's list is searched for further down, so
    // the two must stay the same.
    o.Client("AB", "Ms", "SAMPLE", "Pat", {{"NAME", "SAMPLE, Pat"}, {"ADD1", "1 Hay Street"}, {"ADD2", "Perth WA 6000"}});
    o.Client("BR", "Mr", "BUYER", "Robert", {{"NAME", "BUYER, Robert"}, {"ADD1", "3 Oak Street"}});
    o.Client("ST", "Dr", "SELLER", "Sam", {{"NAME", "SELLER, Sam"}, {"ADD1", "12 Hill Road"}});
    services::CivEntries entries;
    const struct {
        int type;
        const char *number, *location;
        int daysAgo;
    } rows[] = {{0, "PA1234567", "Australia Post - Perth", 800},
                {1, "WA-998877", "Demo Settlements - Front desk", 20},
                {17, "DEMO_AB-20250514103000.pdf", "", 0}};
    // The type 17 row differs from the others: it carries no date or performer, and it alone has
    // m_use set.
    for (const auto& r : rows) {
        auto e = std::make_unique<services::CCIVObject>();
        e->m_type = r.type;
        e->m_number = r.number;
        e->m_location = r.location;
        // Ages count back from now, so the row with 20 days is entered 1,728,000 seconds ago
        // however late the demo is run. The LL suffix does the product in 64 bits.
        e->m_entered = win::nowSeconds() - r.daysAgo * 86400LL;
        e->m_dateOfId = r.type == 17 ? "" : "14/05/2025";
        e->m_performedBy = r.type == 17 ? "" : "MARY";
        e->m_use = r.type == 17;
        entries.push_back(std::move(e));
    }
    // The entries are stored under "AB" before either dialog exists, so that LoadDocuments below
    // finds them.
    services::SaveClientDocuments(*o.doc, "AB", entries);
    int failed = 0;
    {
        // The inner block ends the fixed dialog's life before the chooser is built on the same
        // document.
        CClientIdVerify fixed(*o.doc);
        fixed.m_code = "AB";
        fixed.m_name = "SAMPLE, Pat";
        fixed.m_address = "1 Hay Street, Perth WA 6000";
        // Called after m_code is set and before Show creates the window, so the entries are there
        // when the dialog first appears.
        fixed.LoadDocuments();
        failed += Show(fixed, folder, "client_identification.png");
    }
    CClientIdVerify chooser(*o.doc);
    chooser.m_chooser = true;
    // The chooser cannot go through Show, because its lists have to be filled and a name picked
    // between creating the window and saving it. A failure here is added to the fixed dialog's
    // result.
    if (!chooser.Create(CClientIdVerify::IDD)) return failed + 1;
    chooser.ShowWindow(SW_SHOW);
    // Events are pumped until the worker has started, for at most five seconds, so that a worker
    // that never starts cannot hang the run at this loop.
    QElapsedTimer waited;
    waited.start();
    while (!chooser.WorkerStarted() && waited.elapsed() < 5000) QCoreApplication::processEvents();
    chooser.WaitForWorker();
    // Lets whatever the finished worker left in the event queue reach the dialog before its name
    // list is searched.
    QCoreApplication::processEvents();
    chooser.m_names.SetCurSel(chooser.m_names.FindStringExact(-1, "SAMPLE, Pat"));
    // SetCurSel changes the selection without notifying the parent, so the CBN_SELCHANGE a user's
    // pick would cause is sent by hand. The Refresh click after it is sent the same way.
    chooser.SendMessage(WM_COMMAND, MAKEWPARAM(services::kIdcCivNames, CBN_SELCHANGE), LPARAM(chooser.m_names.GetSafeHwnd()));
    chooser.SendMessage(WM_COMMAND, MAKEWPARAM(services::kIdcCivRefresh, BN_CLICKED), 0);
    failed += Save(chooser, folder, "client_identification_chooser.png");
    chooser.DestroyWindow();
    return failed;
}

// Bill Searches after Find over received searches of two firms, priced from demo fees.
int ShowBillSearches(servicestest::ServicesOffice& o, const std::filesystem::path& folder) {
    for (const auto& [field, value] : std::vector<std::pair<const char*, const char*>>{
             {"RateSeaN", "20.00"}, {"RateSeaNC", "G"}, {"RateSeaE", "16.50"}, {"RateSeaEC", "I"},
             {"RateSeaP", "12.00"}, {"RateSeaPC", "F"}, {"RateSeaC", "8.00"}, {"RateSeaCC", "G"},
             {"RateSeaF", "5.50"}, {"RateSeaFC", "G"}})
        o.Write(10, 1, field, value);
    // The code matches the three HILLS searches below and gives that firm its name.
    o.Add(kCompanyTable, {{"CODE", "HILLS"}, {"NAME", "Hills Conveyancing"}});
    const struct {
        const char* code;
        const char* mode;
        const char* number;
        const char* address;
        const char* fax;
        const char* urgent;
    } searches[] = {
        {"DEMO", "L", "1234/567", "12 Hill Road, Subiaco", "F", "F"},
        {"DEMO", "S", "3456", "4/7 Bay View, Perth", "T", "F"},
        {"HILLS", "L", "/", "8 Lake Street, Northbridge", "T", "T"},
        {"HILLS", "T", "N123456", "22 Mill Point Road, South Perth", "F", "F"},
        {"HILLS", "H", "2001/88", "5 King Street, Perth", "F", "F"},
    };
    // The searches share their dates, and a filled DATE_REC is what marks them as received. Fees,
    // company and searches are all written before the dialog is built.
    for (const auto& s : searches)
        o.Add(kSearchTable, {{"CODE", s.code}, {"MODE", s.mode}, {"NUMBER", s.number}, {"ADDRESS", s.address},
                             {"WANT_FAX", s.fax}, {"URGENT", s.urgent}, {"DATE_REQ", "20250505"},
                             {"DATE_ORD", "20250506"}, {"DATE_REC", "20250512"},
                             {"ORDERED_BY", "MARY       2025/01"}});
    CBillSearches bill(*o.doc);
    if (!bill.Create(CBillSearches::IDD)) return 1;
    bill.ShowWindow(SW_SHOW);
    // Stands in for pressing Find. It needs the created window, which is why this dialog does not
    // go through Show.
    bill.LoadUnbilledSearches();
    const int failed = Save(bill, folder, "bill_searches.png");
    bill.DestroyWindow();
    return failed;
}

// Does the whole run inside InitInstance, which returns FALSE on each path, so the framework skips
// its message loop and goes straight to ExitInstance. The office is a member rather than a local
// so that it lasts until then.
class CServicesDemoApp : public CWinApp {
public:
    CServicesDemoApp() : CWinApp("services_demo") {}
    BOOL InitInstance() override {
        InstallWindowRoutes();
        services::InstallServices();
        m_office = std::make_unique<servicestest::ServicesOffice>();
        servicestest::ServicesOffice& o = *m_office;
        // Only this first entry is passed true; it is the Main entry, and the three after it are
        // the separate parties.
        o.Purchaser("Anne Buyer & Robert Buyer", true,
                    {{"B_ADD1", "3 Oak Street"}, {"B_ADD2", "Claremont WA 6010"}, {"A_ADD1", "12 Hill Road"},
                     {"A_ADD2", "Subiaco WA 6008"}, {"EMAIL", "anne@buyer.au rob@buyer.au"},
                     {"TELMOBI", "0412 345 678"}});
        o.Purchaser("Anne Buyer", false, {{"CLIENTCODE", "BUYERA"}});
        o.Purchaser("Robert Buyer", false, {{"CLIENTCODE", "BUYERR"}});
        o.Purchaser("Acme Holdings Pty Ltd", false, {{"COMPACN", "123 456 789"}, {"CAPACITY", "as trustee"}});
        o.boxes.Clear();

        CString folder;
        // The bound i + 1 leaves room for the folder, so a "--screenshot" given as the last
        // argument is ignored and the order form opens instead. When the option is repeated, the
        // last folder wins.
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (folder.IsEmpty()) {
            CVellamyBox form(*o.doc);
            form.DoModal();
            return FALSE;
        }
        const std::filesystem::path out(folder.GetString());
        // Missing parent folders are made as well, and a folder that already exists is no error.
        std::filesystem::create_directories(out);
        // Counts the pictures that failed. A failure does not stop the run, so the remaining
        // windows are still saved.
        int failed = 0;
        CVellamyBox form(*o.doc);
        failed += Show(form, out, "title_insurance_order.png");
        CVellamyRegister registration;
        failed += Show(registration, out, "title_insurance_registration.png");
        CVellamyEmail email;
        email.m_email = "anne@buyer.au rob@buyer.au";
        email.m_surname = "BUYER";
        email.m_givenNames = "Anne";
        failed += Show(email, out, "title_insurance_email.png");
        CVellamyNames names;
        names.m_rows[0] = {"Anne", "BUYER", "", 0};
        names.m_rows[1] = {"Robert", "BUYER", "", 1};
        failed += Show(names, out, "title_insurance_salutations.png");
        CAustPostBox confirmation;
        confirmation.m_address = "12 Hill Road";
        confirmation.m_suburb = "Subiaco";
        confirmation.m_postcode = "6008";
        failed += Show(confirmation, out, "aus_post_confirmation.png");
        CSearchPrintOptions printOptions;
        failed += Show(printOptions, out, "search_print_options.png");
        // Both searches go in before the list box is built, so that it has rows to show.
        o.Add(kSearchTable, {{"CODE", "DEMO"}, {"MODE", "L"}, {"ADDRESS", "12 Hill Road, Subiaco"},
                             {"OWNER", "Sam Seller"}, {"NUMBER", "1234/567"}, {"DATE_REQ", "20250514"}});
        o.Add(kSearchTable, {{"CODE", "DEMO"}, {"MODE", "S"}, {"ADDRESS", "4/7 Bay View, Perth"},
                             {"OWNER", "Jo Owner"}, {"NUMBER", "3456"}, {"DATE_REQ", "20250514"}});
        CSearchListBox list(*o.doc);
        failed += Show(list, out, "search_list.png");
        // This company has the code of the two searches above; LookupSearchCompany needs it for
        // the view further down.
        o.Add(0, {{"CODE", "DEMO"}, {"NAME", "Demo Settlements"}, {"ADD1", "1 Hay Street"}, {"ADD2", "Perth WA 6000"}});
        CSearchInformation request(*o.doc);
        // Replaces the whole request, so the owner has to be set after it or would be overwritten.
        request.m_request = services::NewSearchRequest(*o.doc, request.m_file);
        request.m_request.owner = "Sam Seller";
        request.m_newRequest = true;
        failed += Show(request, out, "search_information.png");
        CSearchView view(*o.doc);
        // Fills the request from the stored search. The assignments below then overwrite single
        // fields, so they must follow it, as must the company and number label lookups, which use
        // the code and mode read here.
        services::ReadSearch(*o.doc, 1, view.m_request);
        view.m_request.dateOrdered = "15/05/2025";
        view.m_request.timeOrdered = "09:12:40";
        view.m_request.line1 = "on Lot 12 Strata Plan 3456";
        view.m_request.orderedBy = "MARY       2025/01";
        view.m_request.timeRequested = "10:30:00";
        view.m_request.cancelled = true;
        services::LookupSearchCompany(*o.doc, view.m_request.code, view.m_company);
        view.m_numberLabel = services::SearchNumberLabel(view.m_request.mode);
        failed += Show(view, out, "search_view.png");
        failed += ShowIdentification(o, out);
        // Runs last because it adds five more searches and the fees, which would otherwise turn up
        // in the earlier search pictures.
        failed += ShowBillSearches(o, out);
        // Any number of failures becomes exit code 1.
        m_exit = failed ? 1 : 0;
        return FALSE;
    }
    int ExitInstance() override {
        // Undoes the setup in reverse: the office goes while the window routes are still
        // installed, not later when the global application object is destroyed.
        m_office.reset();
        RemoveWindowRoutes();
        // A failed picture decides the exit code; otherwise the framework's own code stands.
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<servicestest::ServicesOffice> m_office;
    int m_exit = 0;
};

// The framework finds the application through this global object, so it must be constructed before
// main calls AfxWinMain.
CServicesDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    // Checked before the framework starts, so that a run with no display and no "--screenshot"
    // ends with this hint and a nonzero code.
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "services_demo: no display. Run it with xvfb-run, or save the windows with\n"
                                             "  services_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
