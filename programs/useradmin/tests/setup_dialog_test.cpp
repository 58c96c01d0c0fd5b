// The setup screen: loading and saving the setup record as the user works the dialog, the
// leftover printer names, the protected passwords, the header PDFs, the folder choosers, the
// whole-table lock and the fields an older table lacks.
#include "programs/useradmin/setup_dialog.h"

#include "core/stored_secrets.h"
#include "core/user_message.h"
#include "platform/xbase/tests/peer.h"
#include "programs/useradmin/flags_fonts.h"
#include "programs/useradmin/tests/useradmin_fixture.h"
#include "settings/ui/ftp_setup_details.h"

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace useradmin;
using mfc::testing::Dialog;
using useradmintest::AdminFixture;
using D = CNorvaSetupDialog;

// The columns whose raw contents are compared before and after a save.
const char* const kFields[] = {"COMPANY",   "NEXTREFNUM", "FTPADDRESS", "FTPUSER",    "FTPPASS",   "FTPDIR",
                               "FTPPORT",   "FTPTIME",    "UPLOADTYPE", "DOCPATH",    "CONVTYPE",  "PDFENABLED",
                               "SAVEDOCS",  "DOLA",       "LETTERPDF",  "FAXPDF",     "STATEPDF",  "LETTERTXT",
                               "WORDPATH",  "CRSPATH",    "SEC3BIN",    "SEC1DRAFT",  "SECTION3",  "SEC2DRAFT",
                               "SEC3DRAFT", "SEC2BIN",    "BACKUP_DIR", "PRNTSERV"};

class SetupScreen : public AdminFixture {
protected:
    // The passwords are protected for this test's data folder, so the base fixture must have made
    // it first. SECTION3 holds the server port, SEC1DRAFT the SMTP server, SEC2BIN the SMTP port,
    // SEC3DRAFT the SMTP password and SEC3BIN the program flags. CRSPATH and SEC1DRAFT begin as
    // leftover printer names.
    void SetUp() override {
        AdminFixture::SetUp();
        ASSERT_TRUE(ProtectStoredSecret(office.dataDir, "ftp-secret", ftpStored));
        ASSERT_TRUE(ProtectStoredSecret(office.dataDir, "smtp-secret", smtpStored));
        MakeSetup({{"COMPANY", "DEMO"},        {"NEXTREFNUM", "2026/0012"},  {"FTPADDRESS", "ftp.office.example"},
                   {"FTPUSER", "upload"},      {"FTPPASS", ftpStored},       {"FTPDIR", "/in"},
                   {"FTPPORT", "21"},          {"FTPTIME", "1830"},          {"UPLOADTYPE", "2"},
                   {"DOCPATH", "T:\\docs"},    {"CONVTYPE", "2"},            {"PDFENABLED", "T"},
                   {"SAVEDOCS", "F"},          {"DOLA", "D123"},             {"LETTERPDF", "%PDF-letter"},
                   {"FAXPDF", ""},             {"STATEPDF", "%PDF-statement"}, {"LETTERTXT", "FONTNAME=Arial@"},
                   {"WORDPATH", "C:\\Word"},   {"CRSPATH", "HP LaserJet 4MP"}, {"SEC3BIN", "5"},
                   {"SEC1DRAFT", "HP LaserJet 4MP Plus"}, {"SECTION3", "5001"}, {"SEC2DRAFT", "mailer"},
                   {"SEC3DRAFT", smtpStored},  {"SEC2BIN", "587"},           {"BACKUP_DIR", "T:\\backup"},
                   {"PRNTSERV", "PRINTHOST"}});
    }
    // Values are kept with their padding, so a change in alignment or width counts as a
    // difference; Field trims for tests that care about the text alone.
    std::map<std::string, CString> Record() {
        std::map<std::string, CString> r;
        for (const char* f : kFields) r[f] = Stored("setup.dbf", 1, f);
        return r;
    }
    CString Field(const char* name) { return Stored("setup.dbf", 1, name).TrimRight(); }
    CString ftpStored, smtpStored;
};

