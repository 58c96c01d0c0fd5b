// The de-archive from the archive tables: the round trip with the archive run, the refusals
// (already live, an incomplete archive, tables held elsewhere), stale live records, the order
// of restored transactions, old notes, a crash inside the transaction, an engine error, and
// the list's De-Archive button.
#include "archive/de_archive.h"
#include "archive/tests/archive_run_office.h"
#include "archive/ui/archive_list.h"
#include "archive/ui/install.h"

#include "core/notes_memo.h"
#include "core/table_access.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/win/paths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace archivetest;

// Many tests here take a copy of the data files before the call and compare it afterwards, so a
// refusal has to leave the data as it was and not merely return the right outcome.
class DeArchiveTest : public ArchiveOfficeTest {
protected:
    void SetUp() override {
        ArchiveOfficeTest::SetUp();
        // The window layer's application before the run's printing would make a bare one.
        mfc::ui::ensureApplication();
        archive::InstallServices();
        // Both the live property table and its archive twin, 56, get the INACTIVE flag, so the
        // tests can follow it through the archive and back.
        for (int table : {int(kPropsTable), 56}) AddFields(table, {{"INACTIVE", 'L', 1}});
    }
    // Each call opens its own session, as a user starting afresh would. Disk number 0 restores
    // from the archive tables, and another number asks for that disk and its folder. The index
    // handle is declared after the session and so closes before it; the request merely borrows its
    // pointer, which must stay open until DeArchive returns.
    archive::DeArchiveOutcome DeArchiveRef(const char* ref, int disk = 0) {
        auto doc = Session();
        TableHandle index;
        EXPECT_TRUE(OpenIndexedTable(*doc, index, 30, 12));
        archive::DeArchiveRequest request;
        request.reference = trust::ReferenceKey(ref);
        request.diskNumber = disk;
        request.index = index.get();
        request.structuresCollected = &collected;
        // Five units per character replace a real text measurement, so the wrapping of notes does
        // not depend on a font.
        request.width = [](const CString& t) { return 5 * t.GetLength(); };
        request.chooseFolder = [this] { return chosen; };
        return archive::DeArchive(*doc, request);
    }
    // The live rows of the reference without the fields named, sorted.
    std::vector<Row> Live(int table, const char* ref, std::initializer_list<const char*> without = {}) {
        std::vector<Row> out;
        // The row is a copy, so erasing fields from it does not affect the table.
        for (Row r : RowsOf(office, table, ref)) {
            if (r.at("*DELETED") != "0") continue;
            for (const char* name : without) r.erase(name);
            out.push_back(r);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Puts the reference in front of the given values in its stored key form, the same form the
    // request uses to find the file.
    void AddTwin(int table, const char* ref, std::vector<std::pair<const char*, CString>> values = {}) {
        values.insert(values.begin(), {"REFNUM", trust::ReferenceKey(ref)});
        office.AddRow(table, values);
    }
    // An archived file made in the twins directly, with its index record.
    void AddArchivedFile(const char* ref, bool withLedger = true) {
        AddTwin(56, ref, {{"VENDOR", "Old Seller"}, {"INACTIVE", "T"}, {"DEVLOPER", "Dev Co"},
                          {"NOTES", "12/03/1998 10:15:00 (JB) - File Opened\r\n"}});
        AddTwin(58, ref, {{"SALEPRICE", "250000"}});
        AddTwin(55, ref, {{"DATEASET", "19980601"}});
        AddTwin(54, ref);
        if (withLedger) AddTwin(60, ref, {{"CLOSINGBAL", "0"}});
        office.AddRow(30, {{"REFNUM", trust::ReferenceKey(ref)}, {"DISKNUM", "0"}});
    }
    // The request gets a pointer to this flag. The disk tests expect it to be true once the
    // layouts have been read.
    bool collected = false;
    // What the folder chooser returns. An empty string is a cancelled choice.
    CString chosen;
};

// The de-archive changes these fields on purpose: it adds a note, sets INACTIVE to F and empties
// DEVLOPER. They are left out of the before-and-after comparison and checked separately.
const std::initializer_list<const char*> kChanged = {"NOTES", "INACTIVE", "DEVLOPER"};

TEST_F(DeArchiveTest, AFileArchivedByTheRunComesBackAsItWas) {
    AddTwoFiles();
    // Both fields start with values that the de-archive must reset, so the later checks for "F"
    // and an empty string prove something.
    SetField(kPropsTable, "26/0001", "DEVLOPER", "Dev Co");
    SetField(kPropsTable, "26/0001", "INACTIVE", "T");
    office.AddRow(kPurchTable, {{"REFNUM", trust::ReferenceKey("26/0001")}, {"NAME", "Buyer One"}});
    office.AddRow(kVendorTable, {{"REFNUM", trust::ReferenceKey("26/0001")}, {"NAME", "Seller One"}});
    office.AddRow(kBalanceTable, {{"REFNUM", trust::ReferenceKey("26/0001")}});
    const int tables[] = {kPropsTable,    kCondsTable, kRatesTable,  kLedgersTable,
                          kTransactTable, kPurchTable, kVendorTable, kBalanceTable};
    std::map<int, std::vector<Row>> before;
    for (int t : tables) before[t] = Live(t, "26/0001", kChanged);
    {
        // The inner block ends this session before DeArchiveRef opens its own.
        auto doc = Session();
        std::vector<CArchiveData> list = Candidates(*doc);
        boxes.Answer(IDYES);
        boxes.Answer(IDYES);
        ASSERT_EQ(archive::RunArchive(*doc, list, {}).archived, 2);
    }
    // The live row must be gone first. Otherwise the comparison below could pass on records that
    // were never moved.
    ASSERT_TRUE(Live(kPropsTable, "26/0001").empty());
    boxes.Clear();
    EXPECT_EQ(DeArchiveRef("26/0001"), archive::DeArchiveOutcome::Completed);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{archive::kDeArchiveCompleted});
    for (int t : tables) EXPECT_EQ(Live(t, "26/0001", kChanged), before[t]) << TableCatalog[t];
    const std::vector<Row> props = Live(kPropsTable, "26/0001");
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0].at("INACTIVE"), "F");
    EXPECT_EQ(props[0].at("DEVLOPER"), "");
    const std::vector<MemoNoteEntry> notes = ParseNotes(props[0].at("NOTES").c_str());
    ASSERT_EQ(notes.size(), 2u);  // the run's "File Archived", then ours
    // In a parsed note, field 5 is the text, 4 the type letter, 3 the date as year, month and day,
    // and 1 the initials.
    EXPECT_EQ(notes[1].fields[5], "File De-Archived");
    EXPECT_EQ(notes[1].fields[4], "D");
    EXPECT_EQ(notes[1].fields[3], "20260210");
    // The twins' copies are marked deleted, the index record is gone, the other file stays.
    for (int twin : {56, 55, 58, 60, 61}) {
        // RowsOf also returns rows marked deleted, while Live drops them. Rows in the first and
        // none in the second mean that the copies were marked and not removed from the table.
        EXPECT_FALSE(RowsOf(office, twin, "26/0001").empty()) << twin;
        EXPECT_TRUE(Live(twin, "26/0001").empty()) << twin;
    }
    EXPECT_TRUE(Live(30, "26/0001").empty());
    EXPECT_EQ(Live(30, "26/0002").size(), 1u);
    EXPECT_EQ(Live(56, "26/0002").size(), 1u);

    // Again from the same list: refused, nothing changes.
    const auto after = DataFiles();
    boxes.Clear();
    // The index record is gone by now, but a list on the screen can still show the row. The second
    // try must stop at the live record and not restore the file twice.
    EXPECT_EQ(DeArchiveRef("26/0001"), archive::DeArchiveOutcome::NotStarted);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{archive::kAlreadyDeArchivedMessage});
    EXPECT_EQ(DataFiles(), after);
}

