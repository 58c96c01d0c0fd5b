// The archive list and the archive entry sheet as a user works them: the search on each
// field (capitals, literal text, deleted records), the rows, the remembered row, Save CSV,
// the sheet's boxes, and the command from the ribbon.
#include "archive/tests/archive_run_office.h"
#include "archive/ui/archive_list.h"
#include "archive/ui/install.h"

#include "controls/grid_report/list_dialogs.h"
#include "core/table_access.h"

#include "platform/mfc/testing/ui_driver.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

namespace {

using namespace archivetest;
using mfc::testing::Dialog;
namespace entry = archive::entry;

// Works the archive list and the entry sheet through a UI driver, against rows written to table 30
// by AddEntry. Refs, GridRefs and Cell turn search hits and grid rows into plain text that the
// tests compare. A dialog runs inside DoModal or a command, so its OnDialog handler is registered
// beforehand, does the checks while the dialog is open and must close it. The clock, tables,
// message recorder and sessions come from the base fixture.
class ArchiveListTest : public ArchiveOfficeTest {
protected:
    void SetUp() override {
        ArchiveOfficeTest::SetUp();
        archive::InstallServices();
    }
    // The reference is stored as its padded key, so 26/0050 carries two trailing spaces. CONVEY is
    // JB on each entry, which makes a search for JB find all the live ones. A deleted entry stays
    // in the file with its deletion mark.
    void AddEntry(const char* ref, const char* vendor, const char* purchaser, const char* address = "1 Hay St",
                  bool deleted = false, std::vector<std::pair<const char*, CString>> more = {}) {
        std::vector<std::pair<const char*, CString>> values = {{"REFNUM", trust::ReferenceKey(ref)},
                                                               {"VENDOR", vendor},
                                                               {"PURCHASER", purchaser},
                                                               {"PROPADD", address},
                                                               {"CONVEY", "JB"}};
        values.insert(values.end(), more.begin(), more.end());
        office.AddRow(30, values, deleted);
    }
    // Five entries, one of them deleted, added out of reference order.
    void AddEntries() {
        // Each entry has a part to play. SMITH stands in capitals as a vendor here and in mixed
        // case as a purchaser in 26/0002, so one search must cover both fields and ignore
        // capitals. 26/0001 has no names, 26/0004 would match but is deleted, and the address of
        // 26/0005 holds quotes and an .OR. that would break a filter expression built by plain
        // pasting.
        AddEntry("26/0003", "SMITH J", "Brown");
        AddEntry("26/0001", "", "");
        AddEntry("26/0002", "Jones", "Smith A");
        AddEntry("26/0004", "Smith Deleted", "", "1 Hay St", true);
        AddEntry("26/0005", "Lee", "Ng", "Unit AB\" .OR. \"X Hay St");
    }
    // Keeps the order of the hits, so comparing the result also checks the sorting; only the key's
    // padding is dropped.
    static std::vector<std::string> Refs(const std::vector<archive::CArchiveDataList>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(std::string(CString(h.m_reference).Trim()));
        return out;
    }
    // Reads item 0 of each record, the reference, in the order the rows are shown.
    static std::vector<std::string> GridRefs(CArchiveList& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.m_grid.GetRows()->GetCount(); ++i) {
            auto* item = dynamic_cast<CXTPReportRecordItemText*>(list.m_grid.GetRows()->GetAt(i)->GetRecord()->GetItem(0));
            out.push_back(std::string(CString(item->GetValue()).Trim()));
        }
        return out;
    }
    static CString Cell(CArchiveList& list, int row, int item) {
        auto* text =
            dynamic_cast<CXTPReportRecordItemText*>(list.m_grid.GetRows()->GetAt(row)->GetRecord()->GetItem(item));
        // An item that is not text gives an empty string, so the comparison fails instead of the
        // test crashing.
        return text ? text->GetValue() : CString();
    }
    mfc::testing::UiDriver ui;
};

