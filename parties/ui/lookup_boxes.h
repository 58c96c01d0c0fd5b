// The lookup edit boxes that dialogs all over the program bind to their edit controls
// (DDX_Control or SubclassDlgItem). F1 (VK_F1) in a box opens its picker modally; when the
// picker ends with OK the box takes the picked value as its text and then, for most kinds,
// sends its owner window (the parent when no owner was set) one private message with
// SendMessage, before the F1 handling returns. Cancel leaves the text as it was and sends
// nothing. Hosts react to these messages, not to the edit's change notification.
//
//   Box                          F1 opens            text after OK               message (wParam)
//   CMyEditBoxPC, PC1            CPostCodeLookup     the entry                   0x8003 for lists 1, 3, 4, 5,
//                                                                                0x8004 for list 2 (0); none for 0, 6-8
//   CMyEditBoxComp, Comp1        CCompanyLookup      "~CODE" or "CODE"           0x8002 (the box's id)
//   CMyEditBoxRep                CRepCodeLookup      the code, trailing blanks   0x8001 (the box's id)
//   CMyEditRefNumLookup          the file chooser    the reference number        0x8005 (0)
//   CMyEditTaxCodeLookup         CTaxCodeLookup      the tax-code letter         0x8006 (0)
//   CMyEditModeLookup            CModeLookup         a suitable mode letter      none
//
// lParam is always 0. A read-only PC or company box ignores F1 and every other key-down;
// the other boxes open their picker also when read-only.
#pragma once

#include "platform/mfc/ui/afxwin.h"
#include "platform/mfc/ui/gdi.h"
#include "platform/xtp/ox_edit.h"

#include <functional>

// The boxes' notifications (WM_APP + n).
constexpr UINT WM_LOOKUP_REP_PICKED = 0x8001;       // CMyEditBoxRep
constexpr UINT WM_LOOKUP_COMPANY_PICKED = 0x8002;   // CMyEditBoxComp, CMyEditBoxComp1
constexpr UINT WM_LOOKUP_LIST_PICKED = 0x8003;      // CMyEditBoxPC(1), lists 1, 3, 4, 5
constexpr UINT WM_LOOKUP_DETAILS_PICKED = 0x8004;   // CMyEditBoxPC(1), list 2
constexpr UINT WM_LOOKUP_REFNUM_PICKED = 0x8005;    // CMyEditRefNumLookup
constexpr UINT WM_LOOKUP_TAXCODE_PICKED = 0x8006;   // CMyEditTaxCodeLookup
// Ends CModeLookup with OK, the mode letter in wParam (nothing in the program sends it).
constexpr UINT WM_LOOKUP_MODE_CHOSEN = 0x8008;

namespace parties {

// The settlement file chooser that the reference box opens, with its Add and Edit buttons
// hidden: in ledger mode it searches the trust ledgers ("Find Ledger"); with makeCurrent
// its OK makes the chosen file the current file. The chooser is installed by the
// settlement-file folder; until then the reference box's F1 does nothing.
struct RefNumChooserRequest {
    CWnd* owner = nullptr;
    bool ledgerMode = false;
    bool makeCurrent = true;
};
// True, with `chosen` set to the reference number, when the chooser ended with OK.
using RefNumChooser = std::function<bool(const RefNumChooserRequest& request, CString& chosen)>;
// Installs the chooser (an empty one uninstalls); returns the one it replaces.
RefNumChooser SetRefNumChooser(RefNumChooser chooser);
bool HasRefNumChooser();

}  // namespace parties

// An edit with colours by state: disabled grey text on the button face, read-only
// readOnlyTextColour on readOnlyBackColour, otherwise textColour on backColour; boxFont is
// selected once it holds a font. Answers the reflected WM_CTLCOLOR.
class CDefaultEdit : public CEdit {
    DECLARE_DYNAMIC(CDefaultEdit)
public:
    CDefaultEdit();
    ~CDefaultEdit() override;

