// The automatic journal options: see auto_journal_options.h.
#include "trust/auto_journal_options.h"

#include "core/installation.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "platform/xbase/xbase.h"
#include "trust/posting_run.h"
#include "trust/trust_tables.h"

namespace trust {

// Loads, presents and saves the numbered records of the automatic journal table, ten rows to a
// page. The variant taken from the firm code decides how many pages are stored; the reader and the
// writer share that count and the same record arithmetic, so a row goes back to the record it came
// from. The page rules work in memory on one page and on settings read separately, and neither
// loading nor saving applies them.
const char kAutoJournalLockMessage[] = "Unable to lock!";

AutoJournalSettings ReadAutoJournalSettings(CSettlementDoc& doc) {
    AutoJournalSettings s;
    OfficeSettingsRecord settings;
    if (!settings.Read(doc)) return s;
    s.rateBalaG = settings.Flag("RateBalaG");
    s.rateBalaF = settings.Flag("RateBalaF");
    s.splitDisb = settings.Flag("SPLITDISB");
    s.sepGstOnFe = settings.Flag("SEPGSTONFE");
    s.sepPetties = settings.Flag("SEPPETTIES");
    return s;
}

// The mortgage test comes first, so a firm code that satisfied both tests would get the mortgage
// pages.
JournalPageVariant JournalPageVariantOf(const CString& firmCode) {
    if (FirmSelectsMortgageJournalPages(firmCode)) return JournalPageVariant::Mortgage;
    if (FirmSelectsGeneralJournalPages(firmCode)) return JournalPageVariant::General;
    return JournalPageVariant::None;
}

CString AutoJournalPageCaption(int page, JournalPageVariant variant) {
    const char* kind = page <= 2 ? "Settlement" : variant == JournalPageVariant::Mortgage ? "Mortgage" : "General";
    CString caption;
    caption.Format("%s %s", kind, page % 2 ? "1-10" : "11-20");
    return caption;
}

int StoredAutoJournalPages(JournalPageVariant variant) { return variant == JournalPageVariant::Mortgage ? 4 : 2; }

// The order of the blocks matters, since later ones override earlier ones. Pages 3 and 4 keep
// their stored flags except row 9, which is switched on.
void ApplyAutoJournalPageRules(int page, const AutoJournalSettings& s, AutoJournalPage& rows) {
    auto set = [&](std::initializer_list<int> numbers, bool on = true) {
        for (int n : numbers) rows[size_t(n - 1)].enabled = on;
    };
    // The stored flags of page 1 are discarded and rebuilt from the settings. With only splitDisb
    // and sepPetties on, rows 1 to 4, 6, 7, 9 and 10 are in use and rows 5 and 8 are not.
    if (page == 1) {
        rows[4].name = "Total GST";
        for (AutoJournalRow& row : rows) row.enabled = false;
        if (s.splitDisb) set({1, 2, 3, 4, 6, 7, 9, 10});
        set({8}, !s.sepPetties);
        if (s.rateBalaG) set({5});
        if (s.sepGstOnFe) {
            set({5});
            rows[4].name = "Disburse GST";
        }
    }
    set({9});
    // Clearing the rows here also undoes the row 9 switched on just above, so on page 2 that row
    // depends on splitDisb alone.
    if (page == 2) {
        rows[9].name = "Misc Amt";
        for (AutoJournalRow& row : rows) row.enabled = false;
        set({1, 3, 4, 10});
        if (s.rateBalaG) {
            rows[0].name = "Sett Fees";
            rows[1].name = "Disburse";
            set({2});
        }
        if (s.sepGstOnFe) {
            rows[7].name = "Sett Fee GST";
            set({8});
        }
        if (s.sepPetties) set({5, 6, 7});
        if (s.splitDisb) set({9});
        if (s.rateBalaF) set({2});
    }
}

bool ReadAutoJournalOptions(DATA4* table, JournalPageVariant variant, AutoJournalOptions& options) {
    bool all = true;
    for (int page = 0; page < StoredAutoJournalPages(variant); ++page) {
        for (int row = 0; row < kAutoJournalRows; ++row) {
            AutoJournalRow& r = options[size_t(page)][size_t(row)];
            // Records count from 1 while page and row count from 0: page 2, row 3 is record 2 * 10
            // + 3 + 1 = 24.
            r = AutoJournalRow{};
            // A record that is not there leaves its row empty, never another record's values.
            if (GoRecordChecked(table, long(page * kAutoJournalRows + row + 1)) != 0) {
                all = false;
                continue;
            }
            r.enabled = FieldTrue(table, "DISPLAY");
            r.name = FieldText(table, "NAME");
            r.evenMonth = FieldText(table, "EVENMONTH");
            r.oddMonth = FieldText(table, "ODDMONTH");
            r.journalTo = FieldText(table, "DISBLEDGER");
        }
    }
    return all;
}

bool WriteAutoJournalOptions(CSettlementDoc& doc, JournalPageVariant variant, const AutoJournalOptions& options) {
    TrustPostingRun run(doc, 2);
    if (!run.Open({{kAutoJOptTable, {}}})) return false;
    if (!run.Lock(kAutoJournalLockMessage)) return false;
    if (!run.Begin()) return run.Finish("");
    DATA4* table = run.Table(kAutoJOptTable);
    for (int page = 0; page < StoredAutoJournalPages(variant); ++page) {
        for (int row = 0; row < kAutoJournalRows; ++row) {
            // The break leaves only the inner loop, but each later page stops here at its first
            // row, so nothing more is written after a failure.
            if (run.Failed()) break;
            const AutoJournalRow& r = options[size_t(page)][size_t(row)];
            if (GoRecordChecked(table, long(page * kAutoJournalRows + row + 1)) != 0) continue;
            SetFieldText(table, "DISPLAY", r.enabled ? "T" : "F");
            for (auto [name, text] : {std::pair{"NAME", &r.name}, std::pair{"EVENMONTH", &r.evenMonth},
                                      std::pair{"ODDMONTH", &r.oddMonth}, std::pair{"DISBLEDGER", &r.journalTo}})
                SetFieldText(table, name, *text);
            // Flushing record by record reports a write error at the record that caused it, before
            // the next one is touched.
            const int rc = d4flush(table);
            if (rc < 0) run.Check(ShowEngineError(rc, "write"));
        }
    }
    return run.Finish("");
}

}  // namespace trust
