// Data exchange between dialog members and controls, and UpdateData. Numbers are read as
// the class library reads them (blanks around the number allowed, nothing else), numbers
// too large for their type are refused with the same message, and reals are written with
// 15 significant digits ("%.15g").
#include "platform/mfc/ui/ddx.h"

#include "platform/mfc/afx.h"
#include "platform/mfc/ui/common_controls.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/mfc/ui/window_core.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// %1 and %2 are placeholders that AfxFormatString1 and AfxFormatString2 fill with the character
// limit or the range bounds. The texts without them are shown as they are, by id.
const mfc::StringTableRegistrar kMessages({
    {AFX_IDP_PARSE_INT, "Please enter an integer."},
    {AFX_IDP_PARSE_REAL, "Please enter a number."},
    {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
    {AFX_IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2."},
    {AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters."},
    {AFX_IDP_PARSE_RADIO_BUTTON, "Please select a button."},
    {AFX_IDP_PARSE_BYTE, "Please enter an integer between 0 and 255."},
    {AFX_IDP_PARSE_UINT, "Please enter a positive integer."},
    {AFX_IDP_PARSE_DATETIME, "Please enter a date and/or time."},
    {AFX_IDP_PARSE_CURRENCY, "Please enter a currency."},
});

// The window whose exchange is running on this thread, null when none is. updateData sets it and
// puts the earlier value back, and lockoutWindow hands it to code that must hold back
// notifications.
thread_local HWND t_lockout = nullptr;

// A null handle gives an empty string, which the number parsers then refuse as missing input.
CString windowText(HWND h) {
    CString s;
    if (h) CWnd::FromHandle(h)->GetWindowText(s);
    return s;
}

// Stops at the terminator, so a string of blanks yields a pointer to its end. The result points
// into the caller's string and must not outlive it.
const char* skipBlanks(const char* p) {
    while (*p && mfc::isSpaceAscii(*p)) ++p;
    return p;
}

// A whole number with optional sign and blanks around it, within [lo, hi].
bool parseInteger(const CString& text, long long lo, long long hi, long long& out) {
    const char* p = skipBlanks(text);
    // Trailing blanks are cut by moving the end back, without copying. For " 42 " the range left
    // is "42". For blank or empty text p and end meet, so an empty field counts as an error and
    // not as 0.
    const char* end = p + std::strlen(p);
    while (end > p && mfc::isSpaceAscii(end[-1])) --end;
    if (p == end) return false;
    // from_chars accepts a leading minus but no plus, so the plus is stepped over here. A lone "+"
    // then leaves an empty range, which from_chars rejects.
    if (*p == '+') ++p;
    long long v = 0;
    auto [ptr, ec] = std::from_chars(p, end, v);
    // The two tests catch different things: ec reports text with no number or a value too large
    // for long long, while ptr != end reports leftovers, as in "12x" or "1 2".
    if (ec != std::errc() || ptr != end) return false;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// Trims like parseInteger and also demands that the whole remaining text be consumed. out is
// written on success alone, so a caller's value survives bad input.
bool parseReal(const CString& text, double& out) {
    const char* p = skipBlanks(text);
    const char* end = p + std::strlen(p);
    while (end > p && mfc::isSpaceAscii(end[-1])) --end;
    if (p == end) return false;
    if (*p == '+') ++p;
    double v = 0;
    auto [ptr, ec] = std::from_chars(p, end, v);
    if (ec != std::errc() || ptr != end) return false;
    out = v;
    return true;
}

// With chars_format::general and a precision, to_chars formats like printf's %g with that many
// significant digits, but independent of the locale: 0.5 gives "0.5" and 1e20 gives "1e+20". It
// writes no terminator, hence the explicit length.
CString formatReal(double v, int digits) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::general, digits);
    if (ec != std::errc()) return CString("0");
    return CString(buf, (int)(ptr - buf));
}

// Shared body of the integer DDX_Text overloads. The member is assigned after the text has parsed,
// so a refused entry leaves it unchanged. fmt has to suit T, as value goes to Format as a variable
// argument. A missing control needs no message here, since PrepareEditCtrl has already marked the
// exchange as failed.
template <class T>
void textInteger(CDataExchange* pDX, int nIDC, T& value, UINT msg, const char* fmt) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        long long v;
        // The limits of T bound the input before the cast below. For BYTE they are 0 and 255, so
        // "300" is refused and not cut down to 44.
        if (!parseInteger(windowText(h), (long long)std::numeric_limits<T>::min(), (long long)std::numeric_limits<T>::max(), v)) {
            AfxMessageBox(msg);
            pDX->Fail();
            return;
        }
        value = (T)v;
    } else {
        CString s;
        s.Format(fmt, value);
        AfxSetWindowText(h, s);
    }
}

