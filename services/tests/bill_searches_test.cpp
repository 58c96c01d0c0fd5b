// Billing of title searches: the fees counted gross, the codes a Find goes through, the
// dialog's rows and totals as the user finds them (a typed code that stops at its own
// company), the joined bill with one part and bookmark per company filed in the documents
// store, the flagging with its question, the lock and the empty list after it, Save CSV, and
// the Bill for Searches command.
#include "services/ui/bill_searches_box.h"

#include "controls/grid_report/grid_report_services.h"
#include "core/office_settings.h"
#include "core/user_message.h"
#include "core/window_routes.h"
#include "documents/pdf_tools.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/csv_reader.h"
#include "platform/win/paths.h"
#include "platform/xbase/file.h"
#include "platform/xbase/index_hooks.h"
#include "platform/xbase/xbase.h"
#include "services/bill_searches.h"
#include "services/ui/install.h"
#include "services/ui/resources.h"
#include "services/tests/services_office.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"
#include "trust/report_services.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <unistd.h>

#include <QtCore/qnamespace.h>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace services;
using mfc::testing::Dialog;
using servicestest::ServicesOffice;
using servicestest::Values;

// Where a printed bill is filed. The name starts with the office clock's time, 14 May 2025 at
// 10:30:00, and the folder above it is the year.
const char kStore[] = "T:\\office\\Documents\\Settlement\\Reports\\2025\\20250514103000-BillSearch.pdf";

// A test office with search fees and two companies, AB and ABC, one code being the start of the
// other. Codes such as CD and ZED have no company record, which some tests rely on.
class BillSearches : public ::testing::Test {
protected:
    BillSearches() {
        for (const auto& [field, value] : std::vector<std::pair<const char*, const char*>>{
                 {"RateSeaN", "20.00"}, {"RateSeaNC", "G"}, {"RateSeaE", "16.50"}, {"RateSeaEC", "I"},
                 {"RateSeaP", "12.00"}, {"RateSeaPC", "F"}, {"RateSeaC", "8.00"},  {"RateSeaCC", "G"},
                 {"RateSeaF", "5.50"},  {"RateSeaFC", "G"}})
            o.Write(kSettings, 1, field, value);
        o.doc->m_networkDatabaseDrive = "T:";
        o.doc->m_databaseFolder = "office";
        o.Add(kCompanyTable, {{"CODE", "AB"}, {"NAME", "Able Conveyancing"}});
        o.Add(kCompanyTable, {{"CODE", "ABC"}, {"NAME", "Abc Settlements"}});
        InstallWindowRoutes();
    }
    ~BillSearches() override { RemoveWindowRoutes(); }

