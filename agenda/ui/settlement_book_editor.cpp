// The booking editor: see settlement_book_editor.h.
#include "agenda/ui/settlement_book_editor.h"

#include "agenda/agenda_entry.h"
#include "agenda/settlement_book_entry.h"
#include "agenda/ui/settlement_book_resources.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/xbase/xbase.h"

namespace {

using namespace agenda::booking;

// Edits one settlement booking: reference, mode, parties, date, times, location and notes. Typing
// or picking a reference leads to OnReferenceChanged, which looks the file up, fills the members
// and writes them to the controls with UpdateData(FALSE). The m_puttingBack flag is raised around
// the dialog's own data exchanges, so that the edit notifications they cause are not taken for
// typing. OnOK checks the date, reads the controls back and asks for confirmation when the file is
// still conditional; the dialog itself stores nothing in a table.
constexpr int kReceiptNamesList = 3;

CString NowText(const char* format) { return CTime::GetCurrentTime().Format(format); }

// The text of a masked time box: "" while nothing is typed into it.
CString TimeText(const COXMaskedEdit& box) {
    if (box.IsInputEmpty()) return "";
    CString text;
    box.GetWindowText(text);
    return text;
}

}  // namespace

// ---- CSettlementReferenceBox ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSettlementReferenceBox, CMyEditRefNumLookup)

BEGIN_MESSAGE_MAP(CSettlementReferenceBox, CMyEditRefNumLookup)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CString CSettlementReferenceBox::Reference() const {
    // Before the box has a window, or while its mask is empty, the reference is an empty string
    // and not the mask's blanks.
    if (!GetSafeHwnd() || IsInputEmpty()) return "";
    CString text;
    GetWindowText(text);
    text.MakeUpper();
    return text;
}

void CSettlementReferenceBox::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Letters are raised before the mask sees them: 'b' is 98 - 97 + 65 = 66, 'B'. Reference()
    // raises the text again, which covers text that did not come through the keyboard.
    if (nChar >= 'a' && nChar <= 'z') nChar = nChar - 'a' + 'A';
    CMyEditRefNumLookup::OnChar(nChar, nRepCnt, nFlags);
}

void CSettlementReferenceBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // F1 does not reach the base class while the box is read-only, the state OnInitDialog sets
    // when a booking is being edited.
    if (nChar == VK_F1 && (GetStyle() & ES_READONLY)) return;
    CMyEditRefNumLookup::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---- CSettlementDateEdit --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSettlementDateEdit, CDialog)
    ON_EN_CHANGE(kReference, OnReferenceEdited)
    ON_MESSAGE(WM_LOOKUP_REFNUM_PICKED, OnReferencePicked)
    ON_EN_KILLFOCUS(kConveyancer, OnKillFocusConveyancer)
    ON_EN_KILLFOCUS(kSeller, OnKillFocusSeller)
    ON_EN_KILLFOCUS(kBuyer, OnKillFocusBuyer)
END_MESSAGE_MAP()

CSettlementDateEdit::CSettlementDateEdit(CWnd* pParent)
    : CDialog((agenda::RegisterSettlementBookResources(), IDD), pParent) {
    // Before the boxes get their windows, so the first data exchange meets the masks.
    m_startBox.SetMask("##:##");
    m_endBox.SetMask("##:##");
    m_locationBox.listMode = kReceiptNamesList;
}

