// The toolkit's edit boxes: colours by state, the numeric box and the masked box.
#include "platform/xtp/ox_edit.h"

#include "platform/mfc/ui/native_controls.h"
#include "platform/mfc/ui/win_api.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
// Gives a refused masked entry the focus back once the focus change is over.
const UINT kRefocusMessage = WM_APP + 0x3F01;
}  // namespace

// Three edit boxes: one that picks its colours by state, and two built on it that control their
// text, as a number or through a mask. Both take typed characters in OnChar, let their format or
// mask object work out the new text and caret, and write the result with showText. Text set from
// outside arrives in WindowProc and is brought into form there; m_internal marks the box's own
// writes so that they pass unchanged. The window's text is the only store of the entry, so values
// are read back from it.
IMPLEMENT_DYNAMIC(COXEdit, CEdit)
IMPLEMENT_DYNAMIC(COXNumericEdit, COXEdit)
IMPLEMENT_DYNAMIC(COXMaskedEdit, COXEdit)

BEGIN_MESSAGE_MAP(COXEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

COXEdit::COXEdit()
    : m_clrText(GetSysColor(COLOR_WINDOWTEXT)),
      m_clrBack(GetSysColor(COLOR_WINDOW)),
      m_clrReadOnlyBack(GetSysColor(COLOR_BTNFACE)),
      m_clrReadOnlyText(GetSysColor(COLOR_GRAYTEXT)) {}

COXEdit::~COXEdit() = default;

// Without a window the setters just store the colour, which the first painting then picks up.
void COXEdit::redrawIf(BOOL bRedraw) {
    if (bRedraw && GetSafeHwnd()) Invalidate();
}

void COXEdit::SetTextColor(COLORREF clr, BOOL bRedraw) {
    m_clrText = clr;
    redrawIf(bRedraw);
}

void COXEdit::SetBkColor(COLORREF clr, BOOL bRedraw) {
    m_clrBack = clr;
    redrawIf(bRedraw);
}

void COXEdit::SetReadOnlyTextColor(COLORREF clr, BOOL bRedraw) {
    m_clrReadOnlyText = clr;
    redrawIf(bRedraw);
}

void COXEdit::SetReadOnlyBkColor(COLORREF clr, BOOL bRedraw) {
    m_clrReadOnlyBack = clr;
    redrawIf(bRedraw);
}

// Disabled is tested before read-only, so a box that is both looks disabled. The disabled colours
// come from the system and not from the setters.
void COXEdit::GetStateColors(COLORREF& text, COLORREF& back) const {
    if (GetSafeHwnd() && !IsWindowEnabled()) {
        text = GetSysColor(COLOR_GRAYTEXT);
        back = GetSysColor(COLOR_BTNFACE);
    } else if (GetSafeHwnd() && (GetStyle() & ES_READONLY)) {
        text = m_clrReadOnlyText;
        back = m_clrReadOnlyBack;
    } else {
        text = m_clrText;
        back = m_clrBack;
    }
}

// Answers the colour request that the parent reflects back to the box.
HBRUSH COXEdit::CtlColor(CDC* pDC, UINT) {
    COLORREF text, back;
    GetStateColors(text, back);
    if (pDC) {
        pDC->SetTextColor(text);
        pDC->SetBkColor(back);
    }
    // The brush is a member because it is used after this method returns; a local one would be
    // gone by then. It is made anew only when the state's background changes.
    if (m_brushColor != back || !m_brush.GetSafeHandle()) {
        m_brush.DeleteObject();
        m_brush.CreateSolidBrush(back);
        m_brushColor = back;
    }
    return static_cast<HBRUSH>(m_brush);
}

// ---- Numeric ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COXNumericEdit, COXEdit)
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

COXNumericEdit::COXNumericEdit() = default;
COXNumericEdit::~COXNumericEdit() = default;

// The flag keeps WindowProc from formatting this text again. Without it a typed "5" would turn
// into "5.00" at once and the caret position worked out for it would be wrong.
void COXNumericEdit::showText(const CString& text) {
    if (!GetSafeHwnd()) return;
    m_internal = true;
    SetWindowText(text);
    m_internal = false;
}

// Reads the text as a number and writes it back only if its form changes.
void COXNumericEdit::reformat() {
    if (!GetSafeHwnd()) return;
    CString text;
    GetWindowText(text);
    const CString formatted = m_format.reformat(text);
    if (formatted != text) showText(formatted);
}

BOOL COXNumericEdit::SetValue(double dValue) {
    if (!GetSafeHwnd()) return FALSE;
    showText(m_format.format(dValue));
    return TRUE;
}

// Parses what is shown, so the result has no more decimals than the text; without a window it is
// 0.
double COXNumericEdit::GetValue() const {
    if (!GetSafeHwnd()) return 0.0;
    CString text;
    GetWindowText(text);
    return m_format.parse(text);
}

// Lowering the count rounds the entry for good, as no hidden value is kept: 1.25 with one decimal
// becomes 1.3, and going back to two shows 1.30.
void COXNumericEdit::SetFractionalDigitCount(int nCount) {
    m_format.decimals = nCount < 0 ? 0 : nCount;
    reformat();
}

// Limits the digits before the decimal point. Only typing checks it, so the shown text is left as
// it is, and any negative count means no limit.
void COXNumericEdit::SetDecimalDigitCount(int nCount) { m_format.integerDigits = nCount < 0 ? -1 : nCount; }

void COXNumericEdit::SetGroupLength(int nLength) {
    m_format.groupLength = nLength < 0 ? 0 : nLength;
    reformat();
}

void COXNumericEdit::changeFormat(const std::function<void(xtp::NumericFormat&)>& change) {
    // The number is read in the old form and shown in the new one.
    CString text;
    if (GetSafeHwnd()) GetWindowText(text);
    // Reading must come before the change: "1,234.50" read with a comma as the decimal separator
    // would give 1.2345. Without a window the text is empty and only the format changes.
    const double v = m_format.parse(text);
    change(m_format);
    if (GetSafeHwnd()) showText(m_format.format(v));
}

void COXNumericEdit::SetGroupSeparator(TCHAR ch) {
    changeFormat([ch](xtp::NumericFormat& f) { f.groupSeparator = ch; });
}

void COXNumericEdit::SetDecimalSeparator(TCHAR ch) {
    changeFormat([ch](xtp::NumericFormat& f) { f.decimalSeparator = ch; });
}

BOOL COXNumericEdit::SetNegativeFormat(LPCTSTR lpszFormat) {
    const CString form(lpszFormat ? lpszFormat : "");
    // The marker shows where the digits go. A form without it is refused and the format in use
    // stays; null is treated as empty and refused too.
    if (form.Find("1.1") < 0) return FALSE;
    changeFormat([&form](xtp::NumericFormat& f) { f.negativeFormat = form; });
    return TRUE;
}

LRESULT COXNumericEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT && !m_internal) {
        // Text set from outside (data exchange writes "%f" texts) is shown in the box's form.
        const CString formatted = m_format.reformat(reinterpret_cast<LPCTSTR>(lParam));
        // The base class is given the formatted copy, which lives until the call returns. A text
        // of "1234.500000" is shown as "1,234.50".
        m_internal = true;
        const LRESULT r = COXEdit::WindowProc(WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(formatted.GetString()));
        m_internal = false;
        return r;
    }
    // The base class pastes freely, then the whole result is read as a number, so letters
    // disappear and grouping is restored.
    if (message == WM_PASTE) {
        const LRESULT r = COXEdit::WindowProc(message, wParam, lParam);
        reformat();
        return r;
    }
    return COXEdit::WindowProc(message, wParam, lParam);
}

void COXNumericEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    m_firstClick = false;
    // Control characters such as backspace, and all input to a read-only box, are left to the base
    // class.
    if (nChar < 0x20 || (GetStyle() & ES_READONLY)) {
        COXEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    CString text;
    GetWindowText(text);
    int start = 0, end = 0;
    GetSel(start, end);
    int caret = end;
    // Equal ends mean no selection, which type expects as -1. A refused character leaves the
    // window untouched.
    if (!m_format.type(text, caret, static_cast<char>(nChar), start == end ? -1 : start, start == end ? -1 : end)) {
        MessageBeep(MB_OK);
        return;
    }
    showText(text);
    // The caret was worked out for the new text, so it is placed after that text is set.
    SetSel(caret, caret);
}

void COXNumericEdit::OnKillFocus(CWnd* pNewWnd) {
    m_firstClick = false;
    COXEdit::OnKillFocus(pNewWnd);
    // Typing does not move group separators, so the final form is made here: "1234" becomes
    // "1,234.00" under the default settings.
    reformat();
}

void COXNumericEdit::OnSetFocus(CWnd* pOldWnd) {
    COXEdit::OnSetFocus(pOldWnd);
    m_firstClick = true;
}

// The first click after gaining focus selects a zero entry as a whole. Typing or leaving the box
// clears the flag, so later clicks place the caret as usual.
void COXNumericEdit::OnLButtonUp(UINT nFlags, CPoint point) {
    COXEdit::OnLButtonUp(nFlags, point);
    if (!m_firstClick || !GetSafeHwnd()) return;
    m_firstClick = false;
    // The click placed the caret; a zero is there to be typed over, not typed into.
    if (::GetFocus() == m_hWnd && !(GetStyle() & ES_READONLY) && GetValue() == 0.0) SetSel(0, -1);
}

