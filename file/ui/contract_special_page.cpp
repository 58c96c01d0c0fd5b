// The Special Conditions pages of the Contract Details sheet: see contract_finance_pages.h.
#include "file/ui/contract_finance_pages.h"

#include "core/date_text.h"
#include "core/settlement_doc.h"
#include "core/text_helpers.h"
#include "file/ui/contract_sheet.h"

using namespace contract;

namespace {

// Conditions shown by one page. It is also the offset of the second page into the record's array
// and into the numbers of its captions.
constexpr int kSlots = 5;
// CONVTYPE of offices whose first two conditions are the inspections.
constexpr int kInspectionConversion = 1;

}  // namespace

IMPLEMENT_DYNAMIC(CSaleDetailsSpecial, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CSaleDetailsSpecial, CNewPropertyPage)
END_MESSAGE_MAP()

CSaleDetailsSpecial::CSaleDetailsSpecial(bool secondInstance)
    : CNewPropertyPage((contract::RegisterResources(), kDialogSpecialPage)), m_bSecondInstance(secondInstance) {}
CSaleDetailsSpecial::~CSaleDetailsSpecial() = default;

// The cast is unchecked, so this page may only be added to a CSalesDetailsSheet.
CSalesDetailsSheet& CSaleDetailsSpecial::Sheet() const {
    return *static_cast<CSalesDetailsSheet*>(GetPropertySheet());
}
ContractDetailsRecord& CSaleDetailsSpecial::Record() const { return Sheet().m_record; }
// Maps a slot of this page, 0 to 4, to the shared record: slot 2 is special[2] on the first page
// and special[7] on the second. The slot is not range-checked.
ContractSpecialCondition& CSaleDetailsSpecial::Condition(int slot) const {
    return Record().special[(m_bSecondInstance ? kSlots : 0) + slot];
}

// Exchanges directly with the sheet's record, with no copy held by the page, so a save pass that
// fails part way has already stored the slots before it.
void CSaleDetailsSpecial::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    for (int j = 0; j < kSlots; ++j) {
        const SpecialIds id = SpecialSlot(j);
        ContractSpecialCondition& c = Condition(j);
        DDX_Control(pDX, id.description, m_descriptionBoxes[j]);
        DDX_Control(pDX, id.responsible, m_responsibleLists[j]);
        DDX_Text(pDX, id.description, c.description);
        // Each length or range check has to follow the transfer of its own field, because MFC
        // returns the focus to the control last exchanged when a check fails.
        DDV_MaxChars(pDX, c.description, kSpecialDescriptionLength);
        DDX_Text(pDX, id.complyDate, c.complyDate);
        DDV_MaxChars(pDX, c.complyDate, 10);
        // Exact, so that a typed name that merely begins like an entry stays as typed.
        DDX_CBStringExact(pDX, id.responsible, c.listText);
        DDX_Check(pDX, id.subject, c.subject);
        DDX_Text(pDX, id.days, c.days);
        DDV_MinMaxInt(pDX, c.days, 0, 99);
    }
}

BOOL CSaleDetailsSpecial::OnInitDialog() {
    CSalesDetailsSheet& sheet = Sheet();
    // The lists are filled before the base's data exchange shows their texts.
    for (int j = 0; j < kSlots; ++j) {
        // Fetched by id because m_responsibleLists is not attached until the base's first data
        // exchange.
        CComboBox* list = static_cast<CComboBox*>(GetDlgItem(SpecialSlot(j).responsible));
        if (!list) continue;
        list->AddString("Buyer");
        list->AddString("Seller");
        if (!sheet.m_buyerNames.IsEmpty()) list->AddString(sheet.m_buyerNames);
        if (!sheet.m_sellerNames.IsEmpty()) list->AddString(sheet.m_sellerNames);
    }
    CNewPropertyPage::OnInitDialog();
    if (m_bSecondInstance) {
        for (int j = 0; j < kSlots; ++j) {
            CString label;
            // Slot 0 becomes "Special Cond. 6" and slot 4 "Special Cond. 10".
            label.Format("Special Cond. %d", j + 1 + kSlots);
            SetDlgItemText(SpecialSlot(j).label, label);
        }
    } else if (sheet.Session().m_conversionType == kInspectionConversion) {
        SetDlgItemText(SpecialSlot(0).label, "Timber Pest Inspection");
        SetDlgItemText(SpecialSlot(1).label, "Building Inspection Report");
    }
    for (int j = 0; j < kSlots; ++j) {
        // The date boxes take no part in DoDataExchange; they are set up and attached by id here,
        // once the dialog's controls exist.
        CFPSDateTimeCtrl& box = m_dateBoxes[j];
        box.SetDropButton(TRUE);
        box.SetParseKind(2);
        box.SetFormat("%d/%m/%Y");
        box.AttachToDlgItem(this, SpecialSlot(j).complyDate);
        m_descriptionBoxes[j].listMode = 6;  // "Special Conditions List"
    }
    return TRUE;
}

BOOL CSaleDetailsSpecial::OnKillActive() {
    // Stores the raw text of every slot first; the loop then replaces each date with its parsed
    // form. A failed exchange keeps the page active.
    if (!UpdateData(TRUE)) return FALSE;
    for (int j = 0; j < kSlots; ++j) {
        CFPSDateTimeCtrl& box = m_dateBoxes[j];
        CString& member = Condition(j).complyDate;
        CString typed;
        box.GetWindowText(typed);
        // Starts at 0 so that a date counts as read only if the parser says so.
        int read = 0;
        const CString date = box.ParseTypedDate(typed, &read);
        if (read && IsValidDateText(date, 1)) {
            member = date;
            // Shows the parsed form, so box and record hold the same text.
            box.SetWindowText(date);
            continue;
        }
        // The first bad date ends the loop: its box gets the focus and FALSE keeps the user on the
        // page. Slots before it keep their parsed dates.
        AfxMessageBox("Not a valid Latest Comply Date", MB_OK);
        box.SetFocus();
        box.SetWindowText(member);
        return FALSE;
    }
    return CNewPropertyPage::OnKillActive();
}
