// A new office ready for work, with everything the program installs: the demo office as
// NorvaSetup lays it down (its scales and lists, a file made as the New File sheet makes one,
// every field written finding its place), the duty of its scale, Receive Receipts and
// Contract Details on its file through the driver with the summary after a receipt, the
// maintenance commands from the ribbon, and the commands of the table that nothing handles.
#include "app/composition_root.h"
#include "calc/calc_state.h"
#include "calc/duty.h"
#include "calc/recalculate.h"
#include "calc/ui/adjust_fees_sheet.h"
#include "calc/ui/view_balances.h"
#include "core/current_file.h"
#include "core/file_helpers.h"
#include "core/maintenance.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/tests/support/office_fixture.h"
#include "core/tests/support/spreadsheet_import.h"
#include "core/window_routes.h"
#include "file/ui/contract_command.h"
#include "file/ui/contract_sheet.h"
#include "file/demo_file.h"
#include "file/ui/file_resources.h"
#include "file/ui/property_sheet.h"
#include "platform/win/paths.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/win/module.h"
#include "platform/win/system.h"
#include "platform/win/testing/build_tree.h"
#include "platform/win/win_error.h"
#include "platform/xtp/ribbon_bar.h"
#include "rtfproc/process_document.h"
#include "platform/xbase/xbase.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/session_context.h"
#include "shell/session_document.h"
#include "shell/settlement_view.h"
#include "shell/side_panes.h"
#include "shell/summary_seam.h"
#include "shell/startup/file_summary.h"
#include "shell/startup/office_setup.h"
#include "trust/ui/receipt_resources.h"
#include "parties/ui/referrer_lists.h"
#include "quotes/ui/quotes_view.h"
#include "reports/ui/reports_sheet.h"
#include "trust/ui/ledger_view_dialog.h"
#include "trust/ui/receive_receipts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>

namespace {

using mfc::testing::Dialog;

constexpr int kStreetsTable = 111;
constexpr int kPostcodeTable = 112;

// The program's context without its main window.
class WindowlessContext : public shell::SessionCommandContext {
public:
    using SessionCommandContext::SessionCommandContext;
    void RedrawFrame() override {}
    bool ChooseOpenFile(const shell::OpenFileRequest&, CString&) override { return false; }
    void SendMainView(unsigned) override {}
    void RunCustomizeSheet() override {}
};

class ShellTestApp : public CWinApp {
public:
    ShellTestApp() : CWinApp("Norva +Plus for Windows") { SetRegistryKey("Ferrowin"); }
};

// Everything the program installs, once for the whole run: the handlers stay registered.
void InstallProgram() {
    static const bool installed = [] {
        app::InstallFolders();
        return true;
    }();
    (void)installed;
}

std::string PicturePath(const char* name) {
    std::filesystem::create_directories(win::testing::BuildPath(NORVA_APP_SCREENSHOTS));
    return (std::filesystem::path(win::testing::BuildPath(NORVA_APP_SCREENSHOTS)) / name).string();
}

const std::string kNoOffice = "<no soffice>";

// The documents of a folder as LibreOffice reads them, in plain text, in one run: the texts
// by document name (without ".rtf"), or nothing when LibreOffice is not installed.
std::optional<std::map<std::string, std::string>> RtfTexts(const std::filesystem::path& folder) {
    if (!coretest::HaveSpreadsheet()) return std::nullopt;
    const std::filesystem::path out = folder / "text";
    const std::string command = "cd '" + folder.string() + "' && soffice -env:UserInstallation=file://" +
                                (folder / "profile").string() + " --headless --convert-to 'txt:Text (encoded):UTF8' " +
                                "--outdir '" + out.string() + "' *.rtf >/dev/null 2>&1";
    std::map<std::string, std::string> texts;
    // A first start on a new profile can end early while it sets the profile up: once more.
    if (std::system(command.c_str()) != 0 && std::system(command.c_str()) != 0) return texts;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        std::ifstream in(entry.path(), std::ios::binary);
        texts[entry.path().stem().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return texts;
}

class DemoOffice : public ::testing::Test {
protected:
    void SetUp() override {
        InstallProgram();
        InstallWindowRoutes();
        office.clock.setLocal(2026, 3, 10, 9, 30, 0);
        doc = office.NewSession();
        // The office's drive, as the start-up finds it: templates and documents go under it.
        doc->m_networkDrive = doc->m_networkDatabaseDrive = "T:";
        testing::internal::CaptureStderr();
        installed = shell::InstallDemoOffice(*doc, &WriteDemoFile);
        setupOutput = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(installed) << setupOutput;
        reference = TrimTrailing(doc->m_currentRefNum);
        doc->SetUserName("ADMIN");
        for (WORD* word : {&doc->UserRights.REP_FLAG, &doc->UserRights.TRUST_FLAG, &doc->UserRights.NORVA_FLAG,
                           &doc->UserRights.SETUP_FLAG, &doc->UserRights.MISC_FLAG, &doc->UserRights.TREP_FLAG})
            *word = 0xFFFF;
    }
    void TearDown() override {
        SetActiveViewRefresher(nullptr);
        RemoveWindowRoutes();
    }

    std::vector<std::map<std::string, std::string>> Rows(int table) {
        std::vector<std::map<std::string, std::string>> rows;
        DATA4* t = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[table]);
        if (!t) return rows;
        for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
            if (d4deleted(t)) continue;
            std::map<std::string, std::string> row;
            for (short j = 1; j <= d4numFields(t); ++j)
                row[f4name(d4fieldJ(t, j))] = TrimBoth(CString(f4str(d4fieldJ(t, j)))).GetString();
            rows.push_back(row);
        }
        d4close(t);
        return rows;
    }
    // Runs a command of the table on the session, as the frame runs it.
    void RunCommandOf(unsigned id) {
        const shell::CommandEntry* entry = shell::FindCommand(id);
        ASSERT_TRUE(entry && entry->handler) << id;
        WindowlessContext ctx(*doc, id);
        entry->handler(ctx);
    }

