// The disk space warning and the running program check through stand-in libraries loaded by
// path, and through names that load nothing.
#include "letterdesk/letter_checks.h"
#include "letterdesk/tests/letterdesk_test_office.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/win/module.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <string>

using namespace letterdesk;

namespace {

// Tries CheckDiskSpace, WarnLowDiskSpace and EnsureProcessRunning against small libraries whose
// answers the test sets. A StandIn loads a library by the same path the check is given, so both
// work on one module and its data; Answer sets what it will say and Asked tells what it was asked.
// The bare library loads but lacks the function looked for, and the missing one does not load.
// Message boxes must be expected before the call that shows them.
const std::string kStandIns = win::testing::BuildPath(LETTERDESK_STANDINS);
const CString kDiskLibrary = CString((kStandIns + "/disk/sysprobe.dll").c_str());
const CString kAnswerLibrary = CString((kStandIns + "/answer/runguard.dll").c_str());
const CString kBareLibrary = CString((kStandIns + "/bare/runguard.dll").c_str());
const CString kMissingLibrary = CString((kStandIns + "/none/sysprobe.dll").c_str());

const char* const kLowSpace =
    "** There is less than 1G of disk space on the N:\\. **\n** Please contact your IT consultant IMMEDIATELY as disk "
    "space is getting low **";

// The test's own load keeps a stand-in, and the answer set in it, across the checks' loads.
class StandIn {
public:
    // A failed load leaves module null. Answer and Asked do not check for that, so a test asserts
    // it first.
    explicit StandIn(const CString& library) : module(LoadLibrary(library)) {}
    ~StandIn() {
        if (module) FreeLibrary(module);
    }
    // T must be exactly the parameter type of the library's function, as nothing checks the cast:
    // LONGLONG for the disk library, int for the run check. The tests therefore name it and do not
    // leave it to deduction.
    template <class T>
    void Answer(T value) {
        reinterpret_cast<void (*)(T)>(GetProcAddress(module, "StandInSetAnswer"))(value);
    }
    // R depends on the library as well: the disk library gives back the drive it was asked about,
    // the run check the number of questions so far.
    template <class R>
    R Asked() {
        return reinterpret_cast<R (*)()>(GetProcAddress(module, "StandInAsked"))();
    }
    HMODULE module;
};

class LetterChecks : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(o.office.ready); }
    std::vector<CString> Texts() const { return o.Texts(); }
    letterdesktest::LetterOffice o;
};

TEST_F(LetterChecks, DiskSpaceBelowOneGigabyteWarns) {
    StandIn disk(kDiskLibrary);
    ASSERT_NE(disk.module, nullptr) << win::lastLoadError();
    const struct {
        LONGLONG bytes;
        bool warned;
    } cases[] = {{1000000000LL, false}, {999999999LL, true}, {0, true}, {-1, true}, {5000000000LL, false}};
    // The limit is 1,000,000,000 bytes, not 2 to the power of 30: exactly that much gives no
    // warning, 999,999,999 does. A negative count warns as 0 does.
    for (const auto& c : cases) {
        o.ui.ClearRecords();
        disk.Answer<LONGLONG>(c.bytes);
        if (c.warned) o.ui.ExpectMessageBox(kLowSpace, IDOK);
        // CheckDiskSpace hands the count back as it is and shows no box of its own here; the one
        // box comes from WarnLowDiskSpace.
        EXPECT_EQ(CheckDiskSpace("N:\\", kDiskLibrary), c.bytes);
        WarnLowDiskSpace("N:\\", kDiskLibrary);
        EXPECT_EQ(CString(disk.Asked<const char*>()), "N:\\");
        if (c.warned) {
            ASSERT_EQ(Texts(), std::vector<CString>{kLowSpace}) << c.bytes;
            EXPECT_EQ(o.ui.MessageBoxes()[0].buttonSet(), UINT(MB_OK));
        } else {
            EXPECT_TRUE(Texts().empty()) << c.bytes;
        }
    }
}

TEST_F(LetterChecks, NoDiskLibraryCountsAsNoSpace) {
    o.ui.ExpectMessageBox("Unable To Load sysprobe.dll", IDOK);
    EXPECT_EQ(CheckDiskSpace("N:\\", kMissingLibrary), 0);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "Unable To Load sysprobe.dll") << "the file name, not the folder";
    EXPECT_EQ(o.ui.MessageBoxes()[0].type, UINT(MB_ICONWARNING | MB_OK));
    o.ui.ClearRecords();
    o.ui.ExpectMessageBox("Unable To Load no-such-probe.dll", IDOK);
    // The failed load counts as 0 bytes, so the low space warning follows the load message.
    o.ui.ExpectMessageBox(kLowSpace, IDOK);
    WarnLowDiskSpace("N:\\", "no-such-probe.dll");
    EXPECT_EQ(Texts(), (std::vector<CString>{"Unable To Load no-such-probe.dll", kLowSpace}));
}

TEST_F(LetterChecks, ADiskLibraryWithoutTheExportGivesNoBytes) {
    // Unlike a library that does not load, one without the function gives 0 with no message.
    EXPECT_EQ(CheckDiskSpace("N:\\", kBareLibrary), 0);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(LetterChecks, RunningProgram) {
    StandIn guard(kAnswerLibrary);
    ASSERT_NE(guard.module, nullptr) << win::lastLoadError();
    // The library's 7 means running, and the check turns it into 1.
    guard.Answer<int>(7);
    EXPECT_EQ(EnsureProcessRunning("winword", kAnswerLibrary), 1);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(guard.Asked<int>(), 1);

    // Not running: Yes asks again, No gives up.
    guard.Answer<int>(0);
    const CString asked = "winword has not been started. Please start it and press OK when it has loaded";
    o.ui.ExpectMessageBox(asked, IDYES);
    o.ui.ExpectMessageBox(asked, IDYES);
    o.ui.ExpectMessageBox(asked, IDNO);
    EXPECT_EQ(EnsureProcessRunning("winword", kAnswerLibrary), 0);
    EXPECT_EQ(Texts(), (std::vector<CString>{asked, asked, asked}));
    EXPECT_EQ(o.ui.MessageBoxes()[0].type, UINT(MB_ICONWARNING | MB_YESNO));
    // One question from the first call and three from the second: the count runs on when the
    // answer is changed.
    EXPECT_EQ(guard.Asked<int>(), 4);
}

TEST_F(LetterChecks, NoRunCheckLibraryOrNoExportGivesUpAtOnce) {
    o.ui.ExpectMessageBox("Unable To Load no-such-guard.dll", IDOK);
    // This library does load, but here a missing function is reported like a failed load. Both
    // boxes have OK alone, so nothing is asked again.
    o.ui.ExpectMessageBox("Unable To Load runguard.dll", IDOK);
    EXPECT_EQ(EnsureProcessRunning("winword", "no-such-guard.dll"), 0);
    EXPECT_EQ(EnsureProcessRunning("winword", kBareLibrary), 0);
    EXPECT_EQ(Texts(), (std::vector<CString>{"Unable To Load no-such-guard.dll", "Unable To Load runguard.dll"}));
    EXPECT_EQ(o.ui.MessageBoxes()[0].type, UINT(MB_ICONWARNING | MB_OK));
}

}  // namespace
