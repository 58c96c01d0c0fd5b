// The notepad sheet through the window driver, on the sheet tests' office (file 2014/0458):
// the command, the eight pages and the one Cancel button, the rows with their colours, Add,
// Edit by type (permission, a missing e-mail, no generated PDFs), the row menu's Rename, a
// Delete of entries another user changed, Print of a range, and switching the file.
#include "file/ui/notepad_ui.h"

#include "controls/grid_report/grid_report_pdf.h"
#include "controls/grid_report/tests/grid_report_test_support.h"
#include "controls/resources.h"
#include "controls/small_dialogs.h"
#include "core/note_entries.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "file/tests/sheet_test_support.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/process.h"
#include "platform/xbase/xbase.h"
#include "shell/tests/recording_context.h"

#include <filesystem>
#include <fstream>

namespace {

using filetest::SheetTest;
using mfc::testing::Dialog;
namespace id = file::notepad;

// The path of a stored document is the ninth of the eleven fields; it stays empty for entries
// without one.
NoteFields Entry(const char* type, const char* text, const char* stored = "") {
    return {"2014/0458", "MARY", "10:00:00", "20140801", type, text, "", "", stored, "", ""};
}

// A test writes the memo, registers a script with OnPage or ui.OnDialog, and then calls Run, which
// opens the sheet and returns once the script has closed it. Scripts and answers therefore have to
// be registered before the call that opens their window. What a script changed is checked inside
// it through the grid, or after Run through the memo.
class NotepadSheet : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        props = o.Find(kPropsTable, "REFNUM", "2014/0458").at(0);
        o.doc->SetCurrentFile("2014/0458");
        file::InstallNotepadServices();
    }
    void SetMemo(std::initializer_list<NoteFields> entries) {
        CString memo = "NEWFORMAT";
        for (const NoteFields& e : entries) memo = AppendNoteFields(memo, e);
        // The memo is replaced as a whole, so entries from an earlier SetMemo do not survive. A
        // failed write leaves this helper but not the test that called it.
        ASSERT_TRUE(o.Write(kPropsTable, props, "Notes", memo));
    }
    CString Memo() { return o.Read(kPropsTable, props, "Notes"); }
    // The sheet on the page of `index`, the script given the page.
    void OnPage(int index, const std::function<void(Dialog& page, CNotePadBox& box)>& script) {
        // The captures are copies, since the script runs later, inside Run, when OnPage has
        // returned and a reference to its parameters would dangle.
        ui.OnDialog<CNotepadSheet>([=](Dialog& d, CNotepadSheet& sheet) {
            EXPECT_TRUE(sheet.SetActivePage(index));
            // The page gets its own Dialog on the same driver, so controls are looked up on the
            // page and not on the sheet around it.
            Dialog page(sheet.Page(index), d.driver());
            script(page, *sheet.Page(index));
            // A script may close the sheet itself; otherwise it is cancelled here so that Run can
            // return.
            if (d.IsOpen()) d.Cancel();
        });
    }
    void Run() {
        shell::testing::RecordingContext ctx(id::kEditNotepadCommand, o.doc.get());
        file::RunEditNotepadCommand(ctx);
        // The whole log is compared, so the connection has to go back exactly once, whether or not
        // a sheet was shown.
        EXPECT_EQ(ctx.log, std::vector<std::string>{"release"});
    }
    static std::vector<CString> Column(CNotePadBox& box, int item) {
        std::vector<CString> texts;
        CXTPReportRows* rows = box.m_grid.GetRows();
        // The rows are read as the grid displays them, so the texts come in the order the user
        // sees.
        for (int i = 0; i < rows->GetCount(); ++i) texts.push_back(rows->GetAt(i)->GetRecord()->GetItem(item)->GetCaption(nullptr));
        return texts;
    }
    // The row is made both the focused and the selected one, because the grid keeps the two apart.
    // Select replaces an earlier selection; a test that needs several rows adds the others
    // afterwards.
    static void Focus(CNotePadBox& box, int row) {
        box.m_grid.SetFocusedRow(box.m_grid.GetRows()->GetAt(row));
        box.m_grid.GetSelectedRows()->Select(box.m_grid.GetRows()->GetAt(row));
    }
    // The text is kept as a pointer until the box opens, so it must outlive the call; the tests
    // pass literals. Call this before the click that opens the box, as that click does not return
    // until the box is closed.
    void AnswerText(const char* text) {
        ui.OnDialog<CTextBox>([text](Dialog& d, CTextBox&) { d.SetText(controls::kIdcTextBoxText, text).Ok(); });
    }

    long props = 0;
};

