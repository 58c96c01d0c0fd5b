// Shared pieces of this folder's dialog tests: a fresh office with a session on it, the
// test driver (the data layer's message boxes shown through it too), three installed
// printers as the application's printers, a command context that counts the connection's
// releases, and where the tests leave their screenshots.
#pragma once

#include "core/printer_roles.h"
#include "core/settings.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "core/user_message.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/print/print_system.h"
#include "settings/enum_printers.h"
#include "shell/session_context.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace settings_test {

class CountingContext : public shell::SessionCommandContext {
public:
    CountingContext(CSettlementDoc& doc, unsigned command) : SessionCommandContext(doc, command) {}
    void ReleaseConnection() override {
        ++releases;
        SessionCommandContext::ReleaseConnection();
    }
    // What the main frame adds; these commands use none of it.
    void RedrawFrame() override {}
    bool ChooseOpenFile(const shell::OpenFileRequest&, CString&) override { return false; }
    void SendMainView(unsigned) override {}
    void RunCustomizeSheet() override {}
    int releases = 0;
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        m_previousBox = SetMessageBoxHandler(
            [](const CString& text, const CString&, UINT type) { return AfxMessageBox(text, type); });
        m_previousMessage = SetUserMessageHandler([](const CString& text) { AfxMessageBox(text); });
    }
    ~WindowTest() override {
        SetMessageBoxHandler(m_previousBox);
        SetUserMessageHandler(m_previousMessage);
    }

    // A table's field of one record, read on the builder's own connection.
    CString Stored(int table, long record, const char* field) {
        DATA4* d = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[table]);
        CString text;
        if (d && d4go(d, record) == 0) text = f4str(d4field(d, field));
        if (d) d4close(d);
        text.Trim();  // numbers stand right-aligned
        return text;
    }
    long RecordCount(int table) {
        DATA4* d = d4open(office.Builder(), office.dataDir + "\\" + TableCatalog[table]);
        long n = d ? d4recCount(d) : -1;
        if (d) d4close(d);
        return n;
    }

    // Where the dialogs' pictures go: the build's settings/screenshots.
    static std::string ScreenshotPath(const char* name) {
        std::filesystem::create_directories(win::testing::BuildPath(NORVA_SETTINGS_SCREENSHOTS));
        return (std::filesystem::path(win::testing::BuildPath(NORVA_SETTINGS_SCREENSHOTS)) / name).string();
    }

    coretest::OfficeFixture office;
    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
    mfc::testing::UiDriver ui;

private:
    MessageBoxHandler m_previousBox;
    UserMessageHandler m_previousMessage;
};

// Three printers: an office laser with three bins and three papers (one with a comma in its
// name), a cheque printer with two bins and a front-desk printer with one bin and no papers.
class PrinterTest : public WindowTest {
protected:
    PrinterTest()
        : system(office.home.path("jobs"),
                 {{"Office Laser",
                   "ipp://srv/laser",
                   {{"Tray 2", "tray-2", 2}, {"Manual Feed", "manual", 4}, {"Auto Select", "auto", 7}},
                   {{"A4", 2100, 2970, 9}, {"A4, Rotated", 2970, 2100, 77}, {"Letter", 2159, 2794, 1}}},
                  {"Cheque Printer", "ipp://srv/cheque", {{"Upper", "upper", 1}, {"Lower", "lower", 2}}, {}},
                  {"Front Desk", "ipp://srv/desk", {{"Tray 1", "tray-1", 1}}, {}}},
                 "Office Laser"),
          scope(system),
          printers(std::make_unique<CEnumPrinters>()) {
        m_previousPrinters = SetApplicationPrinters(&printers);
    }
    ~PrinterTest() override { SetApplicationPrinters(m_previousPrinters); }

    print::FilePrinterSystem system;
    print::ScopedPrinterSystem scope;
    ApplicationPrinters printers;

private:
    ApplicationPrinters* m_previousPrinters = nullptr;
};

}  // namespace settings_test