// ---- Masked -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COXMaskedEdit, COXEdit)
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_MESSAGE(kRefocusMessage, OnRefocus)
END_MESSAGE_MAP()

COXMaskedEdit::COXMaskedEdit(LPCTSTR lpszMask) : m_mask(lpszMask ? lpszMask : "", '_') {}

COXMaskedEdit::~COXMaskedEdit() = default;

CString COXMaskedEdit::shownText() const {
    CString text;
    if (GetSafeHwnd()) GetWindowText(text);
    return text;
}

// A negative caret means that the selection is not set here.
void COXMaskedEdit::showText(const CString& text, int caret) {
    if (!GetSafeHwnd()) return;
    m_internal = true;
    SetWindowText(text);
    m_internal = false;
    if (caret >= 0) SetSel(caret, caret);
}

// Text the window already holds when it is attached is put into the mask, without moving the
// caret.
void COXMaskedEdit::PreSubclassWindow() {
    COXEdit::PreSubclassWindow();
    if (!m_mask.empty()) showText(m_mask.place(shownText()), -1);
}

// Replaces the mask but keeps the prompt. In an existing window the old entry is discarded and the
// caret goes to the first input position, or to 0 if there is none.
BOOL COXMaskedEdit::SetMask(LPCTSTR lpszMask) {
    m_mask.set(lpszMask ? lpszMask : "", m_mask.prompt());
    if (GetSafeHwnd()) {
        if (!m_mask.empty()) LimitText(m_mask.length());
        showText(m_mask.emptyText(), std::max(m_mask.firstInput(), 0));
    }
    return TRUE;
}

void COXMaskedEdit::SetPromptSymbol(TCHAR chSymbol) {
    // Unfilled positions change to the new prompt; what was typed stays.
    const CString old = shownText();
    // The old prompt must be read before it is replaced, since the loop below finds unfilled
    // positions by it. Literals that happen to equal it are left alone because isInput is checked.
    const char before = m_mask.prompt();
    m_mask.setPrompt(chSymbol);
    if (!GetSafeHwnd() || m_mask.empty()) return;
    CString shown = m_mask.fits(old) ? old : m_mask.emptyText();
    for (int i = 0; i < shown.GetLength(); ++i) {
        if (m_mask.isInput(i) && old.GetLength() > i && old.GetAt(i) == before) shown.SetAt(i, chSymbol);
    }
    showText(shown, -1);
}

CString COXMaskedEdit::GetInputData() const { return m_mask.inputData(shownText()); }

void COXMaskedEdit::SetInputData(LPCTSTR lpszInputData, int nBeginPos) {
    if (m_mask.empty()) {
        if (GetSafeHwnd()) showText(lpszInputData ? lpszInputData : "", -1);
        return;
    }
    CString shown = m_mask.place(shownText());
    int pos = m_mask.firstInput();
    // nBeginPos counts input positions and not characters: with inputs at 0, 1, 3 and 4, a value
    // of 2 starts at 3.
    for (int n = 0; n < nBeginPos && pos >= 0; ++n) pos = m_mask.nextInput(pos + 1);
    for (const char* c = lpszInputData ? lpszInputData : ""; *c && pos >= 0; ++c) {
        // A character the mask refuses leaves the prompt in its place but still uses up the
        // position, so those after it stay aligned. Data beyond the last input position is
        // dropped.
        shown.SetAt(pos, m_mask.accepts(pos, *c) ? m_mask.transform(pos, *c) : m_mask.prompt());
        pos = m_mask.nextInput(pos + 1);
    }
    showText(shown, -1);
}

void COXMaskedEdit::EmptyData(BOOL bOnlyInput) {
    (void)bOnlyInput;  // the literals are part of the mask, so both forms leave them
    if (GetSafeHwnd()) showText(m_mask.emptyText(), std::max(m_mask.firstInput(), 0));
}

BOOL COXMaskedEdit::IsInputEmpty() const {
    return m_mask.empty() ? shownText().IsEmpty() : m_mask.blank(shownText());
}

// Without a mask nothing is required, so any text counts as complete.
BOOL COXMaskedEdit::IsInputComplete() const {
    return m_mask.empty() ? TRUE : m_mask.complete(shownText());
}

