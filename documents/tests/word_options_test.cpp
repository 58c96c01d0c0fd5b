// The Word side's maintenance without windows: the letter backups and their restore, the
// document list's rows, the run check, the reset of the Word start-up template and the
// protection of the templates folder, on an office with the network drive S:.
#include "documents/word_options.h"

#include "core/settings.h"
#include "core/user_message.h"
#include "core/settlement_doc.h"
#include "core/tests/support/office_fixture.h"
#include "documents/install.h"
#include "platform/mfc/file.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "shell/template_protection_seam.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Checks letter backups, the document list, the run check, the template reset and folder
// protection against real files in a temporary office. The base fixture maps S: to a folder there,
// so code under test uses Windows paths while Read, ReadOnly and Modified look at the files
// themselves. Message boxes and progress windows go to recorders, whose contents the tests
// compare. Two derived fixtures add start-up templates with version settings, and a templates
// folder with a subfolder. Settings steer most paths, so they are written before the call that
// reads them.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// True only when stat succeeds and no write bit is set for owner, group or others: 0444 & 0222 is
// 0, while 0644 & 0222 leaves 0200. A missing file counts as not read-only, so a check for true
// also proves that the file exists.
bool ReadOnly(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

class WordOptions : public ::testing::Test {
protected:
    void SetUp() override {
        drive = office.home.mkdir("S");
        win::setDriveFolder('S', drive);
        doc = office.NewSession();
        doc->m_networkDrive = "S:";
        WriteSettingString("Settings", "DocumentLocation", "");
    }
    // gtest runs this even after a failed ASSERT in the test body, so neither mapping carries over
    // into the next test. The share is dropped for every test though a single one sets it.
    void TearDown() override {
        win::setDriveFolder('S', "");
        win::setUncFolder("\\\\server\\share", "");
    }

    std::string Touch(const std::string& rel, const std::string& bytes = "x") { return office.home.touch("S/" + rel, bytes); }
    static void SetModified(const std::string& path, int64_t seconds) {
        // The conversion takes microseconds, so whole seconds are multiplied by 1000000;
        // 1400000000 becomes 1400000000000000, which needs the 64-bit type.
        const FILETIME modified = win::fileTimeFromUnixMicros(seconds * 1000000);
        ASSERT_TRUE(win::setFileTimes(win::fromNativePath(path).c_str(), nullptr, &modified));
    }
    static int64_t Modified(const std::string& path) {
        FILETIME written{};
        EXPECT_TRUE(win::getFileTimes(win::fromNativePath(path).c_str(), nullptr, nullptr, &written));
        // The integer division drops any part of a second, so times are compared in whole seconds.
        return win::unixMicrosFromFileTime(written) / 1000000;
    }
    std::vector<CString> Boxes() const { return boxes.Texts(); }

    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    coretest::ProgressRecorder progress;
    std::string drive;
    std::unique_ptr<CSettlementDoc> doc;
};

// ---- backups and restore ---------------------------------------------------------------------

TEST_F(WordOptions, BackupNamesAreReadByPosition) {
    // The first twelve characters are year, month, day, hour and minute, the thirteenth is the
    // underscore, and the letter's name starts at index 13. So 201402281630_ reads as 28/02/14
    // 16:30. A name too short for this gives an empty letter name, and its null date means that
    // the date is not checked.
    struct Case {
        const char* file;
        const char* letter;
        const char* date;
    } cases[] = {
        {"201403031405_(ABC) Letter To Bank.dot", "(ABC) Letter To Bank.dot", "03/03/14 14:05"},
        {"201402281630_(ABC) Letter To Bank.dot", "(ABC) Letter To Bank.dot", "28/02/14 16:30"},
        {"short.dot", "", nullptr},
    };
    for (const Case& c : cases) {
        LetterBackup backup = ReadLetterBackupName(c.file);
        EXPECT_EQ(backup.letterName, c.letter) << c.file;
        EXPECT_EQ(backup.fileName, c.file);
        if (c.date) EXPECT_EQ(backup.dateAmended, c.date) << c.file;
    }
}

TEST_F(WordOptions, OnlyDotBackupsAreListed) {
    Touch("backup/letters/201403031405_(ABC) Letter To Bank.dot");
    Touch("backup/letters/201402281630_(ABC) Letter To Bank.dot");
    Touch("backup/letters/201402281630_(ABC) Notes.txt");
    EXPECT_EQ(LetterBackupFolder(*doc), "S:\\backup\\letters");
    std::vector<LetterBackup> backups = ListLetterBackups(LetterBackupFolder(*doc));
    ASSERT_EQ(backups.size(), 2u);
    for (const LetterBackup& b : backups) EXPECT_EQ(b.letterName, "(ABC) Letter To Bank.dot");
    EXPECT_TRUE(ListLetterBackups("S:\\no\\such\\folder").empty());
}

TEST_F(WordOptions, ARestoreReplacesTheTemplateReadOnlyWithItsTimes) {
    const std::string target = Touch("Letters/Templates/(ABC) Letter To Bank.dot", "amended");
    // The template and the backup get different times, so the later check can tell the template's
    // own time, 1400000000, from the backup's 1390000000 and from the moment of the copy.
    SetModified(target, 1400000000);
    // Starting read-only makes the restore lift the protection before it can replace the file, and
    // put it back afterwards.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    const std::string backup = Touch("backup/letters/201403031405_(ABC) Letter To Bank.dot", "as it was");
    SetModified(backup, 1390000000);

    ASSERT_TRUE(RestoreLetterBackup(*doc, "S:\\backup\\letters", "201403031405_(ABC) Letter To Bank.dot"));
    EXPECT_EQ(Read(target), "as it was");
    EXPECT_TRUE(ReadOnly(target));
    EXPECT_EQ(Modified(target), 1400000000);
    EXPECT_EQ(Read(backup), "as it was") << "the backup stays";

    // A template that is gone cannot be restored this way.
    EXPECT_FALSE(RestoreLetterBackup(*doc, "S:\\backup\\letters", "201403031405_(ABC) Deleted.dot"));

    // A copy that fails leaves the template as it was, and still read-only.
    EXPECT_FALSE(RestoreLetterBackup(*doc, "S:\\backup\\letters", "201401010000_(ABC) Letter To Bank.dot"));
    // The backup named 201401010000 was never created, but its letter part names an existing
    // template. The call therefore gets past the check for a missing template and fails at the
    // copy.
    EXPECT_EQ(Read(target), "as it was");
    EXPECT_TRUE(ReadOnly(target));
    EXPECT_EQ(Modified(target), 1400000000);
}

TEST_F(WordOptions, ARestoreGoesToTheDocumentLocationWhenSet) {
    const std::string elsewhere = office.home.mkdir("office/templates");
    // The two trailing spaces are deliberate input: the restore must still arrive at T:\templates,
    // which is office/templates under the fixture's home.
    WriteSettingString("Settings", "DocumentLocation", "T:\\templates  ");
    const std::string target = office.home.touch("office/templates/Receipt.dot", "new");
    Touch("backup/letters/201403031405_Receipt.dot", "old");
    ASSERT_TRUE(RestoreLetterBackup(*doc, "S:\\backup\\letters", "201403031405_Receipt.dot"));
    EXPECT_EQ(Read(target), "old");
    // The test never protects this template itself, so the read-only state comes from the restore.
    EXPECT_TRUE(ReadOnly(target));
    (void)elsewhere;
}

// ---- document list -------------------------------------------------------------------------

TEST_F(WordOptions, DocumentListRowsFollowTheNamingOfTheLetters) {
    struct Case {
        const char* file;
        bool mainOnly;
        bool listed;
        const char* code;
        const char* description;
    } cases[] = {
        {"(SET) SETTLEMENT LETTER.DOT", false, true, "(SET)", " Settlement Letter"},
        {"(SET) SETTLEMENT LETTER.DOT", true, true, "(SET)", " Settlement Letter"},
        {"Notes.doc", false, true, "NOTES.DOC", "Notes.Doc"},
        {"Notes.doc", true, false, "", ""},
        {"Receipt.dot", false, true, "RECEIPT", "Receipt"},
        {"Receipt.dot", true, false, "", ""},
        {"(BLANK) BLANK LETTER.dot", false, true, "(BLANK)", " Blank Letter"},
        {"(BLANK) BLANK LETTER.dot", true, false, "", ""},
    };
    // With a bracketed name the code is the part up to the closing bracket, and the description is
    // the rest in title case with its leading space kept. Without brackets the whole name serves
    // for both: Receipt.dot loses its extension, Notes.doc keeps it. Asking for main documents
    // only drops the names without brackets and (BLANK) as well.
    for (const Case& c : cases) {
        DocumentListRow row;
        ASSERT_EQ(MakeDocumentListRow(c.file, false, c.mainOnly, row), c.listed) << c.file << " " << c.mainOnly;
        if (!c.listed) continue;
        EXPECT_EQ(row.code, c.code) << c.file;
        EXPECT_EQ(row.description, c.description) << c.file;
    }
    DocumentListRow hidden;
    // The second argument marks the row as hidden, which shows as "* " in front of the code.
    ASSERT_TRUE(MakeDocumentListRow("(ABC) Letter.dot", true, false, hidden));
    EXPECT_EQ(hidden.code, "* (ABC)");
}

TEST_F(WordOptions, TheFolderSearchGivesTheRowsInItsOrder) {
    for (const char* name : {"(SET) SETTLEMENT LETTER.DOT", "Notes.doc", "Receipt.dot", "(BLANK) BLANK LETTER.dot",
                             "Readme.txt"})
        Touch(std::string("letters/templates/") + name);
    const CString folder = WordTemplatesFolder(*doc);
    EXPECT_EQ(folder, "S:\\letters\\templates");
    bool found = false;
    std::vector<DocumentListRow> all = DocumentListRows(folder, false, found);
    EXPECT_TRUE(found);
    ASSERT_EQ(all.size(), 4u) << "every *.do? file";
    std::vector<DocumentListRow> main = DocumentListRows(folder, true, found);
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0].code, "(SET)");

    // This removes the one main document while three other matching files stay, which separates an
    // empty list from a folder where nothing matched.
    std::filesystem::remove(drive + "/letters/templates/(SET) SETTLEMENT LETTER.DOT");
    EXPECT_TRUE(DocumentListRows(folder, true, found).empty());
    EXPECT_TRUE(found) << "files matched, none was a main document";
    // found is still true from the call before, so the check below also proves that the search
    // resets it for a folder that does not exist.
    DocumentListRows("S:\\nothing", false, found);
    EXPECT_FALSE(found);
}

