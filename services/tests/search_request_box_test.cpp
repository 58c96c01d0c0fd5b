// The request form as the user works it from the Search List: Add with the file's defaults
// and the type changes, the company details, Clear, the length check on what was typed,
// Edit (the button and a double click) that never changes the type, and the in-use retry of
// Add and Edit.
#include "services/ui/search_request_box.h"

#include "controls/date_completion.h"
#include "services/ui/resources.h"
#include "services/ui/search_form_ids.h"
#include "services/search_list.h"
#include "services/search_requests.h"
#include "services/tests/search_forms_office.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

namespace {

using namespace services;
using mfc::testing::Dialog;
using servicestest::SearchFormsOffice;

// Works the request form through the Search List and then reads the table to see what was stored.
// Add and Edit register a script for the form and open the list with its keyboard shortcut; the
// list opens the form, the script fills it in, and Field reads the record back. Message boxes have
// to be announced before the run that raises them. In the retry tests a second user holds the
// table or a record, and lets go while the in-use question is showing.
class SearchRequestBox : public ::testing::Test {
protected:
    explicit SearchRequestBox(const servicestest::Values& props = WithSeller()) : o(props) {}
    // Static because it serves as the constructor's default argument, which is evaluated before
    // the fixture exists. It adds a seller to the default values so that the owner's name has
    // something to show.
    static servicestest::Values WithSeller() {
        servicestest::Values p = servicestest::ServicesOffice::DefaultProps();
        p.push_back({"VENDOR", "Sam Seller"});
        return p;
    }
    // Runs Add from the list with the form's script; the records shown afterwards.
    std::vector<long> Add(std::function<void(Dialog&, CSearchInformation&)> form) {
        // The script must be registered before the list runs, since the form opens and closes
        // inside that call.
        ui.OnDialog<CSearchInformation>(form);
        // Alt+A, the button's mnemonic.
        return servicestest::RunSearchList(ui, o, [](Dialog& d, CSearchListBox&) { d.PressKey(Qt::Key_A, Qt::AltModifier); });
    }
    // Runs Edit on the list's first row.
    void Edit(std::function<void(Dialog&, CSearchInformation&)> form) {
        ui.OnDialog<CSearchInformation>(form);
        servicestest::RunSearchList(ui, o, [](Dialog& d, CSearchListBox& box) {
            // Edit works on the focused row, so a row has to be focused before the shortcut is
            // pressed. The list must hold at least one search.
            servicestest::FocusRow(box, 0);
            d.PressKey(Qt::Key_E, Qt::AltModifier);
        });
    }
    // The value comes back without its trailing blanks, so a check on a field's full width has to
    // read the table directly.
    CString Field(long record, const char* name) { return o.Read(kSearchTable, record, name); }

