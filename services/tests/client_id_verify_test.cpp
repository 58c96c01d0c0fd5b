// The identification dialog as the user works it: entries added and edited with real keys,
// the Use mark by age, the date of ID, a refused lock, drops moved on OK (and a failed move),
// a stand-in scan, the chooser mode through its command with the worker's lists, a change
// of client with unsaved entries, Cancel while the worker reads, and the client editor's
// Identification button.
#include "services/ui/client_id_verify.h"

#include "core/date_text.h"
#include "core/stored_secrets.h"
#include "core/window_routes.h"
#include "parties/ui/company_view_edit.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/clock.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/system.h"
#include "services/ui/install.h"
#include "services/tests/services_office.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

using namespace services;
using mfc::testing::Dialog;
using servicestest::ServicesOffice;

// Number of the identification table, as the helpers below pass it to Add, Find, Read and
// TablePath. The expected names and dates in these tests rest on a clock that stands at 14 May
// 2025, 10:30:00, which gives the "20250514103000" in file names and "20250514" in CIVDate.
constexpr int kCivTable = 110;
constexpr int64_t kDay = 86400;
// Follows from the fixture's network drive "T:" and database folder "office", so it must change
// with them. It is a Windows path: file checks have to pass it through o.office.Native first.
const char kCivFolder[] = "T:\\office\\Documents\\CIV\\";

// The ANSI file-group descriptor of named items: a count, then 332 bytes an item, the name at 72.
std::string Descriptor(const std::vector<std::string>& names) {
    // The buffer starts as zeros, so a name shorter than 260 bytes (332 less 72) ends in a zero
    // without one being written. Longer names are not checked for and would run into the next item
    // or past the end. One name makes 336 bytes with its text at offset 76; a second name would
    // start at 408.
    std::string bytes(4 + 332 * names.size(), '\0');
    const uint32_t count = uint32_t(names.size());
    std::memcpy(bytes.data(), &count, 4);
    for (size_t j = 0; j < names.size(); ++j) std::memcpy(bytes.data() + 4 + 332 * j + 72, names[j].data(), names[j].size());
    return bytes;
}

// Binary mode keeps the bytes of a PDF as they are. A file that can't be opened gives an empty
// string, not an error, so a caller has to make sure that the file exists.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Fixture for the fixed mode, in which the dialog opens on client AB. A test puts entries in the
// table with Stored, drives the dialog in the script it hands to RunFixed, and reads the table
// back with Entries and Number once the dialog has gone.
class ClientIdVerify : public ::testing::Test {
protected:
    ClientIdVerify() {
        // Drive, folder and password are set before a dialog runs, since the document paths, the
        // protected numbers and the secured PDFs are all checked against them later.
        o.doc->m_networkDrive = "T:";
        o.doc->m_databaseFolder = "office";
        o.doc->SetEncryptKey("install-pass");
        // The codes AB and ABC share a beginning, so a lookup that matched only the first letters
        // would show ABC's entries under AB. The names sort in another order than the codes (OTHER
        // is ABC, SAMPLE is AB), so a position in one list does not serve for the other.
        clientAB = o.Client("AB", "Ms", "SAMPLE", "Pat", {{"NAME", "SAMPLE, Pat"}, {"ADD1", "1 Hay Street"}, {"ADD2", "Perth WA 6000"}});
        clientABC = o.Client("ABC", "Mr", "OTHER", "Sam", {{"NAME", "OTHER, Sam"}, {"ADD1", "2 Bay Road"}});
        clientCD = o.Client("CD", "Dr", "THIRD", "Jo", {{"NAME", "THIRD, Jo"}, {"ADD1", "3 Hill Way"}});
        // The drop folder and the scan's working folder are the same application-data folder.
        appData = win::environmentFolder("APPDATA").c_str();
        Env("APPDATA", appData);
        std::filesystem::create_directories(o.office.Native(appData + "\\Settlement"));
        std::filesystem::create_directories(o.office.Native("T:\\program"));
    }
    ~ClientIdVerify() override {
        // The hook is static and outlives each dialog, while the tests' lambdas capture their own
        // locals by reference. Those locals are gone by the time this runs, so the hook must not
        // stay set for the next test.
        CClientIdVerify::WorkerPace() = nullptr;
        for (const auto& [name, old] : saved) {
            // An empty saved value stands for a variable that was not set, so it is removed again.
            // One that had been set to an empty text is removed as well.
            if (old.empty()) unsetenv(name.c_str());
            else setenv(name.c_str(), old.c_str(), 1);
        }
    }
    void Env(const char* name, const char* value) {
        // Only the first call for a name records the old value, and does so before setenv replaces
        // it. The scan test sets one variable to "0", "5" and "-1" in turn; saving each time would
        // make the destructor restore "5" and not the value from before the test.
        if (!saved.count(name)) saved[name] = std::getenv(name) ? std::getenv(name) : "";
        setenv(name, value, 1);
    }
    // An entry in the table for a client, entered `daysAgo` days before today.
    long Stored(const char* code, int type, const CString& number, int daysAgo, bool use = false) {
        // The number goes in protected, as the dialog itself stores it, so a test gives the plain
        // text and compares the plain text. `type` is the stored document type: 0 shows as
        // Australian Passport, 1 is the drivers licence, 16 Scanned/Dragged Documents and 17
        // Verification Form. The record number is returned.
        CString protectedNumber;
        EXPECT_TRUE(ProtectStoredSecret(*o.doc, number, protectedNumber));
        return o.Add(kCivTable, {{"CODE", code},
                                 {"DOC_TYPE", CString(std::to_string(type).c_str())},
                                 {"Doc_Num", protectedNumber},
                                 {"Entered", TimeToDbfDate(win::nowSeconds() - daysAgo * kDay)},
                                 {"USE", use ? "T" : "F"}});
    }
    // The fixed mode as the client editor runs it, with the script.
    void RunFixed(const std::function<void(Dialog&, CClientIdVerify&)>& script) {
        // The handler is registered before IdentifyClient opens the dialog, which would otherwise
        // find no script to run. A failed ASSERT in a script returns from the script only, so the
        // Cancel after it still closes the dialog and lets the call below return.
        ui.OnDialog<CClientIdVerify>([&](Dialog& d, CClientIdVerify& dlg) {
            script(d, dlg);
            if (d.IsOpen()) d.Cancel();
        });
        IdentifyClient(nullptr, "AB", "SAMPLE, Pat", "1 Hay Street, Perth WA 6000");
    }
    // Goes through the grid's rows, not its records, so `row` counts in the sorted order the user
    // sees. GetAt's result is used unchecked, which is why the tests assert the number of rows
    // first.
    static CString Cell(CClientIdVerify& dlg, int row, int column) {
        CXTPReportRecordItem* item = dlg.m_grid.GetRows()->GetAt(row)->GetRecord()->GetItem(column);
        return item->GetCaption(nullptr);
    }
    // False has two meanings here: the cell has no checkbox, or it has one that is not ticked.
    // Column 3 is the Use column.
    static bool Marked(CClientIdVerify& dlg, int row) {
        CXTPReportRecordItem* item = dlg.m_grid.GetRows()->GetAt(row)->GetRecord()->GetItem(3);
        return item->GetHasCheckbox() && item->IsChecked();
    }
    static int Rows(CClientIdVerify& dlg) { return dlg.m_grid.GetRows()->GetCount(); }
    // Edit works on the focused row, so a test calls this before it clicks kIdcCivEditEntry.
    static void Focus(CClientIdVerify& dlg, int row) { dlg.m_grid.SetFocusedRow(dlg.m_grid.GetRows()->GetAt(row)); }
    // A named item dropped on the grid with the bytes of a one-page PDF.
    static void DropPdf(CClientIdVerify& dlg, const std::string& name, const std::string& bytes) {
        // A dropped item comes in two formats: the descriptor gives its name, and "FileContents"
        // at index 0 gives the bytes of the first name in it. Both have to be there for the grid
        // to make a file of the drop.
        COleDataObject data;
        data.SetData(dlg.m_grid.GetFileGroupFormat(), Descriptor({name}));
        data.SetData(CLIPFORMAT(RegisterClipboardFormat("FileContents")), bytes, 0);
        ASSERT_TRUE(dlg.m_grid.OnDrop(&data, DROPEFFECT_COPY, CPoint(5, 5)));
    }
    // The document is made on the office's own drive and read back, so a drop carries a real PDF
    // that the optimising step can open. Call it before the dialog runs; the same bytes can be
    // dropped under several names.
    std::string PdfBytes() {
        const std::string path = o.office.Native("T:\\one.pdf");
        EXPECT_TRUE(pdftest::makeDocument(path, "Licence", 1));
        return ReadBytes(path);
    }
    std::vector<long> Entries(const char* code) { return o.Find(kCivTable, "CODE", code); }
    // Reveals the protected field with the document's password. Reading "Doc_Num" directly gives
    // the protected text, which never equals what was typed.
    CString Number(long record) { return RevealDocumentName(*o.doc, o.Read(kCivTable, record, "Doc_Num")); }

