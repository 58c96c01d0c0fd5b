// The recalculation driver: see recalculate.h.
#include "calc/recalculate.h"

#include "calc/apportion.h"
#include "calc/balances.h"
#include "calc/calc_state.h"
#include "calc/calc_state_io.h"
#include "calc/duty.h"
#include "calc/fees.h"
#include "calc/fees_support.h"
#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <cstdlib>

namespace calc {

namespace {

constexpr int kCondsIndex = 10;
constexpr int kPropsIndex = 11;
constexpr int kRatesIndex = 15;
constexpr int kExtraRates = 9;

// A handle the caller gave, or the table opened here on the file's record; false when the open,
// the index or the seek failed (the opener has shown its message).
bool Position(CSettlementDoc& doc, DATA4*& table, TableHandle& own, int number, int index, const CString& key) {
    if (table) return true;
    if (!OpenIndexedTable(doc, own, number, index)) return false;
    if (d4seek(own.get(), key) != r4success) return false;
    table = own.get();
    return true;
}

// The text as the record stores it, padding included; "" for a missing field.
CString StoredText(DATA4* table, const char* name) {
    FIELD4* field = calcfees::QuietField(table, name);
    return field ? CString(f4str(field)) : CString();
}

int Flag(DATA4* table, const char* name) { return calcfees::QuietTrue(table, name) ? 1 : 0; }

// Step 3's financial year: 1 July to 30 June around the adjustment date.
void SetFinancialYear(SettlementCalcState& s) {
    const CString stored = TimeToDbfDate(s.AdjustDate);
    const int year = std::atoi(stored.Left(4));
    const int month = std::atoi(stored.Mid(4, 2));
    const int first = month >= 7 ? year : year - 1;
    CString date;
    date.Format("%04d0701", first);
    s.YearDat1 = DbfDateToTime(date);
    date.Format("%04d0630", first + 1);
    s.YearDat2 = DbfDateToTime(date);
    s.YearPeriod.Format("%04d/%04d", first, first + 1);
}

void Apportion(CSettlementDoc& doc) {
    CalcWaterRates();
    CalcRegionalWaterRates();
    CalcWaterConsumption(doc, 0);
    CalcShireRates(0);
    CalcLandTax(0);
    CalcStrataLevies(0);
    for (int e = 0; e < kExtraRates; ++e) CalcExtraRates(0, e);
}

bool DatesStale(const SettlementCalcState& s, DATA4* rates) {
    return s.AdjustDate != s.DateAdju || s.PossesDate != s.DATEPOSS || s.PurchOccup != s.LtaxPurchOccup ||
           s.MetroFlag != s.METROFLAG || Flag(rates, "LTAXADJUST") != s.LTAXADJUST;
}

// Step 4; true when the fees are stale. Clears both estimates where the test says so.
bool FeesStale(SettlementCalcState& s, DATA4* conds, DATA4* rates) {
    bool stale = false;
    const auto clearEstimates = [&] {
        s.VESTIMATE = 0;
        s.PESTIMATE = 0;
        stale = true;
    };
    if (StoredText(rates, "V_SETTCOMP") != s.V_SettComp || StoredText(rates, "P_SETTCOMP") != s.P_SettComp)
        clearEstimates();
    if (StoredText(rates, "V_REALCOMP") != s.V_RealComp || Flag(rates, "PURCHFHB") != s.PURCHFHB ||
        Flag(rates, "PURCHOCCUP") != Flag(conds, "PURCHOCCUP") ||
        Flag(rates, "PARA26FLAG") != Flag(conds, "PARA26FLAG"))
        stale = true;
    s.DATECONT = DbfDateToTime(StoredText(conds, "DATECONT"));
    s.DATESETT = DbfDateToTime(StoredText(conds, "DATESETT"));
    if (calcfees::QuietDouble(conds, "SALEPRICE") != s.SalePrice ||
        calcfees::QuietDouble(conds, "SALEEXCL") != s.SaleExcl || calcfees::QuietDouble(conds, "SALEGST") != s.SaleGST)
        clearEstimates();
    return stale;
}

}  // namespace

RecalculationNotes RecalculateSettlement(CSettlementDoc& doc, int level, DATA4* props, DATA4* conds, DATA4* rates,
                                         int keepTransferCode) {
    const ScaleCalculation calculation(doc);
    RecalculationNotes notes;
    // Declared in this order so that they close rates, conds, props.
    TableHandle ownProps, ownConds, ownRates;
    const CString key = doc.GetCurrentRefNumKey();
    if (!Position(doc, props, ownProps, kPropsTable, kPropsIndex, key) ||
        !Position(doc, conds, ownConds, kCondsTable, kCondsIndex, key) ||
        !Position(doc, rates, ownRates, kRatesTable, kRatesIndex, key))
        return notes;
    notes.opened = true;

    // 1. The state.
    LoadCalcStateFromProps(doc, props);
    LoadCalcStateFromConds(conds);
    LoadCalcStateFromRates(rates);
    LoadRateLibrary(doc);
    LoadOnlineStampingFlag(doc);
    SettlementCalcState& s = CalcState();

    // 2. and 3. The dates, the financial year and the apportionments.
    bool something = false;
    if (DatesStale(s, rates)) {
        something = true;
        s.AdjustDate = s.DateAdju;
        s.PossesDate = s.DATEPOSS;
        if (s.AdjustDate != 0) {
            SetFinancialYear(s);
            Apportion(doc);
            notes.apportionments = 1;
        }
    }

    // 4. and 5. The fees, duty and disbursements.
    if (FeesStale(s, conds, rates) || level >= 2) {
        something = true;
        notes.fees = 1;
        CalcSettlementFees(doc, conds);
        CalcTransferFee(doc, keepTransferCode, conds);
        CalcAuthorityFees(doc);
        CalcWaterConsumption(doc, 0);
    }

    // 6. The statement balances.
    if (something || level >= 1) {
        CalcStatementBalances(doc);
        notes.balances = 1;
    }

    // 7. The saves.
    SaveCalcState(rates, notes.apportionments, notes.fees, notes.balances);
    SaveSettlementFunds(conds, notes.balances);
    return notes;
}

}  // namespace calc
