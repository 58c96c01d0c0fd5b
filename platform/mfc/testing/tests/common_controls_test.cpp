// The common controls: what the program reads back after it fills them, the notifications
// a user's action sends the parent, and the edge rules of each (the spin button's default
// range, the progress bar starting over, a date picker with no date, RTF in and out).
#include "platform/mfc/testing/ui_driver.h"
#include "platform/mfc/ui/window_core.h"
#include "platform/win/clock.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstring>
#include <string>
#include <vector>

using mfc::testing::UiDriver;

namespace {

// Drives the controls from both sides and compares what comes out. A test acts for the program
// through a control's own methods, and for the user by sending it LM_USERSELECT or
// LM_USERACTIVATE. The window controls are children of the fixture's CParent, whose OnNotify and
// OnVScroll turn what they send into entries in log and changes. Tests then check those entries,
// in order, against the state the control reads back. Controls are locals of their test, so they
// are destroyed before the fixture's parent.
enum : int { IDC_LIST = 3001, IDC_SPIN, IDC_BUDDY, IDC_PROGRESS, IDC_CAL, IDC_DATE, IDC_RICH, IDC_TABS, IDC_XLIST };

// A parent that records the notifications of its children.
class CParent : public CWnd {
public:
    // One short text per notification, in order of arrival, so a test can check the sequence as
    // well as the content.
    std::vector<std::string> log;
    // Copies, because the structure behind lParam belongs to the sender and is only good during
    // the call.
    std::vector<NMLISTVIEW> changes;
    // The answer OnNotify gives to TCN_SELCHANGING: nonzero keeps the current tab, zero lets the
    // change go on.
    LRESULT refuseTab = 0;

protected:
    // The notification structures begin with an NMHDR, so the code is read first and then decides
    // which larger structure lParam is cast to. TCN_SELCHANGING returns at once, so that its
    // *pResult reaches the control unchanged; the other codes go on to the base class.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        const int id = (int)hdr->idFrom;
        switch (hdr->code) {
            case LVN_ITEMCHANGED: changes.push_back(*reinterpret_cast<NMLISTVIEW*>(lParam)); break;
            // Other kinds of control send NM_DBLCLK too, with other structures. The cast fits a
            // list view, the one control these tests double-click.
            case NM_DBLCLK: log.push_back("dblclk " + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem)); break;
            case MCN_SELECT: {
                // Logged day first: 1 March gives "select 1/3".
                const SYSTEMTIME& st = reinterpret_cast<NMSELCHANGE*>(lParam)->stSelStart;
                log.push_back("select " + std::to_string(st.wDay) + "/" + std::to_string(st.wMonth));
                break;
            }
            case MCN_SELCHANGE: log.push_back("selchange"); break;
            case UDN_DELTAPOS: log.push_back("delta " + std::to_string(reinterpret_cast<NMUPDOWN*>(lParam)->iDelta)); break;
            case TCN_SELCHANGING:
                log.push_back("tab changing");
                *pResult = refuseTab;
                return TRUE;
            case TCN_SELCHANGE: log.push_back("tab changed"); break;
            default: break;
        }
        (void)id;
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    // The position travels as 16 bits, so the cast through short restores the sign: 65535 is
    // logged as -1. Scroll codes other than SB_THUMBPOSITION are dropped.
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar*) {
        if (code == SB_THUMBPOSITION) log.push_back("scroll " + std::to_string((int)(short)pos));
    }
    DECLARE_MESSAGE_MAP()
};

// OnVScroll is reached only through this map. OnNotify needs no entry, being a virtual override.
BEGIN_MESSAGE_MAP(CParent, CWnd)
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

class CommonControlsTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so tests can rely on the parent window.
    // It is created without WS_VISIBLE; a test that needs it on screen must show it.
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), nullptr, 0));
    }
    // Declared before parent so that the driver is constructed first and destroyed last, outliving
    // the window.
    UiDriver ui;
    CParent parent;
};

// Receives the rows' item data, not their indexes. A positive result puts b first: data 10 against
// 12 gives 2, so the row with 12 leads. The cast to int is fine for data this small.
int CALLBACK byParamDescending(LPARAM a, LPARAM b, LPARAM) { return (int)(b - a); }

