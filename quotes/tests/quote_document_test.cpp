// The quote document without windows: the three pages' merge lists, the escaping of an
// entry, the data source's in-use rule, the settings file, "Gen. Quote", "Edit" and the
// latest saved PDF.
#include "quotes/quote_document.h"
#include "quotes/tests/support/quote_office.h"

#include "core/file_helpers.h"
#include "core/merge_source.h"
#include "core/settings.h"
#include "core/table_catalog.h"
#include "platform/mfc/file.h"
#include "platform/pdf/tests/pdf_test_support.h"
#include "platform/win/paths.h"
#include "platform/win/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace quotes;
using quotestest::QuoteOffice;

// The quoted entries of a merge text, each without its quotes (doubled quotes kept).
std::vector<std::string> Entries(const CString& text) {
    // Walks the text strictly: each entry must begin with a quote right after the comma. A
    // trailing comma is accepted, so "A","B", and "A","B" both give two entries.
    std::vector<std::string> out;
    const std::string s = text.str();
    size_t i = 0;
    while (i < s.size()) {
        // The whole result becomes this one entry, so a malformed list fails the size checks of
        // the tests and is not read in part.
        if (s[i] != '"') return {"<bad text>"};
        std::string entry;
        for (++i; i < s.size(); ++i) {
            // A doubled quote belongs to the entry. It must be tested before the single quote, or
            // the entry would end at its first half.
            if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                entry += "\"\"";
                ++i;
            } else if (s[i] == '"') {
                break;
            } else {
                entry += s[i];
            }
        }
        out.push_back(entry);
        // Steps over the closing quote; the comma after it is optional.
        i += 1;
        if (i < s.size() && s[i] == ',') ++i;
    }
    return out;
}

// Binary mode keeps the bytes as written, line ends included. A file that cannot be opened gives
// an empty string.
std::string ReadNative(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Holds a file open with an exclusive share in a child process while it lives.
class HeldByAnotherProgram {
public:
    // The child opens the file and reports '1' or '0' over the ready pipe, then waits on the done
    // pipe, which keeps the file open. A separate process is used so that the share rule is met as
    // it would be with another program.
    explicit HeldByAnotherProgram(const CString& path) {
        int ready[2], done[2];
        if (pipe(ready) != 0 || pipe(done) != 0) return;
        m_child = fork();
        if (m_child == 0) {
            CFile file;
            char c = file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive) ? '1' : '0';
            (void)!write(ready[1], &c, 1);
            (void)!read(done[0], &c, 1);
            // Leaves at once, without the exit handlers and buffered output that the child copied
            // from the test process.
            _exit(0);
        }
        // Waits for the child's report, so when the constructor returns the file is already held,
        // or held is false.
        char c = 0;
        (void)!read(ready[0], &c, 1);
        held = c == '1';
        m_done = done[1];
        close(ready[0]);
        close(ready[1]);
        close(done[0]);
    }
    // With no child, because a pipe or the fork failed, there is nothing to release.
    ~HeldByAnotherProgram() {
        if (m_child <= 0) return;
        (void)!write(m_done, "x", 1);
        close(m_done);
        // Waits until the child is gone and its hold with it, so the next step of a test finds the
        // file free.
        waitpid(m_child, nullptr, 0);
    }
    bool held = false;

private:
    pid_t m_child = -1;
    int m_done = -1;
};

