// The title register through the window driver, on the sheet tests' office (file 2014/0458):
// the Title Register command (no file, Cancel, the first and second use of each kind, dates,
// Mode letters, cut names, a refused lock) and the list (empty, status texts, Find after a
// sort, Display, Add under a changed reference, a renumbered line, Print and Save CSV).
#include "file/ui/title_register_ui.h"

#include "controls/grid_report/grid_report_pdf.h"
#include "controls/grid_report/tests/grid_report_test_support.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "file/tests/sheet_test_support.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <fstream>
#include <sstream>

namespace {

using filetest::SheetTest;
using mfc::testing::Dialog;
namespace id = file::titles;
using Log = std::vector<std::string>;

// Runs the register command with scripted dialogs. SetUp gives the props record of 2014/0458 its
// title fields, RunCommand answers the kind choice and the line dialog and returns what the
// context logged, and Lines and Title read the titles table back through the office, not through
// the session under test.
class TitleRegisterTest : public SheetTest {
protected:
    // The base SetUp must run first, since it provides the office and the file whose props record
    // is changed here.
    void SetUp() override {
        SheetTest::SetUp();
        // Using at(0) throws when the file is not there, so the fixture stops here and no write
        // goes to a wrong record.
        const long props = o.Find(kPropsTable, "REFNUM", "2014/0458").at(0);
        // These are props fields that a first use copies into a new line. MODE "D" is the third of
        // the letters "SPDEY", so it must show as list position 2.
        for (const auto& [field, text] : std::vector<std::pair<const char*, const char*>>{
                 {"LOCATION", "Swan"}, {"LOCATIONNO", "1234"}, {"LOTNO", "56"}, {"MODE", "D"},
                 {"NUMBER", "7890"}, {"VOLFOLNUM", "1234/567"}})
            ASSERT_TRUE(o.Write(kPropsTable, props, field, text));
        file::InstallTitleRegisterServices();
    }

    // The command with the choice of kind, the line dialog's script, then OK unless closed.
    Log RunCommand(int choice, const std::function<void(Dialog&)>& line = nullptr) {
        // A negative choice cancels, 0 picks the kind received prior to settlement, and any other
        // value picks lodgement. The two expectations hold at every use: the prior kind is checked
        // at the start and the print choice is hidden.
        ui.OnDialog<CTitleRegisterOptions>([choice](Dialog& d, CTitleRegisterOptions&) {
            EXPECT_TRUE(d.Checked(id::kChoicePrior));
            EXPECT_FALSE(d.Visible(id::kChoicePrint));
            if (choice < 0) return void(d.Cancel());
            d.Check(choice == 0 ? id::kChoicePrior : id::kChoiceLodgement).Ok();
        });
        // A script that only fills boxes is followed by OK and so saves. One that closed the
        // dialog itself, with Cancel for instance, is left alone; pressing OK then would act on a
        // closed dialog.
        ui.OnDialog<CTitleLineDialog>([line](Dialog& d, CTitleLineDialog&) {
            if (line) line(d);
            if (d.IsOpen()) d.Ok();
        });
        shell::testing::RecordingContext ctx(id::kTitleRegisterCommand, o.doc.get());
        // Opens the table on the session's document, so the command works on another connection
        // than the builder's and their locks can collide. The pointer stays null when the table
        // does not open.
        ctx.openTable = [this](int number) {
            DATA4* t = nullptr;
            OpenTable(*o.doc, &t, number, 0);
            return t;
        };
        file::RunTitleRegisterCommand(ctx);
        // The context ends with this function, so its messages are kept in the fixture for the
        // test to compare afterwards.
        told = ctx.messages;
        return ctx.log;
    }
    // Looks for the reference only, so lines of both kinds come back; tests tell them apart by
    // MODE_DATE.
    std::vector<long> Lines() { return o.Find(kTitlesTable, "REFNUM", "2014/0458"); }
    CString Title(long record, const char* field) { return o.Read(kTitlesTable, record, field); }
    long AddLine(const filetest::Values& values) { return o.Add(kTitlesTable, values); }

