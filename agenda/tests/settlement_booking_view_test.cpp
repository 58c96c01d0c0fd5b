// The book's booking commands through the window driver on the test office (Wednesday 14 May
// 2025, 10:30, user SMITH2): Add with its editor filled from the file and the question about
// an existing booking, Delete and Recall of a line, and the refusals: the booking's own file
// held by another user, and a book row held elsewhere.
#include "agenda/ui/settlement_book_editor.h"
#include "agenda/ui/settlement_book_record.h"
#include "agenda/ui/settlement_book_resources.h"
#include "agenda/tests/settlement_book_office.h"
#include "core/notes_memo.h"

namespace {

using agendatest::SettlementBookOffice;
using mfc::testing::Dialog;
namespace id = agenda::book;

const CString kFile = "2025/0012";
const char kQuestion[] = "Do you wish to modify the existing \nSettlement Book entry for this file?";
const char kRowInUse[] = "The Settlement Book entry is in use by another user.\nNothing was changed.";

class BookingCommands : public SettlementBookOffice {
protected:
    // The base class sets up the office first; the rows below are written into it. The second file
    // gets no settlement companies, so the office acts for neither of its sides.
    void SetUp() override {
        SettlementBookOffice::SetUp();
        o.doc->SetUserName("SMITH2");
        ASSERT_TRUE(o.AddFile(kFile, {{"CONVEY", "MARY"}, {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"},
                                      {"V_SETTCOMP", "TEST"}, {"P_SETTCOMP", "TEST"}, {"C:FINNAME", "Bank West"}}));
        ASSERT_TRUE(o.AddFile("2025/0099"));
        o.doc->m_currentRefNum = kFile;
        // With the day counts at 0, the tests below find just task "1" after a settlement is
        // booked, which keeps the expected lists short.
        for (const char* days : {"RateVFDy", "AGENDA2", "AGENDA3"}) ASSERT_TRUE(o.Write(10, 1, days, "0"));
    }

    // Clicks Add and OKs the editor as it opens.
    void Add(Dialog& d) {
        // The handler must be registered before the click, because the editor opens and closes
        // while the click is being handled.
        ui.OnDialog<CSettlementDateEdit>([&](Dialog& e, CSettlementDateEdit&) {
            // The editor is filled by a posted message, so its fields are read after the queue has
            // run.
            ui.RunPostedMessages();
            EXPECT_EQ(e.Text(agenda::booking::kReference), kFile);
            e.Ok();
        });
        d.Click(id::kAdd);
    }
    // Focuses the grid's first line.
    void First(Dialog& d) { d.Focus(id::kGrid).Key(id::kGrid, VK_HOME); }

    // Imitates another user by writing that user's row: the file and the flag "T". A user's row
    // holds one file, so a second call for the same user moves the hold and frees the earlier
    // file.
    void HoldFile(const CString& ref, const CString& user = "JOHN") {
        const std::vector<long> rows = o.Find(kUsersTable, "USERNAME", user);
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_TRUE(o.Write(kUsersTable, rows[0], "USERJOBNO", ref));
        ASSERT_TRUE(o.Write(kUsersTable, rows[0], "USEREXFLAG", "T"));
    }
    std::vector<CString> Notes() {
        std::vector<CString> texts;
        for (const MemoNoteEntry& e : ParseNotes(o.Read(kPropsTable, o.Find(kPropsTable, "REFNUM", kFile).at(0), "Notes")))
            texts.push_back(e.fields[5]);
        return texts;
    }
    // Modes in the order Find returns the rows. Tasks that a booking removed do not appear.
    std::vector<CString> Tasks() {
        std::vector<CString> modes;
        for (long r : o.Find(kAgendaTable, "REFNUM", kFile)) modes.push_back(o.Read(kAgendaTable, r, "MODE"));
        return modes;
    }
};

// Three Adds meet two questions: the first finds no row for the file and asks nothing, the second
// is answered No and the third Yes.
TEST_F(BookingCommands, AddBooksTheFileAndAsksBeforeAddingASecondRow) {
    ui.ExpectMessageBox(kQuestion, IDNO);
    ui.ExpectMessageBox(kQuestion, IDYES);
    RunBook([&](Dialog& d, CSettlementBookView& book) {
        Add(d);
        ASSERT_EQ(book.m_grid.GetRows()->GetCount(), 1);
        Add(d);
        EXPECT_EQ(book.m_grid.GetRows()->GetCount(), 2) << "No adds a second row";
        Add(d);
        EXPECT_EQ(book.m_grid.GetRows()->GetCount(), 2) << "Yes modifies the first";
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
    const std::vector<long> rows = o.Find(kSettbookTable, "REFNUM", kFile);
    ASSERT_EQ(rows.size(), 2u);
    // The editor's defaults as saved unchanged: today's day and time from the clock, the names and
    // the place from the file, mode "S" and no settled state yet.
    const std::pair<const char*, CString> fields[] = {
        {"PROGID", "VEDEDOVE"}, {"MODE", "S"},         {"DATESETT", "20250514"}, {"STIMESETT", "10:30"},
        {"PLACE", "Bank West"}, {"CONVEY", "MARY"},    {"VENDOR", "Ann Seller"}, {"PURCHASER", "Bob Buyer"},
        {"BUYERCONF", "F"},     {"COMPLETED", ""}};
    for (const auto& [field, text] : fields) EXPECT_EQ(o.Read(kSettbookTable, rows[0], field), text) << field;
    EXPECT_EQ(o.Read(kCondsTable, o.Find(kCondsTable, "REFNUM", kFile).at(0), "DATEASET"), "20250514");
    // One task after three bookings, because each booking replaces the settlement tasks and does
    // not add to them.
    EXPECT_EQ(Tasks(), std::vector<CString>{"1"});
    // Modifying the existing row applies the booking again, so the third Add leaves a note like
    // the other two.
    EXPECT_EQ(Notes().size(), 3u);
    // No end time was entered, and the end equals the start.
    EXPECT_EQ(Notes()[0], "Settlement Booked for 14/05/2025 10:30 - 10:30");
}

// The row starts as a payout from another program. The editor's values replace its mode, and the
// program is rewritten as well, while COMPLETED keeps its "N".
TEST_F(BookingCommands, AddAnsweredModifyRewritesTheRowsReferenceAndProgramButNotItsState) {
    const long row = Book({{"REFNUM", kFile}, {"MODE", "P"}, {"DATESETT", "20250601"}, {"PROGID", "OTHER"},
                           {"COMPLETED", "N"}});
    ui.ExpectMessageBox(kQuestion, IDYES);
    RunBook([&](Dialog& d, CSettlementBookView&) { Add(d); });
    // The same record number shows that the row was rewritten in place, not deleted and added
    // anew.
    ASSERT_EQ(o.Find(kSettbookTable, "REFNUM", kFile), std::vector<long>{row});
    EXPECT_EQ(o.Read(kSettbookTable, row, "PROGID"), "VEDEDOVE");
    EXPECT_EQ(o.Read(kSettbookTable, row, "REFNUM"), kFile);
    EXPECT_EQ(o.Read(kSettbookTable, row, "MODE"), "S");
    EXPECT_EQ(o.Read(kSettbookTable, row, "COMPLETED"), "N");
}

// Edit differs from Add answered with Yes: the row keeps its PROGID "OTHER".
TEST_F(BookingCommands, EditRewritesTheRowAndReappliesItUnlessTheRowIsHeld) {
    const long row = Book({{"REFNUM", kFile}, {"MODE", "P"}, {"DATESETT", "20250514"}, {"STIMESETT", "10:00"},
                           {"ETIMESETT", "11:00"}, {"PLACE", "Bank West"}, {"COMPLETED", "N"}, {"PROGID", "OTHER"}});
    RunBook([&](Dialog& d, CSettlementBookView&) {
        ui.OnDialog<CSettlementDateEdit>([&](Dialog& e, CSettlementDateEdit&) {
            ui.RunPostedMessages();
            EXPECT_EQ(e.Text(agenda::booking::kReference), kFile);
            // Entry 1 of the mode list stands for the row's "P", so the editor was filled from the
            // line and not with the defaults of Add.
            EXPECT_EQ(e.CurSel(agenda::booking::kMode), 1);
            EXPECT_EQ(e.Text(agenda::booking::kStart), "10:00");
            e.Ok();
        });
        First(d);
        d.Click(id::kEdit);
    });
    EXPECT_EQ(o.Read(kSettbookTable, row, "MODE"), "P");
    EXPECT_EQ(o.Read(kSettbookTable, row, "PROGID"), "OTHER");
    EXPECT_EQ(o.Read(kSettbookTable, row, "COMPLETED"), "N");
    EXPECT_EQ(o.Read(kSettbookTable, row, "BUYERCONF"), "F");
    // Saving applies the booking even though nothing was changed in the editor: the balance flag
    // goes from empty to P and a note is written.
    EXPECT_EQ(o.Read(kBalanceTable, o.Find(kBalanceTable, "REFNUM", kFile).at(0), "PAYOUTFLAG"), "P");
    EXPECT_EQ(Notes(), std::vector<CString>{"Payout Booked for 14/05/2025 10:00 - 11:00"});

    // A second connection holds the row. The editor still opens, and the refusal comes when it is
    // saved.
    DATA4* held = d4open(o.Builder(), o.TablePath(kSettbookTable));
    ASSERT_EQ(d4lock(held, row), 0);
    ui.ExpectMessageBox(kRowInUse, IDOK);
    RunBook([&](Dialog& d, CSettlementBookView&) {
        ui.OnDialog<CSettlementDateEdit>([&](Dialog& e, CSettlementDateEdit&) {
            ui.RunPostedMessages();
            e.Ok();
        });
        First(d);
        d.Click(id::kEdit);
    });
    d4close(held);
    // The note of the first edit is still the only one, so the row is secured before the booking
    // is applied.
    EXPECT_EQ(Notes().size(), 1u) << "nothing applied";
}

// The row is put straight into the table, so the notepad starts without a "Booked" note and holds
// only what Delete and Recall write.
TEST_F(BookingCommands, DeleteCancelsAndRecallRebooks) {
    const long row = Book({{"REFNUM", kFile}, {"MODE", "S"}, {"DATESETT", "20250514"}, {"STIMESETT", "10:00"},
                           {"ETIMESETT", "11:00"}});
    RunBook([&](Dialog& d, CSettlementBookView& book) {
        First(d);
        d.Click(id::kDelete);
        // The deleted line stays in the grid, which is what makes the recall possible.
        ASSERT_EQ(book.m_grid.GetRows()->GetCount(), 1);
        // The proposed task appears although the file had no tasks before the cancellation.
        EXPECT_EQ(Tasks(), std::vector<CString>{"0"});
        First(d);
        // The button's caption follows the focused line: on a deleted one it offers the recall.
        EXPECT_EQ(d.Text(id::kDelete), "Recall");
        d.Click(id::kDelete);
    });
    EXPECT_TRUE(ui.MessageBoxes().empty());
    // The same record came back; no new row was added.
    EXPECT_EQ(o.Find(kSettbookTable, "REFNUM", kFile), std::vector<long>{row}) << "recalled";
    EXPECT_EQ(Tasks(), std::vector<CString>{"1"});
    EXPECT_EQ(Notes(), (std::vector<CString>{"Settlement Cancelled", "Settlement Re-booked for 14/05/2025 10:00 - 11:00"}));
}

TEST_F(BookingCommands, TheBookingsOwnFileHeldElsewhereRefusesAndTheCurrentFileDoesNot) {
    HoldFile(kFile);
    // Add checks the current file and Delete the line's file; here both are 2025/0012, so both are
    // refused.
    ui.ExpectMessageBox("Cannot add settlement details as 2025/0012 is locked by JOHN", IDOK);
    ui.ExpectMessageBox("Cannot delete settlement details as 2025/0012 is locked by JOHN", IDOK);
    Book({{"REFNUM", kFile}, {"MODE", "S"}, {"DATESETT", "20250514"}, {"STIMESETT", "10:00"}});
    RunBook([&](Dialog& d, CSettlementBookView&) {
        Add(d);
        First(d);
        d.Click(id::kDelete);
    });
    EXPECT_EQ(o.Find(kSettbookTable, "REFNUM", kFile).size(), 1u);
    EXPECT_TRUE(Tasks().empty());

    // The hold moves from the booking's file to the current one. The line belongs to 2025/0012,
    // which is now free, so Delete goes through.
    HoldFile("2025/0099");
    o.doc->m_currentRefNum = "2025/0099";
    RunBook([&](Dialog& d, CSettlementBookView&) {
        First(d);
        d.Click(id::kDelete);
    });
    // Still the two boxes from the first part: the held current file caused no message.
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
    // Find does not report deleted rows, so an empty result means the line was deleted.
    EXPECT_TRUE(o.Find(kSettbookTable, "REFNUM", kFile).empty()) << "cancelled";
}

// Settled asks about the file before it looks for a line: with none focused, the current file's
// hold is named; with nobody holding it nothing happens.
TEST_F(BookingCommands, SettledWithoutALineNamesTheHeldCurrentFile) {
    // Nobody holds the file and no line is focused, so the click ends without a message.
    RunBook([&](Dialog& d, CSettlementBookView&) { d.Click(id::kSettled); });
    EXPECT_TRUE(ui.MessageBoxes().empty());
    HoldFile(kFile);
    ui.ExpectMessageBox("Cannot change status as 2025/0012 is locked by JOHN", IDOK);
    RunBook([&](Dialog& d, CSettlementBookView& book) {
        // The empty grid shows that the message below rests on the current file alone.
        ASSERT_EQ(book.m_grid.GetRows()->GetCount(), 0);
        d.Click(id::kSettled);
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

TEST_F(BookingCommands, ABookRowHeldElsewhereChangesNothing) {
    const long row = Book({{"REFNUM", kFile}, {"MODE", "S"}, {"DATESETT", "20250514"}, {"STIMESETT", "10:00"}});
    DATA4* held = d4open(o.Builder(), o.TablePath(kSettbookTable));
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(d4lock(held, row), 0);
    // Three boxes in this order: the question of Add, its refusal after Yes, and the refusal of
    // Delete. Settled adds none.
    ui.ExpectMessageBox(kQuestion, IDYES);
    ui.ExpectMessageBox(kRowInUse, IDOK);
    ui.ExpectMessageBox(kRowInUse, IDOK);
    RunBook([&](Dialog& d, CSettlementBookView&) {
        Add(d);
        First(d);
        d.Click(id::kDelete);
        First(d);
        d.Click(id::kSettled);  // refused without a word
        EXPECT_EQ(d.Text(id::kSettled), "Settled");
    });
    d4close(held);
    EXPECT_EQ(ui.MessageBoxes().size(), 3u);
    EXPECT_EQ(o.Read(kSettbookTable, row, "COMPLETED"), "");
    EXPECT_EQ(o.Find(kSettbookTable, "REFNUM", kFile), std::vector<long>{row});
    // Neither notes nor tasks: a row that cannot be locked stops the command before anything
    // reaches the file.
    EXPECT_TRUE(Notes().empty());
    EXPECT_TRUE(Tasks().empty());
}

TEST_F(BookingCommands, SettlingCopiesTheAfterSettlementDetailsToTheClients) {
    // The first purchaser has a new address but no client code, and the second has a code but no
    // address. The client SMI001 is expected to get the first one's address.
    ASSERT_TRUE(o.Add(kPurchTable, {{"REFNUM", kFile}, {"NAME", "New Buyer"}, {"A_ADD1", "1 New St"},
                                    {"O_STRTNUM", "1"}, {"O_STRTNME", "New"}, {"O_SUBURB", "PERTH"},
                                    {"O_STATE", "WA"}, {"O_PCODE", "6000"}}));
    ASSERT_TRUE(o.Add(kPurchTable, {{"REFNUM", kFile}, {"NAME", "Smith"}, {"CLIENTCODE", "SMI001"}}));
    // The vendor brings a home telephone only, to show that the client's address is not blanked by
    // an empty one.
    ASSERT_TRUE(o.Add(kVendorTable, {{"REFNUM", kFile}, {"NAME", "Jones"}, {"CLIENTCODE", "JON001"},
                                     {"A_TELHOME", "9300 1111"}}));
    const long smith = o.Add(104, {{"CODE", "SMI001"}, {"ADD1", "Old 1"}, {"ADD2", "Old 2"}, {"SUBURB", "CLAREMONT"}});
    const long jones = o.Add(104, {{"CODE", "JON001"}, {"ADD1", "5 Old Rd"}, {"ADD2", "SUBIACO"}, {"TEL", "1"}});
    ASSERT_TRUE(smith && jones);
    const long row = Book({{"REFNUM", kFile}, {"MODE", "S"}, {"DATESETT", "20250514"}, {"STIMESETT", "10:00"}});
    const char notice[] = "After settlement details of client has been automatically updated";
    const char question[] = "Are you sure you want to change it back to unsettled ?";
    // The boxes in click order: settle (notice), unsettle with Yes (question), settle (notice),
    // then No, which brings the question and a further notice. That makes five.
    ui.ExpectMessageBox(notice, IDOK);
    ui.ExpectMessageBox(question, IDYES);
    ui.ExpectMessageBox(notice, IDOK);
    ui.ExpectMessageBox(question, IDNO);
    ui.ExpectMessageBox(notice, IDOK);
    RunBook([&](Dialog& d, CSettlementBookView&) {
        First(d);
        // From an empty state to "Y" without a question; the question comes when the row is
        // already settled.
        d.Click(id::kSettled);
        EXPECT_EQ(o.Read(kSettbookTable, row, "COMPLETED"), "Y");
        EXPECT_EQ(d.Text(id::kSettled), "UnSettled");
        const std::pair<const char*, CString> smithFields[] = {
            {"ADD1", "1 New St"}, {"ADD2", ""},     {"STREETNUM", "1"}, {"STREETNAME", "New"},
            {"SUBURB", "PERTH"},  {"STATE", "WA"},  {"PCODE", "6000"}};
        // The address is replaced as a whole: "Old 2" becomes empty because the new address has no
        // second line, so no mixture of old and new remains.
        for (const auto& [field, text] : smithFields) EXPECT_EQ(o.Read(104, smith, field), text) << field;
        EXPECT_EQ(o.Read(104, jones, "ADD1"), "5 Old Rd") << "only a telephone taken";
        EXPECT_EQ(o.Read(104, jones, "ADD2"), "SUBIACO");
        EXPECT_EQ(o.Read(104, jones, "TEL"), "9300 1111");

        // A marker in the client's record: if it survives the next click nothing was copied, and
        // if it turns back into "1 New St" a copy was made.
        ASSERT_TRUE(o.Write(104, smith, "ADD1", "Moved"));
        First(d);
        d.Click(id::kSettled);
        EXPECT_EQ(o.Read(kSettbookTable, row, "COMPLETED"), "N");
        EXPECT_EQ(o.Read(104, smith, "ADD1"), "Moved") << "unsettling copies nothing";
        EXPECT_EQ(d.Text(id::kSettled), "Settled");
        First(d);
        d.Click(id::kSettled);  // N to Y without a question, and a copy
        EXPECT_EQ(o.Read(104, smith, "ADD1"), "1 New St");
        ASSERT_TRUE(o.Write(104, smith, "ADD1", "Moved"));
        First(d);
        d.Click(id::kSettled);
        EXPECT_EQ(o.Read(kSettbookTable, row, "COMPLETED"), "Y") << "No keeps it settled";
        EXPECT_EQ(o.Read(104, smith, "ADD1"), "1 New St") << "and copies again";
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 5u);
}

TEST_F(BookingCommands, APartyTableThatDoesNotOpenLeavesTheBookingUnsettled) {
    ASSERT_TRUE(o.Add(kPurchTable, {{"REFNUM", kFile}, {"NAME", "Smith"}, {"CLIENTCODE", "SMI001"},
                                    {"A_ADD1", "1 New St"}}));
    const long smith = o.Add(104, {{"CODE", "SMI001"}, {"ADD1", "Old 1"}});
    const long row = Book({{"REFNUM", kFile}, {"MODE", "S"}, {"DATESETT", "20250514"}, {"STIMESETT", "10:00"}});
    // The purchaser table is intact and would supply a new address for the client, so an unchanged
    // client shows that nothing was copied from it either.
    ASSERT_NE(DeleteFile(o.TablePath(kVendorTable)), 0);
    ui.ExpectMessageBoxContaining("vendor.dbf", IDOK);  // the opener says why
    RunBook([&](Dialog& d, CSettlementBookView&) {
        First(d);
        d.Click(id::kSettled);
        EXPECT_EQ(d.Text(id::kSettled), "Settled");
    });
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    // The state is still empty, not "N": the row was not written.
    EXPECT_EQ(o.Read(kSettbookTable, row, "COMPLETED"), "");
    EXPECT_EQ(o.Read(104, smith, "ADD1"), "Old 1");
}

// The purchaser has a client code and a new address, so a copy would be possible; what prevents it
// is that the office acts for neither side of 2025/0099.
TEST_F(BookingCommands, SettlingAFileTheOfficeActsNeitherSideForTouchesNoClient) {
    ASSERT_TRUE(o.Add(kPurchTable, {{"REFNUM", "2025/0099"}, {"NAME", "Smith"}, {"CLIENTCODE", "SMI001"},
                                    {"A_ADD1", "1 New St"}}));
    const long smith = o.Add(104, {{"CODE", "SMI001"}, {"ADD1", "Old 1"}});
    const long row = Book({{"REFNUM", "2025/0099"}, {"MODE", "S"}, {"DATESETT", "20250514"}, {"STIMESETT", "10:00"}});
    // The current file is held, but with a line focused the line's own file is what counts.
    HoldFile(kFile);
    RunBook([&](Dialog& d, CSettlementBookView&) {
        First(d);
        d.Click(id::kSettled);
    });
    EXPECT_TRUE(ui.MessageBoxes().empty()) << "the held current file is not the booking's";
    // The booking is settled all the same. Only the copy and its notice are left out.
    EXPECT_EQ(o.Read(kSettbookTable, row, "COMPLETED"), "Y");
    EXPECT_EQ(o.Read(104, smith, "ADD1"), "Old 1");

    HoldFile("2025/0099");
    // The line is settled by now, but the hold is reported in place of the question about
    // unsettling, so the file is checked first.
    ui.ExpectMessageBox("Cannot change status as 2025/0099 is locked by JOHN", IDOK);
    RunBook([&](Dialog& d, CSettlementBookView&) {
        First(d);
        d.Click(id::kSettled);
    });
    EXPECT_EQ(o.Read(kSettbookTable, row, "COMPLETED"), "Y");
}

}  // namespace
