// The duty, fee, extra-charge and held-in-trust lines of a fresh balance sheet, and what the
// builders share: see balance_sheet_builders.h and balance_sheet_support.h.
#include "calc/balance_sheet.h"
#include "calc/balance_sheet_builders.h"
#include "calc/balance_sheet_support.h"

#include "core/installation.h"
#include "core/money.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <cstring>

namespace balance_detail {

// Figures stored in the file's rates record become the duty, fee, extra-charge and held-in-trust
// lines, through small helpers that seek the record, test amounts in cents and raise the counter
// before adding a line. BuildDutyLines has to run before BuildFeeLines, because it leaves the
// transfer fee's GST in the sheet's `carried` for the tax-office line. BuildFeeLines in turn runs
// BuildExtraChargeLines, telling it whether GST goes apart and taking back the GST to add to that
// line. A blank acting-for code is read here as a space, which matches no side.
char ActingCode(const CSettlementDoc& doc) {
    const CString code = doc.GetActingCode();
    return code.IsEmpty() ? ' ' : code[0];
}

// Success also leaves the table on the file's record, and the field reads that follow depend on
// that position. A null table is caught before the seek.
bool SeekFile(const CSettlementDoc& doc, DATA4* table) {
    return table && d4seek(table, doc.GetCurrentRefNumKey()) == r4success;
}

// A blank code is refused before the seek, since a key of six blanks could match a record whose
// own code is blank. With `live`, a record marked as deleted counts as not found; without it, such
// a record is accepted.
bool SeekCode(DATA4* table, const CString& code, bool live) {
    if (!table || TrimBoth(code).IsEmpty()) return false;
    CString key;
    key.Format("%-6s", code.GetString());
    return d4seek(table, key) == r4success && !(live && d4deleted(table));
}

// An empty field gives a space, so comparisons with the code letters simply fail and no caller has
// to test for an empty text.
char Letter(DATA4* table, const char* name) {
    const CString text = FieldTextTrimmed(table, name);
    return text.IsEmpty() ? ' ' : text[0];
}

// These three tests look at whole cents: 0.004 is neither zero's opposite nor above zero and makes
// no line, while 0.006 rounds to 0.01 and passes. The line itself then carries the unrounded
// figure.
bool NotZero(double amount) { return RoundAmount(amount, 2) != 0; }
bool AboveZero(double amount) { return RoundAmount(amount, 2) > 0; }
bool BelowZero(double amount) { return RoundAmount(amount, 2) < 0; }

void Cheque(CSettlementDoc& doc, BalanceSheetModel& sheet, const CString& payee, const CString& details, int kind,
            double amount, bool trust) {
    // The counter goes up first because it names the line to be written, and it goes up even when
    // the sheet is full, so that the lines left out can be counted.
    ++sheet.chequeCount;
    AddChequeLine(doc, sheet, payee, details, kind, amount, trust);
}

void Receipt(BalanceSheetModel& sheet, const CString& receivedFrom, const CString& details, double amount, bool trust) {
    ++sheet.receiptCount;
    AddReceiptLine(sheet, receivedFrom, details, amount, trust);
}

}  // namespace balance_detail

using namespace balance_detail;