    std::vector<CString> told;
};

// With no file set the command only releases and shows no dialog. With a file set and the kind
// dialog cancelled the log is empty: no table was opened, and the count shows that no line was
// added.
TEST_F(TitleRegisterTest, WithoutACurrentFileOrAfterCancelNothingIsOpened) {
    shell::testing::RecordingContext ctx(id::kTitleRegisterCommand, o.doc.get());
    file::RunTitleRegisterCommand(ctx);
    EXPECT_EQ(ctx.log, Log{"release"});
    EXPECT_TRUE(ui.Dialogs().empty());

    o.doc->SetCurrentFile("2014/0458");
    EXPECT_EQ(RunCommand(-1), Log{});
    EXPECT_EQ(o.Count(kTitlesTable), 0);
}

// Follows one file through four uses: append, overwrite, append of the other kind, and a cancelled
// reopening. The record numbers and counts between the steps tell an overwrite from an append.
TEST_F(TitleRegisterTest, FirstUseShowsTheFileAndAppendsSecondUseOverwrites) {
    o.doc->SetCurrentFile("2014/0458");
    // No line exists yet, so the boxes must come from the props record.
    EXPECT_EQ(RunCommand(0, [](Dialog& d) {
                  EXPECT_EQ(d.Caption(), "Title Received Prior Settlement");
                  EXPECT_EQ(d.Text(id::kReference), "2014/0458");
                  EXPECT_EQ(d.Text(id::kAddress), "1 Old Road, PERTH");
                  EXPECT_EQ(d.Text(id::kSeller), "Old Seller");
                  EXPECT_EQ(d.Text(id::kBuyer), "Old Buyer");
                  EXPECT_EQ(d.Text(id::kLocation), "Swan");
                  EXPECT_EQ(d.Text(id::kLocationNo), "1234");
                  EXPECT_EQ(d.Text(id::kLot), "56");
                  EXPECT_EQ(d.CurSel(id::kMode), 2);
                  // Only positions 0 to 4 have a letter; any of the remaining items saves a blank
                  // MODE.
                  EXPECT_EQ(d.ItemCount(id::kMode), 8);
                  EXPECT_FALSE(d.Enabled(id::kMode));
                  EXPECT_EQ(d.Text(id::kNumber), "7890");
                  EXPECT_EQ(d.Text(id::kVolFol), "1234/567");
                  // The props record supplies no name, address lines or dates, so these boxes
                  // start empty on a first use.
                  EXPECT_EQ(d.Text(id::kReceivedFrom), "");
                  EXPECT_EQ(d.Text(id::kDateSent), "");
                  // Seventy characters against a field of sixty, to show the cut on saving.
                  d.SetText(id::kReceivedFrom, CString('N', 70));
                  // The date is typed without leading zeros, then the focus moves on and posted
                  // messages are run, so that work posted on leaving the box is finished before OK
                  // saves the line.
                  d.Type(id::kDateSent, "5/3/2024").Focus(id::kAdd1);
                  d.driver().RunPostedMessages();
              }),
              (Log{"open 19", "release"}));
    // An assertion and not an expectation, because the next line indexes the result.
    ASSERT_EQ(Lines().size(), 1u);
    const long line = Lines()[0];
    EXPECT_EQ(Title(line, "PROGID"), "VEDEDOVE");
    EXPECT_EQ(Title(line, "MODE_DATE"), "T");
    EXPECT_EQ(Title(line, "MODE"), "D");
    // The typed 5/3/2024 is read day first, as 5 March, and stored as 20240305.
    EXPECT_EQ(Title(line, "DATE_SEN"), "20240305");
    EXPECT_EQ(Title(line, "DATE_REC"), "");
    EXPECT_EQ(Title(line, "NAME"), CString('N', 60)) << "cut to the field";

    // The props record changes; the line keeps its own copy. A date emptied stores blank.
    ASSERT_TRUE(o.Write(kPropsTable, o.Find(kPropsTable, "REFNUM", "2014/0458").at(0), "VENDOR", "New Seller"));
    // DATE_LOD and DEALNUM1 belong to lodgement lines. They are planted in this prior line to
    // prove that a later save of its kind leaves them as they are.
    ASSERT_TRUE(o.Write(kTitlesTable, line, "DATE_LOD", "20240101"));
    ASSERT_TRUE(o.Write(kTitlesTable, line, "DEALNUM1", "N123"));
    // "X" is not one of the five letters, so it loads as position 5 (none) and the next save turns
    // the stored letter into a blank.
    ASSERT_TRUE(o.Write(kTitlesTable, line, "MODE", "X"));
    // The second use must read the title line and not props, hence the seller is still "Old
    // Seller" although props now says "New Seller".
    RunCommand(0, [](Dialog& d) {
        EXPECT_EQ(d.Text(id::kSeller), "Old Seller");
        EXPECT_EQ(d.Text(id::kDateSent), "05/03/2024");
        EXPECT_EQ(d.CurSel(id::kMode), kTitleModeNone);
        d.SetText(id::kDateSent, "");
    });
    // The same single record number shows that the line was overwritten and no second one
    // appended.
    ASSERT_EQ(Lines(), std::vector<long>{line});
    EXPECT_EQ(Title(line, "DATE_SEN"), "");
    EXPECT_EQ(Title(line, "MODE"), "");
    EXPECT_EQ(Title(line, "DATE_LOD"), "20240101") << "never written for this kind";
    EXPECT_EQ(Title(line, "DEALNUM1"), "N123");

    // The other kind is a line of its own, with the lodgement's boxes.
    RunCommand(1, [](Dialog& d) {
        EXPECT_EQ(d.Caption(), "Title Sent for Lodgement");
        EXPECT_EQ(d.ItemCount(id::kMode), 7);
        EXPECT_EQ(d.Text(id::kDealing1), "");
        d.SetText(id::kDealing1, "M100").SetText(id::kDealing2, "M104").SetText(id::kPostalName, "Bank of Perth");
        // Day first again: 1 February, stored as 20240201. Read month first, it would have become
        // 2 January.
        d.SetText(id::kDateLodged, "01/02/2024");
    });
    ASSERT_EQ(Lines().size(), 2u);
    // The MODE_DATE check that follows confirms that the second record found is the lodgement
    // line.
    const long lodged = Lines()[1];
    EXPECT_EQ(Title(lodged, "MODE_DATE"), "F");
    EXPECT_EQ(Title(lodged, "DEALNUM2"), "M104");
    EXPECT_EQ(Title(lodged, "DATE_LOD"), "20240201");
    EXPECT_EQ(Title(lodged, "NAME"), "Bank of Perth");
    // Reopening shows the stored dealing number and the date turned back to day first. Cancel then
    // adds no line.
    RunCommand(1, [](Dialog& d) {
        EXPECT_EQ(d.Text(id::kDealing1), "M100");
        EXPECT_EQ(d.Text(id::kDateLodged), "01/02/2024");
        d.Cancel();
    });
    EXPECT_EQ(Lines().size(), 2u);
}

// The builder's connection holds the record lock while the command saves, so the save is refused,
// the locking message is told and the stored name stays.
TEST_F(TitleRegisterTest, ARefusedLockSaysSoAndWritesNothing) {
    o.doc->SetCurrentFile("2014/0458");
    // "T" makes this the line that choice 0 finds, so the save takes the overwrite path, which
    // asks for the record's lock; an append would ask for the table's.
    const long line = AddLine({{"REFNUM", "2014/0458"}, {"MODE_DATE", "T"}, {"NAME", "Before"}});
    DATA4* other = d4open(o.Builder(), o.TablePath(kTitlesTable));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lock(other, line), 0);
    // On a refusal the log ends with "tell" and holds no "release", unlike a successful save.
    EXPECT_EQ(RunCommand(0, [](Dialog& d) { d.SetText(id::kReceivedFrom, "After"); }), (Log{"open 19", "tell"}));
    EXPECT_EQ(told, std::vector<CString>{id::kLockingMessage});
    // The other handle is closed, and its lock given up, before the name is read back.
    d4close(other);
    EXPECT_EQ(Title(line, "NAME"), "Before");
}

