// The standard controls' class-library side: every method sends the control's message, so
// that a subclass sees it in WindowProc and the native behaviour stays in one place
// (native_controls.cpp). Owner-drawn controls take their WM_DRAWITEM family back from the
// parent through reflection.
#include "platform/mfc/ui/controls.h"

#include "platform/mfc/ui/window_core.h"

#include <cstdarg>
#include <cstring>

namespace {

// The owner-draw messages a control handles itself once the parent reflects them.
template <class T>
BOOL ownerDrawChildNotify(T* self, UINT message, LPARAM lParam, LRESULT* pResult) {
    // Handles WM_DRAWITEM and answers FALSE for the rest, which sends the caller on to
    // CWnd::OnChildNotify. DrawItem is called through the control's own type, so an override in a
    // derived class is the one that runs.
    switch (message) {
        case WM_DRAWITEM:
            self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            break;
        default:
            return FALSE;
    }
    if (pResult) *pResult = TRUE;
    return TRUE;
}

CString textOfItem(const CWnd* w, UINT lenMsg, UINT textMsg, int index) {
    // Asks for the length first, so that the buffer fits the text. For "Cat" the length is 3, the
    // buffer 4 with the terminator, and ReleaseBuffer(3) sets the final length. A negative length,
    // as for a bad index, ends here with an empty string.
    const LRESULT len = w->SendMessage(lenMsg, (WPARAM)index);
    if (len < 0) return CString();
    CString s;
    char* buf = s.GetBuffer((int)len + 1);
    const LRESULT got = w->SendMessage(textMsg, (WPARAM)index, reinterpret_cast<LPARAM>(buf));
    // An error is turned into 0 because ReleaseBuffer(-1) would mean "measure the text up to its
    // terminator", and after a failed read the buffer may hold none.
    s.ReleaseBuffer(got < 0 ? 0 : (int)got);
    return s;
}

}  // namespace

// ---- CStatic ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("Static", lpszText, dwStyle, rect, pParentWnd, nID);
}
HICON CStatic::SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon))); }
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
// Does nothing, so that a plain control needs no override; an owner-drawn one supplies its own and
// is reached through OnChildNotify.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (ownerDrawChildNotify(this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CButton ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
UINT CButton::GetState() const { return (UINT)SendMessage(BM_GETSTATE); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, (WPARAM)bHighlight); }
int CButton::GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, (WPARAM)nCheck); }
// The class's own style bits are in the low word and the WS_ bits in the high word: 0x5001000B
// gives 0x000B, which is BS_OWNERDRAW.
UINT CButton::GetButtonStyle() const { return (UINT)GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, (LPARAM)bRedraw); }
HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
HICON CButton::SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CButton::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (ownerDrawChildNotify(this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CBitmapButton ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT sel, UINT focus, UINT disabled) {
    // All four images go first, so that a reload with fewer images does not keep an old pressed or
    // focus picture, and so that the objects are empty when new bitmaps are loaded into them.
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    // The normal image is required, and without it the rest are not tried. The others are
    // optional: 0 skips one, and a failed load makes the result FALSE but keeps what did load, as
    // DrawItem falls back to the normal image.
    if (!m_bitmap.LoadBitmap(up)) return FALSE;
    BOOL ok = TRUE;
    if (sel && !m_bitmapSel.LoadBitmap(sel)) ok = FALSE;
    if (focus && !m_bitmapFocus.LoadBitmap(focus)) ok = FALSE;
    if (disabled && !m_bitmapDisabled.LoadBitmap(disabled)) ok = FALSE;
    return ok;
}

BOOL CBitmapButton::LoadBitmaps(LPCTSTR up, LPCTSTR sel, LPCTSTR focus, LPCTSTR disabled) {
    // Takes the number out of a MAKEINTRESOURCE pointer. A null pointer or a real name gives 0,
    // which LoadBitmaps reads as "no image" for the last three.
    auto id = [](LPCTSTR s) -> UINT { return IS_INTRESOURCE(s) ? (UINT)(UINT_PTR)s : 0; };
    return LoadBitmaps(id(up), id(sel), id(focus), id(disabled));
}

// The button's text names no bitmaps here (resources are numbered), so AutoLoad binds the
// control and keeps the bitmaps LoadBitmaps gave it.
BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent) {
    if (!SubclassDlgItem(nID, pParent)) return FALSE;
    // The button type is a number in the low bits, so the old type must be cleared before the new
    // one goes in. BS_3STATE (5) merely combined with BS_OWNERDRAW (0xB) would give 0xF, another
    // value altogether.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    // Sizes the button when LoadBitmaps was called before; if it is called afterwards, the caller
    // has to call SizeToContent.
    if (m_bitmap.GetSafeHandle()) SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent() {
    BITMAP bm{};
    if (!m_bitmap.GetSafeHandle() || !m_bitmap.GetBitmap(&bm)) return;
    // The two zeros are not a position: SWP_NOMOVE makes the call ignore them, and the button
    // keeps its place. The normal image alone decides the size.
    SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    if (!lpDIS) return;
    CBitmap* bmp = &m_bitmap;
    const UINT state = lpDIS->itemState;
    // Pressed comes before focused, and focused before disabled. A state without its image falls
    // through to the next test, so a pressed, focused button with no pressed image shows the focus
    // image, and failing that the normal one.
    if ((state & ODS_SELECTED) && m_bitmapSel.GetSafeHandle()) bmp = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle()) bmp = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle()) bmp = &m_bitmapDisabled;
    if (!bmp->GetSafeHandle()) return;
    CDC* dc = CDC::FromHandle(lpDIS->hDC);
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(bmp);
    const CRect r(lpDIS->rcItem);
    // Copies from the image's top left corner without scaling, so a button larger or smaller than
    // its image is not fitted to it; SizeToContent makes the two agree.
    dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before that DC goes, since a bitmap can be selected
    // into one DC at a time and the next paint selects it again.
    mem.SelectObject(old);
}

