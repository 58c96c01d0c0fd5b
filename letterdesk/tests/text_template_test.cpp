// The text-template route on a new office: the questions' scan and wizard worked as a user
// works them, the regional number form, the pairs and RTF pieces handed to a recording
// stand-in of the processor and to the real one, and the generation's three routes with the
// launch recorder.
#include "letterdesk/letter_generation.h"
#include "letterdesk/letter_numbers.h"
#include "letterdesk/letter_questions.h"
#include "letterdesk/letter_settings.h"
#include "letterdesk/letterdesk_sheet.h"
#include "letterdesk/merge_table_access.h"
#include "letterdesk/party_pickers.h"
#include "letterdesk/tests/letterdesk_test_office.h"
#include "letterdesk/tests/standins/standin_rtfproc.h"
#include "letterdesk/text_template.h"
#include "core/table_catalog.h"
#include "platform/win/module.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"
#include "platform/win/registry.h"
#include "platform/win/system.h"
#include "platform/win/win_error.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

using namespace letterdesk;
using mfc::testing::Dialog;

namespace {

// The library paths below are built from this string, so it must stay first: constants in one
// source file are initialised in the order they are declared.
const std::string kStandIns = win::testing::BuildPath(LETTERDESK_STANDINS);
const CString kRecorder = CString((kStandIns + "/rtf/rtfproc.dll").c_str());
const CString kBare = CString((kStandIns + "/rtfbare/rtfproc.dll").c_str());
const CString kMissing = CString((kStandIns + "/none/rtfproc.dll").c_str());
const CString kRunCheck = CString((kStandIns + "/answer/runguard.dll").c_str());
constexpr const char* kReference = "ABC123007";
// This path holds only while APPDATA is T:\AppData, which SetUp arranges. Change one and the other
// must follow.
constexpr const char* kWorkFile = "T:\\AppData\\Settlement\\outputFile.txt";
constexpr const char* kDocs = "T:\\Docs";

// Shared ground for the tests that need an office: a test office on drive T:, the settings the
// route reads, and a recording processor whose record shows what it was handed. A test writes
// records and templates, queues the wizard's answers if the template asks questions, calls Run and
// then reads the record. Run works on the fixture's own catalogue, so the table handles can be
// checked afterwards.
class TextRoute : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body but still call TearDown, which therefore
    // has to cope with a recorder that was never loaded.
    void SetUp() override {
        ASSERT_TRUE(o.office.ready);
        RegisterPartyPickerDialogs();
        RegisterQuillonLetterDialog();
        ASSERT_TRUE(SetEnvironmentVariableA("APPDATA", "T:\\AppData"));
        std::filesystem::create_directories(o.office.office.Native("T:\\AppData\\Settlement"));
        std::filesystem::create_directories(o.office.office.Native("T:\\SCRATCH"));
        ASSERT_EQ(WriteSettingString("Settings", "scratch", "T:\\SCRATCH"), 0);
        ASSERT_EQ(WriteSettingString("Settings", "DocumentLocation", o.templateFolder), 0);
        ASSERT_EQ(WriteSettingString("Settings", "DocumentStorage", kDocs), 0);
        recorder = LoadLibrary(kRecorder);
        ASSERT_NE(recorder, nullptr) << win::lastLoadError();
        // The record lives inside the recorder library. The fixture keeps its own hold on that
        // library until TearDown, so the pointer stays good after a run. It is cleared next,
        // because counts and pairs from an earlier test could otherwise still be there.
        record = reinterpret_cast<StandInRtfCallFunction>(GetProcAddress(recorder, "StandInRtfCall"))();
        *record = StandInRtfRecord();
    }
    void TearDown() override {
        CloseMergeTables(catalogue);
        CloseMergeTables();
        if (recorder) FreeLibrary(recorder);
        // A null value removes the variable, so the next test does not inherit this one's folder.
        SetEnvironmentVariableA("APPDATA", nullptr);
    }
    // Adds one seller and one buyer, which leaves no party to choose and so brings up no picker.
    // The seller's greeting is what later becomes "Dear John Smith". An ASSERT that fails in this
    // helper leaves only the helper, and the calling test runs on.
    void AddFile(const CString& reference = kReference) {
        ASSERT_TRUE(o.office.AddFile(reference));
        ASSERT_GT(AddParty(kVendorTable, reference, {{"NAME", "Sam Seller"}, {"GREETING", "John Smith"}}), 0);
        ASSERT_GT(AddParty(kPurchTable, reference, {{"NAME", "Bea Buyer"}}), 0);
    }
    long AddParty(int table, const CString& reference, const filetest::Values& values) {
        return o.AddParty(table, reference, values);
    }
    void Write(int table, const filetest::Values& values) { ASSERT_TRUE(o.WriteRecord(table, kReference, values)); }
    bool Template(const CString& name, const std::string& text) { return o.WriteFile(o.templateFolder + "\\" + name, text); }
    // Runs the route with fixed stamps, so that paths and document properties can be compared word
    // for word. The stamp 20140815103000 returns in the company property, and the documents folder
    // and 2014 return in the output path.
    TextRouteResult Run(const CString& name, const CString& library = kRecorder, const char* firm = "TEST") {
        const LetterRequest r = o.Request();
        return RunTextTemplate(name, o.templateFolder, r.Engine, r.DatabaseFolder, r.FileReference, 1, firm, 1,
                               "SMITH", "2014081510:30:00", "20140815103000", kDocs, "2014", library, catalogue,
                               groups);
    }
    // Every value given under the name.
    std::vector<std::string> Pair(const char* name) const {
        // Names and values are parallel lists, and a name may occur more than once, as PFINAPP
        // does. The values come back in the order they were handed over.
        std::vector<std::string> found;
        for (size_t i = 0; i < record->names.size(); ++i)
            if (record->names[i] == name) found.push_back(record->values[i]);
        return found;
    }
    // Expects the name exactly once. Otherwise it gives a text such as "<2 values>", so a
    // comparison fails and shows the count instead of hiding a doubled or absent pair.
    std::string One(const char* name) const {
        const std::vector<std::string> found = Pair(name);
        return found.size() == 1 ? found[0] : "<" + std::to_string(found.size()) + " values>";
    }
    // Answers the wizard's questions page by page through its edits, then Finish.
    void AnswerWith(const std::vector<CString>& answers) {
        // The answers are captured by copy because the handler runs later, when the wizard opens,
        // and AnswerWith has returned by then.
        o.ui.OnDialog<CQuillonLetterSheet>([answers](Dialog& d, CQuillonLetterSheet& s) {
            for (size_t i = 0; i < answers.size(); ++i) {
                // With fifteen rows to a page, answer 14 goes to page 0, row 14, and answer 15
                // goes to page 1, row 0.
                const int page = int(i) / kQuestionRows;
                // One Next is enough: the index rises by one each time, so the wanted page is
                // never more than one ahead.
                if (s.GetActiveIndex() != page) d.Click(ID_WIZNEXT);
                Dialog(&s.m_pages[page], d.driver()).Type(kFirstQuestionEdit + int(i) % kQuestionRows, answers[i]);
            }
            d.Click(ID_WIZFINISH);
        });
    }
    // A table counts as closed when its handle in the catalogue is null, so closing must also
    // clear the handle.
    bool AllClosed(const MergeCatalogue& c) const {
        for (DATA4* t : c.MergeTableHandles)
            if (t) return false;
        return true;
    }

