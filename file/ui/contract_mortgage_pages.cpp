// The Mortgages, Encumbrance (Withdraw) and Encumbrance (Remain) pages of the Contract
// Details sheet: see contract_finance_pages.h.
#include "file/ui/contract_finance_pages.h"

#include "core/money.h"
#include "core/settlement_doc.h"
#include "core/text_helpers.h"
#include "file/contract_finance_rules.h"
#include "file/ui/contract_sheet.h"

using namespace contract;

// A mode is kept as its position in this array: DDX_CBIndex moves that index between the list and
// ContractEncumbrance::mode. Moving or inserting an entry would therefore give existing numbers a
// new meaning, for example 2 is now Memorial. Position 0, the blank, means no encumbrance, and
// OnModeKillFocus clears the block for it.
const char* const contract::kEncumbranceModes[6] = {" ", "Caveat", "Memorial", "Warrant", "Fi-Fa", "PSSO"};

namespace {

// The mortgage controls have 32 consecutive ids, 1938 to 1969, as four blocks of eight. The
// handlers rely on this to find the block: id 1955 gives (1955 - 1938) / 8 = 2, the third block.
// The name boxes have to lie outside this range, because the first matching message map entry wins
// and OnBlockKillFocus stands before OnNameKillFocus.
constexpr int kFirstMortgageId = 1938;
constexpr int kLastMortgageId = 1969;
constexpr int kMortgageStep = 8;
// The same scheme with seven ids to a block: 1506 to 1533 is 28 ids for four blocks, and id 1520
// gives 14 / 7 = 2, the third block.
constexpr int kFirstEncumbranceId = 1506;
constexpr int kLastEncumbranceId = 1533;
constexpr int kEncumbranceStep = 7;

// The fee, GST and fee with GST of a block split under the tax letter and put back; the
// block's tax code changes only when the split replaced an inclusive code.
template <class Block>
double SplitBlockFee(Block& b, const CString& officeGstCode, const CString& letter) {
    // Mortgages and encumbrances can share this code because both types name their fee members
    // alike. The split works on a copy, and the results are copied back into the block below.
    DischargeFee fee{b.fee, b.feeGst, b.feeWithGst, letter};
    const double net = SplitDischargeFee(fee, officeGstCode);
    b.fee = fee.fee;
    b.feeGst = fee.gst;
    b.feeWithGst = fee.feeWithGst;
    // The comparison is with the letter passed in, not with the block's own code. An empty code
    // arrives here as a blank from TaxLetter, and that substitution alone must not be written back
    // as a change.
    if (fee.taxCode != letter) b.feeTaxCode = fee.taxCode;
    return net;
}

// The tax letter of a block: its code, or a blank for none.
CString TaxLetter(const CString& code) { return code.IsEmpty() ? CString(" ") : code; }

}  // namespace

// ---- CSalesDetailsPage3 -----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSalesDetailsPage3, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CSalesDetailsPage3, CNewPropertyPage)
    ON_CONTROL_RANGE(EN_SETFOCUS, kFirstMortgageId, kLastMortgageId, OnBlockSetFocus)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kFirstMortgageId, kLastMortgageId, OnBlockKillFocus)
    ON_CONTROL_RANGE(EN_KILLFOCUS, MortgageBlock(0).name, MortgageBlock(3).name, OnNameKillFocus)
END_MESSAGE_MAP()

CSalesDetailsPage3::CSalesDetailsPage3() : CNewPropertyPage((contract::RegisterResources(), kDialogMortgagesPage)) {}
CSalesDetailsPage3::~CSalesDetailsPage3() = default;

// The cast is unchecked, so this page can be hosted by a CSalesDetailsSheet and by no other sheet,
// and it has no sheet to return until it has been added to one.
CSalesDetailsSheet& CSalesDetailsPage3::Sheet() const { return *static_cast<CSalesDetailsSheet*>(GetPropertySheet()); }
ContractDetailsRecord& CSalesDetailsPage3::Record() const { return Sheet().m_record; }

