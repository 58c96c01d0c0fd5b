// The statement and cheque-split templates dialog: see statement_templates.h.
#include "calc/ui/statement_templates.h"

#include "controls/button_images.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/file_dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"
#include "shell/handler_pattern.h"

#include <memory>
#include <mutex>

// Lets the user pick five template file names and keeps them in the first record of the setup
// table. One row index ties together the field, label, box and browse button. Opening the dialog
// reads the names, browsing changes only the box on screen, and OK writes all five. The table is
// opened separately for reading and for saving, and is locked only during the save.
const char* const CStatementChqSplits::kFields[kTemplates] = {"SELL_STAT", "BUY_STAT", "AGENTSTAT", "LENDSPLIT",
                                                              "AGENTSPLIT"};

namespace {

constexpr int kNameWidth = 100;
const char* const kLabels[CStatementChqSplits::kTemplates] = {"Seller Statement", "Buyer Statement",
                                                              "Buyers Agent Statement", "Lender Cheque Split",
                                                              "Sett Agent Cheque Split"};

void RegisterTemplate() {
    // The constructor calls this before the base class gets the dialog id, so the template exists
    // by the time it is needed.
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        using D = CStatementChqSplits;
        mfc::ui::DialogBuilder b(D::IDD, "Statement and Cheque Splits", 0, 0, 330, 128);
        b.Font("MS Shell Dlg", 8);
        // Rows are 18 units apart, the last at 82, above the buttons at 104. The boxes are
        // read-only, so a name can change only through its browse button.
        for (int i = 0; i < D::kTemplates; ++i) {
            const int y = 10 + 18 * i;
            b.LText(kLabels[i], IDC_STATIC, 10, y + 2, 90, 8)
                .EditText(D::kBoxes[i], 102, y, 196, 12, ES_AUTOHSCROLL | ES_READONLY)
                .PushButton("...", D::kBrowseButtons[i], 302, y, 18, 12);
        }
        b.DefPushButton("OK", IDOK, 210, 104, 52, 16).PushButton("Cancel", IDCANCEL, 268, 104, 52, 16).Register();
    });
}

}  // namespace

BEGIN_MESSAGE_MAP(CStatementChqSplits, CDialog)
    ON_BN_CLICKED(2462, OnBrowseSeller)
    ON_BN_CLICKED(1210, OnBrowseBuyer)
    ON_BN_CLICKED(1057, OnBrowseAgent)
    ON_BN_CLICKED(1790, OnBrowseLender)
    ON_BN_CLICKED(1050, OnBrowseSettAgent)
END_MESSAGE_MAP()

CStatementChqSplits::CStatementChqSplits(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterTemplate(), IDD), pParent), m_doc(doc) {}

void CStatementChqSplits::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kTemplates; ++i) DDX_Control(pDX, kBoxes[i], m_boxes[i]);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CStatementChqSplits::OnInitDialog() {
    CDialog::OnInitDialog();
    // The base call has run the exchange that attaches both button members, so they can take their
    // pictures now.
    SetDialogButtonImages(&m_btnCancel, &m_btnOk);
    TableHandle setup;
    // If the table can't be opened the boxes stay empty and the dialog still appears.
    if (OpenTable(m_doc, setup.Slot(), kSetupTable, 0) == 1) {
        d4top(setup.get());
        for (int i = 0; i < kTemplates; ++i) m_boxes[i].SetWindowText(FieldTextTrimmed(setup.get(), kFields[i]));
    }
    return TRUE;
}

// The numbers are positions in kFields; 3, for example, is LENDSPLIT.
void CStatementChqSplits::OnBrowseSeller() { OnBrowseTemplate(0); }
void CStatementChqSplits::OnBrowseBuyer() { OnBrowseTemplate(1); }
void CStatementChqSplits::OnBrowseAgent() { OnBrowseTemplate(2); }
void CStatementChqSplits::OnBrowseLender() { OnBrowseTemplate(3); }
void CStatementChqSplits::OnBrowseSettAgent() { OnBrowseTemplate(4); }

void CStatementChqSplits::OnBrowseTemplate(int index) {
    CFileDialog dialog(TRUE, "dot", "*.dot", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       "Word Templates Files (*.dot)|*.dot|All Files (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK) return;
    // Keeps the file name and extension but drops the folder. Nothing is stored until OK.
    m_boxes[index].SetWindowText(dialog.GetFileName());
}

void CStatementChqSplits::OnOK() {
    CString names[kTemplates];
    // All names are collected and cut to 100 characters before the table is touched.
    for (int i = 0; i < kTemplates; ++i) {
        m_boxes[i].GetWindowText(names[i]);
        names[i] = names[i].Left(kNameWidth);
    }
    TableHandle setup;
    if (OpenTable(m_doc, setup.Slot(), kSetupTable, 0) != 1) {
        // Without the table the dialog still closes as if accepted, with nothing saved.
        EndDialog(IDOK);
        return;
    }
    DATA4* t = setup.get();
    // The lock comes before the record is read and changed, so no other workstation can write
    // between the two steps.
    if (d4lockAll(t) != 0) {
        // Clears the engine's error code, which would otherwise still be set when the user tries
        // again.
        error4set(d4code(t), 0);
        // The user still has the names on screen and may try again.
        ShowInUseMessage({"Statement and Cheque Splits"});
        return;
    }
    // Only the setup record may take the names.
    const int rc = d4go(t, 1);
    // When the record can't be reached no field is set, but the lock is still released and the
    // dialog closes.
    if (rc != r4success) {
        ShowEngineError(rc, "go");
    } else {
        for (int i = 0; i < kTemplates; ++i) SetFieldText(t, kFields[i], names[i]);
    }
    d4unlock(t);
    EndDialog(IDOK);
}

namespace calc {

void RunStatementChqSplitsCommand(shell::CommandContext& ctx) {
    // Passes a way to make the dialog, not the dialog itself, so it is built only when the shared
    // command pattern asks for it.
    shell::RunListPattern(ctx, [&ctx] { return std::make_unique<shell::DialogSteps<CStatementChqSplits>>(ctx.Session()); });
}

}  // namespace calc