// ---- CEdit ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CEdit::CanUndo() const { return (BOOL)SendMessage(EM_CANUNDO); }
int CEdit::GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
BOOL CEdit::GetModify() const { return (BOOL)SendMessage(EM_GETMODIFY); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, (WPARAM)bModified); }
DWORD CEdit::GetSel() const { return (DWORD)SendMessage(EM_GETSEL); }
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    DWORD s = 0, e = 0;
    // Passing two addresses gives full 32-bit positions, where the packed result of the other form
    // has 16 bits for each.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    nStartChar = (int)s;
    nEndChar = (int)e;
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
    // The casts through short restore the sign, so a packed 0xFFFF0000 becomes 0 and -1, which
    // selects the whole text. The price is that a position above 32767 turns negative; use the
    // two-int form for long texts.
    SendMessage(EM_SETSEL, (WPARAM)(int)(short)LOWORD(dwSelection), (LPARAM)(int)(short)HIWORD(dwSelection));
    if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
    SendMessage(EM_SETSEL, (WPARAM)nStartChar, (LPARAM)nEndChar);
    if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    // A null text is sent as an empty one, so it deletes the selection.
    SendMessage(EM_REPLACESEL, (WPARAM)bCanUndo, reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : ""));
}
void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, (WPARAM)nChars); }
UINT CEdit::GetLimitText() const { return (UINT)SendMessage(EM_GETLIMITTEXT); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return (BOOL)SendMessage(EM_SETREADONLY, (WPARAM)bReadOnly); }
// Without the BYTE cast, a character above 127 in a signed char would be widened with its sign,
// and 0x95 would arrive as a huge number.
void CEdit::SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, (WPARAM)(BYTE)ch); }
TCHAR CEdit::GetPasswordChar() const { return (TCHAR)SendMessage(EM_GETPASSWORDCHAR); }
int CEdit::LineIndex(int nLine) const { return (int)SendMessage(EM_LINEINDEX, (WPARAM)nLine); }
// Despite the parameter's name, EM_LINELENGTH takes the index of a character in the line. For line
// n, pass LineIndex(n).
int CEdit::LineLength(int nLine) const { return (int)SendMessage(EM_LINELENGTH, (WPARAM)nLine); }
int CEdit::LineFromChar(int nIndex) const { return (int)SendMessage(EM_LINEFROMCHAR, (WPARAM)nIndex); }
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
    // The buffer's first word carries its size, as the message expects.
    if (!lpszBuffer || nMaxLength < 2) return 0;
    *reinterpret_cast<WORD*>(lpszBuffer) = (WORD)nMaxLength;
    // By the message's Win32 contract no terminator is added, so the returned count is what marks
    // the end of the text.
    return (int)SendMessage(EM_GETLINE, (WPARAM)nIndex, reinterpret_cast<LPARAM>(lpszBuffer));
}
int CEdit::GetFirstVisibleLine() const { return (int)SendMessage(EM_GETFIRSTVISIBLELINE); }
// The message wants the characters first and the lines second, the reverse of this method's order.
void CEdit::LineScroll(int nLines, int nChars) { SendMessage(EM_LINESCROLL, (WPARAM)nChars, (LPARAM)nLines); }
void CEdit::SetMargins(UINT nLeft, UINT nRight) {
    // Both flags are sent, so both margins change. The left one goes in the low word: 4 and 6
    // become 0x00060004.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
}
BOOL CEdit::SetTabStops(int nTabStops, LPINT rgTabStops) {
    return (BOOL)SendMessage(EM_SETTABSTOPS, (WPARAM)nTabStops, reinterpret_cast<LPARAM>(rgTabStops));
}
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
BOOL CEdit::Undo() { return (BOOL)SendMessage(EM_UNDO); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }

// ---- CComboBox ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
int CComboBox::GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
int CComboBox::SetCurSel(int nSelect) { return (int)SendMessage(CB_SETCURSEL, (WPARAM)nSelect); }
int CComboBox::AddString(LPCTSTR s) { return (int)SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s ? s : "")); }
int CComboBox::InsertString(int nIndex, LPCTSTR s) {
    return (int)SendMessage(CB_INSERTSTRING, (WPARAM)nIndex, reinterpret_cast<LPARAM>(s ? s : ""));
}
int CComboBox::DeleteString(UINT nIndex) { return (int)SendMessage(CB_DELETESTRING, nIndex); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
// The caller's buffer must hold GetLBTextLen(nIndex) + 1 characters, as no size goes with the
// message. The CString form below measures first and gives an empty string for a bad index.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
    return (int)SendMessage(CB_GETLBTEXT, (WPARAM)nIndex, reinterpret_cast<LPARAM>(lpszText));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
    rString = textOfItem(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex);
}
int CComboBox::GetLBTextLen(int nIndex) const { return (int)SendMessage(CB_GETLBTEXTLEN, (WPARAM)nIndex); }
// The search starts after nStartAfter and wraps round to the top, so -1 covers the list from its
// first entry. It matches the beginning of an entry; FindStringExact wants the whole text.
int CComboBox::FindString(int nStartAfter, LPCTSTR s) const {
    return (int)SendMessage(CB_FINDSTRING, (WPARAM)nStartAfter, reinterpret_cast<LPARAM>(s ? s : ""));
}
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR s) const {
    return (int)SendMessage(CB_FINDSTRINGEXACT, (WPARAM)nIndexStart, reinterpret_cast<LPARAM>(s ? s : ""));
}
int CComboBox::SelectString(int nStartAfter, LPCTSTR s) {
    return (int)SendMessage(CB_SELECTSTRING, (WPARAM)nStartAfter, reinterpret_cast<LPARAM>(s ? s : ""));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, (WPARAM)nIndex); }
