// The fees calculator's estimate: see fees_estimate.h.
#include "calc/fees_estimate.h"

#include "calc/calc_state.h"
#include "calc/duty.h"
#include "calc/fees_support.h"
#include "core/money.h"
#include "core/settlement_doc.h"

namespace {

// Estimates what a settlement at a typed price costs the seller and the buyer. EstimateFees reads
// the scale codes into the shared calculation state, charges the scales, works out the duty and
// the price-based tax, sums the disbursements and adds it all up. A Fee passes through ScaleFee,
// AddSurcharge and Discount in that order, because the discount works on the gross that the first
// two build. Disbursements splits its coded amounts one by one, so a single sum can mix tax codes.
// The rates must already be in the state.
constexpr int kBuyerScaleTable = 113;      // SettPse5
constexpr int kSellerScaleTable = 114;     // SettVse5
constexpr int kSellerBusinessTable = 115;  // SettVse2B
constexpr int kBuyerBusinessTable = 116;   // SettPse2B
constexpr int kBusinessSale = 2;           // PFLAGS: the dutiable amount is passed on its own

struct Fee {
    double fee = 0;    // without GST
    double gst = 0;
    double gross = 0;  // the scale's charge rounded to cents, surcharge included
};

Fee ScaleFee(CSettlementDoc& doc, const char* scale, double amount) {
    Fee f;
    char code = ' ';
    f.fee = ChargeOnScale(doc, scale, &f.gst, &code, &f.gross, amount);
    return f;
}

// The fee and GST grow by the two parts of the split, while gross grows by the whole surcharge, so
// that a later Discount also covers the surcharge.
void AddSurcharge(Fee& f, double surcharge, char code) {
    double gst = 0;
    f.fee += SplitGst(surcharge, calcfees::Code(code), gst);
    f.gst += gst;
    f.gross += surcharge;
}

void Discount(Fee& f, double percent, char gstCode) {
    // Without a discount the scale's own fee and GST stay, since a new split of the rounded gross
    // could move them by a cent. With 10 percent off, a gross of 1100.00 becomes 990.00, which is
    // then split afresh and replaces both parts; gross itself keeps its old value.
    if (percent == 0) return;
    f.fee = SplitGst(RoundAmount(f.gross * (1 - percent / 100), 2), calcfees::Code(gstCode), f.gst);
}

AmountWithGst Row(double amount, double gst) { return {amount, gst, amount + gst}; }

class Disbursements {
public:
    void Add(double amount, char code) {
        double gst = 0;
        m_amount += SplitGst(amount, calcfees::Code(code), gst);
        m_gst += gst;
    }
    void AddUntaxed(double amount) { m_amount += amount; }
    AmountWithGst Sum() const { return Row(m_amount, m_gst); }

private:
    double m_amount = 0, m_gst = 0;
};

void AddEnquiryFees(Disbursements& d, const SettlementCalcState& s, bool vacantLot) {
    if (vacantLot)
        d.Add(s.RATEWAWAS, s.RATEWAWASC);
    else
        d.Add(s.RATEWAWA, s.RATEWAWAC);
    d.Add(s.RATETAXE, s.RATETAXC);
    d.Add(s.RATEDOLAE, s.RATEDOLAC);
    d.Add(s.RATESENQ, s.RATESENQC);
}

}  // namespace

char FeesUsageLetter(int usage, bool vacantLot) {
    static const char kLetters[] = "SVCPEIODB";
    // The vacant lot goes before the usage: index 8 gives 'B', but 'V' when the lot is vacant.
    if (vacantLot) return 'V';
    return usage >= 0 && usage <= kFeesUsageBusiness ? kLetters[usage] : kLetters[0];
}

