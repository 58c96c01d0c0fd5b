// The Australia Post identity form: the check digit and barcode texts, the agent text, and
// the whole run on a test office with a two-page template, the DOLA printer recorded, the
// stored copy secured and the client's identity documents.
#include "services/ui/aus_post_form.h"

#include "core/stored_secrets.h"
#include "core/window_routes.h"
#include "parties/party_services.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/pdf/pdf_file.h"
#include "platform/pdf/pdf_library.h"
#include "platform/print/print_system.h"
#include "platform/win/process.h"
#include "parties/ui/company_view_edit.h"
#include "services/ui/aus_post_box.h"
#include "services/ui/aus_post_button.h"
#include "services/ui/install.h"
#include "services/ui/resources.h"
#include "services/tests/services_office.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

namespace {

using namespace services;
using mfc::testing::Dialog;

TEST(AusPostCodes, CheckDigits) {
    // The digit is worked out from letters as well as figures, since the text the barcode builds
    // mixes both.
    EXPECT_EQ(AusPostCheckDigit("abc"), 8);
    EXPECT_EQ(AusPostCheckDigit("123A000000000000000"), 8);
    // Zero is an ordinary check digit here, and an empty text gives it too, so a result of 0 does
    // not tell a caller that there was nothing to check.
    EXPECT_EQ(AusPostCheckDigit("24"), 0);
    EXPECT_EQ(AusPostCheckDigit(""), 0);
}

TEST(AusPostCodes, IdentificationsAreThreeCharactersThatReadAsANumber) {
    // Three figures are not enough on their own: "000" has the right length but is refused as
    // "abc" is, so an identification has to read as a number other than zero.
    for (const char* refused : {"12", "1234", "000", "", "abc"}) EXPECT_FALSE(ValidAusPostIdentification(refused)) << refused;
    // Blanks around the setting are ignored, so " 007 " counts as three characters. The fixture
    // stores it in that form on purpose.
    for (const char* accepted : {" 007 ", "007", "123"}) EXPECT_TRUE(ValidAusPostIdentification(accepted)) << accepted;
}

TEST(AusPostCodes, TheBarcodeNamesTheAgencyTheClientAndTheDay) {
    // The part is the client code, then day, month and two-digit year, then zeros: AB + 050325 +
    // 0000000 makes 15 characters for this code.
    const CString part = AusPostClientPart("AB", COleDateTime(2025, 3, 5, 0, 0, 0));
    EXPECT_EQ(part, "AB0503250000000");
    // The pieces are *2678, the identification 007, the letter A, the client part and the check
    // digit 8. The readable line holds the same pieces with a blank between them, so the two texts
    // must change together.
    EXPECT_EQ(AusPostBarcodeText("007", part), "*2678007AAB05032500000008");
    EXPECT_EQ(AusPostReadableLine("007", part), "*2678 007 A AB0503250000000 8");
}

TEST(AusPostCodes, TheAgentTextGoesToTheSecondLineWhenBothDoNotFit) {
    // Both texts are put in capitals and the summary's trailing blank is kept inside the bracket.
    // The result is 8 + 1 + 18 = 27 characters, which fits a row of 35 boxes.
    EXPECT_EQ(AusPostAgentText("Westside", "Conveyancer: JB "), "WESTSIDE (CONVEYANCER: JB )");
    CString two;
    // Name and bracket would need 20 + 1 + 18 = 39 characters, more than 35, so the name is padded
    // to 35 and the bracket becomes the first character of the second row.
    two.Format("%-35s(%s)", "WESTSIDE SETTLEMENTS", "CONVEYANCER: JB ");
    EXPECT_EQ(AusPostAgentText("Westside Settlements", "Conveyancer: JB "), two);
    // This name has 42 characters and already runs past the first row, so there is nothing to pad
    // and the bracket follows after a single blank.
    const CString longName = "A Very Long Firm Name Of Settlement Agents";
    EXPECT_EQ(AusPostAgentText(longName, "Conveyancer: JB ").Left(longName.GetLength() + 2), "A VERY LONG FIRM NAME OF SETTLEMENT AGENTS (");
    // The doubled name has 84 characters and must be cut, because two rows of 35 boxes hold 70.
    EXPECT_LE(AusPostAgentText(longName + longName, "x").GetLength(), 70);
}

// Collects what a shell command writes to its standard output. The exit status is not looked at
// and a command that cannot start gives an empty text, so a failure shows up later as words that
// are not found.
std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

struct Word {
    // In points from the page's top left corner. y is the lower edge of the word, taken from yMax,
    // so a larger y lies further down the page.
    double x, y;
    std::string text;
};

// Every word of page 2 with its left edge and baseline-near top.
std::vector<Word> PageTwoWords(const std::string& path, const std::string& password) {
    // The options limit the output to page 2 and write each word with its bounding box. Error
    // output is dropped, so a wrong password leads to an empty list here and not to a message.
    const std::string xml = Run("pdftotext -f 2 -l 2 -bbox -upw '" + password + "' '" + path + "' - 2>/dev/null");
    std::vector<Word> words;
    // The groups are xMin, yMin, yMax and the word itself. The text is taken as it stands in the
    // XML, so a character written there as an entity is not turned back.
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({std::stod((*it)[1]), std::stod((*it)[3]), (*it)[4]});
    return words;
}

// Each word of the row starts in a box (close neighbours may read as one word) and the words
// together hold every character of the text in its own box.
void ExpectCharactersAt(const std::vector<Word>& words, const std::string& text, double x0, double top) {
    // One flag for each character of the expected text, set when a word with the right letters
    // lies over its box.
    std::vector<bool> covered(text.size(), false);
    for (const Word& w : words) {
        // A word belongs to the row when its lower edge is within 3 points of it and it starts
        // between the first box and the end of the text. Other fields on the same row are passed
        // over this way.
        if (std::abs(w.y - top) >= 3 || w.x < x0 - 2 || w.x > x0 + 15.5 * double(text.size())) continue;
        // Boxes are 15.5 points apart, so the nearest box follows from the distance. With x0 = 30,
        // a word at 77 gives 47 / 15.5 = 3.03, which is box 3, whose exact place is 76.5.
        const int k = int(std::lround((w.x - x0) / 15.5));
        EXPECT_NEAR(w.x, x0 + 15.5 * k, 1.5) << text << " word " << w.text;
        // A word that would run past the end of the text is not compared, since the substring and
        // the flags below must stay within the text. Its boxes then stay uncovered and fail in the
        // last loop.
        if (k < 0 || size_t(k) + w.text.size() > text.size()) continue;
        EXPECT_EQ(text.substr(size_t(k), w.text.size()), w.text) << text;
        for (size_t j = 0; j < w.text.size(); ++j) covered[size_t(k) + j] = true;
    }
    // A blank leaves no word on the page, so its box may stay uncovered. In "12 HILL ROAD" these
    // are characters 2 and 7.
    for (size_t i = 0; i < text.size(); ++i) EXPECT_TRUE(covered[i] || text[i] == ' ') << text << " character " << i;
}

// An office on drive T: with its settings, a template, a printer that writes to a spool folder and
// a recorder for started programs. A test sets what differs, queues the message boxes it expects
// and then creates the form.
class AusPostForm : public ::testing::Test {
protected:
    AusPostForm()
        : printers(o.office.Native("T:\\spool"), {print::PrinterInfo{"DOLA Printer", "", print::NumberBins({{"auto", "Automatic"}, {"tray-2", "Tray 2"}}), {}}},
                   "DOLA Printer"),
          scope(printers),
          launches([this](const win::LaunchRequest& r) {
              // The request is kept for the test to look at, and true is returned so that the
              // start counts as done although no program runs.
              launched.push_back(r);
              return true;
          }) {
        InstallWindowRoutes();
        o.doc->m_programFolder = "T:\\program";
        o.doc->m_networkDrive = "T:";
        // Drive and folder together give T:\office, under which the stored forms are looked for.
        o.doc->m_databaseFolder = "office";
        o.doc->SetAustPostSetting(" 007 ");
        o.doc->SetFirmName("Westside");
        o.doc->SetConveyancerSummary("Conveyancer: JB ");
        // The key becomes the password of the stored copy, which is why the tests open the PDF
        // with this same text.
        o.doc->SetEncryptKey("install-pass");
        o.doc->SetPrinterName(PrinterTable::kDola, "DOLA Printer");
        // The setting holds the bin's number as text, not its name. The number must lead back to
        // "tray-2" for the recorded job to show "Tray 2".
        o.doc->SetPrinterBinNumber(PrinterTable::kDola, CString(std::to_string(print::BinNumberForName("tray-2")).c_str()));
        std::filesystem::create_directories(o.office.Native("T:\\program"));
        // The document viewer the form is shown in (its start is recorded, not made).
        const std::string viewer = o.office.Native("T:\\program\\docviewer.exe");
        // Opening for writing and closing at once leaves an empty file. It has to exist but its
        // content does not matter, because the start is recorded.
        std::fclose(std::fopen(viewer.c_str(), "w"));
        std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
        MakeTemplate(2);
        // The fixed time decides several expected values: the 20250305091530 in the file name, the
        // 050325 in the barcode and the entry date 20250305.
        o.office.clock.setLocal(2025, 3, 5, 9, 15, 30);
    }
    ~AusPostForm() override { RemoveWindowRoutes(); }

