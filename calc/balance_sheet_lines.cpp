// The rates, commission, mortgage, encumbrance and proceeds lines of a fresh balance sheet, the
// trust balancing and the whole build: see balance_sheet_builders.h.
#include "calc/balance_sheet.h"
#include "calc/balance_sheet_builders.h"
#include "calc/balance_sheet_support.h"

#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/text_helpers.h"
#include "core/user_message.h"

using namespace balance_detail;

namespace {

// A body's charge counts when the firm acts for both, or for the side that pays it: the buyer
// when the buyer's agent pays (`buyerPays`), else the seller.
bool Pays(char acting, bool buyerPays) {
    // With buyerPays true, 'B' and 'P' count and 'V' does not; with it false, 'B' and 'V' count.
    // An acting code other than these three pays nothing.
    return acting == 'B' || (acting == 'P' && buyerPays) || (acting == 'V' && !buyerPays);
}

// Without a conds record the name is empty; with a code that is not found it is the general words
// "Local Authority", so the cheque still has a payee. The seeks move the current record of both
// tables.
CString LocalAuthorityName(CSettlementDoc& doc, DATA4* conds, DATA4* localAuthority) {
    if (!SeekFile(doc, conds)) return CString();
    const CString code = FieldTextTrimmed(conds, "LOCALAUTH");
    if (!SeekCode(localAuthority, code, true)) return "Local Authority";
    return FieldTextTrimmed(localAuthority, "NAME");
}

// Mortgages ("MORT", the fee to MORTnNAMED) and encumbrances ("ENCUM", to ENCUMnNAMD). With
// `sellerBalance` (mortgages), PROCEEDM "C" or "P" hands the first mortgagee the seller's balance.
void DischargeLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* conds, const char* stem, const char* feePayee,
                    const char* details, const double* sellerBalance) {
    // Fields are read from the current conds record without a seek, so the caller must have found
    // the file's record. The letter is read for encumbrances too but has no effect there, as
    // sellerBalance is null.
    const char proceeds = Letter(conds, "PROCEEDM");
    for (int n = 1; n <= 4; ++n) {
        CString field;
        // Gives names such as "MORT2NAME", and plain "MORT2" for an empty suffix. The result is
        // returned as a copy, so the shared buffer can be reused. "ENCUM1NAMD" is exactly ten
        // characters, the xBase limit for a field name, which is why the two stems need different
        // payee suffixes.
        auto name = [&](const char* suffix) {
            field.Format("%s%d%s", stem, n, suffix);
            return field;
        };
        const CString bank = "B/C  " + FieldTextTrimmed(conds, name("NAME"));
        // The seller's balance takes the place of the first mortgage's own amount: with "C", MORT1
        // 200000 and a balance of 215000, one cheque of 215000 marked "Collected" is added. A zero
        // balance adds no cheque, and MORT1 is not used instead.
        if (sellerBalance && n == 1 && (proceeds == 'C' || proceeds == 'P')) {
            if (NotZero(*sellerBalance))
                Cheque(doc, sheet, bank, proceeds == 'C' ? "Collected" : "Delivered", 0, *sellerBalance, false);
        } else {
            const double amount = FieldDouble(conds, name(""));
            if (NotZero(amount)) Cheque(doc, sheet, bank, details, 0, amount, false);
        }
        // The fee is independent of the discharge above and goes to its own payee as a trust
        // cheque. A fee of 150 with GST 15 gives 165; GST without a fee gives no line.
        const double fee = FieldDouble(conds, name("DIS"));
        if (NotZero(fee)) {
            const double gst = FieldDouble(conds, name("GST"));
            Cheque(doc, sheet, FieldTextTrimmed(conds, name(feePayee)), "Dis. Fee", 0, gst + fee, true);
        }
    }
}

}  // namespace