    coretest::OfficeFixture office;
    mfc::testing::UiDriver ui;
    std::unique_ptr<CSettlementDoc> doc;
    bool installed = false;
    std::string setupOutput;
    CString reference;
};

TEST_F(DemoOffice, CarriesItsScalesListsAndAFileMadeAsTheProgramMakesOne) {
    EXPECT_EQ(setupOutput.find("record fields: no field"), std::string::npos) << setupOutput;

    EXPECT_EQ(Rows(kStreetsTable).size(), 20u);
    EXPECT_GE(Rows(kPostcodeTable).size(), 30u);
    for (const auto& row : Rows(kPostcodeTable)) EXPECT_EQ(row.at("STATE"), "WA") << row.at("SUBURB");

    // The office's own reference layout, every record a new file has, the user on it.
    EXPECT_TRUE(std::regex_match(reference.GetString(), std::regex("2026/000[0-9]"))) << reference.GetString();
    for (int table : {kPropsTable, kCondsTable, kRatesTable, kBalanceTable, kLedgersTable}) {
        int found = 0;
        for (const auto& row : Rows(table)) found += row.at("REFNUM") == reference.GetString();
        EXPECT_EQ(found, 1) << TableCatalog[table];
    }
    int admins = 0;
    for (const auto& user : Rows(kUsersTable))
        if (user.at("USERNAME") == "ADMIN") admins += user.at("USERJOBNO") == reference.GetString();
    EXPECT_EQ(admins, 1) << "ADMIN starts on the file";
    EXPECT_EQ(Rows(kCondsTable)[0].at("SALEEXCL"), "650000.00");
}

TEST_F(DemoOffice, TheGeneralDutyScaleGivesItsBandsAndTheFileNoMinusOne) {
    struct Case {
        double price, duty;
    };
    for (const Case& c : {Case{120000, 2280.00}, Case{150000, 3135.00}, Case{360000, 11115.00},
                          Case{725000, 28452.50}, Case{765000, 30512.50}}) {
        double general = 0, occupier = 0, firstHome = 0, duty = 0, concession = 0;
        int kind = 0;
        CalcTransferDuty(*doc, 0, 'S', &general, &occupier, &firstHome, &duty, &kind, &concession, 0, 0, c.price, 0,
                         0, 0, 0);
        EXPECT_DOUBLE_EQ(duty, c.duty) << c.price;
    }
    calc::RecalculateSettlement(*doc, 0, nullptr, nullptr, nullptr, 0);
    const SettlementCalcState& s = CalcState();
    EXPECT_DOUBLE_EQ(s.STAMPDUTY, 24890.00);
    EXPECT_DOUBLE_EQ(s.TRANSFER, 316.70);
    EXPECT_TRUE(ui.MessageBoxes().empty());

    // The pictures of the file's figures.
    ui.OnDialog<CPropertiesCalcFeesSheet>([&](Dialog& d, CPropertiesCalcFeesSheet& sheet) {
        ui.RunPostedMessages();
        EXPECT_TRUE(sheet.SaveScreenshot(PicturePath("fees-and-duties.png").c_str()));
        d.Cancel();
    });
    RunCommandOf(ID_FEES_AND_DUTIES);
    ui.OnDialog<CPropertiesCalcBalancesSheet>([&](Dialog& d, CPropertiesCalcBalancesSheet& sheet) {
        ui.RunPostedMessages();
        Dialog page(sheet.GetActivePage(), ui);
        EXPECT_EQ(page.Text(calc::kIdcDuePrior), "24,890.00");
        EXPECT_EQ(page.Text(calc::kIdcBuyerFrom), "") << "no adjustment date yet";
        EXPECT_TRUE(sheet.SaveScreenshot(PicturePath("view-balances.png").c_str()));
        d.Cancel();
    });
    RunCommandOf(ID_VIEW_BALANCES);
    for (const auto& box : ui.MessageBoxes()) ADD_FAILURE() << box.text.GetString();
}

