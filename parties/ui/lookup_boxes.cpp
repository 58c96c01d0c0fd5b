// The lookup edit boxes: see lookup_boxes.h.
#include "parties/ui/lookup_boxes.h"

#include "core/settlement_doc.h"
#include "parties/ui/lookup_dialogs.h"
#include "parties/lookup_rules.h"

#include <utility>

namespace parties {

namespace {
// The one slot for the installed chooser. Being a function-local static it is built on first use,
// so setting it at program start does not depend on the order in which files are initialised; it
// stays empty until a chooser is set.
RefNumChooser& Chooser() {
    static RefNumChooser chooser;
    return chooser;
}
}  // namespace

// Returns the chooser that was in place, so a caller can put it back later. Passing an empty one
// uninstalls it, after which F1 in a reference number box does nothing.
RefNumChooser SetRefNumChooser(RefNumChooser chooser) { return std::exchange(Chooser(), std::move(chooser)); }
bool HasRefNumChooser() { return static_cast<bool>(Chooser()); }

}  // namespace parties

namespace {

bool IsReadOnly(const CWnd& box) { return (box.GetStyle() & ES_READONLY) != 0; }

// The owner window, or the parent when none was set; synchronous.
void Notify(CWnd& box, UINT message, WPARAM wParam) {
    // The callers set the box's text before they notify, so the handler can read the pick from the
    // box. Company and rep picks carry the box's control ID in wParam; the other picks carry 0.
    if (CWnd* owner = box.GetOwner()) owner->SendMessage(message, wParam, 0);
}

CString TextOf(const CWnd& box) {
    CString text;
    box.GetWindowText(text);
    return text;
}

// The brush all CDefaultEdit boxes share, made again for each paint; kept for the
// process's life so no box is left holding a deleted brush at exit.
CBrush& SharedBrush() {
    static CBrush* brush = new CBrush;
    return *brush;
}

}  // namespace

// ---- CDefaultEdit ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDefaultEdit, CEdit)