void CSettlementDateEdit::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kReference, m_referenceBox);
    DDX_Control(pDX, kMode, m_modeBox);
    DDX_Control(pDX, kStart, m_startBox);
    DDX_Control(pDX, kEnd, m_endBox);
    DDX_Control(pDX, kLocation, m_locationBox);
    // This function runs at each exchange, so the count test keeps the modes from being added
    // twice. They must be in the list before DDX_CBIndex below can select one.
    if (m_modeBox.GetCount() == 0)
        for (const char* mode : {"Settlement", "Payout", "Collect"}) m_modeBox.AddString(mode);
    if (pDX->m_bSaveAndValidate) {
        // The masked boxes are read through helpers and not DDX_Text, so an untouched mask arrives
        // as an empty string.
        m_reference = m_referenceBox.Reference();
        m_start = TimeText(m_startBox);
        m_end = TimeText(m_endBox);
    } else {
        // Only a different reference is written: rewriting the same text would move the caret
        // of a box being typed into.
        if (m_referenceBox.Reference() != m_reference) m_referenceBox.SetWindowText(m_reference);
        m_startBox.SetWindowText(m_start);
        m_endBox.SetWindowText(m_end);
    }
    DDX_Text(pDX, kConveyancer, m_conveyancer);
    DDX_CBIndex(pDX, kMode, m_modeIndex);
    DDX_Text(pDX, kSeller, m_seller);
    DDX_Text(pDX, kBuyer, m_buyer);
    DDX_Text(pDX, kDate, m_date);
    DDX_Text(pDX, kLocation, m_location);
    DDX_Text(pDX, kNote1, m_note1);
    DDX_Text(pDX, kNote2, m_note2);
    DDX_Check(pDX, kBuyerConfirmed, m_buyerConfirmed);
    DDX_Check(pDX, kSellerConfirmed, m_sellerConfirmed);
}

BOOL CSettlementDateEdit::OnInitDialog() {
    // The first exchange writes the reference into its box, which sends a change notification; the
    // flag makes OnReferenceEdited ignore it.
    m_puttingBack = true;
    CDialog::OnInitDialog();
    m_puttingBack = false;
    m_dateBox.SetDropButton(TRUE);
    m_dateBox.AttachToDlgItem(this, kDate);
    m_dateBox.SetParseKind(2);
    // Indexes 1 and 2 are "Payout" and "Collect" in the order DoDataExchange adds them. The marker
    // takes the place of the party's name in the box.
    if (m_modeIndex == 1) SetDlgItemText(kBuyer, "** Payout **");
    if (m_modeIndex == 2) SetDlgItemText(kSeller, "** Collect **");
    if (m_editing) {
        m_referenceBox.SetReadOnly(TRUE);
        GetDlgItem(kConveyancer)->SetFocus();
        // FALSE tells Windows that the focus has been set here; with TRUE it would go to the first
        // control in the tab order.
        return FALSE;
    }
    return TRUE;
}

void CSettlementDateEdit::OnReferenceEdited() {
    if (!m_puttingBack) OnReferenceChanged();
}

LRESULT CSettlementDateEdit::OnReferencePicked(WPARAM, LPARAM) {
    OnReferenceChanged();
    return 0;
}

void CSettlementDateEdit::OnReferenceChanged() {
    const CString text = m_referenceBox.Reference();
    // Typing and picking can both report the same text. Once the first has been handled
    // m_reference matches, and the second stops here without overwriting the other boxes.
    if (text == m_reference) return;
    CSettlementDoc* doc = GetSettlementDoc();
    TableHandle props;
    if (doc && OpenIndexedTable(*doc, props, kPropsTable, agenda::kSettbookPropsRefIndex)) {
        const CString key = agenda::AgendaKey(text);
        // Three cases follow. An empty reference clears the booking's texts, an unknown one is
        // kept with blank parties, and a known one takes its names from props and its location
        // from conds.
        if (text.IsEmpty()) {
            m_reference.Empty();
            for (CString* value : {&m_conveyancer, &m_seller, &m_buyer, &m_location, &m_note1, &m_note2, &m_start, &m_end})
                value->Empty();
            m_modeIndex = 0;
        } else if (d4seek(props.get(), key) != r4success) {
            m_reference = text;
            // Start and end both begin at the current time, for example 14:05 and 14:05, for the
            // user to adjust.
            m_start = m_end = NowText("%H:%M");
            m_modeIndex = 0;
            for (CString* value : {&m_location, &m_note1, &m_note2, &m_seller, &m_buyer}) value->Empty();
        } else {
            m_reference = text;
            m_start = m_end = NowText("%H:%M");
            m_conveyancer = FieldTextTrimmed(props.get(), "CONVEY");
            m_seller = FieldTextTrimmed(props.get(), "VENDOR");
            m_buyer = FieldTextTrimmed(props.get(), "PURCHASER");
            TableHandle conds;
            if (OpenIndexedTable(*doc, conds, kCondsTable, agenda::kSettbookCondsRefIndex) &&
                d4seek(conds.get(), key) == r4success)
                m_location = FieldTextTrimmed(conds.get(), "FINNAME");
        }
        props.Close();
    }
    m_puttingBack = true;
    // Writes the members to the controls, the reference included when it differs from the box. If
    // props could not be opened m_reference was not changed, so the box goes back to the former
    // reference.
    UpdateData(FALSE);
    m_puttingBack = false;
}