LRESULT COXMaskedEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // An empty mask makes this an ordinary edit box.
    if (!m_mask.empty() && !m_internal) {
        switch (message) {
            case WM_SETTEXT: {
                const CString placed = m_mask.place(reinterpret_cast<LPCTSTR>(lParam));
                m_internal = true;
                const LRESULT r = COXEdit::WindowProc(WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(placed.GetString()));
                m_internal = false;
                return r;
            }
            case WM_PASTE: {
                const QClipboard* cb = QGuiApplication::clipboard();
                const CString pasted = cb ? mfc::ui::fromQ(cb->text()) : CString();
                CString shown = m_mask.place(shownText());
                int start = 0, end = 0;
                GetSel(start, end);
                int caret = start;
                bool first = true;
                for (const char* c = pasted.GetString(); *c; ++c) {
                    // The clipboard text is typed in character by character, and refused
                    // characters are skipped. The selection is passed along until one is accepted;
                    // after that it has been replaced and must not be removed again.
                    if (m_mask.type(shown, caret, *c, first && end > start ? start : -1, first ? end : -1)) first = false;
                }
                showText(shown, caret);
                return 0;
            }
            case WM_CLEAR:
            case WM_CUT: {
                // Copying comes first, while the selected text is still there.
                if (message == WM_CUT) COXEdit::WindowProc(WM_COPY, 0, 0);
                CString shown = m_mask.place(shownText());
                int start = 0, end = 0;
                GetSel(start, end);
                int caret = start;
                m_mask.erase(shown, caret, false, start, end);
                showText(shown, caret);
                return 0;
            }
            default: break;
        }
    }
    return COXEdit::WindowProc(message, wParam, lParam);
}

void COXMaskedEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Backspace is the one control character handled here, because the base class would shift the
    // literals behind the caret.
    if (m_mask.empty() || (GetStyle() & ES_READONLY) || (nChar < 0x20 && nChar != '\b')) {
        COXEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    CString shown = m_mask.place(shownText());
    int start = 0, end = 0;
    GetSel(start, end);
    int caret = end;
    if (nChar == '\b') {
        // With a selection, backspace works from its start; the true passed to erase tells it
        // apart from the Delete key.
        caret = start;
        m_mask.erase(shown, caret, true, start == end ? -1 : start, start == end ? -1 : end);
        showText(shown, caret);
        return;
    }
    if (!m_mask.type(shown, caret, static_cast<char>(nChar), start == end ? -1 : start, start == end ? -1 : end)) {
        MessageBeep(MB_OK);
        return;
    }
    showText(shown, caret);
}

void COXMaskedEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Delete sends no character message, so it has to be caught as a key. Returning early keeps
    // the base class from deleting as well.
    if (!m_mask.empty() && nChar == VK_DELETE && !(GetStyle() & ES_READONLY)) {
        CString shown = m_mask.place(shownText());
        int start = 0, end = 0;
        GetSel(start, end);
        int caret = start;
        m_mask.erase(shown, caret, false, start == end ? -1 : start, start == end ? -1 : end);
        showText(shown, caret);
        return;
    }
    COXEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void COXMaskedEdit::OnSetFocus(CWnd* pOldWnd) {
    COXEdit::OnSetFocus(pOldWnd);
    // An empty entry starts at its first input position; a filled one keeps the caret where the
    // base class left it.
    if (!m_mask.empty() && IsInputEmpty()) SetSel(std::max(m_mask.firstInput(), 0), std::max(m_mask.firstInput(), 0));
}

void COXMaskedEdit::OnKillFocus(CWnd* pNewWnd) {
    COXEdit::OnKillFocus(pNewWnd);
    CWnd* parent = GetParent();
    if (!parent) return;
    // The focus leaves because the window closes (OK or Enter already took the entry):
    // nothing is left to validate.
    if (!pNewWnd && !IsWindowVisible()) return;
    MENMHDR nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = OXMEN_VALIDATE;
    // Preset to valid, so a parent that does not answer the notification accepts the entry.
    nm.bValid = TRUE;
    nm.nPosition = std::max(m_mask.firstInput(), 0);
    nm.hwndNewFocus = pNewWnd ? pNewWnd->GetSafeHwnd() : nullptr;
    // SendMessage returns only after the parent has handled it, so the structure can live on the
    // stack and carry the answer back in bValid and nPosition.
    parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    // The window is checked again because the parent's handler may have destroyed it. The request
    // is posted, not sent, so that it runs after the present focus change.
    if (!nm.bValid && GetSafeHwnd()) PostMessage(kRefocusMessage, static_cast<WPARAM>(std::max(nm.nPosition, 0)), 0);
}

LRESULT COXMaskedEdit::OnRefocus(WPARAM wParam, LPARAM) {
    // Focus comes first: OnSetFocus moves the caret of an empty entry, and the position the parent
    // asked for must win.
    SetFocus();
    SetSel(static_cast<int>(wParam), static_cast<int>(wParam));
    return 0;
}