// The boxes are bound straight to the sheet's record, with no copy in the page. UpdateData(TRUE)
// therefore overwrites the record from the screen and UpdateData(FALSE) the screen from the
// record, which is why the handlers read first, change the record, then write back. A change made
// to the record before the reading call would be lost.
void CSalesDetailsPage3::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    ContractDetailsRecord& r = Record();
    for (int k = 0; k < 4; ++k) {
        const MortgageIds id = MortgageBlock(k);
        ContractMortgage& m = r.mortgages[k];
        DDX_Control(pDX, id.code, m_codeBoxes[k]);
        DDX_Control(pDX, id.name, m_nameBoxes[k]);
        DDX_Control(pDX, id.agent, m_agentBoxes[k]);
        DDX_Control(pDX, id.amount, m_amountBoxes[k]);
        DDX_Control(pDX, id.fee, m_feeBoxes[k]);
        DDX_Control(pDX, id.gst, m_gstBoxes[k]);
        DDX_Control(pDX, id.feeWithGst, m_feeWithGstBoxes[k]);
        DDX_Control(pDX, id.taxCode, m_taxCodeBoxes[k]);
        DDX_Text(pDX, id.code, m.code);
        DDX_Text(pDX, id.name, m.name);
        DDX_Text(pDX, id.number, m.number);
        DDX_Text(pDX, id.reference, m.reference);
        DDX_Text(pDX, id.amount, m.amount);
        DDX_Text(pDX, id.agent, m.agent);
        DDX_Text(pDX, id.fee, m.fee);
        DDX_Text(pDX, id.taxCode, m.feeTaxCode);
        // MFC applies this check to the control exchanged last, so it has to follow the tax code's
        // DDX_Text directly. When the page is filled it also limits typing to one character.
        DDV_MaxChars(pDX, m.feeTaxCode, 1);
        DDX_Text(pDX, id.gst, m.feeGst);
        DDX_Text(pDX, id.feeWithGst, m.feeWithGst);
    }
}

// The base call comes first because it runs the first data exchange, which attaches the box
// members and fills them. Names found afterwards go into the boxes alone; the record receives them
// at the next UpdateData(TRUE).
BOOL CSalesDetailsPage3::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    for (int k = 0; k < 4; ++k) {
        m_agentBoxes[k].listMode = 1;  // "Cheque Names List"
        m_nameBoxes[k].listMode = 3;   // "Receipt Names List"
        m_codeBoxes[k].classLetters = "B";
        m_codeBoxes[k].searchByCode = true;
    }
    // A name the company table knows replaces the stored one; a code it no longer knows
    // keeps the stored name.
    const ContractDetailsRecord& r = Record();
    // With four blank codes there is nothing to look up, so the method leaves before a
    // CompanyNameLookup is made.
    bool anyCode = false;
    for (const ContractMortgage& m : r.mortgages) anyCode = anyCode || !TrimBoth(m.code).IsEmpty();
    if (!anyCode) return TRUE;
    CompanyNameLookup companies(Sheet().Session());
    for (int k = 0; k < 4; ++k) {
        const CString& code = r.mortgages[k].code;
        CString name;
        if (!TrimBoth(code).IsEmpty() && companies.Find("B", code, name)) SetDlgItemText(MortgageBlock(k).name, name);
    }
    return TRUE;
}

// The flag goes up before the base call because closing the sheet takes the focus from a box. The
// kill-focus handlers test it and then leave the record alone.
void CSalesDetailsPage3::OnCancel() {
    m_bCancelling = true;
    CNewPropertyPage::OnCancel();
}

// Remembers the code as it was on entry, so that CodeLeft can tell a changed code from one merely
// tabbed through.
void CSalesDetailsPage3::OnBlockSetFocus(UINT id) {
    const int k = (int(id) - kFirstMortgageId) / kMortgageStep;
    if (int(id) == MortgageBlock(k).code) GetDlgItemText(id, m_codeOnFocus[k]);
}