TEST_F(SetupScreen, OpenedAndConfirmedUnchangedItRewritesEveryFieldAsItWas) {
    // Taken before the dialog opens, since RunSetupScreen both loads and saves.
    const auto before = Record();
    ui.OnDialog<D>([](Dialog& d, D&) {
        EXPECT_EQ(d.Caption(), "Norva+ Setup Screen");
        EXPECT_EQ(d.Text(D::IDC_COMPANY), "DEMO");
        EXPECT_EQ(d.Text(D::IDC_SERVER_PORT), "5001");
        EXPECT_EQ(d.Text(D::IDC_PRINT_SERVER), "PRINTHOST");
        EXPECT_EQ(d.Text(D::IDC_LETTER_HEADER), "Letter PDF Loaded");
        EXPECT_EQ(d.Text(D::IDC_FAX_HEADER), "");
        EXPECT_EQ(d.Text(D::IDC_STATEMENT_HEADER), "Statement PDF Loaded");
        EXPECT_EQ(d.Text(D::IDC_CRS_PATH), "");     // a leftover printer name
        EXPECT_EQ(d.Text(D::IDC_SMTP_SERVER), "");  // likewise
        // The box shows the plain password although the table holds the protected form. The
        // comparison after the save then proves that an untouched password keeps its stored form
        // byte for byte.
        EXPECT_EQ(d.Text(D::IDC_FTP_PASSWORD), "ftp-secret");
        EXPECT_EQ(d.Text(D::IDC_SMTP_PASSWORD), "smtp-secret");
        EXPECT_EQ(d.Text(D::IDC_SMTP_PORT), "587");
        EXPECT_EQ(d.Text(D::IDC_FTP_TIME), "1830");
        // The stored CONVTYPE is used directly as the position in the list.
        EXPECT_EQ(d.CurSel(D::IDC_CONVTYPE), 2);
        EXPECT_TRUE(d.Checked(D::IDC_PDF_ENABLED));
        EXPECT_FALSE(d.Checked(D::IDC_SAVE_DOCS));
        d.Ok();
    });
    RunSetupScreen(Data());
    auto after = Record();
    for (const char* f : kFields) {
        // The two leftovers were shown as empty boxes, so OK writes them back empty; every other
        // field must match exactly.
        if (std::string(f) == "SEC1DRAFT" || std::string(f) == "CRSPATH") {
            EXPECT_EQ(after[f].TrimRight(), "") << f;
            continue;
        }
        EXPECT_EQ(after[f], before.at(f)) << f;
    }
}

TEST_F(SetupScreen, ChangesMadeInTheBoxesAndTheTwoPackedDialogsAreStoredOnOk) {
    // The scripts of the inner dialogs are registered first, because the clicks on the flags and
    // fonts buttons open them while the setup dialog's own script is still running.
    ui.OnDialog<CNorvaProgramFlag>([](Dialog& d, CNorvaProgramFlag&) {
        d.Check(CNorvaProgramFlag::IDC_FIRST_FLAG + 5).Ok();  // concessions, with business settlements on
    });
    ui.OnDialog<CLetterFontBox>([](Dialog& d, CLetterFontBox&) { d.Type(CLetterFontBox::IDC_FIRST_FONT, "10").Ok(); });
    ui.OnDialog<D>([](Dialog& d, D&) {
        d.Type(D::IDC_COMPANY, "abc").Type(D::IDC_SERVER_PORT, "6001").Type(D::IDC_SMTP_PORT, "25");
        d.Type(D::IDC_SMTP_SERVER, "smtp.office.example").Type(D::IDC_SMTP_PASSWORD, "new-smtp");
        d.Select(D::IDC_CONVTYPE, 3).Check(D::IDC_SAVE_DOCS).Check(D::IDC_PDF_ENABLED, false);
        d.Click(D::IDC_FLAGS).Click(D::IDC_FONTS);
        d.Ok();
    });
    RunSetupScreen(Data());
    // Typed in lower case and stored in capitals.
    EXPECT_EQ(Field("COMPANY"), "ABC");
    EXPECT_EQ(Field("SECTION3"), "6001");
    EXPECT_EQ(Field("SEC2BIN"), "25");
    EXPECT_EQ(Field("SEC1DRAFT"), "smtp.office.example");
    // Read untrimmed to show that the number is right-aligned in its field.
    EXPECT_EQ(Stored("setup.dbf", 1, "CONVTYPE"), "  3");
    EXPECT_EQ(Field("SAVEDOCS"), "T");
    EXPECT_EQ(Field("PDFENABLED"), "F");
    // The record began with 5, which is 0x01 and 0x04. The box adds 0x40, which survives because
    // 0x04 is set, giving 0x45.
    EXPECT_EQ(Field("SEC3BIN"), "69");  // 0x45
    // The record held just the Arial entry: the typed size joins it and the other six entries take
    // their defaults.
    EXPECT_EQ(Field("LETTERTXT"),
              "FONTSIZE=10@FONTNAME=Arial@FONTDRAFTSIZE=12@FONTDRAFTNAME=Times New Roman@FONTSTATSIZE=12@"
              "FONTSTATNAME=Times New Roman@FONTFAXSIZE=12@FONTFAXNAME=Times New Roman@");
    // The typed text must not be readable in the field, and revealing the field with the same data
    // folder must give it back.
    const CString smtp = Field("SEC3DRAFT");
    EXPECT_EQ(smtp.Find("new-smtp"), -1);
    CString plain;
    ASSERT_TRUE(RevealStoredSecret(office.dataDir, smtp, plain));
    EXPECT_EQ(plain, "new-smtp");

    // Cancel writes nothing, whatever the packed dialogs changed.
    const auto before = Record();
    // The flags script registered above confirms its dialog here as well, so a changed flags word
    // is pending when Cancel discards it.
    ui.OnDialog<D>([](Dialog& d, D&) { d.Type(D::IDC_DOLA, "X9").Click(D::IDC_FLAGS).Cancel(); });
    RunSetupScreen(Data());
    EXPECT_EQ(Record(), before);
}