    // Declared first, so it is built before the UI driver and destroyed after it. The constructor
    // body and the dialogs both work on its document.
    ServicesOffice o;
    mfc::testing::UiDriver ui;
    std::map<std::string, std::string> saved;
    long clientAB = 0, clientABC = 0, clientCD = 0;
    CString appData;
};

TEST_F(ClientIdVerify, OpensOnTheClientWithItsOwnEntriesAndTheUseMarkByAge) {
    // Both entries are stored with USE off and lie on either side of two years: 729 days ago shows
    // the mark, 731 days ago does not. The third has USE on and still shows no mark. What the
    // column shows is therefore worked out from age and type, not read from the field.
    Stored("AB", 0, "PA1234567", 729);
    Stored("AB", 1, "WA-998877", 731);
    Stored("AB", 17, "DEMO_AB-20250101000000.pdf", 0, true);
    Stored("ABC", 0, "NOT-MINE", 1);
    RunFixed([&](Dialog& d, CClientIdVerify& dlg) {
        EXPECT_EQ(d.Caption(), "Client Identification Verification (CIV)");
        EXPECT_EQ(d.Text(kIdcCivName), "SAMPLE, Pat");
        EXPECT_EQ(d.Text(kIdcCivCode), "AB");
        EXPECT_EQ(d.Text(kIdcCivAddress), "1 Hay Street, Perth WA 6000");
        EXPECT_TRUE(d.Visible(kIdcCivName));
        EXPECT_FALSE(d.Visible(kIdcCivNames));
        EXPECT_FALSE(d.Visible(kIdcCivRefresh));
        EXPECT_EQ(d.ItemCount(kIdcCivDocumentType), 19);
        CXTPReportColumns* columns = dlg.m_grid.GetColumns();
        ASSERT_EQ(columns->GetCount(), 4);
        EXPECT_EQ(columns->GetAt(0)->GetCaption(), "Document");
        EXPECT_EQ(columns->GetAt(3)->GetCaption(), "Use");
        ASSERT_EQ(Rows(dlg), 3) << "client ABC's entry is not AB's";
        // Sorted by the day entered: 731, 729 and 0 days ago.
        EXPECT_EQ(Cell(dlg, 0, 1), "WA-998877");
        EXPECT_FALSE(Marked(dlg, 0));
        EXPECT_EQ(Cell(dlg, 1, 0), "Australian Passport");
        EXPECT_EQ(Cell(dlg, 1, 1), "PA1234567");
        EXPECT_TRUE(Marked(dlg, 1));
        EXPECT_EQ(Cell(dlg, 2, 0), "Verification Form");
        EXPECT_FALSE(Marked(dlg, 2)) << "never for a verification form";
        EXPECT_EQ(Cell(dlg, 2, 2), "14/05/2025");
        EXPECT_EQ(dlg.m_btnScan.GetBitmapID(), 33u);
        EXPECT_EQ(dlg.m_btnOk.GetBitmapID(), 28u);
        // The entry fields stay grey until Add or Edit is clicked, so nothing can be typed that
        // belongs to no entry.
        for (int id : {kIdcCivDocumentType, kIdcCivDocumentNumber, kIdcCivSaveEntry, kIdcCivDateOfId})
            EXPECT_FALSE(d.Enabled(id)) << id;
        // Editing a stored document's entry keeps its number read-only.
        Focus(dlg, 2);
        d.Click(kIdcCivEditEntry);
        EXPECT_TRUE(d.Enabled(kIdcCivSaveEntry));
        EXPECT_FALSE(d.Enabled(kIdcCivDocumentNumber));
        // OK is greyed while an entry is being edited, so a half-finished edit can't be saved by
        // closing the dialog. Cancelling the entry gives OK back.
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Click(kIdcCivCancelEntry);
        EXPECT_TRUE(d.Enabled(IDOK));
        // The box is answered while the click is still running, so the expectation has to be set
        // before the click.
        ui.ExpectMessageBox(kCivUploadMessage, IDOK);
        d.Click(kIdcCivUploadDocs);
    });
}

