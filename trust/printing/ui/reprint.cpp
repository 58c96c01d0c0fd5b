// Reprinting cheques and receipts: see reprint.h.
#include "trust/printing/ui/reprint.h"

#include "controls/button_images.h"
#include "core/file_lock.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace trust {

namespace {

// A modal dialog takes a kind and a starting number, and ResetPrintFlags clears PRINTFLAG on the
// matching log rows. OnOK reads the number, asks for confirmation and reports the count, while the
// table work itself touches no window. That work has two passes: a relation collects record
// numbers from the master table, then each one is checked against the slave table and written
// under its own lock. Both passes use the document's shared engine, so its error code is cleared
// and its lock attempts are put back along the way.
constexpr int kFlagLockAttempts = 2;
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// A live row of the NUMBER tag with `number` that `qualifies`.
template <class Qualifies>
bool HasLiveNumbered(DATA4* table, long number, const Qualifies& qualifies) {
    // Several rows can carry one number, so the seek goes on through equal keys until a row passes
    // or the key changes.
    for (int rc = d4seekDouble(table, double(number)); rc == r4success; rc = d4seekNextDouble(table, double(number)))
        if (!d4deleted(table) && qualifies()) return true;
    return false;
}

CString NoneChangedText(int kind) {
    CString text;
    text.Format("No %s Print Flags changed", ReprintKindWord(kind));
    return text;
}

}  // namespace

const char* ReprintKindWord(int kind) { return kind == kReprintReceipts ? "Receipts" : "Cheques"; }

// Text with no leading digits gives 0, which OnOK takes as no starting number; "1200x" gives 1200.
// strtol leaves errno alone on success, so it is cleared first to make the ERANGE test meaningful.
long ReprintNumberOf(const CString& text) {
    errno = 0;
    const long value = std::strtol(text.GetString(), nullptr, 10);
    return errno == ERANGE ? 0 : value;
}

int ResetPrintFlags(CSettlementDoc& doc, int kind, long from) {
    const bool cheques = kind != kReprintReceipts;
    DATA4* master = nullptr;
    DATA4* slave = nullptr;
    if (OpenTable(doc, &master, cheques ? kLchequeTable : kLreceiptTable, 0) != 1) return -1;
    INDEX4* index = nullptr;
    if (OpenTable(doc, &slave, cheques ? kUchequeTable : kUreceiptTable, 0) != 1 ||
        OpenIndex(doc, slave, &index, cheques ? kUchequeNumIndex : kUreceiptNumIndex) != 1) {
        if (slave) d4close(slave);
        d4close(master);
        return -1;
    }
    CString query;
    if (cheques)
        query.Format("PRINTFLAG .AND. FIRSTFLAG .AND. .NOT. EFTCHQ .AND. NUMBER >= %ld .AND. .NOT. DELETED()", from);
    else
        query.Format("PRINTFLAG .AND. FIRSTFLAG .AND. NUMBER >= %ld", from);
    // The printed rows first, then each one reset: the flag written is part of the query.
    std::vector<std::pair<long, long>> printed;  // record, number
    RELATE4* relation = relate4init(master);
    if (relation && relate4querySet(relation, query) == 0)
        for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1))
            printed.emplace_back(d4recNo(master), std::lround(FieldDouble(master, "NUMBER")));
    // The 0 leaves the data files open, as the second pass still needs master.
    if (relation) relate4free(relation, 0);
    CODE4* c4 = doc.m_engine;
    // The engine refuses further work while its error code is negative, so a failed query must not
    // block the seeks and locks below.
    if (error4code(c4) < 0) error4set(c4, 0);

    const int savedAttempts = c4->lockAttempts;
    c4->lockAttempts = kFlagLockAttempts;
    int count = 0;
    for (const auto& [record, number] : printed) {
        // An electronic payment numbered alike is no cheque left to print.
        const bool unpresented =
            HasLiveNumbered(slave, number, [&] { return !cheques || !FieldTrue(slave, "EFTCHQ"); });
        // If cheque 1200 has only a deleted row and an EFTCHQ row in the slave table, it is
        // skipped; a receipt needs just one live row.
        if (!unpresented) continue;
        if (d4lock(master, record) != r4success) {
            error4set(c4, 0);
            continue;
        }
        // Going to the record after locking it reads its current contents, so the write does not
        // put back stale fields.
        if (d4go(master, record) != r4success) {
            error4set(c4, 0);
            d4unlock(master);
            continue;
        }
        SetFieldTrue(master, "PRINTFLAG", false);
        // Unlocking flushes the changed record, so a failure here means the flag may not be on
        // disk and the row is not counted.
        if (d4unlock(master) != r4success) {
            error4set(c4, 0);
            continue;
        }
        ++count;
    }
    c4->lockAttempts = savedAttempts;
    d4close(slave);
    d4close(master);
    return count;
}

