// The Bill Searches dialog: see bill_searches_box.h.
#include "services/ui/bill_searches_box.h"

#include "controls/grid_report/list_dialogs.h"
#include "controls/grid_report/print_grid_report.h"
#include "controls/x_progress_wnd.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mfc/ole_datetime.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/msgbox.h"
#include "platform/xbase/xbase.h"
#include "services/ui/resources.h"
#include "trust/reports/report_output.h"

#include <string>

using namespace services;

// Lists unbilled searches by company, prints one bill per company into a joined PDF and marks the
// listed searches as billed. LoadUnbilledSearches fills m_searches and builds the grid from it;
// printing and flagging then work on that list and not on the grid's rows. GroupByCompany cuts the
// list into runs of neighbouring entries, each given by a first index and a count, and both the
// grid and the bills walk those runs. Loading clears m_printed, and OnFlagAsBilled reads it to
// decide whether to add a warning to its question.
IMPLEMENT_SERIAL(CBillSearchesRecord, CXTPReportRecord, 1)

namespace {

constexpr int kColumnCount = 8;
constexpr int kCompanyCodeIndex = 1;
constexpr const char* kSeparator = "-----------";

void SetImage(CXTPButton& button, UINT image) {
    if (button.GetSafeHwnd()) button.SetBitmap(CSize(0, 0), image);
}

}  // namespace

CBillSearchesRecord::CBillSearchesRecord(const CString (&texts)[8], long record) {
    for (const CString& text : texts) AddItem(new CXTPReportRecordItemText(text));
    // Separator and total rows pass 0, which tells them apart from rows that stand for a search.
    GetItem(0)->SetItemData(DWORD_PTR(record));
}

// Gives a row made by the default constructor the same eight cells, so that it fits the grid's
// columns.
void CBillSearchesRecord::CreateItems() {
    for (int i = 0; i < kColumnCount; ++i) AddItem(new CXTPReportRecordItemText(""));
}

BEGIN_MESSAGE_MAP(CBillSearches, CDialog)
    ON_BN_CLICKED(kIdcBillFind, OnFind)
    ON_BN_CLICKED(kIdcBillPrint, OnPrint)
    ON_BN_CLICKED(kIdcBillSaveCsv, OnSaveCsv)
    ON_BN_CLICKED(kIdcBillFlag, OnFlagAsBilled)
END_MESSAGE_MAP()

CBillSearches::CBillSearches(CSettlementDoc& doc, CWnd* pParent) : CDialog(IDD, pParent), m_doc(doc) {
    // The dialog template has to be registered before DoModal looks it up by its number.
    RegisterResources();
}

void CBillSearches::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcBillCompany, m_company);
    DDX_Control(pDX, kIdcBillGrid, m_grid);
    DDX_Control(pDX, kIdcBillFind, m_btnFind);
    DDX_Control(pDX, kIdcBillSaveCsv, m_btnSaveCsv);
    DDX_Control(pDX, kIdcBillFlag, m_btnFlag);
    DDX_Control(pDX, kIdcBillPrint, m_btnPrint);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CBillSearches::OnInitDialog() {
    // The base class runs DoDataExchange, which attaches the control members; using the grid or
    // buttons before this call would act on no window.
    CDialog::OnInitDialog();
    const struct {
        const char* caption;
        int width;
    } columns[kColumnCount] = {{"Code", 40},    {"Type", 70},       {"Number", 50}, {"Address", 140},
                               {"Ordered", 50}, {"Sent", 40},       {"Ordered By", 50}, {"Cost", 50}};
    // The column number is also the index of the record item it shows, so the captions must keep
    // the order of the texts given to CBillSearchesRecord.
    for (int i = 0; i < kColumnCount; ++i)
        m_grid.AddColumn(new CXTPReportColumn(i, columns[i].caption, columns[i].width));
    CXTPReportColumn* cost = m_grid.GetColumns()->GetAt(kColumnCount - 1);
    cost->SetAlignment(xtpColumnTextRight);
    cost->SetHeaderAlignment(xtpColumnTextRight);
    m_grid.SetGridStyle(TRUE, xtpReportGridSolid);
    m_grid.SetGridStyle(FALSE, xtpReportGridSolid);
    m_grid.ModifyStyleEx(0, WS_EX_STATICEDGE);
    m_grid.GetPaintManager()->m_clrAlternativeBackground = 0xEAFFFF;
    m_grid.GetPaintManager()->m_bUseAlternativeBackground = TRUE;
    // The same width as the code key that PrintCompany pads to.
    m_company.LimitText(6);

    GrowListDialog(*this, &m_grid, {&m_btnSaveCsv, &m_btnFlag, &m_btnPrint, &m_btnCancel});
    SetImage(m_btnCancel, 13);
    SetImage(m_btnPrint, 29);
    SetImage(m_btnSaveCsv, 16);
    SetImage(m_btnFind, 20);
    return TRUE;
}

