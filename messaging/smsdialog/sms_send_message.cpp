// The Send Message and Additional dialogs.
#include "messaging/smsdialog/sms_send_message.h"

#include "messaging/smsdialog/sms_report_record.h"

using namespace smsdialog;

CNorvaSmsApp::CNorvaSmsApp() : CWinApp(_T("smsdialog")) {}

namespace {

// The text shown for a mobile number or address: without trailing white space; empty
// when it is blank.
CString shown(CString value) {
    // The parameter is a copy, so the entry keeps its blanks: "0400111222  " is shown as
    // "0400111222" but goes back to the caller as passed.
    value.TrimRight();
    return value;
}

}  // namespace

// ---- Additional ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CAdditionalAddresses, CDialog)

CAdditionalAddresses::CAdditionalAddresses(CWnd* pParent) : CDialog(IDD, pParent) {}

// Runs in both directions: at start-up it attaches the buttons and fills the fields, and on OK the
// base class runs it again to read the three texts back.
void CAdditionalAddresses::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, kIdcMobile, m_strMobile);
    DDX_Text(pDX, kIdcRecipient, m_strRecipient);
    DDX_Text(pDX, kIdcEmail, m_strEmail);
}

BOOL CAdditionalAddresses::OnInitDialog() {
    // The base call comes first because its data exchange attaches the buttons that get their
    // pictures next.
    CDialog::OnInitDialog();
    m_btnOk.SetBitmap(CSize(16, 16), kIdbTick);
    m_btnCancel.SetBitmap(CSize(16, 16), kIdbCross);
    return TRUE;
}

// ---- Send Message -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSmsSendMessage, CDialog)

BEGIN_MESSAGE_MAP(CSmsSendMessage, CDialog)
    ON_BN_CLICKED(kIdcAddRecipient, OnAddRecipient)
    ON_BN_CLICKED(kIdcSelect, OnSelect)
    ON_EN_CHANGE(kIdcMessage, OnMessageChange)
END_MESSAGE_MAP()

CSmsSendMessage::CSmsSendMessage(int smsType, CWnd* pParent) : CDialog(IDD, pParent), m_nSmsType(smsType) {}

// The message box is bound twice: as a control for work while the dialog is open, and as
// m_strMessage, which receives the text when Send is accepted.
void CSmsSendMessage::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcGrid, m_wndGrid);
    DDX_Control(pDX, kIdcPredefined, m_cbPredefined);
    DDX_Control(pDX, kIdcMessage, m_edMessage);
    DDX_Control(pDX, kIdcChars, m_lblChars);
    DDX_Control(pDX, IDOK, m_btnSend);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kIdcAddRecipient, m_btnAddRecipient);
    DDX_Control(pDX, kIdcSelect, m_btnSelect);
    DDX_Text(pDX, kIdcMessage, m_strMessage);
    DDX_CBIndex(pDX, kIdcPredefined, m_nPredefined);
    DDX_Check(pDX, kIdcDisplayAddress, m_nDisplayAddress);
}

BOOL CSmsSendMessage::OnInitDialog() {
    CDialog::OnInitDialog();

    // The control sorts as it fills, so the first text selected below is the first in sorted
    // order, not the first passed.
    for (INT_PTR i = 0; i < m_arrPredefined.GetSize(); ++i) m_cbPredefined.AddString(m_arrPredefined[i]);
    if (m_cbPredefined.GetCount() > 0) {
        m_cbPredefined.SetCurSel(0);
    } else {
        // With nothing to choose from, both the list and its button are switched off.
        m_cbPredefined.EnableWindow(FALSE);
        m_btnSelect.EnableWindow(FALSE);
    }

    // Each column's number is also the cell it shows, so these must match the order in which
    // CSmsReportRecord adds its cells.
    m_wndGrid.AddColumn(new CXTPReportColumn(kCellType, _T("Type"), 70));
    CXTPReportColumn* name = m_wndGrid.AddColumn(new CXTPReportColumn(kCellName, _T("Name"), 250));
    m_wndGrid.AddColumn(new CXTPReportColumn(kCellSend, _T("Send"), 40, FALSE))->EnableResize(FALSE);

    // Counts each recipient, also one without send rows, so the number stays equal to the list
    // position that OnOK looks up.
    int index = 0;
    for (POSITION pos = m_listRecipients.GetHeadPosition(); pos;) AddRows(m_listRecipients.GetNext(pos), index++);
    m_wndGrid.Populate();
    name->SetAlignment(xtpColumnTextLeft | xtpColumnTextWordBreak);

    m_btnSend.SetBitmap(CSize(16, 16), kIdbTick);
    m_btnCancel.SetBitmap(CSize(16, 16), kIdbCross);
    m_btnAddRecipient.SetBitmap(CSize(16, 16), kIdbPlus);
    m_btnSelect.SetBitmap(CSize(16, 16), kIdbMagnifier);
    return TRUE;
}