    // Declared first and so destroyed last: the office outlasts the catalogue and the other
    // members.
    letterdesktest::LetterOffice o;
    MergeCatalogue catalogue;
    RoleGroupTexts groups;
    HMODULE recorder = nullptr;
    StandInRtfRecord* record = nullptr;
};

// --- the questions ------------------------------------------------------------------------------

TEST_F(TextRoute, TheScanTakesOutQuestionsAndCopiesIncludes) {
    ASSERT_TRUE(Template("{TOP LETTERHEAD}.txt", "Letterhead line\r\n"));
    // The lines try the scan's edges: a quote inside a question, words after an include, an
    // include without a file, an unclosed brace, a lower-case .ask and an .ASK without quotes.
    // Only the lower-case .ask, the blank line and the Dear line pass through as they stand.
    ASSERT_TRUE(Template("(ABC) Offer.txt", ".ASK \"Purchase price?\" PRICE\r\n"
                                            ".ASKMONEY \"Deposit \"paid\"?\"DEPOSIT  \r\n"
                                            "{TOP LETTERHEAD} trailing words\r\n"
                                            "{BOTTOM}\r\n"
                                            "{NOTCLOSED\r\n"
                                            ".ask \"not a question\" X\r\n"
                                            "\r\n"
                                            ".ASK no quotes at all\r\n"
                                            "Dear ~VSAL~,\r\n"));
    CQuillonLetterSheet sheet("(ABC) Offer.txt", o.templateFolder);
    ASSERT_EQ(sheet.QuestionCount(), 3);
    EXPECT_EQ(sheet.m_questions[0]->m_question, "Purchase price?");
    // The blank between the closing quote and the name is kept, while blanks after the name are
    // cut, as DEPOSIT shows below.
    EXPECT_EQ(sheet.m_questions[0]->m_variable, " PRICE");
    EXPECT_EQ(sheet.m_questions[0]->m_kind, 0);
    // The question runs from the first quote to the last, and the quotes between them are dropped.
    EXPECT_EQ(sheet.m_questions[1]->m_question, "Deposit paid?");
    EXPECT_EQ(sheet.m_questions[1]->m_variable, "DEPOSIT");
    EXPECT_EQ(sheet.m_questions[1]->m_kind, 1);
    EXPECT_EQ(sheet.m_questions[2]->m_question, "");
    EXPECT_EQ(sheet.m_questions[2]->m_variable, "no quotes at all");
    EXPECT_EQ(sheet.m_topInclude, 1);
    // The bottom include is noted although no file of that name was written; it simply adds
    // nothing to the work file.
    EXPECT_EQ(sheet.m_bottomInclude, 1);
    // The top include counts 1 and the bottom include 2, so both together give 3. A template with
    // only a top include gives 1, as DocumentPieces checks.
    EXPECT_EQ(sheet.IncludeFlags(), 3);
    EXPECT_EQ(sheet.m_workFile, kWorkFile);
    EXPECT_EQ(o.ReadFile(kWorkFile), "Letterhead line\r\n.ask \"not a question\" X\r\n\r\nDear ~VSAL~,\r\n");
    EXPECT_EQ(sheet.GetPageCount(), 1);

    // A template that cannot be opened writes no work file and adds no page.
    std::filesystem::remove(o.office.office.Native(kWorkFile));
    CQuillonLetterSheet missing("(ABC) Gone.txt", o.templateFolder);
    EXPECT_EQ(missing.GetPageCount(), 0);
    // The first sheet's work file was deleted just before, so a file found here could only come
    // from the second sheet.
    EXPECT_FALSE(std::filesystem::exists(o.office.office.Native(kWorkFile)));
}

// The questions are numbered from 1 but Answer counts from 0, so "Question 16?" is read with
// Answer(15).
std::string Questions(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += ".ASK \"Question " + std::to_string(i) + "?\" Q" + std::to_string(i) + "\r\n";
    return text;
}