class QuoteDocument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(q.ready);
        q.doc->m_networkDrive = "T:";
        q.doc->m_localProgramFolder = "T:\\programs";
        q.doc->m_templateFolder = "T:\\templates";
        q.doc->SetFirmCode("XY");
        // The data source and the Word settings file are written to this folder.
        WriteSettingString("Settings", "scratch", "T:\\scratch");
        std::filesystem::create_directories(Native("T:\\scratch"));
    }
    // Turns a T: path into the real one, which the std::filesystem and stream calls need.
    std::string Native(const CString& path) { return q.office.Native(path); }
    // Makes the folders above the file first; the last part of the path is the file itself.
    void Touch(const CString& path) {
        CreateFolderPath(path);
        std::ofstream(Native(path)) << "x";
    }
    // A sheet for quote 17 with a named client and default seller and buyer pages, so the merge
    // lists have their full number of columns even where the values are empty.
    QuoteSheetValues Sheet() {
        QuoteSheetValues s;
        s.QuoteTemplateCode = "QUO";
        s.QuoteNumberText = "17";
        s.FileOwnerChoice = "MARY";
        QuoteClientMergeInput client;
        client.name = "SMITH, John";
        s.clientMerge = BuildClientMergeData(*q.doc, client, CTime::GetCurrentTime().GetTime());
        s.sellerMerge = BuildSellerMergeData({});
        s.buyerMerge = BuildBuyerMergeData({});
        return s;
    }
    QuoteOffice q;
    std::vector<win::LaunchRequest> launched;
    // Takes each launch in place of the system and reports success, so no program starts. It
    // stands after launched because its function writes there, and members are destroyed in
    // reverse order.
    win::ScopedLaunchRecorder recorder{[this](const win::LaunchRequest& r) {
        launched.push_back(r);
        return true;
    }};
};

TEST_F(QuoteDocument, ThePagesGiveTheirListsInOrder) {
    QuoteClientMergeInput client;
    client.quoteNumber = "17";
    client.name = "  SMITH, John  ";
    const MergeData one = BuildClientMergeData(*q.doc, client, CTime::GetCurrentTime().GetTime());
    const auto names1 = Entries(one.names), values1 = Entries(one.values);
    ASSERT_EQ(names1.size(), 41u);
    ASSERT_EQ(values1.size(), 41u);
    EXPECT_EQ(one.names.Left(15), "\"SYSTEM_DATE\",\"");
    // The client lists end in a comma because the file owner's pairs are appended straight after
    // them. The seller and buyer lists checked below end in a quote.
    EXPECT_EQ(one.names.Right(1), ",");
    EXPECT_EQ(one.values.Right(1), ",");
    // Holds only while the test clock stands on this day; the office fixture is set up before the
    // time is read.
    EXPECT_EQ(values1[0], "16 March 2026");
    EXPECT_EQ(names1[22], "QUOTE__NAME");
    // The spaces around the name are gone, the one inside it stays.
    EXPECT_EQ(values1[22], "SMITH, John");
    EXPECT_EQ(names1[33], "QUOTE__MODE");
    EXPECT_EQ(values1[33], "B") << "no Information Required selection";
    EXPECT_EQ(values1[35], "T");
    EXPECT_EQ(values1[36], "N");
    EXPECT_EQ(names1[40], "QUOTE__REFERCODE");

    QuoteSellerMergeInput seller;
    seller.saleExcl = "$1,234.50";
    seller.scaledFee = 1000;
    seller.vacant = true;
    const MergeData two = BuildSellerMergeData(seller);
    const auto names2 = Entries(two.names), values2 = Entries(two.values);
    ASSERT_EQ(names2.size(), 39u);
    ASSERT_EQ(values2.size(), 39u);
    EXPECT_EQ(two.names.Left(17), "\"QUOTE__VPROPADD\"");
    EXPECT_EQ(two.names.Right(16), "\"QUOTE__VVACANT\"");
    // The value is taken from the box text: the dollar sign and the thousands comma are dropped,
    // the decimals kept.
    EXPECT_EQ(values2[1], "1234.50");
    EXPECT_EQ(values2[4], "1000.00");
    EXPECT_EQ(values2[13], "0.00");
    EXPECT_EQ(values2[38], "Y");

    QuoteBuyerMergeInput buyer;
    buyer.usage = 8;
    buyer.nomineeFee = 20;
    buyer.dutyLabel = "Concessional, FHB";
    buyer.stampForms = 2;
    const MergeData three = BuildBuyerMergeData(buyer);
    const auto names3 = Entries(three.names), values3 = Entries(three.values);
    ASSERT_EQ(names3.size(), 62u);
    ASSERT_EQ(values3.size(), 62u);
    EXPECT_EQ(three.names.Right(1), "\"");
    EXPECT_EQ(names3[10], "QUOTE__PBUSINESS");
    EXPECT_EQ(values3[10], "Y");
    EXPECT_EQ(values3[6], "N");
    // A count is written as a whole number, unlike the amounts with their two decimals.
    EXPECT_EQ(values3[21], "2");
    EXPECT_EQ(names3[29], "QUOTE__NOMINEE");
    EXPECT_EQ(values3[29], "0.00") << "the fee only when Nominee is ticked";
    // The comma of the label is dropped and not escaped.
    EXPECT_EQ(values3[61], "Concessional FHB");
    buyer.nominee = true;
    EXPECT_EQ(Entries(BuildBuyerMergeData(buyer).values)[29], "20.00");
}