    // Saves a blank template where the form looks for it, replacing an earlier one. It is a
    // separate void function because ASSERT_EQ returns from its function, which a constructor does
    // not allow.
    void MakeTemplate(int pages) {
        // Landscape, so that the barcode and its line lie on the page.
        pdf::PdfLibrary lib;
        lib.SetPageSize("A4 Landscape");
        // The new document starts with one page, so a template of two pages needs a single added
        // page and a template of one page needs none.
        for (int p = 1; p < pages; ++p) lib.NewPage();
        ASSERT_EQ(lib.SaveToFile(o.office.Native(AusPostTemplatePath(*o.doc)).c_str()), 1);
    }
    // A client without a birth date, so the date boxes stay empty unless a test sets one. The
    // phone number has punctuation and an extension to show which digits are kept.
    parties::AustPostClient Client() {
        parties::AustPostClient c;
        c.code = "AB";
        c.title = "Ms";
        c.surname = "Sample";
        c.givenNames = "Pat";
        c.phone = "(08) 9321-4567 ext 12";
        return c;
    }
    parties::AustPostAddress Address() {
        parties::AustPostAddress a;
        a.address = "12 Hill Road";
        a.suburb = "Subiaco";
        a.postcode = "6008";
        return a;
    }
    // The disclaimer is queued before the call because the box comes up while the form is being
    // made. Tests that need another client or expect further messages make the call themselves.
    CString Create() {
        ui.ExpectMessageBox(kAusPostDisclaimer, IDOK);
        return CreateAusPostIdForm(*o.doc, Client(), Address());
    }