TEST_F(DemoOffice, ReceiveReceiptsTakesTheFileAndTheSummaryShowsTheReceipt) {
    SetActiveViewRefresher([](CSettlementDoc& session) { shell::RefreshFileSummary(session); });
    shell::RefreshFileSummary(*doc);
    EXPECT_EQ(doc->GetTrustLedgerSummary(), "Trust ledger not used yet");
    using namespace trust::ui::receipts;
    ui.OnDialog<CTrustReceiveReceipts>([&](Dialog& d, CTrustReceiveReceipts&) {
        ui.RunPostedMessages();
        EXPECT_EQ(d.Text(kReference), reference);
        // Tabbing out of the reference finds the ledger and moves on.
        d.Focus(kReference).Key(kReference, VK_TAB);
        ui.RunPostedMessages();
        d.Focus(kReceivedFrom);
        ui.RunPostedMessages();
        EXPECT_TRUE(d.Focused(kReceivedFrom));
        EXPECT_EQ(ui.Beeps(), 0);
        d.Type(kReceivedFrom, "k buyer").Type(kDetails, "deposit").Type(kAmount, "150");
        EXPECT_EQ(d.Text(kReference), reference) << "nothing typed lands in the reference";
        d.Focus(kFromAddress);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    RunCommandOf(ID_RECEIVE_RECEIPTS);
    for (const auto& box : ui.MessageBoxes()) ADD_FAILURE() << box.text.GetString();
    EXPECT_EQ(doc->GetTrustLedgerSummary(), "Trust Ledger Still Active ($150.00)") << doc->GetTrustLedgerSummary().GetString();
}

TEST_F(DemoOffice, ContractDetailsShowTheDepositsAsAmounts) {
    ui.OnDialog<CSalesDetailsSheet>([&](Dialog& d, CSalesDetailsSheet& sheet) {
        ui.RunPostedMessages();
        Dialog page(sheet.GetActivePage(), ui);
        EXPECT_EQ(page.Text(contract::kIdcInitialDeposit), "0.00");
        EXPECT_EQ(page.Text(contract::kIdcFullDeposit), "0.00");
        d.Cancel();
    });
    RunCommandOf(ID_CONTRACT_DETAILS);
    for (const auto& box : ui.MessageBoxes()) ADD_FAILURE() << box.text.GetString();
}

// The property page's lists: the street types and the suburbs drop down with the demo's.
TEST_F(DemoOffice, PropertyDetailsOfferTheStreetTypesAndSuburbs) {
    using namespace file::details;
    ui.OnDialog<CAddNewPropSheet>([&](Dialog& d, CAddNewPropSheet& sheet) {
        ui.RunPostedMessages();
        Dialog page(sheet.GetActivePage(), ui);
        EXPECT_EQ(page.ItemCount(kStreetType), 20);
        EXPECT_GE(page.ItemCount(kSuburb), 30);
        EXPECT_EQ(page.Text(kStreetType), "Street");
        EXPECT_EQ(page.Text(kSuburb), "PERTH");
        d.Cancel();
    });
    RunCommandOf(ID_PROPERTY_DETAILS);
    for (const auto& box : ui.MessageBoxes()) ADD_FAILURE() << box.text.GetString();
}

// The maintenance commands from the ribbon of the main window, on the server; every index
// passes the engine's check afterwards.
// The five statement letters of the ribbon, each from the demo's own template, merged with the
// demo file's values by the real letters library and text processor, then read back as text.
TEST_F(DemoOffice, EveryStatementLetterIsMadeFromTheDemoTemplates) {
    // As after the start-up and log-on: this user's folders, the acting side and the year.
    win::exportEnvironmentFolders();
    shell::RefreshFileSummary(*doc);
    HMODULE processor = LoadLibrary("rtfproc.dll");
    ASSERT_NE(processor, nullptr) << win::lastLoadError();
    // Loaded here first, the library the letters library loads is this one: its opener is
    // replaced so that no word processor starts.
    reinterpret_cast<RtfprocSetShellOpenerFunction>(GetProcAddress(processor, "RtfprocSetShellOpener"))(
        +[](const char*) {});
    TableHandle setup;
    ASSERT_EQ(OpenTable(*doc, setup.Slot(), kSetupTable, 0), 1);
    d4top(setup.get());
    doc->SetTemplateFolder(FieldTextTrimmed(setup.get(), "DOCPATH"));
    setup.Close();

    struct Case {
        unsigned command;
        const char* document;
        std::vector<const char*> expected;
    };
    const std::vector<Case> cases = {
        {ID_SELLER_STATEMENT, "(STATV1) Statement To Vendor", {"Dear John and Mary,", "J & M Seller", "12 HAY STREET PERTH", "$650,000.00", "7 Kings Park Rd"}},
        {32954, "(STATP1) Statement To Purchaser", {"Dear Kim,", "from J & M Seller", "Transfer duty:\t$24,890.00", "$650,000.00"}},
        {32955, "(STATPS2) Statement To Purchasers Agent", {"Buyer: K Buyer", "Seller: J & M Seller"}},
        {32956, "(FAXSPLIT) Cheque Split To Lender", {"Borrower: K Buyer", "12 HAY STREET PERTH"}},
        {32957, "(FAXS2) Cheque Split To Other Settlement Agent", {"Other Settlements", "Seller: J & M Seller"}},
    };
    const CString folder = doc->GetNetworkDatabaseDrive() + "\\" + doc->GetDatabaseFolder() + "\\Documents\\Settlement\\" +
                           doc->GetFileYear() + "\\" + SafeFileName(TrimBoth(doc->GetCurrentRefNumKey())) + "\\doc";
    for (const Case& c : cases) {
        RunCommandOf(c.command);
        for (const auto& box : ui.MessageBoxes()) ADD_FAILURE() << c.document << ": " << box.text.GetString();
        ui.ClearRecords();
        EXPECT_TRUE(std::filesystem::exists(office.Native(folder + "\\" + c.document + ".rtf"))) << c.document;
    }
    const auto texts = RtfTexts(office.Native(folder));
    if (!texts) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    for (const Case& c : cases) {
        // The document takes the template's name in lower case.
        const auto text = texts->find(CString(c.document).MakeLower().GetString());
        ASSERT_NE(text, texts->end()) << c.document;
        for (const char* value : c.expected)
            EXPECT_NE(text->second.find(value), std::string::npos) << c.document << ": " << value << "\n" << text->second;
        EXPECT_EQ(text->second.find('~'), std::string::npos) << "every merge field filled: " << text->second;
    }
    FreeLibrary(processor);
}

// The records of a table file not marked deleted, from its header and flags alone, up to the
// last one holding anything but blanks: a spreadsheet's CSV ends at its last row with content.
long LiveRecords(const std::filesystem::path& dbf) {
    std::ifstream in(dbf, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 32) return -1;
    const auto u = [&](size_t at, int n) {
        unsigned long v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | (unsigned char)bytes[at + i];
        return v;
    };
    const unsigned long count = u(4, 4), header = u(8, 2), width = u(10, 2);
    long live = 0, throughLastWithContent = 0;
    for (unsigned long r = 0; r < count && header + (r + 1) * width <= bytes.size(); ++r) {
        const std::string record = bytes.substr(header + r * width, width);
        if (record[0] == '*') continue;
        ++live;
        if (record.find_first_not_of(' ', 1) != std::string::npos) throughLastWithContent = live;
    }
    return throughLastWithContent;
}

// The rows of a CSV file below its heading line; line breaks inside quotes are a field's.
long CsvRows(const std::filesystem::path& csv) {
    std::ifstream in(csv, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    long lines = 0;
    bool quoted = false, open = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (c == '\n' && !quoted) {
            ++lines;
            open = false;
        } else if (c != '\r') {
            open = true;
        }
    }
    return lines + (open ? 1 : 0) - 1;
}

// Another program opens every table of a working office and finds each record: LibreOffice
// converts each one, in one run, and its rows are the table's live records.
class OtherPrograms : public DemoOffice {};

TEST_F(OtherPrograms, LibreOfficeOpensEveryTableWithEachOfItsRecords) {
    if (!coretest::HaveSpreadsheet()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    namespace fs = std::filesystem;
    const fs::path root = office.Native("T:\\");
    const fs::path copy = fs::path(office.Native(office.scratchDir)) / "tables";
    fs::create_directories(copy / "csv");
    // Each table with its memo file, in one folder: the folder's name goes before the table's.
    std::vector<std::string> tables;
    std::map<std::string, std::string> stems;  // the copy's stem -> the table's path, for messages
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().string().rfind(copy.string(), 0) == 0) continue;
        std::string ext = entry.path().extension().string();
        for (char& c : ext) c = char(std::tolower((unsigned char)c));
        if (ext != ".dbf" && ext != ".dbt" && ext != ".fpt") continue;
        std::string prefix = fs::relative(entry.path().parent_path(), root).string();
        for (char& c : prefix) if (c == '/' || c == '.') c = '_';
        const std::string stem = prefix + "_" + entry.path().stem().string();
        fs::copy_file(entry.path(), copy / (stem + entry.path().extension().string()));
        if (ext == ".dbf") {
            tables.push_back(stem + entry.path().extension().string());
            stems[stem] = fs::relative(entry.path(), root).string();
        }
    }
    ASSERT_GE(tables.size(), 100u);
    std::string command = "cd '" + copy.string() + "' && soffice -env:UserInstallation=file://" +
                          (copy / "profile").string() + " --headless --infilter=dBase --convert-to csv" +
                          " --outdir csv";
    for (const std::string& t : tables) command += " '" + t + "'";
    command += " >'" + (copy / "soffice.log").string() + "' 2>&1";
    // A first start on a new profile can end early while it sets the profile up: once more.
    if (std::system(command.c_str()) != 0) (void)std::system(command.c_str());
    std::ifstream log(copy / "soffice.log");
    const std::string said((std::istreambuf_iterator<char>(log)), {});
    ASSERT_EQ(said.find("Error"), std::string::npos)
        << "LibreOffice could not open a table (its dBase driver is libreoffice-base-drivers):\n" << said;
    long records = 0;
    ASSERT_EQ(stems.size(), tables.size());
    for (const std::string& t : tables) {
        const fs::path csv = copy / "csv" / fs::path(t).replace_extension(".csv");
        const std::string name = stems[fs::path(t).stem().string()];
        ASSERT_TRUE(fs::exists(csv)) << name;
        EXPECT_EQ(CsvRows(csv), LiveRecords(copy / t)) << name;
        records += LiveRecords(copy / t);
    }
    EXPECT_GT(records, 0);
}

// A statement whose template is not in the folder says so, naming it and the folder; the
// letter list carries the demo's letters.
TEST_F(DemoOffice, AStatementWithoutItsTemplateSaysWhatIsMissing) {
    EXPECT_EQ(Rows(79).size(), 8u) << "the demo's letters in the letter list";
    win::exportEnvironmentFolders();
    shell::RefreshFileSummary(*doc);
    TableHandle setup;
    ASSERT_EQ(OpenTable(*doc, setup.Slot(), kSetupTable, 0), 1);
    d4top(setup.get());
    doc->SetTemplateFolder(FieldTextTrimmed(setup.get(), "DOCPATH"));
    ASSERT_EQ(d4lockAll(setup.get()), 0);
    SetFieldText(setup.get(), "SELL_STAT", "(STATV9) Gone.txt");
    SetFieldText(setup.get(), "BUY_STAT", "");
    ASSERT_EQ(d4flush(setup.get()), 0);
    d4unlock(setup.get());
    setup.Close();
    ui.ExpectMessageBoxContaining(
        ("The letter template (STATV9) Gone.txt cannot be found in " +
         win::displayPath(doc->GetTemplateFolder().GetString())).c_str(),
        IDOK);
    RunCommandOf(ID_SELLER_STATEMENT);
    ui.ExpectMessageBoxContaining("No letter template is named for this letter.", IDOK);
    RunCommandOf(32954);
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
}

TEST_F(DemoOffice, ReindexAndPurgeRunFromTheRibbon) {
    CSettlementDoc* session = doc.release();
    CSessionDocument::SetSessionMaker([session] { return std::unique_ptr<CSettlementDoc>(session); });
    CSettlementView::SetStartUpRunner([](CSettlementView&) {});
    auto app = std::make_unique<ShellTestApp>();
    app->AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSessionDocument), RUNTIME_CLASS(CMainFrame),
                                               RUNTIME_CLASS(CSettlementView)));
    app->OnFileNew();
    auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    ui.SetMainWindow(frame);
    frame->ShowWindow(SW_SHOW);
    CSettlementDoc& on = *frame->Session();
    auto control = [&](unsigned id) -> CXTPControl* {
        for (int t = 0; t < frame->GetRibbonBar()->GetTabCount(); ++t) {
            CXTPRibbonTab* tab = frame->GetRibbonBar()->GetTab(t);
            for (int g = 0; g < tab->GetGroups()->GetCount(); ++g)
                for (int c = 0; c < tab->GetGroups()->GetAt(g)->GetCount(); ++c)
                    if (tab->GetGroups()->GetAt(g)->GetAt(c)->GetID() == int(id)) return tab->GetGroups()->GetAt(g)->GetAt(c);
        }
        return nullptr;
    };
    ui.RunIdle();
    for (unsigned id : {unsigned(ID_REINDEX_DATABASE), unsigned(ID_PURGE_DATABASES)}) {
        ASSERT_NE(control(id), nullptr) << id;
        EXPECT_TRUE(control(id)->GetEnabled()) << id;
    }
    ui.ClearRecords();
    ui.ExpectMessageBoxContaining("re-indexing", IDYES);
    ui.ExpectMessageBox("Re-indexing Completed");
    control(ID_REINDEX_DATABASE)->Execute(TRUE);
    ui.RunPostedMessages();
    // The purge ends with the reindex.
    ui.ExpectMessageBoxContaining("Deleting diary entries", IDYES);
    ui.ExpectMessageBox("Re-indexing Completed");
    control(ID_PURGE_DATABASES)->Execute(TRUE);
    ui.RunPostedMessages();
    EXPECT_EQ(ui.MessageBoxes().size(), 4u);

    // Every index of the catalogue opens and passes the check.
    for (const IndexCatalogEntry& row : IndexCatalog) {
        DATA4* t = d4open(office.Builder(), office.dataDir + row.tableFile);
        ASSERT_NE(t, nullptr) << row.tableFile;
        INDEX4* index = i4open(t, office.dataDir + row.indexFile);
        EXPECT_NE(index, nullptr) << row.indexFile;
        if (index) EXPECT_EQ(d4check(t), 0) << row.indexFile;
        d4close(t);
        error4set(office.Builder(), 0);
    }
    (void)on;
    frame->SendMessage(WM_CLOSE);
    ui.RunPostedMessages();
    app.reset();
    CSettlementView::SetStartUpRunner(nullptr);
    CSessionDocument::SetSessionMaker(nullptr);
}