TEST_F(NotepadSheet, TheCommandShowsEightPagesWithOneCancelButton) {
    SetMemo({Entry("M", "Rang the buyer\r\n"), Entry("E", "To: x\r\nFrom: y\r\nSubject: z"), Entry("T", "Search")});
    // The checks are inside the script; without this flag a command that opened no sheet would
    // skip them unnoticed.
    bool ran = false;
    ui.OnDialog<CNotepadSheet>([&](Dialog& d, CNotepadSheet& sheet) {
        ran = true;
        EXPECT_EQ(d.Caption(), "Notepad");
        EXPECT_EQ(sheet.GetPageCount(), 8);
        EXPECT_EQ(sheet.GetPage(7)->GetCaption(), "Other");
        EXPECT_FALSE(d.Visible(IDOK));
        EXPECT_TRUE(d.Visible(IDCANCEL));
        EXPECT_EQ(d.Text(IDCANCEL), "Cancel");
        CNotePadBox& all = *sheet.Page(0);
        EXPECT_EQ(Column(all, 0), (std::vector<CString>{"1", "2", "3"}));
        // The text is stored with a line break at its end, which the row leaves out.
        EXPECT_EQ(Column(all, 5)[0], "Rang the buyer");
        // The stored date 20140801 is shown with the day first.
        EXPECT_EQ(Column(all, 1)[0], "01/08/2014");
        EXPECT_EQ(all.m_grid.GetColumns()->GetAt(5)->GetCaption(), "Entry - 2014/0458");
        // The colour depends on the type: the manual note has 0, 255, 255 and the e-mail in the
        // next row 0, 255, 0.
        EXPECT_EQ(all.m_grid.GetRecords()->GetAt(0)->GetItem(2)->GetBackgroundColor(), RGB(0, 255, 255));
        EXPECT_EQ(all.m_grid.GetRecords()->GetAt(1)->GetItem(2)->GetBackgroundColor(), RGB(0, 255, 0));
        ASSERT_TRUE(sheet.SetActivePage(7));
        // Of the three entries the last page shows just the T one.
        EXPECT_EQ(Column(*sheet.Page(7), 5), std::vector<CString>{"Search"});
        d.Cancel();
    });
    Run();
    EXPECT_TRUE(ran);

    // Without a current file only the connection goes back.
    o.doc->m_currentRefNum.Empty();
    // The first run's sheet is still in the driver's records and would make the check below fail.
    ui.ClearRecords();
    Run();
    EXPECT_TRUE(ui.Dialogs().empty());
}

TEST_F(NotepadSheet, AStoredEmailNoProgramOpensIsSaidOnceWithItsNativePath) {
    const CString stored = "\\2014\\2014_0458\\email\\kept.eml";
    SetMemo({Entry("E", "mail", stored)});
    // The documents under the office's own drive: the file is really written.
    o.doc->m_networkDrive = "T:";
    // Native turns the office's path into the one on the machine's own file system, where the test
    // creates the file and which the message has to name.
    const std::string native = o.office.Native(NotepadDocumentPath(*o.doc, stored));
    std::filesystem::create_directories(std::filesystem::path(native).parent_path());
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before Edit looks for it.
    std::ofstream(native) << "From: y\r\n\r\nbody";
    // The open command for eml names a program that does not exist. The file itself is there, so
    // the failure comes from starting the program and not from a missing document.
    win::setShellCommand("open", "eml", "no-such-mail-opener");
    OnPage(0, [&](Dialog& page, CNotePadBox& box) {
        page.driver().ExpectMessageBox(win::documentNotOpenedMessage(native).c_str(), IDOK);
        Focus(box, 0);
        box.OnEdit();
    });
    Run();
    win::reloadShellSettings();
    // A second message about the same failure would raise the count.
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(native));
}

