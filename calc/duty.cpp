// The transfer fee and the transfer duty: see duty.h.
#include "calc/duty.h"

#include "calc/calc_state.h"
#include "calc/calc_state_io.h"
#include "calc/fees_support.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFirstHomeScaleTable = 118;  // settstafh5, whose STARTDATE splits the first home scales
constexpr WORD kBusinessConcessionBit = 0x40;
constexpr int kBusinessSaleFlag = 2;  // PFLAGS: plant and goodwill are the dutiable amount

const char kResidentialQuestion[] =
    "There is less Transfer Duty to pay under the Residential Concession Rate (S147E) ($%s)\ninstead of the "
    "Concession Rate (S147) ($%s).\n\nDo you want me to apply the lower rate ?";

// An amount in whole cents: sums of cent amounts carry binary noise that would otherwise push
// a per-100 step up at an exact multiple of 100.
double Cents(double amount) { return RoundAmount(amount, 2); }

// The number of 100s or parts of 100 in `amount` (not below 0), counted in exact cents.
double Hundreds(double amount) {
    if (amount <= 0) return 0;
    const long long cents = std::llround(amount * 100);
    return double((cents + 9999) / 10000);
}

// STARTDATE of settstafh5's first record, opened quietly; 0 when it does not open.
int64_t FirstHomeStartDate(CSettlementDoc& doc) {
    TableHandle table;
    if (OpenTable(doc, table.Slot(), kFirstHomeScaleTable, 1) != 1) return 0;
    if (d4top(table.get()) != r4success || d4eof(table.get())) return 0;
    FIELD4* field = calcfees::QuietField(table.get(), "STARTDATE");
    return field ? DbfDateToTime(CString(f4str(field))) : 0;
}