    // The order of these members matters. The printers take their spool folder from the office,
    // the scope refers to the printers and the recorder writes to the launched list, so each must
    // be built after what it uses.
    servicestest::ServicesOffice o;
    mfc::testing::UiDriver ui;
    print::FilePrinterSystem printers;
    print::ScopedPrinterSystem scope;
    std::vector<win::LaunchRequest> launched;
    win::ScopedLaunchRecorder launches;
};

TEST_F(AusPostForm, IsDrawnPrintedStoredSecuredRecordedAndShown) {
    const CString stored = Create();
    EXPECT_EQ(stored, "T:\\office\\Documents\\CIV\\DEMO_AB-20250305091530.pdf");
    const std::string native = o.office.Native(stored);
    ASSERT_TRUE(std::filesystem::exists(native));

    ASSERT_EQ(printers.jobs().size(), 1u);
    EXPECT_EQ(printers.jobs()[0].printer, "DOLA Printer");
    EXPECT_EQ(printers.jobs()[0].binName, "Tray 2");
    EXPECT_EQ(printers.jobs()[0].pages, 2);

    pdf::PdfFile file;
    // The copy must refuse an empty password. A second PdfFile is used so that the failed attempt
    // cannot influence the one with the key.
    EXPECT_FALSE(file.Open(native.c_str(), ""));
    pdf::PdfFile opened;
    EXPECT_TRUE(opened.Open(native.c_str(), "install-pass"));

    const std::vector<Word> words = PageTwoWords(native, "install-pass");
    ExpectCharactersAt(words, "WESTSIDE (CONVEYANCER: JB )", 30, 164);
    ExpectCharactersAt(words, "SAMPLE", 140, 235);
    ExpectCharactersAt(words, "PAT", 30, 263);
    // The phone text holds twelve digits, 089321456712 without its punctuation. The row takes the
    // first ten and leaves out the extension.
    ExpectCharactersAt(words, "0893214567", 205, 292);
    ExpectCharactersAt(words, "12 HILL ROAD", 30, 343);
    ExpectCharactersAt(words, "SUBIACO", 30, 371);
    ExpectCharactersAt(words, "WA", 449, 371);
    ExpectCharactersAt(words, "6008", 513, 371);
    // The readable line has blanks between its pieces, so the client part comes out of the page as
    // a word of its own and can be compared whole.
    bool readable = false;
    for (const Word& w : words) readable = readable || w.text == "AB0503250000000";
    EXPECT_TRUE(readable);
    // When the part is missing, the words found are listed with their places, which shows whether
    // the line was moved, split or not drawn.
    if (!readable) for (const Word& w : words) std::fprintf(stderr, "%s %.1f %.1f\n", w.text.c_str(), w.x, w.y);
    // No birth date: no date boxes; no phone digit past the tenth.
    for (const Word& w : words) EXPECT_FALSE(std::abs(w.y - 292) < 3 && w.x < 200) << w.text;

    // Table 110 holds the client's identity documents. Find gives record numbers, and Read takes
    // them to fetch the fields.
    const std::vector<long> entries = o.Find(110, "CODE", "AB");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(o.Read(110, entries[0], "DOC_TYPE"), "17");
    EXPECT_EQ(o.Read(110, entries[0], "Entered"), "20250305");
    // The field does not hold the plain file name, so it is compared after RevealDocumentName has
    // turned it back.
    EXPECT_EQ(RevealDocumentName(*o.doc, o.Read(110, entries[0], "Doc_Num")), "DEMO_AB-20250305091530.pdf");
    ASSERT_EQ(launched.size(), 1u);
    // The password travels in the request's own secret field, while the arguments are searched for
    // the file name.
    EXPECT_EQ(launched[0].secret, "install-pass");
    bool opens = false;
    for (const std::string& arg : launched[0].argv) opens = opens || arg.find("DEMO_AB-20250305091530.pdf") != std::string::npos;
    EXPECT_TRUE(opens);
}

TEST_F(AusPostForm, AFirmNameAndSummaryThatDoNotFitOneLineStartTheSummaryOnTheSecond) {
    o.doc->SetFirmName("Westside Settlements");
    const CString stored = Create();
    const std::vector<Word> words = PageTwoWords(o.office.Native(stored), "install-pass");
    ExpectCharactersAt(words, "WESTSIDE SETTLEMENTS", 30, 164);
    // Box 35 is the first box of the second line.
    ExpectCharactersAt(words, "(CONVEYANCER: JB )", 30, 181);
    for (const Word& w : words) {
        if (std::abs(w.y - 164) < 3) {
            // The name fills boxes 0 to 19, so box 20 at x = 340 is the first that must stay empty
            // on this row.
            EXPECT_LT(w.x, 30 + 15.5 * 20) << "nothing after the name on the first line: " << w.text;
        }
    }
}

TEST_F(AusPostForm, ADateOfBirthFillsTheDateBoxes) {
    parties::AustPostClient client = Client();
    client.dateOfBirth = COleDateTime(1980, 7, 4, 0, 0, 0);
    ui.ExpectMessageBox(kAusPostDisclaimer, IDOK);
    const CString stored = CreateAusPostIdForm(*o.doc, client, Address());
    const std::vector<Word> words = PageTwoWords(o.office.Native(stored), "install-pass");
    // Neighbouring digits may come out as one word or several, so the pieces are joined before
    // comparing. The phone number shares this row and starts at 205, which is why words from x =
    // 200 on are left out.
    std::string day;
    for (const Word& w : words)
        if (std::abs(w.y - 292) < 3 && w.x < 200) day += w.text;
    EXPECT_EQ(day, "04071980");
}

TEST_F(AusPostForm, AOnePageTemplateStopsBeforeAnythingIsDrawn) {
    // Replaces the template of two pages that the fixture made.
    MakeTemplate(1);
    ui.ExpectMessageBox(kAusPostDisclaimer, IDOK);
    ui.ExpectMessageBoxContaining("Land Title Transfer Verification Form_V3.3.pdf", IDOK);
    EXPECT_EQ(CreateAusPostIdForm(*o.doc, Client(), Address()), "");
    EXPECT_TRUE(printers.jobs().empty());
    EXPECT_TRUE(o.Find(110, "CODE", "AB").empty());
    // The folder is missing too, which shows that the run ended before it prepared a place for the
    // copy.
    EXPECT_FALSE(std::filesystem::exists(o.office.Native("T:\\office\\Documents\\CIV")));
}

TEST_F(AusPostForm, ALockedTableSaysTheFormWasStoredButNotRecorded) {
    // A second handle from another connection stands for another user. Its lock on the whole table
    // keeps the form's entry from being written.
    DATA4* other = d4open(o.Builder(), o.TablePath(110));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lockAll(other), 0);
    ui.ExpectMessageBox(kAusPostDisclaimer, IDOK);
    ui.ExpectMessageBox("The Australia Post form was stored as DEMO_AB-20250305091530.pdf but could not be recorded in "
                        "the client's identity documents.",
                        IDOK);
    // The path is still returned although the entry failed, because the PDF itself was stored. The
    // lock is given up after the call so that it holds for the whole run.
    const CString stored = CreateAusPostIdForm(*o.doc, Client(), Address());
    d4unlock(other);
    d4close(other);
    EXPECT_TRUE(std::filesystem::exists(o.office.Native(stored)));
    EXPECT_TRUE(o.Find(110, "CODE", "AB").empty());
}

