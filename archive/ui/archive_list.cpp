// The Archive Search command's windows: see archive_list.h.
#include "archive/ui/archive_list.h"

#include "archive/ui/list_grid.h"

#include "archive/de_archive.h"
#include "controls/grid_report/list_dialogs.h"
#include "controls/wiz_browse_directory.h"
#include "core/db_connection.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/mfc/ui/ddx.h"
#include "shell/command_context.h"
#include "shell/handler_pattern.h"

namespace {

using namespace archive;

using namespace archive::ui;

// Lets the user search the archive index, look at one entry and de-archive it. OnInitDialog opens
// the index table that OnFind and OnDeArchive use later. OnFind puts the hits in m_hits and
// FillList redraws the grid from them; after that the focused row tells OnDisplay and OnDeArchive
// which entry to work on. LoadEntry must fill the entry sheet before it is shown, because the
// pages copy their texts into the boxes as they open. The order of the choices below counts: the
// chosen position is the field number given to SearchArchiveIndex.
const char* const kSearchChoices[] = {"Reference Number", "Conveyancer", "Property Address", "Buyer/Seller"};

}  // namespace

// ---- CArchiveListRecord -----------------------------------------------------------------------

IMPLEMENT_SERIAL(CArchiveListRecord, CXTPReportRecord, 0)

CArchiveListRecord::CArchiveListRecord(const CArchiveDataList& hit) {
    // FocusedReference takes the reference from item 0 and the disk number from the data of item
    // 1. The four items must stay in the column order set in CArchiveList::OnInitDialog, or the
    // headings and that lookup no longer fit.
    AddItem(new CXTPReportRecordItemText(hit.m_reference))->SetItemData(DWORD_PTR(hit.m_recordNumber));
    AddItem(new CXTPReportRecordItemText(hit.m_convey))->SetItemData(DWORD_PTR(hit.m_diskNumber));
    AddItem(new CXTPReportRecordItemText(hit.m_address));
    // The dash is added whatever the names hold: "A" and "B" give "A - B", two empty names give "
    // - ".
    AddItem(new CXTPReportRecordItemText(hit.m_vendor + " - " + hit.m_purchaser));
}

// ---- the entry sheet --------------------------------------------------------------------------

BOOL CArchiveEntryPage::OnInitDialog() {
    CNewPropertyPage::OnInitDialog();
    // An id without a box on this page is passed over and its text shows nowhere. With no texts
    // loaded, the boxes stay as the template made them.
    for (const auto& [id, text] : m_texts) {
        auto* box = static_cast<CEdit*>(GetDlgItem(id));
        if (!box) continue;
        box->SetWindowText(text);
        // Stored texts carry their padding: the start of each stays in view.
        box->SetSel(0, 0);
    }
    return TRUE;
}

IMPLEMENT_DYNAMIC(CArchiveEntrySheet, CNewPropertySheet)

CArchiveEntrySheet::CArchiveEntrySheet(CSettlementDoc& doc, CWnd* pParent)
    : CNewPropertySheet("Archive Entry", pParent), m_doc(doc) {
    RegisterArchiveListResources();
    // Drops the Apply button, which has no use on pages of read-only boxes.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_page1);
    AddPage(&m_page2);
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(xtpListBoxOffice2007);
    SetNavigator(navigator);
    SetResizable(TRUE);
}

CArchiveEntrySheet::~CArchiveEntrySheet() = default;