    // A received, unbilled search unless the values say otherwise.
    long Search(const char* code, const char* mode, const char* number, Values more = {}) {
        Values v{{"CODE", code},         {"MODE", mode},         {"NUMBER", number},
                 {"ADDRESS", "1 Hay St  "}, {"DATE_REQ", "20250430"}, {"DATE_ORD", "20250501"},
                 {"DATE_REC", "20250503"}, {"ORDERED_BY", "MARY       2025/01"}};
        // The given values come after the defaults, so a field named in both ends up with the
        // test's value. An empty DATE_REC makes a search not yet received in this way.
        for (const auto& m : more) v.push_back(m);
        return o.Add(kSearchTable, v);
    }
    // The four searches whose costs the fees give: 50.60, 22.00, 18.05 and 8.80.
    std::vector<long> FourOf(const char* code) {
        // A braced list is evaluated from left to right, so the records are added, and their
        // numbers returned, in the order written. The four costs add up to 99.45.
        return {Search(code, "L", "/", {{"WANT_FAX", "T"}, {"URGENT", "T"}}), Search(code, "L", "1234/567"),
                Search(code, "T", "T12345", {{"WANT_FAX", "T"}}), Search(code, "H", "99/1")};
    }
    // Marks the record as deleted and does not pack the table, so the record numbers handed out
    // earlier stay right.
    void Cancel(long record) {
        DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
        d4go(t, record);
        d4delete(t);
        d4close(t);
    }
    // Runs the dialog with the script.
    void Run(std::function<void(Dialog&, CBillSearches&)> script) {
        // The handler is set before DoModal, which does not return until the dialog closes. Cancel
        // after the script sees to that, so scripts do not close the dialog themselves.
        ui.OnDialog<CBillSearches>([&](Dialog& d, CBillSearches& box) {
            script(d, box);
            d.Cancel();
        });
        CBillSearches box(*o.doc);
        box.DoModal();
    }
    // The grid's rows in record order, each as its eight texts.
    static std::vector<std::vector<std::string>> Rows(CBillSearches& box) {
        std::vector<std::vector<std::string>> rows;
        CXTPReportRecords* records = box.Grid().GetRecords();
        for (int r = 0; r < records->GetCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < 8; ++c) {
                // A cell that is not a text item reads as "?", so it shows up as a wrong value and
                // does not crash the test.
                auto* item = dynamic_cast<CXTPReportRecordItemText*>(records->GetAt(r)->GetItem(c));
                row.push_back(item ? item->GetValue().str() : "?");
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Takes the last column of every row, dashes and totals included, so the last value of a
    // filled list is the grand total.
    static std::vector<std::string> Costs(CBillSearches& box) {
        std::vector<std::string> costs;
        for (const auto& row : Rows(box)) costs.push_back(row[7]);
        return costs;
    }
    // Reads the dialog's own list of searches, which has no entries for the total rows, and so
    // shows what would be billed.
    static std::vector<long> Records(CBillSearches& box) {
        std::vector<long> records;
        for (const CSearchData& s : box.Searches()) records.push_back(s.record);
        return records;
    }
    // Return in the company box starts the search. An empty text presses no other key, which
    // leaves the box as it was.
    static void Find(Dialog& d, const char* typed) {
        d.Focus(kIdcBillCompany);
        if (*typed) d.PressKeys(typed);
        d.PressKey(Qt::Key_Return);
    }

    static constexpr int kSettings = 10;
    ServicesOffice o;
    mfc::testing::UiDriver ui;
};

TEST_F(BillSearches, FeesCountNetPlusGstAndEachTypeTakesItsOwn) {
    OfficeSettingsRecord settings;
    ASSERT_TRUE(settings.Read(*o.doc));
    const SearchFees fees = ReadSearchFees(settings);
    // For the first case the fees are 22.00 for the search, 16.50 because an L search has no real
    // number, and 6.05 each for fax and urgent: 50.60 together. S with the same "/" stays at
    // 22.00.
    const struct {
        const char* mode;
        const char* number;
        bool fax, urgent;
        double cost;
    } cases[] = {
        {"L", "/", true, true, 50.60},        {"l", "  ", false, false, 38.50}, {"L", "1234/567", false, false, 22.00},
        {"S", "/", false, false, 22.00},      {"P", "", false, false, 22.00},   {"D", "", false, true, 28.05},
        {"T", "T1", true, false, 18.05},      {"C", "", false, false, 12.00},   {"W", "", false, false, 12.00},
        {"H", "1/2", false, false, 8.80},     {"X", "", false, false, 0.00},    {"X", "", true, false, 6.05},
        {"", "", false, false, 0.00},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SearchCost(fees, c.mode, c.number, c.fax, c.urgent), c.cost, 1e-9) << c.mode << " " << c.number;
    EXPECT_NEAR(GrossFee(100.00, 'G'), 110.00, 1e-9);
    EXPECT_NEAR(GrossFee(110.00, 'I'), 110.00, 1e-9);
    EXPECT_NEAR(GrossFee(7.00, ' '), 7.00, 1e-9);
    EXPECT_TRUE(ui.MessageBoxes().empty()) << "a blank tax code is free without a message";
}

TEST_F(BillSearches, ABadTaxCodeIsReportedOncePerFeeNotPerSearch) {
    o.Write(kSettings, 1, "RateSeaNC", "Q");
    // Three searches that use the same fee, so a message for each search would come up three
    // times.
    for (int i = 0; i < 3; ++i) Search("AB", "L", "1/2");
    // The program shows plain messages in a box.
    const UserMessageHandler previous =
        SetUserMessageHandler([](const CString& text) { AfxMessageBox(text, MB_OK); });
    ui.ExpectMessageBoxContaining("TaxCode Q");
    std::vector<CSearchData> searches;
    const bool loaded = LoadBillSearches(*o.doc, "", searches);
    // The earlier handler is put back before the assertions, since a failing ASSERT leaves the
    // test at once and the handler would stay for later tests.
    SetUserMessageHandler(previous);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(searches.size(), 3u);
    EXPECT_NEAR(searches[0].cost, 20.00, 1e-9) << "an unknown code counts as free";
    // One message for three searches shows that the fees are worked out once for the whole load.
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(BillSearches, CodesAreDistinctInByteOrderWithCancelledOnesAndWithoutBlanks) {
    // Two AB records must give one code and the empty code none. Byte order puts capitals before
    // small letters and the byte C9 after both, and no case folding brings AB and ab together.
    for (const char* code : {"Z", "ab", "AB", "\xC9X", "", "ABC", "AB"}) Search(code, "L", "1/2");
    Cancel(Search("CD", "L", "1/2"));
    DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
    ASSERT_NE(t, nullptr);
    std::vector<std::string> codes;
    for (const CString& code : BillSearchCodes(t, "")) codes.push_back(code.str());
    EXPECT_EQ(codes, (std::vector<std::string>{"AB    ", "ABC   ", "CD    ", "Z     ", "ab    ", "\xC9X    "}));
    // The typed text is put in capitals before it is looked up, so "ab" finds AB and not the code
    // stored in small letters.
    const std::vector<CString> typed = BillSearchCodes(t, "ab");
    d4close(t);
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0], "AB    ");
    // The typed text stays one literal in the query.
    EXPECT_EQ(UnbilledSearchQuery("A\"B   ").Left(17), "(CODE = 'A\"B   ')");
}

TEST_F(BillSearches, TheValuesOfARowAndThePartNames) {
    // Eight figures are turned round into day, month and year. A text already written with slashes
    // passes unchanged, and blanks give an empty text.
    EXPECT_EQ(BillDateText("20250503"), "03/05/2025");
    EXPECT_EQ(BillDateText("03/05/2025"), "03/05/2025");
    EXPECT_EQ(BillDateText("        "), "");
    // The reference after the run of blanks is dropped. In the next case a single blank follows
    // the name, and the text stays whole, its leading blank included.
    EXPECT_EQ(BillOrderedBy("MARY       2025/01  "), "MARY");
    EXPECT_EQ(BillOrderedBy(" MARY 2025/01"), " MARY 2025/01");
    // Characters unfit for a file name become underscores, which can make two codes equal: A/B and
    // A\B both give A_B, so the second gets -2. Names that differ in case alone count as equal
    // too, hence AB-2 after ab.
    std::vector<BillSearchGroup> groups = {{"A/B   "}, {"A\\B   "}, {"ab    "}, {"..\\X  "}, {"AB"}};
    std::vector<std::string> names;
    for (const CString& name : BillPartFileNames(groups)) names.push_back(name.str());
    EXPECT_EQ(names, (std::vector<std::string>{"BillSearch-A_B.pdf", "BillSearch-A_B-2.pdf", "BillSearch-ab.pdf",
                                               "BillSearch-___X.pdf", "BillSearch-AB-2.pdf"}));
}

TEST_F(BillSearches, WithNothingReceivedAndUnbilledOnlyTheClosingRowsShow) {
    // The empty receipt date keeps this search out of the list.
    Search("AB", "L", "1/2", {{"DATE_REC", ""}});
    Run([&](Dialog& d, CBillSearches& box) {
        EXPECT_EQ(d.Caption(), "Bill Searches");
        CXTPReportColumns* columns = box.Grid().GetColumns();
        ASSERT_EQ(columns->GetCount(), 8);
        const char* captions[] = {"Code", "Type", "Number", "Address", "Ordered", "Sent", "Ordered By", "Cost"};
        for (int c = 0; c < 8; ++c) EXPECT_EQ(columns->GetAt(c)->GetCaption(), captions[c]);
        EXPECT_EQ(box.Grid().GetRecords()->GetCount(), 0) << "the list starts empty";
        Find(d, "");
        // A search without results still adds the dashes and a grand total of 0.00, unlike a
        // failed one, which leaves the grid without rows.
        EXPECT_EQ(Costs(box), (std::vector<std::string>{"-----------", "0.00"}));
        EXPECT_TRUE(box.Searches().empty());
    });
}

TEST_F(BillSearches, ATableThatDoesNotOpenLeavesTheListEmpty) {
    FourOf("AB");
    // The fees come from the settings table, so without it no cost can be worked out. The searches
    // themselves are there and could be read.
    std::filesystem::remove(o.office.Native(o.TablePath(kSettings)));
    ui.ExpectMessageBoxContaining("");
    Run([&](Dialog& d, CBillSearches& box) {
        Find(d, "");
        EXPECT_EQ(box.Grid().GetRecords()->GetCount(), 0) << "not even the closing rows";
        EXPECT_TRUE(box.Searches().empty());
        // With nothing listed, Flag shows this message and does not go on to its question.
        ui.ExpectMessageBox(kBillSearchesNoneSelected);
        d.Click(kIdcBillFlag);
    });
}

TEST_F(BillSearches, SearchesThatCannotBeSelectedNameTheCompanyAndLeaveTheListEmpty) {
    FourOf("AB");
    // A search table of an older office, without the billing date the query asks about.
    DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
    ASSERT_NE(t, nullptr);
    FIELD4INFO* fields = d4fieldInfo(t);
    std::vector<FIELD4INFO> kept;
    // The field list ends at an entry without a name. The entries are copied as they are, name
    // pointers included, so the array must not be freed before the table has been rebuilt.
    for (FIELD4INFO* f = fields; f->name; ++f)
        if (std::string(f->name) != "DATE_BIL") kept.push_back(*f);
    // An empty entry ends the new list in the same way.
    kept.push_back({});
    DATA4* rebuilt = d4modifyStructure(t, kept.data(), nullptr);
    u4free(fields);
    ASSERT_NE(rebuilt, nullptr);
    // The rebuilt table is closed before the dialog opens, so that the dialog opens the changed
    // file for itself.
    d4close(rebuilt);
    ui.ExpectMessageBox("The searches of company AB could not be selected.\nNothing was listed.");
    Run([&](Dialog& d, CBillSearches& box) {
        Find(d, "");
        EXPECT_EQ(box.Grid().GetRecords()->GetCount(), 0) << "no total that looks whole";
        EXPECT_TRUE(box.Searches().empty());
        ui.ExpectMessageBox(kBillSearchesNoneSelected);
        d.Click(kIdcBillFlag);
    });
}

// The disk under the search table fails (a share that drops away) once the company's walk
// has chosen its rows: every later read of the table fails, so the walk breaks off after the
// rows it had, and the part it read is not listed as the whole.
struct FailingDisk {
    std::string table, settings;
    // from is the file offset of the company's first record, and last is the furthest offset read
    // while the rows are being chosen, with 0 meaning that none has been read yet.
    uint64_t from = 0, last = 0;
    // armed is set by the first read of the settings table. failed makes sure that the descriptors
    // are swapped once.
    bool armed = false, failed = false;
};
// The read hook is a plain function without a place for data of its own, so it finds the test's
// state here. The pointer must be set before the hook is.
FailingDisk* g_disk = nullptr;
void FailTheTableOnceItsRowsAreChosen(const std::string& path, uint64_t offset, void*, size_t) {
    FailingDisk& f = *g_disk;
    if (path == f.settings) f.armed = true;  // read after the codes are gathered
    // Passes over reads before arming, after the failure, of other files, and of the header or
    // records that lie before the company's first row.
    if (!f.armed || f.failed || path != f.table || offset < f.from) return;
    // The choice reads the rows in one pass; the walk starts again at the company's first.
    if (offset > f.last || f.last == 0) {
        f.last = offset;
        return;
    }
    // Reached when an offset is not beyond the last one. Reads at 400, 8592 and 16784 move last
    // forward, and a new read at 400 shows that the walk has begun.
    f.failed = true;
    // Every descriptor of the table now stands for a directory: its reads fail as a dead disk's.
    const int dir = ::open("/", O_RDONLY | O_DIRECTORY);
    // On Linux this folder has a link for each open descriptor, named by its number and pointing
    // at the file.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With an error code, a link that can no longer be read is passed over and throws nothing
        // into the library that is in the middle of a read.
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == f.table)
            ::dup2(dir, std::stoi(entry.path().filename().string()));
    }
    ::close(dir);
}