// With default inputs the file command is already enabled, while the list command stays disabled
// until the 0x4000 bit is set in the rights.
TEST_F(TitleRegisterTest, CommandsAreEnabledByTheirRules) {
    shell::RuleInputs in;
    EXPECT_TRUE(shell::QueryCommandState(id::kTitleRegisterCommand, in).enabled);
    EXPECT_FALSE(shell::QueryCommandState(id::kTitleRegisterScreenCommand, in).enabled);
    in.rights.NORVA_FLAG = 0x4000;
    EXPECT_TRUE(shell::QueryCommandState(id::kTitleRegisterScreenCommand, in).enabled);
}

// ---- the list ---------------------------------------------------------------------------------

class TitleListTest : public TitleRegisterTest {
protected:
    using ListScript = std::function<void(Dialog& d, COtherTitleView& list)>;
    // The list is cancelled after the script unless the script closed it, so that RunList returns.
    void OnList(const ListScript& script) {
        ui.OnDialog<COtherTitleView>([script](Dialog& d, COtherTitleView& list) {
            script(d, list);
            if (d.IsOpen()) d.Cancel();
        });
    }
    // Any OnList script must be set before this call. The context gets no openTable here, and its
    // log must hold "release" alone.
    void RunList() {
        shell::testing::RecordingContext ctx(id::kTitleRegisterScreenCommand, o.doc.get());
        file::RunTitleRegisterScreenCommand(ctx);
        EXPECT_EQ(ctx.log, Log{"release"});
    }
    // Reads the rows and not the records, so the texts come in the order shown, after any sort.
    // Items follow the columns: 0 is the reference, 1 the seller, 5 the "Sent To" text.
    static std::vector<CString> Column(COtherTitleView& list, int item) {
        std::vector<CString> texts;
        CXTPReportRows* rows = list.m_grid.GetRows();
        for (int i = 0; i < rows->GetCount(); ++i) texts.push_back(rows->GetAt(i)->GetRecord()->GetItem(item)->GetCaption(nullptr));
        return texts;
    }
};

