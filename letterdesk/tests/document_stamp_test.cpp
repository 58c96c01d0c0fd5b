// Stamping a saved document: every marker for the file's name gets the new stamp and nothing
// else changes; a file open elsewhere (another process's exclusive open, an office suite's
// lock file) is refused with the message.
#include "letterdesk/document_stamp.h"
#include "letterdesk/tests/letterdesk_test_office.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/file.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace letterdesk;

namespace {

// Runs StampDocumentFile on small files and compares their bytes before and after. The call takes
// the full path, the name the markers must carry and a 14-digit stamp; it gives 1 when the file
// could be opened, with or without a marker, and 0 when it was refused. A refusal shows a message
// box, which a test announces with ExpectMessageBox before the call.
const CString kPath = "T:\\Letters\\(ABC) Letter.doc";
const char* const kNew = "20140305090703";
const char* const kRefused =
    "Unable to open (ABC) Letter.doc.\nPlease check that it is not already opened in Microsoft Word.\nIf it is then "
    "please close the document and try again.";

class DocumentStamp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.office.ready);
        std::filesystem::create_directories(o.office.office.Native("T:\\Letters"));
    }
    letterdesktest::LetterOffice o;
};

TEST_F(DocumentStamp, EveryMarkerOfTheNameIsStamped) {
    // A marker is a 14-digit stamp, some fields set apart by hyphens and the name in capitals
    // without its extension. The second marker has an empty field, and the third names (XYZ), so
    // it must stay. The length 10 keeps the two zero bytes, at which a plain C string would end.
    const std::string before = std::string("\xD0\xCF\x11\xE0 head ") + "20130101120000-TEST-2014-L-(ABC) LETTER" +
                               std::string("\0\0 middle ", 10) + "19991231235959--2013-D-(ABC) LETTER tail" +
                               " 20000000000000-TEST-2014-L-(XYZ) LETTER";
    ASSERT_TRUE(o.WriteFile(kPath, before));
    EXPECT_EQ(StampDocumentFile(kPath, "(ABC) Letter.doc", kNew), 1);
    std::string expected = before;
    // Old and new stamps both have 14 characters, so the replacement moves no byte after it.
    for (const char* old : {"20130101120000", "19991231235959"}) expected.replace(expected.find(old), 14, kNew);
    const std::string after = o.ReadFile(kPath);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(o.ui.MessageBoxes().empty());
}

TEST_F(DocumentStamp, AFileWithoutAMarkerIsLeftAsItWas) {
    // Neither name has a stamp before it, and the second is in small letters too.
    const std::string before = "no marker here: (ABC) LETTER, 2014-L-(ABC) letter";
    ASSERT_TRUE(o.WriteFile(kPath, before));
    EXPECT_EQ(StampDocumentFile(kPath, "(ABC) Letter.doc", kNew), 1);
    EXPECT_EQ(o.ReadFile(kPath), before);
    // A name without a point matches nothing.
    ASSERT_TRUE(o.WriteFile(kPath, "20130101120000-TEST-2014-L-(ABC) LETTER"));
    EXPECT_EQ(StampDocumentFile(kPath, "(ABC) Letter", kNew), 1);
    EXPECT_EQ(o.ReadFile(kPath), "20130101120000-TEST-2014-L-(ABC) LETTER");
}

TEST_F(DocumentStamp, AnOfficeSuitesLockFileCountsAsOpen) {
    const std::string before = "20130101120000-TEST-2014-L-(ABC) LETTER";
    ASSERT_TRUE(o.WriteFile(kPath, before));
    // The lock file lies beside the document and bears its name between ".~lock." and "#"; the
    // document itself is not held open here.
    ASSERT_TRUE(o.WriteFile("T:\\Letters\\.~lock.(ABC) Letter.doc#", "user,host"));
    o.ui.ExpectMessageBox(kRefused, IDOK);
    EXPECT_EQ(StampDocumentFile(kPath, "(ABC) Letter.doc", kNew), 0);
    EXPECT_EQ(o.Texts(), std::vector<CString>{kRefused});
    EXPECT_EQ(o.ui.MessageBoxes()[0].buttonSet(), UINT(MB_OK));
    EXPECT_EQ(o.ReadFile(kPath), before);
}

TEST_F(DocumentStamp, AFileHeldByAnotherProcessIsRefused) {
    const std::string before = "20130101120000-TEST-2014-L-(ABC) LETTER";
    ASSERT_TRUE(o.WriteFile(kPath, before));
    letterdesktest::OtherProcess other([] {
        // Static, so the file stays open after the lambda has returned; a local CFile would close
        // in its destructor.
        static CFile held;
        return held.Open(kPath, CFile::modeRead | CFile::shareExclusive) != FALSE;
    });
    ASSERT_TRUE(other.Took());
    o.ui.ExpectMessageBox(kRefused, IDOK);
    EXPECT_EQ(StampDocumentFile(kPath, "(ABC) Letter.doc", kNew), 0);
    // Released before the file is read back, since an exclusive open shuts out other readers.
    other.Release();
    EXPECT_EQ(o.Texts(), std::vector<CString>{kRefused});
    EXPECT_EQ(o.ReadFile(kPath), before);
    // Once the other process has let go the file is stamped.
    EXPECT_EQ(StampDocumentFile(kPath, "(ABC) Letter.doc", kNew), 1);
    EXPECT_EQ(o.ReadFile(kPath), "20140305090703-TEST-2014-L-(ABC) LETTER");
}

}  // namespace
