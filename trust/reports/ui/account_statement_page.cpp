// The account statements page: see account_statement_page.h.
#include "trust/reports/ui/account_statement_page.h"

#include "controls/grid_report/grid_report_services.h"
#include "controls/x_progress_wnd.h"
#include "core/file_helpers.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/win/clock.h"
#include "platform/win/files.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"
#include "trust/reports/report_output.h"
#include "trust/reports/ui/resources.h"
#include "trust/trust_tables.h"

#include <mutex>

namespace trust::reports {
const char kNoReportsToPrint[] = "No reports to print!";
}

using namespace trust;
using namespace trust::reports;

namespace {

constexpr int kSettmiscTable = 10;
constexpr int kCompanyCodeIndex = 1;
// The %d takes the count that OpenProgress also uses as the end of the bar's range.
const char kArchivingText[] = "Please wait while files are being Archived (%d).......";

// The constructor calls this through a comma expression while building the base class argument, so
// the dialog template is registered before the base class receives IDD. The flag limits the
// template to one registration however many pages are created, whereas RegisterResources runs for
// each page. The title is the ledger one; OnInitDialog replaces it for IBA statements.
void RegisterAccountStatementPage() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        mfc::ui::DialogBuilder d(kDialogAccountStatement, "Trust Account Statement", 0, 0, 205, 177);
        d.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU).Font("MS Shell Dlg", 8);
        d.LText("Ref Number", IDC_STATIC, 7, 9, 40, 8);
        d.EditText(kIdcStatementReference, 50, 7, 70, 14, ES_AUTOHSCROLL | WS_TABSTOP);
        d.LText("(Leave Blank for all)", IDC_STATIC, 125, 9, 75, 8);
        d.AutoCheckBox("Include Files with $0.00 Balance", kIdcIncludeZeroBalance, 7, 30, 150, 10, WS_TABSTOP);
        d.AutoCheckBox("Skip Files with no Transactions", kIdcSkipNoTransactions, 7, 43, 150, 10, WS_TABSTOP);
        d.AutoCheckBox("Merge results into single pdf", kIdcMergeStatements, 7, 56, 150, 10, WS_TABSTOP);
        d.AutoCheckBox("Display Letterhead", kIdcDisplayLetterhead, 7, 76, 90, 10, WS_TABSTOP);
        d.LText("Top Margin", IDC_STATIC, 19, 92, 40, 8);
        d.EditText(kIdcTopMargin, 62, 90, 40, 14, ES_AUTOHSCROLL | WS_TABSTOP);
        d.PushButton("Print", kIdcPrintStatements, 148, 156, 50, 14, WS_TABSTOP);
        d.Register();
    });
    RegisterResources();
}

// The first record's field, trailing blanks removed; "" when the table did not open.
CString FirstRecordText(DATA4* table, const char* field) {
    // Goes to the top on every call, so several fields can be read in any order without
    // positioning the table first. A table without records also gives an empty text.
    if (!table || d4top(table) != r4success || d4eof(table)) return CString();
    return FieldTextTrimmed(table, field);
}

CString StatementPath(const CString& folder, const char* name) {
    CString path;
    path.Format("%s\\%s", (LPCTSTR)folder, name);
    return path;
}

void DeleteIfThere(const CString& path) {
    if (FileExists(path)) DeleteFile(path);
}

// A window that cannot be created does not stop the work: Advance and the closing code test for a
// window handle and then do nothing.
void OpenProgress(CXProgressWnd& progress, const char* title, int count) {
    if (!progress.Create(title, AfxGetMainWnd())) return;
    progress.SetRange(0, count);
    progress.SetText(kArchivingText, count);
    progress.GoModal();
}

// The format must hold exactly one %s, which receives the reference.
void Advance(CXProgressWnd& progress, const char* format, const CString& reference) {
    if (!progress.GetSafeHwnd()) return;
    progress.SetText(format, (LPCTSTR)reference);
    progress.StepIt();
}

}  // namespace

IMPLEMENT_DYNAMIC(CTrustPrintAccountStatements, CNewPropertyPage)

BEGIN_MESSAGE_MAP(CTrustPrintAccountStatements, CNewPropertyPage)
    ON_BN_CLICKED(kIdcDisplayLetterhead, OnDisplayLetterhead)
    ON_BN_CLICKED(kIdcPrintStatements, OnPrint)