void CArchiveEntrySheet::LoadEntry(const CString& reference) {
    // When the reference is not found both pages keep their empty m_texts, and OnDisplay still
    // opens the sheet, with blank boxes.
    const ArchiveEntryTexts e = LoadArchiveEntry(m_doc, reference);
    if (!e.found) return;
    using namespace archive::entry;
    // Each pair ties a box id to its text, so the order here is free. A new field needs an id in
    // archive::entry, a box in the page's template and a pair here.
    m_page1.m_texts = {{kReference, e.reference},   {kConvey, e.convey},         {kAddress, e.address},
                       {kVendor, e.vendor},         {kPurchaser, e.purchaser},   {kOpened, e.openDate},
                       {kCancelled, e.cancelDate},  {kSettled, e.settleDate},    {kSalePrice, e.salePrice},
                       {kSettScale, e.settScale},   {kSettFee, e.settFee},       {kSettGst, e.settGst},
                       {kSettTotal, e.settTotal},   {kAgentScale, e.agentScale}, {kAgentFee, e.agentFee},
                       {kAgentGst, e.agentGst},     {kAgentTotal, e.agentTotal}, {kDisburse, e.disburse},
                       {kDisburseGst, e.disburseGst}, {kArchived, e.archiveDate}, {kDiskNumber, e.diskNumber}};
    m_page2.m_texts = {{kReference, e.reference},         {kFromName, e.fromName},   {kFromComp, e.fromComp},
                       {kFromCompName, e.fromCompName},   {kVRealName, e.vRealName}, {kVRealComp, e.vRealComp},
                       {kVRealCompName, e.vRealCompName}, {kVSettName, e.vSettName}, {kVSettComp, e.vSettComp},
                       {kVSettCompName, e.vSettCompName}, {kPRealName, e.pRealName}, {kPRealComp, e.pRealComp},
                       {kPRealCompName, e.pRealCompName}, {kPSettName, e.pSettName}, {kPSettComp, e.pSettComp},
                       {kPSettCompName, e.pSettCompName}};
}

// ---- CArchiveList -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CArchiveList, CDialog)
    ON_BN_CLICKED(kListFind, OnFind)
    ON_BN_CLICKED(kListDisplay, OnDisplay)
    ON_BN_CLICKED(kListDeArchive, OnDeArchive)
    ON_BN_CLICKED(kListSaveCsv, OnSaveCsv)
    ON_CBN_SELCHANGE(kListSearchOn, OnSearchFieldChange)
    ON_NOTIFY(NM_DBLCLK, kListGrid, OnRowDoubleClick)
END_MESSAGE_MAP()

CArchiveList::CArchiveList(CSettlementDoc& doc, CWnd* pParent)
    : CDialog((RegisterArchiveListResources(), IDD), pParent), m_doc(doc) {}

CArchiveList::~CArchiveList() = default;

void CArchiveList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kListGrid, m_grid);
    DDX_Control(pDX, kListSearchOn, m_searchOn);
    DDX_Control(pDX, kListSearch, m_search);
    DDX_Control(pDX, kListFind, m_btnFind);
    DDX_Control(pDX, kListDisplay, m_btnDisplay);
    DDX_Control(pDX, kListDeArchive, m_btnDeArchive);
    DDX_Control(pDX, kListSaveCsv, m_btnSaveCsv);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
}

BOOL CArchiveList::OnInitDialog() {
    // The base call runs DoDataExchange, which binds the control members to their windows; the
    // combo box and grid cannot be used before it.
    CDialog::OnInitDialog();
    for (const char* choice : kSearchChoices) m_searchOn.AddString(choice);
    m_searchOn.SetCurSel(0);
    SetUpListGrid(m_grid, {{"Ref #", 60}, {"Convey", 60}, {"Address", 190}, {"Seller - Buyer Name", 280}});
    m_structuresCollected = false;
    // The columns are set up by now, but a failed open skips the resizing, the button images and
    // the first fill.
    if (!OpenIndexedTable(m_doc, m_index, kArchiveIndexTableNumber, kArchiveIndexRefIndex)) {
        ShowMessageBox(kCannotOpenArchiveMessage, MB_OK);
        return TRUE;
    }
    GrowListDialog(*this, &m_grid, {&m_btnClose, &m_btnSaveCsv, &m_btnDeArchive, &m_btnDisplay});
    SetImage(m_btnClose, kImageCancel);
    SetImage(m_btnFind, kImageFind);
    SetImage(m_btnDeArchive, kImageDeArchive);
    SetImage(m_btnDisplay, kImageDisplay);
    SetImage(m_btnSaveCsv, kImageSaveCsv);
    FillList();
    return TRUE;
}

void CArchiveList::OnFind() {
    CString text;
    m_search.GetWindowText(text);
    text.MakeUpper();
    // GetCurSel gives -1 when nothing is chosen; the search then falls back to field 0, the
    // reference number.
    const int choice = m_searchOn.GetCurSel();
    m_searchField = choice >= 0 ? choice : 0;
    SearchArchiveIndex(m_index.get(), m_searchField, text, m_hits);
    FillList();
}

