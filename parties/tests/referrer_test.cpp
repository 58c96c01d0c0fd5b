// The referrer notepad, the referrer and rep editors and the two lists through the window
// driver: the memo's entries as written and shown, new and existing referrers under locks,
// the Convey list, the rep's company and fee ledger, the lists' searches, Delete/Recall,
// the printed list and both CSV forms.
#include "parties/ui/referrer_edit.h"
#include "parties/ui/referrer_lists.h"
#include "parties/ui/referrer_notes.h"

#include "controls/small_dialogs.h"
#include "core/notes_memo.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "parties/ui/install.h"
#include "parties/referrer_records.h"
#include "parties/ui/resources.h"
#include "parties/tests/company_test_support.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/csv_reader.h"
#include "platform/xbase/testing/fault_injection.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace {

using mfc::testing::Dialog;
using namespace parties;
// Drives the referrer notepad, the two editors and the two lists as a user would, then checks what
// reached the tables, the PDF reports and the CSV files. A test registers its answers to dialogs,
// message boxes and file choosers first, because opening a window blocks until a script closes it.
// Rows are added and read on the builder's connection, which also plays the other user when a lock
// is needed.
constexpr int kUsers = 25;
constexpr int kLedgers = 43;
constexpr int kTextBox = 2790;

class Referrers : public partiestest::CompanyTest {
protected:
    // The fixed clock makes note stamps and report names predictable, such as 20261214103015 in a
    // PDF name. Of the four users, OLD is inactive and **ADMIN starts with asterisks, so the
    // Convey list should offer just MARY and BOB.
    Referrers() {
        office.office.clock.setLocal(2026, 12, 14, 10, 30, 15);
        for (const auto& [user, inactive] : {std::pair{"MARY", "F"}, {"BOB", "F"}, {"OLD", "T"}, {"**ADMIN", "F"}})
            office.Add(kUsers, {{"USERNAME", user}, {"INACTIVE", inactive}});
    }
    // Returns the new record's number, which later reads use. CONVEY is always MARY here; a test
    // that needs another user adds its row directly.
    long AddReferrer(const char* code, const char* name, const char* company = "", const char* inactive = "F",
                     const CString& notes = "") {
        return office.Add(kReferrerTable, {{"NAMECODE", code},
                                           {"NAME", name},
                                           {"COMPNAME", company},
                                           {"CONVEY", "MARY"},
                                           {"INACTIVE", inactive},
                                           {"Notes", notes}});
    }
    long AddRep(const char* code, const char* name, const char* company = "", const char* inactive = "F") {
        return office.Add(kRepTable, {{"NAMECODE", code},
                                      {"NAME", name},
                                      {"COMPCODE", company},
                                      {"TELMOBI", "0400 000 000"},
                                      {"INACTIVE", inactive}});
    }
    // The notepad on the referrer's record of a table the session opened.
    void RunNotes(const char* code, const std::function<void(Dialog&, CReferedByNotes&)>& script) {
        TableHandle table;
        ASSERT_TRUE(OpenIndexedTable(*office.doc, table, kReferrerTable, {kReferrerIndexRow}));
        ASSERT_TRUE(SeekReferrer(table.get(), code));
        // The notepad works on the table's current record, so the seek has to come before it and
        // the table has to stay open until DoModal returns.
        CReferedByNotes notes(table.get());
        ui.OnDialog<CReferedByNotes>([&](Dialog& d, CReferedByNotes& self) {
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        notes.DoModal();
    }
    template <class T>
    void Run(T& dialog, const std::function<void(Dialog&, T&)>& script) {
        // The script is registered before DoModal, which returns only when the dialog closes. A
        // script that leaves the dialog open gets a Cancel, so edits not saved by then are
        // dropped.
        ui.OnDialog<T>([&](Dialog& d, T& self) {
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        dialog.DoModal();
    }
    // Answers a text box that opens later, so it must be called before the click that opens it.
    // The text is captured as a pointer and has to outlive that moment; literals do.
    void Type(const char* text) {
        ui.OnDialog<CTextBox>([text](Dialog& d, CTextBox&) { d.SetText(kTextBox, text).Ok(); });
    }
    // Reads the cells in row order, as displayed, so comparing the result checks sorting and
    // filtering as well as the texts.
    static std::vector<CString> Column(CXTPReportControl& grid, int column) {
        std::vector<CString> texts;
        for (int r = 0; r < grid.GetRows()->GetCount(); ++r)
            texts.push_back(CReferrerRepList::Text(grid.GetRows()->GetAt(r)->GetRecord(), column));
        return texts;
    }
    // The first row given takes the focus and all given rows are selected. The list must not be
    // empty, since rows[0] is read without a check.
    static void Select(CXTPReportControl& grid, std::vector<int> rows) {
        grid.SetFocusedRow(grid.GetRows()->GetAt(rows[0]));
        for (int r : rows) grid.GetRows()->GetAt(r)->SetSelected(TRUE);
    }
    // Sorts the model first and then sends the notification, so the window's handler finds the
    // grid already in its new order. The notification carries no column of its own.
    static void ClickHeader(CXTPReportControl& grid, int column) {
        grid.GetModel()->sortByHeader(grid.GetColumns()->Find(column));
        grid.SendNotifyMessage(XTP_NM_REPORT_SORTORDERCHANGED, nullptr);
    }
    // Binary mode keeps the \r\n line ends that the CSV checks compare.
    std::string ReadFile(const CString& path) {
        std::ifstream in(office.office.Native(path), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void SaveTo(const CString& path) {
        // The path is captured by value because the handler runs after SaveTo has returned.
        ui.OnFileDialog([path](mfc::ui::FileDialogRequest& request) {
            request.result = {path};
            return true;
        });
    }
};

// ---- the notepad ---------------------------------------------------------------------------

TEST_F(Referrers, TheFirstNoteMakesTheMemoAndShowsOnCyan) {
    const long record = AddReferrer("AB", "Alan Brown");
    // The three trailing blanks test the trimming: the stored text is 27 characters long, not 30.
    Type("Called about the Smith file   ");
    RunNotes("AB", [&](Dialog& d, CReferedByNotes& self) {
        d.Click(kIdcLookupAdd);
        ASSERT_EQ(self.m_grid.GetRows()->GetCount(), 1);
        CXTPReportRecord* row = self.m_grid.GetRows()->GetAt(0)->GetRecord();
        EXPECT_EQ(CReferrerRepList::Text(row, 0), "14/12/2026");
        EXPECT_EQ(CReferrerRepList::Text(row, 1), "10:30:15");
        EXPECT_EQ(CReferrerRepList::Text(row, 2), "MARY");
        EXPECT_EQ(CReferrerRepList::Text(row, 3), "M");
        EXPECT_EQ(CReferrerRepList::Text(row, 4), "Called about the Smith file");
        for (int i = 0; i < 5; ++i) EXPECT_EQ(row->GetItem(i)->GetBackgroundColor(), RGB(0, 255, 255));
        // NEWFORMAT is nine characters long, so 9 is the position in the memo at which this first
        // entry starts.
        EXPECT_EQ(row->GetItem(0)->GetItemData(), 9u);
        SaveShot(*d.wnd(), "referrer_notepad.png");
    });
    // After the NEWFORMAT header each value follows its length in four digits, as in 0004MARY,
    // 000810:30:15 and 0027 before the note's text. The nine blanks at the front are a value too,
    // with the length 0009.
    EXPECT_EQ(office.Read(kReferrerTable, record, "Notes"),
              "NEWFORMAT0009         0004MARY000810:30:1500082026121400"
              "01M0027Called about the Smith file00000000000000000000");
}

TEST_F(Referrers, TypedAndLogEntriesEmptyTextsAndDeleteOfTheFirstRow) {
    // Three entries give two rows, since the one with an empty text is not shown. Grid rows and
    // memo entries therefore do not share an index, and a delete must still hit the right entry.
    const CString log = FormatNoteEntry("REF1", "BOB", "09:00:00", "20261201", "N", "Letter sent", "", 0, "");
    const CString empty = FormatNoteEntry("REF1", "BOB", "09:05:00", "20261201", "M", "", "", 0, "");
    const CString typed = FormatNoteEntry("REF1", "BOB", "09:10:00", "20261202", "M", "Typed", "", 0, "");
    const long record = AddReferrer("AB", "Alan Brown", "", "F", "NEWFORMAT" + log + empty + typed);
    // This bit stops the edit of a note but, as the steps below show, not its deletion.
    office.doc->UserRights.MISC_FLAG = 0x1;
    ui.ExpectMessageBox("Are you sure you wish to delete this entry from the Notepad?", IDYES);
    RunNotes("AB", [&](Dialog& d, CReferedByNotes& self) {
        ASSERT_EQ(Column(self.m_grid, 4), (std::vector<CString>{"Letter sent", "Typed"}));
        CXTPReportRecord* first = self.m_grid.GetRows()->GetAt(0)->GetRecord();
        // An entry of type N shows red text on the default background, where the typed M entry of
        // the previous test is cyan.
        EXPECT_EQ(first->GetItem(4)->GetTextColor(), RGB(200, 0, 0));
        EXPECT_EQ(first->GetItem(0)->GetBackgroundColor(), XTP_REPORT_COLOR_DEFAULT);
        self.m_grid.SetFocusedRow(self.m_grid.GetRows()->GetAt(0));
        d.Click(kIdcPickerEdit);  // the notepad restriction: no dialog opens
        d.Click(kIdcLookupDelete);
        // Deleting row 0 leaves -1 here, while editing row 0 in the next test leaves 0.
        EXPECT_EQ(self.lastFillRow, -1);
        EXPECT_EQ(Column(self.m_grid, 4), (std::vector<CString>{"Typed"}));
    });
    // The helper closed the notepad with Cancel, so the delete was already stored by then and
    // Cancel does not take it back.
    EXPECT_EQ(office.Read(kReferrerTable, record, "Notes"), "NEWFORMAT" + empty + typed) << "the empty entry stays";
}

TEST_F(Referrers, EditRewritesOnlyTheText) {
    // The values "x", 3 and "y" behind the text are there to show that an edit carries them over.
    const CString first = FormatNoteEntry("REF1", "BOB", "09:00:00", "20261201", "N", "Old", "x", 3, "y");
    const CString second = FormatNoteEntry("REF1", "BOB", "09:10:00", "20261202", "M", "Keep", "", 0, "");
    const long record = AddReferrer("AB", "Alan Brown", "", "F", "NEWFORMAT" + first + second);
    ui.OnDialog<CTextBox>([](Dialog& d, CTextBox& self) {
        EXPECT_EQ(self.m_text, "Old");
        d.SetText(kTextBox, "Newer text").Ok();
    });
    RunNotes("AB", [&](Dialog& d, CReferedByNotes& self) {
        self.m_grid.SetFocusedRow(self.m_grid.GetRows()->GetAt(0));
        d.Click(kIdcPickerEdit);
        EXPECT_EQ(self.lastFillRow, 0);
    });
    // The text grows from 3 to 10 characters, so its length prefix changes and the second entry
    // moves along. User, time, date and type of the first entry stay as they were, and the second
    // is unchanged.
    EXPECT_EQ(
        office.Read(kReferrerTable, record, "Notes"),
        "NEWFORMAT" + FormatNoteEntry("REF1", "BOB", "09:00:00", "20261201", "N", "Newer text", "x", 3, "y") + second);
}

TEST_F(Referrers, TheNotesLockLastsUntilTheEditorSavesAndPrintFilesTheReport) {
    const long record = AddReferrer("AB", "Alan Brown");
    // Together these two settings put the report folder under the scratch directory, where the
    // last check of this test looks for it.
    office.doc->m_networkDatabaseDrive = office.office.scratchDir;
    office.doc->m_databaseFolder = "office";
    Type("Held");
    DATA4* other = d4open(office.office.Builder(), office.TablePath(kReferrerTable));
    ASSERT_NE(other, nullptr);
    // With one attempt a refused lock returns at once instead of being retried.
    office.office.Builder()->lockAttempts = 1;
    COtherReferedByViewEdit editor;
    editor.code = "AB";
    Run<COtherReferedByViewEdit>(editor, [&](Dialog& d, COtherReferedByViewEdit&) {
        // The notepad's script is registered from within the editor's script, ahead of the click
        // that opens it. It adds the note "Held", prints and closes.
        ui.OnDialog<CReferedByNotes>(
            [](Dialog& n, CReferedByNotes&) { n.Click(kIdcLookupAdd).Click(kIdcNotesPrint).Cancel(); });
        d.Click(kIdcReferrerNotes);
        EXPECT_NE(d4lock(other, record), 0) << "the notes keep the record";
        // Clears any error the refused lock left on this connection, because the same connection
        // must get the lock further down.
        error4set(office.office.Builder(), 0);
        d.Ok();
    });
    // The lock passes from the notepad to the editor and ends with the save. If OK left it in
    // place, other users could not change this referrer.
    EXPECT_EQ(d4lock(other, record), 0) << "the save unlocked it";
    d4unlock(other);
    d4close(other);
    // The name ends in the fixed clock's date and time, so the file can be opened without
    // searching for it.
    const CString pdf = office.doc->GetScratchFolder() + "\\ReferedByNotes_20261214103015.pdf";
    const std::string text = pdftest::run("pdftotext -layout '" + office.office.Native(pdf) + "' -");
    EXPECT_NE(text.find("Refered By Report"), std::string::npos) << text;
    EXPECT_NE(text.find("Held"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(
        office.office.Native(office.office.scratchDir + "\\office\\Documents\\Settlement\\Reports\\2026")));
}

// The window layer centres the grown list: with no owner shown, on the screen.
TEST_F(Referrers, AShortListGrowsToThreeQuartersOfTheScreenCentred) {
    COtherRepsView view;
    Run<COtherRepsView>(view, [&](Dialog& d, COtherRepsView& self) {
        CRect window, work;
        d.wnd()->GetWindowRect(&window);
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        // One pixel of difference is allowed because halving an odd width or height rounds.
        EXPECT_LE(std::abs(window.CenterPoint().x - work.CenterPoint().x), 1) << window;
        EXPECT_LE(std::abs(window.CenterPoint().y - work.CenterPoint().y), 1) << window;
        // The height comes from the full screen, not the work area used for centring: a screen of
        // 1080 lines gives 1080 * 3 / 4 = 810.
        EXPECT_EQ(window.Height(), GetSystemMetrics(SM_CYSCREEN) * 3 / 4);
        CRect grid, close;
        self.m_grid.GetWindowRect(&grid);
        self.m_btnClose.GetWindowRect(&close);
        // Both values are screen coordinates; a grid that grew without the button moving down
        // would overlap it.
        EXPECT_LT(grid.bottom, close.top);
        EXPECT_GT(close.bottom, window.Height() - 60);
    });
}

// ---- the referrer editor -------------------------------------------------------------------

TEST_F(Referrers, ANewReferrerIsStoredTrimmedAndADuplicateCodeKeepsTheDialogOpen) {
    AddReferrer("SM", "Sam Mills");
    ui.ExpectMessageBox("A Refered By entry with the same code already exists.\nPlease change the Code and then save",
                        IDOK);
    COtherReferedByViewEdit editor;
    editor.newReferrer = true;
    Run<COtherReferedByViewEdit>(editor, [&](Dialog& d, COtherReferedByViewEdit&) {
        EXPECT_EQ(d.Caption(), "View Refered By");
        EXPECT_EQ(d.ItemCount(kIdcReferrerConvey), 2) << "inactive and ** users are not listed";
        d.Ok();
        EXPECT_TRUE(d.IsOpen()) << "an empty code, no message";
        // "sm" has to meet the stored "SM", so the code is upper-cased before the duplicate check.
        // The refused save leaves the dialog open for another code.
        d.Type(kIdcReferrerCode, "sm").SetText(kIdcReferrerName, "Other").Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Type(kIdcReferrerCode, " ab ")
            .SetText(kIdcReferrerName, "Alan Brown")
            .SelectString(kIdcReferrerConvey, "BOB");
        d.Ok();
        EXPECT_FALSE(d.IsOpen());
    });
    TableHandle table;
    ASSERT_TRUE(OpenIndexedTable(*office.doc, table, kReferrerTable, {kReferrerIndexRow}));
    ASSERT_TRUE(SeekReferrer(table.get(), "AB"));
    // Read untrimmed on purpose: " ab " loses its outer blanks, is upper-cased and then fills the
    // five-character field, the form that SeekReferrer looks for.
    EXPECT_EQ(FieldText(table.get(), "NAMECODE"), "AB   ");
    EXPECT_EQ(FieldTextTrimmed(table.get(), "NAME"), "Alan Brown");
    EXPECT_EQ(FieldTextTrimmed(table.get(), "CONVEY"), "BOB");
}

TEST_F(Referrers, NotesThenOkStoresOneRecordWithTheLastValues) {
    Type("First note");
    COtherReferedByViewEdit editor;
    editor.newReferrer = true;
    Run<COtherReferedByViewEdit>(editor, [&](Dialog& d, COtherReferedByViewEdit&) {
        ui.OnDialog<CReferedByNotes>([](Dialog& n, CReferedByNotes&) { n.Click(kIdcLookupAdd).Cancel(); });
        // A note needs a record to live in, so the Notes button saves the new referrer first,
        // under the name "Before". From then on the editor updates that record.
        d.Type(kIdcReferrerCode, "NB").SetText(kIdcReferrerName, "Before").Click(kIdcReferrerNotes);
        EXPECT_TRUE(d.wnd()->GetDlgItem(kIdcReferrerCode)->GetStyle() & ES_READONLY) << "saved: no longer new";
        d.SetText(kIdcReferrerName, "After").Ok();
    });
    const std::vector<long> records = office.Find(kReferrerTable, "NAMECODE", "NB");
    // Two records here would mean that OK had added the referrer a second time.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(office.Read(kReferrerTable, records[0], "NAME"), "After");
    // The editor's later save must not overwrite the memo that the notepad wrote in between.
    EXPECT_NE(office.Read(kReferrerTable, records[0], "Notes").Find("First note"), -1);
}

TEST_F(Referrers, ALockHeldElsewhereRefusesTheSaveAndAnInactiveConveySurvives) {
    const long record = AddReferrer("AB", "Alan Brown");
    office.Add(kReferrerTable, {{"NAMECODE", "OL"}, {"NAME", "Old Style"}, {"CONVEY", "OLD"}});
    DATA4* held = d4open(office.office.Builder(), office.TablePath(kReferrerTable));
    ASSERT_NE(held, nullptr);
    // The builder's connection holds the record, so the session's save must be refused and the
    // stored name stays.
    ASSERT_EQ(d4lock(held, record), 0);
    ui.ExpectMessageBox("Could not lock database to save details.  Please try again", IDOK);
    COtherReferedByViewEdit locked;
    locked.code = "AB";
    Run<COtherReferedByViewEdit>(locked, [&](Dialog& d, COtherReferedByViewEdit&) {
        EXPECT_EQ(d.Text(kIdcReferrerName), "Alan Brown");
        d.SetText(kIdcReferrerName, "Changed").Ok();
        EXPECT_TRUE(d.IsOpen());
    });
    // Closing the table also gives up its lock.
    d4close(held);
    EXPECT_EQ(office.Read(kReferrerTable, record, "NAME"), "Alan Brown");

    COtherReferedByViewEdit old;
    old.code = "OL";
    Run<COtherReferedByViewEdit>(old, [&](Dialog& d, COtherReferedByViewEdit&) {
        // OLD is inactive and therefore not among the users offered, yet the stored value must be
        // shown. Otherwise a plain OK would blank the field.
        EXPECT_EQ(d.Text(kIdcReferrerConvey), "OLD");
        d.Ok();
    });
    EXPECT_EQ(office.Find(kReferrerTable, "CONVEY", "OLD").size(), 1u);

    // A code that is not there ends the dialog at once, writing nothing.
    COtherReferedByViewEdit missing;
    missing.code = "ZZ";
    // No script is registered, so DoModal has to return by itself.
    EXPECT_EQ(missing.DoModal(), IDCANCEL);
    EXPECT_EQ(office.Count(kReferrerTable), 2);
}

// ---- the rep editor and the rep list's Add and Display ------------------------------------

TEST_F(Referrers, RepCompanyFeeLedgerAndCodes) {
    // The ledger table is left empty, so any card number typed into the editor is unknown.
    office.office.MakeCatalogTable(kLedgers, {{"REFNUM", 'C', 9}});
    MakeIndex(kLedgers, "\\trustadb\\ledgers.mdx", "REF_TAG", "REFNUM");
    AddParty(kCompanyTable, {{"CODE", "ACME"},
                             {"NAME", "Acme Realty"},
                             {"TEL", "9000 1111"},
                             {"FAX", "9000 2222"},
                             {"EMAIL", "office@acme.test"}});
    AddRep("SMI", "Sam Smith");
    ui.ExpectMessageBox("Invalid ledger card. Please check if valid or create it first", IDOK);
    ui.OnDialog<COtherRepsViewEdit>([&](Dialog& d, COtherRepsViewEdit& self) {
        EXPECT_TRUE(self.feeLedger);
        EXPECT_TRUE(d.Visible(kIdcRepLedger));
        EXPECT_EQ(d.Caption(), "Sales Reps Details");
        d.SetText(kIdcReferrerName, "Ann New").SetText(kIdcReferrerEmail, "ann@home.test");
        // The company is looked up when the focus leaves the code field, hence the move to the
        // name. Its e-mail address replaces the one typed before.
        d.Focus(kIdcRepCompanyCode).SetText(kIdcRepCompanyCode, "ACME").Focus(kIdcReferrerName);
        EXPECT_EQ(d.Text(kIdcRepCompanyName), "Acme Realty");
        EXPECT_EQ(d.Text(kIdcReferrerFax), "9000 2222");
        EXPECT_EQ(d.Text(kIdcReferrerEmail), "office@acme.test");
        d.SetText(kIdcRepLedger, "9999/999Z").Ok();
        EXPECT_TRUE(d.IsOpen());
        EXPECT_TRUE(d.Focused(kIdcRepLedger));
        // The refused number is cleared, but the edit mask still shows its own characters;
        // trimming blanks, underscores and slashes leaves nothing.
        EXPECT_EQ(d.Text(kIdcRepLedger).Trim(" _/"), "");
        d.Ok();  // only the mask's characters left: no fee ledger
    });
    COtherRepsView list;
    list.feeLedger = true;
    Run<COtherRepsView>(list, [&](Dialog& d, COtherRepsView& self) {
        d.Click(kIdcLookupAdd);
        // The new rep was added last but comes first, so the list is refilled in name order after
        // Add.
        EXPECT_EQ(Column(self.m_grid, 0), (std::vector<CString>{"Ann New", "Sam Smith"}));
        EXPECT_EQ(Column(self.m_grid, 2), (std::vector<CString>{"Acme Realty", ""}));
    });
    EXPECT_EQ(office.Find(kRepTable, "NAMECODE", "").size(), 1u) << "an empty code is stored";

    // A used code is refused after the editor closed; outside the variant OK never opens
    // the ledgers, so even without them it is accepted.
    std::filesystem::remove(office.office.Native(office.TablePath(kLedgers)));
    ui.ExpectMessageBox("Already exists", IDOK);
    ui.OnDialog<COtherRepsViewEdit>([&](Dialog& d, COtherRepsViewEdit& self) {
        EXPECT_FALSE(self.feeLedger);
        EXPECT_FALSE(d.Visible(kIdcRepLedger));
        // "smi" matches the stored "SMI", again regardless of case.
        d.Type(kIdcReferrerCode, "smi").SetText(kIdcRepLedger, "X").Ok();
    });
    COtherRepsView again;
    Run<COtherRepsView>(again, [&](Dialog& d, COtherRepsView&) { d.Click(kIdcLookupAdd); });
    // Still the two reps from before: the refused code added no record.
    EXPECT_EQ(office.Count(kRepTable), 2);
}

TEST_F(Referrers, ARepAddOnAFailingDiskSaysWhyAndAddsNothing) {
    AddRep("SMI", "Sam Smith");
    // The scope is optional so that it can begin inside the editor's script and end inside the
    // list's, which a plain local could not do.
    std::optional<xbase_faults::FaultScope> fault;
    ui.OnDialog<COtherRepsViewEdit>([&](Dialog& d, COtherRepsViewEdit&) {
        d.Type(kIdcReferrerCode, "NEW").SetText(kIdcReferrerName, "Ann New");
        fault.emplace(xbase_faults::Mode::fromThenOn, 1);  // from the editor's OK on
        d.Ok();
    });
    ui.ExpectMessageBoxContaining("could not be written", IDOK);
    COtherRepsView list;
    Run<COtherRepsView>(list, [&](Dialog& d, COtherRepsView& self) {
        d.Click(kIdcLookupAdd);
        // Ends the fault once Add has returned, so the table can be read normally at the end.
        fault.reset();
        EXPECT_EQ(Column(self.m_grid, 0), (std::vector<CString>{"Sam Smith"}));
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_TRUE(office.Find(kRepTable, "NAMECODE", "NEW").empty());
}

TEST_F(Referrers, RepDisplayWritesTheEditedValuesButNotTheCode) {
    const long record = AddRep("SMI", "Sam Smith", "NONE");
    ui.OnDialog<COtherRepsViewEdit>([&](Dialog& d, COtherRepsViewEdit& self) {
        EXPECT_EQ(self.code, "SMI");
        EXPECT_TRUE(d.wnd()->GetDlgItem(kIdcReferrerCode)->GetStyle() & ES_READONLY);
        EXPECT_EQ(d.Text(kIdcRepCompanyName), "");
        // SetText gets past the read-only style and puts "XXX" in the code field. The save must
        // ignore it, because the code is the rep's key.
        d.SetText(kIdcReferrerName, "Samuel Smith").SetText(kIdcReferrerCode, "XXX").Ok();
    });
    COtherRepsView list;
    Run<COtherRepsView>(list, [&](Dialog& d, COtherRepsView& self) {
        self.m_grid.SetFocusedRow(self.m_grid.GetRows()->GetAt(0));
        d.Click(kIdcListDisplay);
        EXPECT_EQ(Column(self.m_grid, 0), (std::vector<CString>{"Samuel Smith"}));
    });
    EXPECT_EQ(office.Read(kRepTable, record, "NAME"), "Samuel Smith");
    EXPECT_EQ(office.Read(kRepTable, record, "NAMECODE"), "SMI");
}

// ---- the lists -----------------------------------------------------------------------------

TEST_F(Referrers, SearchesByCodeNameAndAllFields) {
    AddReferrer("SMI", "Sue Mills");
    AddReferrer("SM", "Sam Moore");
    AddReferrer("ASM", "ASMITH Ltd", "Smart Co");
    AddReferrer("ZZ", "Zed Zee", "", "T");
    COtherReferedByView view;
    Run<COtherReferedByView>(view, [&](Dialog& d, COtherReferedByView& self) {
        EXPECT_EQ(d.Caption(), "View Referred By");
        EXPECT_TRUE(d.Checked(kIdcListActiveOnly));
        EXPECT_EQ(Column(self.m_grid, 0), (std::vector<CString>{"ASM", "SM", "SMI"}));
        d.SetText(kIdcListSearch, "sm").Click(kIdcListFind);
        EXPECT_EQ(self.m_grid.GetRows()->GetCount(), 3) << "every field: the company and the codes";
        ClickHeader(self.m_grid, 0);
        EXPECT_EQ(d.Text(kIdcListSearchLabel), "Searc&h Code #");
        d.Click(kIdcListFind);
        // ASM contains "sm" but does not start with it, so a code search matches from the
        // beginning.
        EXPECT_EQ(Column(self.m_grid, 0), (std::vector<CString>{"SM", "SMI"}));
        ClickHeader(self.m_grid, 1);
        EXPECT_EQ(d.Text(kIdcListSearchLabel), "Searc&h Name");
        d.Click(kIdcListFind);
        // Only "ASMITH Ltd" has the letters s and m side by side, in second place, so a name
        // search matches anywhere in the name and ignores case.
        EXPECT_EQ(Column(self.m_grid, 0), (std::vector<CString>{"ASM"}));
        ClickHeader(self.m_grid, 4);
        EXPECT_EQ(self.searchMode, 1) << "any other column: name search";
        EXPECT_EQ(d.Text(kIdcListSearchLabel), "Searc&h Name");
        d.Click(kIdcListReset);
        EXPECT_EQ(self.m_grid.GetRows()->GetCount(), 3);
        // An empty search text matches all rows, and unticking the box adds the inactive ZZ. The
        // order chosen by the last header click survives the refill, which puts No ahead of Yes.
        d.SetText(kIdcListSearch, "").Check(kIdcListActiveOnly, false).Click(kIdcListFind);
        EXPECT_EQ(Column(self.m_grid, 4), (std::vector<CString>{"No", "Yes", "Yes", "Yes"})) << "by the Active header";
        SaveShot(*d.wnd(), "referrer_list.png");
    });
}

TEST_F(Referrers, DeleteRecallSwitchesEachSelectedRowByItsOwnState) {
    AddReferrer("AA", "Ann Able");
    AddReferrer("BB", "Bob Baker", "", "T");
    AddReferrer("CC", "Cat Cole");
    ui.ExpectMessageBox("Are you sure you want to change the status of the selected Referred?\n", IDYES);
    COtherReferedByView view;
    Run<COtherReferedByView>(view, [&](Dialog& d, COtherReferedByView& self) {
        d.Check(kIdcListActiveOnly, false).Click(kIdcListFind);
        // Row 0 is active and row 1 inactive. One click turns AA off and BB on, instead of giving
        // both the same state.
        Select(self.m_grid, {0, 1});
        d.Click(kIdcLookupDelete);
        EXPECT_EQ(Column(self.m_grid, 4), (std::vector<CString>{"No", "Yes", "Yes"}));
        d.Check(kIdcListActiveOnly, true).Click(kIdcListFind);
        EXPECT_EQ(Column(self.m_grid, 0), (std::vector<CString>{"BB", "CC"}));
    });
    // The restricted user cannot switch anything.
    office.doc->UserRights.MISC_FLAG = 0x2;
    COtherRepsView reps;
    Run<COtherRepsView>(reps, [&](Dialog& d, COtherRepsView&) { EXPECT_FALSE(d.Enabled(kIdcLookupDelete)); });
    office.doc->UserRights.MISC_FLAG = 0;
    ui.ClearRecords();
    COtherReferedByView again;
    Run<COtherReferedByView>(again, [&](Dialog& d, COtherReferedByView& self) {
        d.Check(kIdcListActiveOnly, false).Click(kIdcListFind);
        Select(self.m_grid, {2});
        // Cat Cole is active: the one-row prompt follows its state.
        ui.ExpectMessageBox("Are you sure you want to set the Referred By Inactive:\nCat Cole", IDNO);
        d.Click(kIdcLookupDelete);
    });
}

TEST_F(Referrers, ADeleteRecallRefusedByAnotherUsersLockRefillsTheList) {
    AddReferrer("AA", "Ann Able");
    AddRep("R1", "Rita Rep");
    struct Case {
        int table;
        const char* refused;
    } cases[] = {{kReferrerTable, "Error Locking Referby File"}, {kRepTable, "Error Locking Reps File"}};
    for (const Case& c : cases) {
        auto script = [&](Dialog& d, CReferrerRepList& self) {
            // The row is selected before the other user's change, so the click acts on a list that
            // is already out of date.
            Select(self.m_grid, {0});
            // Meanwhile another user adds a row and holds the table.
            if (c.table == kReferrerTable) AddReferrer("AB", "Another One");
            else AddRep("R2", "Another One");
            DATA4* held = d4open(office.office.Builder(), office.TablePath(c.table));
            ASSERT_NE(held, nullptr);
            // Locks the whole table, so the switch fails after the user has confirmed it. That
            // gives two messages, the question and then the refusal.
            ASSERT_EQ(d4lockAll(held), 0);
            ui.ExpectMessageBoxContaining("Are you sure", IDYES);
            ui.ExpectMessageBox(c.refused, IDOK);
            d.Click(kIdcLookupDelete);
            d4close(held);
            // The grid held one row when it opened. Two rows now show that it was read again
            // although the switch failed.
            EXPECT_EQ(self.m_grid.GetRows()->GetCount(), 2) << c.refused;
        };
        // Scripts are registered by dialog type, so each list needs its own Run even though the
        // steps are shared through the base class.
        if (c.table == kReferrerTable) {
            COtherReferedByView view;
            Run<COtherReferedByView>(view, [&](Dialog& d, COtherReferedByView& self) { script(d, self); });
        } else {
            COtherRepsView view;
            Run<COtherRepsView>(view, [&](Dialog& d, COtherRepsView& self) { script(d, self); });
        }
    }
    EXPECT_EQ(office.Read(kReferrerTable, 1, "INACTIVE"), "F");
}

TEST_F(Referrers, OneRowPrintsWithTheClosingCount) {
    AddRep("SMI", "Sam Smith");
    // Answers the second print: the first has one row to print, and the search for "nobody" then
    // empties the list.
    ui.ExpectMessageBox("There is nothing to print !!!", IDOK);
    COtherRepsView view;
    Run<COtherRepsView>(view, [&](Dialog& d, COtherRepsView&) {
        EXPECT_EQ(d.Caption(), "Sales Reps");
        d.Click(kIdcListPrint);
        SaveShot(*d.wnd(), "rep_list.png");
        d.SetText(kIdcListSearch, "nobody").Click(kIdcListFind).Click(kIdcListPrint);
    });
    const CString pdf = office.doc->GetScratchFolder() + "\\Replist_20261214103015.pdf";
    const std::string text = pdftest::run("pdftotext -layout '" + office.office.Native(pdf) + "' -");
    EXPECT_NE(text.find("Reps. List"), std::string::npos) << text;
    EXPECT_NE(text.find("Sam Smith"), std::string::npos);
    EXPECT_NE(text.find("End Report 1 entries"), std::string::npos) << text;
}

TEST_F(Referrers, TheReferrerCsvDoublesQuotesAndSplitsTheName) {
    AddReferrer("ABC", "A B C", "Say \"Hi\"");
    const CString path = office.office.scratchDir + "\\referrers.csv";
    SaveTo(path);
    ui.ExpectMessageBox("Saved Grid to CSV File", IDOK);
    COtherReferedByView view;
    Run<COtherReferedByView>(view, [&](Dialog& d, COtherReferedByView&) { d.Click(kIdcListSaveCsv); });
    const std::string csv = ReadFile(path);
    // The four headings with their commas are exactly 30 characters long.
    EXPECT_EQ(csv.substr(0, 30), "NAMECODE,NAME,COMPNAME,CONVEY,");
    EXPECT_NE(csv.find(",COMMENT,NOTES,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",FirstName, Surname\r\n\"ABC\","), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"Say \"\"Hi\"\"\","), std::string::npos) << csv;
    // The last 14 characters are an empty field, the two name parts and the line end. "A B C" is
    // split at its first blank into "A" and "B C".
    EXPECT_EQ(csv.substr(csv.size() - 14), "\"\",\"A\",\"B C\"\r\n") << csv;

    // Reading the file back shows that the doubled quotes return as single ones and that headings
    // and row have matching columns at both ends.
    COXCsvFile reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_TRUE(reader.ReadHeadings(0));
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.Column(0), "ABC");
    EXPECT_EQ(reader.Column(1), "A B C");
    EXPECT_EQ(reader.Column(2), "Say \"Hi\"");
    EXPECT_EQ(reader.Column(reader.ColumnCount() - 1), "B C");

    // A table that does not open: only the opener's message.
    std::filesystem::remove(office.office.Native(office.TablePath(kReferrerTable)));
    SaveTo(path);
    ui.ExpectMessageBoxContaining("referedbylist", IDOK);  // the list's own fill
    // This second message belongs to the click on the save button, and no "Saved Grid" message may
    // follow it.
    ui.ExpectMessageBoxContaining("referedbylist", IDOK);
    COtherReferedByView broken;
    Run<COtherReferedByView>(broken, [&](Dialog& d, COtherReferedByView&) { d.Click(kIdcListSaveCsv); });
}

TEST_F(Referrers, TheRepCsvIsTheGrid) {
    AddRep("SMI", "Sam \"Sly\" Smith");
    const CString path = office.office.scratchDir + "\\reps.csv";
    SaveTo(path);
    ui.ExpectMessageBox("Saved Grid to CSV File", IDOK);
    COtherRepsView view;
    Run<COtherRepsView>(view, [&](Dialog& d, COtherRepsView&) { d.Click(kIdcListSaveCsv); });
    // The headings are those of the grid, not the table's field names. Quotes are doubled as in
    // the referrer file, but the name is not split, and the lines end in a comma.
    EXPECT_EQ(ReadFile(path),
              "\"Name\",\"Code\",\"Company\",\"Telephone\",\"Active\",\r\n"
              "\"Sam \"\"Sly\"\" Smith\",\"SMI\",\"\",\"0400 000 000\",\"Yes\",\"\",\r\n");
}

}  // namespace