END_MESSAGE_MAP()

CTrustPrintAccountStatements::CTrustPrintAccountStatements(CSettlementDoc& doc)
    : CNewPropertyPage((RegisterAccountStatementPage(), IDD)), m_doc(doc) {}

CTrustPrintAccountStatements::~CTrustPrintAccountStatements() = default;

// The check boxes are exchanged in both directions, but the reference and the margin are only read
// back here. Their first texts are set by OnInitDialog, so a call of UpdateData(FALSE) does not
// refresh them.
void CTrustPrintAccountStatements::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kIdcStatementReference, m_referenceBox);
    DDX_Control(pDX, kIdcPrintStatements, m_printButton);
    DDX_Check(pDX, kIdcIncludeZeroBalance, m_bIncludeZero);
    DDX_Check(pDX, kIdcSkipNoTransactions, m_bSkipEmpty);
    DDX_Check(pDX, kIdcMergeStatements, m_bMerge);
    DDX_Check(pDX, kIdcDisplayLetterhead, m_bLetterhead);
    if (pDX->m_bSaveAndValidate) {
        m_referenceBox.GetWindowText(m_reference);
        CString margin;
        GetDlgItemText(kIdcTopMargin, margin);
        m_topMargin = ParseAmount(margin);
    }
}

BOOL CTrustPrintAccountStatements::OnInitDialog() {
    // Must come first, because the base class runs the data exchange that attaches the button and
    // the reference box to their windows.
    CNewPropertyPage::OnInitDialog();
    m_printButton.SetBitmap(CSize(0, 0), kBitmapPrint);
    m_referenceBox.ledgerMode = true;
    if (m_mode == 1) SetWindowText("IBA Account Statement");
    // The stored margin also decides the letterhead option, which has no setting of its own. A
    // stored "2.50" opens the page ticked with 2.50 in the box; a missing or zero setting opens it
    // unticked with a read-only 0.00.
    const CString stored = ReadSettingString("Settings", "AccountMargin", "0.0");
    m_topMargin = ParseAmount(stored);
    auto* margin = static_cast<CEdit*>(GetDlgItem(kIdcTopMargin));
    if (AmountsEqual(m_topMargin, 0)) {
        m_bLetterhead = 0;
        margin->SetWindowText("0.00");
        margin->SetReadOnly(TRUE);
    } else {
        m_bLetterhead = 1;
        margin->SetWindowText(stored);
    }
    // The exchange has already run with the earlier value of m_bLetterhead, so the box has to be
    // set again by hand.
    CheckDlgButton(kIdcDisplayLetterhead, m_bLetterhead);
    // The page starts on the current file; the user has to clear the box to print every statement.
    m_referenceBox.SetWindowText(m_doc.GetCurrentRefNumKey());
    return TRUE;
}

// Ticking unlocks the margin and tries to fill in the one configured for the letter printer's bin.
// When the printer, the bin or its configuration is missing, the box keeps its present text for
// the user to change.
void CTrustPrintAccountStatements::OnDisplayLetterhead() {
    auto* margin = static_cast<CEdit*>(GetDlgItem(kIdcTopMargin));
    if (IsDlgButtonChecked(kIdcDisplayLetterhead)) {
        margin->SetReadOnly(FALSE);
        const CString printer = ReadSettingString("PrinterConfig", "LetterPrinter", "");
        CString bin = ReadSettingString("PrinterConfig", "LetterPrinterBin", "");
        if (printer.IsEmpty() || bin.IsEmpty()) return;
        // Only the part before the first comma names the bin in the key. A printer "Office" with
        // bin "Tray 2,260" looks up "Office(Tray 2)".
        if (bin.Find(',') >= 0) bin = bin.Left(bin.Find(','));
        const CString value = ReadSettingString("PrinterConfig", printer + "(" + bin + ")", "");
        if (value.IsEmpty()) return;
        // left, right, top, bottom, ...
        CString rest = value;
        // Drops the left and right margins so that the top one leads. "10,12,25,30" becomes
        // "12,25,30", then "25,30", and the box gets "25". A value with fewer than three fields
        // ends up empty and clears the box.
        for (int field = 0; field < 2; ++field)
            rest = rest.Find(',') >= 0 ? rest.Mid(rest.Find(',') + 1) : CString();
        margin->SetWindowText(rest.Find(',') >= 0 ? rest.Left(rest.Find(',')) : rest);
    } else {
        margin->SetReadOnly(TRUE);
        margin->SetWindowText("0.00");
    }
}