TEST_F(SetupScreen, AnFtpPasswordSavedHereReadsBackInTheMainProgramsFtpDetails) {
    ui.OnDialog<D>([](Dialog& d, D&) { d.Type(D::IDC_FTP_PASSWORD, "Typed P@ss 1").Ok(); });
    RunSetupScreen(Data());
    // The session is made after the save, so the main program's dialog reads the password from the
    // table and not from anything kept in memory.
    auto session = office.NewSession();
    ui.OnDialog<CFTPSetupDetails>([](Dialog& d, CFTPSetupDetails&) {
        EXPECT_EQ(d.Text(CFTPSetupDetails::IDC_FTP_PASSWORD), "Typed P@ss 1");
        d.Cancel();
    });
    CFTPSetupDetails ftp(*session);
    ftp.DoModal();
    EXPECT_EQ(Field("FTPPASS").Find("Typed"), -1);
}

TEST_F(SetupScreen, AChosenHeaderIsStoredWholeAndThenShowsItsMarker) {
    // Nine bytes of text are followed by 3000 that run through every byte value, the first of them
    // a NUL. A save that treated the file as a C string would stop after those nine.
    std::string pdf = "%PDF-1.4\n";
    for (int i = 0; i < 3000; ++i) pdf.push_back(char(i % 256));  // NULs and high bytes too
    const std::string path = office.home.touch("office/header.pdf", pdf);
    ui.OnFileDialog([](mfc::ui::FileDialogRequest& r) {
        EXPECT_TRUE(r.open);
        EXPECT_EQ(r.filter, "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||");
        EXPECT_EQ(r.defaultExt, "pdf");
        // The chooser answers in the drive-letter form, while the box is expected to show the
        // native path that touch returned.
        r.result = {"T:\\header.pdf"};
        return true;
    });
    ui.OnDialog<D>([&](Dialog& d, D&) {
        d.Click(D::IDC_BROWSE_FAX);
        EXPECT_EQ(d.Text(D::IDC_FAX_HEADER), CString(path.c_str())) << "shown as the native path";
        d.Ok();
    });
    RunSetupScreen(Data());
    // The comparison goes by length, so all 3009 bytes count.
    EXPECT_EQ(Stored("setup.dbf", 1, "FAXPDF").str(), pdf);
    // The letter box held its marker at OK. A marker means that the stored header stays, and it is
    // not taken for a file name.
    EXPECT_EQ(Stored("setup.dbf", 1, "LETTERPDF"), "%PDF-letter");

    ui.OnDialog<D>([](Dialog& d, D&) {
        EXPECT_EQ(d.Text(D::IDC_FAX_HEADER), "Fax PDF Loaded");
        d.Cancel();
    });
    RunSetupScreen(Data());
    (void)path;
}

TEST_F(SetupScreen, AnUnreadableHeaderAndATooNarrowPasswordFieldKeepTheirStoredValues) {
    // Replaces the full table from SetUp with one of four columns, so most of the dialog's values
    // have no field to go to.
    office.MakeTable(office.dataDir + "\\setup.dbf", {{"COMPANY", 'C', 6}, {"FTPPASS", 'C', 20}, {"LETTERPDF", 'M', 10},
                                                      {"FTPPORT", 'N', 5}});
    // The stored FTP password is not in protected form and cannot be revealed, which is why its
    // box opens empty.
    office.AppendRow(office.dataDir + "\\setup.dbf", {{"COMPANY", "OLD"}, {"FTPPASS", "\xBE\xBF"}, {"LETTERPDF", "%PDF-keep"}});
    ui.OnDialog<D>([](Dialog& d, D&) {
        EXPECT_EQ(d.Text(D::IDC_FTP_PASSWORD), "");  // not in protected form
        EXPECT_EQ(d.Text(D::IDC_PRINT_SERVER), "");
        // The protected form of this password does not fit into 20 characters, so the old field
        // contents stay instead of a cut-off value that could not be revealed later.
        d.Type(D::IDC_FTP_PASSWORD, "too-long-for-it");
        d.SetText(D::IDC_LETTER_HEADER, "T:\\missing.pdf");
        d.Ok();
    });
    // Each refused value has its own message, the password's first, and neither stops the rest of
    // the save.
    ui.ExpectMessageBox("The FTP password could not be saved: its field in the setup table is too narrow.");
    ui.ExpectMessageBox("The header file T:\\missing.pdf could not be read; the stored header was kept.");
    RunSetupScreen(Data());
    EXPECT_EQ(Field("FTPPASS"), "\xBE\xBF");
    EXPECT_EQ(Stored("setup.dbf", 1, "LETTERPDF"), "%PDF-keep");
    // Stored answers with this text for a column the table lacks: the save skips the column and
    // does not add it.
    EXPECT_EQ(Stored("setup.dbf", 1, "PRNTSERV"), "<no field>");
}