    SearchFormsOffice o;
    servicestest::InUseDriver ui;
};

TEST_F(SearchRequestBox, AddStoresTheRequestOfTheCurrentFile) {
    const std::vector<long> shown = Add([](Dialog& d, CSearchInformation&) {
        EXPECT_EQ(d.Caption(), "Search Information");
        EXPECT_TRUE(d.Enabled(kIdcSearchType));
        // A new request starts on the first type, and the number, notes, address and owner below
        // come from the current file.
        EXPECT_EQ(d.Text(kIdcSearchType), "Land Title");
        EXPECT_EQ(d.Text(kIdcOrderedBy), "CLERK      2025/01  ");
        EXPECT_EQ(d.Text(kIdcCompanyCode), "DEMO");
        EXPECT_EQ(d.Text(kIdcCompanyName), "Demo Settlements");
        EXPECT_EQ(d.Text(kIdcCompanyAddress3), "WA 6000");
        EXPECT_EQ(d.Text(kIdcNumberLabel), "Volumer/Folio #");
        EXPECT_EQ(d.Text(kIdcNumber), "1234/567");
        EXPECT_EQ(d.Text(kIdcNotes1), "on Lot 12 Strata Plan 3456");
        EXPECT_EQ(d.Text(kIdcSearchAddress), "12 Hill Road, Subiaco");
        EXPECT_EQ(d.Text(kIdcOwnerName), "Sam Seller");
        EXPECT_TRUE(d.Visible(kIdcInformationSupplied));
        d.Focus(kIdcUrgent).PressKey(Qt::Key_Space);
        d.Focus(kIdcNotes2).PressKeys("please hurry");
        // Dates are typed day first: 1/6/2025 is stored as 20250601.
        d.Focus(kIdcReorderDate).PressKeys("1/6/2025");
        d.Ok();
    });
    ASSERT_EQ(o.Count(kSearchTable), 1);
    const long record = 1;
    EXPECT_EQ(shown, std::vector<long>{record}) << "the list is filled again";
    DATA4* t = d4open(o.Builder(), o.TablePath(kSearchTable));
    ASSERT_NE(t, nullptr);
    d4go(t, record);
    // f4str returns the field at its full width, so the two trailing blanks are compared too.
    EXPECT_EQ(CString(f4str(d4field(t, "ORDERED_BY"))), "CLERK      2025/01  ") << "the whole field";
    d4close(t);
    EXPECT_EQ(Field(record, "CODE"), "DEMO");
    EXPECT_EQ(Field(record, "MODE"), "L");
    EXPECT_EQ(Field(record, "NUMBER"), "1234/567");
    EXPECT_EQ(Field(record, "LINE1"), "on Lot 12 Strata Plan 3456");
    EXPECT_EQ(Field(record, "LINE2"), "please hurry");
    EXPECT_EQ(Field(record, "OWNER"), "Sam Seller");
    EXPECT_EQ(Field(record, "URGENT"), "T");
    // A box left unticked is stored as "F" and not as a blank.
    EXPECT_EQ(Field(record, "WANT_FAX"), "F");
    EXPECT_EQ(Field(record, "DATE_REORD"), "20250601");
    // The form does not ask for the request date and time; they are filled in when the request is
    // stored.
    EXPECT_EQ(Field(record, "DATE_REQ"), "20250514");
    EXPECT_EQ(Field(record, "TIME_REQ"), "10:30:00");
    // A new request has no order, received or billing date, which is what makes it unordered in
    // the list.
    for (const char* empty : {"DATE_ORD", "DATE_REC", "DATE_BIL"}) EXPECT_EQ(Field(record, empty), "") << empty;
    // Both index files know the record.
    DATA4* byCode = d4open(o.Builder(), o.TablePath(kSearchTable));
    // The index files are opened by name on this handle, and a tag must be selected before d4seek
    // can search by it.
    i4open(byCode, o.office.dataDir + "\\searchcomp.mdx");
    d4tagSelect(byCode, d4tag(byCode, "CODE_TAG"));
    EXPECT_EQ(d4seek(byCode, "DEMO"), r4success);
    i4open(byCode, o.office.dataDir + "\\searchnum.mdx");
    d4tagSelect(byCode, d4tag(byCode, "NUM_TAG"));
    EXPECT_EQ(d4seek(byCode, "1234/567"), r4success);
    d4close(byCode);
}

TEST_F(SearchRequestBox, TheTypeChangesGiveTheFilesDefaultsBackAndForth) {
    Add([](Dialog& d, CSearchInformation&) {
        // One step down moves from Land Title to Strata Plan, whose number and notes come from
        // other values of the same file.
        d.Focus(kIdcSearchType).PressKey(Qt::Key_Down);
        EXPECT_EQ(d.Text(kIdcSearchType), "Strata Plan");
        EXPECT_EQ(d.Text(kIdcNumberLabel), "Strata Plan #");
        EXPECT_EQ(d.Text(kIdcNumber), "3456");
        EXPECT_EQ(d.Text(kIdcNotes1), "Lot 12");
        EXPECT_FALSE(d.Visible(kIdcInformationSupplied));
        // The typed 999 is there to show that a change of type replaces the number even when the
        // user has altered it.
        d.Type(kIdcNumber, "999");
        d.Select(kIdcSearchType, 2);
        EXPECT_EQ(d.Text(kIdcNumberLabel), "Transfer #");
        EXPECT_EQ(d.Text(kIdcNumber), "") << "the typed number goes";
        EXPECT_EQ(d.Text(kIdcNotes1), "");
        // Check Vol/Fol takes the same number and notes as Land Title.
        d.Select(kIdcSearchType, 11);
        EXPECT_EQ(d.Text(kIdcNumberLabel), "Check Vol/Fol");
        EXPECT_EQ(d.Text(kIdcNumber), "1234/567");
        EXPECT_EQ(d.Text(kIdcNotes1), "on Lot 12 Strata Plan 3456");
        // The number is changed again before going back to Land Title, so the 1234/567 seen
        // afterwards is a fresh default and not a leftover.
        d.Type(kIdcNumber, "77/1");
        d.Select(kIdcSearchType, 0);
        EXPECT_EQ(d.Text(kIdcNumberLabel), "Volumer/Folio #");
        EXPECT_EQ(d.Text(kIdcNumber), "1234/567");
        EXPECT_TRUE(d.Visible(kIdcInformationSupplied));
        d.Select(kIdcSearchType, 9);
        EXPECT_EQ(d.Text(kIdcNumberLabel), "Warrant #");
        d.Ok();
    });
    EXPECT_EQ(Field(1, "MODE"), "W");
    // A warrant has no default number, so the volume and folio of the earlier type must not be
    // stored with it.
    EXPECT_EQ(Field(1, "NUMBER"), "");
}

TEST_F(SearchRequestBox, EnterInTheReorderDateReadsItAndABadDateKeepsTheFormOpen) {
    ui.ExpectMessageBox(datebox::kNotValidDateMessage, IDOK);
    Add([](Dialog& d, CSearchInformation&) {
        // 31 February is no real date. Return then reports it instead of closing the form, and the
        // box is set to 14/05/2025.
        d.Focus(kIdcReorderDate).PressKeys("31/02/2025").PressKey(Qt::Key_Return);
        EXPECT_TRUE(d.IsOpen()) << "the unreadable date is said and the form stays";
        EXPECT_EQ(d.Text(kIdcReorderDate), "14/05/2025");
        // A two-digit year is accepted: 2/7/25 is read as 2 July 2025. With a readable date the
        // same key closes the form.
        d.Type(kIdcReorderDate, "2/7/25").PressKey(Qt::Key_Return);
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(Field(1, "DATE_REORD"), "20250702");
}

class SearchRequestBoxWithoutLot : public SearchRequestBox {
protected:
    // The values passed here replace the default set, so there is no seller either, and the lot
    // number is empty while both title numbers are present.
    SearchRequestBoxWithoutLot() : SearchRequestBox({{"LOTNO", ""}, {"NUMBER", "3456"}, {"VOLFOLNUM", "1234/567"}}) {}
};

TEST_F(SearchRequestBoxWithoutLot, LandTitleNotesNeedTheLotAndStrataPlanGivesLotAlone) {
    Add([](Dialog& d, CSearchInformation&) {
        EXPECT_EQ(d.Text(kIdcNumber), "1234/567");
        // Land Title leaves the notes empty without a lot, even though the strata plan number is
        // known.
        EXPECT_EQ(d.Text(kIdcNotes1), "");
        d.Select(kIdcSearchType, 1);
        // Strata Plan puts the word in front of whatever the lot is, so an empty lot leaves "Lot "
        // with its blank.
        EXPECT_EQ(d.Text(kIdcNotes1), "Lot ");
        d.Cancel();
    });
    EXPECT_EQ(o.Count(kSearchTable), 0) << "a cancelled form stores nothing";
}

TEST_F(SearchRequestBox, WithoutACurrentFileTheUserAloneOrders) {
    // An empty reference number means no file is open, so the form has nothing to take its
    // defaults from.
    o.doc->m_currentRefNum = "";
    Add([](Dialog& d, CSearchInformation&) {
        // The user is still padded to eleven characters, the place where a file number would
        // follow.
        EXPECT_EQ(d.Text(kIdcOrderedBy), "CLERK      ");
        EXPECT_EQ(d.Text(kIdcSearchAddress), "");
        EXPECT_EQ(d.Text(kIdcOwnerName), "");
        EXPECT_EQ(d.Text(kIdcNumber), "");
        EXPECT_EQ(d.Text(kIdcNotes1), "");
        d.Ok();
    });
    EXPECT_EQ(Field(1, "ORDERED_BY"), "CLERK");
}

TEST_F(SearchRequestBox, TheCompanyCodeShowsItsFirmAndClearEmptiesEverything) {
    Add([](Dialog& d, CSearchInformation&) {
        // Leaving the box with Tab is what looks the company up; the code has already been turned
        // into capitals.
        d.Type(kIdcCompanyCode, "acme").PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.Text(kIdcCompanyCode), "ACME");
        EXPECT_EQ(d.Text(kIdcCompanyName), "Acme Conveyancing");
        EXPECT_EQ(d.Text(kIdcCompanyAddress1), "9 Bay Road");
        EXPECT_EQ(d.Text(kIdcCompanyAddress2), "");
        // An unknown code empties the firm's details, so those of the previous company do not stay
        // on screen.
        d.Type(kIdcCompanyCode, "NONE").PressKey(Qt::Key_Tab);
        EXPECT_EQ(d.Text(kIdcCompanyName), "");
        // A code the lookup box picked.
        d.SetText(kIdcCompanyCode, "DEMO");
        // Setting the text from code does not leave the box, so the lookup has to tell the form by
        // this message that a code was picked.
        d.wnd()->SendMessage(WM_LOOKUP_COMPANY_PICKED, kIdcCompanyCode, 0);
        EXPECT_EQ(d.Text(kIdcCompanyName), "Demo Settlements");

        // The type and the fax box are moved away from their starting values first, so that Clear
        // has something to reset.
        d.Check(kIdcWantFax).Select(kIdcSearchType, 4);
        d.Click(kIdcClear);
        EXPECT_EQ(d.Text(kIdcSearchType), "Land Title");
        EXPECT_EQ(d.Text(kIdcNumberLabel), "Volumer/Folio #");
        for (int id : {kIdcOrderedBy, kIdcCompanyCode, kIdcCompanyName, kIdcCompanyAddress1, kIdcNumber,
                       kIdcSearchAddress, kIdcOwnerName, kIdcNotes1, kIdcNotes2, kIdcReorderDate})
            EXPECT_EQ(d.Text(id), "") << id;
        EXPECT_FALSE(d.Checked(kIdcWantFax));
        // The file's defaults went with Clear.
        d.Select(kIdcSearchType, 1);
        // Strata Plan gave 3456 and "Lot 12" before Clear. Now it behaves as if the file had
        // neither value.
        EXPECT_EQ(d.Text(kIdcNumber), "");
        EXPECT_EQ(d.Text(kIdcNotes1), "Lot ");
        d.Cancel();
    });
}

TEST_F(SearchRequestBox, TypedEntriesOverTheirLimitsAreRefusedOnOk) {
    struct Case {
        int id;
        int limit;
    };
    // Each pass stores one request, so a record's number is its case's place in this list: record
    // 1 is the ordered-by case and record 5 the first note.
    for (const Case& c : {Case{kIdcOrderedBy, 20}, Case{kIdcNumber, 10}, Case{kIdcSearchAddress, 50},
                          Case{kIdcOwnerName, 50}, Case{kIdcNotes1, 50}, Case{kIdcNotes2, 50}}) {
        CString message;
        message.Format("Please enter no more than %d characters.", c.limit);
        // Exactly one message is expected per pass: the first OK is refused and the second goes
        // through.
        ui.ExpectMessageBox(message, IDOK);
        Add([&](Dialog& d, CSearchInformation&) {
            // A paste is not held back by the box.
            d.SetText(c.id, CString('x', c.limit + 1)).Ok();
            EXPECT_TRUE(d.IsOpen()) << c.id;
            // Typing stops at the limit.
            d.Type(c.id, CString('y', c.limit + 3));
            EXPECT_EQ(d.Text(c.id).GetLength(), c.limit) << c.id;
            d.Ok();
            EXPECT_FALSE(d.IsOpen()) << c.id;
        });
    }
    EXPECT_EQ(o.Count(kSearchTable), 6);
    EXPECT_EQ(Field(1, "ORDERED_BY"), CString('y', 20));
    EXPECT_EQ(Field(5, "LINE1"), CString('y', 50));
    // The company code takes six capitals as typed.
    Add([&](Dialog& d, CSearchInformation&) {
        d.Type(kIdcCompanyCode, "abcdefgh");
        EXPECT_EQ(d.Text(kIdcCompanyCode), "ABCDEF");
        d.Ok();
    });
    EXPECT_EQ(Field(7, "CODE"), "ABCDEF");
}

TEST_F(SearchRequestBox, EditKeepsTheTypeAndALongerStoredValueLeftAlone) {
    // As a new file writes its own request: a number and a note longer than the form takes.
    const long record = o.Search({{"CODE", "ACME"}, {"MODE", "S"}, {"NUMBER", "1234/5678/90"}, {"LINE1", CString('n', 60)},
                                  {"OWNER", "OLD OWNER"}, {"DATE_REQ", "20250401"}, {"DATE_REORD", "20250610"},
                                  {"WANT_FAX", "T"}});
    Edit([](Dialog& d, CSearchInformation&) {
        // The type list is disabled in Edit, so the stored type is shown but cannot be chosen
        // again.
        EXPECT_FALSE(d.Enabled(kIdcSearchType));
        EXPECT_EQ(d.Text(kIdcSearchType), "Strata Plan");
        EXPECT_EQ(d.Text(kIdcNumberLabel), "Strata Plan #");
        EXPECT_EQ(d.Text(kIdcNumber), "1234/5678/90");
        EXPECT_EQ(d.Text(kIdcNotes1).GetLength(), 60);
        EXPECT_EQ(d.Text(kIdcCompanyName), "Acme Conveyancing");
        EXPECT_EQ(d.Text(kIdcReorderDate), "10/06/2025");
        EXPECT_TRUE(d.Checked(kIdcWantFax));
        // Opening a strata request in Edit shows this control, while changing to Strata Plan in
        // Add hides it.
        EXPECT_TRUE(d.Visible(kIdcInformationSupplied));
        // Only the owner is changed, so OK has to tell edited boxes from untouched ones before it
        // checks their lengths.
        d.Type(kIdcOwnerName, "new owner");
        d.Ok();
        EXPECT_FALSE(d.IsOpen()) << "the untouched long values are kept";
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_EQ(Field(record, "MODE"), "S");
    EXPECT_EQ(Field(record, "OWNER"), "new owner");
    EXPECT_EQ(Field(record, "LINE1"), CString('n', 60));
    EXPECT_EQ(Field(record, "NUMBER"), "1234/5678/90");
    EXPECT_EQ(Field(record, "DATE_REORD"), "20250610");
    // An edit keeps the date on which the request was first made.
    EXPECT_EQ(Field(record, "DATE_REQ"), "20250401");

    // Clear sets the list to Land Title on screen; the type stays what it was.
    Edit([](Dialog& d, CSearchInformation&) {
        d.Click(kIdcClear);
        d.Type(kIdcOwnerName, "cleared");
        d.Ok();
    });
    EXPECT_EQ(Field(record, "MODE"), "S");
    EXPECT_EQ(Field(record, "OWNER"), "cleared");
    // The company code was emptied by Clear and is stored empty, unlike the type.
    EXPECT_EQ(Field(record, "CODE"), "");
}

TEST_F(SearchRequestBox, ADoubleClickOnARowEditsIt) {
    const long record = o.Search({{"CODE", "DEMO"}, {"MODE", "T"}, {"OWNER", "A"}});
    // The script is registered directly, because the form is opened here by a double click and not
    // through Edit's shortcut.
    ui.OnDialog<CSearchInformation>([](Dialog& d, CSearchInformation&) {
        EXPECT_EQ(d.Text(kIdcNumberLabel), "Transfer #");
        d.Type(kIdcOwnerName, "B").Ok();
    });
    const std::vector<long> shown = servicestest::RunSearchList(ui, o, [](Dialog&, CSearchListBox& box) {
        servicestest::FocusRow(box, 0);
        // The grid's notification is built by hand and sent straight to the list, so this part
        // tests the list's handler without depending on where the row is drawn.
        XTP_NM_REPORTRECORDITEM nm{};
        nm.hdr.hwndFrom = box.Grid().GetSafeHwnd();
        nm.hdr.idFrom = kIdcSearchGrid;
        nm.hdr.code = NM_DBLCLK;
        nm.pRow = box.Grid().GetRows()->GetAt(0);
        box.SendMessage(WM_NOTIFY, kIdcSearchGrid, reinterpret_cast<LPARAM>(&nm));
    });
    EXPECT_EQ(Field(record, "OWNER"), "B");
    EXPECT_EQ(shown, std::vector<long>{record});

    // With the mouse on the second row: the click focuses it, the double click edits it, and
    // the list filled again under the grid's double click leaves it working.
    const long second = o.Search({{"CODE", "DEMO"}, {"MODE", "C"}, {"OWNER", "C"}});
    ui.OnDialog<CSearchInformation>([](Dialog& d, CSearchInformation&) {
        EXPECT_EQ(d.Text(kIdcOwnerName), "C");
        d.Type(kIdcOwnerName, "D").PressKey(Qt::Key_Return);
    });
    servicestest::RunSearchList(ui, o, [](Dialog& d, CSearchListBox& box) {
        CXTPReportControl& grid = box.Grid();
        // The point is worked out before the click, while the row still exists; saving the edit
        // fills the grid again.
        const CPoint at = grid.GetRowRect(grid.GetRows()->GetAt(1)).CenterPoint();
        d.MouseClick(kIdcSearchGrid, at);
        ::SendMessage(grid.GetSafeHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ::SendMessage(grid.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(grid.GetRows()->GetCount(), 2);
        EXPECT_EQ(grid.GetFocusedRow(), nullptr) << "the refill left no focus on a deleted row";
    });
    EXPECT_EQ(Field(second, "OWNER"), "D");
    // The first search keeps its owner, which shows that the double click edited the row under the
    // mouse.
    EXPECT_EQ(Field(record, "OWNER"), "B");
    // Without a focused row Edit and View do nothing.
    servicestest::RunSearchList(ui, o, [](Dialog& d, CSearchListBox&) {
        d.Click(kIdcSearchEdit);
        d.Click(kIdcSearchView);
    });
}

TEST_F(SearchRequestBox, AddOnAHeldTableRetriesWithTheTypedEntries) {
    // The table is held before the form opens, so the form itself must still open and accept
    // entries; the lock matters when the request is stored.
    o.HoldTable();
    // Cancel drops the request knowingly.
    ui.ExpectMessageBox(kSearchInUseMessage, IDCANCEL);
    Add([](Dialog& d, CSearchInformation&) { d.Type(kIdcOwnerName, "first").Ok(); });
    EXPECT_EQ(o.Count(kSearchTable), 0);
    EXPECT_EQ(ui.MessageBoxes().back().buttonSet(), UINT(MB_RETRYCANCEL));

    // Retry while held asks again; the other user lets go during the second question.
    ui.ExpectMessageBox(kSearchInUseMessage, IDRETRY);
    ui.ExpectMessageBox(kSearchInUseMessage, IDRETRY);
    ui.onInUse = [&] {
        // The counter runs on from the cancelled attempt, which was question 1. The two retries
        // are questions 2 and 3, so the first retry still fails and the second succeeds.
        if (ui.inUseShown == 3) o.Release();
    };
    const std::vector<long> shown = Add([](Dialog& d, CSearchInformation&) {
        d.Type(kIdcOwnerName, "typed owner");
        d.Select(kIdcSearchType, 3);
        d.Ok();
    });
    EXPECT_EQ(ui.inUseShown, 3);
    ASSERT_EQ(o.Count(kSearchTable), 1);
    // The owner and the type typed before the first refusal are what is finally stored.
    EXPECT_EQ(Field(1, "OWNER"), "typed owner");
    EXPECT_EQ(Field(1, "MODE"), "P");
    EXPECT_EQ(shown, std::vector<long>{1});
}

TEST_F(SearchRequestBox, EditOnAHeldRecordRetriesWithTheTypedEntries) {
    const long record = o.Search({{"CODE", "DEMO"}, {"MODE", "L"}, {"OWNER", "before"}});
    // Only this one record is held, which is enough to refuse an edit; Add is tested against a
    // hold on the whole table.
    o.HoldRecord(record);
    ui.ExpectMessageBox(kSearchInUseMessage, IDCANCEL);
    Edit([](Dialog& d, CSearchInformation&) { d.Type(kIdcOwnerName, "dropped").Ok(); });
    // Cancel leaves the stored record untouched.
    EXPECT_EQ(Field(record, "OWNER"), "before");

    ui.ExpectMessageBox(kSearchInUseMessage, IDRETRY);
    // The hold ends while the question is showing, so the first retry already succeeds.
    ui.onInUse = [&] { o.Release(); };
    Edit([](Dialog& d, CSearchInformation&) { d.Type(kIdcOwnerName, "after").Ok(); });
    EXPECT_EQ(Field(record, "OWNER"), "after");
    // One question came from the cancelled edit and one from the retried edit, so nothing was
    // asked after the release.
    EXPECT_EQ(ui.inUseShown, 2);

    // The whole table held by the other user refuses the record too.
    o.HoldTable();
    ui.ExpectMessageBox(kSearchInUseMessage, IDRETRY);
    ui.onInUse = [&] { o.Release(); };
    Edit([](Dialog& d, CSearchInformation&) { d.Type(kIdcOwnerName, "table held").Ok(); });
    EXPECT_EQ(ui.inUseShown, 3);
    EXPECT_EQ(Field(record, "OWNER"), "table held");
}

}  // namespace