TEST_F(CommonControlsTest, ListControlKeepsRowsColumnsAndDataAndSortsByCallback) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200), &parent, IDC_LIST));
    list.InsertColumn(0, "Ref", LVCFMT_LEFT, 60);
    list.InsertColumn(1, "Amount", LVCFMT_RIGHT, 80);
    const char* refs[] = {"A1", "B2", "C3"};
    for (int i = 0; i < 3; ++i) {
        list.InsertItem(i, refs[i]);
        list.SetItemText(i, 1, std::to_string((i + 1) * 100).c_str());
        // Data 10, 11 and 12 differ from the row indexes, so a lookup that confused the two would
        // show.
        list.SetItemData(i, (DWORD_PTR)(i + 10));
    }
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 1), "200");
    LVFINDINFO byParam{LVFI_PARAM, nullptr, 12, {0, 0}, 0};
    EXPECT_EQ(list.FindItem(&byParam), 2);
    // Lower case on purpose: the search must find "B2" whatever the case.
    LVFINDINFO byText{LVFI_STRING, "b2", 0, {0, 0}, 0};
    EXPECT_EQ(list.FindItem(&byText), 1);

    // A column put in front moves the texts along.
    list.InsertColumn(0, "No", LVCFMT_LEFT, 30);
    EXPECT_EQ(list.GetItemText(0, 1), "A1");
    EXPECT_EQ(list.GetItemText(0, 0), "");

    // The order becomes C3, B2, A1, and each row's texts and data must move together. Deleting row
    // 1 below therefore removes B2 and leaves A1 in its place.
    ASSERT_TRUE(list.SortItems(byParamDescending, 0));
    EXPECT_EQ(list.GetItemText(0, 1), "C3");
    EXPECT_EQ(list.GetItemData(0), 12u);

    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 1), "A1");
}

TEST_F(CommonControlsTest, ListControlReportsSelectionChangesAndDoubleClicks) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200), &parent, IDC_LIST));
    list.InsertColumn(0, "Ref");
    for (int i = 0; i < 3; ++i) list.InsertItem(i, "row");
    EXPECT_TRUE(parent.changes.empty());  // filling the list is no change of state

    // No row was selected before, so one change arrives rather than the pair a move sends.
    list.SendMessage(LM_USERSELECT, 1);
    ASSERT_EQ(parent.changes.size(), 1u);
    EXPECT_EQ(parent.changes[0].iItem, 1);
    EXPECT_TRUE(parent.changes[0].uNewState & LVIS_SELECTED);
    EXPECT_FALSE(parent.changes[0].uOldState & LVIS_SELECTED);

    // Moving on: the old row loses the selection first, then the new one gains it.
    parent.changes.clear();
    list.SendMessage(LM_USERSELECT, 2);
    ASSERT_EQ(parent.changes.size(), 2u);
    EXPECT_EQ(parent.changes[0].iItem, 1);
    EXPECT_FALSE(parent.changes[0].uNewState & LVIS_SELECTED);
    EXPECT_EQ(parent.changes[1].iItem, 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    // GetNextSelectedItem returns the row and moves pos on; with a single selection pos is null
    // straight after.
    POSITION pos = list.GetFirstSelectedItemPosition();
    EXPECT_EQ(list.GetNextSelectedItem(pos), 2);
    EXPECT_EQ(pos, nullptr);

    list.SendMessage(LM_USERACTIVATE, 0);
    EXPECT_EQ(parent.log.back(), "dblclk 0");
}

