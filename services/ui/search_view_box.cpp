// The view of a title search request: see search_view_box.h.
#include "services/ui/search_view_box.h"

#include "platform/mfc/ole_datetime.h"
#include "platform/mfc/ui/ddx.h"
#include "services/ui/search_form_ids.h"
#include "services/search_list.h"
#include "services/ui/search_request_box.h"

using namespace services;

namespace {

// Shows a request read-only and moves it on by changing m_request in memory. DoDataExchange only
// carries values to the controls; the button handlers write the dates, the cancelled mark and the
// edited fields into m_request and set m_changed for the caller. The dates decide which of Order
// and Received is offered. Editing runs the request form on a copy and takes its fields over only
// on OK.
CString DateAndTime(const CString& date, const CString& time) {
    CString shown;
    // The date is padded to twelve places, so a ten-character date is followed by two spaces and
    // then the time.
    shown.Format("%-12s%s", (LPCTSTR)date, (LPCTSTR)time);
    return shown;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSearchView, CDialog)
    ON_BN_CLICKED(kIdcOrder, OnOrder)
    ON_BN_CLICKED(kIdcReceived, OnReceived)
    ON_BN_CLICKED(kIdcCancelSearch, OnCancelSearch)
    ON_BN_CLICKED(kIdcViewEdit, OnEdit)
END_MESSAGE_MAP()

CSearchView::CSearchView(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterSearchForms(), IDD), pParent), m_doc(doc) {}

void CSearchView::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
    DDX_Control(pDX, kIdcViewEdit, m_btnEdit);
    DDX_Control(pDX, kIdcCancelSearch, m_btnCancelSearch);
    DDX_Control(pDX, kIdcReceived, m_btnReceived);
    DDX_Control(pDX, kIdcOrder, m_btnOrder);
    // Shown only: nothing is read back.
    if (pDX->m_bSaveAndValidate) return;
    // The reference is not const because the DDX functions take values they could also write to.
    SearchRequest& r = m_request;
    DDX_CBIndex(pDX, kIdcSearchType, r.type);
    DDX_Text(pDX, kIdcOrderedBy, r.orderedBy);
    DDX_Text(pDX, kIdcCompanyCode, r.code);
    DDX_SearchCompany(pDX, m_company);
    DDX_Text(pDX, kIdcNumberLabel, m_numberLabel);
    DDX_Text(pDX, kIdcNumber, r.number);
    int information = r.informationSupplied ? BST_CHECKED : BST_UNCHECKED;
    DDX_Check(pDX, kIdcInformationSupplied, information);
    DDX_Text(pDX, kIdcSearchAddress, r.address);
    DDX_Text(pDX, kIdcOwnerName, r.owner);
    DDX_Text(pDX, kIdcNotes1, r.line1);
    DDX_Text(pDX, kIdcNotes2, r.line2);
}

BOOL CSearchView::OnInitDialog() {
    auto* types = static_cast<CComboBox*>(GetDlgItem(kIdcSearchType));
    // The list is filled before the base call, whose first exchange selects the request's type in
    // it.
    for (const SearchTypeRow& row : kSearchTypes) types->AddString(row.item);
    CDialog::OnInitDialog();
    m_btnClose.SetBitmap(CSize(0, 0), 13);
    m_btnEdit.SetBitmap(CSize(0, 0), kImageEdit);
    m_btnCancelSearch.SetBitmap(CSize(0, 0), kImageDelete);
    m_btnReceived.SetBitmap(CSize(0, 0), kImageReceived);
    m_btnOrder.SetBitmap(CSize(0, 0), kImageSaveCsv);
    const SearchRequest& r = m_request;
    // The order of these three tests matters, as each later date overrides the buttons set by the
    // one before. A request with its requested and ordered dates first gets Order, then has it
    // replaced by Received; a received date hides both.
    if (!r.dateRequested.IsEmpty()) {
        SetDlgItemText(kIdcDateRequested, DateAndTime(r.dateRequested, r.timeRequested));
        Show(kIdcOrder, true);
        Show(kIdcReceived, false);
    }
    if (!r.dateOrdered.IsEmpty()) {
        SetDlgItemText(kIdcDateOrdered, DateAndTime(r.dateOrdered, r.timeOrdered));
        Show(kIdcOrder, false);
        Show(kIdcReceived, true);
    }
    if (!r.dateReceived.IsEmpty()) {
        SetDlgItemText(kIdcDateReceived, DateAndTime(r.dateReceived, r.timeReceived));
        Show(kIdcOrder, false);
        Show(kIdcReceived, false);
    }
    ShowCancelled();
    CenterWindow();
    // The fields are read-only: the focus starts on Close.
    GotoDlgCtrl(GetDlgItem(IDCANCEL));
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // first control that takes it.
    return FALSE;
}