// Checks the page limits at 15, 16 and 80 questions: a full single page, one question over, and
// more than the wizard has room for.
TEST_F(TextRoute, TheWizardsPagesAndButtons) {
    ASSERT_TRUE(Template("fifteen.txt", Questions(15)));
    CQuillonLetterSheet fifteen("fifteen.txt", o.templateFolder);
    fifteen.SetWizardMode();
    o.ui.OnDialog<CQuillonLetterSheet>([&](Dialog& d, CQuillonLetterSheet& s) {
        Dialog page(&s.m_pages[0], d.driver());
        EXPECT_EQ(page.Text(kFirstQuestionLabel + 14), "Question 15?");
        EXPECT_TRUE(page.Visible(kFirstQuestionEdit + 14));
        EXPECT_TRUE(d.Visible(ID_WIZFINISH));
        EXPECT_FALSE(d.Visible(ID_WIZNEXT));
        EXPECT_FALSE(d.Enabled(ID_WIZBACK));
        page.Type(kFirstQuestionEdit, "first");
        // Nothing in this handler clicks Finish, so the ID_WIZFINISH below shows that Enter in an
        // edit finishes the wizard on its last page.
        page.Key(kFirstQuestionEdit, VK_RETURN);
    });
    EXPECT_EQ(fifteen.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(fifteen.Answer(0), "first");

    ASSERT_TRUE(Template("sixteen.txt", Questions(16)));
    CQuillonLetterSheet sixteen("sixteen.txt", o.templateFolder);
    sixteen.SetWizardMode();
    o.ui.OnDialog<CQuillonLetterSheet>([&](Dialog& d, CQuillonLetterSheet& s) {
        EXPECT_TRUE(d.Visible(ID_WIZNEXT));
        EXPECT_FALSE(d.Visible(ID_WIZFINISH));
        d.Click(ID_WIZNEXT);
        Dialog second(&s.m_pages[1], d.driver());
        EXPECT_EQ(second.Text(kFirstQuestionLabel), "Question 16?");
        // The second page holds one question, so its second row must be hidden.
        EXPECT_FALSE(second.Visible(kFirstQuestionEdit + 1));
        EXPECT_TRUE(d.Enabled(ID_WIZBACK));
        EXPECT_TRUE(d.Visible(ID_WIZFINISH));
        second.Type(kFirstQuestionEdit, "sixteenth");
        // Going back and forward again shows that the buttons follow the page and that an answer
        // already typed survives the change.
        d.Click(ID_WIZBACK);
        EXPECT_TRUE(d.Visible(ID_WIZNEXT));
        d.Click(ID_WIZNEXT).Click(ID_WIZFINISH);
    });
    EXPECT_EQ(sixteen.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(sixteen.Answer(15), "sixteenth");

    ASSERT_TRUE(Template("eighty.txt", Questions(80)));
    CQuillonLetterSheet eighty("eighty.txt", o.templateFolder);
    eighty.SetWizardMode();
    // Eighty questions would need six pages, but the sheet stops at five, which is 75 questions.
    // The last five are still read from the template and have no edit.
    EXPECT_EQ(eighty.GetPageCount(), 5);
    std::vector<CString> answers;
    for (int i = 1; i <= 75; ++i) answers.push_back(CString("A") + std::to_string(i).c_str());
    AnswerWith(answers);
    EXPECT_EQ(eighty.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(eighty.Answer(74), "A75");
    // Questions beyond the last page must still answer with an empty text when asked by index.
    for (int i = 75; i < 80; ++i) EXPECT_EQ(eighty.Answer(i), "") << i;
}

// --- the regional number form -------------------------------------------------------------------

TEST(LocaleNumbers, TheUsersFormOrTheAustralianDefaults) {
    // A format left as constructed holds the Australian defaults, so the cases below do not depend
    // on the user's settings.
    const LocaleNumberFormat au;
    // Only plain numbers are regrouped. "1234.50" keeps its last zero, and "12.3.4", " 12" and
    // "abc" come back untouched because they do not read as one number.
    const std::pair<const char*, const char*> cases[] = {
        {"1234567.5", "1,234,567.5"}, {"12", "12"},         {"1234.50", "1,234.50"}, {"-1234.5", "-1,234.5"},
        {"0.25", "0.25"},             {"123", "123"},       {"abc", "abc"},           {"", ""},
        {"12.3.4", "12.3.4"},         {" 12", " 12"},       {"1000", "1,000"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(FormatLocaleNumber(text, au), expected) << text;
    LocaleNumberFormat de;
    de.Decimal = ",";
    de.Thousand = ".";
    // Without the leading zero 0.5 becomes ",5". The negative order set next puts brackets round
    // the number in place of the minus, so -2 becomes "(2)".
    de.LeadingZero = 0;
    de.NegativeOrder = 0;
    EXPECT_EQ(FormatLocaleNumber("1234567.5", de), "1.234.567,5");
    EXPECT_EQ(FormatLocaleNumber("0.5", de), ",5");
    EXPECT_EQ(FormatLocaleNumber("-2", de), "(2)");
    // A grouping of 0 turns the thousands separator off, even though one is still set.
    de.Grouping = 0;
    EXPECT_EQ(FormatLocaleNumber("1234567", de), "1234567");
}

TEST_F(TextRoute, RegionalValuesComeFromTheUsersSettings) {
    // No International key has been written yet, so this call falls back on the defaults. The same
    // call after the key is written must give the new form, which means the settings cannot be
    // kept from one call to the next.
    EXPECT_EQ(FormatLocaleNumber("1234567.5"), "1,234,567.5");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The size given for a REG_SZ value includes the closing null, so "," is written as 2 bytes.
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"sDecimal", ","}, {"sThousand", "."}})
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(std::strlen(value) + 1));
    RegCloseKey(key);
    EXPECT_EQ(FormatLocaleNumber("1234567.5"), "1.234.567,5");
    // The key would change the number form in later tests. The EXPECT above does not leave the
    // test when it fails, so this line still runs.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Control Panel\\International");
}

// --- the text route -----------------------------------------------------------------------------

TEST_F(TextRoute, AnswersAndTheFilesOwnValues) {
    AddFile();
    Write(kRatesTable, {{"SALEPRICE", "1234.5"}});
    Write(kCondsTable, {{"FINDATE", "20140305"}});
    // A money question gives three pairs: the plain name padded to 13 characters, the M name
    // without padding, and the N name in the regional form. An .ASK question gives one.
    ASSERT_TRUE(Template("(abc) offer.txt", ".ASKMONEY \"Price?\"PRICE\r\n.ASK \"Agreed?\"AGREED\r\n"
                                            ".ASK \"Said?\"SAID\r\nDear ~VSAL~\r\n"));
    AnswerWith({"1234.5", "y", "yes"});
    ASSERT_EQ(Run("(abc) offer.txt"), TextRouteResult::Done);
    ASSERT_EQ(record->calls, 1);
    EXPECT_EQ(One("PRICE"), "      1234.50");
    EXPECT_EQ(One("MPRICE"), "1234.50");
    EXPECT_EQ(One("NPRICE"), "1,234.50");
    // A lone "y" is raised to "Y", while the longer "yes" stays as it was typed.
    EXPECT_EQ(One("AGREED"), "Y");
    EXPECT_EQ(One("SAID"), "yes");
    // The file's own sale price takes the same three forms as a money answer: 1234.5 becomes
    // 1234.50 padded, bare, and grouped as 1,234.50.
    EXPECT_EQ(One("PPRICE"), "      1234.50");
    EXPECT_EQ(One("MPPRICE"), "1234.50");
    EXPECT_EQ(One("NPPRICE"), "1,234.50");
    // This code is handed over twice, so One would fail here. The stored 20140305 is written out
    // as a date.
    EXPECT_EQ(Pair("PFINAPP"), (std::vector<std::string>{"5 March 2014", "5 March 2014"}));
    EXPECT_EQ(One("VSAL"), "Dear John Smith");
    // The answers come first, and the count is the pairs filled.
    EXPECT_EQ(record->names[0], "PRICE");
    // PRICE fills places 0 to 2 with its three forms, which puts the next question's answer at
    // place 3.
    EXPECT_EQ(record->names[3], "AGREED");
    EXPECT_EQ(int(record->names.size()), record->count);
    EXPECT_FALSE(record->names.back().empty());
    EXPECT_LE(record->count, kTextPairRoom);
    EXPECT_EQ(record->templatePath, kWorkFile);
    // The code is still in the work file: the route hands over the text and the pairs, and
    // replacing one with the other is the processor's work.
    EXPECT_EQ(record->workFile, "Dear ~VSAL~\r\n");
    EXPECT_TRUE(AllClosed(catalogue));
    EXPECT_EQ(ReadSettingString("Settings", "CompanyCode", "?"), "TEST");
    // The text route leaves this value present but empty. On the Word route it holds a
    // 14-character stamp.
    EXPECT_EQ(ReadSettingString("Settings", "GeneratedCode", "?"), "");
    EXPECT_NE(o.office.Read(kPropsTable, o.office.Find(kPropsTable, "REFNUM", kReference)[0], "NOTES").MakeUpper().Find("OFFER"), -1);

    // An answered question of a catalogue code stands for the file's value; "Dear Sir" stays.
    Write(kVendorTable, {{"GREETING", "Dear Sir"}});
    ASSERT_TRUE(Template("(abc) offer.txt", ".ASKMONEY \"Price?\"PPRICE\r\nText\r\n"));
    AnswerWith({"99"});
    ASSERT_EQ(Run("(abc) offer.txt"), TextRouteResult::Done);
    // The answer 99 takes the place of the stored 1234.5. If the file's value were handed over as
    // well, One would give "<2 values>".
    EXPECT_EQ(One("PPRICE"), "        99.00");
    EXPECT_EQ(One("MPPRICE"), "99.00");
    EXPECT_EQ(One("NPPRICE"), "99.00");
    EXPECT_EQ(One("VSAL"), "Dear Sir");
}

// Checks the RTF pieces character by character, first for a draft and then for a letter. What
// makes the difference is the top include: without it the flags are 0 and the draft font is used.
TEST_F(TextRoute, DocumentPieces) {
    AddFile();
    ASSERT_TRUE(Template("(abc) letter.txt", "Body\r\n"));
    ASSERT_EQ(WriteSettingString("Settings", "FONTDRAFTNAME", "Courier New"), 0);
    ASSERT_EQ(WriteSettingString("Settings", "FONTDRAFTSIZE", "10"), 0);
    ASSERT_EQ(Run("(abc) letter.txt"), TextRouteResult::Done);
    EXPECT_TRUE(o.ui.Dialogs().empty()) << "no questions, no wizard";
    EXPECT_EQ(record->flags, 0);
    // The path is the documents folder, then Settlement, the year, the reference and doc. The
    // template's .txt gives way to .rtf.
    EXPECT_EQ(record->outputPath, "T:\\Docs\\Settlement\\2014\\ABC123007\\doc\\(abc) letter.rtf");
    // The title keeps the template's own case. The company property joins stamp, reference, year,
    // D for a draft and the name in capitals.
    EXPECT_EQ(record->info,
              "{\\info{\\title (abc) letter}{\\company 20140815103000-ABC123007-2014-D-(ABC) LETTER}{\\category "
              "DRAFT,MERGE,FONTSIZE=0,LEFTMARGIN=0,RIGHTMARGIN=0,TOPMARGIN=0,BOTTOMMARGIN=0}");
    // RTF counts font sizes in half points, so the size 10 set above appears as fs20.
    EXPECT_EQ(record->bodyDefaults, "{\\fonttbl{\\f0\\fcharset0 Courier New;}}\n\\pard\\plain \\fs20\\qj \\s1\n");
    // Page sizes and margins are in twips, 1440 to the inch: 11905 by 16837 is A4, and 567 is one
    // centimetre.
    EXPECT_EQ(record->pageSetup,
              "{\\pgdsc0\\pgdscuse195\\pgwsxn11905\\pghsxn16837\\marglsxn567\\margrsxn567\\margtsxn567\\margbsxn567"
              "\\pgdscnxt0 Standard;}}\n\\paperh16837\\paperw11905\\margl567\\margr567\\margt567\\margb567\\sectd"
              "\\sbknone\\pgwsxn11905\\pghsxn16837\\marglsxn567\\margrsxn567\\margtsxn567\\margbsxn567\\ftnbj"
              "\\ftnstart1\\ftnrstcont\\ftnnar\\aenddoc\\aftnrstcont\\aftnstart1\\aftnnrlc\n");
    EXPECT_EQ(record->prolog,
              "{\\rtf1\\ansi\\deff1\n{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Courier New;}{\\f1\\fnil\\fprq0"
              "\\fcharset0 Courier New;}{\\f2\\fnil\\fprq0\\fcharset0 Courier New;}{\\f3\\fmodern\\fprq1\\fcharset0 "
              "Courier New;}}\n{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red128\\green128"
              "\\blue128;}\n{\\stylesheet{\\s1\\snext1 Standard;}\n{\\s2\\sa120\\sbasedon1\\snext2 Text body;}\n"
              "{\\s3\\sa120\\sbasedon2\\snext3 List;}\n{\\s4\\sb120\\sa120\\fs20\\i\\sbasedon1\\snext4 Caption;}\n"
              "{\\s5\\sbasedon1\\snext5 Index;}\n}\n");
    EXPECT_TRUE(std::filesystem::is_directory(o.office.office.Native("T:\\Docs\\Settlement\\2014\\ABC123007\\doc")));

    // A letter: the letter font and the printer's margins.
    ASSERT_TRUE(Template("{TOP}.txt", "Head\r\n"));
    ASSERT_TRUE(Template("(abc) letter.txt", "{TOP}\r\nBody\r\n"));
    ASSERT_EQ(WriteSettingString("PrinterConfig", "LetterPrinter", "Laser"), 0);
    // The text before the comma names the tray. With the printer's name it forms the key
    // "Laser(Tray 2)" that holds the margins.
    ASSERT_EQ(WriteSettingString("PrinterConfig", "LetterPrinterBin", "Tray 2,261"), 0);
    // Margins are in centimetres, with top third and bottom fourth: 2.5 gives 1417 twips, 3 gives
    // 1701 and 2 gives 1134.
    ASSERT_EQ(WriteSettingString("PrinterConfig", "Laser(Tray 2)", "2.5,2.5,3,2,x"), 0);
    ASSERT_EQ(Run("(abc) letter.txt"), TextRouteResult::Done);
    EXPECT_EQ(record->flags, 1);
    EXPECT_NE(record->info.find("-L-(ABC) LETTER}{\\category LETTER,"), std::string::npos);
    EXPECT_NE(record->pageSetup.find("\\marglsxn1417\\margrsxn1417\\margtsxn1701\\margbsxn1134"), std::string::npos);
    EXPECT_NE(record->prolog.find("Times New Roman"), std::string::npos);
    EXPECT_NE(record->bodyDefaults.find("\\fs24"), std::string::npos);
    // The fourth number is taken only when a comma follows it. Without the closing ",x" the bottom
    // margin is 0 while the others stay as before.
    ASSERT_EQ(WriteSettingString("PrinterConfig", "Laser(Tray 2)", "2.5,2.5,3,2"), 0);
    const PageMargins m = LetterPageMargins(true);
    EXPECT_EQ(m.Left, 1417);
    EXPECT_EQ(m.Top, 1701);
    EXPECT_EQ(m.Bottom, 0);
    // With no letter printer named the built-in margins apply, and a letter's top margin is then
    // larger than a draft's.
    ASSERT_EQ(WriteSettingString("PrinterConfig", "LetterPrinter", ""), 0);
    EXPECT_EQ(LetterPageMargins(true).Top, 1985);
    EXPECT_EQ(LetterPageMargins(false).Top, 567);
}

TEST_F(TextRoute, TwoLettersCarryOneReferenceAndBracesPassUnescaped) {
    AddFile();
    ASSERT_GT(o.office.Add(kUsersTable, {{"USERNAME", "JOE"}, {"USERFULL", "Joe Smith"}, {"USERINIT", "MS"}}), 0);
    // CONVEY names the user record, from which the full name and the initials MS are taken.
    Write(kPropsTable, {{"CONVEY", "JOE"}});
    Write(kPurchTable, {{"NAME", "Smith {Trust}"}});
    ASSERT_TRUE(Template("a.txt", "~PNAME~\r\n"));
    ASSERT_EQ(Run("a.txt"), TextRouteResult::Done);
    // Copied before the second run, which fills the same catalogue again.
    const CString first = catalogue.GeneralMergeFields[6].Value;
    EXPECT_EQ(catalogue.GeneralMergeFields[24].Value, "Joe Smith");
    ASSERT_EQ(Run("a.txt"), TextRouteResult::Done);
    EXPECT_EQ(first, "ABC123007 MS");
    // The initials are joined to the reference afresh. Were they added to the value left by the
    // first run, this would read "ABC123007 MS MS".
    EXPECT_EQ(catalogue.GeneralMergeFields[6].Value, first);
    EXPECT_EQ(One("PNAME"), "Smith {Trust}") << "the processor escapes it";
}

TEST_F(TextRoute, TheRealProcessorWritesTheLetter) {
    AddFile();
    Write(kPurchTable, {{"NAME", "Smith {Trust}"}});
    // Loaded here before the route loads it, so that the opener set next is still in place during
    // the run. The empty opener keeps the finished letter from being opened on the desktop.
    HMODULE real = LoadLibrary(win::testing::BuildPath(LETTERDESK_RTFPROC).c_str());
    ASSERT_NE(real, nullptr) << win::lastLoadError();
    reinterpret_cast<void (*)(void (*)(const char*))>(GetProcAddress(real, "RtfprocSetShellOpener"))(
        +[](const char*) {});
    ASSERT_TRUE(Template("(abc) buyer.txt", "Buyer: ~PNAME~\r\n"));
    ASSERT_EQ(Run("(abc) buyer.txt", win::testing::BuildPath(LETTERDESK_RTFPROC).c_str()), TextRouteResult::Done);
    const CString rtf = "T:\\Docs\\Settlement\\2014\\ABC123007\\doc\\(abc) buyer.rtf";
    const std::string written = o.ReadFile(rtf);
    FreeLibrary(real);
    ASSERT_FALSE(written.empty());
    // Braces open and close groups in RTF, so a brace in a name has to be written with a
    // backslash. The next check rules out a second round of escaping.
    EXPECT_NE(written.find("Smith \\{Trust\\}"), std::string::npos);
    EXPECT_EQ(written.find("\\\\\\{"), std::string::npos) << "escaped once";

    const char* path = std::getenv("PATH");
    bool found = false;
    // Tries each folder of PATH in turn: "/a:/b" tests /a/soffice and then /b/soffice. The last
    // folder has no colon after it, which empties the rest and ends the loop.
    for (std::string rest = path ? path : ""; !found && !rest.empty();) {
        const size_t colon = rest.find(':');
        found = access((rest.substr(0, colon) + "/soffice").c_str(), X_OK) == 0;
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    // The checks above have already run by now; only the conversion is skipped.
    if (!found) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const std::string native = o.office.office.Native(rtf);
    const std::string folder = std::filesystem::path(native).parent_path();
    // A profile of its own keeps this run apart from a LibreOffice the user may have open. The
    // file name holds a blank and brackets, which the shell would misread without the quotes.
    const std::string command = "soffice -env:UserInstallation=file://" + folder + "/profile --headless --convert-to "
                                "'txt:Text (encoded):UTF8' --outdir '" + folder + "' '" + native + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(o.ReadFile("T:\\Docs\\Settlement\\2014\\ABC123007\\doc\\(abc) buyer.txt").find("Buyer: Smith {Trust}"),
              std::string::npos);
}

// A buyer's "æ" and "Æ" are letters of the name; only the letters library's marks break.
TEST_F(TextRoute, ANamesOwnLettersStayLettersInThePartiesText) {
    AddFile();
    // In the Windows Latin code page E6 and C6 are the two letters. A hex escape takes in as many
    // hex digits as follow it, so a letter from a to f straight after one would need the literal
    // split.
    Write(kPurchTable, {{"SENDNAME", "C\xE6sar \xC6r\xF8 & \xC6sir Pty Ltd"}});
    ASSERT_TRUE(Template("(abc) parties.txt", "Buyers: ~APNAME~\r\n"));
    ASSERT_EQ(Run("(abc) parties.txt"), TextRouteResult::Done);
    // A letter that belongs to a name gets the byte 1B before it. The bare E6 stands where " & "
    // was and marks the break between two buyers.
    EXPECT_EQ(One("APNAME"), "C\x1B\xE6sar \x1B\xC6r\xF8\xE6\x1B\xC6sir Pty Ltd");

    HMODULE real = LoadLibrary(win::testing::BuildPath(LETTERDESK_RTFPROC).c_str());
    ASSERT_NE(real, nullptr) << win::lastLoadError();
    reinterpret_cast<void (*)(void (*)(const char*))>(GetProcAddress(real, "RtfprocSetShellOpener"))(
        +[](const char*) {});
    ASSERT_EQ(Run("(abc) parties.txt", win::testing::BuildPath(LETTERDESK_RTFPROC).c_str()), TextRouteResult::Done);
    const std::string written = o.ReadFile("T:\\Docs\\Settlement\\2014\\ABC123007\\doc\\(abc) parties.rtf");
    FreeLibrary(real);
    // The real processor drops the 1B bytes, keeps the letters, and turns the bare mark into the
    // end of a paragraph.
    EXPECT_NE(written.find("Buyers: C\xE6sar \xC6r\xF8\\par\r\n\r\n\\pard \\qj \xC6sir Pty Ltd\\par"),
              std::string::npos)
        << written;

    // An answer standing for the parties text holds no marks at all.
    ASSERT_TRUE(Template("(abc) parties.txt", ".ASK \"Buyers?\"APNAME\r\n~APNAME~\r\n"));
    AnswerWith({"C\xE6sar"});
    *record = StandInRtfRecord();
    ASSERT_EQ(Run("(abc) parties.txt"), TextRouteResult::Done);
    // The typed letter gets its 1B byte just as a stored name's does, so it cannot be taken for a
    // break.
    EXPECT_EQ(One("APNAME"), "C\x1B\xE6sar");
}

TEST_F(TextRoute, ALetterNoProgramOpensIsNamedAndKept) {
    AddFile();
    HMODULE real = LoadLibrary(win::testing::BuildPath(LETTERDESK_RTFPROC).c_str());
    ASSERT_NE(real, nullptr) << win::lastLoadError();
    reinterpret_cast<void (*)(void (*)(const char*))>(GetProcAddress(real, "RtfprocSetShellOpener"))(nullptr);
    // This program does nothing but exit with a failure, so the attempt to open the letter fails
    // whatever the machine has installed.
    win::setShellCommand("open", "rtf", "/bin/false");  // the desktop's opener finds no program
    const int previousWait = win::setOpenerWait(60000);
    const CString rtf = "T:\\Docs\\Settlement\\2014\\ABC123007\\doc\\(abc) seller.rtf";
    ASSERT_TRUE(Template("(abc) seller.txt", "Seller: ~VNAME~\r\n"));
    o.ui.ExpectMessageBoxContaining(o.office.office.Native(rtf).c_str(), IDOK);
    // The result is still Done: the letter was written, and only opening it failed.
    EXPECT_EQ(Run("(abc) seller.txt", win::testing::BuildPath(LETTERDESK_RTFPROC).c_str()), TextRouteResult::Done);
    // The wait and the shell settings are put back before the ASSERT below, which would leave the
    // test if it failed.
    win::setOpenerWait(previousWait);
    win::reloadShellSettings();
    FreeLibrary(real);
    ASSERT_EQ(o.ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(o.ui.MessageBoxes()[0].icon(), UINT(MB_ICONEXCLAMATION));
    EXPECT_NE(o.ReadFile(rtf).find("{\\rtf1"), std::string::npos) << "the letter stays where it was written";
}

TEST_F(TextRoute, WithoutTheProcessor) {
    AddFile();
    ASSERT_TRUE(Template("a.txt", "Text\r\n"));
    o.ui.ExpectMessageBoxContaining("Unable to load " + kMissing + "\n Error: ", IDOK);
    EXPECT_EQ(Run("a.txt", kMissing), TextRouteResult::NoProcessor);
    ASSERT_EQ(o.ui.MessageBoxes().size(), 1u);
    const mfc::testing::MessageBoxRecord& box = o.ui.MessageBoxes()[0];
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon(), UINT(MB_ICONWARNING));
    // The wording of the reason depends on the loader, so only the length is compared: something
    // must follow the error number 126, Windows' code for a module not found.
    EXPECT_GT(box.text.GetLength(), (kMissing + "\n Error: 126: ").GetLength()) << "the loader's reason";
    EXPECT_TRUE(AllClosed(catalogue));

    o.ui.ExpectMessageBoxContaining("Unable to load " + kBare, IDOK);
    EXPECT_EQ(Run("a.txt", kBare), TextRouteResult::NoProcessor);
    EXPECT_TRUE(AllClosed(catalogue));
    EXPECT_EQ(o.ui.MessageBoxes().size(), 2u);

    // The program's own form of the path is shown as the native path.
    o.ui.ExpectMessageBoxContaining("Unable to load " + kMissing + "\n Error: ", IDOK);
    EXPECT_EQ(Run("a.txt", win::fromNativePath(kMissing.str()).c_str()), TextRouteResult::NoProcessor);
    EXPECT_EQ(o.ui.MessageBoxes().size(), 3u);
}

// --- generation ---------------------------------------------------------------------------------

class Generation : public TextRoute {
protected:
    // The two verbs get different commands, so the first launch argument tells whether a template
    // was started as a new document or a saved one was opened.
    void SetUp() override {
        TextRoute::SetUp();
        win::setShellCommand("new", "", "/opt/wp/newdoc");
        win::setShellCommand("open", "", "/opt/wp/opendoc");
    }
    void TearDown() override {
        win::reloadShellSettings();
        TextRoute::TearDown();
    }
    // Works through a sheet as the program does. Page 0 takes the name as a template, page 1 as a
    // saved document. The reference and the configuration go into the request before the system
    // values are prepared.
    void Generate(int page, const CString& name, int copies, int configuration = 0, const CString& reference = kReference,
                  const CString& processor = kRecorder) {
        CLetterdeskSheet sheet("letterdesk");
        sheet.m_request = o.Request();
        sheet.m_request.FileReference = reference;
        sheet.m_request.UserConfiguration = configuration;
        sheet.PrepareSystemValues();
        GenerationLibraries libraries;
        libraries.TextProcessor = processor;
        libraries.RunCheck = kRunCheck;
        GenerateLetter(sheet, page, name, copies, libraries);
    }
    std::vector<std::vector<std::string>> launches;
    // Two entries for each launch: the GeneratedCode setting, then whether the tables were closed.
    std::vector<std::string> seenAtLaunch;
    // Takes the place of starting a program and notes the state at that very moment, since a look
    // afterwards could not tell what came first. It is declared after the two lists it fills, so
    // it is destroyed before them.
    win::ScopedLaunchRecorder launchRecorder{[this](const win::LaunchRequest& request) {
        launches.push_back(request.argv);
        seenAtLaunch.push_back(ReadSettingString("Settings", "GeneratedCode", "?").GetString());
        seenAtLaunch.push_back(AllClosed(Catalogue()) ? "closed" : "open");
        return true;
    }};
};

TEST_F(Generation, AnEmptyNameDoesNothing) {
    AddFile();
    ASSERT_EQ(WriteSettingString("Settings", "GeneratedCode", "previous"), 0);
    Generate(0, "", 1);
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(record->calls, 0);
    // The old value is still there, so an empty name ends the work before the setting is written.
    EXPECT_EQ(ReadSettingString("Settings", "GeneratedCode", "?"), "previous");
}

TEST_F(Generation, TextTemplatesTakeTheTextRouteAndWordTemplatesTheWordRoute) {
    AddFile();
    // The capital extension shows that the choice of route does not depend on case.
    ASSERT_TRUE(Template("(ABC) Reminder.TXT", "Text\r\n"));
    Generate(0, "(ABC) Reminder.TXT", 2);
    EXPECT_EQ(record->calls, 1);
    EXPECT_TRUE(launches.empty());
    EXPECT_NE(o.ReadFile("T:\\SCRATCH\\wordsettings.dat").find("TEMPLATEPATH=\\\r\n"), std::string::npos);
    EXPECT_NE(o.ReadFile("T:\\SCRATCH\\wordsettings.dat").find("COPIES= 2\r\n"), std::string::npos);

    ASSERT_TRUE(Template("(ABC) Reminder.dot", "MERGEFIELD BuyersName"));
    Generate(0, "(ABC) Reminder.dot", 1);
    // The count stays at 1 from the text template, so the .dot never reached the processor.
    EXPECT_EQ(record->calls, 1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0][0], "/opt/wp/newdoc");
    EXPECT_EQ(launches[0][1], o.office.office.Native(o.templateFolder + "\\(ABC) Reminder.dot"));
    // Before the word processor starts: the log, the two registry values, the tables closed.
    ASSERT_EQ(seenAtLaunch.size(), 2u);
    // Fourteen characters, the length of a stamp such as 20140815103000.
    EXPECT_EQ(seenAtLaunch[0].size(), 14u);
    EXPECT_EQ(seenAtLaunch[1], "closed");
    EXPECT_EQ(ReadSettingString("Settings", "CompanyCode", "?"), "TEST");
    EXPECT_NE(o.office.Read(kPropsTable, o.office.Find(kPropsTable, "REFNUM", kReference)[0], "NOTES").MakeUpper().Find("REMINDER"),
              -1);
    EXPECT_NE(o.ReadFile("T:\\SCRATCH\\datasrc1.rtf").find("\"Bea Buyer\""), std::string::npos);
}

// With no processor the same template is passed on to the Word route and started as a new
// document, after the message about the library.
TEST_F(Generation, WithoutTheProcessorTheTextTemplateGoesToTheWordRoute) {
    AddFile();
    ASSERT_TRUE(Template("(ABC) Reminder.txt", "Text\r\n"));
    o.ui.ExpectMessageBoxContaining("Unable to load", IDOK);
    Generate(0, "(ABC) Reminder.txt", 1, 0, kReference, kMissing);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0][0], "/opt/wp/newdoc");
    EXPECT_NE(launches[0][1].find("(ABC) Reminder.txt"), std::string::npos);
}