BEGIN_MESSAGE_MAP(CDefaultEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CDefaultEdit::CDefaultEdit()
    : textColour(GetSysColor(COLOR_WINDOWTEXT)),
      backColour(GetSysColor(COLOR_WINDOW)),
      readOnlyTextColour(GetSysColor(COLOR_GRAYTEXT)),
      readOnlyBackColour(GetSysColor(COLOR_BTNFACE)) {}

CDefaultEdit::~CDefaultEdit() = default;

// Disabled wins over read-only: a box that is both gets the system grey colours, not its own
// read-only pair. Without a window there is no state to ask for, so the normal colours are given.
void CDefaultEdit::StateColours(COLORREF& text, COLORREF& back) const {
    if (GetSafeHwnd() && !IsWindowEnabled()) {
        text = GetSysColor(COLOR_GRAYTEXT);
        back = GetSysColor(COLOR_BTNFACE);
    } else if (GetSafeHwnd() && IsReadOnly(*this)) {
        text = readOnlyTextColour;
        back = readOnlyBackColour;
    } else {
        text = textColour;
        back = backColour;
    }
}

// Handles the reflected colour message. Returning a real brush, even when pDC is null, keeps MFC
// from passing the question on to the parent window.
HBRUSH CDefaultEdit::CtlColor(CDC* pDC, UINT) {
    COLORREF text, back;
    StateColours(text, back);
    if (pDC) {
        pDC->SetTextColor(text);
        pDC->SetBkColor(back);
        if (boxFont.GetSafeHandle()) pDC->SelectObject(&boxFont);
    }
    CBrush& brush = SharedBrush();
    // The shared object still holds the brush of the previous paint. It must be freed first, since
    // a CBrush can own only one handle at a time.
    brush.DeleteObject();
    brush.CreateSolidBrush(back);
    return static_cast<HBRUSH>(brush);
}

// ---- CMyEditBoxPC ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMyEditBoxPC, CDefaultEdit)
IMPLEMENT_DYNAMIC(CMyEditBoxPC1, CMyEditBoxPC)

BEGIN_MESSAGE_MAP(CMyEditBoxPC, CDefaultEdit)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CMyEditBoxPC::CMyEditBoxPC() = default;
CMyEditBoxPC::~CMyEditBoxPC() = default;
CMyEditBoxPC1::CMyEditBoxPC1() = default;
CMyEditBoxPC1::~CMyEditBoxPC1() = default;

void CMyEditBoxPC::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Nothing is passed to the base class here, so a read-only box ignores the caret keys as well
    // as F1.
    if (IsReadOnly(*this)) return;
    if (nChar != VK_F1) {
        CDefaultEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    CPostCodeLookup dlg(this);
    dlg.editMode = false;
    dlg.searchText = TextOf(*this);
    dlg.listNumber = listMode;
    // The dialog runs whatever listMode is, but a mode outside 0 to kPickerListCount - 1 leaves
    // the text alone even after OK.
    if (dlg.DoModal() != IDOK || listMode < 0 || listMode >= parties::kPickerListCount) return;
    SetWindowText(dlg.searchText);
    // The mode decides which message the owner gets: 3, for example, sends the list message and 2
    // the details message. Mode 0 matches neither test, so the text changes without a message.
    if (listMode == 1 || listMode == 3 || listMode == 4 || listMode == 5) Notify(*this, WM_LOOKUP_LIST_PICKED, 0);
    else if (listMode == 2) Notify(*this, WM_LOOKUP_DETAILS_PICKED, 0);
}

// ---- CMyEditBoxComp -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMyEditBoxComp, COXEdit)
IMPLEMENT_DYNAMIC(CMyEditBoxComp1, CMyEditBoxComp)

BEGIN_MESSAGE_MAP(CMyEditBoxComp, COXEdit)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CMyEditBoxComp::CMyEditBoxComp() = default;
CMyEditBoxComp::~CMyEditBoxComp() = default;
CMyEditBoxComp1::CMyEditBoxComp1() = default;
CMyEditBoxComp1::~CMyEditBoxComp1() = default;

void CMyEditBoxComp::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (IsReadOnly(*this)) return;
    if (nChar != VK_F1) {
        COXEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Kept so that a cancelled lookup puts back exactly what the box held when F1 was pressed.
    const CString before = TextOf(*this);
    CCompanyLookup dlg(this);
    dlg.searchText = before;
    dlg.classLetters = classLetters;
    dlg.searchByCode = searchByCode;
    if (dlg.DoModal() != IDOK) {
        SetWindowText(before);
        return;
    }
    // After OK, searchText holds the chosen row rather than what was searched for; only the
    // company code taken from it goes into the box.
    SetWindowText(parties::CompanyCodeOfRow(dlg.searchText, codeWithTilde));
    Notify(*this, WM_LOOKUP_COMPANY_PICKED, static_cast<WPARAM>(GetDlgCtrlID()));
}

// ---- CMyEditBoxRep --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMyEditBoxRep, CEdit)

BEGIN_MESSAGE_MAP(CMyEditBoxRep, CEdit)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CMyEditBoxRep::CMyEditBoxRep() = default;
CMyEditBoxRep::~CMyEditBoxRep() = default;

void CMyEditBoxRep::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar != VK_F1) {
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    CRepCodeLookup dlg(this);
    dlg.searchText = TextOf(*this);
    dlg.repList = repList;
    if (dlg.DoModal() != IDOK) return;
    SetWindowText(dlg.searchText);
    Notify(*this, WM_LOOKUP_REP_PICKED, static_cast<WPARAM>(GetDlgCtrlID()));
}

// ---- CMyEditRefNumLookup --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMyEditRefNumLookup, COXMaskedEdit)

BEGIN_MESSAGE_MAP(CMyEditRefNumLookup, COXMaskedEdit)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CMyEditRefNumLookup::CMyEditRefNumLookup() {
    // The mask is fixed when the box is constructed. With no document at that moment it is the one
    // for an empty firm code and conversion type 0, and a later change of either does not reach
    // this box.
    const CSettlementDoc* doc = GetSettlementDoc();
    const ReferenceMask mask =
        parties::RefNumLookupMask(doc ? doc->GetFirmCode(false) : CString(), doc ? doc->m_conversionType : 0);
    SetPromptSymbol(mask.prompt);
    SetMask(mask.mask);
}

CMyEditRefNumLookup::~CMyEditRefNumLookup() = default;