TEST_F(CommonControlsTest, SpinButtonStepsItsBuddyWithinItsRange) {
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 60, 20), &parent, IDC_BUDDY));
    CSpinButtonCtrl spin;
    // UDS_AUTOBUDDY takes the window created just before as the buddy, so the edit must come
    // first. UDS_SETBUDDYINT makes the spin button write its position there as text.
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT, CRect(0, 0, 16, 20),
                            &parent, IDC_SPIN));
    EXPECT_EQ(spin.GetBuddy(), &buddy);
    int lower = 0, upper = 0;
    spin.GetRange(lower, upper);
    EXPECT_EQ(lower, 100);  // the control's own default: upside down
    EXPECT_EQ(upper, 0);

    spin.SetRange32(0, 5);
    spin.SetPos32(4);
    EXPECT_EQ(buddy.GetWindowTextLength(), 1);
    spin.SendMessage(LM_USERACTIVATE, TRUE);  // up
    spin.SendMessage(LM_USERACTIVATE, TRUE);  // already at the top: stays
    CString text;
    buddy.GetWindowText(text);
    EXPECT_EQ(text, "5");
    // The delta is the step asked for and comes before the range is applied; the scroll carries
    // the position that results. So the second press still sends both, though the position stays
    // at 5.
    EXPECT_EQ(parent.log, (std::vector<std::string>{"delta 1", "scroll 5", "delta 1", "scroll 5"}));

    // What the user typed in the buddy is the position; text that is no number is an error.
    buddy.SetWindowText("3");
    EXPECT_EQ(spin.GetPos32(), 3);
    buddy.SetWindowText("x");
    // Starts as FALSE so that only the call can make the check below pass.
    BOOL error = FALSE;
    spin.GetPos32(&error);
    EXPECT_TRUE(error);
}

TEST_F(CommonControlsTest, ProgressBarClampsAndStartsOverPastTheEnd) {
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 12), &parent, IDC_PROGRESS));
    bar.SetRange32(0, 10);
    bar.SetStep(4);
    // SetPos returns the position before the call, hence 0, while the new one is cut from 15 to
    // 10.
    EXPECT_EQ(bar.SetPos(15), 0);
    EXPECT_EQ(bar.GetPos(), 10);
    bar.SetPos(8);
    bar.StepIt();  // 12 is past 10: round again to 2
    EXPECT_EQ(bar.GetPos(), 2);
    // Unlike StepIt, OffsetPos does not go round: 2 - 5 is -3, which is held at the lower end.
    bar.OffsetPos(-5);
    EXPECT_EQ(bar.GetPos(), 0);
    int lo, hi;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);
}

TEST_F(CommonControlsTest, TabControlLetsTheParentRefuseAChangeOfTab) {
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, IDC_TABS));
    tabs.InsertItem(0, "One");
    tabs.InsertItem(1, "Two");
    EXPECT_EQ(tabs.GetCurSel(), 0);
    parent.refuseTab = TRUE;
    // A refused change returns false and sends no TCN_SELCHANGE, so the log holds "tab changing"
    // twice but "tab changed" once.
    EXPECT_FALSE(tabs.SendMessage(LM_USERSELECT, 1));
    EXPECT_EQ(tabs.GetCurSel(), 0);
    parent.refuseTab = FALSE;
    EXPECT_TRUE(tabs.SendMessage(LM_USERSELECT, 1));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(parent.log, (std::vector<std::string>{"tab changing", "tab changing", "tab changed"}));
    // The display area lies inside the control, below the tabs.
    CRect area(0, 0, 300, 200);
    tabs.AdjustRect(FALSE, &area);
    EXPECT_GT(area.top, 10);
    EXPECT_LT(area.Width(), 300);
}

TEST_F(CommonControlsTest, MonthCalendarSelectsAndReportsTheUsersDay) {
    win::FakeClock clock;
    // Must be in force before the calendar is created, which takes its first selection from it.
    clock.setLocal(2026, 12, 5, 9, 0, 0);
    win::ScopedClock use(clock);
    CMonthCalCtrl cal;
    ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE, CPoint(0, 0), &parent, IDC_CAL));
    RECT minimum{};
    ASSERT_TRUE(cal.GetMinReqRect(&minimum));
    CRect placed;
    cal.GetWindowRect(&placed);
    // Create was given only a point, so the control has to size itself to its minimum.
    EXPECT_EQ(placed.Width(), minimum.right - minimum.left);
    EXPECT_GT(placed.Height(), 100);

    COleDateTime day;
    ASSERT_TRUE(cal.GetCurSel(day));
    EXPECT_EQ(day.GetDay(), 5);  // today, from the program's clock
    EXPECT_TRUE(cal.SetCurSel(COleDateTime(2026, 2, 27, 0, 0, 0)));
    EXPECT_TRUE(parent.log.empty());  // the program's own choice is not announced

    SYSTEMTIME st{};
    st.wYear = 2026;
    st.wMonth = 3;
    st.wDay = 1;
    // The day goes in as a SYSTEMTIME through lParam. The user's choice sends MCN_SELCHANGE first
    // and then MCN_SELECT.
    cal.SendMessage(LM_USERSELECT, 0, reinterpret_cast<LPARAM>(&st));
    EXPECT_EQ(parent.log, (std::vector<std::string>{"selchange", "select 1/3"}));
    ASSERT_TRUE(cal.GetCurSel(day));
    EXPECT_EQ(day.GetMonth(), 3);
}

