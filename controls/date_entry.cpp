// The "Date Entry" dialog and the pop-up month calendar picker.
#include "controls/date_entry.h"

#include "controls/resources.h"

// ---- CDateEntry -----------------------------------------------------------------------------

CDateEntry::CDateEntry(CWnd* pParent) : CDialog((controls::RegisterResources(), IDD), pParent) {}

void CDateEntry::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, controls::kIdcDateEntryDate, m_dateText);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
}

BOOL CDateEntry::OnInitDialog() {
    CDialog::OnInitDialog();
    // The button is asked for before attaching, because the box makes it while handling its first
    // message and does not look again for that window. The base call above has already put
    // m_dateText into the edit window, before m_dateBox took it over, so the starting text appears
    // as given, without being read or re-formatted.
    m_dateBox.SetDropButton(TRUE);
    m_dateBox.AttachToDlgItem(this, controls::kIdcDateEntryDate);
    m_dateBox.SetParseKind(2);
    m_dateBox.SetFormat("%d/%m/%Y");
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    return TRUE;
}

void CDateEntry::OnOK() {
    CString text;
    m_dateBox.GetWindowText(text);
    int ok = 0;
    CString date = m_dateBox.ParseTypedDate(text, &ok);
    // Empty text counts as read, so OK can close the dialog with an empty m_dateText.
    // UpdateData(FALSE) writes the formatted date into the window first, because CDialog::OnOK
    // copies the window's text back into m_dateText.
    if (ok) {
        m_dateText = date;
        UpdateData(FALSE);
        CDialog::OnOK();
        return;
    }
    AfxMessageBox("Invalid date", MB_OK);
    m_dateBox.SetWindowText(COleDateTime::GetCurrentTime().Format("%d/%m/%Y"));
    m_dateBox.SetFocus();
}

// ---- CMonthCalCtrlEx ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMonthCalCtrlEx, CMonthCalCtrl)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_REFLECT(MCN_SELECT, OnSelect)
END_MESSAGE_MAP()

BOOL CMonthCalCtrlEx::PickDate(POINT at, CMonthCalCtrlEx* calendar, CWnd* parent, COleDateTime* date) {
    // An object that already has a window is refused. The window made here is destroyed before
    // returning, so the same object can be passed again.
    if (!calendar || calendar->GetSafeHwnd()) return FALSE;
    if (!calendar->CreateEx(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, "SysMonthCal32", nullptr, WS_POPUP, at.x,
                            at.y, 0, 0, parent ? parent->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    CRect size;
    if (!calendar->GetMinReqRect(&size)) {
        calendar->DestroyWindow();
        return FALSE;
    }
    // InflateRect moves each side outwards, so a minimum of 200 by 150 becomes 210 by 160.
    size.InflateRect(5, 5);
    calendar->SetWindowPos(nullptr, 0, 0, size.Width(), size.Height(),
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    if (date) calendar->SetCurSel(*date);

    calendar->EnableWindow(TRUE);
    CWnd* previous = calendar->SetFocus();
    const HWND previousFocus = previous ? previous->GetSafeHwnd() : nullptr;
    calendar->SetCapture();
    calendar->ShowWindow(SW_SHOWNA);

    DWORD flags = MLF_SHOWONIDLE;
    if (calendar->GetStyle() & DS_NOIDLEMSG) flags |= MLF_NOIDLEMSG;
    calendar->m_nFlags |= WF_CONTINUEMODAL;
    int result = calendar->m_nModalResult;
    if (calendar->ContinueModal()) result = calendar->RunModalLoop(flags);

    ::ReleaseCapture();
    SYSTEMTIME picked{};
    // The selection must be read while the window still exists. After Escape the result is 2:
    // *date still receives the selected day, but the return value is FALSE.
    const BOOL read = calendar->GetCurSel(&picked);
    if (read && date) *date = COleDateTime(picked.wYear, picked.wMonth, picked.wDay, 0, 0, 0);
    calendar->DestroyWindow();
    if (previousFocus && ::IsWindow(previousFocus)) ::SetFocus(previousFocus);
    return result == 1 && read;
}

void CMonthCalCtrlEx::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_RETURN) {
        EndModalLoop(1);
    } else if (nChar == VK_ESCAPE) {
        EndModalLoop(2);
    } else {
        CMonthCalCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CMonthCalCtrlEx::OnLButtonDown(UINT nFlags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // The calendar holds the capture, so a press anywhere else on the screen lands here.
    if (!client.PtInRect(point)) {
        // A press outside ends with 1, as Enter does, so it accepts the day selected at that
        // moment.
        EndModalLoop(1);
        return;
    }
    CMonthCalCtrl::OnLButtonDown(nFlags, point);
}

void CMonthCalCtrlEx::OnSelect(NMHDR*, LRESULT* pResult) {
    EndModalLoop(1);
    if (pResult) *pResult = 0;
}
