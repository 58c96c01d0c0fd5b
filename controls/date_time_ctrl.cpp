// The date box, its drop-down button and the popup calendar.
#include "controls/date_time_ctrl.h"

#include "controls/date_completion.h"
#include "controls/resources.h"

#include <memory>

namespace {
constexpr UINT kButtonId = 9191;
// The popup creates its calendar with this id and its message map picks out NM_CLICK by it, so
// both must keep using the same constant.
constexpr UINT kCalendarId = 32999;
constexpr UINT_PTR kCloseTimer = 1001;
}  // namespace

// ---- The box --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFPSDateTimeCtrl, CEdit)
    ON_WM_KILLFOCUS()
    ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_DATEBOX_SETTEXT, OnDateBoxSetText)
    ON_MESSAGE(WM_DATEBOX_CLOSEUP, OnDateBoxCloseUp)
END_MESSAGE_MAP()

CFPSDateTimeCtrl::CFPSDateTimeCtrl() { controls::RegisterResources(); }

CFPSDateTimeCtrl::~CFPSDateTimeCtrl() {
    // After OnDestroy both pointers are already null, so nothing is freed twice.
    CloseDropDown();
    delete m_pButton;
    m_pButton = nullptr;
}

BOOL CFPSDateTimeCtrl::PreTranslateMessage(MSG* pMsg) { return CEdit::PreTranslateMessage(pMsg); }

BOOL CFPSDateTimeCtrl::AttachToDlgItem(CWnd* pParent, int nID) {
    if (!pParent || !::IsWindow(pParent->GetSafeHwnd())) return FALSE;
    if (!pParent->GetDlgItem(nID)) return FALSE;
    return SubclassDlgItem(nID, pParent);
}

LRESULT CFPSDateTimeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CEdit::DefWindowProc(message, wParam, lParam);
    // A box attached to an existing control gets no WM_CREATE, so the button is made on the first
    // message instead. The flag is cleared before the button is created, so a message arriving
    // meanwhile cannot make a second one.
    if (m_bFirstMessage) {
        m_bFirstMessage = FALSE;
        CWnd* parent = GetParent();
        if (m_bDropButtonWanted && !m_pButton && parent) {
            m_pButton = new CFPSDateTimeButtonCtrl(this);
            m_pButton->Create("", 0x50000080, CRect(0, 0, 0, 0), parent, kButtonId);
            PlaceDropButton();
        }
    }
    return result;
}

void CFPSDateTimeCtrl::PlaceDropButton() {
    CWnd* parent = GetParent();
    if (!m_pButton || !m_pButton->GetSafeHwnd() || !parent) return;
    CRect box;
    GetWindowRect(&box);
    parent->ScreenToClient(&box);
    // The button is a sibling of the box, so the box is first converted to the parent's client
    // coordinates. A box with right edge 200, top 50 and height 22 gets a button at 201, 51, 16
    // wide and 20 high.
    m_pButton->SetWindowPos(nullptr, box.right + 1, box.top + 1, 16, box.Height() - 2, 0);
}

int CFPSDateTimeCtrl::OnCreate(LPCREATESTRUCT cs) { return CEdit::OnCreate(cs); }

void CFPSDateTimeCtrl::OnDestroy() {
    // The popup goes first, since it points back to this box. The button is a child of the parent
    // window, so destroying the box does not remove it; the parent may have destroyed its window
    // already, but the object must still be deleted.
    CloseDropDown();
    if (m_pButton) {
        if (m_pButton->GetSafeHwnd()) m_pButton->DestroyWindow();
        delete m_pButton;
        m_pButton = nullptr;
    }
    CEdit::OnDestroy();
}

// Only after the window's last message, so a dying box makes no button. A dialog run again
// with the same object (a sheet shown a second time) then gets the button back.
void CFPSDateTimeCtrl::PostNcDestroy() {
    m_bFirstMessage = TRUE;
    CEdit::PostNcDestroy();
}

