// The edit boxes of the toolkit: COXEdit (an edit with its own colours for the normal and
// the read-only state), COXNumericEdit (a number with decimals, digit groups and a
// negative form) and COXMaskedEdit (text held to an input mask such as "##:##"). They are
// attached to a dialog's edit controls by DDX_Control or SubclassDlgItem; the text that
// data exchange reads and writes is the window text.
#pragma once

#include "platform/mfc/ui/controls.h"
#include "platform/mfc/ui/gdi.h"
#include "platform/xtp/edit_mask.h"
#include "platform/xtp/numeric_format.h"

#include <functional>

// Colours by state: a disabled box is grey text on the button face whatever the members
// say; a read-only box (ES_READONLY) uses the read-only pair; any other box the normal
// pair. Derived classes change the members in their constructors.
class COXEdit : public CEdit {
    DECLARE_DYNAMIC(COXEdit)
public:
    COXEdit();
    ~COXEdit() override;

    COLORREF GetTextColor() const { return m_clrText; }
    void SetTextColor(COLORREF clr, BOOL bRedraw = TRUE);
    COLORREF GetBkColor() const { return m_clrBack; }
    void SetBkColor(COLORREF clr, BOOL bRedraw = TRUE);
    COLORREF GetReadOnlyTextColor() const { return m_clrReadOnlyText; }
    void SetReadOnlyTextColor(COLORREF clr, BOOL bRedraw = TRUE);
    COLORREF GetReadOnlyBkColor() const { return m_clrReadOnlyBack; }
    void SetReadOnlyBkColor(COLORREF clr, BOOL bRedraw = TRUE);

    // The text and background colours the box is drawn in now.
    void GetStateColors(COLORREF& text, COLORREF& back) const;

    // The reflected WM_CTLCOLOR handler: sets the state's colours and returns its brush.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

protected:
    COLORREF m_clrText;
    COLORREF m_clrBack;
    COLORREF m_clrReadOnlyBack;
    COLORREF m_clrReadOnlyText;
    CBrush m_brush;
    COLORREF m_brushColor = CLR_INVALID;

    void redrawIf(BOOL bRedraw);
    DECLARE_MESSAGE_MAP()
};

class COXNumericEdit : public COXEdit {
    DECLARE_DYNAMIC(COXNumericEdit)
public:
    COXNumericEdit();
    ~COXNumericEdit() override;

    // The shown number. SetValue reformats the text; GetValue reads the text as it is now
    // (digits typed but not yet reformatted count).
    BOOL SetValue(double dValue);
    double GetValue() const;

    // Digits after the decimal point (2 at first; 0 shows whole numbers).
    void SetFractionalDigitCount(int nCount);
    int GetFractionalDigitCount() const { return m_format.decimals; }
    // Largest number of digits before the point that may be typed; -1 (at first) no limit.
    void SetDecimalDigitCount(int nCount);
    int GetDecimalDigitCount() const { return m_format.integerDigits; }
    // Digits per group before the point (3 at first); 0 switches grouping off.
    void SetGroupLength(int nLength);
    int GetGroupLength() const { return m_format.groupLength; }
    void SetGroupSeparator(TCHAR ch);
    TCHAR GetGroupSeparator() const { return m_format.groupSeparator; }
    void SetDecimalSeparator(TCHAR ch);
    TCHAR GetDecimalSeparator() const { return m_format.decimalSeparator; }
    // The form of negative numbers, "1.1" standing for the digits: "-1.1" (at first),
    // "(1.1)", "1.1-", "- 1.1". FALSE for a form without "1.1".
    BOOL SetNegativeFormat(LPCTSTR lpszFormat);
    CString GetNegativeFormat() const { return m_format.negativeFormat; }
    const xtp::NumericFormat& GetFormat() const { return m_format; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void showText(const CString& text);
    void reformat();
    void changeFormat(const std::function<void(xtp::NumericFormat&)>& change);
    xtp::NumericFormat m_format;
    bool m_internal = false;
    // The first click after the box took the focus selects a zero, so what is typed
    // replaces it.
    bool m_firstClick = false;
};

// Sent to the parent as WM_NOTIFY when a masked edit loses the focus, before the focus
// moves on. The parent may set bValid to FALSE: the box then takes the focus back with the
// caret at nPosition. The file and trust dialogs handle the code by its number, 32908.
#define OXMEN_VALIDATE 0x808C

struct MENMHDR {
    NMHDR hdr;
    BOOL bValid;
    int nPosition;
    HWND hwndNewFocus;  // the window the focus is moving to
};

class COXMaskedEdit : public COXEdit {
    DECLARE_DYNAMIC(COXMaskedEdit)
public:
    explicit COXMaskedEdit(LPCTSTR lpszMask = _T(""));
    ~COXMaskedEdit() override;

    // A new mask empties the box to the mask's empty text.
    BOOL SetMask(LPCTSTR lpszMask);
    CString GetMask() const { return m_mask.mask(); }
    void SetPromptSymbol(TCHAR chSymbol);
    TCHAR GetPromptSymbol() const { return m_mask.prompt(); }
    // The characters of the input positions (prompts as they stand).
    CString GetInputData() const;
    // Fills input positions from nBeginPos (an input position index) with the characters
    // given; characters that do not fit leave the prompt.
    void SetInputData(LPCTSTR lpszInputData, int nBeginPos = 0);
    // Clears the input positions (bOnlyInput FALSE also drops a text set without mask).
    void EmptyData(BOOL bOnlyInput = FALSE);
    BOOL IsInputEmpty() const;
    // Every input position filled.
    BOOL IsInputComplete() const;
    const xtp::EditMask& GetEditMask() const { return m_mask; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnRefocus(WPARAM wParam, LPARAM lParam);
    void PreSubclassWindow() override;
    DECLARE_MESSAGE_MAP()

private:
    void showText(const CString& text, int caret);
    CString shownText() const;
    xtp::EditMask m_mask;
    bool m_internal = false;
};