TEST_F(Generation, ACancelledPartyChoiceEndsTheGeneration) {
    ASSERT_TRUE(o.office.AddFile(kReference));
    ASSERT_GT(AddParty(kVendorTable, kReference, {{"NAME", "Sam Seller"}}), 0);
    ASSERT_GT(AddParty(kPurchTable, kReference, {{"NAME", "First Buyer"}}), 0);
    // A second buyer makes a choice necessary, which is what brings up the picker.
    ASSERT_GT(AddParty(kPurchTable, kReference, {{"NAME", "Second Buyer"}}), 0);
    ASSERT_TRUE(Template("(ABC) Reminder.txt", "Text\r\n"));
    int choices = 0;
    o.ui.OnDialog<CViewVendorPurchaser>([&](Dialog& d, CViewVendorPurchaser&) {
        ++choices;
        d.Cancel();
    });
    Generate(0, "(ABC) Reminder.txt", 1);
    // A cancelled choice must not be treated like an absent processor. Falling through to the Word
    // route would gather the parties again and ask a second time.
    EXPECT_EQ(choices, 1) << "no second gather for the Word route";
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(record->calls, 0);
    EXPECT_TRUE(AllClosed(Catalogue()));
}

TEST_F(Generation, ASavedDocumentIsStampedLoggedAndOpened) {
    // The reference is padded to nine characters. In folder names the blanks are cut and the
    // slash, which a name cannot hold, becomes an underscore: AB_12.
    const CString reference = "AB/12    ";
    AddFile(reference);
    const CString document = CString(kDocs) + "\\Settlement\\2014\\AB_12\\doc\\(ABC) Reminder.doc";
    std::filesystem::create_directories(o.office.office.Native(CString(kDocs) + "\\Settlement\\2014\\AB_12\\doc"));
    ASSERT_TRUE(o.WriteFile(document, "xx20140101000000-AB_12-2014-L-(ABC) REMINDER yy"));
    Generate(1, "(ABC) Reminder.doc", 3, 0, reference);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0][0], "/opt/wp/opendoc");
    EXPECT_EQ(launches[0][1], o.office.office.Native(document));
    // Only the 14 digits before the reference change, to the very value in the GeneratedCode
    // setting. The new stamp is as long as the old, so the bytes on either side stay where they
    // were.
    EXPECT_EQ(o.ReadFile(document), "xx" + seenAtLaunch[0] + "-AB_12-2014-L-(ABC) REMINDER yy");
    EXPECT_NE(o.ReadFile("T:\\SCRATCH\\wordsettings.dat").find("COPIES= 3\r\n"), std::string::npos);
    EXPECT_NE(o.office.Read(kPropsTable, o.office.Find(kPropsTable, "REFNUM", "AB/12")[0], "NOTES").MakeUpper().Find("REMINDER"), -1);
}