void CFPSDateTimeCtrl::OnMove(int x, int y) {
    CEdit::OnMove(x, y);
    if (m_bDropButtonWanted) PlaceDropButton();
}

void CFPSDateTimeCtrl::OnSize(UINT nType, int cx, int cy) {
    CEdit::OnSize(nType, cx, cy);
    if (m_bDropButtonWanted) PlaceDropButton();
}

BOOL CFPSDateTimeCtrl::RewriteAs(const CString& text) {
    // SetWindowText raises EN_UPDATE, and the flag makes OnUpdate ignore it; otherwise the result
    // would be read and posted once more.
    m_bRewriting = TRUE;
    int ok = 1;
    SetWindowText(ParseTypedDate(text, &ok));
    m_bRewriting = FALSE;
    if (!ok) ::MessageBeep(MB_ICONWARNING);
    return ok;
}

// Completion runs before reading: in December 2026 "5" becomes "5/12/2026" and is then shown in
// the display format, while "tomorrow" passes through unchanged for the date phrases to read.
void CFPSDateTimeCtrl::OnKillFocus(CWnd* pNewWnd) {
    if (::IsWindow(m_hWnd)) {
        CString text;
        GetWindowText(text);
        RewriteAs(datebox::CompleteTypedDate(text, COleDateTime::GetCurrentTime()));
    }
    CEdit::OnKillFocus(pNewWnd);
}

void CFPSDateTimeCtrl::OnUpdate() {
    // While the user types, the box has the focus and is left alone until OnKillFocus. Text set by
    // the program is read here without the completion or year widening done there.
    if (m_bRewriting || CWnd::GetFocus() == this) return;
    CString text;
    GetWindowText(text);
    int ok = 1;
    // The list owns the string and the message carries its address as a key. Reading comes before
    // the entry is added, so messages handled while an error box is open cannot disturb a
    // half-made entry.
    m_postedTexts.push_back(std::make_unique<CString>(ParseTypedDate(text, &ok)));
    const WPARAM posted = (WPARAM)m_postedTexts.back().get();
    if (!PostMessage(WM_DATEBOX_SETTEXT, posted, 0) && !PostMessage(WM_DATEBOX_SETTEXT, posted, 0))
        m_postedTexts.pop_back();  // dropped after the second failure
}

LRESULT CFPSDateTimeCtrl::OnDateBoxSetText(WPARAM wParam, LPARAM) {
    for (auto it = m_postedTexts.begin(); it != m_postedTexts.end(); ++it) {
        // The address is compared but not dereferenced, so an unknown value changes nothing. The
        // string is moved out and its entry erased before the window changes; the loop must then
        // stop, because the iterator is no longer valid.
        if ((WPARAM)it->get() != wParam) continue;
        std::unique_ptr<CString> text = std::move(*it);
        m_postedTexts.erase(it);
        m_bRewriting = TRUE;
        SetWindowText(*text);
        m_bRewriting = FALSE;
        break;
    }
    return 0;
}

LRESULT CFPSDateTimeCtrl::OnDateBoxCloseUp(WPARAM, LPARAM) {
    // The popup asks for this with a posted message, because closing deletes the popup and must
    // not happen inside one of its own handlers. A second request finds no popup to close.
    CloseDropDown();
    SetFocus();
    return 0;
}

CString CFPSDateTimeCtrl::ParseTypedDate(LPCTSTR lpszText, int* ok) {
    datebox::ReadResult r = datebox::ReadTypedDate(lpszText ? lpszText : "", m_nParseKind, m_nHourRule,
                                                   m_nPmThreshold, m_strFormat,
                                                   COleDateTime::GetCurrentTime());
    if (!r.ok) AfxMessageBox(datebox::kNotValidDateMessage, MB_OK);
    if (ok) *ok = r.ok ? 1 : 0;
    return r.text;
}