void CMyEditRefNumLookup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar != VK_F1) {
        COXMaskedEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    parties::RefNumChooser& chooser = parties::Chooser();
    if (!chooser) return;
    parties::RefNumChooserRequest request;
    request.owner = this;
    request.ledgerMode = ledgerMode;
    request.makeCurrent = makeCurrent;
    CString chosen;
    // A copy: the chooser may be replaced while it runs.
    const parties::RefNumChooser run = chooser;
    // A chooser that returns false leaves the text as it was, and the owner hears nothing.
    if (!run(request, chosen)) return;
    SetWindowText(chosen);
    Notify(*this, WM_LOOKUP_REFNUM_PICKED, 0);
}

// ---- CMyEditTaxCodeLookup -------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMyEditTaxCodeLookup, CEdit)

BEGIN_MESSAGE_MAP(CMyEditTaxCodeLookup, CEdit)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CMyEditTaxCodeLookup::CMyEditTaxCodeLookup() = default;
CMyEditTaxCodeLookup::~CMyEditTaxCodeLookup() = default;

void CMyEditTaxCodeLookup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar != VK_F1) {
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    CTaxCodeLookup dlg(this);
    dlg.searchText = TextOf(*this);
    if (dlg.DoModal() != IDOK) return;
    // Setting the text directly raises no WM_CHAR, so a picked code does not pass through the
    // filter in OnChar.
    SetWindowText(dlg.searchText);
    Notify(*this, WM_LOOKUP_TAXCODE_PICKED, 0);
}

// Filters typing against the document's tax codes, or against an empty list when there is no
// document. A result of 0 drops the character.
void CMyEditTaxCodeLookup::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    const CSettlementDoc* doc = GetSettlementDoc();
    const UINT ch = parties::FilterTaxCodeChar(nChar, doc ? doc->m_taxCodes : std::vector<CString>{});
    if (ch == 0) return;
    // MFC's OnChar hands on the message as it was received and ignores altered arguments, so it
    // serves only for an unchanged character. If the filter turns 'g' (103) into 'G' (71), the new
    // value has to go to DefWindowProc itself.
    if (ch == nChar) CEdit::OnChar(nChar, nRepCnt, nFlags);
    // The capital, so that a box without the upper-case style shows the code as stored.
    else DefWindowProc(WM_CHAR, ch, MAKELPARAM(nRepCnt, nFlags));
}

// ---- CMyEditModeLookup ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMyEditModeLookup, CEdit)

BEGIN_MESSAGE_MAP(CMyEditModeLookup, CEdit)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CMyEditModeLookup::CMyEditModeLookup() = default;
CMyEditModeLookup::~CMyEditModeLookup() = default;

void CMyEditModeLookup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar != VK_F1) {
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    CModeLookup dlg(this);
    // The empty test also protects searchText[0] below, which needs at least one character.
    if (dlg.DoModal() != IDOK || dlg.searchText.IsEmpty()) return;
    const CSettlementDoc* doc = GetSettlementDoc();
    // Only the first letter of the pick is stored, and only if it suits the document's acting
    // code. Otherwise, or with no document, the box keeps its text; the owner is not notified in
    // either case.
    if (doc && parties::ModeLetterSuits(doc->GetActingCode(), dlg.searchText[0])) SetWindowText(dlg.searchText.Left(1));
}

// ---- CTrapKeyEditBox ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTrapKeyEditBox, CEdit)

BEGIN_MESSAGE_MAP(CTrapKeyEditBox, CEdit)
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CTrapKeyEditBox::CTrapKeyEditBox() = default;
CTrapKeyEditBox::~CTrapKeyEditBox() = default;

// Swallows key-downs such as Delete and the arrows. Typed characters arrive separately as WM_CHAR,
// which this class does not map, so they still reach the edit control.
void CTrapKeyEditBox::OnKeyDown(UINT, UINT, UINT) {}

// The base class runs first so that the control has the focus before its selection is changed. The
// selection is then collapsed to its start: 4 to 9 becomes a caret at 4.
void CTrapKeyEditBox::OnSetFocus(CWnd* pOldWnd) {
    CEdit::OnSetFocus(pOldWnd);
    int start = 0, end = 0;
    GetSel(start, end);
    SetSel(start, start);  // scrolls the caret into view
}