TEST_F(BillSearches, AWalkBrokenOffNamesTheCompanyAndLeavesTheListEmpty) {
    // These records come first in the table, so ab[0] marks where the company's rows begin.
    const std::vector<long> ab = FourOf("AB");
    // More rows than one read ahead holds, so the walk reads the disk again.
    for (int i = 0; i < 400; ++i) Search("AB", "H", ("99/" + std::to_string(i)).c_str());
    FailingDisk disk;
    disk.table = xbase::nativePath(o.TablePath(kSearchTable), ".dbf");
    disk.settings = xbase::nativePath(o.TablePath(kSettings), ".dbf");
    {
        DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
        ASSERT_NE(t, nullptr);
        // The width of a record is needed to turn its number into an offset. The handle is closed
        // again before the hook is in place.
        const unsigned width = d4recWidth(t);
        d4close(t);
        std::ifstream in(disk.table, std::ios::binary);
        unsigned char header[12] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        // Bytes 8 and 9 of a dBASE header give its length, low byte first: 41 and 01 in hex make
        // 321. Record 1 then starts at 321, and record 3 two record widths later.
        disk.from = (header[8] | header[9] << 8) + uint64_t(ab[0] - 1) * width;
    }
    ui.ExpectMessageBox("The searches of company AB could not be selected.\nNothing was listed.");
    g_disk = &disk;
    // Set after the preparations, so that their own reads of the table do not reach the hook.
    xbase::setReadHook(FailTheTableOnceItsRowsAreChosen);
    Run([&](Dialog& d, CBillSearches& box) {
        Find(d, "");
        // Taken off as soon as the search is over, so that closing the dialog is not affected. The
        // call after Run covers a script that ended early.
        xbase::setReadHook(nullptr);
        // Without this check the test could pass although the disk never failed during the walk.
        EXPECT_TRUE(disk.failed);
        EXPECT_EQ(box.Grid().GetRecords()->GetCount(), 0);
        EXPECT_TRUE(box.Searches().empty());
    });
    xbase::setReadHook(nullptr);
    // The state is a local variable of this test, so the pointer must not outlive it.
    g_disk = nullptr;
}