void CArchiveList::FillList() {
    // FALSE holds back the redraw, so the grid is painted once, by Populate, after the new records
    // are in.
    m_grid.ResetContent(FALSE);
    m_notedRow = -1;
    for (size_t i = 0; i < m_hits.size(); ++i) {
        m_grid.AddRecord(new CArchiveListRecord(m_hits[i]));
        // m_notedRow is a position in m_hits; if the reference occurs twice the later one wins. An
        // empty m_remembered is never compared, so a hit without a reference is not noted by
        // mistake.
        if (!m_remembered.IsEmpty() && m_hits[i].m_reference == m_remembered) m_notedRow = int(i);
    }
    m_grid.Populate();
    for (int i = 0; i < m_grid.GetColumns()->GetCount(); ++i) {
        CXTPReportColumn* column = m_grid.GetColumns()->GetAt(i);
        // The wrap flag is added to the alignment the column already has, so repeating this at
        // every fill changes nothing more.
        column->SetAlignment(column->GetAlignment() | xtpColumnTextWordBreak);
    }
    // Without a match m_notedRow is still -1 and the view stays put. The row is only scrolled into
    // sight; the focus does not move to it.
    if (m_notedRow >= 0 && m_notedRow < m_grid.GetRows()->GetCount()) {
        m_grid.EnsureVisible(m_grid.GetRows()->GetAt(m_notedRow));
        m_grid.RedrawControl();
    }
}

namespace {
// The reference of item 0 of the focused row; "" without one.
CString FocusedReference(CXTPReportControl& grid, int* disk = nullptr) {
    // Three things can be absent here: a focused row, a record behind it, and a text item in its
    // first place. Each leads to the empty reference on which the callers give up.
    CXTPReportRow* row = grid.GetFocusedRow();
    CXTPReportRecord* record = row ? row->GetRecord() : nullptr;
    auto* item = record ? dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(0)) : nullptr;
    if (!item) return "";
    // Written only once a row has been found; otherwise the caller's own value stays.
    if (disk) *disk = int(record->GetItem(1)->GetItemData());
    return item->GetValue();
}
}  // namespace

void CArchiveList::OnDisplay() {
    const CString reference = FocusedReference(m_grid);
    if (reference.IsEmpty()) return;
    CArchiveEntrySheet sheet(m_doc, this);
    sheet.LoadEntry(reference);
    sheet.DoModal();
}

void CArchiveList::OnDeArchive() {
    DeArchiveRequest request;
    request.reference = FocusedReference(m_grid, &request.diskNumber);
    if (request.reference.IsEmpty()) return;
    request.index = m_index.get();
    // Passed by address, so the flag outlives one run and is shared by each de-archiving until the
    // dialog is opened again.
    request.structuresCollected = &m_structuresCollected;
    // Old notes wrap as the dialog's parent would show them.
    CClientDC dc(this);
    CWnd* parent = GetParent();
    CFont* font = parent ? parent->GetFont() : nullptr;
    CFont* previous = font ? dc.SelectObject(font) : nullptr;
    // The callback refers to the local dc and is valid only until this method returns. Without a
    // parent font the widths come from the font the dc starts with.
    request.width = [&dc](const CString& text) { return int(dc.GetTextExtent(text).cx); };
    request.chooseFolder = [] { return CWizBrowseDirectory().GetDirectory(); };
    DeArchive(m_doc, request);
    // The old font goes back before dc is destroyed, since a device context should not be released
    // with a borrowed font still selected.
    if (previous) dc.SelectObject(previous);
}

void CArchiveList::OnRowDoubleClick(NMHDR* notify, LRESULT* result) {
    *result = 0;
    auto* item = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(notify);
    if (!item || !item->pRow) return;
    // OnDisplay reads the focused row, so the clicked row has to get the focus first.
    m_grid.SetFocusedRow(item->pRow);
    const CString reference = FocusedReference(m_grid);
    if (reference.IsEmpty()) return;
    // Used by the next FillList, which brings this entry back into view if it is among the new
    // hits.
    m_remembered = reference;
    OnDisplay();
}

// Text typed for one field rarely suits another. The rows on show stay until Find is pressed.
void CArchiveList::OnSearchFieldChange() { m_search.SetWindowText(""); }

void CArchiveList::OnSaveCsv() { SaveGridCsv(this, m_grid); }

namespace archive {

void RunArchiveSearchCommand(shell::CommandContext& ctx) {
    shell::RunListPattern(ctx, [&] { return std::make_unique<shell::DialogSteps<CArchiveList>>(ctx.Session()); });
}

}  // namespace archive