// The constructor calls this before handing IDD to CDialog, so the template is registered in time;
// later dialogs find it done.
void RegisterReprintResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        mfc::ui::DialogBuilder(CReprintCheques::IDD, "Reprint Cheques/Receipts", 0, 0, 200, 82)
            .Font("MS Shell Dlg", 8)
            .LText("&Reprint Type", IDC_STATIC, 7, 9, 70, 8)
            .ComboBox(kIdcReprintKind, 80, 7, 110, 60, kDropList)
            .LText("Cheque Number", kIdcReprintNumberLabel, 7, 29, 70, 8)
            .EditText(kIdcReprintNumber, 80, 27, 60, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .DefPushButton("OK", IDOK, 86, 58, 50, 14)
            .PushButton("Cancel", IDCANCEL, 143, 58, 50, 14)
            .Register();
    });
}

}  // namespace trust

using namespace trust;

BEGIN_MESSAGE_MAP(CReprintCheques, CDialog)
    ON_CBN_SELCHANGE(kIdcReprintKind, OnKindChanged)
END_MESSAGE_MAP()

CReprintCheques::CReprintCheques(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterReprintResources(), IDD), pParent), m_doc(doc) {}

void CReprintCheques::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kIdcReprintKind, m_kind);
    DDX_Text(pDX, kIdcReprintNumber, m_number);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CReprintCheques::OnInitDialog() {
    if (CWnd* kinds = GetDlgItem(kIdcReprintKind)) {
        kinds->SendMessage(CB_ADDSTRING, 0, LPARAM("Cheques"));
        kinds->SendMessage(CB_ADDSTRING, 0, LPARAM("Receipts"));
    }
    // The base call moves m_kind into the combo box, so both strings must already be there, in the
    // order of ReprintKind.
    CDialog::OnInitDialog();
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    if (ReadTrustLock(m_doc)) {
        ShowMessageBox(kTrustLockedMessage, MB_OK);
        EndDialog(IDCANCEL);
    }
    return TRUE;
}

void CReprintCheques::OnKindChanged() {
    // m_kind still holds the previous choice until the controls are read back.
    UpdateData(TRUE);
    SetDlgItemText(kIdcReprintNumberLabel, m_kind == kReprintReceipts ? "Receipt Number" : "Cheque Number");
}

void CReprintCheques::OnOK() {
    UpdateData(TRUE);
    const long from = ReprintNumberOf(m_number);
    const char* word = ReprintKindWord(m_kind);
    CString text = NoneChangedText(m_kind);
    // The "No ... changed" text stands for a zero number, a declined question, a count of 0 and
    // the -1 of a failed open.
    if (from != 0) {
        CString question;
        question.Format("Are you sure you wish to Reset the %s Print flag from %ld onwards?", word, from);
        if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            const int count = ResetPrintFlags(m_doc, m_kind, from);
            if (count > 0) text.Format("Reset the Print Flag on %d %s", count, word);
        }
    }
    ShowMessageBox(text, MB_OK);
    CDialog::OnOK();
}