TEST_F(QuoteDocument, AnEntryCannotBreakItsRowOrTheRtf) {
    // Two rules meet here: a quote is doubled for the merge row, while braces and backslashes get
    // a backslash for RTF. So {X}\Y becomes \{X\}\\Y.
    EXPECT_EQ(MergeSourceEntryText("SMITH \"JR\" {X}\\Y"), "SMITH \"\"JR\"\" \\{X\\}\\\\Y");
    CString names, values;
    // Name and value are both trimmed, and each list gets its own trailing comma, which keeps the
    // two lists in step.
    AppendMergePair(names, values, " QUOTE__NAME ", " SMITH \"JR\" {X}\\Y ");
    EXPECT_EQ(names, "\"QUOTE__NAME\",");
    EXPECT_EQ(values, "\"SMITH \"\"JR\"\" \\{X\\}\\\\Y\",");
}

TEST_F(QuoteDocument, ADataSourceInUseIsSkippedNeverOverwritten) {
    {
        HeldByAnotherProgram word("T:\\scratch\\datasrc1.rtf");
        ASSERT_TRUE(word.held);
        // Each check has its own CFile in its own block, so the file it opened is closed before
        // the next check looks for a free number.
        CFile file;
        EXPECT_EQ(CreateQuoteDataSource("T:\\scratch", file), "T:\\scratch\\datasrc2.rtf");
    }
    // LibreOffice leaves a marker of this form beside a document it has open. The marker alone
    // counts as in use, though nobody holds datasrc1.rtf itself.
    Touch("T:\\scratch\\.~lock.datasrc1.rtf#");
    {
        CFile file;
        // datasrc2.rtf exists from the block above, but it is no longer in use, so its number is
        // taken again.
        EXPECT_EQ(CreateQuoteDataSource("T:\\scratch", file), "T:\\scratch\\datasrc2.rtf");
    }
    std::filesystem::remove(Native("T:\\scratch\\.~lock.datasrc1.rtf#"));
    {
        CFile file;
        EXPECT_EQ(CreateQuoteDataSource("T:\\scratch", file), "T:\\scratch\\datasrc1.rtf");
    }
    // All nine in use: the warning and nothing else.
    for (int n = 1; n <= 9; ++n) {
        CString lock;
        lock.Format("T:\\scratch\\.~lock.datasrc%d.rtf#", n);
        Touch(lock);
    }
    // Removed so that the check at the end can show the refused run did not create it again.
    std::filesystem::remove(Native("T:\\scratch\\datasrc1.rtf"));
    QuoteSheetValues sheet = Sheet();
    // With the template in place, the refusal can only come from the data source.
    Touch("T:\\letters\\templates\\(QUO) Quote.dot");
    EXPECT_FALSE(GenerateQuoteDocument(*q.doc, sheet));
    ASSERT_EQ(q.boxes.Texts().size(), 1u);
    EXPECT_EQ(q.boxes.Texts()[0].Find("I am unable to create the Data Source File for this Mail Merge."), 5);
    // No settings file is left behind that would name a data source which was not made.
    EXPECT_FALSE(std::filesystem::exists(Native("T:\\scratch\\wordsettings.dat")));
    EXPECT_FALSE(std::filesystem::exists(Native("T:\\scratch\\datasrc1.rtf")));
    EXPECT_TRUE(launched.empty());
}