TEST_F(WordOptions, ATemplatesFolderOnAShareKeepsItsPrefix) {
    const std::string share = office.home.mkdir("share");
    office.home.touch("share/templates/(SET) Settlement Letter.dot");
    win::setUncFolder("\\\\server\\share", share);
    // The setting holds a doubled backslash in the middle as well as at the start. Only the inner
    // pair may shrink to one; without the leading pair the path would no longer name a share.
    WriteSettingString("Settings", "DocumentLocation", "\\\\server\\share\\\\templates");
    EXPECT_EQ(WordTemplatesFolder(*doc), "\\\\server\\share\\templates");
    bool found = false;
    EXPECT_EQ(DocumentListRows(WordTemplatesFolder(*doc), false, found).size(), 1u);
}

// ---- run check, reset and protection -------------------------------------------------------

TEST_F(WordOptions, TheRunCheckAsksTheLibraryItLoads) {
    win::testing::ScopedEnv env;
    // The stub library answers from this list: winword is in it and counts as running, outlook is
    // not.
    env.Set("NORVA_STUB_RUNNING", "winword,excel");
    EXPECT_TRUE(IsProcessRunning("winword", "stubrunguard.dll"));
    EXPECT_FALSE(IsProcessRunning("outlook", "stubrunguard.dll"));
    EXPECT_TRUE(Boxes().empty());

    EXPECT_FALSE(IsProcessRunning("winword", "missingguard.dll"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Unable To Load missingguard.dll");
    // Only the icon bits are compared, so the button flags of the box are left open.
    EXPECT_EQ(boxes.boxes[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));

    // The warning from the missing library has to go first, or the check for no boxes below would
    // find it.
    boxes.Clear();
    EXPECT_FALSE(IsProcessRunning("winword", "soapenv.dll")) << "a library without the export answers not running";
    EXPECT_TRUE(Boxes().empty());
}

// Adds what a reset changes: two version settings, the start-up folder setting and two template
// files in that folder. The base SetUp runs first because it opens the session and maps the drive.
class WordTemplateReset : public WordOptions {
protected:
    void SetUp() override {
        WordOptions::SetUp();
        env.Set("NORVA_STUB_RUNNING", "");
        WriteSettingString("Settings", "NextVersion", "3.10");
        WriteSettingString("Settings", "SettlementPrintVersion", "3.08");
        startup = office.home.mkdir("office/WordStartup");
        WriteSettingString("Settings", "WordStartupFolder", "T:\\WordStartup");
        first = office.home.touch("office/WordStartup/NorvaPlus1.dot");
        second = office.home.touch("office/WordStartup/NorvaPlus2.dot");
    }
    // A key that is absent reads as "(none)", so a matching value must really have been stored.
    static CString Setting(const char* name) { return ReadSettingString("Settings", name, "(none)"); }
    // Shared by the tests where the reset stops early; it covers all three settings and the
    // template that a full reset deletes.
    void ExpectUnchanged() {
        EXPECT_EQ(Setting("NextVersion"), "3.10");
        EXPECT_EQ(Setting("SettlementPrintVersion"), "3.08");
        EXPECT_EQ(Setting("WordStartupFolder"), "T:\\WordStartup");
        EXPECT_TRUE(std::filesystem::exists(first));
    }
    static constexpr const char* kIntro =
        "** The Norva Plus Word templates needs updating **\n"
        "** Please Close any Microsoft Office products that you may **\n"
        "** Have running such as Word, Outlook, Excel **\n";

    win::testing::ScopedEnv env;
    std::string startup, first, second;
};

TEST_F(WordTemplateReset, CancelWhileAProgramRunsChangesNothing) {
    struct Case {
        const char* running;
        const char* box;
    } cases[] = {
        {"winword,excel", "Microsoft Word is running. Please switch to Microsoft Word and close it"},
        {"outlook", "Microsoft Outlook is running. Please switch to Microsoft Outlook and close it"},
        {"excel", "Microsft Excel is running. Please switch to microsoft Excel and close it"},
    };
    // The first case has both Word and Excel running and expects the Word box, so Word has to be
    // asked about before Excel.
    for (const Case& c : cases) {
        env.Set("NORVA_STUB_RUNNING", c.running);
        boxes.Clear();
        // Answers are queued before the reset runs: OK goes to the introduction, Cancel to the box
        // about the running program. Exactly two boxes then show that Cancel ends the reset
        // without asking about another program.
        boxes.Answer(IDOK);
        boxes.Answer(IDCANCEL);
        ResetWordTemplate("stubrunguard.dll");
        ASSERT_EQ(boxes.boxes.size(), 2u) << c.running;
        EXPECT_EQ(boxes.boxes[0].text, kIntro);
        EXPECT_EQ(boxes.boxes[1].text, c.box);
        EXPECT_EQ(boxes.boxes[1].type, UINT(MB_OKCANCEL | MB_ICONWARNING));
        ExpectUnchanged();
    }
}

TEST_F(WordTemplateReset, OnlyTheFirstStartUpTemplateGoesEvenWhenReadOnly) {
    // A read-only template must not stop the reset, so its protection has to be dealt with as part
    // of the deletion.
    ASSERT_EQ(::chmod(first.c_str(), 0444), 0);
    ResetWordTemplate("stubrunguard.dll");
    EXPECT_EQ(Boxes(), (std::vector<CString>{kIntro}));
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
    EXPECT_EQ(Setting("NextVersion"), "0.00");
    EXPECT_EQ(Setting("SettlementPrintVersion"), "0.00");
    EXPECT_EQ(Setting("WordStartupFolder"), "");
}

TEST_F(WordTemplateReset, WithoutAStartUpFolderOnlyTheValuesAreWritten) {
    WriteSettingString("Settings", "WordStartupFolder", "");
    ResetWordTemplate("stubrunguard.dll");
    EXPECT_EQ(Setting("NextVersion"), "0.00");
    EXPECT_EQ(Setting("SettlementPrintVersion"), "0.00");
    EXPECT_EQ(Setting("WordStartupFolder"), "");
    // Both templates from SetUp are still there, so the versions were reset without a file being
    // deleted.
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
}

TEST_F(WordTemplateReset, AStartUpTemplateHeldOpenStopsTheReset) {
    CFile holder;
    // Opening the file for exclusive use makes its deletion fail. The settings must then keep
    // their old values, which means the template has to be removed before anything is written;
    // otherwise the versions would read 0.00 with the old template still in place.
    ASSERT_TRUE(holder.Open("T:\\WordStartup\\NorvaPlus1.dot", CFile::modeReadWrite | CFile::shareExclusive));
    ResetWordTemplate("stubrunguard.dll");
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1],
              "** Unable to Update the New NorvaPlusPrint as this file is currently opened by Microsoft Word and/or "
              "Outlook and/or Excel. ** \n"
              "** Close all Microsoft Programs and re-run Norva Plus again. ** \n"
              "** If this message appears again please contact Ferrowin for Assistance. ** \n");
    holder.Close();
    ExpectUnchanged();
}

