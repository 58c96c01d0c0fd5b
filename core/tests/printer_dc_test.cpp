// The print dialog's printer DC over a file printer: the pair's printer, bin and orientation
// reach the job, the document name is its title, pages count, and MM_LOMETRIC places text
// in tenths of a millimetre from the printable area's corner (read back with pdftotext).
#include "core/printer_dc.h"
#include "platform/mfc/ui/afxdlgs.h"
#include "platform/print/print_system.h"
#include "platform/print/winspool.h"

#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using print::FilePrinterSystem;
using print::PrinterInfo;

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

struct Box {
    double xMin = -1, yMin = -1;
};
// The box of the first word `text` of page 1, in points from the page's top left.
Box WordBox(const std::string& file, const std::string& text) {
    const QString html = QString::fromStdString(Run("pdftotext -bbox -f 1 -l 1 '" + file + "' -"));
    static const QRegularExpression re("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>");
    auto it = re.globalMatch(html);
    while (it.hasNext()) {
        auto m = it.next();
        if (m.captured(3).toStdString() == text) return {m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    return {};
}

constexpr double kMmPerPoint = 25.4 / 72.0;

class PrinterDc : public ::testing::Test {
protected:
    PrinterDc()
        : app((print::ensureGuiApplication(), 0)),
          system(dir.path().toStdString(),
                 {PrinterInfo{"Cheques",
                              "ipp://server/cheques",
                              print::NumberBins({{"manual", "Manual"}, {"tray-2", "Tray 2"}}),
                              {}}},
                 "Cheques"),
          scope(system) {
        InstallPrinterDevices();
    }
    ~PrinterDc() override {
        if (dialog.m_pd.hDevMode) GlobalFree(dialog.m_pd.hDevMode);
        if (dialog.m_pd.hDevNames) GlobalFree(dialog.m_pd.hDevNames);
    }

    QTemporaryDir dir;
    int app;
    FilePrinterSystem system;
    print::ScopedPrinterSystem scope;
    CPrintDialog dialog{FALSE};
};

TEST_F(PrinterDc, LometricTextStandsInTenthsOfAMillimetreFromThePrintableCorner) {
    ASSERT_TRUE(dialog.GetDefaults());
    HDC hdc = dialog.CreatePrinterDC();
    ASSERT_NE(hdc, nullptr);
    CDC dc;
    dc.Attach(hdc);
    DOCINFO info{};
    info.cbSize = sizeof(info);
    info.lpszDocName = "Norva Plus";
    EXPECT_GT(dc.StartDoc(&info), 0);
    EXPECT_GT(dc.StartPage(), 0);
    EXPECT_EQ(dc.SetMapMode(MM_LOMETRIC), MM_TEXT);
    CFont font;
    font.CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    CFont* old = dc.SelectObject(&font);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    // 4 mm characters: the extent is in logical units.
    const CSize m = dc.GetTextExtent("M");
    EXPECT_GT(m.cx, 25);
    EXPECT_LT(m.cx, 45);
    EXPECT_TRUE(dc.TextOut(0, 0, "O"));
    EXPECT_TRUE(dc.TextOut(300, -500, "X"));
    dc.SelectObject(old);
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.StartPage(), 0);
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.EndDoc(), 0);
    EXPECT_TRUE(dc.DeleteDC());
    dialog.m_pd.hDC = nullptr;

    ASSERT_EQ(system.jobs().size(), 1u);
    const auto& job = system.jobs()[0];
    EXPECT_TRUE(job.ok);
    EXPECT_EQ(job.title, "Norva Plus");
    EXPECT_EQ(job.pages, 2);
    const Box o = WordBox(job.file, "O");
    const Box x = WordBox(job.file, "X");
    ASSERT_GE(o.xMin, 0);
    ASSERT_GE(x.xMin, 0);
    EXPECT_NEAR((x.xMin - o.xMin) * kMmPerPoint, 30.0, 0.5);
    EXPECT_NEAR((x.yMin - o.yMin) * kMmPerPoint, 50.0, 0.5);
    // The corner itself: the printable area of the job's page (the same defaults).
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    const QRectF paint = probe.pageLayout().paintRect(QPageLayout::Millimeter);
    EXPECT_NEAR(o.xMin * kMmPerPoint, paint.left(), 0.5);
    // The cell's top: pdftotext's box starts at the font's ascent above the baseline.
    EXPECT_NEAR(o.yMin * kMmPerPoint, paint.top(), 0.7);
}

TEST_F(PrinterDc, ThePairsBinAndOrientationReachTheJobAndAnUnknownPrinterGivesNoDc) {
    ASSERT_TRUE(dialog.GetDefaults());
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(dialog.m_pd.hDevMode));
    dm->dmFields |= DM_DEFAULTSOURCE | DM_ORIENTATION;
    dm->dmDefaultSource = short(system.printers()[0].bins[1].number);
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    GlobalUnlock(dialog.m_pd.hDevMode);
    CDC dc;
    ASSERT_TRUE(dc.Attach(dialog.CreatePrinterDC()));
    EXPECT_EQ(dc.StartPage(), SP_ERROR);  // before the document
    EXPECT_GT(dc.StartDoc("Cheques run"), 0);
    EXPECT_EQ(dc.StartDoc("again"), SP_ERROR);
    EXPECT_GT(dc.StartPage(), 0);
    EXPECT_EQ(dc.StartPage(), SP_ERROR);  // a page is open
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.AbortDoc(), 0);
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);
    dc.DeleteDC();
    ASSERT_EQ(system.jobs().size(), 1u);
    EXPECT_FALSE(system.jobs()[0].ok);
    EXPECT_EQ(system.jobs()[0].binName, "Tray 2");
    EXPECT_EQ(system.jobs()[0].orientation, 2);

    // A pair naming a printer that is not installed.
    auto* names = static_cast<BYTE*>(GlobalLock(dialog.m_pd.hDevNames));
    names[reinterpret_cast<DEVNAMES*>(names)->wDeviceOffset] = 'X';
    GlobalUnlock(dialog.m_pd.hDevNames);
    EXPECT_EQ(dialog.CreatePrinterDC(), nullptr);
}

TEST_F(PrinterDc, ADcDeletedWithItsDocumentOpenAbortsTheJob) {
    ASSERT_TRUE(dialog.GetDefaults());
    CDC dc;
    ASSERT_TRUE(dc.Attach(dialog.CreatePrinterDC()));
    EXPECT_GT(dc.StartDoc("Norva Plus"), 0);
    EXPECT_GT(dc.StartPage(), 0);
    dc.DeleteDC();
    ASSERT_EQ(system.jobs().size(), 1u);
    EXPECT_FALSE(system.jobs()[0].ok);
}

}  // namespace