TEST_F(ArchiveListTest, TheSearchTakesItsTextLiterallyOnEachField) {
    AddEntries();
    auto doc = Session();
    TableHandle index;
    // One open table serves all the cases, so a filter left behind by one search would show up in
    // the next.
    ASSERT_TRUE(OpenIndexedTable(*doc, index, 30, 12));
    struct Case {
        int field;
        const char* text;
        std::vector<std::string> refs;
    };
    // The full answer is four references, not five, because 26/0004 is deleted. The address text
    // with .T. in it would match every record if it were pasted into a quoted expression; taken
    // literally it is in no address, so the answer is empty.
    const Case cases[] = {
        {archive::kSearchReference, "", {"26/0001", "26/0002", "26/0003", "26/0005"}},
        {archive::kSearchReference, "26/000", {"26/0001", "26/0002", "26/0003", "26/0005"}},
        {archive::kSearchBuyerSeller, "SMITH", {"26/0002", "26/0003"}},
        {archive::kSearchAddress, "AB\" .OR. \"X", {"26/0005"}},
        {archive::kSearchAddress, "\" .OR. .T. .OR. \"", {}},
        {archive::kSearchConveyancer, "JB", {"26/0001", "26/0002", "26/0003", "26/0005"}},
        {archive::kSearchConveyancer, "ZZ", {}},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        std::vector<archive::CArchiveDataList> hits;
        archive::SearchArchiveIndex(index.get(), c.field, c.text, hits);
        EXPECT_EQ(Refs(hits), c.refs) << c.field << " " << c.text;
        // The not-archived message must come exactly once when nothing is found and not at all
        // otherwise, which is why the recorder is cleared for each case.
        EXPECT_EQ(boxes.Texts(), c.refs.empty() ? std::vector<CString>{archive::kNotArchivedMessage}
                                                : std::vector<CString>{})
            << c.text;
    }
}

TEST_F(ArchiveListTest, TheListSearchesRemembersTheOpenedRowAndSavesItsGrid) {
    AddEntries();
    // Enough rows that the remembered one lies below the first screen.
    for (int i = 10; i < 60; ++i) {
        CString ref;
        ref.Format("26/%04d", i);
        AddEntry(ref, "Other", "Other");
    }
    auto doc = Session();
    const std::string csv = office.office.home.path("list.csv");
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        // The file dialog answers with a program path, while the test later reads the file by its
        // native one.
        r.result = {CString(win::fromNativePath(csv).c_str())};
        return true;
    });
    int sheets = 0;
    // The sheet opens from inside the list's double click, so its handler has to be in place
    // before the list runs.
    ui.OnDialog<CArchiveEntrySheet>([&](Dialog& d, CArchiveEntrySheet& sheet) {
        ++sheets;
        Dialog page(&sheet.m_page1, d.driver());
        EXPECT_EQ(page.Text(entry::kReference), "26/0050  ");
        d.Cancel();
    });
    ui.OnDialog<CArchiveList>([&](Dialog& d, CArchiveList& list) {
        EXPECT_EQ(d.Caption(), "Archive List");
        EXPECT_EQ(list.m_grid.GetColumns()->GetCount(), 4);
        EXPECT_EQ(d.ItemCount(archive::kListSearchOn), 4);
        // Choosing a field empties the text.
        d.Type(archive::kListSearch, "something");
        d.Select(archive::kListSearchOn, 3);
        EXPECT_EQ(d.Text(archive::kListSearch), "");
        d.Type(archive::kListSearch, "smith");
        d.Click(archive::kListFind);
        // Lower-case text finds both "Smith A" and "SMITH J"; the deleted 26/0004 stays out.
        EXPECT_EQ(GridRefs(list), (std::vector<std::string>{"26/0002", "26/0003"}));
        // Row 0 is 26/0002, shown with the vendor first and the purchaser second.
        EXPECT_EQ(Cell(list, 0, 3), "Jones - Smith A");
        // Every record on an empty reference search; empty names show " - ".
        d.Select(archive::kListSearchOn, 0);
        d.Click(archive::kListFind);
        // Four live entries from AddEntries and the fifty from 26/0010 to 26/0059 make 54.
        ASSERT_EQ(list.m_grid.GetRows()->GetCount(), 54);
        EXPECT_EQ(Cell(list, 0, 3), " - ");
        EXPECT_EQ(list.m_grid.GetRows()->GetAt(0)->GetRecord()->GetItem(1)->GetItemData(), 0u);
        // A double click opens the sheet on that row and remembers it.
        CXTPReportRow* row = list.m_grid.GetRows()->GetAt(44);
        list.m_grid.SendMessageToParent(row, row->GetRecord()->GetItem(0), list.m_grid.GetColumns()->GetAt(0),
                                        NM_DBLCLK);
        EXPECT_EQ(sheets, 1);
        EXPECT_EQ(list.m_remembered, "26/0050  ");
        // Back to the top first, so that the scrolling checked below can only come from the new
        // search.
        list.m_grid.SetTopRow(0);
        d.Click(archive::kListFind);
        EXPECT_EQ(list.m_notedRow, 44);
        EXPECT_GT(list.m_grid.GetTopRowIndex(), 0);  // scrolled down to it
        EXPECT_LE(list.m_grid.GetTopRowIndex(), 44);
        // The answer must be queued before the click, since the box comes up while the click is
        // being handled.
        d.driver().ExpectMessageBox("Saved Grid to CSV File", IDOK);
        d.Click(archive::kListSaveCsv);
        d.Cancel();
    });
    CArchiveList list(*doc);
    list.DoModal();
    const std::string saved = ReadFile(csv);
    // Position 0 means the file starts with the headings. Each one is quoted and followed by a
    // comma, the last included.
    EXPECT_EQ(saved.find("\"Ref #\",\"Convey\",\"Address\",\"Seller - Buyer Name\","), 0u) << saved;
    EXPECT_NE(saved.find("\"JB\",\"1 Hay St\",\"Jones - Smith A\","), std::string::npos) << saved;
    EXPECT_EQ(saved.find("26/0004"), std::string::npos);
}