TEST_F(DeArchiveTest, AnArchiveWithoutItsLedgerIsRefusedUnchanged) {
    AddArchivedFile("26/0009", false);
    const auto before = DataFiles();
    EXPECT_EQ(DeArchiveRef("26/0009"), archive::DeArchiveOutcome::NotStarted);
    // The reference appears in its key form, padded to nine characters: "26/0009" has seven, so
    // two spaces of padding and the space of the sentence stand before "is".
    EXPECT_EQ(boxes.Texts(),
              std::vector<CString>{"De-archive failed as 26/0009   is missing from Ledger. Contact Ferrowin"});
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(DeArchiveTest, StaleLiveRecordsGoAndTransactionsComeBackInOrderWithTheirNotesConverted) {
    AddArchivedFile("26/0008");
    AddTwin(57, "26/0008", {{"NAME", "New A"}});
    AddTwin(57, "26/0008", {{"NAME", "New B"}});
    // The transactions are stored as 3, 1, 2 so that the right order cannot come from copying the
    // rows as they lie.
    for (const char* n : {"3", "1", "2"}) AddTwin(61, "26/0008", {{"TRANSNUM", n}, {"AMOUNT", "1"}});
    // A live buyer left over for this reference. It must go, or the restored file would have three
    // buyers instead of two.
    office.AddRow(kPurchTable, {{"REFNUM", trust::ReferenceKey("26/0008")}, {"NAME", "Left Behind"}});
    EXPECT_EQ(DeArchiveRef("26/0008"), archive::DeArchiveOutcome::Completed);
    std::vector<std::string> buyers;
    for (const Row& r : Live(kPurchTable, "26/0008")) buyers.push_back(r.at("NAME"));
    EXPECT_EQ(buyers, (std::vector<std::string>{"New A", "New B"}));
    std::vector<std::string> order;
    // RowsOf is used because Live would sort the rows and hide the order in which they were
    // written.
    for (const Row& r : RowsOf(office, kTransactTable, "26/0008")) order.push_back(r.at("TRANSNUM"));
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3"}));
    const std::vector<Row> props = Live(kPropsTable, "26/0008");
    ASSERT_EQ(props.size(), 1u);
    const std::vector<MemoNoteEntry> notes = ParseNotes(props[0].at("NOTES").c_str());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].fields[4], "O");
    EXPECT_EQ(notes[0].fields[1], "JB");
    // The old text "12/03/1998" is read day first, so it becomes 12 March. The words "File Opened"
    // give the note its type O.
    EXPECT_EQ(notes[0].fields[3], "19980312");
    EXPECT_EQ(notes[1].fields[4], "D");
    EXPECT_EQ(RowsOf(office, 56, "26/0008").at(0).at("NOTES"), "");  // the twin's old text is emptied
}

