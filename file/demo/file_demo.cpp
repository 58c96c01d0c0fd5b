// The settlement file's demo: the Property Details sheet on a throw-away office with one
// file. "--screenshot FOLDER" saves the sheet's three pages in editing mode, the new-file
// page, the additional-contact dialog, the eight pages of the file's Contract Details, the
// Seller's - Buyer's sheet's two pages and the Agent Details sheet's three, the sellers page
// in edit mode and the Update Address Format dialog on an old PO box address as PNG files
// there and exits; otherwise the new-file sheet runs until closed.
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/window_routes.h"
#include "file/ui/contract_sheet.h"
#include "file/tests/support/file_office.h"
#include "file/ui/address_format_box.h"
#include "file/ui/agent_details_sheet.h"
#include "file/ui/property_sheet.h"
#include "file/ui/sellers_buyers.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// The title register's dialogs (title_register_demo.cpp).
int SaveTitleRegisterScreens(filetest::FileOffice& office, const std::filesystem::path& folder);
// The notepad (notepad_demo.cpp).
int SaveNotepadScreens(filetest::FileOffice& office, const std::filesystem::path& folder);

namespace {

// Returns 0 when the picture was written and 1 when not, so callers can add the results up as a
// count of failures.
int Save(CWnd& wnd, const std::filesystem::path& folder, const char* name) {
    // A window just shown, or a page just switched to, is painted only when its pending events
    // run, so they are run before the picture is taken.
    QCoreApplication::processEvents();
    const std::string path = (folder / name).string();
    if (wnd.SaveScreenshot(path.c_str())) return 0;
    std::fprintf(stderr, "file_demo: cannot save %s\n", path.c_str());
    return 1;
}

// Every page of a modeless sheet, shown in turn.
template <class Sheet>
int SavePages(Sheet& sheet, const std::filesystem::path& folder, const char* prefix, int pages) {
    // A sheet that cannot be made counts as one failure however many pages were asked for, and
    // there is no window to destroy on that path.
    if (!sheet.Create()) {
        std::fprintf(stderr, "file_demo: the sheet could not be made\n");
        return 1;
    }
    sheet.ShowWindow(SW_SHOW);
    int failed = 0;
    for (int i = 0; i < pages; ++i) {
        sheet.SetActivePage(i);
        // Pages count from 0 and file names from 1: prefix "edit_page" with i = 0 gives
        // edit_page1.png.
        const std::string name = std::string(prefix) + std::to_string(i + 1) + ".png";
        failed += Save(sheet, folder, name.c_str());
    }
    // The sheet is modeless and belongs to the caller, so its window is closed here, whether or
    // not its pictures could be saved.
    sheet.DestroyWindow();
    return failed;
}

// The Contract Details sheet over the file's conds record, every page shown in turn.
int SaveContractPages(filetest::FileOffice& office, const std::filesystem::path& folder) {
    CSettlementDoc& doc = *office.doc;
    CSalesDetailsSheet sheet(doc);
    sheet.m_page8.SetCaption("Special Conditions 6-10");
    sheet.m_buyerNames = "Bob Buyer";
    sheet.m_sellerNames = "Ann Seller";
    {
        // The handle lives only in this block. The sheet is filled from sheet.m_record, so the
        // table is not needed once the record has been read.
        TableHandle conds;
        INDEX4* index = nullptr;
        // The order matters: the seek needs the table open and index 10, the one on REFNUM, opened
        // on it. Only an exact match passes, because d4seek returns a nonzero code when it stops
        // after the key or at the end of the table.
        if (OpenTable(doc, conds.Slot(), kCondsTable, 0) != 1 || OpenIndex(doc, conds.get(), &index, 10) != 1 ||
            d4seek(conds.get(), doc.GetCurrentRefNumKey()) != 0) {
            std::fprintf(stderr, "file_demo: the file's contract details cannot be read\n");
            return 1;
        }
        LoadContractDetails(conds.get(), sheet.m_record);
        // The shown-only prices have no field in the table, so they are worked out from the loaded
        // amounts and must follow the load. Both steps come before Create, so that the pages have
        // their values when they are made. Passing false leaves GST out of the fees price.
        SetDerivedPrices(sheet.m_record, false);
    }
    if (!sheet.Create()) {
        std::fprintf(stderr, "file_demo: the contract sheet could not be made\n");
        return 1;
    }
    sheet.ShowWindow(SW_SHOW);
    int failed = 0;
    // The count comes from the sheet, so a page added to it is saved without a change here.
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        sheet.SetActivePage(i);
        const std::string name = "contract_page" + std::to_string(i + 1) + ".png";
        failed += Save(sheet, folder, name.c_str());
    }
    sheet.DestroyWindow();
    return failed;
}