TEST_F(ClientIdVerify, AnEntryTypedInIsSavedProtectedAndShownBackAsTyped) {
    RunFixed([&](Dialog& d, CClientIdVerify& dlg) {
        d.Click(kIdcCivAddEntry);
        // From here until the entry is saved or cancelled, neither OK nor Cancel of the dialog can
        // be used; the refused date below keeps the dialog in that state.
        EXPECT_FALSE(d.Enabled(IDOK));
        EXPECT_FALSE(d.Enabled(IDCANCEL));
        EXPECT_EQ(d.Text(kIdcCivDocumentType), "Australian Passport");
        ASSERT_EQ(d.ItemCount(kIdcCivLocation), 3);
        EXPECT_EQ(d.Text(kIdcCivLocation), "Australia Post - ");
        d.SelectString(kIdcCivDocumentType, "Australian Drivers Licence");
        d.Focus(kIdcCivDocumentNumber).PressKeys("WA-12ab34");
        d.Focus(kIdcCivPerformedBy).PressKeys("Mary");
        // A date of ID that is no date is refused with the fields kept (typed, the box still
        // holding the focus, so that its own completion has not run).
        d.Type(kIdcCivDateOfId, "31/02/2025");
        ui.ExpectMessageBox(kCivInvalidDateMessage, IDOK);
        d.Click(kIdcCivSaveEntry);
        // The refusal leaves the entry open: Save is still enabled and no row has been added, so
        // the user only has to correct the date.
        EXPECT_TRUE(d.Enabled(kIdcCivSaveEntry));
        EXPECT_EQ(Rows(dlg), 0);
        d.Type(kIdcCivDateOfId, "05/03/2025");
        d.Click(kIdcCivSaveEntry);
        EXPECT_TRUE(d.Enabled(IDOK));
        ASSERT_EQ(Rows(dlg), 1);
        EXPECT_EQ(Cell(dlg, 0, 1), "WA-12ab34");
        // The entry was entered today, so its age is zero days and the mark shows at once, before
        // anything is written to the table.
        EXPECT_TRUE(Marked(dlg, 0));
        d.Ok();
    });
    const std::vector<long> rows = Entries("AB");
    ASSERT_EQ(rows.size(), 1u);
    // The date is read day first: "05/03/2025" is 5 March and is stored as "20250305", not as 3
    // May.
    EXPECT_EQ(o.Read(kCivTable, rows[0], "SITED"), "20250305");
    EXPECT_EQ(o.Read(kCivTable, rows[0], "DOC_TYPE"), "1");
    // Find gives -1 when the text is absent: the field must not hold the number in readable form,
    // while the next line shows that it can be revealed.
    EXPECT_EQ(o.Read(kCivTable, rows[0], "Doc_Num").Find("WA-12ab34"), -1);
    EXPECT_EQ(Number(rows[0]), "WA-12ab34");
    // CIVDate takes the day of saving, 14 May, not the date of ID typed above.
    EXPECT_EQ(o.Read(servicestest::kClientsTable, clientAB, "CIVDate"), "20250514");

    // Reloaded: the number and the date of ID as typed; an edit rewrites the record.
    RunFixed([&](Dialog& d, CClientIdVerify& dlg) {
        ASSERT_EQ(Rows(dlg), 1);
        EXPECT_EQ(Cell(dlg, 0, 1), "WA-12ab34");
        Focus(dlg, 0);
        d.Click(kIdcCivEditEntry);
        EXPECT_EQ(d.Text(kIdcCivDocumentNumber), "WA-12ab34");
        EXPECT_EQ(d.Text(kIdcCivDateOfId), "05/03/2025");
        // The typed default ended in a blank, "Australia Post - ", which is lost on the way
        // through the table: a fixed-width DBF field is padded with blanks, so a trailing one
        // can't be told from the padding.
        EXPECT_EQ(d.Text(kIdcCivLocation), "Australia Post -");
        EXPECT_TRUE(d.Enabled(kIdcCivDocumentNumber));
        // 200 characters are more than the box accepts, so the text is cut to kMaxDocumentNumber
        // while typing and the stored number below has that length too.
        d.Type(kIdcCivDocumentNumber, CString('9', 200));
        EXPECT_EQ(d.Text(kIdcCivDocumentNumber).GetLength(), kMaxDocumentNumber);
        d.Click(kIdcCivSaveEntry).Ok();
    });
    ASSERT_EQ(Entries("AB").size(), 1u);
    // rows[0] is the record number found before the edit. Reading the new number there shows that
    // the same record was rewritten, not a second one added.
    EXPECT_EQ(Number(rows[0]), CString('9', kMaxDocumentNumber));
}