TEST_F(DeArchiveTest, ATableHeldElsewhereStopsItUnchanged) {
    AddArchivedFile("26/0008");
    const auto before = DataFiles();
    {
        // The lock is held on one archive table only, yet it has to stop the whole de-archive
        // before anything is written. The inner block releases it before the files are compared.
        TableHolder holder(office.Native(office.office.dataDir + "\\archive\\aledgers.dbf"), TableHolder::LockAll);
        ASSERT_TRUE(holder.ok());
        EXPECT_EQ(DeArchiveRef("26/0008"), archive::DeArchiveOutcome::NotStarted);
    }
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{archive::kDeArchiveLockMessage});
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(DeArchiveTest, AFailedCommitIsSaidAndLeavesTheFileArchived) {
    AddArchivedFile("26/0008");
    const auto before = DataFiles();
    // The replaced commit reports an engine error after the records have been written in the
    // transaction. The equal files at the end show that those writes were taken back. The earlier
    // function is restored for the tests that follow.
    const archive::CommitFunction previous = archive::SetDeArchiveCommit([](CODE4*) { return -1; });
    EXPECT_EQ(DeArchiveRef("26/0008"), archive::DeArchiveOutcome::Failed);
    archive::SetDeArchiveCommit(previous);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{archive::kCommitErrorMessage});
    EXPECT_EQ(DataFiles(), before);
}

// Killed at an engine step inside the transaction: after recovery the file is wholly
// archived or wholly live.
struct DeArchiveCrash {
    const char* name;
    // The engine step at which the process is killed; occurrence says at which pass through that
    // step.
    const char* step;
    int occurrence;
    // The side on which the file must be found after recovery: true for the live tables, false for
    // the archive.
    bool live;
};

