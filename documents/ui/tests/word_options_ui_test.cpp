// The Word Options commands as the user works them: the "Amended Letters" dialog and the
// restore, the two document lists with their PDFs and the viewer, and the commands' states.
#include "documents/ui/word_options_ui.h"

#include "core/settings.h"
#include "core/settlement_doc.h"
#include "core/tests/support/office_fixture.h"
#include "documents/install.h"
#include "documents/ui/install.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "shell/command_ids.h"
#include "shell/command_rules.h"
#include "shell/command_table.h"
#include "shell/tests/recording_context.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using mfc::testing::Dialog;

// Sends the Word Options commands through the shell's command table and checks what they leave:
// restored letters, PDFs in the scratch folder, message boxes and viewer launches. Touch places
// files below the folder that stands for S:, and Run sends one command. Answers to dialogs and
// message boxes are queued before the step that raises them. Launches are collected in a list and
// no viewer is started. Read gives an empty string for a file it cannot open, so a comparison with
// real content fails then too.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// True only when the file exists and has no write bit for owner, group or others. It looks at the
// mode bits because a trial write would succeed for root whatever they say.
bool ReadOnly(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

class WordOptionsUi : public ::testing::Test {
protected:
    // S: is mapped before the session is made and given its drive. The handlers are installed
    // last, and Run depends on them.
    void SetUp() override {
        drive = office.home.mkdir("S");
        win::setDriveFolder('S', drive);
        doc = office.NewSession();
        doc->m_networkDrive = "S:";
        doc->m_encryptKey = "pdf-key";
        // The viewer is started from the program folder: a stand-in that the recorder stops.
        const std::string viewer = office.home.touch("office/program/docviewer", "#!/bin/sh\n");
        // The touched file gets its execute permission here, as a program to be started needs it.
        std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
        // T: stands for the fixture's office folder: T:\program is office/program, and the PDFs in
        // office/scratch are expected under T:\scratch.
        doc->m_programFolder = "T:\\program";
        WriteSettingString("Settings", "DocumentLocation", "");
        documents::InstallServices();
        documents::InstallDialogServices();
    }
    // The drive and share mappings live outside the fixture, so both are cleared for the next
    // test, although only one test maps the share.
    void TearDown() override {
        win::setDriveFolder('S', "");
        win::setUncFolder("\\\\server\\share", "");
    }
    std::string Touch(const std::string& rel, const std::string& bytes = "x") { return office.home.touch("S/" + rel, bytes); }
    void Run(unsigned command) {
        shell::testing::RecordingContext ctx(command, doc.get());
        ASSERT_TRUE(shell::RunCommand(ctx, shell::RuleInputs{}, false));
    }
    // Sorting puts stamped names in the order of their times, which the viewer test uses to match
    // them to the launches.
    std::vector<std::string> ScratchPdfs() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(office.home.path("office/scratch")))
            if (entry.path().extension() == ".pdf") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    mfc::testing::UiDriver ui;
    coretest::OfficeFixture office;
    std::string drive;
    std::unique_ptr<CSettlementDoc> doc;
    std::vector<win::LaunchRequest> launched;
    // The callback appends to launched, so that list is declared first: it exists before the
    // recorder and outlives it.
    win::ScopedLaunchRecorder recorder{[this](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    }};
};

TEST_F(WordOptionsUi, TheWordOptionsCommandsAreEnabledByTheirRight) {
    shell::RuleInputs in;
    in.rights.NORVA_FLAG = 0x0040;
    // Each command is asked with the right's bit set and again without it, so a rule that ignored
    // the right would fail one of the two.
    for (unsigned id : {ID_RESTORE_LETTER, ID_PRINT_TEMPLATE_LIST, ID_PRINT_DOCUMENT_LIST, ID_RESET_WORD_TEMPLATE,
                        ID_PROTECT_DOCUMENTS, ID_UNPROTECT_DOCUMENTS}) {
        in.rights.NORVA_FLAG = 0x0040;
        EXPECT_TRUE(shell::QueryCommandState(id, in).enabled) << id;
        in.rights.NORVA_FLAG = 0;
        EXPECT_FALSE(shell::QueryCommandState(id, in).enabled) << id;
    }
}

