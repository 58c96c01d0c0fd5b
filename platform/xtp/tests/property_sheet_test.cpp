// Property sheets: pages chosen through the list and tab navigators keep their data
// exchange (leaving a page takes its controls in, coming back shows its members, a refused
// entry keeps the page), captions set before the sheet opens, OK and Apply on every page
// shown, the buttons a sheet has with and without Apply, a sheet's own buttons in their place,
// and every showing of a page activating it, the first included.
#include "platform/xtp/property_sheet.h"

#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/xtp/tests/ui_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>

#include <memory>
#include <vector>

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

using mfc::testing::Dialog;

class PropertySheetTest : public xtp::testing::WindowTest {
protected:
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
    ui.ExpectMessageBox("Please enter an integer between 0 and 100.");
    ui.OnDialog<CXTPPropertySheet>([&](Dialog& d, CXTPPropertySheet& s) {
        EXPECT_EQ(d.Caption(), "Contract Details");
        EXPECT_EQ(buyer.GetCaption(), "Buyer");
        EXPECT_EQ(seller.GetCaption(), "Line 4-6");
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_EQ(seller.GetSafeHwnd(), nullptr);  // pages are made when first shown
        Dialog first(&buyer, d.driver());
        EXPECT_EQ(first.Text(kName), "Initial");
        first.Type(kName, "Typed");
        ASSERT_TRUE(list->SelectPage(1));
        EXPECT_EQ(buyer.m_name, "Typed");  // leaving the page took its controls in
        EXPECT_FALSE(buyer.IsWindowVisible());

        // An entry the page refuses keeps it in front, with the class library's message.
        Dialog second(&seller, d.driver());
        second.Type(kShare, "250");
        EXPECT_FALSE(list->SelectPage(0));
        EXPECT_EQ(s.GetActiveIndex(), 1);
        second.Type(kShare, "40");
        ASSERT_TRUE(list->SelectPage(0));
        EXPECT_EQ(seller.m_share, 40);
        EXPECT_EQ(first.Text(kName), "Typed");

        // Coming back to a page shows its members as they are now.
        seller.m_share = 55;
        ASSERT_TRUE(list->SelectPage(1));
        EXPECT_EQ(second.Text(kShare), "55");
        d.Ok();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(buyer.oks, 1);
    EXPECT_EQ(seller.oks, 1);
    EXPECT_EQ(buyer.m_name, "Typed");
    EXPECT_EQ(seller.m_share, 55);
}

// A list of reports beside small pages: every entry shows whole, the longest caption
// included, with no scroll bar taking its room or hiding the last entries.
TEST_F(PropertySheetTest, ListNavigatorShowsEveryEntryWhole) {
    const char* captions[] = {"Cash Book",          "Receipts Journal", "Payments Journal",
                              "Trial Balance",      "Ledger Balances",  "Trust Account Statement",
                              "Unpresented Items",  "Reconciliation",   "Interest",
                              "Period Summary",     "Audit Listing"};
    std::vector<std::unique_ptr<SellerPage>> pages;
    auto* list = new CXTPPropertyPageListNavigator;
    list->SetListStyle(xtpListBoxOffice2007);
    sheet.SetNavigator(list);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    for (const char* caption : captions) {
        pages.push_back(std::make_unique<SellerPage>());
        pages.back()->m_psp.pszTitle = caption;
        pages.back()->m_psp.dwFlags |= PSP_USETITLE;
        sheet.AddPage(pages.back().get());
    }
    ui.OnDialog<CXTPPropertySheet>([&](Dialog& d, CXTPPropertySheet& s) {
        QListWidget* entries = mfc::ui::widgetOf(s.GetSafeHwnd())->findChild<QListWidget*>();
        ASSERT_NE(entries, nullptr);
        ASSERT_EQ(entries->count(), 11);
        QCoreApplication::processEvents();
        EXPECT_FALSE(entries->verticalScrollBar()->isVisible());
        const QRect room = entries->viewport()->rect();
        const QFontMetrics fm(entries->font());
        for (int i = 0; i < entries->count(); ++i) {
            const QRect r = entries->visualItemRect(entries->item(i));
            EXPECT_TRUE(room.contains(r)) << captions[i];
            EXPECT_GE(r.width(), fm.horizontalAdvance(captions[i]) + 12) << captions[i];  // its padding
        }
        d.Cancel();
    });
    sheet.DoModal();
}

TEST_F(PropertySheetTest, ButtonsAreToolkitButtonsAndApplyFollowsModifiedPages) {
    sheet.AddPage(&buyer);
    sheet.AddPage(&seller);
    ui.OnDialog<CXTPPropertySheet>([&](Dialog& d, CXTPPropertySheet& s) {
        for (int id : {IDOK, IDCANCEL, static_cast<int>(ID_APPLY_NOW)}) {
            CWnd* b = s.GetDlgItem(id);
            ASSERT_NE(b, nullptr) << id;
            EXPECT_NE(DYNAMIC_DOWNCAST(CXTPButton, b), nullptr) << id;
        }
        EXPECT_FALSE(d.Enabled(ID_APPLY_NOW));
        buyer.SetModified();
        EXPECT_TRUE(d.Enabled(ID_APPLY_NOW));
        Dialog(&buyer, d.driver()).Type(kName, "Applied");
        d.Click(ID_APPLY_NOW);
        EXPECT_EQ(buyer.applies, 1);
        EXPECT_EQ(buyer.m_name, "Applied");
        EXPECT_FALSE(buyer.IsModified());
        EXPECT_FALSE(d.Enabled(ID_APPLY_NOW));
        EXPECT_TRUE(d.IsOpen());  // Apply leaves the sheet open

        // The default navigator is tabs; Cancel ends the sheet without OnOK on the pages.
        ASSERT_NE(dynamic_cast<CXTPPropertyPageTabNavigator*>(s.GetNavigator()), nullptr);
        ASSERT_TRUE(s.GetNavigator()->SelectPage(1));
        d.Cancel();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(buyer.oks, 1);  // only through Apply
    EXPECT_EQ(seller.oks, 0);
}

TEST_F(PropertySheetTest, NoApplyFlagLeavesNoApplyButton) {
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&buyer);
    ui.OnDialog<CXTPPropertySheet>([&](Dialog& d, CXTPPropertySheet& s) {
        EXPECT_FALSE(d.Exists(ID_APPLY_NOW));
        EXPECT_FALSE(s.PressButton(PSBTN_APPLYNOW));
        EXPECT_TRUE(d.Exists(IDOK));
        d.Cancel();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

// A sheet with its own row of buttons in place of the standard ones.
class OwnButtonsSheet : public CXTPPropertySheet {
public:
    OwnButtonsSheet() : CXTPPropertySheet("Own Buttons") {}
    int prints = 0;
    CXTPButton* print = nullptr;
    CXTPButton* ok = nullptr;
    BOOL OnInitDialog() override {
        CXTPPropertySheet::OnInitDialog();
        RemoveButtons();
        print = AddButton(2142, "Print");
        AddButton(1300, "Reset");
        ok = AddButton(IDOK, "Finalise && Lock");
        AddButton(IDCANCEL, "Cancel");
        duplicate = AddButton(2142, "Again");
        return TRUE;
    }
    CXTPButton* duplicate = nullptr;

protected:
    afx_msg void OnPrint() { ++prints; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnButtonsSheet, CXTPPropertySheet)
    ON_BN_CLICKED(2142, OnPrint)
END_MESSAGE_MAP()

TEST_F(PropertySheetTest, OwnButtonsReplaceTheStandardOnesInTheOrderAdded) {
    OwnButtonsSheet own;
    own.AddPage(&buyer);
    ui.OnDialog<OwnButtonsSheet>([&](Dialog& d, OwnButtonsSheet& s) {
        EXPECT_FALSE(d.Exists(ID_APPLY_NOW));
        EXPECT_EQ(s.duplicate, nullptr);  // an id the sheet has already
        EXPECT_EQ(s.GetDlgItem(IDOK), &s.m_btnOk);
        EXPECT_EQ(s.ok, &s.m_btnOk);
        EXPECT_NE(DYNAMIC_DOWNCAST(CXTPButton, s.GetDlgItem(1300)), nullptr);
        EXPECT_TRUE(s.m_btnOk.GetButtonStyle() & BS_DEFPUSHBUTTON);
        // Left to right as added, along the bottom, the last at the right margin.
        int left = -1, top = -1;
        CRect client;
        s.GetClientRect(&client);
        for (int id : {2142, 1300, IDOK, IDCANCEL}) {
            CRect r;
            s.GetDlgItem(id)->GetWindowRect(&r);
            s.ScreenToClient(&r);
            EXPECT_GT(r.left, left) << id;
            if (top >= 0) EXPECT_EQ(r.top, top) << id;
            left = r.left;
            top = r.top;
            if (id == IDCANCEL) EXPECT_EQ(r.right, client.right - 7);
        }
        EXPECT_EQ(d.Text(IDOK), "Finalise && Lock");
        d.Click(2142);
        EXPECT_EQ(s.prints, 1);
        Dialog(&buyer, d.driver()).Type(kName, "Kept");
        d.Ok();
    });
    EXPECT_EQ(own.DoModal(), IDOK);
    EXPECT_EQ(buyer.oks, 1);
    EXPECT_EQ(buyer.m_name, "Kept");
}

// A page whose box follows the page's right and bottom edges.
class StretchPage : public BuyerPage {
public:
    BOOL OnInitDialog() override {
        BuyerPage::OnInitDialog();
        SetResize(kName, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMRIGHT);
        return TRUE;
    }
};

TEST_F(PropertySheetTest, ResizableSheetMovesAnchoredControls) {
    StretchPage page;
    sheet.SetResizable();
    sheet.AddPage(&page);
    ui.OnDialog<CXTPPropertySheet>([&](Dialog& d, CXTPPropertySheet& s) {
        EXPECT_TRUE(s.GetStyle() & WS_THICKFRAME);
        CRect before, after, window;
        page.GetDlgItem(kName)->GetWindowRect(&before);
        s.GetWindowRect(&window);
        s.SetWindowPos(nullptr, 0, 0, window.Width() + 60, window.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
        page.GetDlgItem(kName)->GetWindowRect(&after);
        EXPECT_EQ(after.left - before.left, 0);
        EXPECT_EQ(after.Width() - before.Width(), 60);
        EXPECT_EQ(after.Height() - before.Height(), 40);
        d.Cancel();
    });
    sheet.DoModal();
}

}  // namespace

// --- activation -----------------------------------------------------------------------------------

// A page that puts a looked-up name in its box at every showing, as pages do that show what
// is not a member; what the box held just before is kept.
class LookupPage : public BuyerPage {
public:
    int inits = 0, activations = 0;
    bool refuse = false;
    CString before;
    BOOL OnInitDialog() override {
        ++inits;
        return BuyerPage::OnInitDialog();
    }
    BOOL OnSetActive() override {
        ++activations;
        GetDlgItemText(kName, before);
        if (refuse) return FALSE;
        SetDlgItemText(kName, "Looked up");
        return BuyerPage::OnSetActive();
    }
};

// A click on the page's tab.
void ClickTab(CXTPPropertySheet& s, int index) {
    const HWND navigator = s.GetNavigator()->GetWindow()->GetSafeHwnd();
    QWidget* host = mfc::ui::widgetOf(navigator);
    auto* tabs = host ? host->findChild<QTabBar*>() : nullptr;
    ASSERT_NE(tabs, nullptr);
    QWidget* target = host->focusProxy() ? host->focusProxy() : host;
    const QPoint at = target->mapFrom(host->window(), tabs->mapTo(host->window(), tabs->tabRect(index).center()));
    mfc::testing::mouseClick(navigator, POINT{at.x(), at.y()});
}

TEST_F(PropertySheetTest, EveryShowingActivatesThePageTheFirstOneAfterItsInitialisation) {
    LookupPage first, second;
    first.m_name = "Ann";
    second.m_name = "Bob";
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    for (int run = 1; run <= 2; ++run) {
        ui.OnDialog<CXTPPropertySheet>([&](Dialog& d, CXTPPropertySheet& s) {
            // The first showing finds the box as the initialisation filled it and keeps what
            // the activation put there.
            EXPECT_EQ(first.inits, run);
            EXPECT_EQ(first.activations, 2 * run - 1);
            if (run == 1) EXPECT_EQ(first.before, "Ann");
            EXPECT_EQ(Dialog(&first, d.driver()).Text(kName), "Looked up");
            // A page that refuses its first showing leaves the sheet where it was.
            second.refuse = true;
            ClickTab(s, 1);
            EXPECT_EQ(s.GetActiveIndex(), 0);
            EXPECT_FALSE(second.IsWindowVisible());
            EXPECT_TRUE(first.IsWindowVisible());
            second.refuse = false;
            ClickTab(s, 1);
            ASSERT_EQ(s.GetActiveIndex(), 1);
            EXPECT_EQ(second.before, run == 1 ? "Bob" : "Looked up");
            EXPECT_EQ(Dialog(&second, d.driver()).Text(kName), "Looked up");
            // A later showing shows the members again over what the activation put there.
            first.m_name = "Changed";
            ClickTab(s, 0);
            EXPECT_EQ(first.activations, 2 * run);
            EXPECT_EQ(Dialog(&first, d.driver()).Text(kName), "Changed");
            d.Ok();
        });
        EXPECT_EQ(sheet.DoModal(), IDOK) << run;
    }
    EXPECT_EQ(second.inits, 2);
}

// --- wizard mode --------------------------------------------------------------------------------

// A wizard page that sets the buttons for its place, as wizards' pages do.
template <class Page>
class WizardPage : public Page {
public:
    int shown = 0;
    BOOL OnSetActive() override {
        ++shown;
        auto* s = this->GetPropertySheet();
        const int at = s->GetPageIndex(this);
        s->SetWizardButtons((at > 0 ? PSWIZB_BACK : 0) | (at + 1 < s->GetPageCount() ? PSWIZB_NEXT : PSWIZB_FINISH));
        return Page::OnSetActive();
    }
};

TEST_F(PropertySheetTest, WizardGoesBackAndNextAndEndsWithFinish) {
    WizardPage<BuyerPage> first;
    WizardPage<SellerPage> second;
    sheet.SetWizardMode();
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ui.ExpectMessageBox("Please enter an integer between 0 and 100.");
    ui.OnDialog<CXTPPropertySheet>([&](Dialog& d, CXTPPropertySheet& s) {
        EXPECT_EQ(s.GetNavigator(), nullptr);
        EXPECT_FALSE(d.Exists(IDOK));
        EXPECT_FALSE(d.Exists(ID_APPLY_NOW));
        EXPECT_EQ(first.shown, 1);
        EXPECT_FALSE(d.Enabled(ID_WIZBACK));
        EXPECT_TRUE(d.Visible(ID_WIZNEXT));
        EXPECT_TRUE(d.Enabled(ID_WIZNEXT));
        EXPECT_FALSE(d.Visible(ID_WIZFINISH));
        Dialog(&first, d.driver()).Type(kName, "Ann");
        d.Click(ID_WIZNEXT);
        EXPECT_EQ(s.GetActiveIndex(), 1);
        EXPECT_EQ(first.m_name, "Ann");
        EXPECT_TRUE(d.Enabled(ID_WIZBACK));
        EXPECT_FALSE(d.Visible(ID_WIZNEXT));
        EXPECT_TRUE(d.Visible(ID_WIZFINISH));
        EXPECT_TRUE(d.Enabled(ID_WIZFINISH));
        d.Click(ID_WIZBACK);
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_EQ(first.shown, 2);
        EXPECT_FALSE(d.Visible(ID_WIZFINISH));
        ASSERT_TRUE(s.PressButton(PSBTN_NEXT));
        // A refused entry keeps the wizard open on its page.
        Dialog(&second, d.driver()).Type(kShare, "250");
        d.Click(ID_WIZFINISH);
        ASSERT_TRUE(d.IsOpen());
        Dialog(&second, d.driver()).Type(kShare, "25");
        // Enter presses Finish, the button in front.
        Dialog(&second, d.driver()).Key(kShare, VK_RETURN);
    });
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(second.m_share, 25);
    EXPECT_EQ(first.oks, 1);
    EXPECT_EQ(second.oks, 1);
}

TEST_F(PropertySheetTest, WizardFinishGreyedAndCancel) {
    WizardPage<BuyerPage> only;
    sheet.SetWizardMode();
    sheet.AddPage(&only);
    ui.OnDialog<CXTPPropertySheet>([&](Dialog& d, CXTPPropertySheet& s) {
        EXPECT_TRUE(d.Visible(ID_WIZFINISH));
        s.SetWizardButtons(PSWIZB_DISABLEDFINISH);
        EXPECT_TRUE(d.Visible(ID_WIZFINISH));
        EXPECT_FALSE(d.Enabled(ID_WIZFINISH));
        EXPECT_FALSE(d.Enabled(ID_WIZBACK));
        Dialog(&only, d.driver()).Key(kName, VK_RETURN);
        ASSERT_TRUE(d.IsOpen());
        d.Cancel();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(only.oks, 0);
}