class DeArchiveCrashTest : public DeArchiveTest, public ::testing::WithParamInterface<DeArchiveCrash> {};

TEST_P(DeArchiveCrashTest, LeavesTheFileWhole) {
    const DeArchiveCrash& c = GetParam();
    AddArchivedFile("26/0008");
    AddTwin(57, "26/0008", {{"NAME", "New A"}});
    for (const char* n : {"2", "1"}) AddTwin(61, "26/0008", {{"TRANSNUM", n}, {"AMOUNT", "1"}});
    // The request is built here, not through DeArchiveRef, because arm() has to be called between
    // opening the tables and starting the de-archive. That way the kill falls inside the
    // de-archive and not in the preparation.
    const std::vector<int> codes = RunKilledAt(c.step, c.occurrence, [&](const std::function<void()>& arm) {
        auto doc = Session();
        TableHandle index;
        OpenIndexedTable(*doc, index, 30, 12);
        archive::DeArchiveRequest request;
        request.reference = trust::ReferenceKey("26/0008");
        request.index = index.get();
        request.width = [](const CString& t) { return 5 * t.GetLength(); };
        arm();
        archive::DeArchive(*doc, request);
    });
    // 128 plus the signal number is the usual exit code of a killed process, 137 for SIGKILL. A
    // run that never reached the step would end with another code, so a case cannot pass without
    // its crash.
    ASSERT_EQ(codes, std::vector<int>{128 + SIGKILL});
    { auto doc = Session(); TableHandle index; OpenIndexedTable(*doc, index, 30, 12); }  // recovery
    // One side must hold everything and the other nothing. With live true the counts are one
    // property, one buyer, two transactions and one ledger row in the live tables, and zero in the
    // twins and the index; otherwise it is the reverse. A mixture means half a file.
    const size_t live = c.live ? 1 : 0, twin = c.live ? 0 : 1;
    EXPECT_EQ(Live(kPropsTable, "26/0008").size(), live);
    EXPECT_EQ(Live(kPurchTable, "26/0008").size(), live);
    EXPECT_EQ(Live(kTransactTable, "26/0008").size(), 2 * live);
    EXPECT_EQ(Live(kLedgersTable, "26/0008").size(), live);
    EXPECT_EQ(Live(56, "26/0008").size(), twin);
    EXPECT_EQ(Live(61, "26/0008").size(), 2 * twin);
    EXPECT_EQ(Live(30, "26/0008").size(), twin);
}

// The first three kills come before the commit has taken effect, so recovery returns to the
// archived state, even while the commit is syncing. By the last one the transaction counts as done
// and the file is live.
INSTANTIATE_TEST_SUITE_P(Steps, DeArchiveCrashTest,
                         ::testing::Values(DeArchiveCrash{"AtTheFirstWrite", "data.write", 1, false},
                                           DeArchiveCrash{"InTheIndexWrites", "index.write", 2, false},
                                           DeArchiveCrash{"WhileTheCommitSyncs", "commit.synced", 1, false},
                                           DeArchiveCrash{"AfterTheCommit", "commit.unlinked", 1, true}),
                         [](const ::testing::TestParamInfo<DeArchiveCrash>& info) { return std::string(info.param.name); });

TEST_F(DeArchiveTest, TheListsButtonDeArchivesTheFocusedRow) {
    AddArchivedFile("26/0008");
    AddArchivedFile("26/0009");
    mfc::testing::UiDriver ui;
    auto doc = Session();
    // The handler is registered before DoModal, which returns only when the dialog is closed. The
    // Cancel at its end is therefore needed for the test to go on.
    ui.OnDialog<CArchiveList>([&](mfc::testing::Dialog& d, CArchiveList& list) {
        d.Click(archive::kListDeArchive);  // no focused row: nothing
        EXPECT_TRUE(boxes.Texts().empty());
        d.Click(archive::kListFind);
        ASSERT_EQ(list.m_grid.GetRows()->GetCount(), 2);
        // Rows count from 0, so this is the second one, 26/0009. The checks at the end make sure
        // that the other file was not touched.
        list.m_grid.SetFocusedRow(list.m_grid.GetRows()->GetAt(1));
        d.Click(archive::kListDeArchive);
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{archive::kDeArchiveCompleted});
        // The row stays until the next search; a second try is refused.
        EXPECT_EQ(list.m_grid.GetRows()->GetCount(), 2);
        d.Click(archive::kListDeArchive);
        // The boxes were not cleared, so the earlier completion message is still first and only
        // the last text belongs to this click.
        EXPECT_EQ(boxes.Texts().back(), archive::kAlreadyDeArchivedMessage);
        d.Cancel();
    });
    CArchiveList list(*doc);
    list.DoModal();
    EXPECT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_EQ(Live(kPropsTable, "26/0009").size(), 1u);
    EXPECT_TRUE(Live(kPropsTable, "26/0008").empty());
}

