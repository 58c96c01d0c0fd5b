// The scan dialog: see scan_dialog.h.
#include "documents/ui/scan_dialog.h"

#include "controls/button_images.h"
#include "core/installation.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "documents/scan_document.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"

#include <mutex>

namespace documents {

namespace {

// Runs a scan and files the result, as often as the user likes while the dialog is open. The
// filing controls start disabled, and only a successful scan in OnStartScanning enables them. The
// two radio handlers keep the reference box and the conveyancer list from being usable together.
// OnOK files under the typed reference and disables itself until the next scan. The combo boxes
// are filled once, from tables, when the dialog opens.
constexpr int kScanFileTable = 90;

}  // namespace

// WS_GROUP on the file radio starts the group that DDX_Radio counts from, so the conveyancer radio
// must stay after it. CBS_SORT puts the entries of both combo boxes in alphabetical order,
// whatever the order of the records.
void RegisterScanDialogResources() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        mfc::ui::DialogBuilder(kDialogScanDocument, "Scan Document", 0, 0, 260, 122)
            .Font("MS Shell Dlg", 8)
            .PushButton("&Start Scanning", kIdcStartScanning, 7, 7, 100, 18, WS_TABSTOP)
            .AutoRadioButton("Select Document &File", kIdcScanDocumentFile, 7, 36, 96, 10, WS_GROUP | WS_TABSTOP)
            .EditText(kIdcScanReference, 110, 34, 70, 12, ES_AUTOHSCROLL | WS_TABSTOP)
            .AutoRadioButton("Select Con&veyancer", kIdcScanConveyancer, 7, 54, 96, 10)
            .ComboBox(kIdcScanConveyancerList, 110, 52, 100, 120, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
            .LText("Document &Type", IDC_STATIC, 7, 74, 96, 8)
            .ComboBox(kIdcScanDocumentType, 110, 72, 143, 120, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
            .DefPushButton("OK", IDOK, 146, 101, 50, 14)
            .PushButton("Cancel", IDCANCEL, 203, 101, 50, 14)
            .Register();
    });
}

}  // namespace documents

using namespace documents;

IMPLEMENT_DYNAMIC(CScanDialog, CDialog)

BEGIN_MESSAGE_MAP(CScanDialog, CDialog)
    ON_BN_CLICKED(kIdcStartScanning, OnStartScanning)
    ON_BN_CLICKED(kIdcScanDocumentFile, OnSelectDocumentFile)
    ON_BN_CLICKED(kIdcScanConveyancer, OnSelectConveyancer)
END_MESSAGE_MAP()

CScanDialog::CScanDialog(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterScanDialogResources(), IDD), pParent), m_doc(doc) {}

void CScanDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcStartScanning, m_btnStart);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kIdcScanReference, m_referenceBox);
    DDX_Control(pDX, kIdcScanConveyancerList, m_conveyancers);
    DDX_Control(pDX, kIdcScanDocumentType, m_documentTypes);
    // The member holds the index within the group: 0 for the document file, 1 for the conveyancer
    // and -1 when neither is checked.
    DDX_Radio(pDX, kIdcScanDocumentFile, m_option);
    DDX_Text(pDX, kIdcScanReference, m_reference);
    DDX_CBString(pDX, kIdcScanConveyancerList, m_conveyancer);
    DDX_CBString(pDX, kIdcScanDocumentType, m_documentType);
}

BOOL CScanDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetButtonImage(&m_btnCancel, 13);
    SetButtonImage(&m_btnStart, kBitmapScanner);
    SetButtonImage(&m_btnOk, 28);
    // Comes after the base class call, when the controls exist. Until a scan succeeds the user can
    // only start one or cancel.
    DisableFilingControls();
    FillDocumentTypes();
    FillConveyancers();
    // Offers the current file's reference as the one to file under; the box becomes editable after
    // a scan.
    m_referenceBox.SetWindowText(m_doc.GetCurrentRefNumKey());
    return TRUE;
}

// The start button and Cancel are left out on purpose of the list, since they must work at every
// stage. IDOK is in it, so nothing can be filed before there is a scan.
void CScanDialog::DisableFilingControls() {
    for (int id : {kIdcScanConveyancer, kIdcScanDocumentFile, kIdcScanDocumentType, IDOK, kIdcScanConveyancerList,
                   kIdcScanReference})
        GetDlgItem(id)->EnableWindow(FALSE);
}

void CScanDialog::FillDocumentTypes() {
    TableHandle types;
    if (OpenTable(m_doc, types.Slot(), kScanFileTable, 0) == 1) {
        for (int rc = d4top(types.get()); rc == 0 && !d4eof(types.get()); rc = d4skip(types.get(), 1))
            if (!d4deleted(types.get())) m_documentTypes.AddString(FieldTextTrimmed(types.get(), "TEXTLINE"));
    }
    // Selects the first entry in sorted order, not the first record. With no entries the call
    // fails and the box stays blank.
    m_documentTypes.SetCurSel(0);
}