TEST_F(CommonControlsTest, DateTimePickerHoldsADateOrNone) {
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | DTS_SHOWNONE, CRect(0, 0, 120, 20), &parent, IDC_DATE));
    ASSERT_TRUE(picker.SetTime(COleDateTime(2026, 2, 28, 0, 0, 0)));
    COleDateTime t;
    ASSERT_TRUE(picker.GetTime(t));
    EXPECT_EQ(t.GetYear(), 2026);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 28);
    // The cast picks the SYSTEMTIME overload, where a null pointer means no date.
    EXPECT_TRUE(picker.SetTime(static_cast<const SYSTEMTIME*>(nullptr)));
    SYSTEMTIME st{};
    EXPECT_EQ(picker.GetTime(&st), (DWORD)GDT_NONE);
    // A picker without the "none" style refuses to hold no date.
    CDateTimeCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 120, 50), &parent, IDC_DATE + 100));
    EXPECT_FALSE(plain.SetTime(static_cast<const SYSTEMTIME*>(nullptr)));
    // The refused call leaves the picker holding a date.
    EXPECT_EQ(plain.GetTime(&st), (DWORD)GDT_VALID);
}

// The stream behind the rich edit callbacks, handed over as their cookie, so it must outlive the
// StreamIn or StreamOut call. Only reading uses pos; writing appends.
struct Buffer {
    std::string data;
    size_t pos = 0;
};
// Hands over at most cb bytes a call and returns 0 for no error. Ten bytes read four at a time
// give 4, 4, 2 and then 0, which marks the end.
DWORD CALLBACK readBuffer(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
    auto* b = reinterpret_cast<Buffer*>(cookie);
    // pos grows only by what was copied, so it never passes the size and the subtraction cannot
    // wrap.
    const LONG n = (LONG)std::min<size_t>((size_t)cb, b->data.size() - b->pos);
    std::memcpy(buf, b->data.data() + b->pos, (size_t)n);
    b->pos += (size_t)n;
    *pcb = n;
    return 0;
}
DWORD CALLBACK writeBuffer(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
    reinterpret_cast<Buffer*>(cookie)->data.append(reinterpret_cast<const char*>(buf), (size_t)cb);
    *pcb = cb;
    return 0;
}

TEST_F(CommonControlsTest, RichEditReadsAndWritesItsRtfSubset) {
    CRichEditCtrl rich;
    ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 100), &parent, IDC_RICH));
    // In RTF one space after a control word belongs to it, so the two after \b0 leave one in the
    // text. The colour table's first entry is empty, which makes \cf1 the red one.
    Buffer in{"{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
              "\\pard\\qc\\b Bold\\b0  caf\\'e9\\par\\pard\\cf1 Red \\{x\\}}"};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&in), 0, readBuffer};
    rich.StreamIn(SF_RTF, es);
    CString text;
    rich.GetWindowText(text);
    EXPECT_EQ(text, "Bold caf\xe9\r\nRed {x}");  // Windows-1252 e acute; no font names in the text

    rich.SetSel(0, 4);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    rich.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    // "Bold café" takes positions 0 to 8 and the paragraph break counts as one, so "Red" is 10 to
    // 13, although the window text has two characters for the break.
    rich.SetSel(10, 13);
    rich.GetSelectionCharFormat(cf);
    EXPECT_FALSE(cf.dwEffects & CFE_BOLD);
    EXPECT_EQ(cf.crTextColor, RGB(255, 0, 0));

    Buffer out;
    EDITSTREAM es2{reinterpret_cast<DWORD_PTR>(&out), 0, writeBuffer};
    rich.StreamOut(SF_RTF, es2);
    // rfind from position 0 can only match at the start, so this checks the prefix.
    EXPECT_EQ(out.data.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(out.data.find("\\b "), std::string::npos);
    EXPECT_NE(out.data.find("\\qc"), std::string::npos);
    EXPECT_NE(out.data.find("\\'e9"), std::string::npos);
    EXPECT_NE(out.data.find("\\red255\\green0\\blue0"), std::string::npos);
    EXPECT_NE(out.data.find("\\{x\\}"), std::string::npos);

    // What it wrote reads back to the same text.
    CRichEditCtrl again;
    ASSERT_TRUE(again.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 300, 100), &parent, IDC_RICH + 1));
    Buffer back{out.data};
    EDITSTREAM es3{reinterpret_cast<DWORD_PTR>(&back), 0, readBuffer};
    again.StreamIn(SF_RTF, es3);
    CString copy;
    again.GetWindowText(copy);
    EXPECT_EQ(copy, text);
}