TEST_F(AusPostForm, AFormThatCannotBeStoredIsSaidAfterItsPrint) {
    // A file where the CIV folder should be: the secured copy cannot go there.
    std::filesystem::create_directories(o.office.Native("T:\\office\\Documents"));
    std::fclose(std::fopen(o.office.Native("T:\\office\\Documents\\CIV").c_str(), "w"));
    ui.ExpectMessageBox(kAusPostDisclaimer, IDOK);
    ui.ExpectMessageBox(kAusPostNotStoredMessage, IDOK);
    EXPECT_EQ(CreateAusPostIdForm(*o.doc, Client(), Address()), "");
    // The job is there although storing failed, so the print comes before the copy and is not
    // taken back.
    EXPECT_EQ(printers.jobs().size(), 1u);
    EXPECT_TRUE(o.Find(110, "CODE", "AB").empty());
    EXPECT_TRUE(launched.empty());
}

TEST_F(AusPostForm, ANewOfficesIdentityTableHasTheDocumentFields) {
    DATA4* t = d4open(o.Builder(), o.TablePath(110));
    ASSERT_NE(t, nullptr);
    // Field names with the widths a new table must give them. A narrower field would cut the
    // values written to it.
    const std::pair<const char*, int> widths[] = {{"CODE", 9}, {"DOC_TYPE", 4}, {"DOC_NUM", 254}, {"ENTERED", 8},
                                                  {"ID_CODE", 10}, {"CRC", 4}, {"SITED", 8}, {"USE", 1}};
    for (const auto& [name, width] : widths) {
        FIELD4* f = d4field(t, name);
        // Stops at a missing field, since its length could not be asked for.
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(int(f4len(f)), width) << name;
    }
    d4close(t);
}