// ---- the disk de-archive ------------------------------------------------------------------

// An older disk: the layout catalogue with three versions of PROPS (lines of 39, 412 and 412
// characters), a folder S03_1234 on drive A: with the nine files and VERSION.DAT.
class DiskDeArchive : public DeArchiveTest {
protected:
    void SetUp() override {
        DeArchiveTest::SetUp();
        const CString catalogue = office.office.dataDir + "\\vededove\\prarstru.dbf";
        // Each row of the catalogue describes one field of one table in one version. The lengths
        // of a version's fields add up to the length of its lines, and that is how a file's layout
        // is found.
        ASSERT_TRUE(office.office.MakeTable(catalogue, {{"DB_VER", 'N', 3}, {"DB_NAME", 'C', 10}, {"FIELD_NAME", 'C', 10},
                                                        {"FIELD_LEN", 'N', 4}, {"FIELD_TYPE", 'C', 1}}));
        struct Layout {
            const char* version;
            const char* table;
            const char* field;
            const char* length;
            const char* type;
        };
        // Some sums to check the data files against: RATES 9 + 12 = 21, TRANSACT 9 + 4 + 12 = 25,
        // VENDOR 9 + 40 = 49. A memo field adds nothing to the line. OTHER is also 412 long, but
        // under another table name, so it must not be taken for PROPS.
        const Layout rows[] = {
            {"0", "PROPS", "REFNUM", "9", "C"},     {"0", "PROPS", "VENDOR", "30", "C"},
            {"0", "PROPS", "NOTES", "0", "M"},      {"0", "CONDS", "REFNUM", "9", "C"},
            {"0", "CONDS", "DATEASET", "8", "D"},   {"1", "PROPS", "REFNUM", "9", "C"},
            {"1", "PROPS", "VENDOR", "403", "C"},   {"1", "RATES", "REFNUM", "9", "C"},
            {"1", "RATES", "SALEPRICE", "12", "N"}, {"2", "PROPS", "REFNUM", "9", "C"},
            {"2", "PROPS", "PURCHASER", "403", "C"}, {"0", "BALANCE", "REFNUM", "9", "C"},
            {"0", "VENDOR", "REFNUM", "9", "C"},    {"0", "VENDOR", "NAME", "40", "C"},
            {"0", "PURCH", "REFNUM", "9", "C"},     {"0", "PURCH", "NAME", "40", "C"},
            {"0", "LEDGERS", "REFNUM", "9", "C"},   {"0", "LEDGERS", "CLOSINGBAL", "12", "N"},
            {"0", "TRANSACT", "REFNUM", "9", "C"},  {"0", "TRANSACT", "TRANSNUM", "4", "N"},
            {"0", "TRANSACT", "amount", "12", "N"}, {"30", "PROPS", "REFNUM", "412", "C"},
            {"0", "OTHER", "REFNUM", "412", "C"},
        };
        for (const Layout& r : rows)
            ASSERT_TRUE(office.office.AppendRow(catalogue, {{"DB_VER", r.version}, {"DB_NAME", r.table},
                                                            {"FIELD_NAME", r.field}, {"FIELD_LEN", r.length},
                                                            {"FIELD_TYPE", r.type}}));
        // The index has the year in full, while the lines on the disk have the old short form
        // "03/1234". The restore has to bring the two together.
        office.AddRow(30, {{"REFNUM", "2003/1234"}, {"DISKNUM", "1"}});
        disk = office.office.home.path("disk");
        folder = disk + "/S03_1234";
        std::filesystem::create_directories(folder);
        win::setDriveFolder('A', disk);
        chosen = "A:\\";
        // 9 + 403 = 412 characters, not counting the line end. This length fits two versions of
        // PROPS that name the second field differently, VENDOR in version 1 and PURCHASER in
        // version 2.
        Write("PROPERTY.DAT", Line("03/1234", 9) + Line("Old Seller", 403) + "\r\n");
        Write("CONDITIO.DAT", Line("03/1234", 9) + "20010601\r\n");
        Write("RATES.DAT", Line("03/1234", 9) + Line("250000", 12) + "\r\n");
        Write("BALANCE.DAT", Line("03/1234", 9) + "\r\n");
        Write("VENDOR.DAT", Line("03/1234", 9) + Line("Seller Name", 40) + "\r\n");
        Write("PURCHASE.DAT", "");
        Write("LEDGER.DAT", Line("03/1234", 9) + Line("0", 12) + "\r\n");
        Write("TRANSACT.DAT", Line("03/1234", 9) + Line("1", 4) + Line("100", 12) + "\r\n" + Line("03/1234", 9) +
                                  Line("2", 4) + Line("-100", 12) + "\r\n");
        // 37 bytes come before the first note and 32 bytes before each text, which ends at a zero
        // byte. The lengths 15 and 14 are given because a plain literal would stop before that
        // zero. The h, x and y bytes must not turn up in the restored notes.
        Write("PROPERTY.MEM", std::string(37, 'h') + std::string(32, 'x') + std::string("First old note\0", 15) +
                                  std::string(32, 'y') + std::string("Second note  \0", 14));
        // The catalogue has no version 7, so the number in this file cannot be what selects the
        // layout.
        Write("VERSION.DAT", "7");
    }
    void TearDown() override { win::setDriveFolder('A', ""); }

public:
    // Set, Remove and Choose are public because the cases' lambdas are written outside the class
    // and cannot reach its protected members.
    void Set(const char* name, const std::string& bytes) { Write(name, bytes); }
    void Remove(const char* name) { std::filesystem::remove(folder + "/" + name); }
    void Choose(const CString& folderChosen) { chosen = folderChosen; }

protected:
    // Pads with spaces or cuts to exactly the width: "03/1234" at 9 gives "03/1234" and two
    // spaces. A wrong width would change the line's length and with it the layout chosen.
    static std::string Line(const std::string& text, size_t width) {
        return (text + std::string(width, ' ')).substr(0, width);
    }
    void Write(const char* name, const std::string& bytes) { WriteNative(folder + "/" + name, bytes); }
    // The request for the disk comes first, and a single closing message follows it.
    std::vector<CString> Messages(const char* last) {
        return {"Please locate and insert disk 1 into drive.", last};
    }
    std::string disk, folder;
};