// Without a rates record no line is added, not even the strata enquiry fee. The cheques drawn here
// are all trust lines.
void BuildRatesLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* rates, DATA4* conds, DATA4* localAuthority) {
    if (!SeekFile(doc, rates)) return;
    const char acting = ActingCode(doc);
    // The group is the start of four-letter-stem field names: "WAWA" reads WAWAPAP, WAWAPTOT and
    // WAWAVTOT. Whoever pays, pays both parts: with 300 and 120 and the buyer's side paying, the
    // total is 420 for 'P' or 'B' and 0 for 'V'.
    auto total = [&](const char* group) {
        const CString name(group);
        return Pays(acting, FieldTrue(rates, name + "PAP"))
                   ? FieldDouble(rates, name + "PTOT") + FieldDouble(rates, name + "VTOT")
                   : 0.0;
    };
    auto cheque = [&](const CString& payee, const char* details, double amount) {
        if (NotZero(amount)) Cheque(doc, sheet, payee, details, 0, amount, true);
    };
    cheque("Busselton Water Board", "Water Rate", total("BUSS"));
    // The two charges carry separate payer flags, so one may count without the other, but they
    // share a single cheque.
    cheque("Water Corporation", "Water Rate",
           total("WAWA") + (Pays(acting, FieldTrue(rates, "WAEXPAP")) ? FieldDouble(rates, "WAEXTOT") : 0));
    // The arguments are worked out before the lambda tests for zero, so this check saves the
    // authority lookup when there is nothing to pay.
    if (Pays(acting, FieldTrue(rates, "SHIRPAP")) && NotZero(total("SHIR")))
        cheque(LocalAuthorityName(doc, conds, localAuthority), "Shire Rate", total("SHIR"));
    cheque("Office Of State Revenue", "Land Tax", total("LTAX"));

    // The enquiry fee follows its own payer letter, not STRAPAP. With levies of 500, an enquiry of
    // 110 and payer 'V', the cheque is 610 for 'V' or 'B' and 500 for 'P', if the levies count for
    // that side. As the letter has one value, the fee is added once at most, even for 'B'. Both
    // fee parts must be in the sheet before this runs.
    const char strataPayer = Letter(rates, "STRAENQVP");
    double strata = total("STRA");
    const double enquiry = sheet.StrataEnqFeeForLevies + sheet.StrataEnqGstForLevies;
    if ((acting == 'B' || acting == 'V') && strataPayer == 'V') strata += enquiry;
    if ((acting == 'B' || acting == 'P') && strataPayer == 'P') strata += enquiry;
    CString owners;
    // "Strata Plan" and "12345" give "Owners of Strata Plan 12345". With both empty, the trim
    // below leaves "Owners of".
    owners.Format("Owners of %s %s", sheet.planWord.GetString(), sheet.planNumber.GetString());
    cheque(TrimBoth(owners), "Strata Levies", strata);

    // Trimmed like every other payee.
    cheque(FieldTextTrimmed(rates, "EXTRNAME"), "Extra Rate", total("EXTR"));
    // No payer flag applies here: a side counts its own held money, and 'B' adds the two.
    const double held = (acting == 'V' || acting == 'B' ? FieldDouble(rates, "HELDVTOT") : 0) +
                        (acting == 'P' || acting == 'B' ? FieldDouble(rates, "HELDPTOT") : 0);
    cheque("Still Held in Trust", "Held Trust", held);
}

void BuildCommissionLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* rates, DATA4* conds, DATA4* company,
                          DATA4* props) {
    const char acting = ActingCode(doc);
    if (acting != 'V' && acting != 'B') return;
    // A missing props or company record leaves the name blank but does not stop the line from
    // being added.
    const CString code = SeekFile(doc, props) ? FieldTextTrimmed(props, "V_REALCOMP") : CString();
    const CString agent = SeekCode(company, code, true) ? FieldTextTrimmed(company, "NAME") : CString();
    // What is left of the deposit after the agent's charges decides the side. A deposit of 10000
    // against charges of 10400 gives a cheque of 400 to the agent; against 9900 it gives a receipt
    // of 100. Without a rates record the whole deposit counts as a receipt.
    double balance = SeekFile(doc, conds) ? FieldDouble(conds, "FULL_DEPOS") : 0;
    if (SeekFile(doc, rates))
        balance -= FieldDouble(rates, "AGENTSGST") + FieldDouble(rates, "AGENTSFEE") + FieldDouble(rates, "ADVERTISE");
    if (BelowZero(balance)) Cheque(doc, sheet, agent, "Bal of Com", 0, -balance, true);
    else if (AboveZero(balance)) Receipt(sheet, agent, "Dep - Com ", balance, true);
}

void BuildMortgageLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* rates, DATA4* conds) {
    const char acting = ActingCode(doc);
    if (acting != 'V' && acting != 'B') return;
    // Without a rates record the balance is 0, so under PROCEEDM "C" or "P" the first mortgagee
    // gets no balance cheque, though the discharge fees are still added.
    const double sellerBalance = SeekFile(doc, rates) ? FieldDouble(rates, "RATEVBAL") : 0;
    if (!SeekFile(doc, conds)) return;
    DischargeLines(doc, sheet, conds, "MORT", "NAMED", "Discharge", &sellerBalance);
}

void BuildEncumbranceLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* conds) {
    const char acting = ActingCode(doc);
    if (acting != 'V' && acting != 'B') return;
    if (!SeekFile(doc, conds)) return;
    // The null balance switches off the PROCEEDM case, so the first encumbrance is handled like
    // the other three.
    DischargeLines(doc, sheet, conds, "ENCUM", "NAMD", "Withdrawal", nullptr);
}

void BuildProceedsLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* rates, DATA4* conds, DATA4* props) {
    // All three records are needed; if one is missing, no proceeds line is added at all.
    if (!SeekFile(doc, props) || !SeekFile(doc, rates) || !SeekFile(doc, conds)) return;
    const char acting = ActingCode(doc);
    const CString seller = FieldTextTrimmed(props, "VENDOR");
    const CString buyer = FieldTextTrimmed(props, "PURCHASER");
    // A cheque above zero, else a receipt of the opposite below zero.
    auto pay = [&](const CString& payee, const char* chequeDetails, int kind, bool chequeTrust,
                   const char* receiptDetails, bool receiptTrust, double amount) {
        if (AboveZero(amount)) Cheque(doc, sheet, payee, chequeDetails, kind, amount, chequeTrust);
        else if (BelowZero(amount)) Receipt(sheet, payee, receiptDetails, -amount, receiptTrust);
    };
    // The mirror of pay: an amount of 500 becomes a receipt of 500, and -20 a cheque of 20 the
    // other way. Zero adds nothing in either.
    auto receive = [&](const CString& from, const char* receiptDetails, bool receiptTrust, const char* chequeDetails,
                       int kind, bool chequeTrust, double amount) {
        if (AboveZero(amount)) Receipt(sheet, from, receiptDetails, amount, receiptTrust);
        else if (BelowZero(amount)) Cheque(doc, sheet, from, chequeDetails, kind, -amount, chequeTrust);
    };

    if (acting == 'V' || acting == 'B') {
        const char method = Letter(conds, "PROCEEDM");
        // "C": the seller's balance went to the first mortgagee.
        if (method != 'C') {
            double rest = 0;
            // With a balance of 50000 and PROCFUNDS 30000, the transfer cheque is 30000 and the
            // seller gets 20000. If the transfer were 60000, the -10000 left would become a
            // receipt from the seller. PROCFUNDPF "P" takes nothing off the seller's balance.
            if (method == 'T') {
                const double transfer = FieldDouble(conds, "PROCFUNDS");
                const CString ref = TrimBoth(FieldText(conds, "PROCREFNUM"));
                pay(ref.IsEmpty() ? CString("Transfer to Purchase") : "Transfer to " + ref, "Proceeds", 15, true,
                    "Funds", true, transfer);
                rest = Letter(conds, "PROCFUNDPF") == 'P' ? 0 : transfer;
            }
            pay(seller, "Proceeds", 15, false, "Funds", true, FieldDouble(rates, "RATEVBAL") - rest);
        }
    }
    // RATEABAL is negated, so -250000 becomes a receipt of 250000 from the buyer. Acting 'P' uses
    // the same figure at the end of this function as a cheque to the seller; 'B' has neither line.
    if (acting == 'V') receive(buyer, "Funds", false, "Proceeds", 15, true, -FieldDouble(rates, "RATEABAL"));
    if (acting == 'P' || acting == 'B') {
        // The two balances are negated, so RATEPBAL -80000 with RATERBAL 0 means 80000 is due.
        const double due = -FieldDouble(rates, "RATEPBAL") - FieldDouble(rates, "RATERBAL");
        const bool financeIsFunds = FieldTrue(conds, "FINFUNDS");
        // With FINFUNDS set, the lender brings the whole amount due and FINANCE is ignored.
        // SALEFUNDPF "F" does the same below for the sale money.
        const double loan = financeIsFunds ? due : FieldDouble(conds, "FINANCE");
        if (NotZero(loan)) Receipt(sheet, FieldTextTrimmed(conds, "FINNAME"), "Loan", loan, false);
        const double grant = FieldDouble(conds, "FHOGAMOUNT");
        if (AboveZero(grant)) Receipt(sheet, FieldTextTrimmed(conds, "FHOGNAME"), "FHOG", grant, false);
        const bool saleIsFunds = Letter(conds, "SALEFUNDPF") == 'F';
        const double sale = saleIsFunds ? due : FieldDouble(conds, "SALEFUNDS");
        const CString ref = TrimBoth(FieldText(conds, "SALEREFNUM"));
        if (NotZero(sale))
            Receipt(sheet, ref.IsEmpty() ? CString("Transfer from Sale") : "Transfer from " + ref, "From Sale ", sale,
                    true);
        // The buyer's own line is added just when neither the loan nor the sale stands for the
        // whole amount due; otherwise the same money would appear twice.
        if (!financeIsFunds && !saleIsFunds) receive(buyer, "Funds", false, "Refund", 0, true, due);
    }
    if (acting == 'P') pay(seller, "Funds", 0, false, "Refund", true, -FieldDouble(rates, "RATEABAL"));
}

