// The rates library's commands: see rates_commands.h.
#include "settings/ui/rates_commands.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"
#include "settings/ui/rates_library.h"
#include "settings/ui/report_fee_chart.h"
#include "settings/ui/water_rates.h"
#include "shell/command_context.h"

#include <vector>

namespace settings {

namespace {

// Moves the charge scales between their tables and the property sheets that edit them. Each scale
// command opens its tables, loads the current record into the pages as text, runs the sheet and,
// on OK, locks the record and converts the texts back into fields. The tables stay open and
// positioned while the sheet is up, so the record written is the one that was loaded. After
// saving, the session's cached scale is dropped. The fee chart command only runs its dialog.
constexpr WORD kBusinessSettlements = 0x0004;
constexpr int kWaterRatesTable = 26;

// The tables in the order they are opened, with the page (1 to 12) each fills.
struct ScaleTable {
    // Index into TableCatalog, also used by OpenTable.
    int table;
    int page;
    const char* caption;  // null: the page keeps its template's caption
};
// An entry's position is also the index of its open handle in EditRatesLibrary. Page 8 is the
// sixth entry, so its table 106 is held in tables[5].
constexpr ScaleTable kScaleTables[] = {
    {114, 1, nullptr},
    {113, 2, nullptr},
    {8, 3, nullptr},
    {9, 4, nullptr},
    {98, 5, "Stamp Duty - General"},
    {106, 8, nullptr},
    {100, 6, "F.H. Buyer - Land"},
    {118, 7, "F. H. Buyer - Establish"},
    {116, 12, "Business - Buyer Fee"},
    {115, 11, "Business - Seller Fee"},
    {96, 9, "Stamp Duty - Residential Concession"},
    {97, 10, "Stamp Duty - Concession"},
};
// Holds each page from 1 to 12 once, as kWriteOrder does; a page left out of either would not be
// loaded or not be written.
constexpr int kLoadOrder[] = {1, 2, 3, 4, 5, 8, 6, 7, 9, 10, 11, 12};
// Also the order in which refused tables are named in the in-use message.
constexpr int kWriteOrder[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 8, 11, 12};
constexpr int kEstablishedHomePage = 7;

// Returns a reference into kScaleTables, not a copy, because the caller subtracts the array's
// address from it to get the handle index. The fallback is not reached for the pages in the two
// order lists.
const ScaleTable& TableOfPage(int page) {
    for (const ScaleTable& t : kScaleTables)
        if (t.page == page) return t;
    return kScaleTables[0];
}

// A catalogue table's name as the in-use message gives it: the file name without ".dbf".
CString TableName(int table) {
    // A catalogue entry such as "data\waterrates.dbf" loses its folder first and then everything
    // from the last dot, giving "waterrates". Cutting the folder first keeps a dot in a folder
    // name out of the search.
    CString name = TableCatalog[table];
    const int slash = name.ReverseFind('\\');
    if (slash >= 0) name = name.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

// Must run before the sheet is shown, since the pages display these texts when their windows are
// created. Box and field are matched by field name, so a page's box list decides what is read.
void LoadPage(DATA4* t, CScalePage& page) {
    for (const ScaleBox& box : page.Boxes())
        page.Text(box.field) = box.taxCode ? FieldTextTrimmed(t, box.field) : FieldText(t, box.field);
}

// Every field the page shows; the rest of the record keeps what it holds.
void SavePage(DATA4* t, CScalePage& page) {
    for (const ScaleBox& box : page.Boxes()) {
        // Tax codes are stored as text; the other boxes are parsed to a number first.
        if (box.taxCode) SetFieldText(t, box.field, page.Text(box.field));
        else SetFieldDouble(t, box.field, ParseAmount(page.Text(box.field)));
    }
}

// Locks the record the table stands on; false (nothing written) when another user holds it.
bool LockCurrentRecord(DATA4* t) { return d4lock(t, d4recNo(t)) == 0; }

}  // namespace

void EditRatesLibrary(shell::CommandContext& ctx) {
    CSettlementDoc& doc = ctx.Session();
    {
        // The right only decides whether pages 11 and 12 are shown. Their page objects exist
        // either way, so both are loaded, and written back on OK, like the others.
        CRatesLibrarySheet sheet((doc.UserRights.UserConfiguration & kBusinessSettlements) != 0);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        TableHandle tables[CRatesLibrarySheet::kPages];
        bool opened = true;
        // Stops at the first table that does not open; the handles already filled are released at
        // the end of the block.
        for (size_t i = 0; opened && i < std::size(kScaleTables); ++i)
            opened = OpenTable(doc, tables[i].Slot(), kScaleTables[i].table, 0) == 1;
        auto tableOf = [&](int page) { return tables[&TableOfPage(page) - kScaleTables].get(); };
        if (opened) {
            for (int page : kLoadOrder) {
                DATA4* t = tableOf(page);
                // The scale is the table's first record. Nothing moves the table afterwards, so
                // LockCurrentRecord and SavePage work on this same record.
                d4top(t);
                CScalePage& p = sheet.Page(page);
                LoadPage(t, p);
                if (const char* caption = TableOfPage(page).caption) p.SetCaption(caption);
                // This page's table alone has its STARTDATE read and written here, so the date
                // controls, hidden by default, are switched on for it.
                if (page == kEstablishedHomePage) {
                    auto& dated = static_cast<CStampDutyRates&>(p);
                    dated.m_showDate = TRUE;
                    dated.m_commenceDate = DbfDateToTime(FieldText(t, "STARTDATE"));
                }
            }
            if (sheet.DoModal() == IDOK) {
                std::vector<CString> refused;
                for (int page : kWriteOrder) {
                    DATA4* t = tableOf(page);
                    // A held record skips only its own table; the remaining pages are still
                    // written.
                    if (!LockCurrentRecord(t)) {
                        refused.push_back(TableName(TableOfPage(page).table));
                        continue;
                    }
                    CScalePage& p = sheet.Page(page);
                    SavePage(t, p);
                    if (page == kEstablishedHomePage)
                        SetFieldText(t, "STARTDATE", TimeToDbfDate(static_cast<CStampDutyRates&>(p).m_commenceDate));
                    d4unlock(t);
                }
                ShowInUseMessage(refused);
                // Done even if some tables were refused, because the others may have changed.
                doc.ForgetRateScale();
            }
        }
    }
    // Runs after the block so that the table handles are closed first, and is also reached after
    // Cancel or a failed open.
    ctx.ReleaseConnection();
}

void EditWaterScales(shell::CommandContext& ctx) {
    CSettlementDoc& doc = ctx.Session();
    {
        CWaterRatesSheet sheet;
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        TableHandle water;
        if (OpenTable(doc, water.Slot(), kWaterRatesTable, 0) == 1) {
            DATA4* t = water.get();
            d4top(t);
            // Both numbers are passed for every format; one with a single %d simply ignores the
            // level. Region 2 and level 3 give "WAT2LEV3", while "WAT%dTAX" gives "WAT2TAX".
            auto field = [](const char* format, int region, int level = 0) {
                CString name;
                name.Format(format, region, level);
                return name;
            };
            // The four regions share one record and differ only in the number within the field
            // name.
            for (int region = 1; region <= 4; ++region) {
                CWaterConsumptionPage& p = sheet.Page(region);
                for (int k = 0; k < p.Levels(); ++k) {
                    p.m_level[k] = FieldText(t, field("WAT%dLEV%d", region, k + 1));
                    p.m_rate[k] = FieldText(t, field("WAT%dRATE%d", region, k + 1));
                }
                p.m_thenAt = FieldText(t, field("WAT%dRATEAT", region));
                p.m_taxCode = FieldTextTrimmed(t, field("WAT%dTAX", region));
                p.m_round = FieldText(t, field("WAT%dROUND", region));
            }
            if (sheet.DoModal() == IDOK) {
                // One lock covers all four regions, so either all of them are written or none. The
                // cached scale is dropped only when they were.
                if (!LockCurrentRecord(t)) {
                    ShowInUseMessage({TableName(kWaterRatesTable)});
                } else {
                    for (int region = 1; region <= 4; ++region) {
                        CWaterConsumptionPage& p = sheet.Page(region);
                        for (int k = 0; k < p.Levels(); ++k) {
                            SetFieldDouble(t, field("WAT%dLEV%d", region, k + 1), ParseAmount(p.m_level[k]));
                            SetFieldDouble(t, field("WAT%dRATE%d", region, k + 1), ParseAmount(p.m_rate[k]));
                        }
                        SetFieldDouble(t, field("WAT%dRATEAT", region), ParseAmount(p.m_thenAt));
                        SetFieldDouble(t, field("WAT%dROUND", region), ParseAmount(p.m_round));
                        SetFieldText(t, field("WAT%dTAX", region), p.m_taxCode);
                    }
                    d4unlock(t);
                    doc.ForgetRateScale();
                }
            }
        }
    }
    ctx.ReleaseConnection();
}

void OnFeeChart(shell::CommandContext& ctx) {
    CReportFeeChart dlg(ctx.Session());
    dlg.DoModal();
}

}  // namespace settings