    COLORREF textColour;
    COLORREF backColour;
    COLORREF readOnlyTextColour;
    COLORREF readOnlyBackColour;
    CFont boxFont;

    // The text and background colours the box paints in now.
    void StateColours(COLORREF& text, COLORREF& back) const;
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

protected:
    DECLARE_MESSAGE_MAP()
};

// F1 picks an entry of the one-column list listMode (0 postcodes, 1 cheque names, 2 details,
// 3 receipt names, 4 suburbs, 5 bank codes, 6 special conditions, 7 miscellaneous items,
// 8 title encumbrances); a listMode above 8 takes nothing.
class CMyEditBoxPC : public CDefaultEdit {
    DECLARE_DYNAMIC(CMyEditBoxPC)
public:
    CMyEditBoxPC();
    ~CMyEditBoxPC() override;
    int listMode = 0;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

// The same box; a host that colours its children itself recognises it by its class.
class CMyEditBoxPC1 : public CMyEditBoxPC {
    DECLARE_DYNAMIC(CMyEditBoxPC1)
public:
    CMyEditBoxPC1();
    ~CMyEditBoxPC1() override;
};

// F1 picks a company, client or authority of the CLASS letters (empty: any class); the box
// then shows its code, with a leading "~" when codeWithTilde is set. searchByCode makes the
// picker match the box's text against codes instead of names.
class CMyEditBoxComp : public COXEdit {
    DECLARE_DYNAMIC(CMyEditBoxComp)
public:
    CMyEditBoxComp();
    ~CMyEditBoxComp() override;
    CString classLetters;
    bool codeWithTilde = false;
    bool searchByCode = false;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

// The same box, coloured by the toolkit's own colouring; recognised by its class.
class CMyEditBoxComp1 : public CMyEditBoxComp {
    DECLARE_DYNAMIC(CMyEditBoxComp1)
public:
    CMyEditBoxComp1();
    ~CMyEditBoxComp1() override;
};

// F1 picks a sales rep (repList 0, an 8-character code) or a referrer (1, 5 characters).
class CMyEditBoxRep : public CEdit {
    DECLARE_DYNAMIC(CMyEditBoxRep)
public:
    CMyEditBoxRep();
    ~CMyEditBoxRep() override;
    int repList = 0;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

// A settlement file's reference number, held to the installation's lookup mask (set by
// the constructor from the session's firm code and CONVTYPE; RefNumLookupMask). F1 opens
// the file chooser (SetRefNumChooser); trust dialogs set ledgerMode, hosts that must not
// change the current file clear makeCurrent. Losing the focus sends the parent the masked
// edit's WM_NOTIFY OXMEN_VALIDATE.
class CMyEditRefNumLookup : public COXMaskedEdit {
    DECLARE_DYNAMIC(CMyEditRefNumLookup)
public:
    CMyEditRefNumLookup();
    ~CMyEditRefNumLookup() override;
    bool ledgerMode = false;
    bool makeCurrent = true;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

// F1 picks a GST tax code. Typed letters pass only when a session tax code begins with
// them (lower case taken as capitals); digits and punctuation are refused silently.
class CMyEditTaxCodeLookup : public CEdit {
    DECLARE_DYNAMIC(CMyEditTaxCodeLookup)
public:
    CMyEditTaxCodeLookup();
    ~CMyEditTaxCodeLookup() override;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

// F1 shows the statement-mode help; should it end with OK, its letter is taken only when
// it suits the current file's acting-for code (ModeLetterSuits). Typing is unchanged.
class CMyEditModeLookup : public CEdit {
    DECLARE_DYNAMIC(CMyEditModeLookup)
public:
    CMyEditModeLookup();
    ~CMyEditModeLookup() override;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

// A text that swallows every key-down; on getting the focus it drops its selection and
// scrolls the caret into view. The text of the mode help.
class CTrapKeyEditBox : public CEdit {
    DECLARE_DYNAMIC(CTrapKeyEditBox)
public:
    CTrapKeyEditBox();
    ~CTrapKeyEditBox() override;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};