void CBillSearches::AddTotalRows(double total) {
    const CString separator[8] = {"", "", "", "", "", "", "", kSeparator};
    m_grid.AddRecord(new CBillSearchesRecord(separator, 0));
    const CString sum[8] = {"", "", "", "", "", "", "", FormatMoney(total)};
    m_grid.AddRecord(new CBillSearchesRecord(sum, 0));
}

void CBillSearches::LoadUnbilledSearches() {
    // Grid and list are emptied together, since the rows are built from the list's entries.
    m_grid.ResetContent();
    m_searches.clear();
    CString typed;
    m_company.GetWindowText(typed);

    CXProgressWnd progress(this, "Searching Ordered Searches");
    progress.SetText("%s", "Please wait while Searches are processed.......");
    progress.GoModal();
    BillSearchProgress steps;
    // Both callbacks hold the progress window by reference, so they may be called only while this
    // method runs.
    steps.start = [&progress](int codes) { progress.SetRange(0, codes); };
    steps.step = [&progress] { progress.StepIt(); };
    if (!LoadBillSearches(m_doc, typed, m_searches, steps)) {
        // Populate also runs on a failed load, so that the emptied grid is what the user sees.
        m_grid.Populate();
        return;
    }

    double grandTotal = 0;
    for (const BillSearchGroup& group : GroupByCompany(m_searches)) {
        // A group with first 3 and count 2 covers entries 3 and 4 of m_searches.
        for (size_t i = group.first; i < group.first + group.count; ++i) {
            const CSearchData& s = m_searches[i];
            CString texts[8] = {s.code,     s.type,      s.number, s.address, s.requested,
                                s.received, s.orderedBy, FormatMoney(s.cost)};
            // Shown without the padding of their fields, as the bill prints them.
            for (CString& text : texts) text.TrimRight();
            m_grid.AddRecord(new CBillSearchesRecord(texts, s.record));
        }
        // Two companies with totals of 120 and 80 each get a separator and a total row, and after
        // the last one the grand total of 200 follows in the same form.
        AddTotalRows(group.total);
        grandTotal += group.total;
    }
    AddTotalRows(grandTotal);
    m_grid.Populate();
    m_grid.RedrawControl();
    // A newly loaded list has not been printed, whatever was printed before it.
    m_printed = false;
}

void CBillSearches::OnFind() { LoadUnbilledSearches(); }

