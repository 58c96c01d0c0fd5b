// The Property Details sheet: see property_sheet.h.
#include "file/ui/property_sheet.h"

#include "core/installation.h"
#include "core/settlement_doc.h"
#include "core/user_message.h"
#include "file/ui/file_resources.h"

// Gathers three pages behind one OK. The pages' controls are read into their members,
// RunPropertyDetailsOk judges those members, and the base class ends the sheet only when that call
// reports closed. A refusal leaves the sheet up, with the focus on the box it names.
// EditPropertyDetails must fill the members before DoModal, because the pages show them as their
// windows are created.
IMPLEMENT_DYNAMIC(CAddNewPropSheet, CNewPropertySheet)

BEGIN_MESSAGE_MAP(CAddNewPropSheet, CNewPropertySheet)
END_MESSAGE_MAP()

CAddNewPropSheet::CAddNewPropSheet(CWnd* pParent) : CNewPropertySheet("Property Details", pParent) {
    file::RegisterResources();
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_details);
    AddPage(&m_reps);
    AddPage(&m_business);
    m_details.m_pSheet = m_reps.m_pSheet = m_business.m_pSheet = this;
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(xtpListBoxOffice2007);
    SetNavigator(navigator);
}

CAddNewPropSheet::~CAddNewPropSheet() = default;

void CAddNewPropSheet::SetNewFile(bool newFile) { m_details.m_bNewFile = m_reps.m_bNewFile = newFile; }

BOOL CAddNewPropSheet::OnInitDialog() {
    CNewPropertySheet::OnInitDialog();
    m_pCancelButton = GetDlgItem(IDCANCEL);
    return TRUE;
}

BOOL CAddNewPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    // OK is this sheet's own: the base's OK would end the sheet whatever the checks said.
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
        m_bDone = false;
        OnOK();
        return TRUE;
    }
    return CNewPropertySheet::OnCommand(wParam, lParam);
}

void CAddNewPropSheet::OnOK() {
    // A page that was not opened has no window, so its members keep the values they were given. A
    // failed exchange ends OK before RunPropertyDetailsOk is reached.
    for (CNewPropertyPage* page : {static_cast<CNewPropertyPage*>(&m_details), static_cast<CNewPropertyPage*>(&m_reps),
                                   static_cast<CNewPropertyPage*>(&m_business)})
        if (page->GetSafeHwnd() && !page->UpdateData(TRUE)) return;
    const PropertyOkResult result = RunPropertyDetailsOk(*GetSettlementDoc(), Members(), m_bUpdateDenied);
    if (!result.closed) {
        // The box needs its page's window, so page 0, the details, is brought up first; if that
        // switch is refused, the focus stays where it is.
        if (result.focus != PropertyBox::None && SetActivePage(0)) m_details.FocusBox(result.focus);
        return;
    }
    m_bDone = true;
    CNewPropertySheet::OnOK();
}

void CAddNewPropSheet::OnCancel() {
    if (InstallationOptionsFor(GetSettlementDoc()->GetFirmCode(false)).ConfirmNewFileCancel &&
        ShowMessageBox("Are you sure you wish to cancel?", MB_YESNO) != IDYES)
        return;
    CNewPropertySheet::OnCancel();
}

int EditPropertyDetails(CSettlementDoc& doc, bool updateDenied) {
    CAddNewPropSheet sheet;
    sheet.SetNewFile(false);
    sheet.m_bUpdateDenied = updateDenied;
    if (LoadPropertyDetails(doc, sheet.Members()) != 0) return -1;
    return int(sheet.DoModal());
}