// The main window over the demo office, for tests worked through its ribbon by mouse.
class MainWindowOffice : public DemoOffice {
protected:
    void SetUp() override {
        DemoOffice::SetUp();
        if (HasFatalFailure()) return;
        CSettlementDoc* session = doc.release();
        CSessionDocument::SetSessionMaker([session] { return std::unique_ptr<CSettlementDoc>(session); });
        CSettlementView::SetStartUpRunner([](CSettlementView&) {});
        app = std::make_unique<ShellTestApp>();
        app->AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSessionDocument),
                                                   RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CSettlementView)));
        app->OnFileNew();
        frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        ui.SetMainWindow(frame);
        frame->MoveWindow(40, 30, 1200, 760);
        frame->ShowWindow(SW_SHOW);
        ui.RunIdle();
    }
    void TearDown() override {
        if (frame) frame->SendMessage(WM_CLOSE);
        ui.RunPostedMessages();
        app.reset();
        CSettlementView::SetStartUpRunner(nullptr);
        CSessionDocument::SetSessionMaker(nullptr);
        DemoOffice::TearDown();
    }
    // A left click on the ribbon's button of the command, on its tab.
    void ClickRibbon(unsigned id) {
        CXTPRibbonBar* ribbon = frame->GetRibbonBar();
        for (int t = 0; t < ribbon->GetTabCount(); ++t) {
            CXTPRibbonTab* tab = ribbon->GetTab(t);
            for (int g = 0; g < tab->GetGroups()->GetCount(); ++g)
                for (int c = 0; c < tab->GetGroups()->GetAt(g)->GetCount(); ++c) {
                    CXTPControl* control = tab->GetGroups()->GetAt(g)->GetAt(c);
                    if (control->GetID() != int(id)) continue;
                    ribbon->SetCurSel(t);
                    QCoreApplication::sendPostedEvents();
                    const QString caption = QString::fromLatin1(control->GetCaption().GetString()).remove('&');
                    QWidget* bar = mfc::ui::widgetOf(ribbon->GetSafeHwnd());
                    for (QAbstractButton* b : bar->findChildren<QAbstractButton*>()) {
                        if (!b->isVisibleTo(bar) || b->text().simplified() != caption) continue;
                        QWidget* top = b->window();
                        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                          b->mapTo(top, b->rect().center()));
                        ui.RunPostedMessages();
                        return;
                    }
                }
        }
        ADD_FAILURE() << "no ribbon button for " << id;
    }

    std::unique_ptr<ShellTestApp> app;
    CMainFrame* frame = nullptr;
};