TEST_F(WordOptionsUi, TheChosenBackupIsRestoredAfterTheQuestion) {
    const std::string target = Touch("Letters/Templates/(ABC) Letter To Bank.dot", "amended");
    // The template starts read-only, as protected templates are. The restore has to replace it all
    // the same and leave it read-only, which the end of the test checks.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    // The leading digits are year, month, day, hour and minute: 201403031405 is shown as 03/03/14
    // 14:05. The later backup is created first, yet the list must start with February.
    Touch("backup/letters/201403031405_(ABC) Letter To Bank.dot", "third of March");
    Touch("backup/letters/201402281630_(ABC) Letter To Bank.dot", "end of February");
    // A text file among the backups must not be listed, so only two records are expected.
    Touch("backup/letters/201402281630_(ABC) Notes.txt", "text");

    ui.OnDialog<CBackedupLetters>([&](Dialog& d, CBackedupLetters& self) {
        EXPECT_EQ(d.Caption(), "Amended Letters");
        CXTPReportRecords* records = self.m_list.GetRecords();
        ASSERT_EQ(records->GetCount(), 2);
        std::vector<std::pair<CString, CString>> rows;
        for (int i = 0; i < records->GetCount(); ++i) {
            auto* record = dynamic_cast<CBackedupLettersRecord*>(records->GetAt(i));
            ASSERT_NE(record, nullptr);
            rows.emplace_back(record->Text(0), record->Text(1));
        }
        EXPECT_EQ(rows, (std::vector<std::pair<CString, CString>>{{"(ABC) Letter To Bank.dot", "28/02/14 16:30"},
                                                                   {"(ABC) Letter To Bank.dot", "03/03/14 14:05"}}));
        // The third column holds the backup's file name, which the dialog needs but the user does
        // not see.
        EXPECT_FALSE(self.m_list.GetColumns()->GetAt(2)->IsVisible());

        d.Ok();
        EXPECT_TRUE(d.IsOpen()) << "no row has the focus";
        // Row 1 is the March backup, so the restored text shows that the focused row was used and
        // not the first.
        self.m_list.SetFocusedRow(self.m_list.GetRows()->GetAt(1));
        d.driver().ExpectMessageBox("Are you sure you want to replace (ABC) Letter To Bank.dot?", IDNO);
        d.Ok();
        EXPECT_TRUE(d.IsOpen()) << "No keeps the dialog open";
        d.driver().ExpectMessageBox("Are you sure you want to replace (ABC) Letter To Bank.dot?", IDYES);
        // Return in the list works like OK: it raises the question again, and Yes closes the
        // dialog.
        d.Key(documents::kIdcBackupList, VK_RETURN);
    });
    Run(ID_RESTORE_LETTER);
    EXPECT_EQ(Read(target), "third of March");
    EXPECT_TRUE(ReadOnly(target));
    ASSERT_FALSE(ui.MessageBoxes().empty());
    EXPECT_EQ(ui.MessageBoxes().back().icon(), UINT(MB_ICONQUESTION));
}

