// Printer lists, bin numbers, the spooler calls and print jobs, run against a fixed printer
// list whose jobs are rendered to PDF files (no print server is needed).
#include "platform/print/print_system.h"
#include "platform/print/winspool.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using print::FilePrinterSystem;
using print::PrinterInfo;

// The "TRAY 1" row takes its expected value from the function itself, so it shows that case and
// the choice of hyphen or space do not change the number. The 22089 row pins the hash result, so
// changing the hash fails here.
TEST(BinNumbers, WellKnownSourcesKeepTheirNumbersOthersAreStable) {
    struct { const char* key; int number; } cases[] = {
        {"auto", 7}, {"Automatic", 7}, {"manual", 4}, {"Manual Feed", 4}, {"by-pass-tray", 4},
        {"top", 1}, {"upper", 1}, {"bottom", 2}, {"middle", 3}, {"envelope", 5},
        {"large_capacity", 11}, {"cassette", 14},
        // Hash-numbered: these values are stored in settings and must never change.
        {"tray-1", print::BinNumberForName("TRAY 1")}, {"tray-3", 22089}};
    for (auto& c : cases) EXPECT_EQ(print::BinNumberForName(c.key), c.number) << c.key;
    // Names outside the well-known set land in 256 to 32767, clear of the small numbers above and
    // still positive in a device mode's 16-bit source field.
    for (const char* k : {"tray-1", "tray-2", "Drawer 5", "photo"}) {
        int n = print::BinNumberForName(k);
        EXPECT_GE(n, 256) << k;
        EXPECT_LE(n, 32767) << k;
    }
    EXPECT_NE(print::BinNumberForName("tray-1"), print::BinNumberForName("tray-2"));
}

// A number already used by an earlier bin moves on to the next free one, so list order decides who
// keeps it: "auto" gets 7, "automatic" also wants 7 and gets 8, and "tractor" then gets 9. The
// hash-numbered "tray-3" meets no clash and keeps 22089.
TEST(BinNumbers, NumbersAreUniqueWithinAPrinterAndKeepListOrder) {
    auto bins = print::NumberBins({{"auto", "Automatic"}, {"automatic", "Auto select"},
                                   {"tractor", "Tractor"}, {"tray-3", "Tray 3 with a long name here"}});
    ASSERT_EQ(bins.size(), 4u);
    EXPECT_EQ(bins[0].number, 7);
    EXPECT_EQ(bins[1].number, 8);  // 7 was taken
    EXPECT_EQ(bins[2].number, 9);  // and 8 by then
    EXPECT_EQ(bins[3].number, 22089);
    // The name given has 28 characters, so the last four are dropped.
    EXPECT_EQ(bins[3].name.size(), 24u);  // names are cut to the driver's 24 characters
    EXPECT_EQ(bins[1].key, "automatic");
}

class FilePrinters : public ::testing::Test {
protected:
    // Reports has no port and two papers, Cheques has a port and no papers, so both the filled and
    // the empty case of each can be tested. Reports is also the default printer.
    FilePrinters()
        : app((print::ensureGuiApplication(), 0)),
          system(dir.path().toStdString(),
                 {PrinterInfo{"Reports", "", print::NumberBins({{"auto", "Automatic"}, {"tray-2", "Tray 2"}}),
                              {{"A4", 2100, 2970, 9}, {"Letter", 2159, 2794, 1}}},
                  PrinterInfo{"Cheques", "ipp://server/cheques", print::NumberBins({{"manual", "Manual"}}), {}}},
                 "Reports"),
          scope(system) {}

    // The first page exists as soon as the painter opens the writer, so a new page is asked for
    // only from the second one on: three pages take two calls. Each call writes to the same path
    // and replaces the earlier source.
    std::string makePdf(int pages) {
        std::string path = dir.filePath("source.pdf").toStdString();
        QPdfWriter w(QString::fromStdString(path));
        QPainter p(&w);
        for (int i = 1; i <= pages; ++i) {
            if (i > 1) w.newPage();
            p.drawText(200, 200, QStringLiteral("Source page %1").arg(i));
        }
        // Ending the painter finishes the document, so the file is complete before the caller
        // reads it.
        p.end();
        return path;
    }

    // Members are built in this order and it matters: the Qt application must exist before the
    // rest, the folder must exist before the printer system takes its path, and the scope refers
    // to the system. Destruction runs in reverse, so the scope ends while the system is still
    // alive.
    int app;
    QTemporaryDir dir;
    FilePrinterSystem system;
    print::ScopedPrinterSystem scope;
};