// Takes the pictures one window at a time, each sheet in its own block so that it is gone before
// the next is made, and returns the number of failures. The title register and notepad steps come
// last because they add records and notes to the office; the earlier pictures show it as
// InitInstance filled it.
int SaveAll(filetest::FileOffice& office, const std::filesystem::path& folder) {
    // Makes missing parent folders too and accepts a folder that is already there; files of the
    // same names from an earlier run are not cleared first.
    std::filesystem::create_directories(folder);
    int failed = 0;
    {
        CAddNewPropSheet sheet;
        sheet.SetNewFile(false);
        // The members are filled before SavePages creates the sheet. A failed load is the one case
        // that ends the whole run early; other failures are counted and the remaining pictures
        // still taken.
        if (LoadPropertyDetails(*office.doc, sheet.Members()) != 0) return 1;
        failed += SavePages(sheet, folder, "edit_page", 3);
    }
    {
        CAddNewPropSheet sheet;
        sheet.SetNewFile(true);
        failed += SavePages(sheet, folder, "new_page", 1);
    }
    {
        CPropertiesPurchSheet sheet;
        failed += SavePages(sheet, folder, "sellers_buyers_page", 2);
    }
    {
        CPropertiesPurchSheet sheet;
        if (sheet.Create()) {
            sheet.ShowWindow(SW_SHOW);
            // The handler is called directly, once the window exists, so that this picture shows
            // the sellers page in edit mode, unlike the sellers_buyers_page pictures taken above.
            sheet.m_sellers.OnEdit();
            failed += Save(sheet, folder, "sellers_page_editing.png");
            sheet.m_sellers.OnEdit();
            sheet.DestroyWindow();
        } else {
            ++failed;
        }
    }
    {
        CUpdateAddressFormatBox box;
        box.m_lines[0] = "Po Box 123";
        box.m_lines[2] = "PERTH WA 6000";
        if (box.Create(CUpdateAddressFormatBox::IDD)) {
            box.ShowWindow(SW_SHOW);
            failed += Save(box, folder, "update_address_format.png");
            box.DestroyWindow();
        } else {
            ++failed;
        }
    }
    {
        CAgentsDetailsSheet sheet;
        file::LoadAgentDetails(*office.doc, sheet.m_details);
        failed += SavePages(sheet, folder, "agent_details_page", 3);
    }
    CAdditionalAddresses contact;
    contact.m_Recipient = "Jane Citizen";
    contact.m_Email = "jane@example.com";
    contact.m_Mobile = "0400 123 456";
    if (contact.Create(CAdditionalAddresses::IDD)) {
        // Copies the members into the controls, which exist only after Create has succeeded.
        contact.UpdateData(FALSE);
        contact.ShowWindow(SW_SHOW);
        failed += Save(contact, folder, "additional_contact.png");
        contact.DestroyWindow();
    } else {
        ++failed;
    }
    failed += SaveContractPages(office, folder);
    failed += SaveTitleRegisterScreens(office, folder);
    failed += SaveNotepadScreens(office, folder);
    return failed;
}