int CComboBox::SetItemData(int nIndex, DWORD_PTR data) { return (int)SendMessage(CB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)data); }
BOOL CComboBox::LimitText(int nMaxChars) { return (BOOL)SendMessage(CB_LIMITTEXT, (WPARAM)nMaxChars); }
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, (WPARAM)bShowIt); }
BOOL CComboBox::GetDroppedState() const { return (BOOL)SendMessage(CB_GETDROPPEDSTATE); }
void CComboBox::GetDroppedControlRect(LPRECT r) const { SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(r)); }
DWORD CComboBox::GetEditSel() const { return (DWORD)SendMessage(CB_GETEDITSEL); }
// Both ends share one LPARAM with 16 bits each. 0 and -1 pack to 0xFFFF0000, the form that selects
// the whole edit text.
BOOL CComboBox::SetEditSel(int s, int e) { return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(s, e)); }
int CComboBox::SetItemHeight(int nIndex, UINT cy) { return (int)SendMessage(CB_SETITEMHEIGHT, (WPARAM)nIndex, (LPARAM)cy); }
int CComboBox::GetItemHeight(int nIndex) const { return (int)SendMessage(CB_GETITEMHEIGHT, (WPARAM)nIndex); }
int CComboBox::SetDroppedWidth(UINT nWidth) { return (int)SendMessage(CB_SETDROPPEDWIDTH, nWidth); }
int CComboBox::GetTopIndex() const { return (int)SendMessage(CB_GETTOPINDEX); }
int CComboBox::SetTopIndex(int nIndex) { return (int)SendMessage(CB_SETTOPINDEX, (WPARAM)nIndex); }

// ---- CListBox ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
int CListBox::GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
int CListBox::SetCurSel(int nSelect) { return (int)SendMessage(LB_SETCURSEL, (WPARAM)nSelect); }
int CListBox::GetSel(int nIndex) const { return (int)SendMessage(LB_GETSEL, (WPARAM)nIndex); }
// LB_SETSEL takes the on or off state first and the index second, the reverse of this method;
// index -1 means every line of a multiple-selection list.
int CListBox::SetSel(int nIndex, BOOL bSelect) { return (int)SendMessage(LB_SETSEL, (WPARAM)bSelect, (LPARAM)nIndex); }
int CListBox::GetSelCount() const { return (int)SendMessage(LB_GETSELCOUNT); }
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return (int)SendMessage(LB_GETSELITEMS, (WPARAM)nMaxItems, reinterpret_cast<LPARAM>(rgIndex));
}
int CListBox::AddString(LPCTSTR s) { return (int)SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s ? s : "")); }
int CListBox::InsertString(int nIndex, LPCTSTR s) {
    return (int)SendMessage(LB_INSERTSTRING, (WPARAM)nIndex, reinterpret_cast<LPARAM>(s ? s : ""));
}
int CListBox::DeleteString(UINT nIndex) { return (int)SendMessage(LB_DELETESTRING, nIndex); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetText(int nIndex, LPTSTR buf) const {
    return (int)SendMessage(LB_GETTEXT, (WPARAM)nIndex, reinterpret_cast<LPARAM>(buf));
}
void CListBox::GetText(int nIndex, CString& rString) const { rString = textOfItem(this, LB_GETTEXTLEN, LB_GETTEXT, nIndex); }
int CListBox::GetTextLen(int nIndex) const { return (int)SendMessage(LB_GETTEXTLEN, (WPARAM)nIndex); }
int CListBox::FindString(int nStartAfter, LPCTSTR s) const {
    return (int)SendMessage(LB_FINDSTRING, (WPARAM)nStartAfter, reinterpret_cast<LPARAM>(s ? s : ""));
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR s) const {
    return (int)SendMessage(LB_FINDSTRINGEXACT, (WPARAM)nIndexStart, reinterpret_cast<LPARAM>(s ? s : ""));
}
int CListBox::SelectString(int nStartAfter, LPCTSTR s) {
    return (int)SendMessage(LB_SELECTSTRING, (WPARAM)nStartAfter, reinterpret_cast<LPARAM>(s ? s : ""));
}
DWORD_PTR CListBox::GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(LB_GETITEMDATA, (WPARAM)nIndex); }
int CListBox::SetItemData(int nIndex, DWORD_PTR data) { return (int)SendMessage(LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)data); }
int CListBox::GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }
int CListBox::SetTopIndex(int nIndex) { return (int)SendMessage(LB_SETTOPINDEX, (WPARAM)nIndex); }
int CListBox::GetCaretIndex() const { return (int)SendMessage(LB_GETCARETINDEX); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) { return (int)SendMessage(LB_SETCARETINDEX, (WPARAM)nIndex, (LPARAM)bScroll); }
int CListBox::GetItemRect(int nIndex, LPRECT r) const {
    return (int)SendMessage(LB_GETITEMRECT, (WPARAM)nIndex, reinterpret_cast<LPARAM>(r));
}
int CListBox::SetItemHeight(int nIndex, UINT cy) { return (int)SendMessage(LB_SETITEMHEIGHT, (WPARAM)nIndex, (LPARAM)cy); }
int CListBox::GetItemHeight(int nIndex) const { return (int)SendMessage(LB_GETITEMHEIGHT, (WPARAM)nIndex); }
BOOL CListBox::SetTabStops(int nTabStops, LPINT rgTabStops) {
    return (BOOL)SendMessage(LB_SETTABSTOPS, (WPARAM)nTabStops, reinterpret_cast<LPARAM>(rgTabStops));
}
void CListBox::SetTabStops() { SendMessage(LB_SETTABSTOPS, 0, 0); }
BOOL CListBox::SetTabStops(const int& cxEachStop) {
    // One stop is a spacing, repeated across the line. The control gets the address of the
    // caller's value, which has to last just for this call.
    return (BOOL)SendMessage(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&cxEachStop));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    const DWORD r = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    // The high word is the outside flag and the low word the index: 0x00010004 means the point
    // lies outside and item 4 is nearest. The index is therefore limited to 16 bits.
    bOutside = HIWORD(r) != 0;
    return LOWORD(r);
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // TRUE is the answer for the messages that are merely handled. WM_COMPAREITEM replaces it,
    // because there the result is the order of two items and 0 means equal.
    LRESULT r = TRUE;
    switch (message) {
        case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
        case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
        case WM_COMPAREITEM: r = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)); break;
        case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
        default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult) *pResult = r;
    return TRUE;
}

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

