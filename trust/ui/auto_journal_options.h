// "Trust Auto Journal Options" (CTrustAutoJournalSheet, command "Auto Journal Options"): the
// automatic journal options, ten rows to a page (CTrustAutoJournalOptionsPage, dialog 195),
// two pages or four in the mortgage and general variants. The rows and their rules are
// window-less (trust/auto_journal_options.h).
#pragma once

#include "controls/property_bases.h"
#include "core/settlement_doc.h"
#include "parties/ui/lookup_boxes.h"
#include "trust/auto_journal_options.h"

class CTrustAutoJournalOptionsPage : public CNewPropertyPage {
public:
    enum { IDD = 195 };
    CTrustAutoJournalOptionsPage();

    int m_page = 1;  // 1 to 4, set by the sheet
    trust::AutoJournalPage m_rows;
    trust::AutoJournalSettings m_settings;
    CSettlementDoc* m_doc = nullptr;
    CMyEditRefNumLookup m_odd[trust::kAutoJournalRows], m_even[trust::kAutoJournalRows], m_to[trust::kAutoJournalRows];

    BOOL OnSetActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    // The page's rules applied, its labels shown and its rows in use enabled.
    void ShowRows();
};

class CTrustAutoJournalSheet : public CNewPropertySheet {
public:
    CTrustAutoJournalSheet(CSettlementDoc& doc, CWnd* pParent = nullptr);

    trust::JournalPageVariant m_variant;
    CTrustAutoJournalOptionsPage m_pages[trust::kAutoJournalPages];
};

// The sheet's rows from an open AutoJOpt, and back into the table (a transaction under its
// whole lock; "Unable to lock!" when refused).
void LoadAutoJournalOptions(CTrustAutoJournalSheet& sheet, DATA4* autoJOpt);
bool SaveAutoJournalOptions(CTrustAutoJournalSheet& sheet, CSettlementDoc& doc);

// The command: loads, runs the sheet, saves on OK.
void RunAutoJournalOptions(CSettlementDoc& doc);
