// What the viewer's tests share: a temporary home with the main program's printer settings,
// a two-page PDF with a magenta box on its first page (plain and protected), and the viewer
// started in this process under the test driver, its password handed on a pipe.
#pragma once

#include "programs/docviewer/docviewer.h"

#include "platform/mfc/testing/ui_driver.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace docviewertest {

inline constexpr char kPassword[] = "pdf-k3y-7Q";

// The main program's "PrinterConfig": the report printer and its bin setting ("Tray 2,15").
void WritePrinterConfig(const char* printer, const char* bin);

// Writes the PDFs into `folder`: plain.pdf, "locked file.pdf" (kPassword), and pages.pdf,
// three pages of known text at known places (kPagesText).
void WritePdfs(const std::string& folder);

// pages.pdf: each line of text, its page (0-based) and where it starts (points from the
// top left, on its baseline).
struct PageText {
    int page;
    double x, y;
    const char* text;
};
inline constexpr PageText kPagesText[] = {
    {0, 72, 100, "Settlement statement"},
    {0, 72, 200, "Trust ledger opened"},
    {1, 72, 300, "Trust Ledger balance"},
    {2, 300, 500, "TRUST LEDGER closed"},
};

class ViewerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the viewer on `args`, with "-passfd" for `password` when it is given.
    void Start(std::vector<CString> args, const char* password = nullptr);
    // The ribbon button of that command, pressed.
    void Press(UINT id);
    // A key on the frame, with Ctrl or Shift held.
    void Key(UINT vk, bool ctrl, bool shift = false);
    CXTPControl* Control(UINT id);
    std::string ProgramPath(const char* name) const;  // under the home, in program form

    win::testing::TempHome home;
    mfc::testing::UiDriver ui;
    std::unique_ptr<docviewer::CDocViewerApp> app;
    docviewer::CMainFrame* frame = nullptr;
    docviewer::CDocViewerView* view = nullptr;
    std::string plain, locked, pages;  // native paths
};

}  // namespace docviewertest