TEST_F(CommonControlsTest, ImageListCutsABitmapStripAndClearsTheMaskColour) {
    // A strip of two 16 by 16 pictures: the first all mask colour, the second with a red square
    // from 4 to 11 both ways, since x 20 to 27 in the strip is 4 to 11 there.
    mfc::ui::registerBitmap(9501, [] {
        QImage img(32, 16, QImage::Format_RGB32);
        img.fill(QColor(0, 255, 0));
        for (int y = 4; y < 12; ++y)
            for (int x = 20; x < 28; ++x) img.setPixel(x, y, qRgb(200, 0, 0));
        return img;
    });
    CImageList images;
    ASSERT_TRUE(images.Create(9501, 16, 1, RGB(0, 255, 0)));
    EXPECT_EQ(images.GetImageCount(), 2);
    const QImage second = mfc::ui::imageListImage(images, 1);
    EXPECT_EQ(qAlpha(second.pixel(0, 0)), 0);      // mask colour: clear
    EXPECT_EQ(second.pixel(6, 6), qRgb(200, 0, 0));  // the picture itself
    EXPECT_FALSE(images.Create(9599, 16, 1, RGB(0, 255, 0)));  // no such bitmap

    // Drawn on a white DC, the clear parts stay white.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 16, 16);
    CBitmap* old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
    // Filled again because the Create before it failed, and the drawing below needs the pictures.
    ASSERT_TRUE(images.Create(9501, 16, 1, RGB(0, 255, 0)));
    images.Draw(&dc, 1, CPoint(0, 0), ILD_TRANSPARENT);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(6, 6), RGB(200, 0, 0));
    // bmp is destroyed before dc, so it must be out of the DC by then.
    dc.SelectObject(old);
}

TEST_F(CommonControlsTest, XListBoxPaintsEachLineInItsColours) {
    CXListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                            CRect(0, 0, 200, 120), &parent, IDC_XLIST));
    list.AddLine(CXListBox::Black, CXListBox::White, "first");
    list.AddLine(CXListBox::White, CXListBox::Red, "second");
    EXPECT_EQ(list.GetBackgroundColor(1), RGB(255, 0, 0));
    EXPECT_EQ(list.GetTextColor(1), RGB(255, 255, 255));
    parent.ShowWindow(SW_SHOW);
    // The grabbed pixels are 0xAARRGGBB, so the check below masks off the alpha and expects red as
    // 0xFF0000, where a COLORREF would hold it as 0x0000FF.
    const QImage shot = mfc::ui::widgetOf(list.m_hWnd)->grab().toImage();
    CRect row;
    ASSERT_NE(list.GetItemRect(1, &row), LB_ERR);
    // Far right of the row, clear of the text.
    EXPECT_EQ(shot.pixel(row.right - 12, row.top + row.Height() / 2) & 0xFFFFFF, 0xFF0000u);
    list.DeleteString(0);
    EXPECT_EQ(list.GetBackgroundColor(0), RGB(255, 0, 0));  // the colours moved with their line
}

}  // namespace