// One handler serves the whole id range and passes the block number on. Ids with no branch here,
// such as the amount, need no work when they are left.
void CSalesDetailsPage3::OnBlockKillFocus(UINT id) {
    if (m_bCancelling) return;
    const int k = (int(id) - kFirstMortgageId) / kMortgageStep;
    const MortgageIds ids = MortgageBlock(k);
    if (int(id) == ids.code) CodeLeft(k);
    else if (int(id) == ids.agent) AgentLeft(k);
    else if (int(id) == ids.fee) FeeLeft(k);
    else if (int(id) == ids.taxCode) TaxCodeLeft(k);
}

void CSalesDetailsPage3::CodeLeft(int k) {
    const MortgageIds ids = MortgageBlock(k);
    CString code;
    GetDlgItemText(ids.code, code);
    // An unchanged code keeps a name the user has typed over the company's. A blank code also
    // leaves the name as it is.
    if (TrimBoth(code).IsEmpty() || code == m_codeOnFocus[k]) return;
    // The old name is cleared before the lookup, so a code that is not found leaves an empty name
    // and not the name of the previous company.
    SetDlgItemText(ids.name, "");
    CompanyNameLookup companies(Sheet().Session());
    CString name;
    if (companies.Find("B", code, name)) SetDlgItemText(ids.name, name);
}

void CSalesDetailsPage3::OnNameKillFocus(UINT id) {
    if (m_bCancelling) return;
    // The subtraction gives 0 to 3 only while the four name ids are consecutive, unlike the other
    // ids, which are spread over the blocks.
    const int k = int(id) - MortgageBlock(0).name;
    UpdateData(TRUE);
    ContractMortgage& m = Record().mortgages[k];
    m.name = TrimTrailing(m.name);
    if (!m.name.IsEmpty()) {
        m.name = ProperCaseName(m.name, false);
    } else {
        // A blank name means that there is no mortgage, so the rest of the block is reset with it.
        // The code is left standing.
        m.agent.Empty();
        m.amount = m.fee = m.feeGst = m.feeWithGst = "0.00";
        m.feeTaxCode = " ";
        m.number.Empty();
        m.reference.Empty();
    }
    UpdateData(FALSE);
}

void CSalesDetailsPage3::AgentLeft(int k) {
    UpdateData(TRUE);
    ContractMortgage& m = Record().mortgages[k];
    m.agent = TrimTrailing(m.agent);
    // An agent left blank defaults to the mortgage's name, so clearing the box brings the name
    // back.
    if (m.agent.IsEmpty()) m.agent = m.name;
    m.agent = ProperCaseName(m.agent, false);
    UpdateData(FALSE);
}

void CSalesDetailsPage3::FeeLeft(int k) {
    UpdateData(TRUE);
    ContractMortgage& m = Record().mortgages[k];
    m.name = ProperCaseName(TrimTrailing(m.name), false);
    m.agent = TrimTrailing(m.agent);
    const CString letter = TaxLetter(m.feeTaxCode);
    if (m.agent.IsEmpty()) m.agent = m.name;
    m.agent = ProperCaseName(m.agent, false);
    // The test comes after the split, which may itself have set a new tax code: a fee of zero ends
    // with a blank code whatever the split chose. The agent stays, whereas the encumbrance page
    // empties it.
    if (AmountsEqual(SplitBlockFee(m, Sheet().m_defaultGstCode, letter), 0)) m.feeTaxCode = " ";
    UpdateData(FALSE);
}

void CSalesDetailsPage3::TaxCodeLeft(int k) {
    UpdateData(TRUE);
    ContractMortgage& m = Record().mortgages[k];
    // A new tax letter splits the fee again at once. Unlike FeeLeft, this leaves the typed code in
    // place even when the fee is zero.
    SplitBlockFee(m, Sheet().m_defaultGstCode, TaxLetter(m.feeTaxCode));
    UpdateData(FALSE);
}

// ---- CSalesDetailsPage4 -----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSalesDetailsPage4, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CSalesDetailsPage4, CNewPropertyPage)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kFirstEncumbranceId, kLastEncumbranceId, OnBlockKillFocus)
    ON_CONTROL_RANGE(CBN_KILLFOCUS, kFirstEncumbranceId, kLastEncumbranceId, OnModeKillFocus)
    ON_CONTROL_RANGE(EN_KILLFOCUS, EncumbranceBlock(0).name, EncumbranceBlock(3).name, OnNameKillFocus)