TEST_F(TitleListTest, AnEmptyTableShowsNothingAndHasNothingToPrint) {
    // The expectations sit inside the dialog script; if the list never opened they would be
    // skipped silently, so this flag proves that they ran.
    bool ran = false;
    OnList([&](Dialog& d, COtherTitleView& list) {
        ran = true;
        EXPECT_EQ(d.Caption(), "View Title Register");
        EXPECT_EQ(list.m_grid.GetRows()->GetCount(), 0);
        EXPECT_EQ(d.ItemCount(id::kSearch), 0);
        EXPECT_FALSE(d.Visible(id::kDelete));
        EXPECT_FALSE(d.Enabled(id::kDelete));
        // Find with nothing to choose from: no message box is expected for it, while the one for
        // Print is announced just before its click.
        d.Click(id::kFind);
        d.driver().ExpectMessageBox(id::kNothingToPrint, IDOK);
        d.Click(id::kPrint);
    });
    RunList();
    EXPECT_TRUE(ran);
}

// Covers each status text once, with the lines added out of reference order so that the sorted
// display is tested too.
TEST_F(TitleListTest, RowsShowTheStatusOfEachLine) {
    AddLine({{"REFNUM", "2014/0458"}, {"MODE_DATE", "T"}, {"VENDOR", "Sam"}, {"DATE_SEN", "20240305"}});
    AddLine({{"REFNUM", "2014/0458"}, {"MODE_DATE", "F"}, {"VENDOR", "Sam"}});
    AddLine({{"REFNUM", "2014/0100"}, {"MODE_DATE", "T"}});
    AddLine({{"REFNUM", "2014/0200"}, {"MODE_DATE", "F"}, {"DATE_LOD", "20240301"}});
    AddLine({{"REFNUM", "2014/0300"}, {"MODE_DATE", "F"}, {"DATE_LOD", "20240301"}, {"DATE_REC", "20240320"}});
    // Lodged and also sent: the sent date wins, so the text is "Sent to Client" and not "Waiting
    // for LTO..".
    AddLine({{"REFNUM", "2014/0400"}, {"MODE_DATE", "F"}, {"DATE_LOD", "20240301"}, {"DATE_SEN", "20240401"}});
    OnList([&](Dialog& d, COtherTitleView& list) {
        EXPECT_EQ(Column(list, 0), (std::vector<CString>{"2014/0100", "2014/0200", "2014/0300", "2014/0400",
                                                          "2014/0458", "2014/0458"}));
        // The last two rows share a reference and differ in kind: the prior one was sent on
        // 20240305, the lodgement one has no dates at all.
        EXPECT_EQ(Column(list, 5), (std::vector<CString>{"Waiting to send..", "Waiting for LTO..",
                                                          "Received from LTO..", "Sent to Client 01/04/2024",
                                                          "Sent to Settle 05/03/2024", "Waiting to send to LTO.."}));
        // Six entries for five different references: the search box holds one per line, not one
        // per file.
        EXPECT_EQ(d.ItemCount(id::kSearch), 6);
        EXPECT_EQ(d.CurSel(id::kSearch), 0);
    });
    RunList();
}