// All the work is done in InitInstance, which returns FALSE on each path so that AfxWinMain goes
// on to ExitInstance without starting a message loop. The result travels in m_exit, which
// ExitInstance hands back as the program's exit code.
class CFileDemoApp : public CWinApp {
public:
    CFileDemoApp() : CWinApp("file_demo") {}
    BOOL InitInstance() override {
        InstallWindowRoutes();
        m_office = std::make_unique<filetest::FileOffice>();
        filetest::FileOffice& o = *m_office;
        // The chain stops at the first record that cannot be added. Names starting with "C:" are
        // fields of the conds record, with dates stored as yyyymmdd: C:DATESETT 20140912 is
        // 12/09/2014 on the sheet. In ADDCONTACT, a \x escape takes in every hex digit after it,
        // so text placed right after \xF4 must not begin with a digit or a letter from a to f
        // unless the literal is split.
        const bool filled =
            o.ready && o.Add(112, {{"SUBURB", "PERTH"}, {"STATE", "WA"}, {"POSTCODE", "6000"}}) &&
            o.Add(111, {{"STREET", "Street"}}) && o.Add(81, {{"TEXTLINE", "Harbour Views"}}) &&
            o.Add(82, {{"TEXTLINE", "Shelf 1"}}) &&
            o.AddFile("2014/0458", {{"PROPADD", "Unit 5, 12 Smith Street, PERTH"}, {"VENDOR", "Ann Seller"},
                                    {"PURCHASER", "Bob Buyer"}, {"CONVEY", "MARY"}, {"UCATEGORY", "Unit"},
                                    {"UNITNUM", "5"}, {"STREETNUM", "12"}, {"STREETNAME", "Smith"},
                                    {"STREETTYPE", "Street"}, {"SUBURB", "PERTH"}, {"NEWPOST", "6000"},
                                    {"OPENDATE", "20140801"}, {"FILELOC", "Shelf 1"},
                                    {"DEVELOPNAM", "Harbour Views"}, {"COMMENTS", "Keys with the agent."},
                                    {"ADDCONTACT", "Jane Citizen\xF4jane@example.com\xF4 \xF4\x83"},
                                    {"C:DATECONT", "20140801"}, {"C:DATESETT", "20140912"}, {"C:SALEEXCL", "450000"},
                                    {"C:SUBFINANCE", "T"}, {"C:FINANCE", "360000"}, {"C:FINCODE", "CBA"},
                                    {"C:FINNAME", "Commonwealth Bank"}, {"C:FINDATE", "20140829"},
                                    {"C:PROCEEDM", "D"}, {"C:BANKCODE", "CBA"}, {"C:BSB_NUM", "066000"},
                                    {"C:MORT1CODE", "WBC"}, {"C:MORT1NAME", "Westpac Banking"}, {"C:MORT1", "210000"},
                                    {"C:MORT1DIS", "300"}, {"C:MORT1DISC", "G"}, {"C:MORT1GST", "30"},
                                    {"C:ENCUM1NAME", "Caveat By Smith"}, {"C:ENCUM1MODE", "C"},
                                    {"C:ADDENCUM1", "Restrictive covenant C123456"},
                                    {"C:LINE1", "Subject to a satisfactory building inspection"},
                                    {"C:SPECDATE", "20140815"}, {"C:SUBSPECIAL", "T"}, {"C:SUBREP1", "Buyer"},
                                    {"C:SUBDAYS1", "14"},
                                    {"V_REALCOMP", "RE1"}, {"V_REALPERC", "60"}, {"P_REALPERC", "40"},
                                    {"V_SETTNAME", "Mary Conveyancer"}});
        // Puts the demo file's REFNUM in front of the given values, which ties the party to the
        // file; Add returns 0 on failure.
        const auto party = [&](int table, const filetest::Values& values) {
            filetest::Values all = {{"REFNUM", "2014/0458"}};
            all.insert(all.end(), values.begin(), values.end());
            return o.Add(table, all) != 0;
        };
        // Starts with filled, so no party is added to an office without its file. The buyers take
        // three records: a joint one with FLAG "T" and no ORDERNUM, then one for each person,
        // numbered 1 and 2. The company's code RE1 must stay equal to the file's V_REALCOMP.
        const bool parties =
            filled &&
            party(kVendorTable, {{"NAME", "SELLER, Ann"}, {"ORDERNUM", "1"}, {"GREETING", "Ann"},
                                 {"SENDNAME", "Ms A Seller"}, {"B_ADD1", "Unit 5, 12 Smith Street "},
                                 {"B_ADD2", "PERTH WA 6000"}, {"UCATEGORY", "Unit"}, {"UNITNUM", "5"},
                                 {"STREETNUM", "12"}, {"STREETNAME", "Smith"}, {"STREETTYPE", "Street"},
                                 {"SUBURB", "PERTH"}, {"STATE", "WA"}, {"PCODE", "6000"}, {"TELMOBI", "0400 111 222"},
                                 {"TITLETYPE", "1"}}) &&
            party(kPurchTable, {{"NAME", "BUYER, Bob & BUYER, Bea"}, {"FLAG", "T"}, {"SENDNAME", "Mr & Mrs Buyer"}}) &&
            party(kPurchTable, {{"NAME", "BUYER, Bob"}, {"ORDERNUM", "1"}, {"B_ADD1", "3 Old Road"},
                                {"B_ADD2", "BUNBURY WA 6230"}}) &&
            party(kPurchTable, {{"NAME", "BUYER, Bea"}, {"ORDERNUM", "2"}}) &&
            o.Add(kCompanyTable, {{"CODE", "RE1"}, {"CLASS", "R"}, {"NAME", "Perth Realty"}, {"ADD1", "1 Hay Street"},
                                  {"ADD2", "PERTH WA 6000"}, {"TEL", "9300 1000"}});
        if (!parties) {
            std::fprintf(stderr, "file_demo: the demo office could not be made\n");
            m_exit = 1;
            return FALSE;
        }
        // Makes the demo file current before a sheet opens; SaveContractPages, for one, seeks its
        // record by the document's current reference.
        o.doc->m_currentRefNum = "2014/0458";
        CString folder;
        // Stopping one short of the end keeps m_args[i + 1] in range, so a final "--screenshot"
        // with no folder is ignored and the new-file sheet opens instead. If the option is
        // repeated, the last folder wins.
        for (size_t i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == "--screenshot") folder = m_args[i + 1];
        if (!folder.IsEmpty()) {
            // The count of failures is reduced to 1, since a large count could wrap to 0 in an
            // exit status.
            m_exit = SaveAll(o, std::string(folder)) ? 1 : 0;
            return FALSE;
        }
        CAddNewPropSheet sheet;
        sheet.SetNewFile(true);
        // DoModal runs its own message loop and returns when the sheet is closed, so the
        // application's loop is not needed here either.
        sheet.DoModal();
        return FALSE;
    }
    int ExitInstance() override {
        // Undoes InitInstance in reverse order: the office goes while the window routes are still
        // installed, and before the static theApp is destroyed.
        m_office.reset();
        RemoveWindowRoutes();
        return m_exit ? m_exit : CWinApp::ExitInstance();
    }

private:
    std::unique_ptr<filetest::FileOffice> m_office;
    int m_exit = 0;
};

// The application object must exist before main runs, because AfxWinMain works on the one
// registered by its constructor.
CFileDemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    // A nonzero result ends the program before the application starts, with that result as the
    // exit code.
    if (int rc = AfxCheckDisplayOrScreenshot(argc, argv,
                                             "file_demo: no display. Run it with xvfb-run, or save every page with\n"
                                             "  file_demo --screenshot FOLDER\n"))
        return rc;
    return AfxWinMain(argc, argv);
}