void CSmsSendMessage::AddRows(const CSmsEntry& entry, int index) {
    const auto i = static_cast<DWORD_PTR>(index);
    // The channel 0 equals kChannelSms but has no effect here: a recipient row has no check cell,
    // and its type is not empty.
    m_wndGrid.AddRecord(new CSmsReportRecord(entry.m_strType, entry.m_strName, i, 0, false));
    const CString mobile = shown(entry.m_strMobile);
    if (!mobile.IsEmpty())
        m_wndGrid.AddRecord(new CSmsReportRecord(_T(""), _T("SMS: ") + mobile, i, kChannelSms, true));
    const CString email = shown(entry.m_strEmail);
    if (!email.IsEmpty())
        m_wndGrid.AddRecord(new CSmsReportRecord(_T(""), _T("Email: ") + email, i, kChannelEmail, true));
}

void CSmsSendMessage::OnAddRecipient() {
    CAdditionalAddresses dlg(this);
    // Cancel leaves both the grid and the list as they were.
    if (dlg.DoModal() != IDOK) return;
    CSmsEntry entry;
    entry.m_strType = _T("Additional");
    entry.m_strName = dlg.m_strRecipient;
    entry.m_strMobile = dlg.m_strMobile;
    entry.m_strEmail = dlg.m_strEmail;
    // The count is taken before AddTail, so it is the new entry's position: with two entries in
    // the list the new one gets 2. Swapping the two steps would make its rows point one past the
    // end.
    AddRows(entry, static_cast<int>(m_listRecipients.GetCount()));
    m_listRecipients.AddTail(entry);
    m_wndGrid.Populate();
}

void CSmsSendMessage::OnSelect() {
    const int sel = m_cbPredefined.GetCurSel();
    if (sel < 0) return;
    CString predefined, current;
    m_cbPredefined.GetLBText(sel, predefined);
    m_edMessage.GetWindowText(current);
    CString text;
    // The first text goes in as it is; later ones follow a CR LF pair, the line break an edit
    // control shows.
    if (current.IsEmpty()) text = predefined;
    else text.Format(_T("%s\r\n%s"), (LPCTSTR)current, (LPCTSTR)predefined);
    m_edMessage.SetWindowText(text);
    const int end = m_edMessage.GetWindowTextLength();
    m_edMessage.SetSel(end, end);  // scrolls the caret into view
    // Needed here because a multiline edit control sends no EN_CHANGE when its text is set by
    // SetWindowText.
    UpdateCharCount();
}

void CSmsSendMessage::OnMessageChange() { UpdateCharCount(); }

void CSmsSendMessage::UpdateCharCount() {
    CString label;
    // A line break counts as two characters, CR and LF.
    label.Format(_T("Chars: %d"), m_edMessage.GetWindowTextLength());
    m_lblChars.SetWindowText(label);
}

void CSmsSendMessage::OnOK() {
    CString check;
    m_edMessage.GetWindowText(check);
    // Only this copy is trimmed; the text handed back keeps its trailing blanks. Returning without
    // the base call keeps the dialog open.
    check.TrimRight();
    if (check.IsEmpty()) {
        AfxMessageBox(_T("No Message Specified"), MB_OK);
        return;
    }
    // The records keep the order they were added in, whatever the rows' sort.
    CXTPReportRecords* records = m_wndGrid.GetRecords();
    for (int r = 0; r < records->GetCount(); ++r) {
        CXTPReportRecord* record = records->GetAt(r);
        CXTPReportRecordItem* type = record->GetItem(kCellType);
        CXTPReportRecordItem* name = record->GetItem(kCellName);
        CXTPReportRecordItem* send = record->GetItem(kCellSend);
        // Recipient rows drop out here, as they have no check cell.
        if (!type || !name || !send || !send->IsChecked()) continue;
        if (!type->GetCaption(nullptr).IsEmpty()) continue;  // a recipient row
        // Goes by the position stored in the row, so sorting the grid can't move a tick to another
        // recipient.
        POSITION pos = m_listRecipients.FindIndex(static_cast<INT_PTR>(type->GetItemData()));
        if (!pos) continue;
        CSmsEntry& entry = m_listRecipients.GetAt(pos);
        if (name->GetItemData() == kChannelSms) entry.m_nSendSms = 1;
        else if (name->GetItemData() == kChannelEmail) entry.m_nSendEmail = 1;
    }
    // Comes last: the base call reads m_strMessage and m_nDisplayAddress from the controls and
    // ends the dialog with IDOK, after which the export copies the results.
    CDialog::OnOK();
}