TEST_F(QuoteDocument, GenQuoteWritesTheFilesAndOpensTheTemplate) {
    QuoteSheetValues sheet = Sheet();
    sheet.QuoteTemplateCode = "";
    EXPECT_FALSE(GenerateQuoteDocument(*q.doc, sheet));
    // The code is set now, but the template file does not exist yet, so this second refusal has
    // another message. Both are compared in order below.
    sheet.QuoteTemplateCode = "QUO";
    EXPECT_FALSE(GenerateQuoteDocument(*q.doc, sheet));
    EXPECT_EQ(q.boxes.Texts(), (std::vector<CString>{"Name of the quote document has not been setup\n",
                                                     "The quote template QUO cannot be located"}));
    // An empty template setting looks under the network drive's letters\templates.
    Touch("T:\\letters\\templates\\(QUO) Quote.dot");
    q.AddUser("MARY");
    q.Add(kUsersTable, {{"USERNAME", "JB"}, {"USERFULL", "John Brown"}, {"USEREMAIL", "jb@example.com"}});
    // The chosen owner differs from the one in Sheet(), so the owner columns below must follow the
    // sheet's choice.
    sheet.FileOwnerChoice = "JB";
    ASSERT_TRUE(GenerateQuoteDocument(*q.doc, sheet));
    ASSERT_EQ(launched.size(), 1u);

    const std::string settings = ReadNative(Native("T:\\scratch\\wordsettings.dat"));
    // Compared byte for byte, with the order of the keys and the space in "COPIES= 1". OUTFILE and
    // FILEPREFIX come from the test clock, OUTFILEPATH is the quote number.
    EXPECT_EQ(settings,
              "TEMPLATEPATH=\\\nDATASOURCE=T:\\scratch\\datasrc1.rtf\nPATH=T:\\programs\nFILE=(QUO) Quote.dot\n"
              "OUTFILE=16-Mar\nOUTFILEPATH=17\nMERGELIST=5\nCOPIES= 1\nOPENDATE=Quote\nFILEPREFIX=20260316093000\n");
    EXPECT_EQ(ReadSettingString("Settings", "CompanyCode", ""), "XY");
    // The same stamp as FILEPREFIX in the settings file; the two must agree.
    EXPECT_EQ(ReadSettingString("Settings", "GeneratedCode", ""), "20260316093000");
    EXPECT_EQ(ReadSettingString("Settings", "DocumentLocation", ""), "T:\\templates");
    EXPECT_EQ(ReadSettingString("Settings", "DocumentStorage", ""), "T:\\Data\\Documents\\");
    for (const char* kind : {"doc", "pdf"})
        EXPECT_TRUE(std::filesystem::is_directory(Native(CString("T:\\Data\\Documents\\Settlement\\Quote\\17\\") + kind)));

    std::istringstream source(ReadNative(Native("T:\\scratch\\datasrc1.rtf")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(source, line);) lines.push_back(line);
    // The RTF header, the row of names, a paragraph mark, the row of values, and the closing line.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}");
    EXPECT_EQ(lines[2], "\\par");
    EXPECT_EQ(lines[4], "\\par}}");
    const auto names = Entries(lines[1].c_str()), values = Entries(lines[3].c_str());
    // 41 client pairs, 4 of the file owner, 39 of the seller and 62 of the buyer make 146. So the
    // owner starts at index 41, the seller at 45 and the buyer at 84. A new pair in one list moves
    // those after it.
    ASSERT_EQ(names.size(), 146u);
    ASSERT_EQ(values.size(), 146u);
    EXPECT_EQ(names[41], "FileOwnerName");
    EXPECT_EQ(values[41], "John Brown");
    EXPECT_EQ(values[43], "jb@example.com");
    EXPECT_EQ(names[45], "QUOTE__VPROPADD");
    EXPECT_EQ(names[84], "QUOTE__PPROPADD");

    // The template opened with "new".
    const std::string shown = launched[0].argv.empty() ? "" : launched[0].argv.back();
    EXPECT_NE(shown.find("(QUO) Quote.dot"), std::string::npos);
}

TEST_F(QuoteDocument, AnInactiveFileOwnerGivesEmptyPairs) {
    q.Add(kUsersTable, {{"USERNAME", "OLD"}, {"USERFULL", "Old Hand"}, {"INACTIVE", "T"}});
    MergeData client;
    // The sheet may show an inactive owner with this suffix or without it. Both give the four
    // names with empty values, so the columns after them keep their places.
    AppendFileOwnerPairs(*q.doc, "OLD (InActive)", client);
    AppendFileOwnerPairs(*q.doc, "OLD", client);
    EXPECT_EQ(client.names, "\"FileOwnerName\",\"FileOwnerTitle\",\"FileOwnerEmail\",\"FileOwnerPhone\","
                            "\"FileOwnerName\",\"FileOwnerTitle\",\"FileOwnerEmail\",\"FileOwnerPhone\",");
    EXPECT_EQ(client.values, "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",");
}

TEST_F(QuoteDocument, EditOpensTheSavedDocumentAndPdfsTakeTheLatestStamp) {
    QuoteSheetValues sheet = Sheet();
    EXPECT_FALSE(EditQuoteDocument(*q.doc, sheet));
    EXPECT_EQ(q.boxes.Texts(), (std::vector<CString>{"There is no saved quote"}));
    Touch("T:\\Data\\Documents\\Settlement\\Quote\\17\\doc\\(QUO) Quote.doc");
    EXPECT_TRUE(EditQuoteDocument(*q.doc, sheet));
    // One launch in all: the refused call above started nothing.
    ASSERT_EQ(launched.size(), 1u);

    // The folder has no PDF yet, which gives an empty path and not an error.
    EXPECT_EQ(LatestQuotePdf(*q.doc, "17"), "");
    const CString pdfs = "T:\\Data\\Documents\\Settlement\\Quote\\17\\pdf\\";
    Touch(pdfs + "20260301101500-Quote.pdf");
    Touch(pdfs + "20260301101501-Quote.pdf");
    // Sorted as text this name would come last, but its digits are no real date and time, so it is
    // passed over. So are the next two, which do not begin with a stamp.
    Touch(pdfs + "99999999999999-Quote.pdf");
    Touch(pdfs + "Quote.pdf");
    Touch(pdfs + "-20270101000000.pdf");
    EXPECT_EQ(LatestQuotePdf(*q.doc, "17"), pdfs + "20260301101501-Quote.pdf");
}

// A row of quoted entries as a merge reads it: each entry between quotes, "" for one quote.
std::vector<std::string> MergeRow(const std::string& line) {
    // Unlike Entries, this undoes the doubled quotes and skips whatever stands between two
    // entries, so it gives the values as the merge would show them.
    std::vector<std::string> out;
    size_t i = line.find('"');
    while (i != std::string::npos && i < line.size()) {
        std::string entry;
        for (++i; i < line.size(); ++i) {
            if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                entry += '"';
                ++i;
            } else if (line[i] == '"') {
                break;
            } else {
                entry += line[i];
            }
        }
        out.push_back(entry);
        // Starts after the closing quote, so that quote is not taken for the start of the next
        // entry.
        i = line.find('"', i + 1);
    }
    return out;
}

TEST_F(QuoteDocument, AWordProcessorReadsTheNameAndEveryLaterValueInItsColumn) {
    Touch("T:\\letters\\templates\\(QUO) Quote.dot");
    QuoteSheetValues sheet = Sheet();
    QuoteClientMergeInput client;
    // Holds each character that needs escaping: a quote would end the entry early, braces and a
    // backslash would be read as RTF.
    client.name = "SMITH \"JR\" {X}\\Y";
    client.sendName = "Mr {J} Smith";
    client.email = "a\\b@example.com";
    // Replaces the client lists from Sheet(); the other pages stay at their defaults.
    sheet.clientMerge = BuildClientMergeData(*q.doc, client, CTime::GetCurrentTime().GetTime());
    ASSERT_TRUE(GenerateQuoteDocument(*q.doc, sheet));
    const std::string folder = Native("T:\\scratch");
    // Starts at a failing value, so a command that sets no result does not pass for a success.
    int rc = -1;
    // A home and profile of its own keep the converter apart from a LibreOffice already in use on
    // the machine; the time limit ends a run that hangs.
    pdftest::run("cd '" + folder + "' && HOME='" + folder + "' timeout 120 soffice --headless -env:UserInstallation=file://" +
                     folder + "/lo --convert-to txt:Text --outdir '" + folder + "' '" + folder + "/datasrc1.rtf' 2>&1",
                 &rc);
    ASSERT_EQ(rc, 0);
    std::istringstream text(ReadNative(folder + "/datasrc1.txt"));
    std::vector<std::string> lines;
    // Lines without a quote are the blank paragraphs of the RTF, so what remains is the row of
    // names and the row of values.
    for (std::string line; std::getline(text, line);)
        if (line.find('"') != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> names = MergeRow(lines[0]), values = MergeRow(lines[1]);
    ASSERT_EQ(names.size(), 146u);
    ASSERT_EQ(values.size(), 146u);
    auto valueOf = [&](const std::string& name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return values[i];
        return std::string("<none>");
    };
    EXPECT_EQ(valueOf("QUOTE__NAME"), "SMITH \"JR\" {X}\\Y");
    EXPECT_EQ(valueOf("QUOTE__SENDNAME"), "Mr {J} Smith");
    EXPECT_EQ(valueOf("QUOTE__EMAIL"), "a\\b@example.com");
    // This column and the next come after the name. A quote that ended the name early would shift
    // them and they would show a neighbour's value.
    EXPECT_EQ(valueOf("QUOTE__GSTFLAG"), "T");
    EXPECT_EQ(valueOf("QUOTE__AGENTSGST"), "0.00");
    // The last column is the duty label, empty by default; that it is still there shows the row
    // kept its full length.
    EXPECT_EQ(values.back(), "");
}

TEST_F(QuoteDocument, PdfsLaysTheLetterheadOnTheLatestAndShowsItProtected) {
    const CString pdfs = "T:\\Data\\Documents\\Settlement\\Quote\\17\\pdf\\";
    // Makes the pdf folder only; x.pdf itself is not created.
    CreateFolderPath(pdfs + "x.pdf");
    ASSERT_TRUE(pdftest::makeDocument(Native(pdfs + "20260301101500-Quote.pdf"), "Earlier", 1));
    ASSERT_TRUE(pdftest::makeDocument(Native(pdfs + "20260301101501-Quote.pdf"), "Later", 2));
    ASSERT_TRUE(pdftest::makeDocument(Native("T:\\letterhead.pdf"), "Letterhead", 1, "", 40));
    q.doc->SetLetterHeaderPdf("T:\\letterhead.pdf");
    q.doc->SetEncryptKey("office-key");
    const std::string programs = q.office.home.path("programs");
    std::filesystem::create_directories(programs);
    std::ofstream(programs + "/docviewer") << "#!/bin/sh\n";
    std::filesystem::permissions(programs + "/docviewer", std::filesystem::perms::owner_all);
    q.doc->m_programFolder = win::fromNativePath(programs).c_str();
    setenv("APPDATA", q.office.home.path("appdata").c_str(), 1);

    QuoteSheetValues sheet = Sheet();
    ASSERT_TRUE(ShowQuotePdf(*q.doc, sheet));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_FALSE(launched[0].secret.empty()) << "a protected document's password goes over the pipe";
    std::string shown;
    // The file to show is the argument after "-open:", six characters, and may be wrapped in
    // quotes, which are taken off below.
    for (const std::string& arg : launched[0].argv)
        if (arg.rfind("-open:", 0) == 0) shown = arg.substr(6);
    if (!shown.empty() && shown.front() == '"') shown = shown.substr(1, shown.size() - 2);
    ASSERT_NE(shown, "");
    const std::string file = win::toNativePath(shown);
    // The viewer gets a scratch copy, not the stored PDF of the quote.
    EXPECT_NE(file.find("-Scratch.pdf"), std::string::npos);
    // The check is run without a password, so it has to fail on a protected file.
    EXPECT_FALSE(pdftest::qpdfCheckPasses(file)) << "protected";
    const std::string text = pdftest::run("pdftotext -upw office-key '" + file + "' - 2>&1");
    // The text is read with the office's key. It must hold the page of the later PDF and the
    // letterhead, and nothing of the earlier one.
    EXPECT_NE(text.find("Later page 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Letterhead"), std::string::npos);
    EXPECT_EQ(text.find("Earlier"), std::string::npos);

    // A latest PDF that cannot be read shows nothing.
    launched.clear();
    // Its stamp is one second later, so it is taken as the latest. The result must be a refusal
    // and not a fall back to the readable one before it.
    std::ofstream(Native(pdfs + "20260301101502-Quote.pdf")) << "not a pdf";
    EXPECT_FALSE(ShowQuotePdf(*q.doc, sheet));
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(q.boxes.Texts().empty());
}

}  // namespace