TEST_F(AusPostForm, TheConfirmationIsInstalledForTheClientEditor) {
    InstallServices();
    // The handler is set first because the box opens inside the call below and waits there until
    // it is closed.
    ui.OnDialog<CAustPostBox>([&](Dialog& d, CAustPostBox&) {
        EXPECT_EQ(d.Caption(), "Australia Post Confirmation");
        EXPECT_EQ(d.Text(kIdcAustPostAddress), "12 Hill Road");
        EXPECT_EQ(d.Text(kIdcAustPostState), "WA");
        d.Type(kIdcAustPostSuburb, "shenton park");
        EXPECT_EQ(d.Text(kIdcAustPostSuburb), "SHENTON PARK");
        d.Ok();
    });
    parties::AustPostAddress address = Address();
    ASSERT_TRUE(parties::GetPartyServices().confirmAustPostAddress);
    // The address is passed by reference and carries the edited suburb back after OK, in the
    // capitals the box made of the typed text.
    EXPECT_TRUE(parties::GetPartyServices().confirmAustPostAddress(nullptr, address));
    EXPECT_EQ(address.suburb, "SHENTON PARK");
    EXPECT_TRUE(parties::GetPartyServices().createAustPostForm);
}

}  // namespace

namespace {

using E = COtherCompanyViewEdit;

TEST(AusPostSplit, OldFormatLinesGiveSuburbStateAndPostcode) {
    // The last member is the expected return value. It follows the postcode: "SOMEWHERE 1234"
    // counts as read with suburb and state empty, while "PERTH WA" does not and leaves the three
    // texts empty.
    struct Case {
        const char *line, *suburb, *state, *postcode;
        bool read;
    };
    const Case cases[] = {
        {"PERTH WA 6000", "PERTH", "WA", "6000", true},     {"BUNBURY W A 6230", "BUNBURY", "WA", "6230", true},
        {"SYDNEY N S W 2000", "SYDNEY", "NSW", "2000", true}, {"ADELAIDE S A 5000", "ADELAIDE", "SA", "5000", true},
        {"HOBART TAS 7000  ", "HOBART", "TAS", "7000", true}, {"PERTH WA", "", "", "", false},
        {"SOMEWHERE 1234", "", "", "1234", true},          {"", "", "", "", false},
    };
    for (const Case& c : cases) {
        // New strings for each line, so that a value left from the line before cannot pass for a
        // result.
        CString suburb, state, postcode;
        EXPECT_EQ(SplitOldFormatLine(c.line, suburb, state, postcode), c.read) << c.line;
        EXPECT_EQ(suburb, c.suburb) << c.line;
        EXPECT_EQ(state, c.state) << c.line;
        EXPECT_EQ(postcode, c.postcode) << c.line;
    }
}

// Drives the editor's button on top of the form fixture's office, printer and recorder. The
// services are installed after that setup because the button reaches the confirmation box and the
// form through them.
class AustPostButton : public AusPostForm {
protected:
    AustPostButton() { InstallServices(); }
    // The editor on an individual client, in the old or the structured format.
    void Client(E& editor, bool structured, const CString& line1, const CString& line2, const CString& line3) {
        editor.values.mode = "C";
        editor.values.classDescription = "Client";
        editor.values.isClient = editor.values.isIndividual = true;
        editor.values.structuredAddress = structured;
        editor.values.code = "AB";
        editor.values.name = "SAMPLE, Pat";
        editor.values.postal[0] = line1;
        editor.values.postal[1] = line2;
        editor.values.postal[2] = line3;
    }
    // Hides the free function Run used for shell commands. Posted messages are run first so that
    // the editor has finished opening, and an editor the script leaves open is cancelled, as
    // DoModal would not return otherwise.
    void Run(E& editor, const std::function<void(Dialog&)>& script) {
        ui.OnDialog<E>([&](Dialog& d, E&) {
            ui.RunPostedMessages();
            script(d);
            if (d.IsOpen()) d.Cancel();
        });
        editor.DoModal();
    }
};

TEST_F(AustPostButton, AnOldFormatClientIsMovedToTheNewFormatOnTheEditor) {
    struct Case {
        const char *line2, *line3, *suburb, *state, *postcode;
    };
    // The suburb line may be the second or the third. "Unit 4" has no postcode, so the reading
    // goes on to the line after it.
    for (const Case& c : {Case{"PERTH WA 6000", "", "PERTH", "WA", "6000"}, Case{"Unit 4", "BUNBURY W A 6230", "BUNBURY", "WA", "6230"},
                          Case{"", "SYDNEY N S W 2000", "SYDNEY", "NSW", "2000"}}) {
        E editor;
        Client(editor, false, "12 Hill Road", c.line2, c.line3);
        Run(editor, [&](Dialog& d) {
            // The message is queued inside the script because the click on the next line brings it
            // up before it returns.
            ui.ExpectMessageBox(kNewFormatNeededMessage, IDOK);
            d.Click(E::IDC_AUST_POST);
            // The name "SAMPLE, Pat" is divided at its comma into surname and given names.
            EXPECT_EQ(d.Text(E::IDC_SURNAME), "SAMPLE");
            EXPECT_EQ(d.Text(E::IDC_GIVEN), "Pat");
            EXPECT_EQ(d.Text(E::IDC_SUBURB), c.suburb);
            EXPECT_EQ(d.Text(E::IDC_STATE), c.state);
            EXPECT_EQ(d.Text(E::IDC_POSTCODE), c.postcode);
            EXPECT_EQ(d.Text(E::IDC_COUNTRY), "Australia");
            EXPECT_TRUE(d.Visible(E::IDC_PO_BOX));
            EXPECT_TRUE(d.Visible(E::IDC_STREET_NUM));
            EXPECT_FALSE(d.Checked(E::IDC_PO_BOX));
            EXPECT_EQ(d.FocusedId(), int(E::IDC_STREET_NUM));
        });
    }
}

TEST_F(AustPostButton, APostOfficeBoxIsTickedAndALineWithoutPostcodeIsNotRead) {
    E editor;
    Client(editor, false, "P O BOX 12", "PERTH WA", "");
    Run(editor, [&](Dialog& d) {
        ui.ExpectMessageBox(kNewFormatNeededMessage, IDOK);
        d.Click(E::IDC_AUST_POST);
        EXPECT_TRUE(d.Checked(E::IDC_PO_BOX));
        EXPECT_TRUE(d.Visible(E::IDC_POSTAL1));
        EXPECT_EQ(d.Text(E::IDC_POSTCODE), "");
        EXPECT_EQ(d.Text(E::IDC_SUBURB), "");
        // A line that cannot be read is not lost: the old lines are joined with a comma and kept
        // in the third postal line for the user to sort out.
        EXPECT_EQ(d.Text(E::IDC_POSTAL3), "P O BOX 12, PERTH WA");
    });
}

TEST_F(AustPostButton, ChecksTheIdentificationTheIndividualAndTheDetails) {
    // Two characters are too short for an identification. The client's details are missing here as
    // well, yet the message about the identification comes, so that check runs before the one for
    // details.
    o.doc->SetAustPostSetting("12");
    {
        E editor;
        Client(editor, true, "", "", "");
        Run(editor, [&](Dialog& d) {
            ui.ExpectMessageBox(kNoAusPostIdMessage, IDOK);
            d.Click(E::IDC_AUST_POST);
        });
    }
    o.doc->SetAustPostSetting("007");
    {
        E editor;
        Client(editor, true, "", "", "");
        Run(editor, [&](Dialog& d) {
            // The names and address are empty here too, so this message also shows that the
            // individual is checked before the details.
            d.Check(E::IDC_IS_INDIVIDUAL, false);
            ui.ExpectMessageBox(kNotIndividualMessage, IDOK);
            d.Click(E::IDC_AUST_POST);
        });
    }
    {
        E editor;
        Client(editor, true, "", "", "");
        Run(editor, [&](Dialog& d) {
            // With the names filled in, the address and phone are still missing, and the last
            // check stops the form.
            d.Type(E::IDC_SURNAME, "SAMPLE").Type(E::IDC_GIVEN, "Pat");
            ui.ExpectMessageBox(kAusPostDetailsMissingMessage, IDOK);
            d.Click(E::IDC_AUST_POST);
        });
    }
    EXPECT_TRUE(printers.jobs().empty());
}

TEST_F(AustPostButton, ACompleteClientConfirmsTheAddressAndGetsItsForm) {
    E editor;
    Client(editor, true, "", "", "");
    editor.values.surname = "SAMPLE";
    editor.values.givenNames = "Pat";
    editor.values.suburb = "PERTH";
    editor.values.postcode = "6000";
    editor.values.mobile = "0412 345 678";
    ui.OnDialog<CAustPostBox>([&](Dialog& box, CAustPostBox&) {
        EXPECT_EQ(box.Text(kIdcAustPostAddress), "12 Hill Road");
        // The box shows Subiaco 6008 while the editor holds Perth 6000, so the address to confirm
        // is not the one typed in the editor.
        EXPECT_EQ(box.Text(kIdcAustPostSuburb), "SUBIACO");
        EXPECT_EQ(box.Text(kIdcAustPostPostcode), "6008");
        // The disclaimer follows the confirmed address, so it is queued just before OK is pressed.
        ui.ExpectMessageBox(kAusPostDisclaimer, IDOK);
        box.Ok();
    });
    Run(editor, [&](Dialog& d) { d.Click(E::IDC_AUST_POST); });
    ASSERT_EQ(printers.jobs().size(), 1u);
    ASSERT_EQ(o.Find(110, "CODE", "AB").size(), 1u);
}

// A form whose printer is not there says so and is offered as its stored PDF.
TEST_F(AusPostForm, AFormThatReachesNoPrinterSaysSoAndIsShownAsItsPdf) {
    // No printer of this name is set up. The form is still stored, its path returned and the
    // viewer started once, and the message gives the native path of the PDF.
    o.doc->SetPrinterName(PrinterTable::kDola, "Gone");
    ui.ExpectMessageBox(kAusPostDisclaimer, IDOK);
    ui.ExpectMessageBox(("The document was not printed: no printer is set up, or the printer could not be reached.\n"
                         "The PDF made for it is shown instead:\n" +
                         o.office.Native("T:\\office\\Documents\\CIV\\DEMO_AB-20250305091530.pdf"))
                            .c_str(),
                        IDOK);
    EXPECT_EQ(CreateAusPostIdForm(*o.doc, Client(), Address()), "T:\\office\\Documents\\CIV\\DEMO_AB-20250305091530.pdf");
    EXPECT_TRUE(printers.jobs().empty());
    EXPECT_EQ(launched.size(), 1u);
}

}  // namespace