// The search box keeps its order when the grid is sorted, so Find has to look up the row of the
// chosen line and cannot use the position in the box as a row number.
TEST_F(TitleListTest, FindFocusesTheChosenReferenceAfterASort) {
    for (const char* ref : {"2014/0100", "2014/0200", "2014/0300"}) AddLine({{"REFNUM", ref}, {"MODE_DATE", "T"}});
    OnList([&](Dialog& d, COtherTitleView& list) {
        list.m_grid.GetColumns()->GetSortOrder()->Clear();
        // FALSE sorts descending, and the new order shows only after Populate. The assertion on
        // the first row makes sure that the sort took effect before Find is tried.
        list.m_grid.GetColumns()->GetSortOrder()->Add(list.m_grid.GetColumns()->GetAt(0), FALSE);
        list.m_grid.Populate();
        ASSERT_EQ(Column(list, 0).front(), "2014/0300");
        d.Select(id::kSearch, 0).Click(id::kFind);
        ASSERT_NE(list.m_grid.GetFocusedRow(), nullptr);
        // Entry 0 is 2014/0100, which the descending sort has moved to the last of three rows,
        // index 2.
        EXPECT_EQ(list.m_grid.GetFocusedRow()->GetIndex(), 2);
        EXPECT_EQ(list.m_grid.GetFocusedRow()->GetRecord()->GetItem(0)->GetCaption(nullptr), "2014/0100");
    });
    RunList();
}

// Display is used twice on one lodgement line, first cancelled and then confirmed. The list is
// refilled both times, but only OK changes the record.
TEST_F(TitleListTest, DisplayWritesOnOkOnlyAndRefills) {
    const long line = AddLine({{"REFNUM", "2014/0458"}, {"MODE_DATE", "F"}, {"NAME", "Before"}, {"DEALNUM1", "D1"}});
    OnList([&](Dialog& d, COtherTitleView& list) {
        // Display works on the focused row, so the row is focused before each click.
        list.m_grid.SetFocusedRow(list.m_grid.GetRows()->GetAt(0));
        // A line with MODE_DATE "F" opens CTitleRegister2; one with "T" opens CTitleRegister.
        ui.OnDialog<CTitleRegister2>([](Dialog& line, CTitleRegister2&) {
            EXPECT_FALSE(line.Enabled(id::kMode));
            line.SetText(id::kPostalName, "Cancelled").Cancel();
        });
        // Changed behind the list's back after it was filled: the new seller can only appear if
        // the rows are read again, even after a Cancel.
        ASSERT_TRUE(o.Write(kTitlesTable, line, "VENDOR", "Seen after refill"));
        d.Click(id::kDisplay);
        EXPECT_EQ(Column(list, 1), std::vector<CString>{"Seen after refill"});
        EXPECT_EQ(o.Read(kTitlesTable, line, "NAME"), "Before");

        list.m_grid.SetFocusedRow(list.m_grid.GetRows()->GetAt(0));
        ui.OnDialog<CTitleRegister2>([](Dialog& line, CTitleRegister2&) {
            EXPECT_EQ(line.Text(id::kDealing1), "D1");
            line.SetText(id::kPostalName, "After").SetText(id::kDealing2, "D9").SetText(id::kDateSent, "01/04/2024");
            line.Ok();
        });
        d.Click(id::kDisplay);
        // The date typed in the dialog is stored as 20240401 and comes back day first in the
        // status text.
        EXPECT_EQ(Column(list, 5), std::vector<CString>{"Sent to Client 01/04/2024"});
    });
    RunList();
    EXPECT_EQ(o.Read(kTitlesTable, line, "NAME"), "After");
    EXPECT_EQ(o.Read(kTitlesTable, line, "DEALNUM2"), "D9");
    EXPECT_EQ(o.Count(kTitlesTable), 1);
}

