// The list of installed printers over a fixed print system: its order and positions, the
// first bin of a printer, and the device-mode and device-names pair it builds.
#include "settings/enum_printers.h"

#include "core/settings.h"
#include "core/tests/support/office_fixture.h"
#include "platform/print/winspool.h"
#include "platform/win/system.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Gives each test four installed printers, two of which share the name "Reports" with different
// ports and bins, and one of which has no bins. The list under test must therefore come out with
// three entries. A CEnumPrinters built in a test reads this system, because the scope puts it in
// force before the test body runs.
class PrinterList : public ::testing::Test {
protected:
    PrinterList()
        : system(home.path("jobs"),
                 {{"Reports", "ipp://server/reports", {{"Tray 1", "tray-1", 1}, {"Tray 2", "tray-2", 261}}, {}},
                  {"Cheques", "ipp://server/cheques", {{"Manual", "manual", 4}}, {}},
                  {"Reports", "ipp://other/reports", {{"Other", "other", 9}}, {}},
                  {"Bare", "ipp://server/bare", {}, {}}},
                 "Cheques"),
          scope(system) {}

    // The device mode and device names of a pair, read back.
    struct Pair {
        DEVMODEA mode{};
        CString driver, device, port;
        WORD offsets[3] = {};
    };
    // Copies everything out while the blocks are locked, so the returned Pair stays usable after
    // both handles are freed. A block that cannot be locked leaves its part of the Pair at zero or
    // empty.
    static Pair Read(HGLOBAL devMode, HGLOBAL devNames) {
        Pair p;
        auto* dm = static_cast<DEVMODEA*>(GlobalLock(devMode));
        if (dm) p.mode = *dm;
        GlobalUnlock(devMode);
        auto* names = static_cast<const char*>(GlobalLock(devNames));
        if (names) {
            const auto* header = reinterpret_cast<const DEVNAMES*>(names);
            p.offsets[0] = header->wDriverOffset;
            p.offsets[1] = header->wDeviceOffset;
            p.offsets[2] = header->wOutputOffset;
            // DEVNAMES offsets count characters from the start of the block; with ANSI text that
            // is the same as bytes.
            p.driver = names + header->wDriverOffset;
            p.device = names + header->wDeviceOffset;
            p.port = names + header->wOutputOffset;
        }
        GlobalUnlock(devNames);
        return p;
    }

    // The order of these members matters: home supplies the path for system, and scope takes
    // system. They are destroyed in reverse, so the scope ends while its printer system still
    // exists.
    win::testing::TempHome home;
    print::FilePrinterSystem system;
    print::ScopedPrinterSystem scope;
    coretest::MessageBoxRecorder boxes;
};

// The second "Reports" is dropped and the printers after it move up, which puts "Bare" at position
// 2 instead of 3. Positions past the end give an empty text, while a negative one gives "Error".
TEST_F(PrinterList, ListsEachPrinterOnceAtItsFirstPosition) {
    CEnumPrinters list;
    ASSERT_EQ(list.count, 3);
    const char* names[] = {"Reports", "Cheques", "Bare"};
    const char* ports[] = {"ipp://server/reports", "ipp://server/cheques", "ipp://server/bare"};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(list.GetPrinterName(n), names[n]);
        EXPECT_EQ(list.GetPortName(n), ports[n]) << "the first occurrence's port";
    }
    for (int n : {3, 4, 100}) {
        EXPECT_EQ(list.GetPrinterName(n), "") << n;
        EXPECT_EQ(list.GetPortName(n), "") << n;
    }
    EXPECT_EQ(list.GetPrinterName(-1), "Error");
    EXPECT_EQ(list.GetDefaultPrinterName(), "Cheques");
}

TEST_F(PrinterList, FirstBinOfAPrinter) {
    CEnumPrinters list;
    struct Case {
        const char* printer;
        const char* bin;
        int number;
    };
    // Three outcomes are told apart: a printer with bins gives its first bin and number, one
    // without bins gives an empty name and 0, and an unknown name gives "Error". Names are matched
    // by case, so "reports" counts as unknown.
    for (const Case& c : {Case{"Reports", "Tray 1", 1}, Case{"Cheques", "Manual", 4}, Case{"Bare", "", 0},
                          Case{"reports", "Error", -5}, Case{"Nobody", "Error", -5}}) {
        // No bin has the number -5, so finding it afterwards proves that a failed lookup did not
        // write to the variable.
        int number = -5;
        EXPECT_EQ(list.GetBinName(c.printer, number), c.bin) << c.printer;
        EXPECT_EQ(number, c.number) << c.printer;
    }
}