TEST_F(DiskDeArchive, TheFilesOfTheDiskFolderComeBackInOneTransaction) {
    // The folder's name is an S, the last two digits of the year, an underscore and the number.
    EXPECT_EQ(archive::DiskArchiveFolder("A:\\", "2003/1234"), "A:\\S03_1234");
    EXPECT_EQ(DeArchiveRef("2003/1234", 1), archive::DeArchiveOutcome::Completed);
    EXPECT_EQ(boxes.Texts(), Messages(archive::kDeArchiveCompleted));
    EXPECT_TRUE(collected);
    // The 412 characters are read with version 1, the lowest of the two that fit.
    const std::vector<Row> props = Live(kPropsTable, "2003/1234");
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0].at("VENDOR"), "Old Seller");
    EXPECT_EQ(props[0].at("PURCHASER"), "");
    const std::string notes = props[0].at("NOTES");
    // The notes must begin with both old texts, each on its own line. The two spaces after "Second
    // note" are gone.
    EXPECT_EQ(notes.find("First old note\r\nSecond note\r\n"), 0u) << notes;
    EXPECT_NE(notes.find("2003/1234"), std::string::npos);
    EXPECT_NE(notes.find("File De-Archived"), std::string::npos);
    EXPECT_EQ(Live(kCondsTable, "2003/1234").at(0).at("DATEASET"), "20010601");
    // The live field has two decimals, so the disk's "250000" comes back as "250000.00".
    EXPECT_EQ(Live(kRatesTable, "2003/1234").at(0).at("SALEPRICE"), "250000.00");
    EXPECT_EQ(Live(kVendorTable, "2003/1234").at(0).at("NAME"), "Seller Name");
    EXPECT_TRUE(Live(kPurchTable, "2003/1234").empty());  // an empty PURCHASE.DAT
    EXPECT_EQ(Live(kLedgersTable, "2003/1234").size(), 1u);
    // "amount" names no field exactly: its values are dropped.
    const std::vector<Row> transact = Live(kTransactTable, "2003/1234");
    ASSERT_EQ(transact.size(), 2u);
    EXPECT_EQ(transact[0].at("AMOUNT"), "");
    EXPECT_EQ(Live(30, "2003/1234").size(), 1u);  // the index record stays
}