TEST_F(ClientIdVerify, CancelWithChangesAsksAndYesSaves) {
    // No comes first on purpose: it must leave the table empty, so that the single entry found
    // after Yes can only come from the second pass. In the other order the count after No would
    // still be 1.
    for (int answer : {IDNO, IDYES}) {
        RunFixed([&](Dialog& d, CClientIdVerify&) {
            d.Click(kIdcCivAddEntry);
            d.Focus(kIdcCivDocumentNumber).PressKeys("MC-1");
            // Escape while editing leaves the dialog open: its Cancel is greyed.
            d.PressKey(Qt::Key_Escape);
            ASSERT_TRUE(d.IsOpen());
            d.Click(kIdcCivSaveEntry);
            ui.ExpectMessageBox(kCivExitQuestion, answer);
            d.Cancel();
            EXPECT_FALSE(d.IsOpen());
        });
        EXPECT_EQ(Entries("AB").size(), answer == IDYES ? 1u : 0u);
    }
}

TEST_F(ClientIdVerify, ALockedTableIsSaidTheEntriesKeptAndCivDateLeft) {
    // A second handle on the same table, opened apart from the dialog's, plays another
    // workstation. Its lock on the whole table makes the dialog's save fail until d4unlock.
    DATA4* other = d4open(o.Builder(), o.TablePath(kCivTable));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lockAll(other), 0);
    RunFixed([&](Dialog& d, CClientIdVerify& dlg) {
        d.Click(kIdcCivAddEntry);
        d.Focus(kIdcCivDocumentNumber).PressKeys("PA7654321");
        d.Click(kIdcCivSaveEntry);
        ui.ExpectMessageBox(kCivSaveRefusedMessage, IDOK);
        d.Ok();
        ASSERT_TRUE(d.IsOpen());
        EXPECT_EQ(Rows(dlg), 1);
        // The client's date must not say that identification was done when the entries could not
        // be written, so it is still blank after the refusal.
        EXPECT_EQ(o.Read(servicestest::kClientsTable, clientAB, "CIVDate"), "");
        d4unlock(other);
        // The second OK, with the lock gone, saves the entry kept from the first attempt without
        // anything being typed again.
        d.Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    d4close(other);
    ASSERT_EQ(Entries("AB").size(), 1u);
    EXPECT_EQ(o.Read(servicestest::kClientsTable, clientAB, "CIVDate"), "20250514");
}

TEST_F(ClientIdVerify, ADroppedFileIsKeptByItsCleanNameAndMovedOnOk) {
    const std::string pdf = PdfBytes();
    RunFixed([&](Dialog& d, CClientIdVerify& dlg) {
        // ":" and "?" are not allowed in a Windows file name, and each becomes "_": "a:b?.pdf"
        // turns into "a_b_.pdf".
        DropPdf(dlg, "a:b?.pdf", pdf);
        ASSERT_EQ(Rows(dlg), 1);
        EXPECT_EQ(Cell(dlg, 0, 0), "Scanned/Dragged Documents");
        // Until OK the cell shows the full path in the drop folder, while the entry's own number
        // is the bare file name. On OK the file is moved to the CIV folder and the number becomes
        // its new name.
        EXPECT_EQ(Cell(dlg, 0, 1), appData + "\\Settlement\\a_b_.pdf");
        ASSERT_EQ(dlg.m_entries.size(), 1u);
        EXPECT_EQ(dlg.m_entries[0]->m_number, "a_b_.pdf");
        EXPECT_EQ(dlg.m_entries[0]->m_dateOfId, "14/05/2025");
        EXPECT_EQ(dlg.m_entries[0]->m_performedBy, "MARY");
        // Its number is the file's name, which an edit must not change.
        Focus(dlg, 0);
        d.Click(kIdcCivEditEntry);
        EXPECT_TRUE(d.Enabled(kIdcCivSaveEntry));
        EXPECT_FALSE(d.Enabled(kIdcCivDocumentNumber));
        d.Click(kIdcCivCancelEntry);
        d.Ok();
    });
    // The new name is the client's code, a dash, the date and time, an underscore and the old
    // name, so files of the same name dropped for other clients or at other times do not collide.
    const std::string moved = o.office.Native(CString(kCivFolder) + "AB-20250514103000_a_b_.pdf");
    EXPECT_TRUE(std::filesystem::exists(moved));
    EXPECT_FALSE(std::filesystem::exists(o.office.Native(appData + "\\Settlement\\a_b_.pdf")));
    // Optimised on the drop, which secures it with the installation's password.
    pdf::PdfFile file;
    // A secured file first answers NeedsPassword; only then does CheckPassword tell whether it was
    // secured with the right one.
    EXPECT_EQ(file.ReadDocument(moved.c_str()), pdf::ReadResult::NeedsPassword);
    EXPECT_TRUE(file.CheckPassword("install-pass"));
    const std::vector<long> rows = Entries("AB");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Number(rows[0]), "AB-20250514103000_a_b_.pdf");
    EXPECT_EQ(o.Read(kCivTable, rows[0], "DOC_TYPE"), "16");
}