TEST_F(ArchiveListTest, ADialogTallerThanThreeQuartersKeepsItsSize) {
    auto doc = Session();
    // Three quarters of 200 is 150, less than the dialog needs, so it stays taller than that.
    // Three quarters of 4000 is 3000, and the dialog grows to exactly this height.
    for (int height : {200, 4000}) {
        SetMainWindowClientHeight(height);
        CRect shown;
        ui.OnDialog<CArchiveList>([&](Dialog& d, CArchiveList& list) {
            list.GetWindowRect(&shown);
            d.Cancel();
        });
        CArchiveList list(*doc);
        list.DoModal();
        if (height == 200) EXPECT_GT(shown.Height(), 150);
        else EXPECT_EQ(shown.Height(), 3000);
    }
    // The height is set outside the fixture, so it is put back lest 4000 carry over into later
    // tests.
    SetMainWindowClientHeight(0);
}

TEST_F(ArchiveListTest, TheSheetShowsTheEntryReadOnlyWithItsCompanies) {
    // Three companies for three look-ups: HARC is live and gives its name, GONE is deleted and
    // must give none, and AG12 must not be taken for the entry's code AG, as a match on the start
    // of the key would do.
    office.AddRow(0, {{"CODE", "HARC"}, {"NAME", "Agency One"}});
    office.AddRow(0, {{"CODE", "GONE"}, {"NAME", "Gone Pty"}}, true);
    office.AddRow(0, {{"CODE", "AG12"}, {"NAME", "Agency Twelve"}});
    AddEntry("26/0007", "Seller", "Buyer", "9 Murray St", false,
             {{"SETTFEES", "1000"}, {"SETTGST", "100"}, {"DATECANC", ""}, {"OPENDATE", "20250105"},
              {"DISKNUM", "0"}, {"FROMCOMP", "HARC"}, {"V_REALCOMP", "GONE"}, {"P_REALCOMP", "AG"},
              {"V_REALNAME", "Rep"}, {"SALEPRICE", "500000"}});
    AddEntry("26/0008", "Seller", "Buyer", "9 Murray St", true);
    auto doc = Session();
    // Taken once all rows are written, to show at the end that opening and loading sheets changed
    // no data file.
    const auto before = DataFiles();
    bool shown = false;
    ui.OnDialog<CArchiveEntrySheet>([&](Dialog& d, CArchiveEntrySheet& sheet) {
        shown = true;
        EXPECT_EQ(d.Caption(), "Archive Entry");
        Dialog one(&sheet.m_page1, d.driver());
        EXPECT_EQ(one.Text(entry::kSettFee), "1000.00");
        EXPECT_EQ(one.Text(entry::kSettGst), "100.00");
        // The total is worked out as 1000 + 100. The agent's fee was not set on the entry and
        // shows as 0.00, while the empty cancellation date shows as nothing.
        EXPECT_EQ(one.Text(entry::kSettTotal), "1100.00");
        EXPECT_EQ(one.Text(entry::kAgentFee), "0.00");
        EXPECT_EQ(one.Text(entry::kAgentTotal), "0.00");
        EXPECT_EQ(one.Text(entry::kCancelled), "");
        EXPECT_EQ(one.Text(entry::kOpened), "05/01/2025");
        EXPECT_EQ(one.Text(entry::kDiskNumber), "0");
        EXPECT_EQ(CString(one.Text(entry::kAddress)).Trim(), "9 Murray St");
        // No box takes typing.
        one.Type(entry::kSettFee, "5");
        EXPECT_EQ(one.Text(entry::kSettFee), "1000.00");
        ASSERT_TRUE(sheet.SetActivePage(1));
        Dialog two(&sheet.m_page2, d.driver());
        EXPECT_EQ(CString(two.Text(entry::kFromCompName)).Trim(), "Agency One");
        // The code stays visible even though its company is deleted; only the name beside it is
        // blank.
        EXPECT_EQ(CString(two.Text(entry::kVRealComp)).Trim(), "GONE");
        EXPECT_EQ(two.Text(entry::kVRealCompName), "");
        EXPECT_EQ(two.Text(entry::kPRealCompName), "");  // "AG" is no company
        EXPECT_EQ(CString(two.Text(entry::kVRealName)).Trim(), "Rep");
        EXPECT_EQ(two.Text(entry::kReference), "26/0007  ");
        d.Ok();
    });
    CArchiveEntrySheet sheet(*doc);
    // The entry is loaded before the sheet has a window, and the boxes show it once the sheet
    // opens.
    sheet.LoadEntry(trust::ReferenceKey("26/0007"));
    sheet.DoModal();
    EXPECT_TRUE(shown);
    // An unknown reference fills nothing.
    CArchiveEntrySheet empty(*doc);
    // The page's texts can be checked without showing the sheet, because LoadEntry fills them
    // directly.
    empty.LoadEntry(trust::ReferenceKey("26/0099"));
    EXPECT_TRUE(empty.m_page1.m_texts.empty());
    // Nor does one whose index row a de-archive deleted.
    CArchiveEntrySheet gone(*doc);
    gone.LoadEntry(trust::ReferenceKey("26/0008"));
    EXPECT_TRUE(gone.m_page1.m_texts.empty());
    // The session is closed before the comparison, so anything it still held back would have
    // reached the files.
    doc.reset();
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(ArchiveListTest, TheCommandOpensTheListAndAMissingIndexIsSaid) {
    // Default inputs grant no particular right, so the search is open to a user without any.
    EXPECT_TRUE(shell::QueryCommandState(ID_ARCHIVE_SEARCH, shell::RuleInputs{}).enabled);
    auto doc = Session();
    shell::testing::RecordingContext ctx(ID_ARCHIVE_SEARCH, doc.get());
    ui.OnDialog<CArchiveList>([&](Dialog& d, CArchiveList& list) {
        EXPECT_TRUE(list.m_index);
        d.Cancel();
    });
    EXPECT_TRUE(shell::RunCommand(ctx, shell::RuleInputs{}));
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"release"}));

    // The first list is closed by now, so the next one has to open the index again in the same
    // session and finds its table gone.
    std::filesystem::remove(office.Native(office.office.dataDir + "\\vededove\\prarchiv.dbf"));
    boxes.Clear();
    ui.OnDialog<CArchiveList>([&](Dialog& d, CArchiveList& list) {
        EXPECT_FALSE(list.m_index);
        // Find must cope with an index that did not open: the grid stays empty and the dialog
        // stays usable.
        d.Click(archive::kListFind);
        EXPECT_EQ(list.m_grid.GetRows()->GetCount(), 0);
        d.Cancel();
    });
    CArchiveList list(*doc);
    list.DoModal();
    const std::vector<CString> texts = boxes.Texts();
    // Only the last message is fixed; what comes before it is merely required to exist.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 1], archive::kCannotOpenArchiveMessage);
}

}  // namespace