// A modal dialog owns the input. As a user with no current file: View Ledger, OK on
// "Unable to find ledger" (the fill's progress window, owned by the main window, enabled
// it again as it closed), then two clicks on Show Status open nothing over the ledger,
// whose own Close still works.
TEST_F(MainWindowOffice, TheRibbonOpensNothingOverAnOpenLedger) {
    frame->Session()->m_currentRefNum = "";
    ui.RunIdle();
    ui.ExpectMessageBox("Unable to find ledger", IDOK);
    int ledgers = 0;
    ui.OnDialog<CDialog>([&](Dialog& d, CDialog&) { ADD_FAILURE() << "opened over the ledger: " << d.Caption().GetString(); d.Cancel(); });
    ui.OnDialog<CViewCurrentLedger>([&](Dialog& d, CViewCurrentLedger&) {
        ++ledgers;
        ui.AdvanceTimers(100);
        EXPECT_EQ(ui.MessageBoxes().size(), 1u);
        ClickRibbon(ID_TRUST_STATUS);
        ClickRibbon(ID_TRUST_STATUS);
        d.MouseClick(IDCANCEL);
        EXPECT_FALSE(d.IsOpen()) << "the ledger's Close works";
    });
    ClickRibbon(ID_VIEW_LEDGER);
    EXPECT_EQ(ledgers, 1);
    EXPECT_EQ(ui.Dialogs().size(), 1u);
}