COleDateTimeEx CFPSDateTimeCtrl::GetDate() {
    CString text;
    if (m_hWnd) GetWindowText(text);
    COleDateTimeEx date;
    // Settings outside these ranges are not passed on, so the date object keeps its own.
    if (m_nHourRule >= 0 && m_nHourRule <= 3) date.SetHourRule(m_nHourRule);
    if (m_nPmThreshold >= 1 && m_nPmThreshold <= 11) date.SetPmThreshold(m_nPmThreshold);
    date.ParseDateTime(text, m_nParseKind, LOCALE_USER_DEFAULT);
    return date;
}

void CFPSDateTimeCtrl::SetDate(const COleDateTime& date) {
    // The rewriting flag is not set here, so without the focus OnUpdate reads this text again. The
    // display format must therefore give text that the date phrases can read back.
    if (date.GetStatus() == COleDateTime::valid)
        SetWindowText(date.Format((LPCTSTR)m_strFormat));
    else
        SetWindowText("");
}

DWORD CFPSDateTimeCtrl::GetDateBoxValue() {
    CString text;
    GetWindowText(text);
    text.TrimRight(' ');
    if (text.IsEmpty()) return 0;
    // After unreadable text the box shows today's date, yet the result is 0. On success GetDate
    // reads the text just rewritten, not what the user typed.
    if (!RewriteAs(datebox::WidenTypedYear(text, COleDateTime::GetCurrentTime()))) return 0;
    return datebox::DateTimeValue(GetDate());
}

void CFPSDateTimeCtrl::DropDown() {
    if (m_pPopup) {
        if (m_pPopup->GetSafeHwnd()) m_pPopup->ShowWindow(SW_HIDE);
        delete m_pPopup;
        m_pPopup = nullptr;
    }
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    m_pPopup = new CFPSDateTimePopupCtrl;
    // These fields are set before CreateEx because the popup's OnCreate runs inside that call and
    // builds the calendar from them. It also gives the popup its size, which is why CreateEx
    // passes zero.
    m_pPopup->m_pDateTimeCtrl = this;
    m_pPopup->m_dtDate = GetDate();
    m_pPopup->m_dwCalendarStyle = m_dwCalendarStyle;
    m_pPopup->m_pfnSpecialDayTest = m_pfnSpecialDayTest;
    LPCTSTR cls = AfxRegisterWndClass(CS_BYTEALIGNCLIENT | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    if (!m_pPopup->CreateEx(0, cls, "", 0x80000108, client.left - 2, client.bottom, 0, 0, m_hWnd,
                            nullptr)) {
        delete m_pPopup;
        m_pPopup = nullptr;
        return;
    }
    m_pPopup->ShowWindow(SW_SHOWNORMAL);
    if (!m_pPopup->m_bTimerRunning) {
        m_pPopup->m_nTimerID = m_pPopup->SetTimer(kCloseTimer, 10, nullptr);
        m_pPopup->m_bTimerRunning = TRUE;
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CFPSDateTimeCtrl::CloseDropDown() {
    if (!m_pPopup) return;
    if (m_pPopup->GetSafeHwnd()) {
        m_pPopup->ShowWindow(SW_HIDE);
        m_pPopup->KillTimer(m_pPopup->m_nTimerID);
    }
    m_pPopup->m_bTimerRunning = FALSE;
    // The popup's destructor destroys its window.
    delete m_pPopup;
    m_pPopup = nullptr;
}

// ---- The button -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFPSDateTimeButtonCtrl, CButton)
    ON_WM_CREATE()
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

int CFPSDateTimeButtonCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CButton::OnCreate(cs) == -1) return -1;
    m_bmpArrow.LoadBitmap(controls::kBitmapDropArrow);
    // The button does not take ownership of the bitmap, so m_bmpArrow must live as long as the
    // button's window.
    SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)(HBITMAP)m_bmpArrow);
    return 0;
}

void CFPSDateTimeButtonCtrl::OnClicked() {
    if (m_pDateTimeCtrl) m_pDateTimeCtrl->DropDown();
}