END_MESSAGE_MAP()

namespace {

// The one definition of an empty encumbrance, used when the mode is blank, when the name is blank
// and when a fee is left with no name. A member added to the block and missed here would survive
// all three.
void ClearEncumbrance(ContractEncumbrance& e) {
    e.name.Empty();
    e.agent.Empty();
    e.amount = e.fee = e.feeGst = e.feeWithGst = "0.00";
    e.feeTaxCode = " ";
    e.mode = 0;
    e.number.Empty();
}

}  // namespace

CSalesDetailsPage4::CSalesDetailsPage4() : CNewPropertyPage((contract::RegisterResources(), kDialogWithdrawPage)) {}
CSalesDetailsPage4::~CSalesDetailsPage4() = default;

CSalesDetailsSheet& CSalesDetailsPage4::Sheet() const { return *static_cast<CSalesDetailsSheet*>(GetPropertySheet()); }
ContractDetailsRecord& CSalesDetailsPage4::Record() const { return Sheet().m_record; }

void CSalesDetailsPage4::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    ContractDetailsRecord& r = Record();
    for (int k = 0; k < 4; ++k) {
        const EncumbranceIds id = EncumbranceBlock(k);
        ContractEncumbrance& e = r.encumbrances[k];
        DDX_Control(pDX, id.name, m_nameBoxes[k]);
        DDX_Control(pDX, id.agent, m_agentBoxes[k]);
        DDX_Control(pDX, id.amount, m_amountBoxes[k]);
        DDX_Control(pDX, id.fee, m_feeBoxes[k]);
        DDX_Control(pDX, id.gst, m_gstBoxes[k]);
        DDX_Control(pDX, id.feeWithGst, m_feeWithGstBoxes[k]);
        DDX_Control(pDX, id.taxCode, m_taxCodeBoxes[k]);
        DDX_Control(pDX, id.mode, m_modeLists[k]);
        DDX_Text(pDX, id.name, e.name);
        DDX_Text(pDX, id.number, e.number);
        // With nothing selected DDX_CBIndex delivers -1, which is why OnModeKillFocus tests for
        // zero or less.
        DDX_CBIndex(pDX, id.mode, e.mode);
        DDX_Text(pDX, id.amount, e.amount);
        DDX_Text(pDX, id.agent, e.agent);
        DDX_Text(pDX, id.fee, e.fee);
        DDX_Text(pDX, id.taxCode, e.feeTaxCode);
        DDV_MaxChars(pDX, e.feeTaxCode, 1);
        DDX_Text(pDX, id.gst, e.feeGst);
        DDX_Text(pDX, id.feeWithGst, e.feeWithGst);
    }
}

BOOL CSalesDetailsPage4::OnInitDialog() {
    // The lists are filled before the base call because its data exchange selects the stored mode
    // by index, and an index cannot be selected in a list that is still empty.
    for (int k = 0; k < 4; ++k)
        if (CComboBox* modes = static_cast<CComboBox*>(GetDlgItem(EncumbranceBlock(k).mode)))
            for (const char* mode : kEncumbranceModes) modes->AddString(mode);
    CNewPropertyPage::OnInitDialog();
    for (int k = 0; k < 4; ++k) {
        m_nameBoxes[k].listMode = 1;   // "Cheque Names List"
        m_agentBoxes[k].listMode = 3;  // "Receipt Names List"
    }
    return TRUE;
}

void CSalesDetailsPage4::OnCancel() {
    m_bCancelling = true;
    CNewPropertyPage::OnCancel();
}

void CSalesDetailsPage4::OnBlockKillFocus(UINT id) {
    if (m_bCancelling) return;
    const int k = (int(id) - kFirstEncumbranceId) / kEncumbranceStep;
    const EncumbranceIds ids = EncumbranceBlock(k);
    if (int(id) == ids.agent) AgentLeft(k);
    else if (int(id) == ids.fee) FeeLeft(k);
    else if (int(id) == ids.taxCode) TaxCodeLeft(k);
}