// ---- CXListBox ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXListBox, CListBox)

namespace {
// Each line's colours live in its item data; the list frees them when the line goes.
struct XLine {
    COLORREF text;
    COLORREF back;
};
// Item data in this list must be null or an XLine made by InsertString, since it is cast without a
// check here and deleted in DeleteItem. An error from GetItemData, -1 seen as a DWORD_PTR, becomes
// null, so callers have a single case to test.
XLine* lineOf(const CXListBox* box, int i) {
    const DWORD_PTR d = box->GetItemData(i);
    return d == (DWORD_PTR)LB_ERR ? nullptr : reinterpret_cast<XLine*>(d);
}
}  // namespace

CXListBox::CXListBox() = default;
CXListBox::~CXListBox() = default;

COLORREF CXListBox::ColorOf(Color c) {
    // Indexed by the value of Color, so the order here must follow that enum, and the 16 in the
    // range check must follow the table's length. A value outside it gives black.
    static const COLORREF table[] = {
        RGB(0, 0, 0),     RGB(255, 255, 255), RGB(128, 0, 0),   RGB(0, 128, 0),
        RGB(128, 128, 0), RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128),
        RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),
        RGB(255, 255, 0), RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255)};
    const int i = (int)c;
    return (i >= 0 && i < 16) ? table[i] : RGB(0, 0, 0);
}

int CXListBox::AddLine(Color tc, Color bg, LPCTSTR lpszLine) {
    return InsertString(-1, lpszLine, tc, bg);
}

// Goes through this class's InsertString so that the line gets a colour record. Index -1 puts it
// at the end.
int CXListBox::AddString(LPCTSTR lpszItem) { return InsertString(-1, lpszItem, Black, White); }

int CXListBox::InsertString(int nIndex, LPCTSTR lpszItem, Color tc, Color bg) {
    const int i = CListBox::InsertString(nIndex, lpszItem);
    // A negative index is an error code and is passed on, before any record has been allocated.
    if (i < 0) return i;
    auto* line = new XLine{ColorOf(tc), ColorOf(bg)};
    // Once the item data is set, the record belongs to the list and DeleteItem frees it. If the
    // call fails, nothing else knows of the record, so it is freed here; the line stays and is
    // drawn black on white.
    if (CListBox::SetItemData(i, reinterpret_cast<DWORD_PTR>(line)) == LB_ERR) delete line;
    return i;
}

