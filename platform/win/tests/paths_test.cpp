// Windows paths reach the right native file: drive and share mappings, separators, case,
// "." and "..", Windows-1252 names, and names that do not exist yet.
#include "platform/win/codepage.h"
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string backslashed(std::string s) {
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

class Paths : public ::testing::Test {
protected:
    void SetUp() override {
        home.touch("Data/LETTERS/Templates/Offer.DOC");
        home.touch("Data/caf\xC3\xA9/note.txt");  // "café" in UTF-8 on disk
        home.touch("Dup/REPORT.TXT");
        home.touch("Dup/Report.txt");
        home.touch("srv/office/Trust/ledger.dbf");
        home.touch("mnt/share/Docs/a.pdf");
        std::ofstream(home.touch(".config/NorvaPlus/paths.conf"))
            << "# office drives\n"
            << "s: = " << home.path("srv/office") << "/   # trailing slash ignored\n"
            << "\\\\FileServer\\Public = " << home.path("mnt/share") << "\n"
            << "garbage line\n";
        win::reloadPathSettings();
    }
    win::testing::TempHome home;
};

TEST_F(Paths, ResolvesDrivesSharesAndCase) {
    const std::string h = home.root();
    struct Case { const char* in; std::string want; };
    const Case cases[] = {
        {"C:\\data\\letters\\templates\\offer.doc", h + "/Data/LETTERS/Templates/Offer.DOC"},
        {"c:/DATA//Letters\\\\TEMPLATES/OFFER.doc", h + "/Data/LETTERS/Templates/Offer.DOC"},
        {"C:data\\Letters", h + "/Data/LETTERS"},
        {"C:\\", h},
        {"S:\\TRUST\\LEDGER.DBF", h + "/srv/office/Trust/ledger.dbf"},
        {"\\\\fileserver\\public\\docs\\A.PDF", h + "/mnt/share/Docs/a.pdf"},
        {"//FILESERVER/PUBLIC/Docs", h + "/mnt/share/Docs"},
        {"\\\\?\\UNC\\FileServer\\Public\\docs", h + "/mnt/share/Docs"},
        {"\\\\?\\C:\\data", h + "/Data"},
        // Windows-1252 "CAFÉ" finds the UTF-8 "café".
        {"C:\\Data\\CAF\xC9\\NOTE.TXT", h + "/Data/caf\xC3\xA9/note.txt"},
        // "." and ".." are applied first and never climb above the drive's root.
        {"C:\\data\\.\\nowhere\\..\\letters", h + "/Data/LETTERS"},
        {"C:\\..\\..\\data", h + "/Data"},
        // The exact name wins; otherwise the smallest of the matching names.
        {"C:\\dup\\Report.txt", h + "/Dup/Report.txt"},
        {"C:\\dup\\report.txt", h + "/Dup/REPORT.TXT"},
        // Names that do not exist are kept as given, and so is all that follows them.
        {"C:\\data\\letters\\New Folder\\templates\\X.doc", h + "/Data/LETTERS/New Folder/templates/X.doc"},
        {"S:\\trust\\Journal \xE9t\xE9.log", h + "/srv/office/Trust/Journal \xC3\xA9t\xC3\xA9.log"},
        // Unmapped drives and shares give nothing to open.
        {"Q:\\data", ""},
        {"\\\\otherserver\\public\\docs", ""},
        {"\\\\fileserver", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(win::toNativePath(c.in), c.want) << c.in;
}

TEST_F(Paths, NativePathsComeBackUnderTheDriveThatHoldsThem) {
    const std::string h = home.root();
    struct Case { std::string native; std::string want; };
    const Case cases[] = {
        {h, "C:\\"},
        {h + "/Data/LETTERS", "C:\\Data\\LETTERS"},
        {h + "/srv/office/Trust", "S:\\Trust"},  // the longest mapped folder wins
        {h + "-other/x", "Z:" + backslashed(h) + "-other\\x"},  // not inside the home
        {"/x/caf\xC3\xA9", "Z:\\x\\caf\xE9"},
        {"rel/dir", "rel\\dir"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win::fromNativePath(c.native), c.want) << c.native;
        if (c.native[0] == '/') {
            EXPECT_EQ(win::toNativePath(c.want), c.native) << c.want;
        }
    }
}

// What the user reads and types: native paths, in 1252; anything else as it stands.
TEST_F(Paths, PathsAreShownNativeAndTypedNativePathsComeBack) {
    const std::string h = home.root();
    struct Shown { std::string program; std::string shown; };
    const Shown shown[] = {
        {"S:\\TRUST\\LEDGER.DBF", h + "/srv/office/Trust/ledger.dbf"},
        {"C:\\Data\\CAF\xC9", h + "/Data/caf\xE9"},  // 1252 on the way out too
        {"\\\\fileserver\\public\\docs", h + "/mnt/share/Docs"},
        {"Q:\\data", "Q:\\data"},  // no folder for Q:
        {h + "/srv/office\\TRUST\\new.zip", h + "/srv/office/Trust/new.zip"},
        {"lowriter", "lowriter"},
        {"", ""},
    };
    for (const auto& c : shown) EXPECT_EQ(win::displayPath(c.program), c.shown) << c.program;
    struct Typed { std::string typed; std::string program; };
    const Typed typed[] = {
        {h + "/srv/office/Trust", "S:\\Trust"},
        {"~/Data/LETTERS", "C:\\Data\\LETTERS"},
        {"S:\\Trust", "S:\\Trust"},
        {"backup", "backup"},
    };
    for (const auto& c : typed) EXPECT_EQ(win::programPathFromDisplay(c.typed), c.program) << c.typed;
}

TEST_F(Paths, RelativePathsResolveFromTheCurrentFolder) {
    ASSERT_EQ(chdir(home.path("Data").c_str()), 0);
    EXPECT_EQ(win::toNativePath("letters\\TEMPLATES\\offer.doc"), "LETTERS/Templates/Offer.DOC");
    EXPECT_EQ(win::toNativePath("..\\DUP"), "../Dup");
    EXPECT_EQ(win::toNativePath("."), ".");
    ASSERT_EQ(chdir("/"), 0);
}

TEST_F(Paths, MappingsSetInCodeOverrideTheFileUntilReload) {
    win::setDriveFolder('t', home.path("Data"));
    win::setDriveFolder('S', "");
    win::setUncFolder("//Other/Share", home.path("srv"));
    EXPECT_EQ(win::toNativePath("T:\\Letters"), home.path("Data/LETTERS"));
    EXPECT_EQ(win::toNativePath("S:\\trust"), "");
    EXPECT_EQ(win::toNativePath("\\\\OTHER\\share\\OFFICE"), home.path("srv/office"));
    win::reloadPathSettings();
    EXPECT_EQ(win::toNativePath("T:\\Letters"), "");
    EXPECT_EQ(win::toNativePath("S:\\trust"), home.path("srv/office/Trust"));
}

TEST_F(Paths, ANewHomeBringsItsOwnSettings) {
    EXPECT_EQ(win::toNativePath("S:\\trust"), home.path("srv/office/Trust"));
    {
        win::testing::TempHome other;  // points HOME elsewhere, without an explicit reload
        EXPECT_EQ(win::toNativePath("C:\\"), other.root());
        EXPECT_EQ(win::toNativePath("S:\\trust"), "");
    }
    EXPECT_EQ(win::toNativePath("S:\\trust"), home.path("srv/office/Trust"));
}

TEST(CodePage, EveryByteRoundTripsAndForeignTextBecomesQuestionMarks) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(win::utf8ToCp1252(win::cp1252ToUtf8(all)), all);
    EXPECT_EQ(win::cp1252ToUtf8("\x80\x93"), "\xE2\x82\xAC\xE2\x80\x9C");
    EXPECT_EQ(win::utf16ToCp1252(win::cp1252ToUtf16(all)), all);
    // The undefined bytes are their C1 controls both ways.
    for (const char* b : {"\x81", "\x8D", "\x8F", "\x90", "\x9D"}) {
        const std::string utf8 = {'\xC2', b[0]};
        EXPECT_EQ(win::cp1252ToUtf8(b), utf8);
        EXPECT_EQ(win::cp1252ToUtf16(b), std::u16string(1, static_cast<unsigned char>(b[0])));
        EXPECT_EQ(win::utf8ToCp1252(utf8), b);
    }
    // Foreign text: one '?' for each character without a byte and each invalid byte.
    const std::pair<const char*, const char*> utf8Cases[] = {
        {"\xE6\x97\xA5", "?"},                 // CJK
        {"\xF0\x9F\x98\x80x", "?x"},           // outside the BMP
        {"caf\xE9.txt", "caf?.txt"},           // a Latin-1 name
        {"\xFF|\xC3", "?|?"},                  // stray byte, truncated sequence at the end
        {"\xE2\x82|", "??|"},                  // truncated inside
        {"\xC0\xAF\xE0\x80\xAF", "?????"},     // overlong forms of '/'
        {"\xED\xA0\x80", "???"},               // an encoded surrogate
        {"\xF4\x90\x80\x80", "????"},          // past U+10FFFF
        {"\x80", "?"},                         // a lone continuation byte
        {"\xE2\x82\xAC\xC2\xA0", "\x80\xA0"},  // euro and no-break space are in the code page
    };
    for (auto [utf8, cp] : utf8Cases) EXPECT_EQ(win::utf8ToCp1252(utf8), cp) << utf8;
    EXPECT_EQ(win::utf16ToCp1252(u"\U0001F600x\u65E5\u20AC"), "?x?\x80");
    EXPECT_EQ(win::utf16ToCp1252(std::u16string{0xD800, 'a', 0xDC00}), "?a?");  // unpaired surrogates
    EXPECT_TRUE(win::equalsNoCase("\x8A\xC9\xFF-Z", "\x9A\xE9\x9F-z"));
    EXPECT_FALSE(win::equalsNoCase("\xD7", "\xF7"));  // multiply and divide signs are not letters
}

}  // namespace