// Every dialog, sheet and list window opens centred over the main window and on its
// screen, however it is built: lists that grow and move to the screen's corner to make room
// (View Quotes, Referred By), a sheet that sizes itself to its pages (Reports), a list that
// grows and centres itself (View Ledger).
// Two workstations on one data folder: this main window's session B shows the demo file;
// session A saves a new settlement date and buyer. B's summary and recent files follow at
// the next tick of the table watch, and after any dialog of the file, even one cancelled.
TEST_F(MainWindowOffice, TheSummaryAndRecentFilesFollowAnotherWorkstationsWrites) {
    CSettlementDoc& b = *frame->Session();
    b.LoggedOnFlag = 1;
    b.m_recentFiles[0] = b.m_currentRefNum;
    auto other = office.NewSession();
    auto write = [&](int table, int index, const char* field, const char* value) {
        DATA4* t = nullptr;
        INDEX4* tag = nullptr;
        ASSERT_EQ(OpenTable(*other, &t, table, 0), 1);
        ASSERT_EQ(OpenIndex(*other, t, &tag, index), 1);
        ASSERT_EQ(d4seek(t, b.GetCurrentRefNumKey()), r4success);
        ASSERT_EQ(d4lock(t, d4recNo(t)), 0);
        ASSERT_TRUE(SetFieldText(t, field, value));
        ASSERT_EQ(d4close(t), 0);
    };
    auto recentTitle = [&] {
        auto* pane = dynamic_cast<CLeftBottomView*>(frame->InnerSplitter().GetPane(1, 0));
        if (!pane) return CString("no pane");
        ui.RunIdle();
        HTREEITEM top = pane->m_tree.GetRootItem();
        return top ? pane->m_tree.GetItemText(top) : CString();
    };
    ui.AdvanceTimers(int(shell::kSummaryWatchMillis));  // the watch's first look reads them all
    ASSERT_EQ(b.GetSettlementSummary().Find("05/03/2027"), -1);

    write(kCondsTable, 10, "DATESETT", "20270305");
    write(kPropsTable, 11, "PURCHASER", "NEW BUYER");
    EXPECT_EQ(b.GetSettlementSummary().Find("05/03/2027"), -1) << "nothing read yet";
    ui.AdvanceTimers(int(shell::kSummaryWatchMillis));
    EXPECT_EQ(b.GetSettlementSummary(), "Settlement Due on 05/03/2027");
    EXPECT_EQ(b.GetBuyerSummary(), "Buyer: NEW BUYER");
    EXPECT_NE(recentTitle().Find("-NEW BUYER)"), -1) << recentTitle().GetString();
    ui.AdvanceTimers(int(shell::kSummaryWatchMillis));  // nothing written: nothing to read

    // Between two ticks: a dialog of the file, cancelled, reads them again as it closes.
    write(kPropsTable, 11, "PURCHASER", "LATER BUYER");
    ui.OnDialog<CSalesDetailsSheet>([&](Dialog& d, CSalesDetailsSheet&) {
        ui.RunPostedMessages();
        d.Cancel();
    });
    frame->RunCommandDirect(ID_CONTRACT_DETAILS);
    EXPECT_EQ(b.GetBuyerSummary(), "Buyer: LATER BUYER");
    EXPECT_NE(recentTitle().Find("-LATER BUYER)"), -1) << recentTitle().GetString();
}

