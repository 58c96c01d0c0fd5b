// The automatic journal options' sheet: see auto_journal_options.h.
#include "trust/ui/auto_journal_options.h"

#include "core/table_access.h"
#include "platform/mfc/ui/ddx.h"
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/resources.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"

#include <mutex>

namespace {

// Row k (1 to 10): label 1768 + k, odd months 2010 + k, even months 1581 + k, journal to 1719 + k.
constexpr int kLabelBase = 1768, kOddBase = 2010, kEvenBase = 1581, kToBase = 1719;

// Registers the one template that all the sheet's pages share. The pages differ only in their
// captions, rows and rules, which are filled in at run time.
void RegisterOptionsPage() {
    static std::once_flag once;
    mfc::ui::registerOnce(once, [] {
        mfc::ui::DialogBuilder d(CTrustAutoJournalOptionsPage::IDD, "Auto Journal Options", 0, 0, 330, 200);
        d.Style(WS_CHILD | DS_CONTROL).Font("MS Shell Dlg", 8);
        d.LText("Ledger", IDC_STATIC, 7, 7, 100, 8);
        d.LText("Odd Months", IDC_STATIC, 112, 7, 66, 8);
        d.LText("Even Months", IDC_STATIC, 184, 7, 66, 8);
        d.LText("Journal To", IDC_STATIC, 256, 7, 66, 8);
        for (int k = 1; k <= trust::kAutoJournalRows; ++k) {
            // Rows are 17 units apart: the first is at 20 and the tenth at 20 + 9 * 17 = 173, so
            // its box ends at 185 within the page's 200. More rows would need a taller page.
            const int y = 20 + (k - 1) * 17;
            // The label and the three boxes start disabled, and ShowRows enables them for the rows
            // in use.
            d.LText("", kLabelBase + k, 7, y + 2, 100, 8, WS_DISABLED);
            d.EditText(kOddBase + k, 112, y, 66, 12, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED);
            d.EditText(kEvenBase + k, 184, y, 66, 12, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED);
            d.EditText(kToBase + k, 256, y, 66, 12, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED);
        }
        d.Register();
    });
}

}  // namespace

CTrustAutoJournalOptionsPage::CTrustAutoJournalOptionsPage() : CNewPropertyPage((RegisterOptionsPage(), IDD)) {}

void CTrustAutoJournalOptionsPage::DoDataExchange(CDataExchange* pDX) {
    CNewPropertyPage::DoDataExchange(pDX);
    for (int k = 1; k <= trust::kAutoJournalRows; ++k) {
        // Control ids count rows from 1 and the arrays from 0, hence k - 1. The exchange runs both
        // ways: it fills the boxes from m_rows and, on saving, puts the typed text back into
        // m_rows for SaveAutoJournalOptions.
        trust::AutoJournalRow& row = m_rows[size_t(k - 1)];
        DDX_Control(pDX, kOddBase + k, m_odd[k - 1]);
        DDX_Control(pDX, kEvenBase + k, m_even[k - 1]);
        DDX_Control(pDX, kToBase + k, m_to[k - 1]);
        DDX_Text(pDX, kOddBase + k, row.oddMonth);
        DDX_Text(pDX, kEvenBase + k, row.evenMonth);
        DDX_Text(pDX, kToBase + k, row.journalTo);
    }
}

BOOL CTrustAutoJournalOptionsPage::OnInitDialog() {
    // The settings are read here because ShowRows needs them when the page becomes active, which
    // happens after this.
    if (m_doc) m_settings = trust::ReadAutoJournalSettings(*m_doc);
    for (int k = 0; k < trust::kAutoJournalRows; ++k)
        for (CMyEditRefNumLookup* box : {&m_odd[k], &m_even[k], &m_to[k]}) {
            // The lookup boxes are set up before the base call, which runs the data exchange that
            // attaches them to their windows and puts the first texts in.
            box->ledgerMode = true;
            box->makeCurrent = false;
        }
    CNewPropertyPage::OnInitDialog();
    return TRUE;
}

BOOL CTrustAutoJournalOptionsPage::OnSetActive() {
    // The rules run on each activation, and before the base call, so that m_rows is up to date by
    // the time the base class activates the page.
    ShowRows();
    return CNewPropertyPage::OnSetActive();
}

void CTrustAutoJournalOptionsPage::ShowRows() {
    // The rules have to come first, because the loop reads each row's name and enabled flag after
    // them.
    trust::ApplyAutoJournalPageRules(m_page, m_settings, m_rows);
    for (int k = 1; k <= trust::kAutoJournalRows; ++k) {
        const trust::AutoJournalRow& row = m_rows[size_t(k - 1)];
        SetDlgItemText(kLabelBase + k, CString(row.name).TrimRight());
        // Rows are only ever enabled here, never disabled.
        if (!row.enabled) continue;
        for (int id : {kLabelBase + k, kOddBase + k, kEvenBase + k, kToBase + k}) GetDlgItem(id)->EnableWindow(TRUE);
    }
}

CTrustAutoJournalSheet::CTrustAutoJournalSheet(CSettlementDoc& doc, CWnd* pParent)
    : CNewPropertySheet("Trust Auto Journal Options", pParent),
      m_variant(trust::JournalPageVariantOf(doc.GetFirmCode(false))) {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // Without a variant the sheet has pages 1 and 2, otherwise 1 to 4. The page objects beyond
    // that exist but are never added, so they get no document and no window.
    const int pages = m_variant == trust::JournalPageVariant::None ? 2 : 4;
    for (int p = 0; p < pages; ++p) {
        m_pages[p].m_page = p + 1;
        m_pages[p].m_doc = &doc;
        m_pages[p].SetCaption(trust::AutoJournalPageCaption(p + 1, m_variant));
        AddPage(&m_pages[p]);
    }
    auto* navigator = new CXTPPropertyPageListNavigator;
    navigator->SetListStyle(2);
    SetNavigator(navigator);
    SetResizable(TRUE);
}

void LoadAutoJournalOptions(CTrustAutoJournalSheet& sheet, DATA4* autoJOpt) {
    trust::AutoJournalOptions options;
    trust::ReadAutoJournalOptions(autoJOpt, sheet.m_variant, options);
    // Fills only the pages that the variant stores; the others keep the rows they were constructed
    // with. It has to run before the sheet opens, since the boxes take their first texts from
    // m_rows.
    for (int p = 0; p < trust::StoredAutoJournalPages(sheet.m_variant); ++p) sheet.m_pages[p].m_rows = options[size_t(p)];
}

bool SaveAutoJournalOptions(CTrustAutoJournalSheet& sheet, CSettlementDoc& doc) {
    trust::AutoJournalOptions options;
    // Copies the rows of all the page objects, including those that were not added to the sheet;
    // the variant passed below tells the writer which layout applies.
    for (int p = 0; p < trust::kAutoJournalPages; ++p) options[size_t(p)] = sheet.m_pages[p].m_rows;
    return trust::WriteAutoJournalOptions(doc, sheet.m_variant, options);
}

void RunAutoJournalOptions(CSettlementDoc& doc) {
    CTrustAutoJournalSheet sheet(doc);
    DATA4* table = nullptr;
    if (OpenTable(doc, &table, trust::kAutoJOptTable, 0) == 1) {
        LoadAutoJournalOptions(sheet, table);
        // The table is closed before the sheet opens, so it is not held while the user edits.
        // Saving starts again from the document.
        d4close(table);
    }
    if (sheet.DoModal() == IDOK) SaveAutoJournalOptions(sheet, doc);
}