// Offers active users by name and, next to them, one entry for each team found among the listed
// users. For some firms only the current user's own team is listed.
void CScanDialog::FillConveyancers() {
    CString team = m_doc.GetUserTeam();
    // The table's team names are trimmed when read, so this one must be too, or padding would make
    // equal names differ.
    team.TrimRight();
    const bool teamOnly = FirmSelectsTeamConveyancerList(m_doc.GetFirmCode(false));
    TableHandle users;
    if (OpenTable(m_doc, users.Slot(), kUsersTable, 0) == 1) {
        for (int rc = d4top(users.get()); rc == 0 && !d4eof(users.get()); rc = d4skip(users.get(), 1)) {
            if (d4deleted(users.get())) continue;
            FIELD4* inactive = d4field(users.get(), "INACTIVE");
            // A table without this field counts every user as active.
            if (inactive && f4true(inactive)) continue;
            const CString name = FieldTextTrimmed(users.get(), "USERNAME");
            // Also protects the next line, which reads the last character and needs at least one.
            if (name.IsEmpty()) continue;
            const char last = name[name.GetLength() - 1];
            // Names ending in an asterisk or a digit from 1 to 9 are left out: "Clerk*" and
            // "Clerk2" are skipped, while "Clerk0" stays.
            if (last == '*' || (last >= '1' && last <= '9')) continue;
            const CString userTeam = FieldTextTrimmed(users.get(), "USERTEAM");
            // Placed before the team entry is made, so with teamOnly set no other team's entry can
            // appear.
            if (teamOnly && userTeam != team) continue;
            m_conveyancers.AddString(name);
            if (userTeam.IsEmpty()) continue;
            const CString teamEntry = "Team - " + userTeam;
            // The search from -1 covers the whole list, so a team with five members still gets a
            // single entry.
            if (m_conveyancers.FindStringExact(-1, teamEntry) == CB_ERR) m_conveyancers.AddString(teamEntry);
        }
    }
    // Matches by the beginning of the entry and ignores case. When nothing matches, the selection
    // stays as it was.
    m_conveyancers.SelectString(-1, m_doc.GetUserName(false));
}

void CScanDialog::OnStartScanning() {
    // Controls enabled by an earlier scan are shut again, so a scan that now fails or is given up
    // leaves nothing to confirm.
    DisableFilingControls();
    const ScanOutcome outcome = RunScanner(m_doc);
    switch (outcome.kind) {
        case ScanOutcome::Kind::Scanned:
            // The conveyancer radio is not among these, so a finished scan is filed by its
            // reference. The reference box is enabled by the handler called next.
            for (int id : {kIdcScanDocumentFile, kIdcScanDocumentType, IDOK}) GetDlgItem(id)->EnableWindow(TRUE);
            OnSelectDocumentFile();
            break;
        case ScanOutcome::Kind::NotLoaded:
            MessageBox(outcome.message, _T("Error"), MB_ICONWARNING | MB_OK);
            break;
        case ScanOutcome::Kind::Failed:
            AfxMessageBox(outcome.message);
            break;
        // These outcomes show no message; the filing controls just stay disabled and the user may
        // start again.
        case ScanOutcome::Kind::Abandoned:
        case ScanOutcome::Kind::NoExport:
            break;
    }
}

// Sets both radios itself because OnStartScanning also calls it directly, without a click that
// would have switched them.
void CScanDialog::OnSelectDocumentFile() {
    CheckDlgButton(kIdcScanConveyancer, BST_UNCHECKED);
    m_conveyancers.EnableWindow(FALSE);
    CheckDlgButton(kIdcScanDocumentFile, BST_CHECKED);
    m_referenceBox.EnableWindow(TRUE);
}

void CScanDialog::OnSelectConveyancer() {
    CheckDlgButton(kIdcScanConveyancer, BST_CHECKED);
    m_conveyancers.EnableWindow(TRUE);
    CheckDlgButton(kIdcScanDocumentFile, BST_UNCHECKED);
    m_referenceBox.EnableWindow(FALSE);
}

// Does not call the base class, which would close the dialog. That also means no data exchange
// runs here, so the reference and type are read straight from the controls.
void CScanDialog::OnOK() {
    // The dialog stays open: several scans may be filed in one sitting.
    if (IsDlgButtonChecked(kIdcScanDocumentFile) == BST_CHECKED) {
        CString reference, type;
        m_referenceBox.GetWindowText(reference);
        m_documentTypes.GetWindowText(type);
        const ScanFilingResult filed = FileScannedDocument(m_doc, reference, type);
        // The result may carry both texts; the information is then shown before the error.
        if (!filed.info.IsEmpty()) AfxMessageBox(filed.info);
        if (!filed.error.IsEmpty()) AfxMessageBox(filed.error);
    }
    // One OK belongs to one scan. The button comes back when OnStartScanning has a new one, so
    // pressing it twice cannot file the same scan again.
    m_btnOk.EnableWindow(FALSE);
}