namespace {

constexpr int kSettmiscTable = 10;
constexpr const char* kTaxOffice = "Australian Taxation Office";

// The fifteen enquiry-fee groups, the land office's first.
constexpr const char* kEnquiryFees[] = {"DOLAENQFEE", "BUSSMETFEE", "BUSSENQFEE", "WAWAENQFEE", "SHIRENQFEE",
                                        "LTAXENQFEE", "EXTRENQFEE", "EXT1ENQFEE", "EXT2ENQFEE", "EXT3ENQFEE",
                                        "EXT4ENQFEE", "EXT5ENQFEE", "EXT6ENQFEE", "EXT7ENQFEE", "EXT8ENQFEE"};
constexpr const char* kEnquiryGst[] = {"DOLAENQGST", "BUSSMETGST", "BUSSENQGST", "WAWAENQGST", "SHIRENQGST",
                                       "LTAXENQGST", "EXTRENQGST", "EXT1ENQGST", "EXT2ENQGST", "EXT3ENQGST",
                                       "EXT4ENQGST", "EXT5ENQGST", "EXT6ENQGST", "EXT7ENQGST", "EXT8ENQGST"};

// The fields are read from whatever record the table stands on, so the caller must have found the
// file first. The sum is not rounded.
double Sum(DATA4* rates, std::initializer_list<const char*> names) {
    double sum = 0;
    for (const char* name : names) sum += FieldDouble(rates, name);
    return sum;
}

// What the fee builder reads of the rates record.
struct FeeFigures {
    DATA4* rates;
    char acting;
    char strataPayer;  // STRAENQVP
    int enquiryTimes;  // VENQFEE and PENQFEE each count the enquiry fees once
    bool shireRequisition;
    bool clause42;

    double F(const char* name) const { return FieldDouble(rates, name); }
    // The land office's fee is entry 0 of both lists, so starting at 1 leaves it out. The total is
    // multiplied by 0, 1 or 2: fees of 30 count as 60 when both VENQFEE and PENQFEE are set, and
    // as nothing when neither is. The fee and GST lists must keep the same order for this to hold
    // for both.
    double Enquiry(const char* const (&names)[15], bool withLandOffice) const {
        double sum = 0;
        for (int i = withLandOffice ? 0 : 1; i < 15; ++i) sum += F(names[i]);
        return sum * enquiryTimes;
    }
    // The strata rule: the amount when the enquiry is charged to a side the firm acts for.
    double Strata(double amount) const {
        // The payer is a single letter, so at most one of the two tests adds the amount, even when
        // acting for both. A seller's enquiry ('V') counts 0 when the firm acts for the buyer
        // alone.
        double sum = 0;
        if ((acting == 'B' || acting == 'V') && strataPayer == 'V') sum += amount;
        if ((acting == 'B' || acting == 'P') && strataPayer == 'P') sum += amount;
        return sum;
    }
};

// The settmisc options; all false (and `opened` false) when the table does not open.
struct FeeOptions {
    bool opened = false;
    bool balaG = false, balaF = false, splitDisb = false, sepGstOnFee = false, sepPetties = false;
};

FeeOptions ReadFeeOptions(CSettlementDoc& doc) {
    FeeOptions o;
    TableHandle settmisc;
    if (OpenTable(doc, settmisc.Slot(), kSettmiscTable, 0) != 1) return o;
    // This is set before any record is read, so a table that opens but is empty still lets the
    // settlement-fee GST count; only a failed open drops it.
    o.opened = true;
    OfficeSettingsRecord settings;
    if (d4recCount(settmisc.get()) > 0 && d4top(settmisc.get()) == r4success) settings.ReadFrom(settmisc.get());
    o.balaG = settings.Flag("RateBalaG");
    o.balaF = settings.Flag("RateBalaF");
    o.splitDisb = settings.Flag("SPLITDISB");
    o.sepGstOnFee = settings.Flag("SEPGSTONFE");
    o.sepPetties = settings.Flag("SEPPETTIES");
    return o;
}

// "//WR" and the other groups of the adjustments leave the text; other tags are words of it.
CString WithoutGroupTag(const CString& text) {
    static const char* const kCut[] = {"//WR", "//WC", "//SR", "//LT", "//SL", "//ER", "//SD", "//BR"};
    // Trimming makes a text shorter than four characters, or with a blank in fourth place, fail
    // the length test and come back whole. "//WRMeter" gives "Meter", while "//ABMeter" is
    // unchanged.
    CString tag = text.Left(4);
    tag.TrimRight();
    if (tag.GetLength() != 4) return text;
    for (const char* cut : kCut)
        if (tag == cut) return text.Mid(4);
    return text;
}

// MISCLINE or HELDLINE with the line's letter: the digit for 1 to 9, then A, B, C ...
CString DetailsField(const char* stem, int line) {
    CString name;
    name.Format("%s%c1", stem, line <= 9 ? char('0' + line) : char('A' + line - 10));
    return name;
}

// A seller's, buyer's or both-sides line that the firm does not act for counts nothing.
bool PartySkipped(char code, char acting) {
    // A 'B' line counts when the firm acts for one side and drops out when it acts for both. An
    // acting code other than B, P or V skips every line.
    return (code == 'V' && acting == 'P') || (code == 'P' && acting == 'V') || (code == 'B' && acting == 'B') ||
           (acting != 'B' && acting != 'P' && acting != 'V');
}

// The buyer's agent's statement: nothing when acting for both, the other way round for the seller.
double AgentAmount(double amount, char acting) {
    if (acting == 'B') return 0;
    // An amount of 50 stays 50 for the buyer and becomes -50 for the seller, which turns the
    // cheque into a receipt.
    return acting == 'V' ? -amount : amount;
}

}  // namespace

void BuildDutyLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* conds, DATA4* rates) {
    const char acting = ActingCode(doc);
    if (acting != 'P' && acting != 'B') return;
    // A conds record that is not found reads as no costs, so the duty lines then depend on
    // STAMPASK alone.
    const bool costs = SeekFile(doc, conds) && FieldTrue(conds, "COSTSDISB");
    if (!SeekFile(doc, rates)) return;
    const CString buyer = doc.GetBuyerSummary();
    const bool duty = costs || !FieldTrue(rates, "STAMPASK");
    const double stampDuty = FieldDouble(rates, "STAMPDUTY");
    const double stampAmount = FieldDouble(rates, "STAMPAMNT");
    const double costsBalance = FieldDouble(rates, "RATERBAL");
    if (duty && NotZero(stampDuty)) Cheque(doc, sheet, "Office Of State Revenue", "Duty", 14, stampDuty, true);
    if (costs && AboveZero(costsBalance)) Receipt(sheet, buyer, "Cost & Dis", costsBalance, true);
    // The sign is turned because cheque amounts are positive: a RATERBAL of -120.50 is a refund
    // cheque of 120.50.
    if (costs && BelowZero(costsBalance)) Cheque(doc, sheet, buyer, "Refund", 0, -costsBalance, true);
    if (duty && NotZero(stampAmount)) Receipt(sheet, buyer, "Duty", stampAmount, true);
    // Set even when the transfer fee itself is zero and makes no line. BuildFeeLines adds it to
    // the tax-office line later.
    sheet.carried = FieldDouble(rates, "TRANSFGST");
    const double transfer = FieldDouble(rates, "TRANSFER");
    if (NotZero(transfer)) Cheque(doc, sheet, "Landgate", "Transfer", 10, transfer, true);
}

void BuildFeeLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* rates, DATA4* company) {
    // Leaving here also keeps the sheet's four strata-enquiry values as they were.
    if (!SeekFile(doc, rates)) return;
    // Only a zero amount is dropped; a negative one still makes a cheque line.
    auto cheque = [&](const CString& payee, const char* details, int kind, double amount) {
        if (NotZero(amount)) Cheque(doc, sheet, payee, details, kind, amount, true);
    };
    const double fees = FieldDouble(rates, "PSETTFEE") + FieldDouble(rates, "VSETTFEE");

    CString firm;
    double share = 0;
    if (SeekCode(company, doc.GetFirmCode(false), false)) {
        firm = FieldTextTrimmed(company, "NAME");
        const double number = FieldDouble(company, "NUMBER");
        // A NUMBER of 0 would divide by zero: no share then.
        if (FieldText(company, "CLASS").Left(1) == "%" && number > 0) {
            // The share is rounded before it is taken off the fees, so the two parts add up again:
            // fees of 1000 with a NUMBER of 3 give 1000 / 300 = 3.33 and leave 996.67.
            share = RoundAmount(fees / (number * 100), 2);
            cheque(firm + " - " + sheet.fromComp, "Our Fees", 12, share);
        }
    }
    // From here `amount` is a running total of what no line has carried yet. It is put back to 0
    // once a line takes it, so that nothing is charged twice.
    double amount = fees - share;

    const FeeOptions o = ReadFeeOptions(doc);
    const bool variant = sheet.mortgageJournal;
    // The mortgage-journal variant ignores the separate-petties option and keeps postage, phone
    // and photo on one line.
    const bool sepPetties = o.sepPetties && !variant;
    const double settGst = o.opened ? FieldDouble(rates, "VSETTGST") + FieldDouble(rates, "PSETTGST") : 0;
    if (!o.balaG) amount += settGst;
    if (o.balaF || o.splitDisb) {
        cheque(firm, "Sett. Fees", 12, amount);
        // Without this the settlement fee would be counted again in the "Disburse." line below.
        amount = 0;
    }

    sheet.StrataEnqFeeForLevies = FieldDouble(rates, "STRAENQFEE");
    sheet.StrataEnqGstForLevies = FieldDouble(rates, "STRAENQGST");
    sheet.StrataEnqFeeForFirm = 0;
    sheet.StrataEnqGstForFirm = 0;
    // The fee and its GST move together, and the levies' pair is cleared so the enquiry is charged
    // in one place only. A fee of 100 with GST of 10 becomes 100 and 10 for the firm and 0 and 0
    // for the levies. When the GST rounds to zero, nothing moves.
    if (sheet.strataCNew && NotZero(sheet.StrataEnqGstForLevies)) {
        sheet.StrataEnqFeeForFirm = sheet.StrataEnqFeeForLevies;
        sheet.StrataEnqGstForFirm = sheet.StrataEnqGstForLevies;
        sheet.StrataEnqFeeForLevies = 0;
        sheet.StrataEnqGstForLevies = 0;
    }

    // The values are matched to the members by position, so a change in the order of FeeFigures
    // must be made here too. The two flags are turned into 0 or 1 and added to give the enquiry
    // count.
    const FeeFigures f{rates,
                       ActingCode(doc),
                       Letter(rates, "STRAENQVP"),
                       int(FieldTrue(rates, "VENQFEE")) + int(FieldTrue(rates, "PENQFEE")),
                       FieldTrue(rates, "SHIRREQYN"),
                       FieldTrue(rates, "CLAUS42YN")};
    // The GST of the disbursements and enquiry fees that the fee lines carry, or the tax-office
    // line when GST goes apart.
    const double disbursementGst = Sum(rates, {"VDISBGSTF", "PDISBGSTF"}) + f.Enquiry(kEnquiryGst, true) +
                                   (f.shireRequisition ? f.F("SHIRREQGST") : 0) +
                                   (f.clause42 ? f.F("CLAUS42GST") + f.F("DLICL42GST") : 0) +
                                   f.Strata(sheet.StrataEnqGstForFirm);
    if (!o.splitDisb) {
        amount += Sum(rates, {"VDISBURSEF", "PDISBURSEF"}) + f.Enquiry(kEnquiryFees, true) +
                  (f.shireRequisition ? f.F("SHIRREQFEE") : 0) + (f.clause42 ? f.F("CLAUS42") + f.F("DLICL42") : 0) +
                  f.Strata(sheet.StrataEnqFeeForFirm);
        if (!o.balaG) amount += disbursementGst;
        // With the RateBalaF option the settlement fee already has its own line and `amount` holds
        // disbursements only. Otherwise this one line carries fee and disbursements together.
        if (o.balaF) cheque(firm, "Disburse.", 13, amount);
        else cheque(firm, "Our Fees", 12, amount);
    } else {
        // One line per kind; its GST rides on it unless GST goes apart.
        auto item = [&](const char* details, int kind, double fee, double gst) {
            // A fee of 20 with GST of 2 makes a line of 22, or of 20 when GST goes apart; the 2
            // then reaches the tax office through disbursementGst. The zero test applies to the
            // combined figure.
            cheque(firm, details, kind, fee + (o.balaG ? 0 : gst));
        };
        item("Searches.", 11, Sum(rates, {"PPETTIES", "VPETTIES"}), Sum(rates, {"PPETTGST", "VPETTGST"}));
        // Both branches read the same fee and GST fields, so the option changes the number of
        // lines and their journal kinds but not the total.
        if (!sepPetties) {
            item("Postage/Petties.", 9, Sum(rates, {"PPOSTAGE", "VPOSTAGE", "VPHONE", "PPHONE", "PPHOTO", "VPHOTO"}),
                 Sum(rates, {"PPOSTGST", "VPOSTGST", "VPHONGST", "PPHONGST", "PPHOTGST", "VPHOTGST"}));
        } else {
            item("Postage.", 16, Sum(rates, {"PPOSTAGE", "VPOSTAGE"}), Sum(rates, {"PPOSTGST", "VPOSTGST"}));
            item("Phone/Fax.", 17, Sum(rates, {"PPHONE", "VPHONE"}), Sum(rates, {"PPHONGST", "VPHONGST"}));
            item("Misc/Photo.", 18, Sum(rates, {"PPHOTO", "VPHOTO"}), Sum(rates, {"PPHOTGST", "VPHOTGST"}));
        }
        item("Courier.", 3, Sum(rates, {"PCOUR", "VCOUR"}), Sum(rates, {"PCOURGST", "VCOURGST"}));
        item("Company Search.", 4, Sum(rates, {"PCOMPS", "VCOMPS"}), Sum(rates, {"PCOMPSGST", "VCOMPSGST"}));
        if (f.clause42) {
            item("Clause 42 Certificate.", 5, f.F("CLAUS42"), f.F("CLAUS42GST"));
            item("DLI Clause 42 Enquiry Fee.", 7, f.F("DLICL42"), f.F("DLICL42GST"));
        }
        item("Bank Charges.", 2,
             Sum(rates, {"PBANKCHFEE", "VBANKCHFEE", "VFIDTAXF", "VBADTAXF", "PFIDTAXF", "PBADTAXF"}),
             Sum(rates, {"PBANKCHGST", "VBANKCHGST"}));
        // The land office's fee is counted once either way: outside the variant it has this line
        // and is left out of "Enquiry Fees.", and in the variant it is part of that line.
        if (!variant)
            item("DLI Enquiry Fee.", 20, f.F("DOLAENQFEE") * f.enquiryTimes, f.F("DOLAENQGST") * f.enquiryTimes);
        item("Enquiry Fees.", 7,
             f.Enquiry(kEnquiryFees, variant) + (f.shireRequisition ? f.F("SHIRREQFEE") : 0) +
                 f.Strata(sheet.StrataEnqFeeForFirm),
             f.Enquiry(kEnquiryGst, variant) + (f.shireRequisition ? f.F("SHIRREQGST") : 0) +
                 f.Strata(sheet.StrataEnqGstForFirm));
    }

    if (o.balaG) {
        // With settlement GST 40, disbursement GST 15, extra-charge GST 5 and 3 carried, one
        // "Total GST" line of 63 results. With SEPGSTONFE there are two: "Sett Fee GST" of 40 and
        // "Disburse GST" of 15 + 5 + 3 = 23.
        amount = settGst;
        if (o.sepGstOnFee) {
            cheque(kTaxOffice, "Sett Fee GST", 19, amount);
            amount = 0;
        }
        amount += disbursementGst;
        // This has to come before the tax-office line, which needs the GST it returns. It also
        // adds its own lines to the sheet, so they take the numbers before that one.
        amount += BuildExtraChargeLines(doc, sheet, rates, true);
        // The transfer fee's GST rides on the line but never makes one.
        if (NotZero(amount))
            Cheque(doc, sheet, kTaxOffice, o.sepGstOnFee ? "Disburse GST" : "Total GST", 6, sheet.carried + amount,
                   true);
    } else {
        // The returned GST is dropped because each cheque already includes its own.
        BuildExtraChargeLines(doc, sheet, rates, false);
    }
}