// Evens out the trust totals by dividing one non-trust line in two, which leaves the page's
// overall total unchanged. With trust cheques of 300 and trust receipts of 100, a non-trust
// receipt of 1000 becomes 800 plus a trust "Split" of 200. If no line is large enough, the sheet
// stays as it is.
void BalanceTrustLines(CSettlementDoc& doc, BalanceSheetModel& sheet) {
    double trustIn = 0, trustOut = 0;
    for (const BalanceReceiptLine& r : sheet.receipts)
        if (r.trust) trustIn += ParseAmount(r.amount);
    for (const BalanceChequeLine& c : sheet.cheques)
        if (c.trust) trustOut += ParseAmount(c.amount);
    double d = trustOut - trustIn;
    auto text = [](double amount) {
        CString t;
        t.Format("%.2f", amount);
        return t;
    };
    // The "Split" line needs a free line, or the difference would leave the sheet.
    if (RoundAmount(d, 2) > 0) {
        if (sheet.receiptCount >= balance_record::kReceiptLines) return;
        for (BalanceReceiptLine& r : sheet.receipts) {
            const double amount = ParseAmount(r.amount);
            // The line must be larger than the difference to the cent; an equal one is passed
            // over, as it would be left at 0.00.
            if (r.trust || !(RoundAmount(d, 2) < RoundAmount(amount, 2))) continue;
            r.amount = text(amount - d);
            // The first line that fits is used, and the return that follows keeps the loop from
            // going on over lines that have just changed.
            Receipt(sheet, r.receivedFrom, "Split", d, true);
            return;
        }
    } else if (RoundAmount(d, 2) < 0) {
        // The same on the cheque side, with the difference made positive first: trust receipts of
        // 500 against trust cheques of 350 turn a non-trust cheque of 900 into 750 plus a trust
        // "Split" of 150.
        d = -d;
        if (sheet.chequeCount >= balance_record::kChequeLines) return;
        for (BalanceChequeLine& c : sheet.cheques) {
            const double amount = ParseAmount(c.amount);
            if (c.trust || !(RoundAmount(amount, 2) > RoundAmount(d, 2))) continue;
            c.amount = text(amount - d);
            Cheque(doc, sheet, c.payee, "Split", 0, d, true);
            return;
        }
    }
}

// The builders share the open tables and move their current records, so none may rely on where
// another left them. Balancing must follow all the builders, since it sums the trust lines they
// added.
CString BuildBalanceSheetLines(CSettlementDoc& doc, BalanceSheetModel& sheet, const BalanceSheetTables& t) {
    BuildDutyLines(doc, sheet, t.conds, t.rates);
    BuildFeeLines(doc, sheet, t.rates, t.company);
    BuildRatesLines(doc, sheet, t.rates, t.conds, t.localAuthority);
    BuildCommissionLines(doc, sheet, t.rates, t.conds, t.company, t.props);
    BuildMortgageLines(doc, sheet, t.rates, t.conds);
    BuildEncumbranceLines(doc, sheet, t.conds);
    BuildProceedsLines(doc, sheet, t.rates, t.conds, t.props);
    BalanceTrustLines(doc, sheet);
    // Asked for after the last step that can add a line. The text is both shown and returned, so a
    // caller need not show it again.
    const CString leftOut = LeftOutLinesText(sheet);
    if (!leftOut.IsEmpty()) ShowMessageBox(leftOut, MB_OK);
    return leftOut;
}