// Called once a DDV routine has found the value out of range. Both bounds are formatted with fmt
// and put into the text of nID, so 1 and 10 give "Please enter an integer between 1 and 10." The
// message box comes before Fail, which then moves the focus to the control last prepared.
template <class T>
void failMinMax(CDataExchange* pDX, T lo, T hi, const char* fmt, UINT nID) {
    if (!pDX->m_bSaveAndValidate) return;  // data set by the program is not checked
    CString a, b, prompt;
    a.Format(fmt, lo);
    b.Format(fmt, hi);
    AfxFormatString2(prompt, nID, a, b);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, nID);
    pDX->Fail();
}

void failMinMaxReal(CDataExchange* pDX, double lo, double hi, int digits) {
    if (!pDX->m_bSaveAndValidate) return;
    CString prompt;
    AfxFormatString2(prompt, AFX_IDP_PARSE_REAL_RANGE, formatReal(lo, digits), formatReal(hi, digits));
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_REAL_RANGE);
    pDX->Fail();
}

// Window class names ignore case, so the comparison does too. The zeroed buffer makes a failed
// GetClassName compare as an empty name, giving false.
bool isComboBox(HWND h) {
    char cls[32] = {};
    GetClassName(h, cls, sizeof(cls));
    return CString(cls).CompareNoCase("ComboBox") == 0;
}

}  // namespace

namespace mfc::ui {

HWND lockoutWindow() { return t_lockout; }

// Runs the window's DoDataExchange in the direction given by save: TRUE moves control contents
// into members, FALSE the reverse. The result is FALSE as soon as one step has failed, although
// members handled before that step keep their new values.
BOOL updateData(CWnd* wnd, BOOL save) {
    CDataExchange dx(wnd, save);
    // Control notifications to the window are not dispatched while the exchange runs.
    const HWND old = t_lockout;
    // The previous window is remembered because exchanges can nest: one started from inside
    // another restores the outer window when it ends, and not null.
    t_lockout = wnd->m_hWnd;
    wnd->DoDataExchange(&dx);
    t_lockout = old;
    return !dx.m_bFailed;
}

}  // namespace mfc::ui

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// Each exchange routine gets its control through here before touching it. Success records the id
// for Fail and DDV_MaxChars to use later; a missing control fails the whole exchange, which makes
// the routines that follow return at once.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    if (m_bFailed) return nullptr;
    HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (!h) {
        TRACE("data exchange: the dialog has no control %d\n", nIDC);
        m_bFailed = TRUE;
        return nullptr;
    }
    m_idLastControl = nIDC;
    // Cleared for every control, so that an edit field handled earlier does not leave its mark on
    // a check box or list. PrepareEditCtrl and the combo box routines set it again afterwards.
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND h = PrepareCtrl(nIDC);
    if (h) m_bEditLastControl = TRUE;
    return h;
}

// Marks the exchange as failed and, when saving, takes the user back to the control last prepared.
// A validation must therefore directly follow the exchange of its own control, or the focus goes
// to another one.
void CDataExchange::Fail() {
    if (!m_bSaveAndValidate) TRACE("data exchange failed while loading the controls\n");
    if (m_bSaveAndValidate && m_idLastControl && m_pDlgWnd) {
        if (HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl)) {
            ::SetFocus(h);
            // Selecting from 0 to -1 marks the whole text, so typing replaces the refused entry.
            if (m_bEditLastControl) ::SendMessage(h, EM_SETSEL, 0, -1);
        }
    }
    m_bFailed = TRUE;
}

// Writes the text if it differs from what the control shows, which spares an unchanged control a
// repaint and an edit field a change notification. A null pointer is compared as empty text.
void AFXAPI AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew) {
    const CString now = windowText(hWndCtrl);
    if (now != CString(lpszNew ? lpszNew : "")) ::SetWindowText(hWndCtrl, lpszNew);
}

