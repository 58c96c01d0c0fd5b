// The set-up step on a new office: the derived fields, the copies from settmisc, the date,
// time, firm, user, reference and conveyancer values and the fixed role group codes.
#include "core/table_catalog.h"
#include "letterdesk/letter_settings.h"
#include "letterdesk/letter_variants.h"
#include "letterdesk/letterdesk_sheet.h"
#include "letterdesk/merge_field.h"
#include "letterdesk/role_groups.h"
#include "letterdesk/tests/letterdesk_test_office.h"
#include "platform/win/paths.h"
#include "platform/xbase/xbase.h"

#include <gtest/gtest.h>

using namespace letterdesk;

namespace {

constexpr int kSettmiscTable = 10;

// A key that has no record gives a text of its own, so a test can tell a missing key from one
// whose value is empty. The index is negative for a missing key and is checked before it is cast.
CString Value(const char* key) {
    const int at = Catalogue().FindField(MergeArray::General, key);
    return at >= 0 ? Catalogue().GeneralMergeFields[size_t(at)].Value : CString("(no record)");
}

class SystemValues : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(o.office.ready); }
    void TearDown() override { SetVariantFirmsForTesting(nullptr); }

    // A sheet set up for the request, as both exports make it.
    void Prepare(const LetterRequest& request) {
        // The sheet works on its own copy of the request, so the derived fields are read from the
        // sheet and not from the request passed in. Calling this again on the same sheet sets
        // everything up afresh.
        sheet.m_request = request;
        sheet.PrepareSystemValues();
    }

    letterdesktest::LetterOffice o;
    // Declared after the office, so the sheet is made once the office exists and goes before it.
    CLetterdeskSheet sheet{"letterdesk"};
};

TEST_F(SystemValues, DerivedFields) {
    // A setting of blanks counts as not set, so the template folder is built from the request: the
    // folder given there becomes the network drive, and the Letters and Templates folders are
    // added to it.
    ASSERT_EQ(WriteSettingString("Settings", "DocumentLocation", "    "), 0);
    ASSERT_EQ(WriteSettingString("Settings", "documentstorage", "T:\\data\\Documents\\"), 0);
    LetterRequest r = o.Request();
    r.TemplateFolder = "\\\\server\\office";
    // The slash and the colon cannot stand in a folder name and become underscores; the blanks at
    // the end go.
    r.FileReference = "AB/12:3  ";
    Prepare(r);
    EXPECT_EQ(sheet.m_request.NetworkDrive, "\\\\server\\office");
    EXPECT_EQ(sheet.m_request.TemplateFolder, "\\\\server\\office\\Letters\\Templates");
    EXPECT_EQ(sheet.m_request.DocumentStorage, "T:\\data\\Documents\\");
    EXPECT_EQ(sheet.m_request.FileFolderName, "AB_12_3");

    // A location that is set replaces the built one. Its doubled backslash becomes single and its
    // trailing blanks go, while the double backslash that starts a server path above is kept.
    ASSERT_EQ(WriteSettingString("Settings", "DocumentLocation", "T:\\Forms\\\\Letters  "), 0);
    Prepare(o.Request());
    EXPECT_EQ(sheet.m_request.TemplateFolder, "T:\\Forms\\Letters");
}

TEST_F(SystemValues, DateTimeFirmAndUserFromTheClockAndTheRequest) {
    o.office.office.clock.setLocal(2014, 3, 5, 9, 7, 3);
    ASSERT_EQ(WriteSettingString("Settings", "ConveyancerTitle", "Settlement Agent   "), 0);
    ASSERT_EQ(WriteSettingString("Settings", "ConveyancerEmail", "mary@example.com.au"), 0);
    LetterRequest r = o.Request();
    // The address from the request keeps its trailing blanks, whereas the title from the settings
    // loses them.
    r.FirmAddress2 = "PERTH  ";
    Prepare(r);
    EXPECT_EQ(Value("SYSTEM_DATE"), "5 March 2014");
    EXPECT_EQ(Value("SYSTEM_TIME"), "09:07:03");
    EXPECT_EQ(Value("SETTLEMENT_AGENT"), "Test Settlements");
    EXPECT_EQ(Value("SETTLEMENT_AGENT_ADDRESS1"), "1 Hay Street");
    EXPECT_EQ(Value("SETTLEMENT_AGENT_ADDRESS2"), "PERTH  ");
    EXPECT_EQ(Value("SETTLEMENT_AGENT_ADDRESS3"), "WA 6000");
    EXPECT_EQ(Value("CONVEYOR_NAME"), "Mary Smith");
    EXPECT_EQ(Value("COMPANYFLAGS"), "255");
    EXPECT_EQ(Value("CONVEYOR_TITLE"), "Settlement Agent");
    EXPECT_EQ(Value("CONVEYOR_EMAIL"), "mary@example.com.au");
    // These keys have records but nothing to fill them here, so they are empty and not reported as
    // missing.
    EXPECT_EQ(Value("CONVEYOR_INITIAL"), "");
    EXPECT_EQ(Value("CONVEYOR_PHONE"), "");

    // The values hold for the whole call: a merge keeps them and the clock moves on.
    o.office.office.clock.advanceMillis(2 * 3600 * 1000);
    // Two hours have passed on the clock, but beginning a merge does not work the time out again.
    Catalogue().BeginMerge();
    EXPECT_EQ(Value("SYSTEM_TIME"), "09:07:03");
}