TEST_F(BillSearches, FindListsEachCompanyWithItsSubtotalAndTheGrandTotal) {
    const std::vector<long> ab = FourOf("AB");
    // ABC's searches are cancelled, not yet received or already billed: no rows, no subtotal.
    Cancel(Search("ABC", "L", "1/2"));
    Search("ABC", "L", "1/2", {{"DATE_ORD", ""}, {"DATE_REC", ""}});
    Search("ABC", "L", "1/2", {{"DATE_BIL", "20250505"}});
    // The type X has no fee, so ZED is listed with a cost of 0.00 and still gets its own subtotal.
    const long zed = Search("ZED", "X", "", {{"ADDRESS", "9 Rue"}});
    Run([&](Dialog& d, CBillSearches& box) {
        Find(d, "");
        const auto rows = Rows(box);
        // Four searches with dashes and subtotal for AB, one search with the same two rows for
        // ZED, and the two closing rows: 6 + 3 + 2 = 11.
        ASSERT_EQ(rows.size(), 11u);
        // The column Ordered shows the request date, 30 April, and Sent the receipt date, 3 May.
        // The order date of 1 May is not shown.
        EXPECT_EQ(rows[0], (std::vector<std::string>{"AB", "Volume/Folio", "/", "1 Hay St", "30/04/2025",
                                                     "03/05/2025", "MARY", "50.60"}));
        EXPECT_EQ(rows[2][1], "Transfer");
        EXPECT_EQ(rows[3][1], "Check Vol/Fol");
        EXPECT_EQ(rows[6][1], "X") << "a letter outside the table is its own type";
        EXPECT_EQ(Costs(box), (std::vector<std::string>{"50.60", "22.00", "18.05", "8.80", "-----------", "99.45",
                                                        "0.00", "-----------", "0.00", "-----------", "99.45"}));
        std::vector<long> expected = ab;
        expected.push_back(zed);
        EXPECT_EQ(Records(box), expected);
        // The first cell of a search carries its record number, while the row of dashes carries 0,
        // which tells the two kinds apart.
        EXPECT_EQ(long(box.Grid().GetRecords()->GetAt(0)->GetItem(0)->GetItemData()), ab[0]);
        EXPECT_EQ(long(box.Grid().GetRecords()->GetAt(4)->GetItem(0)->GetItemData()), 0);
    });
}