// A null argument removes the placeholder.
void AFXAPI AfxFormatString1(CString& r, UINT nIDS, LPCTSTR s1) {
    r.LoadString(nIDS);
    r.Replace("%1", s1 ? s1 : "");
}

void AFXAPI AfxFormatString2(CString& r, UINT nIDS, LPCTSTR s1, LPCTSTR s2) {
    r.LoadString(nIDS);
    // Both at once: a %2 inside the first argument stays as it is.
    CString out;
    // Copies the template character by character, and inserted arguments go straight to out, so
    // they are not scanned again. With "a%2" and "b", the template "%1-%2" becomes "a%2-b". A lone
    // % at the end, or one before another character, is copied unchanged.
    for (int i = 0; i < r.GetLength(); ++i) {
        if (r[i] == '%' && i + 1 < r.GetLength() && (r[i + 1] == '1' || r[i + 1] == '2')) {
            out += (r[i + 1] == '1') ? (s1 ? s1 : "") : (s2 ? s2 : "");
            ++i;
        } else {
            out += r[i];
        }
    }
    r = out;
}

// Any text is accepted as it stands; a length limit is the job of DDV_MaxChars, called afterwards.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) value = windowText(h);
    else AfxSetWindowText(h, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& v) { textInteger(pDX, nIDC, v, AFX_IDP_PARSE_INT, "%d"); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& v) { textInteger(pDX, nIDC, v, AFX_IDP_PARSE_UINT, "%u"); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& v) { textInteger(pDX, nIDC, v, AFX_IDP_PARSE_INT, "%lld"); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& v) { textInteger(pDX, nIDC, v, AFX_IDP_PARSE_UINT, "%llu"); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& v) { textInteger(pDX, nIDC, v, AFX_IDP_PARSE_INT, "%d"); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& v) { textInteger(pDX, nIDC, v, AFX_IDP_PARSE_BYTE, "%u"); }

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        double v;
        if (!parseReal(windowText(h), v)) {
            AfxMessageBox(AFX_IDP_PARSE_REAL);
            pDX->Fail();
            return;
        }
        value = v;
    } else {
        AfxSetWindowText(h, formatReal(value, 15));
    }
}

// The text is parsed as a double and its size checked before narrowing: "1e39" is a valid double
// but beyond the largest float, about 3.4e38, so it is refused.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        double v;
        if (!parseReal(windowText(h), v) || v > std::numeric_limits<float>::max() || v < -std::numeric_limits<float>::max()) {
            AfxMessageBox(AFX_IDP_PARSE_REAL);
            pDX->Fail();
            return;
        }
        value = (float)v;
    } else {
        // Six digits suit a float's precision. With 15, the float nearest to 0.1 would show as
        // 0.100000001490116.
        AfxSetWindowText(h, formatReal(value, 6));
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, COleDateTime& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        // Parsed into a local first, so text that is no date leaves the caller's value alone.
        COleDateTime v;
        if (!v.ParseDateTime(windowText(h))) {
            AfxMessageBox(AFX_IDP_PARSE_DATETIME);
            pDX->Fail();
            return;
        }
        value = v;
    } else {
        AfxSetWindowText(h, value.Format());
    }
}

// The value is the button's check state, so a three-state box can also give 2 (BST_INDETERMINATE),
// not just 0 and 1.
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) value = (int)::SendMessage(h, BM_GETCHECK, 0, 0);
    else ::SendMessage(h, BM_SETCHECK, (WPARAM)value, 0);
}

// nIDC names the first button of the group, and value is the zero-based position of the checked
// one, or -1 if none is checked. Loading sets every button in the group, so -1 or a position past
// the end clears them all.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) value = -1;
    // The group runs from this button to the next control with WS_GROUP.
    int index = 0;
    // The test comes after the step because the first button normally carries WS_GROUP itself and
    // would end the loop at once. The walk follows the z-order, which for dialog controls is the
    // tab order.
    do {
        if (::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessage(h, BM_GETCHECK, 0, 0) != 0 && value == -1) value = index;
            } else {
                ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            // Controls that are not radio buttons, such as a label inside the group, are passed
            // over without being counted. For button, label, button, the second button has index
            // 1.
            ++index;
        }
        h = ::GetWindow(h, GW_HWNDNEXT);
    } while (h && !(::GetWindowLong(h, GWL_STYLE) & WS_GROUP));
}

