// The Fees & Duties sheet's recalculation and save step.
#include "calc/ui/adjust_fees.h"

#include "calc/calc_state_io.h"
#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

namespace calc {

namespace {

// Index numbers passed to OpenIndexedTable. The save step seeks all three tables with the one key
// of the opening copy, so each must name an index ordered by that key.
constexpr int kCondsIndex = 10;
constexpr int kPropsIndex = 11;
constexpr int kRatesIndex = 15;
// Dates in the state count seconds, so one whole day is 86400.
constexpr int64_t kDay = 86400;

using S = SettlementCalcState;
// Pointers to members let one loop work through fees whose fields have unrelated names. The
// apportioned mark sends a line's GST through ApportionedGst, which is wanted for the two
// settlement fees.
struct FeesLine {
    double S::*amount;
    char S::*code;
    double S::*gst;
    bool apportioned;
};
// The position here is also the index into FeesSplitCopies::line. Page 1 writes to copies 0 and 1
// directly as the seller's and buyer's settlement fee, and the two counts below depend on the
// order too, so a line can't be moved or inserted without changing those places.
constexpr FeesLine kLines[kFeesLineCount] = {
    {&S::VSETTFEE, &S::VSETTC, &S::VSETTGST, true},
    {&S::PSETTFEE, &S::PSETTC, &S::PSETTGST, true},
    {&S::AGENTSFEE, &S::AGENTSFEEC, &S::AGENTSGST, false},
    {&S::DOLAENQFEE, &S::DOLAENQC, &S::DOLAENQGST, false},
    {&S::VPETTIES, &S::VPETTC, &S::VPETTGST, false},
    {&S::VBANKCHFEE, &S::VBANKCHC, &S::VBANKCHGST, false},
    {&S::VPOSTAGE, &S::VPOSTC, &S::VPOSTGST, false},
    {&S::VCOUR, &S::VCOURC, &S::VCOURGST, false},
    {&S::VCOMPS, &S::VCOMPSC, &S::VCOMPSGST, false},
    {&S::VPHONE, &S::VPHONC, &S::VPHONGST, false},
    {&S::VPHOTO, &S::VPHOTC, &S::VPHOTGST, false},
    {&S::PPETTIES, &S::PPETTC, &S::PPETTGST, false},
    {&S::PBANKCHFEE, &S::PBANKCHC, &S::PBANKCHGST, false},
    {&S::PPOSTAGE, &S::PPOSTC, &S::PPOSTGST, false},
    {&S::PCOUR, &S::PCOURC, &S::PCOURGST, false},
    {&S::PCOMPS, &S::PCOMPSC, &S::PCOMPSGST, false},
    {&S::PPHONE, &S::PPHONC, &S::PPHONGST, false},
    {&S::PPHOTO, &S::PPHOTC, &S::PPHOTGST, false},
    {&S::CLAUS42, &S::CLAUS42C, &S::CLAUS42GST, false},
    {&S::DLICL42, &S::DLICL42C, &S::DLICL42GST, false},
    {&S::TRANSFER, &S::TRANSFC, &S::TRANSFGST, false},
};
// Counts of lines, not indexes: entries 0 to 10 end with VPHOTO and entries 11 to 17 end with
// PPHOTO. Each side's F.I.D. tax is worked out when the loop has passed that many.
constexpr int kAfterSellersLines = 11;
constexpr int kAfterBuyersLines = 18;

// Set by page 1 when it opens and read by SaveFeesAndDuties for RATERBAL. There is one value for
// the whole program, so it belongs to the file opened last.
double g_purchaseBalance = 0;

// A new code on the same amount counts as a change as well, because the code decides how the
// amount is split.
bool Changed(const SplitCopy& copy, double amount, char code) {
    return !AmountsEqual(amount, copy.amount) || code != copy.code;
}

// The part of a settlement fee's GST that falls on or after the GST start, for a file opened
// before it and adjusted after; both ends of each span count as a whole day.
double ApportionedGst(const S& s, double gst) {
    // The GST stays whole when apportioning is off, when the file was opened on or after the
    // start, or when it is adjusted before the start.
    if (!s.RATEGSTAF || !(s.OpenDate < s.RateGSTD) || s.AdjustDate < s.RateGSTD) return gst;
    // Opened 21 June, start 1 July, adjusted 10 July: 10 days of 20 fall after the start, so GST
    // of 50.00 becomes 25.00. Without the added day the spans would be 9 and 19.
    const double after = double(s.AdjustDate - s.RateGSTD + kDay);
    const double whole = double(s.AdjustDate - s.OpenDate + kDay);
    if (whole <= 0) return gst;
    return RoundAmount(gst * (after / whole), 2);
}

// The rate is a percentage: 20000 at 0.05 gives 10.00. A tax typed by hand stays until the amount
// differs from its copy, and the copy's first value of -1 makes the first pass work out the tax
// even for an amount of 0.
void FidTax(double amount, double& copy, double& tax, double rate) {
    if (AmountsEqual(amount, copy)) return;
    tax = RoundAmount(amount * rate / 100, 2);
    copy = amount;
}

// EnquiryGst must add up the same enquiries as this sum, since the save step moves fee and GST
// side by side.
double EnquiryFees(const S& s) {
    double sum = s.LTAXENQFEE + s.SHIRENQFEE + s.WAWAENQFEE + s.DOLAENQFEE;
    for (double fee : s.EXTRENQFEE) sum += fee;
    return sum;
}
double EnquiryGst(const S& s) {
    double sum = s.LTAXENQGST + s.SHIRENQGST + s.WAWAENQGST + s.DOLAENQGST;
    for (double gst : s.EXTRENQGST) sum += gst;
    return sum;
}

// The held-in-trust pair of one side, moved off the opening estimate and onto the current one.
void MoveHeld(double& tru, double& tot, double tru0, double tot0, double actual0, double estimate0, double actual,
              double estimate) {
    // Starts from the opening figures, so a repeated save does not add up. With 500 in both, an
    // opening actual of 80 and estimate of 100 leave 400 and 480; a current actual of 90 against
    // the same estimate then gives 500 and 490.
    tru = tru0;
    tot = tot0;
    if (!AmountsEqual(actual0, estimate0)) {
        tru -= estimate0;
        tot -= estimate0 - actual0;
    }
    // Tested apart from the opening pair, because an edit can bring actual and estimate together
    // or part them. A pair that is equal contributes nothing.
    if (!AmountsEqual(actual, estimate)) {
        tru += estimate;
        tot += estimate - actual;
    }
}

// Works on the record the table stands on, so the seek must have come first. A refused lock leaves
// the field as it was and is not reported to the caller.
void WriteTick(DATA4* table, const char* field, int set) {
    if (d4lock(table, d4recNo(table)) != r4success) return;
    SetFieldTrue(table, field, set != 0);
}

}  // namespace

// Treats the stored amounts as already split, so the first recalculation does not take GST out of
// them again.
FeesSplitCopies TakeFeesSplitCopies(const SettlementCalcState& s) {
    FeesSplitCopies copies;
    for (int i = 0; i < kFeesLineCount; ++i) copies.line[i].Renew(s.*kLines[i].amount, s.*kLines[i].code);
    return copies;
}

// Works on the state in place and covers both sides' lines whichever page asked. The totals at the
// end are rebuilt on each call, even when no line has changed.
void RecalculateFees(SettlementCalcState& s, FeesSplitCopies& copies) {
    for (int i = 0; i < kFeesLineCount; ++i) {
        const FeesLine& line = kLines[i];
        SplitCopy& copy = copies.line[i];
        double& amount = s.*line.amount;
        char& code = s.*line.code;
        if (Changed(copy, amount, code)) {
            double gst = 0;
            const double net = SplitGst(amount, code, gst);
            // A net that differs from the amount means GST was taken out of it. If 110 splits into
            // 100 and 10, the code becomes the library's RATEGSTC, since the amount now kept no
            // longer includes the GST.
            if (net != amount) code = s.RATEGSTC;
            amount = net;
            s.*line.gst = line.apportioned ? ApportionedGst(s, gst) : gst;
            // The copy takes the net and the new code, not what was typed. Otherwise the next pass
            // would see a change and split the net once more.
            copy.Renew(amount, code);
        }
        if (i + 1 == kAfterSellersLines) FidTax(s.VFIDAMNT, copies.vFidAmount, s.VFIDTAXF, s.RATEFID);
        if (i + 1 == kAfterBuyersLines) FidTax(s.PFIDAMNT, copies.pFidAmount, s.PFIDTAXF, s.RATEFID);
    }
    // The totals must follow the loop, which may just have changed the line amounts, their GST and
    // the F.I.D. taxes. These four rest on the estimates; the four ending in F rest on the actual
    // lines.
    s.VDISBURSE = s.VFIDTAX + s.VESTIMATE + s.VBADTAX;
    s.VDISBGST = s.VESTIMGST;
    s.PDISBURSE = s.PFIDTAX + s.PESTIMATE + s.PBADTAX;
    s.PDISBGST = s.PESTIMGST;
    s.VDISBURSEF = s.VBANKCHFEE + s.VPETTIES + s.VPOSTAGE + s.VPHONE + s.VPHOTO + s.VFIDTAXF + s.VBADTAXF + s.VCOUR +
                   s.VCOMPS;
    s.PDISBURSEF = s.PBANKCHFEE + s.PPETTIES + s.PPOSTAGE + s.PPHONE + s.PPHOTO + s.PFIDTAXF + s.PBADTAXF + s.PCOUR +
                   s.PCOMPS;
    s.VDISBGSTF = s.VBANKCHGST + s.VPETTGST + s.VPOSTGST + s.VPHONGST + s.VPHOTGST + s.VCOURGST + s.VCOMPSGST;
    s.PDISBGSTF = s.PBANKCHGST + s.PPETTGST + s.PPOSTGST + s.PPHONGST + s.PPHOTGST + s.PCOURGST + s.PCOMPSGST;
}

// Price 300000, deposit 30000, finance 200000 and sale funds 10000 leave 60000; with FINFUNDS set
// the finance is not taken off and 260000 is left.
double PurchaseMoneyBalance(const SettlementCalcState& s) {
    return s.SalePrice - s.FULL_DEPOS - (s.FINFUNDS ? 0 : s.FINANCE) - (s.SALEFUNDPF == 'F' ? 0 : s.SALEFUNDS);
}

const char* DutyCategoryName(int category, bool olderNames) {
    // The doubled ampersand shows as a single one in a dialog text.
    static const char* const kOlder[] = {"No Concessional", "Concessional only", "Concessional && FHB",
                                         "FHB Rebate only"};
    static const char* const kNewer[] = {"General Rate", "Concessional (S147)", "First Home Owner Rate",
                                         "Residential Concession (S147E)"};
    if (category < 0 || category > 3) return nullptr;
    return (olderNames ? kOlder : kNewer)[category];
}

// Without the test for 0 a missing date would count as earlier than 2008 and pick the older names.
const char* DutyCategoryText(int category, int64_t contractDate) {
    return DutyCategoryName(category, contractDate != 0 && contractDate < TextDateToTime("01/07/2008"));
}

CString DiscountLabel(char side, double fee, double scaleFee, int hidden) {
    // A scale of 0 has no discount to show (the quotient would be undefined).
    if (hidden || scaleFee == 0) return "";
    // A fee of 450 on a scale of 500 gives "V 10%". A fee of 499 rounds to 0 and has no label, and
    // a fee above its scale gives a negative figure.
    const int percent = int(RoundAmount((1 - fee / scaleFee) * 100, 0));
    if (percent == 0) return "";
    CString label;
    label.Format("%c %d%%", side, percent);
    return label;
}

void SetFeesPurchaseBalance(double balance) { g_purchaseBalance = balance; }

// Works out each balance as its opening value plus the change in the charges, writes the state,
// then writes the two ticks. The result is 1 on each path, so a caller can't tell from it whether
// anything was saved.
int SaveFeesAndDuties(CSettlementDoc& doc) {
    const AdjustmentOpeningCopy& copy = OpeningCopy();
    // Page 1 forgets the copy before it loads a file, so a failed load ends here, as does a copy
    // taken for another file.
    if (!copy.taken || copy.key != doc.GetCurrentRefNumKey()) return 1;
    TableHandle rates, props, conds;
    if (!OpenIndexedTable(doc, rates, kRatesTable, kRatesIndex) || !OpenIndexedTable(doc, props, kPropsTable, kPropsIndex) ||
        !OpenIndexedTable(doc, conds, kCondsTable, kCondsIndex))
        return 1;
    // All three records must be found before the state is touched; a missing one leaves both state
    // and tables as they were.
    if (d4seek(rates.get(), copy.key) != r4success || d4seek(props.get(), copy.key) != r4success ||
        d4seek(conds.get(), copy.key) != r4success)
        return 1;

    // From here o is the file as opened and s the file as edited. Balances are rebuilt from o, not
    // from what s already holds.
    const S& o = copy.state;
    S& s = CalcState();
    // Only the land-information enquiry fee is this sheet's; the others are as they were.
    const double ef0 = EnquiryFees(o), eg0 = EnquiryGst(o);
    const double ef = ef0 - o.DOLAENQFEE + s.DOLAENQFEE, eg = eg0 - o.DOLAENQGST + s.DOLAENQGST;
    // Each state is judged by its own tick. With enquiry fees of 60 and the tick newly set, se0 is
    // 0 and se is 60, so the seller's RATEVBAL falls by 60 and DISBVBAL rises by 60.
    const double se0 = o.VEnqFee ? ef0 : 0, se = s.VEnqFee ? ef : 0;
    const double sg0 = o.VEnqFee ? eg0 : 0, sg = s.VEnqFee ? eg : 0;
    const double be0 = o.PEnqFee ? ef0 : 0, be = s.PEnqFee ? ef : 0;
    const double bg0 = o.PEnqFee ? eg0 : 0, bg = s.PEnqFee ? eg : 0;
    const double c0 = o.CLAUS42YN ? o.CLAUS42 + o.DLICL42 : 0, c = s.CLAUS42YN ? s.CLAUS42 + s.DLICL42 : 0;
    const double cg0 = o.CLAUS42YN ? o.CLAUS42GST + o.DLICL42GST : 0;
    const double cg = s.CLAUS42YN ? s.CLAUS42GST + s.DLICL42GST : 0;
    // Duty still outstanding: the duty less what has been received.
    const double d0 = o.STAMPDUTY - o.STAMPAMNT, d = s.STAMPDUTY - s.STAMPAMNT;

    auto sellers = [](const S& x) {
        return x.AGENTSFEE + x.ADVERTISE + x.AGENTSGST + x.VSETTFEE + x.VSETTGST + x.VDISBURSE + x.VDISBGST;
    };
    auto buyers = [](const S& x) {
        return x.NOMINFEE + x.PSETTFEE + x.PSETTGST + x.PDISBURSE + x.PDISBGST + x.TRANSFER + x.TRANSFGST;
    };
    // Opening charges are added back and current ones taken off, so a fee raised by 50 lowers the
    // balance by 50.
    s.RATEVBAL = o.RATEVBAL + sellers(o) - sellers(s) + se0 - se + sg0 - sg;
    s.RATEPBAL = o.RATEPBAL + (d0 + buyers(o)) - (d + buyers(s)) + be0 - be + bg0 - bg + c0 - c + cg0 - cg;

    // Must follow RATEPBAL, which the last case reads. Nothing is asked for without STAMPASK;
    // without COSTSDISB just the outstanding duty is; otherwise the sum comes from the buyer's
    // whole balance.
    if (!s.STAMPASK) {
        s.RATERBAL = 0;
    } else if (!s.COSTSDISB) {
        s.RATERBAL = d;
    } else {
        // Entry 0 is not read. A held item of mode P counts in any case, one of mode B just when
        // the file acts for the buyer alone.
        double held = 0;
        const CString acting = doc.GetActingCode();
        for (int i = 1; i <= 12; ++i)
            if (s.MISCHELD[i] && (s.MISCMODE[i] == 'P' || (s.MISCMODE[i] == 'B' && acting == "P"))) held += s.MISC[i];
        const double k = o.CLAUS42YN ? (o.CLAUS42GST + o.CLAUS42 + o.DLICL42 + o.DLICL42GST) -
                                           (s.CLAUS42GST + s.CLAUS42 + s.DLICL42 + s.DLICL42GST)
                                     : 0;
        s.RATERBAL = -s.RATEPBAL - (s.MISCPGST + s.MISCPTOT + g_purchaseBalance - held) - k;
    }

    // Actual and estimate are compared with their GST included, so a shift between net and GST
    // alone moves nothing.
    MoveHeld(s.HELDVTRU, s.HELDVTOT, o.HELDVTRU, o.HELDVTOT, o.VDISBGSTF + o.VDISBURSEF, o.VDISBGST + o.VDISBURSE,
             s.VDISBGSTF + s.VDISBURSEF, s.VDISBGST + s.VDISBURSE);
    MoveHeld(s.HELDPTRU, s.HELDPTOT, o.HELDPTRU, o.HELDPTOT, o.PDISBGSTF + o.PDISBURSEF, o.PDISBGST + o.PDISBURSE,
             s.PDISBGSTF + s.PDISBURSEF, s.PDISBGST + s.PDISBURSE);

    // Charges raise these balances, while they lower RATEVBAL. The first pair follows the
    // estimated disbursements and the pair ending in F the actual ones.
    s.DISBVBAL = o.DISBVBAL - o.VSETTFEE + s.VSETTFEE - o.VDISBURSE + s.VDISBURSE - se0 + se;
    s.DISBVGST = o.DISBVGST - o.VSETTGST + s.VSETTGST - o.VDISBGST + s.VDISBGST - sg0 + sg;
    s.DISBVBALF = o.DISBVBALF - o.VSETTFEE + s.VSETTFEE - o.VDISBURSEF + s.VDISBURSEF - se0 + se;
    s.DISBVGSTF = o.DISBVGSTF - o.VSETTGST + s.VSETTGST - o.VDISBGSTF + s.VDISBGSTF - sg0 + sg;

    // With REGOINCGST set, the transfer fee counts just when it carries GST. The current flag
    // judges both the opening and the current fee, so the difference compares like with like.
    auto transfer = [](const S& x, const S& flags) {
        return !flags.REGOINCGST ? x.TRANSFER : (x.TRANSFGST > 0 ? x.TRANSFER : 0);
    };
    auto transferGst = [](const S& x, const S& flags) {
        return !flags.REGOINCGST ? x.TRANSFGST : (x.TRANSFGST > 0 ? x.TRANSFGST : 0);
    };
    const double t = transfer(s, s), t0 = transfer(o, s), tg = transferGst(s, s), tg0 = transferGst(o, s);
    s.DISBPBAL = o.DISBPBAL - o.PSETTFEE + s.PSETTFEE - o.PDISBURSE + s.PDISBURSE + t - t0 - be0 + be - c0 + c;
    s.DISBPGST = o.DISBPGST - o.PSETTGST + s.PSETTGST - o.PDISBGST + s.PDISBGST + tg - tg0 - bg0 + bg - cg0 + cg;
    s.DISBPBALF = o.DISBPBALF - o.PSETTFEE + s.PSETTFEE - o.PDISBURSEF + s.PDISBURSEF + t - t0 - be0 + be - c0 + c;
    s.DISBPGSTF = o.DISBPGSTF - o.PSETTGST + s.PSETTGST - o.PDISBGSTF + s.PDISBGSTF + tg - tg0 - bg0 + bg - cg0 + cg;

    SaveCalcState(rates.get(), 1, 1, 1);
    // Another file's ticks must never land in this one's records.
    CString loaded = s.m_loadedRefNum;
    // Trailing blanks are trimmed from copies of both keys, so padding alone can't make the same
    // file look like another.
    loaded.TrimRight();
    CString key = copy.key;
    key.TrimRight();
    if (loaded == key) {
        WriteTick(props.get(), "PURCHFHB", s.PURCHFHB);
        WriteTick(conds.get(), "PURCHOCCUP", s.PURCHOCCUP);
    }
    rates.Close();
    props.Close();
    conds.Close();
    return 1;
}

}  // namespace calc