// Combines the firm's legal names and ABN, its other address and the page's options. A table that
// does not open leaves its fields empty and the statements are still printed. The margin is copied
// from m_topMargin, so OnPrint has to settle that value first.
StatementLetterhead CTrustPrintAccountStatements::GatherLetterhead() {
    StatementLetterhead letterhead;
    {
        TableHandle settmisc;
        if (OpenTable(m_doc, settmisc.Slot(), kSettmiscTable, 0) == 1) {
            letterhead.legalName1 = FirstRecordText(settmisc.get(), "RATELEGAL1");
            letterhead.legalName2 = FirstRecordText(settmisc.get(), "RATELEGAL2");
            letterhead.abn = FirstRecordText(settmisc.get(), "RATEABN");
        }
    }
    TableHandle company;
    // Only an exact match counts. When the code is absent, d4seek reports another result and may
    // stand on a neighbouring company, whose address must not be used.
    if (OpenIndexedTable(m_doc, company, kCompanyTable, kCompanyCodeIndex) &&
        d4seek(company.get(), m_doc.GetFirmCode(true)) == r4success) {
        letterhead.otherAddress1 = FieldTextTrimmed(company.get(), "O_ADD1");
        letterhead.otherAddress2 = FieldTextTrimmed(company.get(), "O_ADD2");
        letterhead.otherAddress3 = FieldTextTrimmed(company.get(), "O_ADD3");
    }
    letterhead.displayLetterhead = m_bLetterhead != 0;
    letterhead.topMargin = m_topMargin;
    return letterhead;
}

// Chooses the references for a print of all files, from the IBA accounts when m_mode is 1 and from
// the ledgers otherwise. They are returned with their stored blanks. A table that does not open
// gives an empty list, the same as filters that leave nothing, and PrintAll shows one message for
// both.
std::vector<CString> CTrustPrintAccountStatements::CollectReferences() {
    std::vector<CString> references;
    TableHandle table;
    if (OpenTable(m_doc, table.Slot(), m_mode == 1 ? kNewIntBearTable : kLedgersTable, 0) != 1) return references;
    DATA4* t = table.get();
    // The record count includes deleted records. The loop advances the bar before it skips any
    // record, so the steps and the range agree.
    const long count = d4recCount(t);
    CXProgressWnd progress;
    OpenProgress(progress, m_mode == 1 ? "Processing IBA's..." : "Processing Ledgers...", int(count));
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        const CString reference = CString(f4str(d4field(t, "REFNUM")));
        Advance(progress, "Processing %s", reference);
        // Deleted records are still visited by d4skip, so they have to be left out here. The
        // system flag is read only in ledger mode.
        if (d4deleted(t) || (m_mode == 0 && FieldTrue(t, "SYSTEMFLAG"))) continue;
        const double transactions = FieldDouble(t, m_mode == 1 ? "TRANSNUM" : "TRANSTOT");
        const double balance = FieldDouble(t, m_mode == 1 ? "AMOUNT" : "CLOSINGBAL");
        // A file must pass both tests. One with 4 transactions and a zero balance is listed only
        // if zero balances are included; one with no transactions and a balance of 50 is listed
        // unless empty files are skipped.
        if ((transactions != 0 || !m_bSkipEmpty) && (!AmountsEqual(balance, 0) || m_bIncludeZero))
            references.push_back(reference);
    }
    if (progress.GetSafeHwnd()) progress.DestroyWindow();
    return references;
}

// Reads the controls, stores the margin for the next opening and then prints one file or all. With
// the letterhead off the setting is overwritten with "0.0", so the earlier margin is not
// remembered and the page next opens unticked.
void CTrustPrintAccountStatements::OnPrint() {
    UpdateData(TRUE);
    if (m_bLetterhead) {
        CString margin;
        margin.Format("%.2f", m_topMargin);
        WriteSettingString("Settings", "AccountMargin", margin);
    } else {
        WriteSettingString("Settings", "AccountMargin", "0.0");
        m_topMargin = 0;
    }
    // Gathered once, after the margin is final, and shared by every statement of this print.
    const StatementLetterhead letterhead = GatherLetterhead();
    if (m_referenceBox.IsInputEmpty())
        PrintAll(letterhead);
    else
        PrintOne(letterhead);
}