TEST_F(NotepadSheet, AddAndEditWriteTheMemoAndTheRightIsHeld) {
    SetMemo({Entry("M", "first"), Entry("E", "mail", "\\2014\\2014_0458\\email\\gone.eml")});
    // With this flag set the page disables Edit and Delete, while Add still works.
    o.doc->UserRights.MISC_FLAG = 0x1;
    OnPage(0, [&](Dialog& page, CNotePadBox& box) {
        EXPECT_FALSE(page.Enabled(id::kEdit));
        EXPECT_FALSE(page.Enabled(id::kDelete));
        AnswerText("added");
        page.Click(id::kAdd);
        // The grid is filled again after the add, so the new note shows without the page being
        // reopened.
        EXPECT_EQ(Column(box, 5), (std::vector<CString>{"first", "mail", "added"}));

        Focus(box, 0);
        page.driver().ExpectMessageBox(id::kNoPermission, IDOK);
        // The handler is called directly because the button is disabled. It has to refuse the
        // manual note by itself, with the permission message.
        box.OnEdit();
        Focus(box, 1);
        const std::string gone = o.office.Native(NotepadDocumentPath(*o.doc, "\\2014\\2014_0458\\email\\gone.eml"));
        // The flag does not stop an e-mail from being opened: this entry gets as far as its
        // document, which was not created, and the message names the native path.
        page.driver().ExpectMessageBox(("Cannot open\n" + gone).c_str(), IDOK);
        box.OnEdit();
    });
    Run();
    const std::vector<NoteEntry> entries = ParseNotesMemo(Memo());
    ASSERT_EQ(entries.size(), 3u);
    // The refused edit left the first text as it was, and the add went to the end of the memo.
    EXPECT_EQ(entries[0].fields[kNoteText], "first");
    EXPECT_EQ(entries[2].fields[kNoteType], "M");
    EXPECT_EQ(entries[2].fields[kNoteUser], "MARY");

    o.doc->UserRights.MISC_FLAG = 0;
    OnPage(4, [&](Dialog& page, CNotePadBox& box) {
        // This page leaves out the e-mail, so its second row is the third entry of the memo.
        EXPECT_EQ(Column(box, 5), (std::vector<CString>{"first", "added"}));
        Focus(box, 0);
        AnswerText("first, changed");
        page.Click(id::kEdit);
        EXPECT_EQ(Column(box, 5), (std::vector<CString>{"first, changed", "added"}));
    });
    Run();
}

TEST_F(NotepadSheet, TheRowMenuRenamesOnlyAnEmail) {
    SetMemo({Entry("E", "old name.pdf", "2014\\2014_0458\\email\\x.pdf"), Entry("M", "note")});
    OnPage(0, [&](Dialog&, CNotePadBox& box) {
        // The right click is sent as the notification the grid would give its parent. SendMessage
        // returns after the handler has finished, menu and text box included, so the local
        // structure lives long enough and the result can be checked straight after the call.
        auto click = [&](int row) {
            Focus(box, row);
            XTP_NM_REPORTRECORDITEM nm{};
            nm.hdr.hwndFrom = box.m_grid.GetSafeHwnd();
            nm.hdr.idFrom = id::kGrid;
            nm.hdr.code = NM_RCLICK;
            nm.pRow = box.m_grid.GetRows()->GetAt(row);
            box.SendMessage(WM_NOTIFY, id::kGrid, reinterpret_cast<LPARAM>(&nm));
        };
        ui.AnswerPopupMenu(id::kMenuRename);
        AnswerText("new name.pdf");
        click(0);
        EXPECT_EQ(Column(box, 5)[0], "new name.pdf");
        // No menu for a manual note; then the menu closed without a choice.
        click(1);
        // The text is unchanged: the rename choice applies to the e-mail row.
        EXPECT_EQ(Column(box, 5)[1], "note");
        ui.AnswerPopupMenu(0);
        click(0);
    });
    Run();
}

TEST_F(NotepadSheet, DeleteOfEntriesChangedElsewhereChangesNothing) {
    SetMemo({Entry("M", "one"), Entry("M", "two"), Entry("M", "three")});
    OnPage(0, [&](Dialog& page, CNotePadBox& box) {
        Focus(box, 2);
        // The selection now holds "three" and "one", added in the opposite order to the memo.
        box.m_grid.GetSelectedRows()->Add(box.m_grid.GetRows()->GetAt(0));
        // Another user removes the first entry after the fill.
        CString memo = Memo();
        // Cutting the first entry moves "two" and "three" forward, so the positions the grid holds
        // are out of date.
        CutNoteEntry(memo, kNotesFirstEntry);
        ASSERT_TRUE(o.Write(kPropsTable, props, "Notes", memo));
        page.driver().ExpectMessageBox(id::kDeleteQuestion, IDYES);
        page.driver().ExpectMessageBox(id::kChangedMessage, IDOK);
        page.Click(id::kDelete);
        // The delete is refused as a whole: "three" still exists but stays, although it was
        // selected. The grid has been filled again and no longer shows "one".
        EXPECT_EQ(Column(box, 5), (std::vector<CString>{"two", "three"}));
        // After the new fill row 1 is "three" with its current position, so the same delete now
        // goes through.
        Focus(box, 1);
        page.driver().ExpectMessageBox(id::kDeleteQuestion, IDYES);
        page.Click(id::kDelete);
        EXPECT_EQ(Column(box, 5), std::vector<CString>{"two"});
    });
    Run();
}

