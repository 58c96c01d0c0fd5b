// The page colour of CNewPropertyPage, the pictures CNewPropertySheet puts on its buttons,
// and the colours of the numeric and white edit boxes.
#include "controls/edit_bases.h"
#include "controls/property_bases.h"

#include "controls_test_support.h"

namespace {

using mfc::testing::Dialog;

// Checks the colours and button pictures that the page, sheet and edit classes supply. The page
// and sheet tests show a real modal sheet: a handler registered beforehand runs once the sheet is
// up, makes the checks and cancels it so that DoModal returns. The edit test takes over existing
// edit windows and walks them through read-only, disabled and writable states. The class name rule
// behind the page colours is also tested alone, without a window.
constexpr UINT kPageTemplate = 9601;
constexpr int kStatic = 1001, kEdit = 1002, kCheck = 1003;

void RegisterPage() {
    mfc::ui::DialogBuilder(kPageTemplate, "Buyers", 0, 0, 200, 80)
        .Style(WS_CHILD | DS_CONTROL)
        .LText("Name", kStatic, 7, 7, 40, 8)
        .EditText(kEdit, 60, 5, 100, 12)
        .AutoCheckBox("Joint", kCheck, 7, 25, 60, 10)
        .Register();
}

// Gives the test the page's colour answer for one of its controls.
class TestPage : public CNewPropertyPage {
public:
    TestPage() : CNewPropertyPage(kPageTemplate) {}
    // CTLCOLOR_STATIC is passed for every control, the edit included, so a different answer can
    // only come from the control itself. An unknown id hands the page a null control.
    HBRUSH ColourFor(int id, CDC* dc) { return OnCtlColor(dc, GetDlgItem(id), CTLCOLOR_STATIC); }
};

COLORREF BrushColour(HBRUSH brush) {
    // Zeroed first, so a handle that GetObject cannot read gives the colour 0 and not leftover
    // memory.
    LOGBRUSH lb{};
    ::GetObject((HGDIOBJ)brush, sizeof lb, &lb);
    return lb.lbColor;
}

TEST(PageColours, EditsCombosListsAndTreesKeepTheToolkitsColours) {
    struct Case { const char* className; bool keeps; };
    const Case cases[] = {
        {"Edit", true},   {"EDIT", true},    {"ComboBox", true}, {"ComboLBox", true}, {"ListBox", true},
        {"SysTreeView32", true}, {"systreeview32", true},
        {"Static", false}, {"Button", false}, {"SysListView32", false}, {"", false},
    };
    // Names match whatever their case. List views are not among the kept classes, although list
    // boxes are.
    for (const Case& c : cases) EXPECT_EQ(KeepsToolkitColours(c.className), c.keeps) << c.className;
}

class Bases : public controls_test::WindowTest {
protected:
    // The template has to be registered before a test body constructs a TestPage, whose
    // constructor refers to it by id.
    Bases() { RegisterPage(); }
};

TEST_F(Bases, StaticsAndButtonsTakeThePageColourEditsDoNot) {
    CNewPropertySheet sheet("Buyer");
    TestPage page;
    sheet.AddPage(&page);
    ui.OnDialog<CNewPropertySheet>([&](Dialog& d, CNewPropertySheet&) {
        CClientDC dc(&page);
        for (int id : {kStatic, kCheck}) {
            // An unlikely colour is set first, so the checks can tell whether the page changed the
            // background or left it alone.
            dc.SetBkColor(RGB(1, 2, 3));
            EXPECT_EQ(BrushColour(page.ColourFor(id, &dc)), kPageColor) << id;
            EXPECT_EQ(dc.GetBkColor(), kPageColor) << id;
        }
        dc.SetBkColor(RGB(1, 2, 3));
        EXPECT_NE(BrushColour(page.ColourFor(kEdit, &dc)), kPageColor);
        EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
        // No control to read a class name from: the base's brush.
        EXPECT_NE(BrushColour(page.ColourFor(4242, &dc)), kPageColor);
        EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
        d.Cancel();
    });
    sheet.DoModal();
}

TEST_F(Bases, SheetButtonsCarryCrossTickAndPencil) {
    for (bool apply : {true, false}) {
        CNewPropertySheet sheet("Settlement");
        TestPage page;
        sheet.AddPage(&page);
        // The flag must be set before DoModal, because the sheet creates its buttons according to
        // it. With it there is no Apply button, and the sheet has to cope with putting pictures on
        // the other two only.
        if (!apply) sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        ui.OnDialog<CNewPropertySheet>([&](Dialog& d, CNewPropertySheet& self) {
            EXPECT_EQ(self.m_btnCancel.GetBitmapID(), 13u);
            EXPECT_EQ(self.m_btnOk.GetBitmapID(), 28u);
            EXPECT_EQ(d.Exists(kIdApplyNow), apply);
            if (apply) EXPECT_EQ(self.m_btnApply.GetBitmapID(), 18u);
            d.Cancel();
        });
        sheet.DoModal();
    }
}

TEST_F(Bases, ReadOnlyAndDisabledEditColours) {
    controls_test::HostWnd host;
    CEdit plainNum, plainWhite;
    plainNum.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(0, 0, 80, 20), &host, 11);
    plainWhite.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(0, 30, 80, 50), &host, 12);
    // Detach makes the plain edits give up their windows without destroying them. SubclassWindow
    // can then attach the classes under test to the same handles, which keep their read-only
    // style.
    const HWND numHwnd = plainNum.Detach(), whiteHwnd = plainWhite.Detach();
    COXNumEdit number;
    CWhiteEdit white;
    ASSERT_TRUE(number.SubclassWindow(numHwnd));
    ASSERT_TRUE(white.SubclassWindow(whiteHwnd));

    struct Case { COXEdit* edit; COLORREF text, back; };
    const Case readOnly[] = {
        {&number, RGB(0, 0, 0), ::GetSysColor(COLOR_BTNFACE)},
        {&white, RGB(0, 0, 0), RGB(245, 233, 233)},
    };
    for (const Case& c : readOnly) {
        COLORREF text = 0, back = 0;
        c.edit->GetStateColors(text, back);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(back, c.back);
        // The edit is now both read-only and disabled, and the disabled colours win.
        c.edit->EnableWindow(FALSE);
        c.edit->GetStateColors(text, back);
        EXPECT_EQ(text, ::GetSysColor(COLOR_GRAYTEXT));
        EXPECT_EQ(back, ::GetSysColor(COLOR_BTNFACE));
        c.edit->EnableWindow(TRUE);
        // Once writable, both classes fall back to the ordinary window colours; the tint of the
        // white edit belongs to its read-only state.
        c.edit->SetReadOnly(FALSE);
        c.edit->GetStateColors(text, back);
        EXPECT_EQ(text, ::GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_EQ(back, ::GetSysColor(COLOR_WINDOW));
    }
}

}  // namespace
