// The agenda task editor through the window driver on Monday 14/12/2026: add mode without a
// current file and with one, a reference typed (found, then not found), a letter setting the
// date and number, the letter list following the mode, edit mode's read-only date and the
// limit of the task details.
#include "agenda/tests/file_agenda_office.h"

namespace {

using mfc::testing::Dialog;
namespace id = agenda::tasks;

// The dialog runs modally over the test office, and a script drives it from inside DoModal.
// Because editor is a member, a test sets its fields before Run and reads the results after the
// window has gone.
class TaskEditor : public agendatest::FileAgendaOffice {
protected:
    void SetUp() override {
        FileAgendaOffice::SetUp();
        Letter("Chase agent", "3", "5");
        Letter("Follow up bank", "7", "14");
        // Loaded after both letters are in the table, so index 0 is Chase agent (number 3, 5 days)
        // and index 1 is Follow up bank (number 7, 14 days).
        letters = agenda::LoadLetters(*o.doc);
        editor.m_date = "14/12/2026";
        // The editor gets a pointer, so the list must outlive the modal run; as a fixture member
        // it does.
        editor.m_letters = &letters;
    }
    INT_PTR Run(const std::function<void(Dialog&)>& script) {
        ui.OnDialog<CDailyAgendaTasks>([&](Dialog& d, CDailyAgendaTasks&) {
            // Messages the dialog posted to itself while opening are handled first, so the script
            // sees the settled window.
            ui.RunPostedMessages();
            script(d);
            // DoModal returns once the dialog is closed, so a script that ends without OK is
            // cancelled here instead of hanging the test.
            if (d.IsOpen()) d.Cancel();
        });
        return editor.DoModal();
    }
    agenda::LetterList letters;
    CDailyAgendaTasks editor;
};

TEST_F(TaskEditor, AddWithoutCurrentFileStartsEmptyOnMiscellaneous) {
    editor.m_addMode = TRUE;
    EXPECT_EQ(Run([&](Dialog& d) {
                  EXPECT_EQ(d.Caption(), "Daily Agenda Tasks");
                  EXPECT_TRUE(editor.m_referenceBox.IsInputEmpty());
                  for (int box : {id::kConveyancer, id::kAddress, id::kSeller, id::kBuyer})
                      EXPECT_EQ(d.Text(box), "") << box;
                  EXPECT_EQ(d.ItemCount(id::kMode), 20);
                  // Item 9 is Miscellaneous, where a new task starts.
                  EXPECT_EQ(d.CurSel(id::kMode), 9);
                  EXPECT_FALSE(d.Visible(id::kLetter));
                  EXPECT_TRUE(d.Focused(id::kReference));
                  d.SetText(id::kDetails, "Call the bank");
                  d.Ok();
              }),
              IDOK);
    EXPECT_EQ(editor.m_modeItem, 9);
    EXPECT_EQ(editor.m_details, "Call the bank");
    EXPECT_EQ(editor.m_date, "14/12/2026");
}

TEST_F(TaskEditor, ReferenceFillsTheFileAndAnUnknownOneGivesWay) {
    editor.m_addMode = TRUE;
    Run([&](Dialog& d) {
        d.Type(id::kReference, agendatest::kAgendaFile);
        EXPECT_EQ(d.Text(id::kConveyancer), "SMITH");
        EXPECT_EQ(d.Text(id::kAddress), "12 Hay Street Perth");
        EXPECT_EQ(d.Text(id::kSeller), "Ann Seller");
        EXPECT_EQ(d.Text(id::kBuyer), "Bob Buyer");
        // The failed lookup leaves the seller of the last file found in place, and OK then puts
        // that file's reference back over 2026/9999.
        d.Type(id::kReference, "2026/9999");
        EXPECT_EQ(d.Text(id::kSeller), "Ann Seller");
        d.Ok();
    });
    EXPECT_EQ(editor.m_reference, agendatest::kAgendaFile) << "an unknown reference gives way to the last found";
    EXPECT_EQ(editor.m_seller, "Ann Seller");
}

TEST_F(TaskEditor, CurrentFileFillsAddMode) {
    // Set before Run, since the editor takes the current file over as it opens.
    o.doc->m_currentRefNum = agendatest::kAgendaFile;
    editor.m_addMode = TRUE;
    Run([&](Dialog& d) {
        EXPECT_EQ(d.Text(id::kReference), agendatest::kAgendaFile);
        EXPECT_EQ(d.Text(id::kBuyer), "Bob Buyer");
    });
}

TEST_F(TaskEditor, LetterSetsDateAndNumberAndStaysWhenTheModeMoves) {
    editor.m_addMode = TRUE;
    EXPECT_EQ(Run([&](Dialog& d) {
                  // A typed date that the letter must replace: the result counts 14 days from
                  // 14/12/2026, giving 28/12/2026, where counting from 01/01/2027 would give
                  // 15/01/2027.
                  d.SetText(id::kDate, "01/01/2027");
                  d.Select(id::kMode, agenda::kLetterModeItem);
                  EXPECT_TRUE(d.Visible(id::kLetter));
                  EXPECT_EQ(d.ItemCount(id::kLetter), 2);
                  d.Select(id::kLetter, 1);
                  EXPECT_EQ(d.Text(id::kDate), "28/12/2026");
                  d.Select(id::kMode, 2);
                  EXPECT_FALSE(d.Visible(id::kLetter));
                  d.Ok();
              }),
              IDOK);
    // Leaving the letter mode hides the list but undoes nothing: number 7 and the letter's date
    // come back although the mode is now item 2.
    EXPECT_EQ(editor.m_letterNumber, 7);
    EXPECT_EQ(editor.m_modeItem, 2);
    EXPECT_EQ(editor.m_date, "28/12/2026");
}

TEST_F(TaskEditor, EditModeShowsTheTaskWithTheDateReadOnly) {
    editor.m_reference = agendatest::kAgendaFile;
    editor.m_seller = "Ann Seller";
    editor.m_details = "Chase the agent";
    editor.m_modeItem = agenda::kLetterModeItem;
    // Matched against the letters' numbers, not their positions: 7 selects index 1.
    editor.m_letterNumber = 7;
    editor.m_date = "20/12/2026";
    Run([&](Dialog& d) {
        EXPECT_EQ(d.Text(id::kSeller), "Ann Seller");
        EXPECT_EQ(d.CurSel(id::kMode), agenda::kLetterModeItem);
        EXPECT_TRUE(d.Visible(id::kLetter));
        EXPECT_EQ(d.CurSel(id::kLetter), 1) << "the letter of the row";
        EXPECT_TRUE(d.Focused(id::kDetails));
        EXPECT_TRUE(GetWindowLong(d.Item(id::kDate), GWL_STYLE) & ES_READONLY);
        EXPECT_TRUE(GetWindowLong(d.Item(id::kReference), GWL_STYLE) & ES_READONLY);
        EXPECT_FALSE(d.Exists(9191)) << "no calendar button";
        d.Ok();
    });
    EXPECT_EQ(editor.m_details, "Chase the agent");
}

TEST_F(TaskEditor, DetailsOverTheLimitKeepTheDialogOpen) {
    editor.m_addMode = TRUE;
    ui.ExpectMessageBox("Please enter no more than 127 characters.");
    EXPECT_EQ(Run([&](Dialog& d) {
                  // One character over the limit: OK shows the message and leaves the window open,
                  // so the same script can shorten the text to 127 and close it.
                  d.SetText(id::kDetails, CString('x', 128));
                  d.Ok();
                  EXPECT_TRUE(d.IsOpen());
                  d.SetText(id::kDetails, CString('x', 127));
                  d.Ok();
              }),
              IDOK);
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(editor.m_details.GetLength(), 127);
}

}  // namespace