TEST_F(PrinterList, NewPrinterPairIsLandscapeUnlessToldWithTheNamedBin) {
    CEnumPrinters list;
    struct Case {
        int position;
        const char* bin;
        int orientation;
        short expectedOrientation;
        short expectedSource;
    };
    // Only orientation 1 gives portrait; 0, 2 and 7 all give landscape. A bin is also matched by
    // case: "Tray 2" gives its number 261, while "tray 2" and an empty name end at 1, the number
    // of the printer's first bin.
    for (const Case& c : {Case{0, "Tray 2", 0, DMORIENT_LANDSCAPE, 261}, Case{0, "Tray 2", 1, DMORIENT_PORTRAIT, 261},
                          Case{0, "", 2, DMORIENT_LANDSCAPE, 1}, Case{0, "tray 2", 7, DMORIENT_LANDSCAPE, 1},
                          Case{1, "Manual", 1, DMORIENT_PORTRAIT, 4}}) {
        HGLOBAL devMode = GlobalAlloc(GHND, 4), devNames = GlobalAlloc(GHND, 4);
        GlobalLock(devMode);  // a lock still held on the old pair does not keep it alive
        // SetNewPrinter replaces the caller's handles, so copies are needed to check that the old
        // blocks were freed.
        HGLOBAL oldMode = devMode, oldNames = devNames;
        ASSERT_TRUE(list.SetNewPrinter(devMode, devNames, c.bin, c.orientation, c.position)) << c.bin;
        EXPECT_EQ(GlobalFlags(oldMode), UINT(GMEM_INVALID_HANDLE));
        EXPECT_EQ(GlobalFlags(oldNames), UINT(GMEM_INVALID_HANDLE));
        Pair p = Read(devMode, devNames);
        EXPECT_EQ(p.mode.dmOrientation, c.expectedOrientation) << c.bin << c.orientation;
        EXPECT_EQ(p.mode.dmDefaultSource, c.expectedSource) << c.bin;
        EXPECT_EQ(p.driver, "winspool");
        EXPECT_EQ(p.device, list.GetPrinterName(c.position));
        EXPECT_EQ(p.port, list.GetPortName(c.position));
        // The DEVNAMES header is four WORDs, 8 bytes. "winspool" and its null take 9 more, so the
        // device starts at 17. The port follows the device name and its null: for "Reports" at 17
        // + 7 + 1 = 25.
        EXPECT_EQ(p.offsets[0], 8);
        EXPECT_EQ(p.offsets[1], 9 + 8);
        EXPECT_EQ(p.offsets[2], 10 + 8 + list.GetPrinterName(c.position).GetLength());
        // Header 8, driver 9 and the nulls of device and port make 19, plus the two names. For
        // "Reports" with its 20-character port that is 46 bytes.
        EXPECT_EQ(GlobalSize(devNames), SIZE_T(8 + 11) + list.GetPrinterName(c.position).GetLength() +
                                            list.GetPortName(c.position).GetLength());
        GlobalFree(devMode);
        GlobalFree(devNames);
    }
    EXPECT_TRUE(boxes.boxes.empty());

    // A position without a printer builds nothing and keeps the caller's pair.
    HGLOBAL devMode = GlobalAlloc(GHND, 4), devNames = nullptr;
    HGLOBAL kept = devMode;
    EXPECT_FALSE(list.SetNewPrinter(devMode, devNames, "", 1, 3));
    EXPECT_EQ(devMode, kept);
    EXPECT_EQ(devNames, nullptr);
    GlobalFree(devMode);
}

TEST_F(PrinterList, DeviceModeHelpersRefuseWhatTheyCannotSet) {
    HGLOBAL none = nullptr;
    EXPECT_FALSE(SetDevModeOrientation(1, none));
    EXPECT_FALSE(SetDevModeBin(none, "Tray 1", "Reports"));

    // GHND fills the block with zeros, so dmDefaultSource starts at 0 and the check below can tell
    // that nothing was written.
    HGLOBAL devMode = GlobalAlloc(GHND, sizeof(DEVMODEA));
    static_cast<DEVMODEA*>(GlobalLock(devMode))->dmOrientation = DMORIENT_PORTRAIT;
    GlobalUnlock(devMode);
    // Unlike SetNewPrinter, which turns 0 or 7 into landscape, this helper refuses values outside
    // portrait (1) and landscape (2).
    EXPECT_FALSE(SetDevModeOrientation(0, devMode));
    EXPECT_FALSE(SetDevModeOrientation(3, devMode));
    EXPECT_TRUE(SetDevModeBin(devMode, "Tray 2", "")) << "no device: nothing to change";
    EXPECT_EQ(static_cast<DEVMODEA*>(GlobalLock(devMode))->dmDefaultSource, 0);
    GlobalUnlock(devMode);
    EXPECT_TRUE(boxes.boxes.empty());

    EXPECT_FALSE(SetDevModeBin(devMode, "Tray 2", "Nobody"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    // Only the fixed start of the text is compared, 18 characters with its trailing blank; what
    // follows is left open.
    EXPECT_EQ(boxes.boxes[0].text.Left(18), "failed with error ");
    // GlobalFlags carries the lock count, so 0 shows that the failing path released its lock.
    EXPECT_EQ(GlobalFlags(devMode), 0u) << "not left locked";
    GlobalFree(devMode);
}

TEST_F(PrinterList, BinFailureWritesItsTraceAtLevelFive) {
    std::vector<std::string> lines;
    win::setDebugOutputSink([&](const std::string& line) { lines.push_back(line); });
    // The level is stored first and then reset, so that level 5 is in force when the lookup below
    // fails.
    WriteSettingInt("Settings", "DebugLevel", 5);
    ResetDebugLevel();
    // A printer listed at start and gone from the driver since.
    CEnumPrinters list;
    print::FilePrinterSystem empty(home.path("jobs"), {}, "");
    // From here the driver knows no printers, but the list built above still holds "Reports". The
    // lookup therefore gets as far as asking for the bins and fails there, leaving the number at
    // 3.
    print::ScopedPrinterSystem gone(empty);
    int number = 3;
    EXPECT_EQ(list.GetBinName("Reports", number), "Error");
    EXPECT_EQ(number, 3);
    win::setDebugOutputSink(nullptr);
    ResetDebugLevel();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("EnumPrinters - Unable to get Device Capabilites of Bin Names\n"), std::string::npos)
        << lines[0];
}

}  // namespace