// ---- The popup ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFPSDateTimePopupCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_NOTIFY(NM_CLICK, kCalendarId, OnCalendarClick)
END_MESSAGE_MAP()

CFPSDateTimePopupCtrl::CFPSDateTimePopupCtrl() : m_dtDate(COleDateTime::GetCurrentTime()) {}

CFPSDateTimePopupCtrl::~CFPSDateTimePopupCtrl() {
    // Destroying the window here lets it go while m_wndCalendar still exists; members are
    // destroyed after this body.
    if (m_hWnd) DestroyWindow();
}

int CFPSDateTimePopupCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_wndCalendar.Create(m_dwCalendarStyle | 0x50000000 | CAL_STYLE_AUTO_FONT, CRect(0, 0, 0, 0), this,
                         kCalendarId);
    m_wndCalendar.m_iMaxWidth = -2;
    m_wndCalendar.m_iMaxHeight = -2;
    const bool valid = m_dtDate.GetStatus() == COleDateTime::valid;
    m_wndCalendar.SetSelectedDate(m_dtDate);
    // An empty or unreadable box gives a date that is not valid, and the calendar then opens at
    // the current month.
    const COleDateTime shown = valid ? m_dtDate : COleDateTime::GetCurrentTime();
    m_wndCalendar.SetFirstMonth(shown.GetMonth(), shown.GetYear());
    m_wndCalendar.m_pfnSpecialDayTest = m_pfnSpecialDayTest;
    m_wndCalendar.m_iRows = 1;
    m_wndCalendar.m_iCols = 1;
    m_wndCalendar.AllocateMonthCells();
    if (m_wndCalendar.GetStyle() & CAL_STYLE_AUTO_FONT) m_wndCalendar.AutoSizeFonts();
    // The size is measured after the grid and fonts are settled, and the calendar and popup both
    // take it.
    CSize size = m_wndCalendar.ComputeControlSize();
    m_wndCalendar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    return 0;
}

BOOL CFPSDateTimePopupCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CFPSDateTimePopupCtrl::OnTimer(UINT_PTR nIDEvent) {
    POINT cursor;
    if (::GetCursorPos(&cursor)) {
        CRect client;
        GetClientRect(&client);
        ClientToScreen(&client);
        CWnd* capture = CWnd::GetCapture();
        const bool captured = capture && (capture->m_hWnd == m_hWnd || capture->m_hWnd == m_wndCalendar.m_hWnd);
        // Presses outside go to other windows, so the timer polls the mouse button. The mask keeps
        // the "down now" bit: 0x8000 passes, 0x0001 (pressed earlier) does not. A drag that began
        // in the popup or calendar holds the capture and does not close it.
        if (!client.PtInRect(cursor) && (::GetAsyncKeyState(VK_LBUTTON) & 0xFF00) && m_pDateTimeCtrl &&
            !captured)
            m_pDateTimeCtrl->PostMessage(WM_DATEBOX_CLOSEUP);
    }
    CWnd::OnTimer(nIDEvent);
}

BOOL CFPSDateTimePopupCtrl::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_pDateTimeCtrl)
        m_pDateTimeCtrl->PostMessage(WM_DATEBOX_CLOSEUP);
    return CWnd::PreTranslateMessage(pMsg);
}

void CFPSDateTimePopupCtrl::OnCalendarClick(NMHDR*, LRESULT* pResult) {
    COleDateTime date = m_wndCalendar.GetSelectionStart();
    // With multiple selection on, the date is marked invalid, which makes SetDate empty the box.
    if (m_wndCalendar.m_bMultiSel) date.SetStatus(COleDateTime::invalid);
    if (m_pDateTimeCtrl) {
        m_pDateTimeCtrl->SetDate(date);
        m_pDateTimeCtrl->PostMessage(WM_DATEBOX_CLOSEUP);
    }
    if (pResult) *pResult = 0;
}