TEST_F(NotepadSheet, PrintGivesTheRowsOfTheRange) {
    SetMemo({Entry("M", "alpha"), Entry("M", "bravo"), Entry("M", "charlie"), Entry("M", "delta")});
    // The recorder has to exist before Run, as the path of the printed PDF is taken from the last
    // call it noted.
    gridtest::ServiceRecorder services;
    OnPage(0, [&](Dialog& page, CNotePadBox&) {
        ui.OnDialog<CSelectPrintRange>([](Dialog& d, CSelectPrintRange&) {
            // The box opens with the number of the last row, four here. Setting 2 and 3 below
            // prints the two middle notes.
            EXPECT_EQ(d.Text(2274), "4");
            d.SetText(2275, "2").SetText(2274, "3").Ok();
        });
        page.Click(id::kPrint);
    });
    Run();
    ASSERT_FALSE(services.calls.empty());
    const CString pdf = services.calls.back().path.c_str();
    // These 20 characters are the folder and the start of the name; the rest is left open.
    EXPECT_EQ(pdf.Left(20), "T:\\scratch\\Notepad_2");
    const std::string text = pdftest::pdfText(GridReportNativePath(pdf));
    EXPECT_NE(text.find("bravo"), std::string::npos);
    EXPECT_NE(text.find("charlie"), std::string::npos);
    // The rows on both sides of the range have to be absent, which shows that the limits include
    // rows 2 and 3 and nothing beyond them.
    EXPECT_EQ(text.find("alpha"), std::string::npos);
    EXPECT_EQ(text.find("delta"), std::string::npos);
}

TEST_F(NotepadSheet, AGeneratedEntryWithoutPdfsSaysSo) {
    SetMemo({Entry("W", "Letter to buyer")});
    // The page at index 1 shows the W entry, so row 0 is the letter.
    OnPage(1, [&](Dialog& page, CNotePadBox& box) {
        Focus(box, 0);
        page.driver().ExpectMessageBox(id::kNoGeneratedPdf, IDOK);
        box.OnEdit();
    });
    Run();
}

TEST_F(NotepadSheet, TheReferenceBoxSwitchesTheFile) {
    ASSERT_TRUE(o.AddFile("2014/0457"));
    const long other = o.Find(kPropsTable, "REFNUM", "2014/0457").at(0);
    // The entry carries the reference 2014/0458 but lies in the record of 2014/0457. It still
    // shows after the switch, so the rows follow the record the memo is in and not the reference
    // inside the entry.
    ASSERT_TRUE(o.Write(kPropsTable, other, "Notes", AppendNoteFields("", Entry("M", "other file"))));
    SetMemo({Entry("M", "this file")});
    OnPage(0, [&](Dialog& page, CNotePadBox& box) {
        EXPECT_EQ(Column(box, 5), std::vector<CString>{"this file"});
        page.driver().ExpectMessageBox(id::kInvalidReference, IDOK);
        page.SetText(id::kReference, "2014/9999");
        // A reference without a file brings the message and leaves the document on 2014/0458. The
        // handler is called directly after the text is set.
        box.OnRefNumChange();
        EXPECT_EQ(o.doc->m_currentRefNum, "2014/0458");
        page.SetText(id::kReference, "2014/0457");
        box.OnRefNumChange();
        EXPECT_EQ(o.doc->m_currentRefNum, "2014/0457");
        // The switch also fills the open page again, from the new file's memo.
        EXPECT_EQ(Column(box, 5), std::vector<CString>{"other file"});
    });
    Run();
}

}  // namespace

namespace {

TEST_F(NotepadSheet, TheArchivePrintWrapsEachLineAndLeavesOutEmptyTexts) {
    SetMemo({Entry("M", "short\r\nsecond line"), Entry("M", ""),
             Entry("P", "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj")});
    TableHandle table;
    ASSERT_EQ(OpenTable(*o.doc, table.Slot(), kPropsTable, 0), 1);
    INDEX4* index = nullptr;
    // The index is opened on the same table but not passed on; the print gets the table handle and
    // the reference to work with.
    ASSERT_EQ(OpenIndex(*o.doc, table.get(), &index, 11), 1);
    PrintArchiveNotepad(*o.doc, {"T:\\scratch\\archive.pdf"}, "2014/0458", table.get(),
                        [](const CString& t) { return t.GetLength() * 10; });
    const std::string text = pdftest::pdfText(GridReportNativePath("T:\\scratch\\archive.pdf"));
    // The heading is checked up to "as at"; what follows is left open.
    EXPECT_NE(text.find("Archive Notepad of 2014/0458 as at"), std::string::npos);
    // The line break splits the first note into two lines. At 10 units a character the 49
    // characters of the last text exceed the 400 units of a line, so it is cut at the blank after
    // "hhhh", 39 characters in.
    for (const char* piece : {"short", "second line", "aaaa bbbb cccc dddd eeee ffff gggg hhhh", "iiii jjjj"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
}

}  // namespace