// -1 stands for no selection both ways: CB_GETCURSEL returns CB_ERR, which is -1, and CB_SETCURSEL
// with -1 clears the selection.
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) index = (int)::SendMessage(h, CB_GETCURSEL, 0, 0);
    else ::SendMessage(h, CB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    // The two low style bits hold the combo box kind. CBS_DROPDOWNLIST has no edit field; the
    // other kinds do, and marking them lets Fail and DDV_MaxChars treat them as editable.
    if ((::GetWindowLong(h, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST) pDX->m_bEditLastControl = TRUE;
    if (pDX->m_bSaveAndValidate) {
        // CB_SELECTSTRING picks the first item that starts with the value, ignoring case, so "Re"
        // can select "Red". Without a match the value goes into the edit field as free text.
        value = windowText(h);
    } else if (::SendMessage(h, CB_SELECTSTRING, (WPARAM)-1, reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
        AfxSetWindowText(h, value);
    }
}

void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if ((::GetWindowLong(h, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST) pDX->m_bEditLastControl = TRUE;
    if (pDX->m_bSaveAndValidate) {
        value = windowText(h);
    } else {
        // Unlike DDX_CBString this needs the whole item to match, though still without regard to
        // case. The -1 makes the search start at the top of the list.
        const LRESULT i = ::SendMessage(h, CB_FINDSTRINGEXACT, (WPARAM)-1, reinterpret_cast<LPARAM>(value.GetString()));
        if (i == CB_ERR) AfxSetWindowText(h, value);
        else ::SendMessage(h, CB_SETCURSEL, (WPARAM)i, 0);
    }
}

// As with combo boxes, -1 means that nothing is selected, in both directions.
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) index = (int)::SendMessage(h, LB_GETCURSEL, 0, 0);
    else ::SendMessage(h, LB_SETCURSEL, (WPARAM)index, 0);
}

namespace {
// Gives the text of the selected item, or an empty string if nothing is selected.
CString listSelectionText(HWND h) {
    const int i = (int)::SendMessage(h, LB_GETCURSEL, 0, 0);
    if (i < 0) return CString();
    const int n = (int)::SendMessage(h, LB_GETTEXTLEN, (WPARAM)i, 0);
    // LB_GETTEXTLEN does not count the terminator that LB_GETTEXT writes, hence the extra byte. An
    // error result is negative and is raised to 0, so it cannot turn into a huge size.
    std::string buf((size_t)std::max(0, n) + 1, '\0');
    ::SendMessage(h, LB_GETTEXT, (WPARAM)i, reinterpret_cast<LPARAM>(buf.data()));
    return CString(buf.c_str());
}
}  // namespace

// Loading selects the first item that begins with the value. If there is none, the old selection
// is cleared, since a list box has no edit field to hold the text.
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) value = listSelectionText(h);
    else if (::SendMessage(h, LB_SELECTSTRING, (WPARAM)-1, reinterpret_cast<LPARAM>(value.GetString())) == LB_ERR)
        ::SendMessage(h, LB_SETCURSEL, (WPARAM)-1, 0);
}

void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        value = listSelectionText(h);
    } else {
        // Compares whole items, ignoring case; a value that is not in the list clears the
        // selection.
        const LRESULT i = ::SendMessage(h, LB_FINDSTRINGEXACT, (WPARAM)-1, reinterpret_cast<LPARAM>(value.GetString()));
        ::SendMessage(h, LB_SETCURSEL, (WPARAM)(i == LB_ERR ? -1 : i), 0);
    }
}

void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    CWnd* w = CWnd::FromHandle(h);
    // SB_CTL addresses the control itself as a scroll bar, not the standard bars at a window's
    // edge.
    if (pDX->m_bSaveAndValidate) value = w->GetScrollPos(SB_CTL);
    else w->SetScrollPos(SB_CTL, value, TRUE);
}

// Attaches the member object to the control, whichever way the exchange runs. Later exchanges find
// m_hWnd set and return early, so repeated UpdateData calls do not subclass twice.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (pDX->m_bFailed || rControl.m_hWnd) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (!rControl.SubclassWindow(h)) {
        TRACE("data exchange: control %d is already attached to another object\n", nIDC);
        // Set directly and not through Fail: an object that cannot be attached is no wrong entry,
        // so the focus stays where it is.
        pDX->m_bFailed = TRUE;
    }
}