// A row remembers the reference and kind of its line. The test breaks the match once before the
// dialog opens and once while it is open, and both times the message must come and the name stay.
TEST_F(TitleListTest, DisplayOfALineChangedElsewhereRefillsAndSaysSo) {
    const long first = AddLine({{"REFNUM", "2014/0100"}, {"MODE_DATE", "T"}, {"NAME", "First"}});
    OnList([&](Dialog& d, COtherTitleView& list) {
        list.m_grid.SetFocusedRow(list.m_grid.GetRows()->GetAt(0));
        // Another workstation's purge puts another line at the row's record number.
        ASSERT_TRUE(o.Write(kTitlesTable, first, "REFNUM", "2014/0999"));
        // No line dialog is scripted for this click: the mismatch has to be noticed before one
        // opens. The list is then refilled with the reference now stored.
        d.driver().ExpectMessageBox(id::kChangedMessage, IDOK);
        d.Click(id::kDisplay);
        EXPECT_EQ(Column(list, 0), std::vector<CString>{"2014/0999"});

        // Changed while the line dialog was open: nothing written.
        list.m_grid.SetFocusedRow(list.m_grid.GetRows()->GetAt(0));
        ui.OnDialog<CTitleRegister>([&](Dialog& line, CTitleRegister&) {
            // The reference still matches here and only the kind differs, so the check before
            // writing must compare both.
            ASSERT_TRUE(o.Write(kTitlesTable, first, "MODE_DATE", "F"));
            line.SetText(id::kReceivedFrom, "Overwritten").Ok();
        });
        d.driver().ExpectMessageBox(id::kChangedMessage, IDOK);
        d.Click(id::kDisplay);
    });
    RunList();
    EXPECT_EQ(o.Read(kTitlesTable, first, "NAME"), "First");
}