void CSearchView::Show(int id, bool shown) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// Runs at opening and after each toggle, so the status line and the button's caption both follow
// m_request.cancelled.
void CSearchView::ShowCancelled() {
    SetDlgItemText(kIdcSearchStatus, m_request.cancelled ? "** Search Cancelled **" : "");
    SetDlgItemText(kIdcCancelSearch, m_request.cancelled ? "Recall Search" : "Cancel Search");
}

void CSearchView::OnOrder() {
    // The clock is read once, so the date and the time belong to the same moment even around
    // midnight.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    m_request.dateOrdered = now.Format("%d/%m/%Y");
    m_request.timeOrdered = now.Format("%H:%M:%S");
    SetDlgItemText(kIdcDateOrdered, DateAndTime(m_request.dateOrdered, m_request.timeOrdered));
    // Leaves the buttons as OnInitDialog would set them for a request that has an ordered date.
    Show(kIdcOrder, false);
    Show(kIdcReceived, true);
    m_changed = true;
}

void CSearchView::OnReceived() {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    m_request.dateReceived = now.Format("%d/%m/%Y");
    m_request.timeReceived = now.Format("%H:%M:%S");
    SetDlgItemText(kIdcDateReceived, DateAndTime(m_request.dateReceived, m_request.timeReceived));
    // Received is the last step, so neither button is offered any more.
    Show(kIdcOrder, false);
    Show(kIdcReceived, false);
    m_changed = true;
}

// One button cancels and recalls. The dates are not touched, so a recalled search is still at the
// step it had reached.
void CSearchView::OnCancelSearch() {
    m_request.cancelled = !m_request.cancelled;
    ShowCancelled();
    m_changed = true;
}

void CSearchView::OnEdit() {
    CSearchInformation form(m_doc, this);
    form.m_request = m_request;
    form.m_company = m_company;
    form.m_numberLabel = m_numberLabel;
    // As an existing request, the form keeps its type list disabled and fills in no defaults, so
    // m_file need not be passed.
    form.m_newRequest = false;
    if (form.DoModal() != IDOK) return;
    // The form's fields come back; the dates and the cancelled mark stay the view's.
    const SearchRequest& f = form.m_request;
    SearchRequest& r = m_request;
    // The reorder date and the fax and urgent marks have no control in this view, but they are
    // taken over as well so that the caller gets them.
    r.code = f.code;
    r.orderedBy = f.orderedBy;
    r.owner = f.owner;
    r.address = f.address;
    r.reorderDate = f.reorderDate;
    r.number = f.number;
    r.line1 = f.line1;
    r.line2 = f.line2;
    r.wantFax = f.wantFax;
    r.urgent = f.urgent;
    r.informationSupplied = f.informationSupplied;
    r.type = f.type;
    m_company = form.m_company;
    m_numberLabel = form.m_numberLabel;
    // Refreshes the fields only; the date boxes are not part of the exchange and keep their text.
    UpdateData(FALSE);
    // Set after any OK, even if no field differs.
    m_changed = true;
}