// Three files lie directly in the templates folder and one in its subfolder Old, so a test can
// tell whether a change stays on the top level.
class TemplateProtection : public WordOptions {
protected:
    void SetUp() override {
        WordOptions::SetUp();
        for (const char* name : {"a.dot", "b.dot", "c.doc"}) files.push_back(Touch(std::string("letters/templates/") + name));
        inner = Touch("letters/templates/Old/inner.dot");
    }
    std::vector<std::string> files;
    std::string inner;
};

TEST_F(TemplateProtection, ProtectingMakesTheFilesReadOnlyAndLeavesTheSubfolder) {
    // One file is protected beforehand, so the run has to cope with a mix of states.
    ASSERT_EQ(::chmod(files[1].c_str(), 0444), 0);
    // The second argument is 1 to protect and 0 to make writable; the third is 0 to show the
    // notice and 1 to stay quiet.
    SetTemplatesReadOnly(*doc, 1, 0);
    for (const std::string& f : files) EXPECT_TRUE(ReadOnly(f)) << f;
    EXPECT_FALSE(ReadOnly(inner));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0],
              "You have selected to change the attributes of your Word documents.\n"
              "Before you can execute this function it is important that all your Word \n"
              "documents are closed on your system otherwise a violation error will occur.\n\n"
              "Please instruct your conveyancers to exit Word before continuing.");
    ASSERT_EQ(progress.log.windows.size(), 1u);
    const auto& window = progress.log.windows[0];
    EXPECT_EQ(window.title, "Changing Attributes to Read...");
    EXPECT_EQ(window.lower, 0);
    EXPECT_EQ(window.upper, 6) << "three files, the subfolder, and the folder's two entries";
    // One step is made for each entry counted, including those that are left unchanged, so the bar
    // reaches its upper end.
    EXPECT_EQ(window.steps, 6);
    ASSERT_GE(window.texts.size(), 2u);
    EXPECT_EQ(window.texts[0], "Determining the number of documents. Please wait....");
    EXPECT_EQ(window.texts[1], "Setting all documents to read. Please wait .....");
    // Names are shown in upper case, and the subfolder's name appears although the file inside it
    // is not touched.
    for (const char* shown : {"OLD", "A.DOT", "C.DOC"})
        EXPECT_NE(std::find(window.texts.begin(), window.texts.end(), CString(shown)), window.texts.end()) << shown;

    // Releasing makes all three files writable, including b.dot, which was read-only before the
    // first run; earlier states are not remembered.
    SetTemplatesReadOnly(*doc, 0, 0);
    for (const std::string& f : files) EXPECT_FALSE(ReadOnly(f)) << f;
    // The recorder keeps the windows of earlier runs, so the second call is found at index 1.
    EXPECT_EQ(progress.log.windows.at(1).title, "Changing Attributes to Write...");
    EXPECT_EQ(progress.log.windows.at(1).texts.at(1), "Setting all documents to write. Please wait .....");
}