TEST_F(BillSearches, ATypedCodeListsOnlyItsOwnCompany) {
    const std::vector<long> ab = FourOf("AB");
    FourOf("ABC");
    Run([&](Dialog& d, CBillSearches& box) {
        // The typed letters turn into capitals in the box, and the code must match as a whole, or
        // ABC would be listed as well.
        Find(d, "ab");
        EXPECT_EQ(d.Text(kIdcBillCompany), "AB");
        EXPECT_EQ(Records(box), ab);
        EXPECT_EQ(Costs(box).back(), "99.45");
        // Six characters at most.
        d.Focus(kIdcBillCompany).PressKeys("CDEFGHIJ");
        EXPECT_EQ(d.Text(kIdcBillCompany).GetLength(), 6);
    });
}

TEST_F(BillSearches, ABoxOfBlanksListsEveryCompany) {
    const std::vector<long> ab = FourOf("AB");
    const std::vector<long> abc = FourOf("ABC");
    // A search without a code is no company's, blank box or not.
    Search("", "L", "1/2");
    std::vector<long> every = ab;
    every.insert(every.end(), abc.begin(), abc.end());
    Run([&](Dialog& d, CBillSearches& box) {
        Find(d, "   ");
        EXPECT_EQ(Records(box), every);
        // Two companies with the same four searches give 2 x 99.45.
        EXPECT_EQ(Costs(box).back(), "198.90");
    });
}

