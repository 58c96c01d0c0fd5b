// The standard controls: CStatic, CButton (push, check, radio, group box, owner-drawn),
// CBitmapButton, CEdit (single and multi-line, read-only, password), CComboBox (drop-down
// and list, sorted, item data), CListBox (item data, tab stops, owner-drawn) and CXListBox
// (a list with a colour per line). Each method sends the control's Windows message, so a
// subclass sees it in WindowProc; the window classes behind them are "Static", "Button",
// "Edit", "ComboBox" and "ListBox".
#pragma once

#include "platform/mfc/ui/gdi.h"
#include "platform/mfc/ui/wnd.h"

#include <vector>

// The class adds no data of its own. Text, icon and bitmap all live in the window behind it, so a
// CStatic object means nothing to these methods until a window is attached.
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    // The default ID 0xFFFF is the 16-bit form of IDC_STATIC (-1), which labels share. A static
    // that has to be found by its ID needs one of its own.
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    // Owner-drawn statics (SS_OWNERDRAW) draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Windows sends owner-draw requests to the parent, and MFC reflects them back to the child
    // through this call. That is how DrawItem is reached without any code in the parent.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Returns a set of bits, not just the check mark: the low two bits hold the check state, 4
    // means pressed and 8 means focused. A checked button with the focus gives 1 + 8 = 9, so mask
    // the value before comparing it, or use GetCheck.
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    int GetCheck() const;
    // Takes 0 (clear), 1 (checked) or 2 (indeterminate, for three-state buttons). Setting the mark
    // from code sends the parent no BN_CLICKED.
    void SetCheck(int nCheck);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    // Owner-drawn buttons (BS_OWNERDRAW) draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// An owner-drawn button showing one of up to four bitmaps: up, down (pressed), focused
// and disabled.
class CBitmapButton : public CButton {
    DECLARE_DYNAMIC(CBitmapButton)
public:
    CBitmapButton() = default;
    // Only the first bitmap is required. An ID left at 0 means that state has no image of its own.
    BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                     UINT nIDBitmapResourceDisabled = 0);
    BOOL LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel = nullptr,
                     LPCTSTR lpszBitmapResourceFocus = nullptr, LPCTSTR lpszBitmapResourceDisabled = nullptr);
    BOOL AutoLoad(UINT nID, CWnd* pParent);
    // The new size is taken from the loaded up image, so LoadBitmaps has to succeed first.
    void SizeToContent();
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

    // The four bitmaps are members held by value, so they last as long as the button object and
    // their GDI handles are released with it.
    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL CanUndo() const;
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    // Packs the start into the low word and the end into the high word: characters 3 to 7 give
    // 0x00070003. Positions above 65535 do not fit, so long texts need the overload with two ints.
    DWORD GetSel() const;
    void GetSel(int& nStartChar, int& nEndChar) const;
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    // The range 0, -1 selects the whole text, and a start of -1 removes the selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    // With nothing selected the text is inserted at the caret. The default bCanUndo of FALSE means
    // the user cannot undo the change.
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText((int)nMax); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetPasswordChar(TCHAR ch);
    TCHAR GetPasswordChar() const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    int LineFromChar(int nIndex = -1) const;
    // EM_GETLINE adds no terminating null. The caller has to end the string at the returned count
    // and leave room for that extra character.
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    int GetFirstVisibleLine() const;
    void LineScroll(int nLines, int nChars = 0);
    void SetMargins(UINT nLeft, UINT nRight);
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops);
    void EmptyUndoBuffer();
    BOOL Undo();
    void Clear();
    void Copy();
    void Cut();
    void Paste();
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int AddString(LPCTSTR lpszString);
    // Puts the string exactly at nIndex, or at the end for -1, even when the box is sorted.
    // AddString is the one that honours CBS_SORT, so mixing the two can leave a sorted box out of
    // order.
    int InsertString(int nIndex, LPCTSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    // The message carries no buffer size. Allocate GetLBTextLen(nIndex) + 1 characters, or use the
    // CString overload.
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    // Prefix and exact searches without regard to case, after nStartAfter, wrapping round.
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    // Only a cast around GetItemData, so a bad index yields CB_ERR (-1) as a pointer, not null.
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* p) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(p)); }
    BOOL LimitText(int nMaxChars);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    void GetDroppedControlRect(LPRECT lprect) const;
    DWORD GetEditSel() const;
    BOOL SetEditSel(int nStartChar, int nEndChar);
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    int SetDroppedWidth(UINT nWidth);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int GetSel(int nIndex) const;
    // For multiple-selection lists; a single-selection list uses SetCurSel. An index of -1 applies
    // the change to the whole list.
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    int AddString(LPCTSTR lpszItem);
    int InsertString(int nIndex, LPCTSTR lpszItem);
    // Later items move up by one place. When deleting several, go from the highest index down:
    // after removing item 2, the old item 3 is item 2.
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* p) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(p)); }
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
    int GetItemRect(int nIndex, LPRECT lpRect) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    // Tab stops in dialog units; with none, every 32 units.
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops);
    void SetTabStops();
    // One distance repeated along the line: 16 puts stops at 16, 32, 48 and so on.
    BOOL SetTabStops(const int& cxEachStop);
    // The nearest item is returned even when the point lies beyond the items, so check bOutside
    // before treating the result as a hit.
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;

    // Owner-drawn lists (LBS_OWNERDRAWFIXED / VARIABLE) draw and measure here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    // Called for an item being removed, including when the list is emptied or destroyed, which
    // makes it the place to release memory kept in the item data.
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// An owner-drawn list whose lines each have a text and a background colour. The list must
// be owner-drawn with strings (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS); tab stops are set in
// average character widths.
class CXListBox : public CListBox {
    DECLARE_DYNAMIC(CXListBox)
public:
    // The values run from 0 (Black) to 15 (Aqua) in this order. A name added in the middle would
    // renumber those after it.
    enum Color {
        Black, White, Maroon, Green, Olive, Navy, Purple, Teal,
        Silver, Gray, Red, Lime, Yellow, Blue, Fuchsia, Aqua
    };
    CXListBox();
    ~CXListBox() override;

    static COLORREF ColorOf(Color c);
    int AddLine(Color tc, Color bg, LPCTSTR lpszLine);
    // AddString and InsertString hide the CListBox versions and do not override them, as those are
    // not virtual. A call through a CListBox pointer or reference reaches the base version and
    // passes no colours.
    int AddString(LPCTSTR lpszItem);
    int InsertString(int nIndex, LPCTSTR lpszItem, Color tc = Black, Color bg = White);
    void Printf(Color tc, Color bg, UINT nID, LPCTSTR lpszFmt, ...);
    void SetTabPosition(int nSpacesPerTab);
    void SetColors(int nIndex, Color tc, Color bg);
    COLORREF GetTextColor(int nIndex) const;
    COLORREF GetBackgroundColor(int nIndex) const;

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDIS) override;

private:
    int m_spacesPerTab = 8;
};

// These methods hide the CWnd ones of the same name and fix the bar argument at SB_CTL, meaning
// the control itself and not a scroll bar on the edge of a window.
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;
    int GetScrollPos() const { return CWnd::GetScrollPos(SB_CTL); }
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return CWnd::SetScrollPos(SB_CTL, nPos, bRedraw); }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) { CWnd::SetScrollRange(SB_CTL, nMinPos, nMaxPos, bRedraw); }
};