// Add starts from the current file's data but saves under the reference typed in the dialog. Yes
// to the question gives a line received prior to settlement, No a lodgement line.
TEST_F(TitleListTest, AddEditsTheCurrentFilesLineUnderTheTypedReference) {
    o.doc->SetCurrentFile("2014/0458");
    OnList([&](Dialog& d, COtherTitleView& list) {
        ui.OnDialog<CTitleRegister>([](Dialog& line, CTitleRegister&) {
            EXPECT_EQ(line.Text(id::kSeller), "Old Seller");
            // Mode can be changed in Add, whereas it is disabled in the command's dialog and in
            // Display.
            EXPECT_TRUE(line.Enabled(id::kMode));
            line.Type(id::kReference, "2014/0460").Type(id::kSeller, "Typed Seller").Ok();
        });
        d.driver().ExpectMessageBox(id::kAddQuestion, IDYES);
        d.Click(id::kAdd);
        EXPECT_EQ(Column(list, 0), std::vector<CString>{"2014/0460"});
        EXPECT_EQ(Column(list, 1), std::vector<CString>{"Typed Seller"});

        // No: the lodgement line, refused while another user holds the table.
        DATA4* other = d4open(o.Builder(), o.TablePath(kTitlesTable));
        ASSERT_NE(other, nullptr);
        // No lodgement line exists yet, so saving would append, which needs the table's lock. The
        // builder's connection holds that lock, so the save is refused.
        ASSERT_EQ(d4lockAll(other), 0);
        ui.OnDialog<CTitleRegister2>([](Dialog& line, CTitleRegister2&) { line.Ok(); });
        // Both boxes are announced before the click, in the order they appear: the question first,
        // the refusal after OK in the line dialog.
        d.driver().ExpectMessageBox(id::kAddQuestion, IDNO);
        d.driver().ExpectMessageBox(id::kLockingMessage, IDOK);
        d.Click(id::kAdd);
        d4close(other);
    });
    RunList();
    const std::vector<long> lines = o.Find(kTitlesTable, "REFNUM", "2014/0460");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(o.Read(kTitlesTable, lines[0], "MODE_DATE"), "T");
    // One line in the whole table: the refused lodgement line left no record behind, and nothing
    // was saved under 2014/0458.
    EXPECT_EQ(o.Count(kTitlesTable), 1);
}

// Two lines with different fields filled, one of each kind, so that a dropped row or a swapped
// column would show in the PDF text or the CSV.
TEST_F(TitleListTest, PrintAndSaveCsvHoldEveryRow) {
    // Set up before Print, so that the call carrying the PDF's path is recorded.
    gridtest::ServiceRecorder services;
    AddLine({{"REFNUM", "2014/0100"}, {"MODE_DATE", "T"}, {"VENDOR", "Ann Able"}, {"PROPADD", "1 First St"}});
    AddLine({{"REFNUM", "2014/0200"}, {"MODE_DATE", "F"}, {"PURCHASER", "Bo Baker"}, {"VOLFOLNUM", "12/34"}});
    const std::string csv = o.office.home.path("titles.csv");
    // Answers the file dialog with the test's own path, turned from the native form into the one
    // the program uses.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        r.result = {CString(win::fromNativePath(csv).c_str())};
        return true;
    });
    OnList([&](Dialog& d, COtherTitleView&) {
        d.Click(id::kPrint);
        d.driver().ExpectMessageBox("Saved Grid to CSV File", IDOK);
        d.Click(id::kSaveCsv);
    });
    RunList();
    ASSERT_FALSE(services.calls.empty());
    const CString pdf = services.calls.back().path.c_str();
    // Only the start of the file name is compared; the rest is left open.
    EXPECT_EQ(pdf.Left(CString("T:\\scratch\\TitleRegister_").GetLength()), "T:\\scratch\\TitleRegister_");
    const std::string text = pdftest::pdfText(GridReportNativePath(pdf));
    // The printed heading says "Buyer" where the CSV heading says "Purchaser".
    for (const char* word : {"Title Register", "Ref #", "Seller", "Buyer", "Address", "Vol/Folio", "Sent To",
                             "2014/0100", "Ann Able", "1 First St", "Waiting to send..", "2014/0200", "Bo Baker",
                             "12/34", "Waiting to send to LTO..", "End Report"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    // Finding the closing words is not enough; they must come after the text of the last row.
    EXPECT_GT(text.find("End Report"), text.find("Waiting to send to LTO.."));
    // Binary mode keeps the "\r\n" line ends as written, so they can be compared.
    std::ifstream in(csv, std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    // The whole file is compared: every cell is quoted, empty ones too, and each line ends with a
    // comma before its line end.
    EXPECT_EQ(file.str(),
              "\"Ref #\",\"Seller\",\"Purchaser\",\"Address\",\"Vol/Folio\",\"Sent To\",\r\n"
              "\"2014/0100\",\"Ann Able\",\"\",\"1 First St\",\"\",\"Waiting to send..\",\r\n"
              "\"2014/0200\",\"\",\"Bo Baker\",\"\",\"12/34\",\"Waiting to send to LTO..\",\r\n");
}

}  // namespace