TEST_F(BillSearches, TheColumnsKeepTheirWidthsAndShowWholeDatesAndTypes) {
    // This date is stored with its slashes and passes through unchanged, which gives the column a
    // full ten characters to show.
    Search("AB", "O", "P1234", {{"DATE_REC", "28/12/2025"}});
    Search("AB", "H", "99/1");
    Run([&](Dialog& d, CBillSearches& box) {
        Find(d, "");
        CXTPReportControl& grid = box.Grid();
        // These are the widths the columns report. The cells as laid out on the screen are
        // measured separately below, because they decide whether a text is cut off.
        const int widths[] = {40, 70, 50, 140, 50, 40, 50, 50};
        for (int c = 0; c < 8; ++c) EXPECT_EQ(grid.GetColumns()->GetAt(c)->GetWidth(), widths[c]) << c;
        // The font is the one the grid's widget really uses, so the measured text widths suit the
        // machine the test runs on.
        const QFontMetrics metrics = mfc::ui::widgetOf(grid.GetSafeHwnd())->fontMetrics();
        for (int r = 0; r < 2; ++r)
            for (int c : {1, 4, 5}) {
                const CXTPReportRow* row = grid.GetRows()->GetAt(r);
                const CString text = static_cast<CXTPReportRecordItemText*>(row->GetRecord()->GetItem(c))->GetValue();
                // The cell keeps three pixels clear on each side of its text.
                EXPECT_GE(grid.GetCellRect(row, grid.GetColumns()->GetAt(c)).Width() - 6,
                          metrics.horizontalAdvance(QString::fromLatin1(text.GetString())))
                    << text.GetString();
            }
    });
}

// Adds to the search fixture what printing needs: a key for protecting the bill, a viewer that
// records paths and the real joining of PDF files.
class BillPrint : public BillSearches {
protected:
    BillPrint() {
        o.doc->SetEncryptKey("s3cret");
        // The list is static and keeps its content from one test to the next, so it is emptied at
        // the start of each.
        viewer.clear();
        m_previousGrid = SetGridReportServices(GridReportServices{
            nullptr, [](CSettlementDoc&, CString path, bool protectedDocument) {
                viewer.push_back(path.str() + (protectedDocument ? " protected" : ""));
            }});
        // Begins with a copy of the services in place and exchanges the merge function alone, so
        // that the rest goes on working as before.
        trust::TrustReportServices reports = m_previousTrust = trust::GetTrustReportServices();
        reports.mergePdfFiles = &MergePdfFiles;
        trust::SetTrustReportServices(reports);
    }
    ~BillPrint() override {
        // Both sets of services are global and are put back here, as later tests would otherwise
        // use the recording viewer.
        SetGridReportServices(m_previousGrid);
        trust::SetTrustReportServices(m_previousTrust);
    }
    std::string Native(const CString& path) { return win::toNativePath(path.str()); }
    // The text of one page of the protected bill.
    std::string PageText(int page) {
        // The bill is protected, so its text is read with the owner password. Pages are counted
        // from 1 here, unlike the page index of an outline entry.
        return pdftest::run("pdftotext -opw s3cret -layout -f " + std::to_string(page) + " -l " +
                            std::to_string(page) + " '" + Native(kStore) + "' -");
    }
    CString Billed(long record) { return o.Read(kSearchTable, record, "DATE_BIL"); }