TEST_F(ClientIdVerify, AFailedMoveIsSaidAndKeptOutOfTheTable) {
    const std::string pdf = PdfBytes();
    // A folder where the first file should go: its move fails.
    std::filesystem::create_directories(o.office.Native(CString(kCivFolder) + "AB-20250514103000_first.pdf"));
    RunFixed([&](Dialog& d, CClientIdVerify& dlg) {
        DropPdf(dlg, "first.pdf", pdf);
        // The second file is dropped after the one that will fail, so the test also shows that OK
        // goes on to the remaining entries after a failed move.
        DropPdf(dlg, "second.pdf", pdf);
        ASSERT_EQ(Rows(dlg), 2);
        CString text;
        text.Format(kCivMoveFailedMessage, "first.pdf");
        ui.ExpectMessageBox(text, IDOK);
        d.Ok();
    });
    const std::vector<long> rows = Entries("AB");
    // Only the moved file has a record. An entry for the first would name a document that is not
    // in the CIV folder.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Number(rows[0]), "AB-20250514103000_second.pdf");
}

TEST_F(ClientIdVerify, AStandInScanIsStoredSecuredAsAVerificationForm) {
    o.doc->m_programFolder = win::fromNativePath(win::testing::BuildPath(SCANNER_STANDIN_DIR)).c_str();
    ASSERT_TRUE(pdftest::makeDocument(o.office.Native("T:\\scan.pdf"), "Scanned", 1));
    Env("NORVA_SCAN_STANDIN_PDF", "T:\\scan.pdf");
    Env("NORVA_SCAN_STANDIN_RESULT", "0");
    RunFixed([&](Dialog& d, CClientIdVerify& dlg) {
        d.Click(kIdcCivScanDocs);
        ASSERT_EQ(Rows(dlg), 1);
        EXPECT_EQ(Cell(dlg, 0, 0), "Verification Form");
        EXPECT_EQ(Cell(dlg, 0, 1), "DEMO_AB-20250514103000.pdf");
        // The entry carries the Use mark and it is stored as "T" below, although the grid shows no
        // mark on a verification form. A test that looked at Marked here would get false.
        EXPECT_TRUE(dlg.m_entries[0]->m_use);
        // A failing scanner adds nothing.
        Env("NORVA_SCAN_STANDIN_RESULT", "5");
        ui.ExpectMessageBox("Error scanning documents", IDOK);
        d.Click(kIdcCivScanDocs);
        EXPECT_EQ(Rows(dlg), 1);
        // A scan the user gave up (-1) is no error: nothing is said or added.
        Env("NORVA_SCAN_STANDIN_RESULT", "-1");
        // The number of boxes is taken before the click and compared after it, since the failed
        // scan above has already shown one.
        const size_t boxes = ui.MessageBoxes().size();
        d.Click(kIdcCivScanDocs);
        EXPECT_EQ(ui.MessageBoxes().size(), boxes);
        EXPECT_EQ(Rows(dlg), 1);
        d.Ok();
    });
    // The name is the one the grid showed before OK: unlike a dropped file, a scan has the code
    // and time in its name from the start and gets no further prefix.
    const std::string stored = o.office.Native(CString(kCivFolder) + "DEMO_AB-20250514103000.pdf");
    ASSERT_TRUE(std::filesystem::exists(stored));
    pdf::PdfFile file;
    EXPECT_EQ(file.ReadDocument(stored.c_str()), pdf::ReadResult::NeedsPassword);
    EXPECT_TRUE(file.CheckPassword("install-pass"));
    const std::vector<long> rows = Entries("AB");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(o.Read(kCivTable, rows[0], "DOC_TYPE"), "17");
    EXPECT_EQ(o.Read(kCivTable, rows[0], "USE"), "T");
    EXPECT_EQ(Number(rows[0]), "DEMO_AB-20250514103000.pdf");
}

TEST_F(ClientIdVerify, AMissingScannerLibraryIsSaidWithItsPath) {
    // The folder exists, made by the fixture's constructor, but holds no scanner library, so it is
    // the loading that fails and not the search for the folder.
    o.doc->m_programFolder = "T:\\program";
    RunFixed([&](Dialog& d, CClientIdVerify& dlg) {
        ui.ExpectMessageBoxContaining(
            ("Unable to load " + o.office.Native("T:\\program") + "/scanbridge.dll\n Error: ").c_str(), IDOK);
        d.Click(kIdcCivScanDocs);
        EXPECT_EQ(Rows(dlg), 0);
    });
    // back() on an empty list is undefined, so the test stops here if no box was shown.
    ASSERT_FALSE(ui.MessageBoxes().empty());
    EXPECT_EQ(ui.MessageBoxes().back().caption, "Error");
    // The loader's own reason.
    EXPECT_NE(ui.MessageBoxes().back().text.Find("no library file"), -1) << ui.MessageBoxes().back().text.GetString();
    EXPECT_EQ(ui.MessageBoxes().back().icon(), UINT(MB_ICONWARNING));
}