TEST_F(SystemValues, ReferenceNumber) {
    const struct {
        const char* reference;
        bool slash;
        const char* refnum;
    } cases[] = {
        {" ABC123007", false, "ABC123007"},
        {" ABC123007", true, "ABC123/7"},
        {"ABC12    ", false, "ABC12    "},
        {"ABC123045 ", true, "ABC123/45"},
        {"AB1", true, "AB1"},
    };
    for (const auto& c : cases) {
        // The firms are set anew on each turn, an empty set included, so the slash of one case
        // does not carry over to the next. Without the slash a leading blank goes and trailing
        // ones stay; with it ABC123045 and its blank become ABC123/45, and AB1 is too short to
        // split.
        LetterVariantFirms firms;
        if (c.slash) firms.ReferenceSlash = "TEST";
        SetVariantFirmsForTesting(&firms);
        LetterRequest r = o.Request();
        r.FileReference = c.reference;
        Prepare(r);
        EXPECT_EQ(Value("REFNUM"), c.refnum) << c.reference;
    }
}

TEST_F(SystemValues, CopiesFromTheOfficeSettings) {
    ASSERT_TRUE(o.office.Write(kSettmiscTable, 1, "RATECOPY", "3"));
    Prepare(o.Request());
    for (const CLetterListBox& page : sheet.m_pages) EXPECT_EQ(page.m_nCopies, 3);

    // The sheet still has 3 copies from the first call, so reading 1 shows that a settings table
    // that cannot be opened resets the count instead of leaving it.
    LetterRequest elsewhere = o.Request();
    elsewhere.DatabaseFolder = "T:\\nowhere";
    Prepare(elsewhere);
    for (const CLetterListBox& page : sheet.m_pages) EXPECT_EQ(page.m_nCopies, 1);
    EXPECT_EQ(o.office.Builder()->errorCode, 0) << "the failed open leaves no error behind";
    EXPECT_TRUE(o.ui.MessageBoxes().empty());
}

TEST_F(SystemValues, FixedRoleGroupCodes) {
    // The codes are shared and outlive a sheet, so a stale entry is planted to show that the
    // set-up also empties the places without a code.
    RoleGroups().RoleGroupCodes[4] = "left over";
    Prepare(o.Request());
    const CString* codes = RoleGroups().RoleGroupCodes;
    EXPECT_EQ(codes[0], "DOLA");
    EXPECT_EQ(codes[1], "COST");
    // The blank at the end belongs to the code, which is four characters long like the others.
    EXPECT_EQ(codes[2], "SEC ");
    EXPECT_EQ(codes[3], "WAWA");
    EXPECT_EQ(codes[4], "");
    EXPECT_EQ(codes[5], "VALG");
    EXPECT_EQ(codes[19], "TEST");
}

// The office's drive as the user knows it: its native folder; a drive with none as given.
TEST(LetterBrowser, CaptionNamesTheNativeFolder) {
    // No folder is set for the drive yet, so the caption shows it as given. Once one is set, the
    // drive with or without a backslash gives the same caption.
    EXPECT_EQ(LetterBrowserCaption("N:"), "letterdesk - Display Letters V2.0.14 9th June 2014 (N:)");
    win::setDriveFolder('N', "/srv/Norva office");
    EXPECT_EQ(LetterBrowserCaption("N:"), "letterdesk - Display Letters V2.0.14 9th June 2014 (/srv/Norva office)");
    EXPECT_EQ(LetterBrowserCaption("N:\\"), "letterdesk - Display Letters V2.0.14 9th June 2014 (/srv/Norva office)");
    // The drive's folder is set for the whole process, so it is cleared for the tests that follow.
    win::setDriveFolder('N', "");
}

}  // namespace