void CTrustPrintAccountStatements::PrintOne(const StatementLetterhead& letterhead) {
    TableHandle ledgers;
    // IBA statements need the ledgers as well, because the property and the parties in their
    // heading are read from there.
    if (m_mode == 1 && !OpenIndexedTable(m_doc, ledgers, kLedgersTable, kLedgersRefIndex)) return;
    const CString path = StatementPath(ReportWorkFolder(), m_mode == 1 ? "IBAAccountStatement.pdf" : "TrustAccountStatement.pdf");
    // The file name is the same for every print, so the old file is removed first. The existence
    // test at the end then shows whether this print produced a file, and a refused reference opens
    // nothing.
    DeleteIfThere(path);
    const ReportFiling filing(path, CString(), false, InstalledViewer(m_doc));
    if (m_mode == 1) {
        PrintIbaAccountStatement(m_doc, filing, m_reference, letterhead, IbaPropertyText(ledgers.get(), m_reference));
    } else {
        PrintTrustAccountStatement(m_doc, filing, m_reference, letterhead);
    }
    if (FileExists(path)) filing.Show(path);
}

void CTrustPrintAccountStatements::PrintAll(const StatementLetterhead& letterhead) {
    TableHandle ledgers;
    if (m_mode == 1 && !OpenIndexedTable(m_doc, ledgers, kLedgersTable, kLedgersRefIndex)) return;
    // CollectReferences closes its own progress window before returning, so the one opened below
    // is never shown on top of it.
    const std::vector<CString> references = CollectReferences();
    if (references.empty()) {
        ShowMessageBox(kNoReportsToPrint, MB_OK);
        return;
    }
    const CString folder = ReportWorkFolder();
    CXProgressWnd progress;
    OpenProgress(progress, m_mode == 1 ? "Printing IBA..." : "Printing Ledgers...", int(references.size()));
    const ReportViewer viewer = InstalledViewer(m_doc);
    std::vector<CString> outputs;
    for (const CString& reference : references) {
        Advance(progress, "Printing %s", reference);
        // The trimmed reference names the file and goes to the filing, while the statement is
        // looked up by the stored one. The name passes through SafeFileName because a reference
        // such as 2024/1 holds a slash, which Windows does not allow in a file name.
        CString trimmed = reference;
        trimmed.TrimRight();
        CString path;
        path.Format("%s\\%s.pdf", (LPCTSTR)folder, (LPCTSTR)SafeFileName(trimmed));
        // Unlike PrintOne, this filing gets no viewer; the results are opened after the loop.
        const ReportFiling filing(path, trimmed);
        if (m_mode == 1)
            PrintIbaAccountStatement(m_doc, filing, reference, letterhead, IbaPropertyText(ledgers.get(), reference));
        else PrintTrustAccountStatement(m_doc, filing, reference, letterhead);
        // The path is added whether or not the statement was rendered, so the list always has one
        // entry per reference and the code that opens the files checks that they exist.
        outputs.push_back(path);
    }
    if (m_bMerge) {
        const CString merged = StatementPath(folder, m_mode == 1 ? "IBAAccountStatement.pdf" : "TrustAccountStatement.pdf");
        // Removes the result of an earlier merge, which has the same fixed name.
        DeleteIfThere(merged);
        MergePdfList(m_doc, outputs, merged);
        viewer(merged, true);
    } else if (m_mode == 1) {
        bool first = true;
        for (const CString& path : outputs) {
            if (!FileExists(path)) continue;
            // Waits half a second between two files. Missing files are passed over before this
            // point, so they cost no wait, and the first file shown has none.
            if (!first) Sleep(500);
            first = false;
            viewer(path, true);
        }
    } else if (FileExists(outputs.front())) {
        // The front entry exists because an empty reference list has already returned above.
        viewer(outputs.front(), true);
    }
    if (progress.GetSafeHwnd()) progress.DestroyWindow();
}