double BuildExtraChargeLines(CSettlementDoc& doc, BalanceSheetModel& sheet, DATA4* rates, bool gstApart) {
    if (!SeekFile(doc, rates)) return 0;
    const char acting = ActingCode(doc);
    // The sign of `test` picks a cheque, a receipt or no line. The two amounts are passed
    // separately because GST can be left out of the cheque while the receipt keeps it.
    auto line = [&](const CString& text, const char* details, int kind, double chequeAmount, double receiptAmount,
                    double test) {
        if (AboveZero(test)) Cheque(doc, sheet, "For: " + text, details, kind, chequeAmount, true);
        else if (BelowZero(test)) Receipt(sheet, "For: " + text, details, receiptAmount, true);
    };
    double gst = 0;
    for (int i = 1; i <= 18; ++i) {
        const char code = Letter(rates, balance_record::Field("MISCMODE", i));
        const bool held = FieldTrue(rates, balance_record::Field("MISCHELD", i));
        const double amount = FieldDouble(rates, balance_record::Field("MISC", i));
        const double lineGst = FieldDouble(rates, balance_record::Field("MISCGST", i));
        const CString text = WithoutGroupTag(FieldTextTrimmed(rates, DetailsField("MISCLINE", i)));
        // A held charge skips this part but is still looked at by the agent's part below. A 'B'
        // charge meets both conditions, so it can make two lines.
        if ((code == 'V' || code == 'P' || code == 'B') && !held) {
            const double a = PartySkipped(code, acting) ? 0 : amount;
            // Only a charge that becomes a cheque adds its GST to the result; a receipt already
            // contains its own.
            if (AboveZero(a)) gst += lineGst;
            // An amount of 100 with GST of 10 makes a cheque of 110, or of 100 when GST goes
            // apart. An amount of -100 with GST of -10 makes a receipt of 110 in both cases.
            line(text, "Misc. Amnt", 21, a + (gstApart ? 0 : lineGst), -(a + lineGst), a);
        }
        if (code == 'A' || code == 'B') {
            // The agent's side uses the amount without its GST, whatever `gstApart` says, and adds
            // nothing to the returned GST.
            const double a = AgentAmount(amount, acting);
            line(text, "Misc. Amnt", 21, a, -a, a);
        }
    }
    for (int j = 1; j <= 12; ++j) {
        const char code = Letter(rates, balance_record::Field("HELDMODE", j));
        const double amount = FieldDouble(rates, balance_record::Field("HELD", j));
        const double lineGst = FieldDouble(rates, balance_record::Field("HELDGST", j));
        const CString text = FieldTextTrimmed(rates, DetailsField("HELDLINE", j));
        if (code == 'V' || code == 'P' || code == 'B') {
            // GST is added before the test here, so it can decide whether a line is made. Held
            // lines take no notice of `gstApart` and do not add to the returned GST, so an amount
            // of 100 with GST of 10 is a cheque of 110 either way.
            const double a = PartySkipped(code, acting) ? 0 : amount + lineGst;
            line(text, "Held. Amnt", 0, a, -a, a);
        }
        if (code == 'A' || code == 'B') {
            // As with the extra charges, the agent's line leaves GST out: 200 held under code 'A'
            // is a cheque of 200 when acting for the buyer and a receipt of 200 when acting for
            // the seller.
            const double a = AgentAmount(amount, acting);
            line(text, "Held. Amnt", 0, a, -a, a);
        }
    }
    return gst;
}