    static inline std::vector<std::string> viewer;
    GridReportServices m_previousGrid;
    trust::TrustReportServices m_previousTrust;
};

TEST_F(BillPrint, OnePartPerCompanyJoinedInListOrderAndFiledThenFlagWithoutTheWarning) {
    const std::vector<long> ab = FourOf("AB");
    // CD has no company record, so its part appears under a "Missing company" title and is not
    // left out of the bill.
    const long cd = Search("CD", "S", "3456");
    Run([&](Dialog& d, CBillSearches& box) {
        Find(d, "");
        d.Click(kIdcBillPrint);
        EXPECT_TRUE(box.Printed());
        // After a print the question comes without the warning that the searches have not been
        // printed.
        ui.ExpectMessageBox(kBillSearchesQuestion, IDYES);
        d.Click(kIdcBillFlag);
        EXPECT_TRUE(box.Searches().empty());
        EXPECT_EQ(box.Grid().GetRecords()->GetCount(), 0);
        // Flagging empties the list, so a second print or flag finds nothing and cannot bill the
        // same searches again.
        ui.ExpectMessageBox(kBillSearchesNoneSelected);
        d.Click(kIdcBillPrint);
        ui.ExpectMessageBox(kBillSearchesNoneSelected);
        d.Click(kIdcBillFlag);
    });
    EXPECT_EQ(viewer, (std::vector<std::string>{std::string(kStore) + " protected"}));
    pdf::PdfFile bill;
    EXPECT_FALSE(bill.Open(Native(kStore).c_str(), "")) << "the bill is stored protected";
    ASSERT_TRUE(bill.Open(Native(kStore).c_str(), "s3cret"));
    EXPECT_EQ(bill.GetPagesCount(), 2);
    const std::vector<pdf::OutlineEntry> outlines = bill.GetOutlines();
    // One bookmark per company in the order of the list, each pointing at the first page of its
    // part.
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].title, "Able Conveyancing (AB)");
    EXPECT_EQ(outlines[0].pageIndex, 0);
    EXPECT_EQ(outlines[1].title, "Missing company CD (CD)");
    EXPECT_EQ(outlines[1].pageIndex, 1);
    const std::string first = PageText(1), second = PageText(2);
    EXPECT_NE(first.find("Searches Ordered by Able Conveyancing (AB) as at 14/05/2025"), std::string::npos) << first;
    EXPECT_NE(first.find("Not Billed"), std::string::npos);
    EXPECT_NE(first.find("99.45"), std::string::npos);
    EXPECT_NE(second.find("Missing company CD (CD)"), std::string::npos) << second;
    EXPECT_NE(second.find("Strata Plan"), std::string::npos);
    // Flagging writes the day into the billing date, for the company without a record as well.
    for (long record : ab) EXPECT_EQ(Billed(record), "20250514");
    EXPECT_EQ(Billed(cd), "20250514");
}

TEST_F(BillPrint, OneCompanyIsFiledAsItsOwnPartAndAFailedCopySaysSo) {
    FourOf("AB");
    Run([&](Dialog& d, CBillSearches&) {
        Find(d, "");
        d.Click(kIdcBillPrint);
    });
    pdf::PdfFile bill;
    ASSERT_TRUE(bill.Open(Native(kStore).c_str(), o.doc->GetEncryptKey()));
    EXPECT_EQ(bill.GetPagesCount(), 1);
    // With one company there is nothing to join, so the title is looked for at the root of that
    // part's own outline.
    EXPECT_EQ(bill.GetRootOutlineTitle().value_or(""), "Able Conveyancing (AB)");

    // No store to copy into: the message, no viewer, and the list counts as printed.
    viewer.clear();
    // Nothing is set up on this drive, so the copy into the documents store fails.
    o.doc->m_networkDatabaseDrive = "Q:";
    ui.ExpectMessageBox(kBillSearchesSaveFailed);
    Run([&](Dialog& d, CBillSearches& box) {
        Find(d, "");
        d.Click(kIdcBillPrint);
        // The failed copy does not undo the print, so Flag asks its question without the warning.
        // The answer No leaves the searches unbilled.
        EXPECT_TRUE(box.Printed());
        ui.ExpectMessageBox(kBillSearchesQuestion, IDNO);
        d.Click(kIdcBillFlag);
    });
    EXPECT_TRUE(viewer.empty());
}

