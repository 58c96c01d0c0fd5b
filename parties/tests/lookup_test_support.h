// Shared pieces of the lookup window tests: the test office of this folder with the window
// driver, message boxes of the data access shown through the driver, and helpers that add,
// delete and read entries on the office builder's own connection (another user).
#pragma once

#include "core/table_catalog.h"
#include "core/window_routes.h"
#include "parties/tests/support/party_office.h"
#include "platform/mfc/testing/ui_driver.h"
#include "platform/xbase/xbase.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace partiestest {

constexpr int kList = 1864;
constexpr int kSystpost = 17;

class LookupTest : public ::testing::Test {
protected:
    LookupTest() {
        InstallWindowRoutes();
        office.doc->m_taxCodes = {"G   GST", "F   GST Free", "I   Input Taxed"};
    }
    ~LookupTest() override { RemoveWindowRoutes(); }

    long AddEntry(int table, const CString& text) { return office.Add(table, {{"TEXTLINE", text}}); }
    // Marks a record deleted, as the editor leaves it after Cancel.
    void MarkDeleted(int table, long record) {
        DATA4* t = d4open(office.office.Builder(), office.TablePath(table));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(d4go(t, record), 0);
        d4delete(t);
        d4close(t);
    }
    static std::vector<CString> Rows(const CListBox& list) {
        std::vector<CString> rows;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            rows.push_back(text);
        }
        return rows;
    }
    // A picture of the window for a person to look at, in the build's screenshot folder.
    static void SaveShot(CWnd& wnd, const char* name) {
        const std::string path = win::testing::BuildPath(NORVA_SCREENSHOT_DIR) + "/" + name;
        EXPECT_TRUE(wnd.SaveScreenshot(path.c_str())) << path;
    }

    mfc::testing::UiDriver ui;
    PartyOffice office;
};

}  // namespace partiestest