FeesEstimate EstimateFees(CSettlementDoc& doc, const FeesEstimateInput& in) {
    const ScaleCalculation calculation(doc);
    SettlementCalcState& s = CalcState();
    FeesEstimate r;
    const double p = in.price, g = in.gst, t = p + g;
    r.priceWithGst = t;

    const bool business = in.usage == kFeesUsageBusiness;
    const bool old = in.oldSettlementFees;
    // The codes are needed by the surcharges below. They come from the same four tables whether
    // the old or the new scales are charged, and a table that cannot be read leaves the code
    // already in the state.
    calcfees::ReadScaleCode(doc, business ? kSellerBusinessTable : kSellerScaleTable, s.VScaleCode);
    calcfees::ReadScaleCode(doc, business ? kBuyerBusinessTable : kBuyerScaleTable, s.PScaleCode);
    const char* sellerScale = business ? (old ? "settVse1B" : "settVse2B") : (old ? "SettVSe4" : "SettVSe5");
    const char* buyerScale = business ? (old ? "settPse1B" : "settPse2B") : (old ? "SettPSe4" : "SettPSe5");
    Fee seller = ScaleFee(doc, sellerScale, t);
    Fee buyer = ScaleFee(doc, buyerScale, t);
    if (in.strataTitle) {
        AddSurcharge(seller, old ? s.RATEVSFEE : s.RATEVSFE2, s.VScaleCode);
        AddSurcharge(buyer, old ? s.RATEPSFEE : s.RATEPSFE2, s.PScaleCode);
    }
    Discount(seller, in.discount, s.RATEGSTC);
    Discount(buyer, in.discount, s.RATEGSTC);
    r.sellerFee = Row(seller.fee, seller.gst);
    r.buyerFee = Row(buyer.fee, buyer.gst);

    double gst = 0, gross = 0;
    char code = ' ';
    // The commission is charged on the price without GST, the other scales on the price with it.
    // Its GST is the typed figure; what the scale returns in gst, code and gross is not used.
    r.commission = Row(ChargeOnScale(doc, "SettAFe2", &gst, &code, &gross, p), in.commissionGst);
    r.transferFee = ChargeOnScale(doc, "SettTra4", &gst, &code, &gross, t);

    // Has to be set before the duty call, which gets no argument for it.
    s.PFLAGS = kBusinessSale;
    double general = 0, occupier = 0, firstHome = 0, concession = 0;
    CalcTransferDuty(doc, in.contractDate, FeesUsageLetter(in.usage, in.vacantLot), &general, &occupier, &firstHome,
                     &r.duty, &r.dutyCategory, &concession, in.para26, in.buyerOccupies, p, g, t, 0, 0);
    // RATEFID is a percentage: at 0.1 a price of 330000 with GST gives 330.00. The same figure
    // goes into both totals.
    r.fidTax = RoundAmount(t * s.RATEFID / 100, 2);

    Disbursements sellers;
    if (s.RATEVENQ) AddEnquiryFees(sellers, s, in.vacantLot);
    sellers.Add(s.RATEVPETT, s.RATEVPETTC);
    sellers.Add(s.RATEVBCFEE, s.RATEVBCFEC);
    sellers.Add(s.RATEVPOST, s.RATEVPOSTC);
    sellers.Add(s.RATEVPHON, s.RATEVPHONC);
    sellers.Add(s.RATEVPHOT, s.RATEVPHOTC);
    sellers.AddUntaxed(s.RATEVBAD);
    r.sellerDisbursements = sellers.Sum();

    Disbursements buyers;
    if (s.RATEPENQ) AddEnquiryFees(buyers, s, in.vacantLot);
    buyers.Add(s.RATEPPETT, s.RATEPPETTC);
    buyers.Add(s.RATEPBCFEE, s.RATEPBCFEC);
    buyers.Add(s.RATEPPOST, s.RATEPPOSTC);
    buyers.Add(s.RATEPPHON, s.RATEPPHONC);
    buyers.Add(s.RATEPPHOT, s.RATEPPHOTC);
    buyers.AddUntaxed(s.RATEPBAD);
    r.buyerDisbursements = buyers.Sum();
    s.PPETTIES = r.buyerDisbursements.amount;
    s.PPETTGST = r.buyerDisbursements.gst;

    // The tax on the price, the transfer fee and the duty add to the amounts only; the GST column
    // holds just the GST of fees, commission and disbursements.
    r.sellerTotal = Row(r.commission.amount + r.sellerFee.amount + r.fidTax + r.sellerDisbursements.amount,
                        r.sellerFee.gst + r.commission.gst + r.sellerDisbursements.gst);
    r.buyerTotal = Row(r.transferFee + r.buyerFee.amount + r.duty + r.fidTax + s.PPETTIES, s.PPETTGST + r.buyerFee.gst);
    return r;
}