// A company without a live record still gets its bill, with "Missing company" and the code in
// place of the name, so its searches are not left out of the PDF.
int CBillSearches::PrintCompany(DATA4* company, const BillSearchGroup& group, const CString& pdfPath) {
    CString code = group.code;
    code.MakeUpper();
    CString key;
    // The key is upper-cased and padded to six characters for the seek: "ab" is looked up as "AB"
    // and four blanks. The padding is removed again afterwards for the title and bookmark.
    key.Format("%-6s", (LPCTSTR)code);
    code.TrimRight();
    CString name;
    if (company && SeekLive(company, key))
        name = FieldTextTrimmed(company, "NAME");
    else
        name.Format("Missing company %s", (LPCTSTR)code);

    CPrintGridReport report;
    report.Title.Format("Searches Ordered by %s (%s) as at %s", (LPCTSTR)name, (LPCTSTR)code,
                        (LPCTSTR)COleDateTime::GetCurrentTime().Format("%d/%m/%Y"));
    trust::reports::AddReportColumns(report,
                                     {{"#", 40},
                                      {"Type", 90},
                                      {"Number", 75},
                                      {"Address", 295},
                                      {"Ordered", 75},
                                      {"Sent", 75},
                                      {"Ordered by", 90},
                                      {"Fax", 30},
                                      {"Urg", 30},
                                      {"Cost", 70}},
                                     {9});
    int rows = 0;
    for (size_t i = group.first; i < group.first + group.count; ++i) {
        const CSearchData& s = m_searches[i];
        CString number;
        number.Format("%d", ++rows);
        report.AddRow();
        // Report cells count from 1, unlike the grid's columns, so cell 10 is the cost.
        report.SetCell(1, number);
        report.SetCell(2, s.type);
        report.SetCell(3, s.number);
        report.SetCell(4, s.address);
        report.SetCell(5, s.requested);
        report.SetCell(6, s.received);
        report.SetCell(7, s.orderedBy);
        report.SetCell(8, s.fax);
        report.SetCell(9, s.urgent);
        report.SetCell(10, FormatMoney(s.cost), 1);
    }
    report.AddRow();
    report.SetCell(10, kSeparator, 1);
    report.AddRow();
    report.SetCell(7, "Not Billed");
    report.SetCell(10, FormatMoney(group.total), 1);
    // The separator and the total count as rows: three searches give 5.
    rows += 2;
    // Each company's part of the joined bill opens at its own bookmark.
    CString outline;
    outline.Format("%s (%s)", (LPCTSTR)name, (LPCTSTR)code);
    report.FileTo({pdfPath, outline});
    // A failed rendering returns 0, which OnPrint's callback reports as a failed part.
    return report.PrintToPdf(false) ? rows : 0;
}

void CBillSearches::OnPrint() {
    if (m_searches.empty()) {
        AfxMessageBox(kBillSearchesNoneSelected, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Opened once and shared by the parts, each of which seeks its own company in it.
    TableHandle company;
    if (!OpenIndexedTable(m_doc, company, kCompanyTable, kCompanyCodeIndex)) return;
    const std::vector<BillSearchGroup> groups = GroupByCompany(m_searches);
    // Names and groups run in parallel: files[i] belongs to groups[i].
    const std::vector<CString> files = BillPartFileNames(groups);
    std::vector<trust::reports::ReportPart> parts;
    // The callbacks refer to the local table and groups, so they must be run before this method
    // returns. The index is copied, because the loop variable changes.
    for (size_t i = 0; i < groups.size(); ++i)
        parts.push_back({files[i].GetString(), "", [this, &company, &groups, i](const ReportFiling& part) {
                             return PrintCompany(company.get(), groups[i], part.pdfPath) > 0;
                         }});
    trust::reports::SaveReportSet(
        m_doc, parts, {"%s-BillSearch.pdf", "%s\\%s\\Documents\\Settlement\\Reports\\%s\\%s", kBillSearchesSaveFailed});
    m_printed = true;
}

void CBillSearches::OnSaveCsv() { SaveGridCsv(this, m_grid); }

void CBillSearches::OnFlagAsBilled() {
    if (m_searches.empty()) {
        AfxMessageBox(kBillSearchesNoneSelected, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A list that has not been printed since it was loaded puts a warning in front of the
    // question; the flagging is still allowed.
    CString question = m_printed ? CString() : CString(kBillSearchesNotPrinted);
    question += kBillSearchesQuestion;
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    switch (FlagSearchesBilled(m_doc, m_searches)) {
        case BillFlag::Locked: AfxMessageBox(kBillSearchesLocked, MB_OK | MB_ICONEXCLAMATION); return;
        // Ends without a message here and leaves the rows on screen.
        case BillFlag::Failed: return;
        case BillFlag::Flagged: break;
    }
    m_grid.ResetContent();
}