// The backup's letter has no template to replace, and the restore does not create one.
TEST_F(WordOptionsUi, AMissingTemplateCannotBeRestoredAndCancelChangesNothing) {
    Touch("backup/letters/201403031405_(ABC) Deleted Letter.dot", "old");
    ui.OnDialog<CBackedupLetters>([&](Dialog& d, CBackedupLetters& self) {
        self.m_list.SetFocusedRow(self.m_list.GetRows()->GetAt(0));
        d.driver().ExpectMessageBox("Are you sure you want to replace (ABC) Deleted Letter.dot?", IDYES);
        // This box comes only after the dialog has closed, but it is queued here because the
        // script ends with the OK that leads to it.
        d.driver().ExpectMessageBox("Unable to restore the file", IDOK);
        d.Ok();
    });
    Run(ID_RESTORE_LETTER);

    // Forgets the boxes of the first run, so the empty check at the end speaks for the cancelled
    // one alone.
    ui.ClearRecords();
    ui.OnDialog<CBackedupLetters>([&](Dialog& d, CBackedupLetters&) { d.Cancel(); });
    Run(ID_RESTORE_LETTER);
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(WordOptionsUi, TheDocumentListsLeaveTheirPdfsAndOpenTheViewer) {
    // The (SET) file is what fills the list when only main documents are wanted; the test below
    // shows that the other two give no rows then.
    for (const char* name : {"(SET) SETTLEMENT LETTER.DOT", "Notes.doc", "Receipt.dot"}) Touch(std::string("letters/templates/") + name);
    ui.ExpectMessageBox("Print Main Documents Only?", IDNO);
    Run(ID_PRINT_TEMPLATE_LIST);
    // The stamp counts whole seconds, so without this step the second list would take the first
    // one's name and leave one PDF instead of two.
    office.clock.advanceMillis(1000);
    ui.ExpectMessageBox("Print Main Documents Only?", IDYES);
    Run(ID_PRINT_TEMPLATE_LIST);
    std::vector<std::string> pdfs = ScratchPdfs();
    ASSERT_EQ(pdfs.size(), 2u);
    for (const std::string& name : pdfs) EXPECT_TRUE(std::regex_match(name, std::regex("DocumentList_[0-9]{14}\\.pdf"))) << name;
    EXPECT_EQ(ui.MessageBoxes().at(0).icon(), UINT(MB_ICONWARNING));
    const std::vector<std::string> stamped = pdfs;

    for (int i = 0; i < 2; ++i) {
        ui.ExpectMessageBox("Print Main Documents Only?", IDNO);
        Run(ID_PRINT_DOCUMENT_LIST);
    }
    pdfs = ScratchPdfs();
    // Two stamped lists and one DocumentList.pdf: the second print of the document list replaces
    // the first.
    EXPECT_EQ(pdfs.size(), 3u);
    EXPECT_NE(std::find(pdfs.begin(), pdfs.end(), "DocumentList.pdf"), pdfs.end());

    ASSERT_EQ(launched.size(), 4u);
    for (size_t i = 0; i < launched.size(); ++i) {
        EXPECT_EQ(launched[i].secret, "pdf-key") << "opened as a protected document";
        // The first two launches belong to the stamped lists in the order printed, the last two to
        // the fixed name.
        const std::string expected = i < 2 ? "-open:T:\\scratch\\" + stamped[i] : "-open:T:\\scratch\\DocumentList.pdf";
        EXPECT_NE(std::find(launched[i].argv.begin(), launched[i].argv.end(), expected), launched[i].argv.end()) << i;
    }
}

TEST_F(WordOptionsUi, NothingToPrintMakesNoPdf) {
    // None of these counts as a main document: one is a .doc, one has no code in brackets and one
    // is the blank letter.
    for (const char* name : {"Notes.doc", "Receipt.dot", "(BLANK) BLANK LETTER.dot"}) Touch(std::string("letters/templates/") + name);
    for (unsigned command : {ID_PRINT_TEMPLATE_LIST, ID_PRINT_DOCUMENT_LIST}) {
        ui.ExpectMessageBox("Print Main Documents Only?", IDYES);
        ui.ExpectMessageBox("There is nothing to print !!!", IDOK);
        Run(command);
    }
    EXPECT_TRUE(ScratchPdfs().empty());
    EXPECT_TRUE(launched.empty());
}

TEST_F(WordOptionsUi, BothListsFindTheTemplatesOfAShare) {
    // The share is a local folder mapped to a UNC name, and the setting then moves the template
    // folder from S: to it.
    const std::string share = office.home.mkdir("share");
    office.home.touch("share/templates/(SET) Settlement Letter.dot");
    win::setUncFolder("\\\\server\\share", share);
    WriteSettingString("Settings", "DocumentLocation", "\\\\server\\share\\templates");
    for (unsigned command : {ID_PRINT_TEMPLATE_LIST, ID_PRINT_DOCUMENT_LIST}) {
        ui.ExpectMessageBox("Print Main Documents Only?", IDNO);
        Run(command);
    }
    // An empty list returns before the viewer is opened, so two launches show that both commands
    // found the letter.
    EXPECT_EQ(launched.size(), 2u) << "no \"There is nothing to print !!!\"";
}

}  // namespace