void CXListBox::Printf(Color tc, Color bg, UINT nID, LPCTSTR lpszFmt, ...) {
    CString format;
    if (nID) format.LoadString(nID);
    // The string resource wins when nID is non-zero and loads; lpszFmt is used when the resource
    // is absent or empty. The arguments must fit whichever format ends up in use.
    if (format.IsEmpty() && lpszFmt) format = lpszFmt;
    va_list args;
    va_start(args, lpszFmt);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    AddLine(tc, bg, text);
}

// Zero or less falls back to 8. The value is read in DrawItem, so lines already shown keep their
// tabs until they are painted again.
void CXListBox::SetTabPosition(int nSpacesPerTab) { m_spacesPerTab = nSpacesPerTab > 0 ? nSpacesPerTab : 8; }

void CXListBox::SetColors(int nIndex, Color tc, Color bg) {
    if (XLine* l = lineOf(this, nIndex)) {
        l->text = ColorOf(tc);
        l->back = ColorOf(bg);
        Invalidate();
    }
}

COLORREF CXListBox::GetTextColor(int nIndex) const {
    const XLine* l = lineOf(this, nIndex);
    return l ? l->text : ColorOf(Black);
}

COLORREF CXListBox::GetBackgroundColor(int nIndex) const {
    const XLine* l = lineOf(this, nIndex);
    return l ? l->back : ColorOf(White);
}

void CXListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    // An itemID of -1 means there is no line, as when an empty list gets the focus; as an unsigned
    // number it would pass for a huge index.
    if (!lpDIS || (int)lpDIS->itemID < 0) return;
    CDC* dc = CDC::FromHandle(lpDIS->hDC);
    const XLine* l = reinterpret_cast<const XLine*>(lpDIS->itemData);
    COLORREF text = l ? l->text : ColorOf(Black);
    COLORREF back = l ? l->back : ColorOf(White);
    // The system's selection colours replace the line's own, so a selected line stays visible
    // whatever its colours are. The stored record is not touched.
    if (lpDIS->itemState & ODS_SELECTED) {
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        back = GetSysColor(COLOR_HIGHLIGHT);
    }
    CRect r(lpDIS->rcItem);
    // The row is filled before the text, which is then drawn with a transparent background;
    // otherwise what was painted there earlier would show between the letters.
    dc->FillSolidRect(&r, back);
    CString s;
    GetText((int)lpDIS->itemID, s);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(text);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    // One tab stop in pixels: with an average width of 6 and 8 spaces it is 48. Given a single
    // stop, TabbedTextOut repeats it at 96, 144 and so on, counted from the origin passed last,
    // the indented left edge.
    int tab = tm.tmAveCharWidth * m_spacesPerTab;
    r.left += 2;
    dc->TabbedTextOut(r.left, r.top, s, s.GetLength(), 1, &tab, r.left);
    // The DC is on loan from the control, so its colour and mode are put back for whatever is
    // drawn next.
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    // Uses the original rectangle, since r was moved 2 pixels to the right for the text, and comes
    // last so that the fill does not cover it.
    if (lpDIS->itemState & ODS_FOCUS) dc->DrawFocusRect(&lpDIS->rcItem);
}

void CXListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    if (!lpMIS) return;
    CClientDC dc(this);
    // The metrics depend on the selected font, so the list's own goes in before they are read and
    // the old one comes back before the DC is released. A height of 13 with external leading of 1
    // gives rows of 14.
    CFont* old = dc.SelectObject(GetFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    lpMIS->itemHeight = (UINT)(tm.tmHeight + tm.tmExternalLeading);
}

void CXListBox::DeleteItem(LPDELETEITEMSTRUCT lpDIS) {
    // Frees the record that InsertString attached, taking it from the message because the line
    // itself is on its way out. A null record is harmless to delete. Freeing it anywhere else as
    // well would release it twice.
    if (lpDIS) delete reinterpret_cast<XLine*>(lpDIS->itemData);
}