bool ApplyLowerRate(double residential, double concession) {
    CString text;
    text.Format(kResidentialQuestion, FormatMoney(residential).GetString(), FormatMoney(concession).GetString());
    return ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// One run of the duty computation on the outputs it was given.
class Duty {
public:
    Duty(CSettlementDoc& doc, double total, char usage, int occupies, int firstHomeBuyer)
        : m_doc(doc),
          m_rates(CalcState()),
          m_total(total),
          m_usage(usage),
          m_occ(occupies != 0),
          m_fhb(firstHomeBuyer != 0) {}

    double general = 0, occupier = 0, firstHome = 0, duty = 0, concession = 0;
    int kind = kDutyGeneral;

    // A scale that may not apply: below 0 beyond it, and the next rule decides.
    double Scale(const char* name, double amount) {
        double gst = 0, charge = 0;
        char code = ' ';
        return m_doc.CalculateScaleAmount(name, &gst, &code, &charge, amount);
    }
    // A scale whose charge is the duty: 0 beyond it, and the user is told.
    double Charge(const char* name, double amount) {
        double gst = 0, charge = 0;
        char code = ' ';
        return ChargeOnScale(m_doc, name, &gst, &code, &charge, amount);
    }

    // The first bracket at RATESTRA0 per 100 or part, the rest at `rate`.
    double Concession(double rate) const {
        const double bracket = m_rates.RATESTPR0;
        return RoundAmount(Hundreds(std::min(bracket, m_total)) * m_rates.RATESTRA0, 2) +
               RoundAmount(Hundreds(std::max(0.0, m_total - bracket)) * rate, 2);
    }

    void Business(double amount) {
        if (m_doc.UserRights.UserConfiguration & kBusinessConcessionBit) {
            const double c = Scale("SettStmpConcession", amount);
            if (c >= 0) {
                duty = concession = RoundDownToFiveCents(c);
                kind = kDutyOccupier;
                return;
            }
        }
        general = firstHome = duty = concession = RoundDownToFiveCents(Charge("SettSta5", amount));
        kind = kDutyGeneral;
    }

    struct Rules2004 {
        const char* generalScale;
        const char* landScale;  // first home buyer of vacant land
        double landBelow;
        const char* homeScale;  // first home buyer who occupies
        double homeBelow;
        double threshold;  // of the owner-occupier concession
        double rateAbove;  // above its first bracket
    };

    void From2004(const Rules2004& r) {
        general = Charge(r.generalScale, m_total);
        if (m_fhb) {
            const bool land = m_usage == 'V';
            if ((land && m_total < r.landBelow) || (!land && m_occ && m_total < r.homeBelow)) {
                const double x = Scale(land ? r.landScale : r.homeScale, m_total);
                // Beyond the scale it does not apply: the concessions decide.
                if (x >= 0) {
                    duty = firstHome = occupier = x;
                    kind = kDutyFirstHome;
                    return;
                }
            }
        }
        if (m_total <= r.threshold) {
            occupier = Concession(r.rateAbove);
            firstHome = general;
            // Vacant land has no owner-occupier concession: its duty, and so its kind, stays general.
            const bool concessional = m_occ && m_usage != 'V';
            duty = concessional ? occupier : general;
            if (concessional) kind = kDutyOccupier;
        } else {
            occupier = firstHome = duty = general;
        }
    }

    void Before2004(int64_t contractDate, int para26) {
        general = Charge(contractDate >= calcfees::Day("20000701") ? "SettSta2" : "SettStam", m_total);
        const bool land = m_usage == 'V';
        const double within = land ? m_rates.RATESTPV : 135000;
        occupier = m_total <= within ? Concession(5.5) : general;
        const double base = m_occ ? occupier : general;
        const double rebated = RoundAmount(std::max(0.0, base - m_rates.RATEFHOS), 2);
        double kindLimit = 0;
        if (land) {
            firstHome = m_total <= within ? rebated : general;
            duty = m_fhb ? firstHome : m_occ ? occupier : general;
            kindLimit = within;
        } else {
            const double t1 = para26 ? m_rates.RATESTP26 : 135000;
            const double t2 = para26 ? 277000 : 185000;
            firstHome = m_total <= t2 ? rebated : general;
            duty = m_occ ? (m_fhb ? firstHome : occupier) : general;
            kindLimit = t1;
        }
        if (m_total <= kindLimit)
            kind = m_fhb && m_occ ? kDutyFirstHome : m_occ ? kDutyOccupier : m_fhb ? kDutyOtherRate : kDutyGeneral;
    }

    void From2008(int64_t contractDate) {
        general = firstHome = duty = concession = RoundDownToFiveCents(Charge("SettSta5", m_total));
        kind = kDutyGeneral;
        if (m_fhb) {
            double x = -1;
            bool tried = false;
            if (m_usage == 'C') {
                x = Scale("SettStaFL4", m_total);
                tried = true;
            } else if (m_usage == 'S' && m_occ) {
                const int64_t start = FirstHomeStartDate(m_doc);
                x = Scale(contractDate >= start ? "SettStaFH5" : "SettStaFH4", m_total);
                tried = true;
            }
            if (tried && x >= 0) {
                duty = firstHome = occupier = concession = RoundDownToFiveCents(x);
                kind = kDutyFirstHome;
                return;
            }
        }
        if (m_usage == 'S' && m_occ) {
            const double c = Scale("SettStmpConcession", m_total);
            if (c >= 0) {
                const double cc = RoundDownToFiveCents(c);
                const double r = Scale("SettStmpResiConcession", m_total);
                if (r >= 0) {
                    const double lower = RoundDownToFiveCents(r);
                    if (lower < cc && !AmountsEqual(lower, cc) && ApplyLowerRate(lower, cc)) {
                        duty = occupier = concession = lower;
                        kind = kDutyOtherRate;
                        return;
                    }
                }
                duty = occupier = concession = cc;
                kind = kDutyOccupier;
                return;
            }
        }
        // A buyer who does not occupy pays the general duty.
        const bool residential = m_usage == 'S' || m_usage == 'C' || m_usage == 'P';
        if (kind == kDutyGeneral && residential && m_occ) {
            const double r = Scale("SettStmpResiConcession", m_total);
            if (r >= 0) {
                duty = concession = RoundDownToFiveCents(r);
                kind = kDutyOtherRate;
            }
        }
    }

private:
    CSettlementDoc& m_doc;
    const SettlementCalcState& m_rates;
    double m_total;
    char m_usage;
    bool m_occ;
    bool m_fhb;
};

}  // namespace