namespace {
// The date controls' exchange: the value read from the control or written to it.
template <class Control, class Value>
void exchangeControlValue(CDataExchange* pDX, int nIDC, Value& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    auto* c = static_cast<Control*>(CWnd::FromHandle(h));
    // The choice has to be made at compile time: the branch not taken is not instantiated, so a
    // control class needs just the pair of methods used for it.
    if constexpr (std::is_same_v<Control, CMonthCalCtrl>) {
        if (pDX->m_bSaveAndValidate) c->GetCurSel(value);
        else c->SetCurSel(value);
    } else {
        if (pDX->m_bSaveAndValidate) c->GetTime(value);
        else c->SetTime(value);
    }
}
}  // namespace

void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value) {
    exchangeControlValue<CDateTimeCtrl>(pDX, nIDC, value);
}

void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value) {
    exchangeControlValue<CDateTimeCtrl>(pDX, nIDC, value);
}

void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bFailed) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        value = windowText(h);
    } else {
        COleDateTime t;
        // Text that does not parse as a date leaves the control showing what it had.
        if (t.ParseDateTime(value)) static_cast<CDateTimeCtrl*>(CWnd::FromHandle(h))->SetTime(t);
    }
}

void AFXAPI DDX_MonthCalCtrl(CDataExchange* pDX, int nIDC, CTime& value) {
    exchangeControlValue<CMonthCalCtrl>(pDX, nIDC, value);
}

void AFXAPI DDX_MonthCalCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value) {
    exchangeControlValue<CMonthCalCtrl>(pDX, nIDC, value);
}

// Belongs right after the exchange of the same field, as it works on the control last prepared.
// When saving, text longer than nChars is refused; otherwise the limit is set on the control,
// which also happens on loading, even if the value is already too long.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars) {
    if (pDX->m_bFailed) return;
    if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
        CString n, prompt;
        n.Format("%d", nChars);
        AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, n);
        AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
        pDX->Fail();
    } else if (pDX->m_idLastControl && pDX->m_bEditLastControl && pDX->m_pDlgWnd) {
        // The control then takes no more characters than that.
        if (HWND h = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, pDX->m_idLastControl))
            ::SendMessage(h, isComboBox(h) ? CB_LIMITTEXT : EM_LIMITTEXT, (WPARAM)nChars, 0);
    }
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    // Both bounds are allowed values: with 1 and 10, 10 passes and 11 fails. The test also runs
    // while loading, where failMinMax returns without a message.
    if (!pDX->m_bFailed && (value < minVal || value > maxVal)) failMinMax(pDX, minVal, maxVal, "%d", AFX_IDP_PARSE_INT_RANGE);
}
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    if (!pDX->m_bFailed && (value < minVal || value > maxVal)) failMinMax(pDX, minVal, maxVal, "%u", AFX_IDP_PARSE_INT_RANGE);
}
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
    if (!pDX->m_bFailed && (value < minVal || value > maxVal)) failMinMax(pDX, minVal, maxVal, "%lld", AFX_IDP_PARSE_INT_RANGE);
}
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, unsigned long value, unsigned long minVal, unsigned long maxVal) {
    if (!pDX->m_bFailed && (value < minVal || value > maxVal)) failMinMax(pDX, minVal, maxVal, "%llu", AFX_IDP_PARSE_INT_RANGE);
}
void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
    // The bounds are widened to int so that failMinMax formats them as the type %d expects.
    if (!pDX->m_bFailed && (value < minVal || value > maxVal)) failMinMax(pDX, (int)minVal, (int)maxVal, "%d", AFX_IDP_PARSE_INT_RANGE);
}
void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
    if (!pDX->m_bFailed && (value < minVal || value > maxVal)) failMinMax(pDX, (UINT)minVal, (UINT)maxVal, "%u", AFX_IDP_PARSE_INT_RANGE);
}
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
    if (!pDX->m_bFailed && (value < minVal || value > maxVal)) failMinMaxReal(pDX, minVal, maxVal, 15);
}
void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
    // The comparison uses the full float values; the six digits affect just the bounds shown in
    // the message.
    if (!pDX->m_bFailed && (value < minVal || value > maxVal)) failMinMaxReal(pDX, minVal, maxVal, 6);
}