TEST_F(Generation, TheWordCheckOnlyWithItsBit) {
    AddFile();
    const CString document = CString(kDocs) + "\\Settlement\\2014\\ABC123007\\doc\\(ABC) Reminder.doc";
    std::filesystem::create_directories(o.office.office.Native(CString(kDocs) + "\\Settlement\\2014\\ABC123007\\doc"));
    ASSERT_TRUE(o.WriteFile(document, "doc"));
    // The test holds the library itself, so that the answer it sets and the count it reads belong
    // to the same loaded copy that the generation asks.
    HMODULE check = LoadLibrary(kRunCheck);
    ASSERT_NE(check, nullptr);
    auto asked = reinterpret_cast<int (*)()>(GetProcAddress(check, "StandInAsked"));
    reinterpret_cast<void (*)(int)>(GetProcAddress(check, "StandInSetAnswer"))(1);
    // The count is compared with its value here and not with zero, as other tests in the same
    // process may have added to it.
    const int before = asked();
    Generate(1, "(ABC) Reminder.doc", 1);
    EXPECT_EQ(asked(), before);
    EXPECT_EQ(launches.size(), 1u);
    // With the bit set the check is asked once, and the document is then opened as before.
    Generate(1, "(ABC) Reminder.doc", 1, kWaitForWordProcessor);
    EXPECT_EQ(asked(), before + 1);
    EXPECT_EQ(launches.size(), 2u);
    FreeLibrary(check);
}

TEST_F(Generation, AFailedLogStartsNothing) {
    // A saved document of a file without its props record.
    const CString document = CString(kDocs) + "\\Settlement\\2014\\ABC123007\\doc\\(ABC) Reminder.doc";
    std::filesystem::create_directories(o.office.office.Native(CString(kDocs) + "\\Settlement\\2014\\ABC123007\\doc"));
    ASSERT_TRUE(o.WriteFile(document, "doc"));
    // A marker to show the order of steps: the log entry comes first, so when it fails neither the
    // setting nor the launch may follow.
    ASSERT_EQ(WriteSettingString("Settings", "GeneratedCode", "previous"), 0);
    o.ui.ExpectMessageBoxContaining("Unable to locate file", IDOK);
    Generate(1, "(ABC) Reminder.doc", 1);
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(ReadSettingString("Settings", "GeneratedCode", "?"), "previous");
}

// Time zero stands for no date and must give an empty text, not the first day of 1970.
TEST(DateStamps, LocalDateOrEmpty) {
    EXPECT_EQ(DateStampText(CTime(0)), "");
    EXPECT_EQ(DateStampText(CTime(2014, 8, 15, 10, 30, 0)), "20140815");
}

}  // namespace
