// Property sheets: pages chosen through the list and tab navigators keep their data
// exchange (leaving a page takes its controls in, coming back shows its members, a refused
// entry keeps the page), captions set before the sheet opens, OK and Apply on every page
// shown, and the buttons a sheet has with and without Apply.
#include "platform/xtp/property_sheet.h"

#include "platform/mfc/ui/ddx.h"
#include "platform/xtp/tests/ui_test_support.h"

#include <gtest/gtest.h>

namespace {

const UINT kBuyerPage = 9101, kSellerPage = 9102;
const int kName = 1001, kShare = 1002;

const mfc::ui::DialogTemplateRegistrar kBuyerTemplate(
    mfc::ui::DialogBuilder(kBuyerPage, "Buyer", 0, 0, 220, 120).LText("Name", -1, 7, 9, 40, 8).EditText(kName, 50, 7, 150, 14));
const mfc::ui::DialogTemplateRegistrar kSellerTemplate(
    mfc::ui::DialogBuilder(kSellerPage, "Seller", 0, 0, 200, 140).LText("Share %", -1, 7, 9, 40, 8).EditText(kShare, 50, 7, 40, 14));

class BuyerPage : public CXTPPropertyPage {
public:
    BuyerPage() : CXTPPropertyPage(kBuyerPage) {}
    CString m_name;
    int oks = 0, applies = 0;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kName, m_name); }
    void OnOK() override { ++oks; }
    BOOL OnApply() override {
        ++applies;
        return CXTPPropertyPage::OnApply();
    }
};

class SellerPage : public CXTPPropertyPage {
public:
    SellerPage() : CXTPPropertyPage(kSellerPage) {}
    int m_share = 0;
    int oks = 0;
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kShare, m_share);
        DDV_MinMaxInt(pDX, m_share, 0, 100);
    }
    void OnOK() override { ++oks; }
};

CString pageText(CXTPPropertyPage& page, int id) {
    CString s;
    page.GetDlgItemText(id, s);
    return s;
}

class PropertySheetTest : public xtp::testing::WindowTest {
protected:
    void TearDown() override {
        if (sheet.GetSafeHwnd()) sheet.DestroyWindow();
        WindowTest::TearDown();
    }
    BuyerPage buyer;
    SellerPage seller;
    CXTPPropertySheet sheet{"Contract Details"};
};

TEST_F(PropertySheetTest, ListNavigatorSwitchesPagesAndKeepsTheirData) {
    auto* list = new CXTPPropertyPageListNavigator;
    list->SetListStyle(xtpListBoxOffice2007);
    sheet.SetNavigator(list);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&buyer);
    sheet.AddPage(&seller);
    // A caption given before the sheet opens replaces the template's.
    seller.m_psp.pszTitle = "Line 4-6";
    seller.m_psp.dwFlags |= PSP_USETITLE;
    buyer.m_name = "Initial";
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(buyer.GetCaption(), "Buyer");
    EXPECT_EQ(seller.GetCaption(), "Line 4-6");
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(pageText(buyer, kName), "Initial");
    EXPECT_EQ(seller.GetSafeHwnd(), nullptr);  // pages are made when first shown

    buyer.SetDlgItemText(kName, "Typed");
    ASSERT_TRUE(list->SelectPage(1));
    EXPECT_EQ(buyer.m_name, "Typed");  // leaving the page took its controls in
    EXPECT_FALSE(buyer.IsWindowVisible());
    EXPECT_TRUE(seller.IsWindowVisible());

    // An entry the page refuses keeps it in front, with the class library's message.
    seller.SetDlgItemText(kShare, "250");
    EXPECT_FALSE(list->SelectPage(0));
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    ASSERT_EQ(hooks.messages.size(), 1u);
    seller.SetDlgItemText(kShare, "40");
    ASSERT_TRUE(list->SelectPage(0));
    EXPECT_EQ(seller.m_share, 40);
    EXPECT_EQ(pageText(buyer, kName), "Typed");

    // Coming back to a page shows its members as they are now.
    seller.m_share = 55;
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(pageText(seller, kShare), "55");

    ASSERT_TRUE(sheet.PressButton(PSBTN_OK));
    EXPECT_EQ(sheet.m_nModalResult, IDOK);
    EXPECT_EQ(buyer.oks, 1);
    EXPECT_EQ(seller.oks, 1);
    EXPECT_EQ(seller.m_share, 55);
}

TEST_F(PropertySheetTest, ButtonsAreToolkitButtonsAndApplyFollowsModifiedPages) {
    sheet.AddPage(&buyer);
    sheet.AddPage(&seller);
    ASSERT_TRUE(sheet.Create());
    for (int id : {IDOK, IDCANCEL, static_cast<int>(ID_APPLY_NOW)}) {
        CWnd* b = sheet.GetDlgItem(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_NE(DYNAMIC_DOWNCAST(CXTPButton, b), nullptr) << id;
    }
    CWnd* apply = sheet.GetDlgItem(ID_APPLY_NOW);
    EXPECT_FALSE(apply->IsWindowEnabled());
    buyer.SetModified();
    EXPECT_TRUE(apply->IsWindowEnabled());
    buyer.SetDlgItemText(kName, "Applied");
    ASSERT_TRUE(sheet.PressButton(PSBTN_APPLYNOW));
    EXPECT_EQ(buyer.applies, 1);
    EXPECT_EQ(buyer.m_name, "Applied");
    EXPECT_FALSE(buyer.IsModified());
    EXPECT_FALSE(apply->IsWindowEnabled());
    EXPECT_EQ(sheet.m_nModalResult, -1);  // Apply leaves the sheet open

    // The default navigator is tabs; Cancel ends the sheet without running OnOK.
    ASSERT_NE(dynamic_cast<CXTPPropertyPageTabNavigator*>(sheet.GetNavigator()), nullptr);
    ASSERT_TRUE(sheet.GetNavigator()->SelectPage(1));
    ASSERT_TRUE(sheet.PressButton(PSBTN_CANCEL));
    EXPECT_EQ(sheet.m_nModalResult, IDCANCEL);
    EXPECT_EQ(buyer.oks, 1);  // only through Apply
    EXPECT_EQ(seller.oks, 0);
}

TEST_F(PropertySheetTest, NoApplyFlagLeavesNoApplyButton) {
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&buyer);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(sheet.GetDlgItem(ID_APPLY_NOW), nullptr);
    EXPECT_FALSE(sheet.PressButton(PSBTN_APPLYNOW));
    ASSERT_NE(sheet.GetDlgItem(IDOK), nullptr);
    ASSERT_NE(sheet.GetDlgItem(IDCANCEL), nullptr);
}

}  // namespace
