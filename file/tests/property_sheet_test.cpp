// The Property Details sheet through the window driver on a test office in 2014 whose last
// file is 2014/0458: the proposed reference, a new file written on OK, refusals that keep
// the sheet open with the focus on their box, the editing mode, and the Property Details
// command with its denial.
#include "core/file_lock.h"
#include "file/tests/sheet_test_support.h"
#include "file/ui/file_resources.h"
#include "file/ui/install.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <Qt>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using filetest::SheetTest;
using mfc::testing::Dialog;
namespace id = file::details;

using PropertySheet = SheetTest;

TEST_F(PropertySheet, ProposesTheNextNumberAndOkWritesTheFile) {
    // These rows give the lists real entries. Without them an empty box would prove nothing; with
    // them, a list that fell back to its first entry would show "Avenue" or "ALBANY" and fail
    // below.
    ASSERT_NE(o.Add(111, {{"STREET", "Avenue"}}), 0);
    ASSERT_NE(o.Add(112, {{"SUBURB", "ALBANY"}, {"STATE", "WA"}, {"POSTCODE", "6330"}}), 0);
    ASSERT_NE(o.Add(82, {{"TEXTLINE", "Shelf 1"}}), 0);
    const int result = Run([&](Dialog& sheet, Dialog& details, CAddNewPropSheet& self) {
        EXPECT_EQ(sheet.Caption(), "Property Details");
        EXPECT_FALSE(sheet.Exists(kIdApplyNow));
        EXPECT_EQ(self.GetPageCount(), 3);
        EXPECT_EQ(details.Text(id::kReference), "2014/0459");
        EXPECT_EQ(details.Text(id::kConveyancer), "MARY");
        EXPECT_FALSE(details.Visible(id::kOpenedDate));
        EXPECT_FALSE(details.Enabled(id::kFileLocation));
        for (int list : {id::kStreetType, id::kSuburb, id::kFileLocation, id::kUnitType})
            EXPECT_EQ(details.Text(list), "") << "an empty value picks no entry of " << list;
        // Only the address, seller and buyer are filled in. The proposed reference and conveyancer
        // are left as offered, and that is enough for OK to accept the file.
        details.SetText(id::kAddress, "12 Smith Street, PERTH").SetText(id::kSeller, "Ann Seller");
        details.SetText(id::kBuyer, "Bob Buyer");
        sheet.Ok();
        EXPECT_FALSE(sheet.IsOpen());
        EXPECT_TRUE(self.m_bDone);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(ui.MessageBoxes().empty());
    const std::vector<long> found = o.Find(kPropsTable, "REFNUM", "2014/0459");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(o.Read(kPropsTable, found[0], "VENDOR"), "Ann Seller");
    // A list left without a choice is stored as an empty value, matching what the box showed.
    EXPECT_EQ(o.Read(kPropsTable, found[0], "SUBURB"), "");
    EXPECT_EQ(o.Read(kPropsTable, found[0], "STREETTYPE"), "");
    // Find gives -1 when the text is absent, so this asks only that the opening note is somewhere
    // in the notes.
    EXPECT_NE(o.Read(kPropsTable, found[0], "Notes").Find("0001O0011File Opened"), -1);
    // After the save the new file becomes the document's current one, and exactly one
    // recalculation, at level 0, has been asked for.
    EXPECT_EQ(o.doc->m_currentRefNum, "2014/0459");
    EXPECT_EQ(filetest::RecalcLevels(), std::vector<int>{0});
}

// The sheet by keyboard and mouse, with real input: Tab runs through the page's boxes on to
// the sheet's buttons and round into the page again, Shift+Tab comes back, a disabled box is
// passed over, Enter is OK (the file is written) and Escape cancels.
TEST_F(PropertySheet, ByKeyboardTabRunsFromThePageToTheButtonsAndEnterIsOk) {
    const int result = Run([&](Dialog& sheet, Dialog& details, CAddNewPropSheet&) {
        // The starting box is remembered because it marks both the start and the end of the round
        // trip below.
        const int first = sheet.FocusedId();
        EXPECT_EQ(first, id::kReference) << "the page's first box has the focus";
        sheet.PressKey(Qt::Key_Tab);
        const int second = sheet.FocusedId();
        EXPECT_NE(second, first);
        sheet.PressKey(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(sheet.FocusedId(), first) << "Shift+Tab comes back";
        // On round the whole tab order: through the page to OK and Cancel, then into the page.
        std::vector<int> order;
        // The empty test lets the loop take its first step, as the focus already sits on the first
        // box. The limit of 80 stops a tab order that never comes round from hanging the test.
        for (int i = 0; i < 80 && (order.empty() || sheet.FocusedId() != first); ++i) {
            sheet.PressKey(Qt::Key_Tab);
            order.push_back(sheet.FocusedId());
        }
        ASSERT_EQ(order.back(), first) << "Tab comes round to the first box";
        // An id that was never reached gives order.size(), one past the last position. The check
        // on the disabled postcode relies on this to prove that Tab did not stop there.
        auto at = [&](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
        EXPECT_LT(at(id::kAddress), at(id::kSeller));
        EXPECT_LT(at(id::kSeller), at(id::kBuyer));
        EXPECT_LT(at(id::kBuyer), at(IDOK)) << "the sheet's buttons follow the page's boxes";
        EXPECT_EQ(at(IDCANCEL), at(IDOK) + 1);
        EXPECT_EQ(at(id::kPostcode), (long)order.size()) << "the disabled postcode is passed over";

        // From here each box is reached by Tab alone. The loops stop at the wanted box or at the
        // first one, so they also end if the wanted box has dropped out of the order.
        details.MouseClick(id::kAddress).PressKeys("12 Smith Street, PERTH");
        while (sheet.FocusedId() != id::kSeller && sheet.FocusedId() != first) sheet.PressKey(Qt::Key_Tab);
        sheet.PressKeys("Ann Seller");
        while (sheet.FocusedId() != id::kBuyer && sheet.FocusedId() != first) sheet.PressKey(Qt::Key_Tab);
        sheet.PressKeys("Bob Buyer").PressKey(Qt::Key_Return);
        EXPECT_FALSE(sheet.IsOpen()) << "Enter is OK";
    });
    EXPECT_EQ(result, IDOK);
    const std::vector<long> found = o.Find(kPropsTable, "REFNUM", "2014/0459");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(o.Read(kPropsTable, found[0], "VENDOR"), "Ann Seller");
    EXPECT_EQ(o.Read(kPropsTable, found[0], "PURCHASER"), "Bob Buyer");

    // The count is taken after the first run has written its file, so the cancelled run must leave
    // this number as it is, although a seller was typed.
    const long before = o.Count(kPropsTable);
    EXPECT_EQ(Run([&](Dialog& sheet, Dialog& details, CAddNewPropSheet&) {
                  details.MouseClick(id::kSeller).PressKeys("Someone");
                  sheet.PressKey(Qt::Key_Escape);
                  EXPECT_FALSE(sheet.IsOpen());
              }),
              IDCANCEL);
    EXPECT_EQ(o.Count(kPropsTable), before);
}

// The address typed key by key into its parts: the completing Type and Suburb boxes keep
// each word as typed, leaving the postcode builds the address line, and Enter stores the
// line and every part of it.
TEST_F(PropertySheet, ByKeysTheAddressPartsAreStoredAsTyped) {
    // The entries share their beginnings: Street and Strand both start with "Str", PEPPERMINT
    // GROVE and PERTH both with "PE". A completing box that settled too early on a neighbour would
    // store the wrong word.
    for (const char* type : {"Road", "Street", "Strand"}) ASSERT_NE(o.Add(111, {{"STREET", type}}), 0);
    for (const auto& [suburb, postcode] : {std::pair{"PEPPERMINT GROVE", "6011"}, std::pair{"PERTH", "6000"}})
        ASSERT_NE(o.Add(112, {{"SUBURB", suburb}, {"STATE", "WA"}, {"POSTCODE", postcode}}), 0);
    const int result = Run([&](Dialog& sheet, Dialog& details, CAddNewPropSheet&) {
        details.MouseClick(id::kStreetNumber).PressKeys("25");
        details.MouseClick(id::kStreet).PressKeys("Walk");
        details.MouseClick(id::kStreetType).PressKeys("Street");
        EXPECT_EQ(details.Text(id::kStreetType), "Street");
        details.MouseClick(id::kSuburb).PressKeys("PERTH");
        EXPECT_EQ(details.Text(id::kSuburb), "PERTH");
        // Leaving the suburb fills in its postcode and puts the focus on that box.
        sheet.PressKey(Qt::Key_Tab);
        EXPECT_EQ(sheet.FocusedId(), id::kNewPostcode);
        EXPECT_EQ(details.Text(id::kNewPostcode), "6000");
        // Leaving the postcode builds the address line, so the build button is not pressed in this
        // test.
        sheet.PressKey(Qt::Key_Tab);
        EXPECT_EQ(details.Text(id::kAddress), "25 Walk Street, PERTH");
        details.MouseClick(id::kSeller).PressKeys("Ann Seller");
        details.MouseClick(id::kBuyer).PressKeys("Bob Buyer").PressKey(Qt::Key_Return);
        EXPECT_FALSE(sheet.IsOpen());
    });
    EXPECT_EQ(result, IDOK);
    const std::vector<long> found = o.Find(kPropsTable, "REFNUM", "2014/0459");
    ASSERT_EQ(found.size(), 1u);
    // The single postcode is stored under two fields, NEWPOST and POSTCODE, beside the finished
    // line and each of its parts.
    const std::pair<const char*, const char*> stored[] = {
        {"PROPADD", "25 Walk Street, PERTH"}, {"STREETNUM", "25"}, {"STREETNAME", "Walk"},
        {"STREETTYPE", "Street"}, {"SUBURB", "PERTH"}, {"NEWPOST", "6000"}, {"POSTCODE", "6000"}};
    for (const auto& [field, value] : stored) EXPECT_EQ(o.Read(kPropsTable, found[0], field), value) << field;
}

TEST_F(PropertySheet, RefusalKeepsTheSheetOpenWithTheFocusOnItsBox) {
    // One message for each press of OK, in this order: first the buyer is blank, then the buyer's
    // name mixes both kinds of quote.
    ui.ExpectMessageBox("Buyers name cannot be blank", IDOK);
    ui.ExpectMessageBox("The Buyers Name cannot contain both \" and ' characters.", IDOK);
    const long before = o.Count(kPropsTable);
    Run([&](Dialog& sheet, Dialog& details, CAddNewPropSheet& self) {
        details.SetText(id::kAddress, "12 Smith Street").SetText(id::kSeller, "Ann Seller");
        // The third page is brought to the front so that the refusal has to switch back to page 0
        // before it can put the focus on the buyer's box.
        Page(sheet, self, 2);
        sheet.Ok();
        // An assertion that ends the body is used here because the steps after it need an open
        // sheet.
        ASSERT_TRUE(sheet.IsOpen());
        EXPECT_EQ(self.GetActiveIndex(), 0);
        EXPECT_TRUE(details.Focused(id::kBuyer));
        details.SetText(id::kBuyer, "O'Brien \"Jnr\"");
        sheet.Ok();
        EXPECT_TRUE(sheet.IsOpen());
        // m_bDone tells a finished save from a refusal: it stays false here and is true after a
        // successful OK.
        EXPECT_FALSE(self.m_bDone);
    });
    EXPECT_EQ(o.Count(kPropsTable), before);
}

TEST_F(PropertySheet, ReferenceCheckRefusesAKnownLedgerButNotOnTheWayToCancel) {
    ui.ExpectMessageBox("This Reference Number already exists!", IDOK);
    Run([&](Dialog& sheet, Dialog& details, CAddNewPropSheet&) {
        // The reference is typed without its slash and is still recognised as 2014/0458, the
        // office's last file, which is therefore refused as a duplicate.
        details.Type(id::kReference, "20140458").Focus(id::kAddress);
        // Posted messages are run before looking, so that whatever the check put off until after
        // the focus change has taken effect.
        ui.RunPostedMessages();
        EXPECT_EQ(details.Text(id::kReference), "2014/0459") << "the proposal comes back";
        EXPECT_TRUE(details.Focused(id::kReference));
        // The same known reference is typed again, but now the focus moves to Cancel. The check
        // must keep quiet there, or a user could not leave the sheet without first correcting the
        // box; the count of one message below proves it.
        details.Type(id::kReference, "20140458");
        sheet.Focus(IDCANCEL).Cancel();
        EXPECT_FALSE(sheet.IsOpen());
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(PropertySheet, EditingShowsTheFileAndOkWritesTheChange) {
    ASSERT_TRUE(o.AddFile("2014/0457", {{"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"},
                                         {"PROPADD", "5 Hay Street, PERTH"}, {"CONVEY", "JOHN"},
                                         {"OPENDATE", "20140701"}}));
    // The conveyancer is also held in the agenda, so a change on the sheet has to be carried over
    // to this row as well.
    ASSERT_NE(o.Add(kAgendaTable, {{"RefNum", "2014/0457"}, {"CONVEY", "JOHN"}}), 0);
    o.doc->m_currentRefNum = "2014/0457";
    const int result = Run(
        [&](Dialog& sheet, Dialog& details, CAddNewPropSheet& self) {
            EXPECT_EQ(self.m_details.GetCaption(), "Edit Property Details");
            EXPECT_EQ(details.Text(id::kReference), "2014/0457");
            EXPECT_EQ(details.Text(id::kSeller), "Ann Seller");
            // The date is stored as year, month, day and shown as day, month, year: 20140701
            // becomes 01/07/2014. The later check on OPENDATE shows that saving turns it back
            // without loss.
            EXPECT_EQ(details.Text(id::kOpenedDate), "01/07/2014");
            EXPECT_FALSE(details.Visible(id::kOrderSearches));
            EXPECT_FALSE(details.Visible(id::kSetInactive));
            details.SelectString(id::kConveyancer, "MARY");
            sheet.Ok();
            EXPECT_FALSE(sheet.IsOpen());
        },
        true);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(o.Find(kAgendaTable, "CONVEY", "MARY").size(), 1u);
    const long rec = o.Find(kPropsTable, "REFNUM", "2014/0457").at(0);
    // The note names both the old and the new code, so the change can be traced from the file
    // itself.
    EXPECT_NE(o.Read(kPropsTable, rec, "Notes").Find("Conveyancer changed to from JOHN to MARY\r\n"), -1);
    EXPECT_EQ(o.Read(kPropsTable, rec, "OPENDATE"), "20140701");
    // No file has this reference, so the call returns -1 and no sheet is expected to open.
    o.doc->m_currentRefNum = "2099/0001";
    EXPECT_EQ(EditPropertyDetails(*o.doc), -1);
}

TEST_F(PropertySheet, SetFileInactiveShowsOnlyForAQuietFile) {
    // The two dates are neighbours on either side of the limit: a last date of 1 July still offers
    // the button, 2 July no longer does.
    for (const char* lastDate : {"20140701", "20140702"}) {
        // Character 7 is the last digit of the date. It picks a separate reference for each pass
        // and, further down, the expected visibility; the cancellation date is the same in both
        // passes.
        o.doc->m_currentRefNum = lastDate[7] == '1' ? "2013/0045" : "2013/0044";
        ASSERT_TRUE(o.AddFile(o.doc->m_currentRefNum, {{"PROPADD", "1 Road"}, {"VENDOR", "S"}, {"PURCHASER", "B"},
                                                      {"L:LASTDATE", lastDate}, {"C:DATECANC", "20140601"}}));
        Run([&](Dialog&, Dialog& details, CAddNewPropSheet&) {
            EXPECT_EQ(details.Visible(id::kSetInactive), lastDate[7] == '1') << lastDate;
        },
            true);
    }
}

// Adds a stored, current file and the installed file services to the sheet fixture, so that the
// tests can start from the command table and not from the sheet.
class PropertyCommand : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        ASSERT_TRUE(o.AddFile("2014/0457", {{"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"},
                                             {"PROPADD", "5 Hay Street, PERTH"}, {"CONVEY", "JOHN"}}));
        o.doc->m_currentRefNum = "2014/0457";
        file::InstallServices();
    }
};

// The recording context, with the session's own denial message.
class DenyingContext : public shell::testing::RecordingContext {
public:
    using RecordingContext::RecordingContext;
    // The call is logged whether or not the update is allowed, which is why "denied?" appears in
    // both tests' logs. The leading :: is needed because this method hides the free function of
    // the same name.
    bool ShowUpdateDenied(bool allowed) override {
        Log("denied?");
        return ::ShowUpdateDenied(session, allowed);
    }
};

TEST_F(PropertyCommand, IsEnabledAndSavesThroughTheSheet) {
    shell::RuleInputs in;
    // Every rights flag used here is filled, so the command's rules cannot disable it for want of
    // a right.
    in.rights.REP_FLAG = in.rights.TRUST_FLAG = in.rights.NORVA_FLAG = in.rights.SETUP_FLAG = 0xFFFF;
    in.rights.MISC_FLAG = in.rights.TREP_FLAG = 0xFFFF;
    EXPECT_TRUE(shell::QueryCommandState(file::kPropertyDetailsCommand, in).enabled);

    DenyingContext ctx(file::kPropertyDetailsCommand, o.doc.get());
    // The command opens the sheet itself, so the test hooks in by dialog class and builds the
    // driver for the details page from the sheet's own member.
    ui.OnDialog<CAddNewPropSheet>([&](Dialog& sheet, CAddNewPropSheet& self) {
        Dialog details(&self.m_details, sheet.driver());
        details.SetText(id::kSeller, "Ann Seller-Jones");
        sheet.Ok();
        EXPECT_FALSE(sheet.IsOpen());
    });
    EXPECT_TRUE(shell::RunCommand(ctx, in));
    // The order matters: the lock is taken before the sheet is used and released last, with the
    // refreshing steps in between while it is still held.
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"lock", "denied?", "clear", "title", "summary", "release"}));
    EXPECT_EQ(o.Read(kPropsTable, o.Find(kPropsTable, "REFNUM", "2014/0457").at(0), "VENDOR"), "Ann Seller-Jones");
}

TEST_F(PropertyCommand, DeniedShowsTheFileAndWritesNothing) {
    shell::RuleInputs in;
    in.rights.NORVA_FLAG = in.rights.REP_FLAG = in.rights.MISC_FLAG = 0xFFFF;
    DenyingContext ctx(file::kPropertyDetailsCommand, o.doc.get());
    // The lock is refused, and the holder set on the next line is the name that the denial message
    // must show.
    ctx.lockResult = false;
    o.doc->m_fileLockHolder = "JOHN";
    ui.OnDialog<CAddNewPropSheet>([&](Dialog& sheet, CAddNewPropSheet& self) {
        Dialog details(&self.m_details, sheet.driver());
        EXPECT_EQ(details.Text(id::kSeller), "Ann Seller");
        // The sheet still opens and accepts typing without the lock, and OK closes it; the change
        // is simply not kept, as the stored vendor shows at the end.
        details.SetText(id::kSeller, "Someone Else");
        sheet.Ok();
        EXPECT_FALSE(sheet.IsOpen());
    });
    ui.ExpectMessageBox("Update has been DENIED as 2014/0457 has been locked by JOHN", IDOK);
    shell::RunCommand(ctx, in, false);
    // Compared with the allowed run, "clear" and "summary" are missing, but "release" is still
    // called.
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"lock", "denied?", "title", "release"}));
    EXPECT_EQ(o.Read(kPropsTable, o.Find(kPropsTable, "REFNUM", "2014/0457").at(0), "VENDOR"), "Ann Seller");
    // Nothing was saved, so no recalculation may have been asked for.
    EXPECT_TRUE(filetest::RecalcLevels().empty());
}

}  // namespace