// The old form's century is fixed, not a window on today's year.
TEST_F(DiskDeArchive, OldReferencesTakeTwentyBelowEightyElseNineteen) {
    // The limit is tested on both sides: 79 gives 2079 and 80 gives 1980. A year that is not a
    // number takes nineteen, as in "19X1/0001", and a reference without a two-character year stays
    // as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"95/0042", "1995/0042"}, {"03/1234", "2003/1234"}, {"60/0001", "2060/0001"},
        {"79/0001", "2079/0001"}, {"80/0001", "1980/0001"}, {"00/0007", "2000/0007"},
        {"2003/1234", "2003/1234"}, {"ABC", "ABC"}, {"X1/0001", "19X1/0001"},
    };
    // With a window that moves with the clock, "60/0001" could change its century between 2025 and
    // 2075. Running the same table in both years rules that out.
    for (int year : {2025, 2075}) {
        office.office.clock.setLocal(year, 6, 1, 9, 0, 0);
        for (const auto& [old, stored] : cases) EXPECT_EQ(archive::OldReference(old), stored) << old << " in " << year;
    }
}

struct DiskCase {
    const char* name;
    // Spoils the complete folder that SetUp has prepared, so each case differs from a good disk in
    // one point.
    std::function<void(DiskDeArchive&)> change;
    std::vector<CString> messages;  // after the disk question; "{A}" is the disk's native folder
    // True where the file is restored in spite of the change; otherwise the data must stay as it
    // was.
    bool written;
};

class DiskDeArchiveCase : public DiskDeArchive, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(DiskDeArchiveCase, RefusesOrFailsWithoutAHalfFile) {
    const DiskCase& c = GetParam();
    c.change(*this);
    const auto before = DataFiles();
    // The outcome is not looked at here. The messages and the state of the data decide the case.
    DeArchiveRef("2003/1234", 1);
    std::vector<CString> expected = {"Please locate and insert disk 1 into drive."};
    for (CString m : c.messages) {
        // The native folder is known only once SetUp has run, but the cases are built before that,
        // so they hold a marker that is filled in here.
        m.Replace("{A}", disk.c_str());
        expected.push_back(m);
    }
    EXPECT_EQ(boxes.Texts(), expected);
    if (c.written) {
        EXPECT_EQ(Live(kPropsTable, "2003/1234").size(), 1u);
    } else {
        EXPECT_EQ(DataFiles(), before);
    }
}