void CSettlementDateEdit::OnKillFocusConveyancer() { OnKillFocusName(kConveyancer); }
void CSettlementDateEdit::OnKillFocusSeller() { OnKillFocusName(kSeller); }
void CSettlementDateEdit::OnKillFocusBuyer() { OnKillFocusName(kBuyer); }

void CSettlementDateEdit::OnKillFocusName(int id) {
    CString text;
    GetDlgItemText(id, text);
    const CString proper = ProperCaseName(text, false);
    // Writing only a changed name spares the box a needless update and change notification.
    if (proper != text) SetDlgItemText(id, proper);
}

void CSettlementDateEdit::OnOK() {
    // Going through text without a time drops the hour, so a booking for today entered in the
    // afternoon does not count as earlier than today.
    const int64_t today = TextDateToTime(NowText("%d/%m/%Y"));
    CString text;
    m_dateBox.GetWindowText(text);
    int ok = 0;
    m_dateBox.ParseTypedDate(text, &ok);
    // An unreadable date is replaced by today's and the dialog stays open, so the user can check
    // it before pressing OK again.
    if (!ok) {
        AfxMessageBox("Invalid date", MB_OK);
        m_dateBox.SetWindowText(NowText("%d/%m/%Y"));
        m_dateBox.SetFocus();
        return;
    }
    if (int64_t(m_dateBox.GetDateBoxValue()) < today &&
        AfxMessageBox("You have entered a date earlier than today!\nDo you wish to continue?",
                      MB_YESNO | MB_ICONWARNING) != IDYES) {
        m_dateBox.SetFocus();
        return;
    }
    // The members are filled only after the date has been accepted; the conditions check below
    // needs the fresh m_reference.
    m_puttingBack = true;
    UpdateData(TRUE);
    m_puttingBack = false;

    CSettlementDoc* doc = GetSettlementDoc();
    CString reference = m_reference;
    // Trim changes the string it is called on, so the test works on a copy and m_reference keeps
    // its text.
    if (doc && !reference.Trim().IsEmpty()) {
        TableHandle conds;
        if (OpenIndexedTable(*doc, conds, kCondsTable, agenda::kSettbookCondsRefIndex) &&
            d4seek(conds.get(), agenda::AgendaKey(m_reference)) == r4success) {
            const bool finance = FieldTrue(conds.get(), "SubFinance");
            const bool sale = FieldTrue(conds.get(), "SubSale");
            const bool special = FieldTrue(conds.get(), "SubSpecial");
            if (finance || sale || special) {
                CString question = "File is Still Conditional upon";
                if (finance) question += " Finance,";
                if (sale) question += " Subject Sale,";
                if (special) question += " Special Conds,";
                // Each part ends in a comma, so the last one is cut: "upon Finance, Subject Sale,"
                // becomes "upon Finance, Subject Sale".
                question.Delete(question.GetLength() - 1);
                CString tail;
                tail.Format("\nRecord Settlement Booking for File %s", m_reference.GetString());
                // Any answer but Yes returns to the open dialog with the entries kept.
                if (AfxMessageBox(question + tail, MB_YESNO) != IDYES) return;
            }
        }
    }
    // EndDialog is called directly because CDialog::OnOK would run UpdateData(TRUE) a second time.
    EndDialog(IDOK);
}