TEST_F(TemplateProtection, QuietProtectionShowsNothingAndAMissingFolderChangesNothing) {
    SetTemplatesReadOnly(*doc, 1, 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(progress.log.windows.at(0).title, "");
    for (const std::string& f : files) EXPECT_TRUE(ReadOnly(f)) << f;

    WriteSettingString("Settings", "DocumentLocation", "S:\\no\\such\\folder");
    // This asks for the files to be made writable while they are still read-only from the first
    // call, so a run that fell back to the usual folder would show in the last check. An upper
    // limit of 0 means that nothing was counted.
    SetTemplatesReadOnly(*doc, 0, 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(progress.log.windows.at(1).upper, 0);
    for (const std::string& f : files) EXPECT_TRUE(ReadOnly(f)) << f;
}

TEST_F(TemplateProtection, TheStartOfDayProtectsQuietlyOnceInstalled) {
    // The hook is shared by the whole process and may be set already, so it is cleared first to
    // show that InstallServices is what fills it.
    shell::SetTemplateProtection(nullptr);
    EXPECT_FALSE(shell::TemplateProtectionFor(*doc));
    documents::InstallServices();
    std::function<void()> protect = shell::TemplateProtectionFor(*doc);
    ASSERT_TRUE(protect);
    protect();
    for (const std::string& f : files) EXPECT_TRUE(ReadOnly(f)) << f;
    EXPECT_TRUE(Boxes().empty());
    // Cleared again so that later tests in the same process do not start with protection
    // installed.
    shell::SetTemplateProtection(nullptr);
}

}  // namespace