TEST_F(SetupScreen, AnEmptyNumberBoxKeepsTheDialogOpenAndTheFolderChooserDropsOneBackslash) {
    ui.OnFileDialog([](mfc::ui::FileDialogRequest& r) {
        EXPECT_TRUE(r.folders);
        // The folder buttons use the same chooser hook as the header buttons, with this flag set
        // to tell the two apart.
        r.result = {"T:\\new backup\\"};
        return true;
    });
    ui.OnDialog<D>([&](Dialog& d, D&) {
        // The number is checked in the dialog's data exchange, which fails on an empty box, so OK
        // shows the message and the dialog does not close.
        d.SetText(D::IDC_FTP_PORT, "").Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Type(D::IDC_FTP_PORT, "2121");
        d.Click(D::IDC_BROWSE_BACKUP);
        // The box shows the native path without the chooser's trailing backslash. The save turns
        // it back into the drive-letter form, as the BACKUP_DIR check at the end shows.
        EXPECT_EQ(d.Text(D::IDC_BACKUP_DIR), CString(office.Native("T:\\new backup").c_str()));
        d.Ok();
    });
    ui.ExpectMessageBox("Please enter an integer.");
    RunSetupScreen(Data());
    EXPECT_EQ(Stored("setup.dbf", 1, "FTPPORT"), " 2121");
    EXPECT_EQ(Field("BACKUP_DIR"), "T:\\new backup");
}

// The "..." buttons by the mouse: each chooser opens at its box's folder, and at the data
// folder while the box names none.
TEST_F(SetupScreen, TheFolderChoosersOpenAtTheBoxsFolderOrElseTheDataFolder) {
    std::filesystem::create_directories(office.Native("T:\\docs"));
    std::vector<CString> opened;
    ui.OnFileDialog([&](mfc::ui::FileDialogRequest& r) {
        // Notes where the chooser would open and then declines, as if the user had cancelled it,
        // so the boxes keep their text.
        opened.push_back(r.initialFolder);
        return false;
    });
    ui.OnDialog<D>([&](Dialog& d, D&) {
        EXPECT_EQ(d.Text(D::IDC_DOC_PATH), CString(office.Native("T:\\docs").c_str()));
        d.MouseClick(D::IDC_BROWSE_DOC);
        // Emptying the box removes the folder the record gave it, which leaves the data folder as
        // the starting point.
        d.SetText(D::IDC_BACKUP_DIR, "").MouseClick(D::IDC_BROWSE_BACKUP);
        d.Cancel();
    });
    RunSetupScreen(Data());
    // Listed in the order of the clicks, the documents folder first, and in the drive-letter form
    // although the box shows a native path.
    EXPECT_EQ(opened, (std::vector<CString>{"T:\\docs", office.dataDir}));
}

TEST_F(SetupScreen, ASecondProgramHoldingTheTableGivesTheInUseTextAndTheEntriesStay) {
    xbase_test::Peer peer;
    ASSERT_EQ(peer.run("open " + office.Native(office.dataDir + "\\setup.dbf")), 0);
    ASSERT_EQ(peer.run("lockall"), 0);
    // The same script serves both openings of the dialog and tells them apart by this count; the
    // first one ends in a refused save.
    int runs = 0;
    ui.OnDialog<D>([&](Dialog& d, D&) {
        if (++runs == 1) {
            d.Type(D::IDC_DOLA, "D999").Ok();
            return;
        }
        EXPECT_EQ(d.Text(D::IDC_DOLA), "D999");
        // The lock has to be released before this OK, or the save would be refused again and the
        // dialog would open a third time.
        EXPECT_EQ(peer.run("unlock"), 0);
        d.Ok();
    });
    ui.ExpectMessageBox(InUseMessage("setup"));
    RunSetupScreen(Data());
    // Exactly two openings: one save refused, one accepted, with the value typed in the first
    // carried through to the table.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Field("DOLA"), "D999");
}

}  // namespace