void CalcTransferDuty(CSettlementDoc& doc, int64_t contractDate, char usage, double* general, double* occupier,
                      double* firstHome, double* duty, int* kind, double* concession, int para26, int occupies,
                      double priceExGst, double gst, double plant, double goodwill, int firstHomeBuyer) {
    const double total = Cents(priceExGst + gst);
    Duty d(doc, total, usage, occupies, firstHomeBuyer);
    // Outputs a branch leaves alone keep the caller's values.
    d.general = general ? *general : 0;
    d.occupier = occupier ? *occupier : 0;
    d.firstHome = firstHome ? *firstHome : 0;
    d.duty = duty ? *duty : 0;
    d.concession = 0;
    d.kind = kDutyGeneral;

    const SettlementCalcState& s = CalcState();
    if (usage == 'B') {
        d.Business((s.PFLAGS & kBusinessSaleFlag) ? Cents(plant + goodwill) : total);
    } else if (contractDate != 0 && contractDate < calcfees::Day("20080701")) {
        if (contractDate >= calcfees::Day("20041029")) {
            const bool early = contractDate < calcfees::Day("20070510");
            d.From2004({"SettSta4", early ? "SettStaFL2" : "SettStaFL3", early ? 200001.0 : 400001.0,
                        early ? "SettStaFH2" : "SettStaFH3", early ? 350001.0 : 600001.0, s.RATESTPR, s.RATESTRA});
        } else if (contractDate >= calcfees::Day("20040701")) {
            // The concession of these four months is fixed in law, whatever the rate library holds.
            d.From2004({"SettSta3", "SettStaFL1", 150001.0, "SettStaFH1", 300001.0, 200000.0, 5.42});
        } else {
            d.Before2004(contractDate, para26);
        }
    } else {
        d.From2008(contractDate);
    }

    if (general) *general = d.general;
    if (occupier) *occupier = d.occupier;
    if (firstHome) *firstHome = d.firstHome;
    if (duty) *duty = d.duty;
    if (kind) *kind = d.kind;
    if (concession) *concession = d.concession;
}

void CalcTransferDuty(int64_t contractDate, char usage, double* general, double* occupier, double* firstHome,
                      double* duty, int* kind, double* concession, int para26, int occupies, double priceExGst,
                      double gst, double plant, double goodwill, int firstHomeBuyer) {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return;
    CalcTransferDuty(*doc, contractDate, usage, general, occupier, firstHome, duty, kind, concession, para26, occupies,
                     priceExGst, gst, plant, goodwill, firstHomeBuyer);
}

int CalcTransferFee(CSettlementDoc& doc, int keepTransferCode, DATA4* /*conds*/) {
    SettlementCalcState& s = CalcState();
    const int64_t settled = s.DATESETT;
    const char* scale = "SettTran";
    if (settled == 0 || settled >= calcfees::Day("20110701")) scale = "SettTra4";
    else if (settled >= calcfees::Day("20100701")) scale = "SettTra3";
    else if (settled >= calcfees::Day("20030707")) scale = "SettTra2";

    double gst = 0, charge = 0;
    char code = ' ';
    double fee = ChargeOnScale(doc, scale, &gst, &code, &charge, s.SaleGST + s.SaleExcl);
    code = calcfees::Code(code);
    const char fileCode = calcfees::Code(s.TRANSFC);
    if (keepTransferCode == 0 && code != fileCode) {
        fee = SplitGst(RoundAmount(fee, 2), fileCode, gst);
        code = fileCode;
    }
    if (s.PROPUSAGE == 'B') {
        fee = 0;
        gst = 0;
        code = ' ';
        s.NOMINFLAG = 0;
        s.RATENOM = 0;
    }
    s.TRANSFER = fee;
    s.TRANSFGST = gst;
    s.TRANSFC = code;

    CalcTransferDuty(doc, s.DATECONT, s.PROPUSAGE, &s.STAMPNORM, &s.STAMPOCCU, &s.STAMPFHOS, &s.STAMPDUTY,
                     &s.STAMPFORMS, &s.STAMPCONC, s.PARA26FLAG, s.PURCHOCCUP, s.SaleExcl, s.SaleGST, s.PLANT,
                     s.GOODWILL, s.PURCHFHB);
    if (s.NOMINFLAG) s.STAMPDUTY = RoundAmount(s.STAMPDUTY + s.RATENOM, 2);
    s.NOMINFEE = s.RATENOM;
    return 1;
}