TEST_F(MainWindowOffice, DialogsSheetsAndListsOpenCentredOverTheMainWindow) {
    frame->MoveWindow(60, 40, 700, 520);
    CRect main;
    frame->GetWindowRect(&main);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    std::vector<CString> seen;
    // Centred over the main window, moved onto the screen (its top left first) where that
    // would leave the screen; the test screen is 800 pixels wide, less than View Quotes.
    auto start = [](int centre, int size, int first, int end) { return std::max(first, std::min(centre - size / 2, end - size)); };
    auto centred = [&](Dialog& d) {
        seen.push_back(d.Caption());
        CRect r;
        d.wnd()->GetWindowRect(&r);
        const std::string where = std::string(d.Caption().GetString()) + " at " + testing::PrintToString(r);
        // A window larger than the screen starts at its edge, within the frame's margin.
        const int slackX = r.Width() < screen.width() && r.Height() < screen.height() ? 1 : 2, slackY = slackX;
        EXPECT_LE(std::abs(r.left - start(main.CenterPoint().x, r.Width(), screen.left(), screen.right() + 1)), slackX) << where;
        EXPECT_LE(std::abs(r.top - start(main.CenterPoint().y, r.Height(), screen.top(), screen.bottom() + 1)), slackY) << where;
        if (r.Width() <= screen.width()) EXPECT_TRUE(r.left >= screen.left() && r.right <= screen.right() + 1) << where;
        if (r.Height() <= screen.height()) EXPECT_TRUE(r.top >= screen.top() && r.bottom <= screen.bottom() + 1) << where;
        d.Cancel();
    };
    // The screen as the user sees it: the main window and the list where each stands.
    auto picture = [&](Dialog& d, const char* name) {
        QImage shot(screen.size(), QImage::Format_RGB32);
        shot.fill(QColor(40, 60, 90));
        QPainter painter(&shot);
        for (CWnd* w : {static_cast<CWnd*>(frame), d.wnd()}) {
            CRect r;
            w->GetWindowRect(&r);
            const QPoint at = QPoint(r.left, r.top) - screen.topLeft();
            painter.drawPixmap(at, mfc::ui::widgetOf(w->m_hWnd)->grab());
            painter.setPen(QPen(QColor(200, 40, 40), 2));
            painter.drawRect(QRect(at, QSize(r.Width(), r.Height())).adjusted(1, 1, -1, -1));
        }
        painter.end();
        shot.save(QString::fromStdString(PicturePath(name)));
    };
    ui.OnDialog<CQuotesView>([&](Dialog& d, CQuotesView&) {
        picture(d, "view-quotes-over-main-window.png");
        centred(d);
    });
    ui.OnDialog<CReferrerRepList>([&](Dialog& d, CReferrerRepList&) {
        picture(d, "referred-by-over-main-window.png");
        centred(d);
    });
    ui.OnDialog<CPropertiesReports>([&](Dialog& d, CPropertiesReports&) { centred(d); });
    ui.OnDialog<CViewCurrentLedger>([&](Dialog& d, CViewCurrentLedger&) { centred(d); });
    // The commands as the ribbon gives them (at this width it folds the groups).
    for (unsigned id : {unsigned(ID_VIEW_QUOTES), unsigned(ID_REFERRED_BY), unsigned(ID_SETTLEMENT_REPORTS),
                        unsigned(ID_VIEW_LEDGER)}) {
        frame->SendMessage(WM_COMMAND, id);
        ui.RunPostedMessages();
    }
    EXPECT_EQ(seen.size(), 4u);
}

// After everything the program installs, the commands of the table that nothing handles:
// each is named with its reason, and the list only shrinks.
TEST(CommandTable, OnlyTheNamedCommandsLackAHandler) {
    InstallProgram();
    const std::map<unsigned, const char*> waiting = {
#include "app/tests/commands_without_handler.inc"
    };
    std::set<unsigned> unhandled;
    for (const shell::CommandEntry& entry : shell::AllCommands())
        if (!entry.handler) unhandled.insert(entry.id);
    for (unsigned id : unhandled)
        EXPECT_TRUE(waiting.count(id)) << id << " \"" << shell::FindCommand(id)->text << "\" has no handler";
    for (const auto& [id, why] : waiting)
        EXPECT_TRUE(unhandled.count(id)) << id << " (" << why << ") has a handler now: take it off the list";
}

}  // namespace