TEST_F(ClientIdVerify, ADoubleClickOpensStoredDocumentsOnly) {
    std::vector<win::LaunchRequest> launched;
    // The recorder receives each launch request while it is in scope, so the tests can look at the
    // arguments and the secret. Returning true reports the launch as done.
    win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    std::filesystem::create_directories(o.office.Native("T:\\program"));
    // An empty file with execute permission is enough for a viewer, since its launch goes to the
    // recorder.
    std::fclose(std::fopen(o.office.Native("T:\\program\\docviewer.exe").c_str(), "w"));
    std::filesystem::permissions(o.office.Native("T:\\program\\docviewer.exe"), std::filesystem::perms::owner_all);
    o.doc->m_programFolder = "T:\\program";
    Stored("AB", 0, "PA1234567", 5);
    Stored("AB", 17, "DEMO_AB-20250101000000.pdf", 1, true);
    RunFixed([&](Dialog&, CClientIdVerify& dlg) {
        auto doubleClick = [&](int row) {
            const CRect cell = dlg.m_grid.GetCellRect(dlg.m_grid.GetRows()->GetAt(row), dlg.m_grid.GetColumns()->GetAt(1));
            ::SendMessage(dlg.m_grid.GetSafeHwnd(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
        };
        doubleClick(0);
        EXPECT_TRUE(launched.empty()) << "a passport entry has no document";
        doubleClick(1);
    });
    ASSERT_EQ(launched.size(), 1u);
    std::string line;
    // A blank follows each argument, so the search text below, which ends in a blank, matches only
    // if the path ends right after ".pdf".
    for (const std::string& a : launched[0].argv) line += a + " ";
    EXPECT_NE(line.find("-open:T:\\office\\Documents\\CIV\\DEMO_AB-20250101000000.pdf "), std::string::npos) << line;
    // The password is expected in the request's own field, apart from the arguments joined above.
    EXPECT_EQ(launched[0].secret, "install-pass");
}

TEST_F(ClientIdVerify, ADoubleClickOpensOtherDocumentsWithTheShell) {
    std::vector<win::LaunchRequest> launched;
    win::ScopedLaunchRecorder launches([&](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    });
    std::filesystem::create_directories(o.office.Native(kCivFolder));
    // Only ".pdf" in small letters goes to the document viewer.
    for (const char* name : {"AB-letter.txt", "AB-SCAN.PDF"})
        std::fclose(std::fopen(o.office.Native(CString(kCivFolder) + name).c_str(), "w"));
    // Entered two days and one day ago, so the text file is row 0 and the capital-letter PDF row
    // 1. The launches are compared in that same order.
    Stored("AB", 16, "AB-letter.txt", 2);
    Stored("AB", 16, "AB-SCAN.PDF", 1);
    RunFixed([&](Dialog&, CClientIdVerify& dlg) {
        for (int row = 0; row < 2; ++row) {
            const CRect cell = dlg.m_grid.GetCellRect(dlg.m_grid.GetRows()->GetAt(row), dlg.m_grid.GetColumns()->GetAt(0));
            ::SendMessage(dlg.m_grid.GetSafeHwnd(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
        }
    });
    ASSERT_EQ(launched.size(), 2u);
    const char* names[] = {"AB-letter.txt", "AB-SCAN.PDF"};
    for (size_t i = 0; i < 2; ++i) {
        std::string line;
        for (const std::string& a : launched[i].argv) line += a + " ";
        EXPECT_NE(line.find(names[i]), std::string::npos) << line;
        EXPECT_EQ(line.find("-open:"), std::string::npos) << "not the document viewer: " << line;
        // A program opened through the shell is not given the installation's password.
        EXPECT_TRUE(launched[i].secret.empty());
    }
}

// Fixture for the chooser mode, in which the user picks the client from lists that a worker thread
// fills. It adds the window routes and the services' commands to the base fixture, as the dialog
// is opened here by running its command.
class ClientIdChooser : public ClientIdVerify {
protected:
    ClientIdChooser() {
        InstallWindowRoutes();
        InstallServices();
    }
    ~ClientIdChooser() override { RemoveWindowRoutes(); }
    // Command 33005 with the script; the context's log.
    std::vector<std::string> RunCommand(const std::function<void(Dialog&, CClientIdVerify&)>& script) {
        // As in RunFixed, the handler stands ready before the command opens the dialog, and closes
        // it if the script leaves it open.
        ui.OnDialog<CClientIdVerify>([&](Dialog& d, CClientIdVerify& dlg) {
            script(d, dlg);
            if (d.IsOpen()) d.Cancel();
        });
        shell::testing::RecordingContext ctx(ID_ADD_VOI, o.doc.get());
        shell::RuleInputs in;
        EXPECT_TRUE(shell::QueryCommandState(ID_ADD_VOI, in).enabled);
        EXPECT_TRUE(shell::RunCommand(ctx, in));
        return ctx.log;
    }
    // The timer's tick starts the worker; its posts are run once it has read the table.
    void FillLists(CClientIdVerify& dlg) {
        ui.AdvanceTimers(100);
        ASSERT_TRUE(dlg.WorkerStarted());
        dlg.WaitForWorker();
        ui.RunPostedMessages();
    }
    static std::vector<CString> Items(CComboBox& list) {
        std::vector<CString> out;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetLBText(i, text);
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(ClientIdChooser, TheWorkerFillsBothListsOnItsOwnConnection) {
    Stored("CD", 0, "CD-PASSPORT", 3);
    bool sessionHadClients = false;
    // The hook runs on the worker's thread while it reads. code4data finds a table by name among
    // those open on one engine, so a hit would mean that the worker had opened CLIENTS on the
    // session's connection and not on its own. The flag is read only after the dialog has gone.
    CClientIdVerify::WorkerPace() = [&](const std::atomic<bool>&) {
        if (code4data(o.doc->m_engine, "CLIENTS")) sessionHadClients = true;
    };
    const std::vector<std::string> log = RunCommand([&](Dialog& d, CClientIdVerify& dlg) {
        EXPECT_TRUE(d.Visible(kIdcCivNames));
        EXPECT_TRUE(d.Visible(kIdcCivCodes));
        EXPECT_TRUE(d.Visible(kIdcCivRefresh));
        EXPECT_TRUE(d.Visible(kIdcCivRefreshLabel));
        EXPECT_FALSE(d.Visible(kIdcCivName));
        // No timer has run yet, so the worker has not started and both lists are empty. OK must
        // cope with that state, as a user can click faster than the lists fill.
        EXPECT_EQ(d.ItemCount(kIdcCivNames), 0);
        // OK without a client.
        ui.ExpectMessageBox(kCivNoClientMessage, IDOK);
        d.Ok();
        ASSERT_TRUE(d.IsOpen());
        FillLists(dlg);
        // Each list has its own order: by name, client ABC comes first; by code, AB does. A choice
        // in one list must therefore be carried to the other by client, not by position.
        EXPECT_EQ(Items(dlg.m_names), (std::vector<CString>{"OTHER, Sam", "SAMPLE, Pat", "THIRD, Jo"}));
        EXPECT_EQ(Items(dlg.m_codes), (std::vector<CString>{"AB", "ABC", "CD"}));
        // The last name by keys; the code and address follow, the entries load on leaving.
        d.Focus(kIdcCivNames).PressKey(Qt::Key_Down).PressKey(Qt::Key_Down).PressKey(Qt::Key_Down);
        EXPECT_EQ(d.Text(kIdcCivCodes), "CD");
        EXPECT_EQ(d.Text(kIdcCivAddress), "3 Hill Way");
        EXPECT_EQ(Rows(dlg), 0);
        d.Focus(kIdcCivGrid);
        ASSERT_EQ(Rows(dlg), 1);
        EXPECT_EQ(Cell(dlg, 0, 1), "CD-PASSPORT");
        // A new entry for CD is saved by OK under the chosen code.
        d.Click(kIdcCivAddEntry);
        d.Focus(kIdcCivDocumentNumber).PressKeys("CD-MEDICARE");
        d.Click(kIdcCivSaveEntry).Ok();
    });
    EXPECT_EQ(log, (std::vector<std::string>{"release"}));
    EXPECT_FALSE(sessionHadClients);
    // The stored passport and the new entry: saving writes the added one and does not write the
    // loaded one a second time.
    EXPECT_EQ(Entries("CD").size(), 2u);
    EXPECT_EQ(o.Read(servicestest::kClientsTable, clientCD, "CIVDate"), "20250514");
}

TEST_F(ClientIdChooser, AChangeOfClientWithUnsavedEntriesAsksOnce) {
    RunCommand([&](Dialog& d, CClientIdVerify& dlg) {
        FillLists(dlg);
        // Selecting in the list does not load the client's entries yet; Refresh does, and makes AB
        // the client that the new entry belongs to.
        d.SelectString(kIdcCivCodes, "AB");
        d.Click(kIdcCivRefresh);
        d.Click(kIdcCivAddEntry);
        d.Focus(kIdcCivDocumentNumber).PressKeys("PA1");
        d.Click(kIdcCivSaveEntry);
        ASSERT_EQ(Rows(dlg), 1);
        ui.ExpectMessageBox(kCivChangeClientQuestion, IDNO);
        // The names list stands on "SAMPLE, Pat", the second of three. The first Down moves to
        // "THIRD, Jo" and raises the question; the second finds no further name and must not ask
        // again.
        d.Focus(kIdcCivNames).PressKey(Qt::Key_Down).PressKey(Qt::Key_Down);
        EXPECT_EQ(d.Text(kIdcCivNames), "THIRD, Jo");
        EXPECT_EQ(Rows(dlg), 0) << "No discards the entries";
        // With the mark cleared, the Cancel below has nothing to ask about.
        EXPECT_FALSE(dlg.m_changed);
        d.Cancel();
    });
    size_t questions = 0;
    for (const auto& box : ui.MessageBoxes()) questions += box.text == kCivChangeClientQuestion;
    EXPECT_EQ(questions, 1u);
    EXPECT_TRUE(Entries("AB").empty());
}

TEST_F(ClientIdChooser, YesOnAChangeOfClientSavesForTheClientLeft) {
    RunCommand([&](Dialog& d, CClientIdVerify& dlg) {
        FillLists(dlg);
        d.SelectString(kIdcCivCodes, "AB");
        d.Click(kIdcCivRefresh);
        d.Click(kIdcCivAddEntry);
        d.Focus(kIdcCivDocumentNumber).PressKeys("PA1");
        d.Focus(kIdcCivDateOfId).PressKeys("05/03/2025");
        d.Click(kIdcCivSaveEntry);
        // Yes has to save before the dialog takes the new client's code. The checks after the run
        // show the entry under AB and none under CD.
        ui.ExpectMessageBox(kCivChangeClientQuestion, IDYES);
        d.Focus(kIdcCivNames).PressKey(Qt::Key_Down);
        EXPECT_EQ(d.Text(kIdcCivNames), "THIRD, Jo");
        EXPECT_EQ(d.Text(kIdcCivCodes), "CD");
        EXPECT_EQ(Rows(dlg), 0);
        d.Cancel();
    });
    const std::vector<long> rows = Entries("AB");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Number(rows[0]), "PA1");
    EXPECT_EQ(o.Read(kCivTable, rows[0], "SITED"), "20250305");
    EXPECT_EQ(o.Read(servicestest::kClientsTable, clientAB, "CIVDate"), "20250514");
    EXPECT_TRUE(Entries("CD").empty());
}

TEST_F(ClientIdChooser, EntriesMadeBeforeAClientIsPickedGoToThePickedClient) {
    Stored("CD", 0, "CD-PASSPORT", 3);
    RunCommand([&](Dialog& d, CClientIdVerify& dlg) {
        FillLists(dlg);
        d.Click(kIdcCivAddEntry);
        d.Focus(kIdcCivDocumentNumber).PressKeys("EARLY-1");
        d.Click(kIdcCivSaveEntry);
        // Saving on the way out needs a client: the dialog stays with its entry.
        ui.ExpectMessageBox(kCivExitQuestion, IDYES);
        ui.ExpectMessageBox(kCivNoClientMessage, IDOK);
        d.Cancel();
        ASSERT_TRUE(d.IsOpen());
        EXPECT_EQ(o.Count(kCivTable), 1) << "nothing written under no client";
        // Picking the client asks nothing and keeps the entry beside the client's own.
        d.Focus(kIdcCivNames).PressKey(Qt::Key_Down).PressKey(Qt::Key_Down).PressKey(Qt::Key_Down);
        EXPECT_EQ(d.Text(kIdcCivCodes), "CD");
        d.Focus(kIdcCivGrid);
        ASSERT_EQ(Rows(dlg), 2);
        // Rows are sorted by the day entered, so today's early entry comes after the passport from
        // three days ago.
        EXPECT_EQ(Cell(dlg, 1, 1), "EARLY-1");
        d.Ok();
    });
    for (const auto& box : ui.MessageBoxes()) EXPECT_NE(box.text, kCivChangeClientQuestion);
    EXPECT_EQ(Entries("CD").size(), 2u);
    EXPECT_EQ(o.Count(kCivTable), 2);
}

// The scan takes the chosen client before it runs, so a failed scan leaves the dialog on the
// client the user chose, not the one before.
TEST_F(ClientIdChooser, AScanTakesTheChosenClientBeforeItRuns) {
    o.doc->m_programFolder = win::fromNativePath(win::testing::BuildPath(SCANNER_STANDIN_DIR)).c_str();
    Env("NORVA_SCAN_STANDIN_RESULT", "5");
    ui.ExpectMessageBox("Error scanning documents", IDOK);
    RunCommand([&](Dialog& d, CClientIdVerify& dlg) {
        FillLists(dlg);
        d.SelectString(kIdcCivCodes, "CD");
        ASSERT_TRUE(dlg.m_code.IsEmpty()) << "the list keeps its reload for the loss of the focus";
        d.Click(kIdcCivScanDocs);
        EXPECT_EQ(dlg.m_code, "CD");
        EXPECT_EQ(Rows(dlg), 0);
    });
    // The failed scan is the only thing said: taking the chosen client raises neither the
    // no-client notice nor the question about unsaved entries.
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(ClientIdChooser, CancelWhileTheWorkerReadsStopsItAndReturns) {
    std::mutex m;
    std::condition_variable cv;
    int reached = 0;
    CClientIdVerify::WorkerPace() = [&](const std::atomic<bool>& stop) {
        {
            std::lock_guard<std::mutex> lock(m);
            ++reached;
        }
        cv.notify_all();
        // Holds the worker inside the table until the dialog asks it to stop.
        while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    bool closed = false;
    RunCommand([&](Dialog& d, CClientIdVerify& dlg) {
        // FillLists can't be used here: it waits for the worker to finish, and the hook holds the
        // worker until the dialog tells it to stop, so the test would hang.
        ui.AdvanceTimers(100);
        ASSERT_TRUE(dlg.WorkerStarted());
        {
            std::unique_lock<std::mutex> lock(m);
            // Cancel is pressed only once the worker is known to be inside the table. The limit of
            // ten seconds turns a worker that never gets there into a failed test and not an
            // endless wait.
            ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return reached > 0; }));
        }
        d.Cancel();
        closed = !d.IsOpen();
    });
    EXPECT_TRUE(closed);
    // Once told to stop, the worker must leave its reading and not come to the hook a second time.
    EXPECT_EQ(reached, 1);
}

TEST_F(ClientIdChooser, DestroyingTheWindowStopsTheWorkerItHolds) {
    // Atomic, as the test polls it from its own thread while the worker counts it up.
    std::atomic<int> reached{0};
    CClientIdVerify::WorkerPace() = [&](const std::atomic<bool>& stop) {
        ++reached;
        while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    CClientIdVerify dlg(*o.doc);
    // Set by hand before Create, since no command puts the dialog into its chooser mode here. The
    // window is modeless, so the test itself can destroy it while the worker is still held.
    dlg.m_chooser = true;
    ASSERT_TRUE(dlg.Create(CClientIdVerify::IDD));
    ui.AdvanceTimers(100);
    ASSERT_TRUE(dlg.WorkerStarted());
    // Polls for up to 10000 steps of at least 1 ms, about ten seconds, and goes on as soon as the
    // worker has reached the hook.
    for (int i = 0; i < 10000 && reached == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(reached, 1);
    dlg.DestroyWindow();
    EXPECT_FALSE(dlg.WorkerStarted()) << "stopped and waited for";
    EXPECT_EQ(reached, 1);
}

TEST_F(ClientIdChooser, TheEditorsIdentificationButtonOpensTheDialogOnItsClient) {
    using E = COtherCompanyViewEdit;
    Stored("AB", 0, "PA1234567", 5);
    E editor;
    editor.values.mode = "C";
    editor.values.classDescription = "Client";
    editor.values.isClient = editor.values.isIndividual = true;
    editor.values.code = "AB";
    editor.values.name = "SAMPLE, Pat";
    // The checks on the identification dialog sit in its handler and would be skipped in silence
    // if the button opened nothing; this flag makes that case fail.
    bool opened = false;
    ui.OnDialog<CClientIdVerify>([&](Dialog& d, CClientIdVerify& dlg) {
        opened = true;
        EXPECT_EQ(d.Text(kIdcCivCode), "AB");
        EXPECT_EQ(d.Text(kIdcCivName), "SAMPLE, Pat");
        EXPECT_EQ(Rows(dlg), 1);
        d.Cancel();
    });
    // Two handlers are waiting, told apart by dialog type: the click in the editor's script opens
    // the identification dialog, whose own handler runs and closes it before the editor is
    // cancelled.
    ui.OnDialog<E>([&](Dialog& d, E&) {
        ui.RunPostedMessages();
        d.Click(E::IDC_IDENTIFICATION);
        d.Cancel();
    });
    editor.DoModal();
    EXPECT_TRUE(opened);
}

}  // namespace