TEST_F(FilePrinters, EnumPrintersFollowsTheTwoCallProtocolAtBothLevels) {
    for (DWORD level : {1u, 2u}) {
        DWORD needed = 0, returned = 99;
        // The first call passes no buffer and fails, but still reports the size; the second call
        // succeeds with a buffer four bytes larger than that.
        EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, level, nullptr, 0, &needed, &returned));
        ASSERT_GT(needed, 0u);
        std::vector<BYTE> buf(needed + 4);
        ASSERT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, level, buf.data(), needed + 4, &needed, &returned));
        ASSERT_EQ(returned, 2u);
        if (level == 1) {
            auto* info = reinterpret_cast<PRINTER_INFO_1*>(buf.data());
            EXPECT_STREQ(info[0].pName, "Reports");
            EXPECT_STREQ(info[1].pName, "Cheques");
        } else {
            auto* info = reinterpret_cast<PRINTER_INFO_2*>(buf.data());
            EXPECT_STREQ(info[1].pPrinterName, "Cheques");
            EXPECT_STREQ(info[1].pPortName, "ipp://server/cheques");
            EXPECT_STREQ(info[0].pPortName, "file:Reports");  // never an empty port
        }
    }
    DWORD needed = 0, returned = 5;
    std::vector<BYTE> buf(64);
    // The network flag empties the list even with the local flag beside it. An empty list needs no
    // bytes, so the call succeeds and overwrites the preset 5 with 0.
    EXPECT_TRUE(EnumPrinters(PRINTER_ENUM_NETWORK | PRINTER_ENUM_LOCAL, nullptr, 1, buf.data(), 64, &needed, &returned));
    EXPECT_EQ(returned, 0u);
    EXPECT_TRUE(EnumPrinters(PRINTER_ENUM_CONNECTIONS, nullptr, 1, buf.data(), 64, &needed, &returned));
    EXPECT_EQ(returned, 0u);
}

TEST_F(FilePrinters, PrinterInfoCapabilitiesAndDeviceModes) {
    HANDLE h = nullptr;
    char cheques[] = "Cheques", lower[] = "cheques";
    EXPECT_FALSE(OpenPrinter(lower, &h, nullptr));  // names are matched exactly
    ASSERT_TRUE(OpenPrinter(cheques, &h, nullptr));
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinter(h, 2, nullptr, 0, &needed));
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(GetPrinter(h, 2, buf.data(), needed, &needed));
    EXPECT_STREQ(reinterpret_cast<PRINTER_INFO_2*>(buf.data())->pPrinterName, "Cheques");
    DEVMODE dm{};
    EXPECT_EQ(DocumentProperties(nullptr, h, cheques, nullptr, nullptr, 0), static_cast<LONG>(sizeof(DEVMODE)));
    ASSERT_EQ(DocumentProperties(nullptr, h, cheques, &dm, nullptr, DM_OUT_BUFFER), IDOK);
    // The default source is the printer's first bin, here "manual", which is number 4.
    EXPECT_EQ(dm.dmDefaultSource, 4);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_TRUE(ClosePrinter(h));

    EXPECT_EQ(DeviceCapabilities("Reports", "file:Reports", DC_BINS, nullptr, nullptr), 2);
    // Each bin name fills a fixed slot of 24 bytes, so the second name starts at offset 24.
    char names[2 * 24];
    WORD numbers[2];
    ASSERT_EQ(DeviceCapabilities("Reports", "", DC_BINNAMES, names, nullptr), 2);
    ASSERT_EQ(DeviceCapabilities("Reports", "", DC_BINS, reinterpret_cast<LPSTR>(numbers), nullptr), 2);
    EXPECT_STREQ(names + 24, "Tray 2");
    EXPECT_EQ(numbers[0], 7);
    EXPECT_EQ(numbers[1], print::BinNumberForName("tray-2"));
    // Sizes come as width and height pairs in tenths of a millimetre: index 0 is the A4 width,
    // index 3 the Letter height.
    LONG sizes[4];
    ASSERT_EQ(DeviceCapabilities("Reports", "", DC_PAPERSIZE, reinterpret_cast<LPSTR>(sizes), nullptr), 2);
    EXPECT_EQ(sizes[0], 2100);
    EXPECT_EQ(sizes[3], 2794);
    EXPECT_EQ(DeviceCapabilities("Nobody", "", DC_BINS, nullptr, nullptr), -1);

    char shortBuf[4];
    DWORD size = sizeof shortBuf;
    EXPECT_FALSE(GetDefaultPrinter(shortBuf, &size));
    // "Reports" takes seven characters and a terminator, so the failed call asks for 8.
    EXPECT_EQ(size, 8u);
    char full[16];
    size = sizeof full;
    ASSERT_TRUE(GetDefaultPrinter(full, &size));
    EXPECT_STREQ(full, "Reports");

    // The device mode filled above flags its source and orientation as set, which is why both
    // carry over to the job.
    auto job = print::JobSettingsFromDevMode(dm, "Cheque run");
    EXPECT_EQ(job.printer, "Cheques");
    EXPECT_EQ(job.bin, 4);
    EXPECT_EQ(job.orientation, 1);
}