// Two cases turn on lengths. "03/1234   77" has 12 characters, while the only RATES layout has 21,
// so none fits. The short notes file has 38 bytes, one more than the 37 before the first note: it
// holds no whole note, and the de-archive still completes. An empty notes file makes it fail.
INSTANTIATE_TEST_SUITE_P(
    Folders, DiskDeArchiveCase,
    ::testing::Values(
        DiskCase{"AnUnknownFile", [](DiskDeArchive& t) { t.Set("NOTES.TXT", "x"); },
                 {"De-Archiving Aborted as NOTES.TXT is an un-recongnised file.\nContact Ferrowin for assistance"},
                 false},
        DiskCase{"AnEmptyConditionsFile", [](DiskDeArchive& t) { t.Set("CONDITIO.DAT", ""); },
                 {archive::kDeArchiveFailed}, false},
        DiskCase{"ALineOfNoLayout", [](DiskDeArchive& t) { t.Set("RATES.DAT", "03/1234   77\r\n"); },
                 {"Unable to locate database info for {A}/S03_1234/RATES.DAT.\ncontact Ferrowin for assistance",
                  archive::kDeArchiveFailed},
                 false},
        DiskCase{"AShortNotesFile", [](DiskDeArchive& t) { t.Set("PROPERTY.MEM", std::string(38, 'h')); },
                 {archive::kDeArchiveCompleted}, true},
        DiskCase{"AnEmptyNotesFile", [](DiskDeArchive& t) { t.Set("PROPERTY.MEM", ""); },
                 {archive::kDeArchiveFailed}, false},
        DiskCase{"AMissingFile", [](DiskDeArchive& t) { t.Remove("TRANSACT.DAT"); },
                 {"Missing Archive File {A}/S03_1234/TRANSACT.DAT.\nContact Ferrowin for assistance"}, false},
        DiskCase{"ACancelledChooser", [](DiskDeArchive& t) { t.Choose(""); }, {archive::kDeArchiveCancelled},
                 false},
        DiskCase{"AnotherDisk", [](DiskDeArchive& t) { t.Choose("A:\\elsewhere\\"); },
                 {"Could not locate the archive file {A}/elsewhere/S03_1234."}, false}),
    [](const ::testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

TEST_F(DiskDeArchive, TheListsButtonAsksForTheDiskThroughTheFolderChooser) {
    mfc::testing::UiDriver ui;
    int asked = 0;
    // The list brings its own folder chooser, so the fixture's chosen value plays no part here.
    // The handler checks that folders are asked for, gives the drive as the answer and returns
    // true to say that the dialog has been dealt with.
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        ++asked;
        EXPECT_TRUE(r.folders);
        EXPECT_EQ(r.title, "Select a Directory");
        r.result = {"A:\\"};
        return true;
    });
    auto doc = Session();
    ui.OnDialog<CArchiveList>([&](mfc::testing::Dialog& d, CArchiveList& list) {
        d.Click(archive::kListFind);
        ASSERT_EQ(list.m_grid.GetRows()->GetCount(), 1);
        list.m_grid.SetFocusedRow(list.m_grid.GetRows()->GetAt(0));
        d.Click(archive::kListDeArchive);
        // The list has a flag of its own for the collected layouts, which it hands to the
        // de-archive as the fixture does with collected.
        EXPECT_TRUE(list.m_structuresCollected);
        d.Cancel();
    });
    CArchiveList list(*doc);
    list.DoModal();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(boxes.Texts(), Messages(archive::kDeArchiveCompleted));
    EXPECT_EQ(Live(kPropsTable, "2003/1234").size(), 1u);
}

TEST_F(DiskDeArchive, AFailedCommitIsSaidInPlaceOfTheCompletion) {
    const auto before = DataFiles();
    const archive::CommitFunction previous = archive::SetDeArchiveCommit([](CODE4*) { return -1; });
    EXPECT_EQ(DeArchiveRef("2003/1234", 1), archive::DeArchiveOutcome::Failed);
    archive::SetDeArchiveCommit(previous);
    // The disk is asked for before the transaction, so that question still appears. The commit
    // error then takes the place of the completion message.
    EXPECT_EQ(boxes.Texts(), Messages(archive::kCommitErrorMessage));
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(DiskDeArchive, WithoutTheLayoutTableADiskEntryStopsBeforeTheLocks) {
    std::filesystem::remove(office.Native(office.office.dataDir + "\\vededove\\prarstru.dbf"));
    const auto before = DataFiles();
    EXPECT_EQ(DeArchiveRef("2003/1234", 1), archive::DeArchiveOutcome::NotStarted);
    // The missing table is the only message. The disk is not asked for, so the layouts are checked
    // before the user has to look for it.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{("The archive layout table " +
                                                   office.Native(office.office.dataDir + "\\vededove\\prarstru.dbf") +
                                                   " cannot be opened.\nDe-Archive Aborted.").c_str()});
    EXPECT_EQ(DataFiles(), before);
}

}  // namespace