TEST_F(BillSearches, FlagStraightAfterFindWarnsAndALockedTableChangesNothing) {
    const std::vector<long> ab = FourOf("AB");
    // Without a print, warning and question come as one text in a single box.
    const CString warned = CString(kBillSearchesNotPrinted) + kBillSearchesQuestion;
    // Opened before the dialog and locked later, this handle acts as another user of the table.
    DATA4* other = d4open(o.Builder(), o.TablePath(kSearchTable));
    ASSERT_NE(other, nullptr);
    Run([&](Dialog& d, CBillSearches& box) {
        Find(d, "");
        ui.ExpectMessageBox(warned, IDNO);
        d.Click(kIdcBillFlag);
        ASSERT_EQ(d4lockAll(other), 0);
        ui.ExpectMessageBox(warned, IDYES);
        ui.ExpectMessageBox(kBillSearchesLocked);
        d.Click(kIdcBillFlag);
        // A refused lock leaves the list as it was, so the user can try again. The rows are the
        // four searches, two for the subtotal and two for the grand total, which makes eight.
        EXPECT_EQ(box.Searches().size(), 4u);
        EXPECT_EQ(Costs(box).size(), 8u);
        EXPECT_EQ(o.Read(kSearchTable, ab[0], "DATE_BIL"), "");
        d4unlock(other);
        ui.ExpectMessageBox(warned, IDYES);
        // The same list is flagged without a new search once the lock is gone.
        d.Click(kIdcBillFlag);
        EXPECT_TRUE(box.Searches().empty());
    });
    d4close(other);
    for (long record : ab) EXPECT_EQ(o.Read(kSearchTable, record, "DATE_BIL"), "20250514");
    // Billed searches leave every later list.
    Run([&](Dialog& d, CBillSearches& box) {
        Find(d, "");
        EXPECT_EQ(Costs(box), (std::vector<std::string>{"-----------", "0.00"}));
    });
}

TEST_F(BillSearches, SaveCsvWritesTheGridWithItsTotalRows) {
    FourOf("AB");
    const CString path = o.office.scratchDir + "\\bill.csv";
    // Answers the file dialog with a path in the scratch folder, and true stands for the user's
    // OK.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& request) {
        EXPECT_EQ(request.defaultExt, "csv");
        EXPECT_EQ(request.filter, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
        request.result = {path};
        return true;
    });
    ui.ExpectMessageBox("Saved Grid to CSV File", IDOK);
    Run([&](Dialog& d, CBillSearches&) {
        Find(d, "");
        d.Click(kIdcBillSaveCsv);
    });
    // The file is read back with the program's own CSV reader, headings first, so that the loop
    // below sees data lines.
    COXCsvFile reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_TRUE(reader.ReadHeadings(0));
    std::vector<std::string> costs;
    while (reader.ReadLine()) costs.push_back(reader.Column(7));
    // The dashes and totals are written as lines too, so anyone adding up this column would count
    // the costs more than once.
    EXPECT_EQ(costs, (std::vector<std::string>{"50.60", "22.00", "18.05", "8.80", "-----------", "99.45",
                                               "-----------", "99.45"}));
}

TEST_F(BillSearches, BillForSearchesOpensTheDialogAndGivesTheConnectionBack) {
    InstallServices();
    // Stands for the main window: it gives the command its document and notes what the command
    // asks of it.
    shell::testing::RecordingContext ctx(ID_BILL_SEARCHES, o.doc.get());
    bool opened = false;
    ui.OnDialog<CBillSearches>([&](Dialog& d, CBillSearches&) {
        opened = true;
        d.Cancel();
    });
    shell::RuleInputs in;
    // The rule inputs are left at their defaults, so the command needs no special state to be
    // enabled.
    EXPECT_TRUE(shell::QueryCommandState(ID_BILL_SEARCHES, in).enabled);
    EXPECT_TRUE(shell::RunCommand(ctx, in));
    EXPECT_TRUE(opened);
    // The log holds this one entry after the dialog has closed, so the connection is given back
    // when the user cancels as well.
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));
}

}  // namespace