TEST_F(FilePrinters, PaintedJobReachesThePrinterWithItsBinOrientationAndCopies) {
    print::PrintJob job;
    print::JobSettings s;
    s.printer = "Reports";
    s.bin = print::BinNumberForName("tray-2");
    s.orientation = 2;
    s.copies = 2;
    s.title = "Norva Plus";
    ASSERT_TRUE(job.Start(s));
    // Orientation 2 is landscape, so the page is already wider than high when painting starts.
    EXPECT_GT(job.PageWidthPoints(), job.PageHeightPoints());
    job.painter()->drawText(300, 300, QStringLiteral("cheque 1"));
    ASSERT_TRUE(job.NewPage());
    job.painter()->drawText(300, 300, QStringLiteral("cheque 2"));
    ASSERT_TRUE(job.End());

    ASSERT_EQ(system.jobs().size(), 1u);
    const auto& j = system.jobs()[0];
    EXPECT_TRUE(j.ok);
    EXPECT_EQ(j.printer, "Reports");
    EXPECT_EQ(j.binName, "Tray 2");
    EXPECT_EQ(j.orientation, 2);
    EXPECT_EQ(j.copies, 2);
    // Copies are kept apart from pages: two painted pages in two copies still count as 2, not 4.
    EXPECT_EQ(j.pages, 2);
    EXPECT_EQ(j.title, "Norva Plus");
    QPdfDocument out;
    ASSERT_EQ(out.load(QString::fromStdString(j.file)), QPdfDocument::Error::None);
    EXPECT_EQ(out.pageCount(), 2);
    EXPECT_GT(out.pagePointSize(0).width(), out.pagePointSize(0).height());
}

TEST_F(FilePrinters, UnknownPrinterAbortAndDefaults) {
    print::JobSettings s;
    s.printer = "reports";  // wrong case: not installed
    print::PrintJob unknown;
    EXPECT_FALSE(unknown.Start(s));
    EXPECT_TRUE(system.jobs().empty());

    {
        print::PrintJob aborted;
        s.printer.clear();  // the default printer
        s.bin = 12345;      // not one of its bins: the printer's own source
        ASSERT_TRUE(aborted.Start(s));
        EXPECT_TRUE(aborted.Abort());
    }
    {
        print::PrintJob dropped;  // destroyed while running: aborted
        // With no bin number given, the bin is found by its name. The printer is still empty here,
        // so this job goes to the default printer too.
        s.binName = "Automatic";
        s.bin = 0;
        ASSERT_TRUE(dropped.Start(s));
    }
    // Both unfinished jobs are recorded, as not ok, whereas the unknown printer above left no
    // record.
    ASSERT_EQ(system.jobs().size(), 2u);
    EXPECT_FALSE(system.jobs()[0].ok);
    EXPECT_EQ(system.jobs()[0].printer, "Reports");
    EXPECT_EQ(system.jobs()[0].binName, "");
    EXPECT_EQ(system.jobs()[1].binName, "Automatic");
    EXPECT_TRUE(system.jobs()[1].file.empty());
    // An aborted job leaves no PDF behind in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList({"*-Reports.pdf"}).size(), 0);
}

TEST_F(FilePrinters, PdfFilePrintsTheClampedPageRange) {
    std::string src = makePdf(3);
    print::JobSettings s;
    s.printer = "Cheques";
    // Pages 2 to 99 of a three-page file are cut to 2 to 3, so two pages print.
    ASSERT_TRUE(print::PrintPdfFile(src, "", s, 2, 99, true, true));
    ASSERT_EQ(system.jobs().size(), 1u);
    EXPECT_EQ(system.jobs()[0].pages, 2);
    EXPECT_EQ(system.jobs()[0].binName, "");
    // A range that starts past the last page has nothing to clamp to; it fails, and like the
    // missing file it adds no job.
    EXPECT_FALSE(print::PrintPdfFile(src, "", s, 4, 9, true, true));
    EXPECT_FALSE(print::PrintPdfFile(dir.filePath("missing.pdf").toStdString(), "", s, 1, 1, true, true));
    EXPECT_EQ(system.jobs().size(), 1u);
}

}  // namespace