void CSalesDetailsPage4::OnModeKillFocus(UINT id) {
    if (m_bCancelling) return;
    const int k = (int(id) - kFirstEncumbranceId) / kEncumbranceStep;
    // The map sends every combo notification in the id range here, so a control that is not its
    // block's mode list is turned away.
    if (int(id) != EncumbranceBlock(k).mode) return;
    UpdateData(TRUE);
    ContractEncumbrance& e = Record().encumbrances[k];
    // Choosing the blank mode discards the name, agent, number and amounts of the block too, not
    // just the mode.
    if (e.mode <= 0) ClearEncumbrance(e);
    UpdateData(FALSE);
}

void CSalesDetailsPage4::OnNameKillFocus(UINT id) {
    if (m_bCancelling) return;
    const int k = int(id) - EncumbranceBlock(0).name;
    UpdateData(TRUE);
    ContractEncumbrance& e = Record().encumbrances[k];
    e.name = TrimTrailing(e.name);
    if (!e.name.IsEmpty()) e.name = ProperCaseName(e.name, false);
    else ClearEncumbrance(e);
    UpdateData(FALSE);
}

void CSalesDetailsPage4::AgentLeft(int k) {
    UpdateData(TRUE);
    ContractEncumbrance& e = Record().encumbrances[k];
    e.agent = TrimTrailing(e.agent);
    if (e.agent.IsEmpty()) e.agent = e.name;
    e.agent = ProperCaseName(e.agent, false);
    UpdateData(FALSE);
}

void CSalesDetailsPage4::FeeLeft(int k) {
    UpdateData(TRUE);
    ContractEncumbrance& e = Record().encumbrances[k];
    e.name = TrimTrailing(e.name);
    // Without a name there is no encumbrance to charge for, so a fee typed into such a block is
    // wiped together with the rest.
    if (e.name.IsEmpty()) {
        ClearEncumbrance(e);
    } else {
        e.name = ProperCaseName(e.name, false);
        e.agent = TrimTrailing(e.agent);
        const CString letter = TaxLetter(e.feeTaxCode);
        if (e.agent.IsEmpty()) e.agent = e.name;
        e.agent = ProperCaseName(e.agent, false);
        if (AmountsEqual(SplitBlockFee(e, Sheet().m_defaultGstCode, letter), 0)) {
            e.feeTaxCode = " ";
            // The agent may have been filled from the name a few lines above; with a zero fee
            // nobody is to be paid, so it is emptied again.
            e.agent.Empty();
        }
    }
    UpdateData(FALSE);
}

void CSalesDetailsPage4::TaxCodeLeft(int k) {
    UpdateData(TRUE);
    ContractEncumbrance& e = Record().encumbrances[k];
    SplitBlockFee(e, Sheet().m_defaultGstCode, TaxLetter(e.feeTaxCode));
    UpdateData(FALSE);
}

// ---- CSalesDetails7 ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSalesDetails7, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CSalesDetails7, CNewPropertyPage)
END_MESSAGE_MAP()

CSalesDetails7::CSalesDetails7() : CNewPropertyPage((contract::RegisterResources(), kDialogRemainPage)) {}
CSalesDetails7::~CSalesDetails7() = default;

ContractDetailsRecord& CSalesDetails7::Record() const {
    return static_cast<CSalesDetailsSheet*>(GetPropertySheet())->m_record;
}

// Line i of the page is control kIdcRemainFirstLine + i and element i of the record's array, so
// the twenty ids must stay consecutive and in screen order.
void CSalesDetails7::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    ContractDetailsRecord& r = Record();
    for (int i = 0; i < 20; ++i) {
        DDX_Control(pDX, kIdcRemainFirstLine + i, m_lineBoxes[i]);
        DDX_Text(pDX, kIdcRemainFirstLine + i, r.remainingEncumbrances[i]);
        DDV_MaxChars(pDX, r.remainingEncumbrances[i], kRemainLineLength);
    }
}

BOOL CSalesDetails7::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    for (CMyEditBoxPC& line : m_lineBoxes) line.listMode = 8;  // "Title Encumbrances List"
    return TRUE;
}
