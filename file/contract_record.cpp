// The contract details record: see contract_record.h.
#include "file/contract_record.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "platform/xbase/xbase.h"

#include <cstdlib>

// The order carries meaning: position 0 is what the save writes when there is no cancellation
// date, and ContractStatus gives "F" for 1 to 3 and "T" from 4 up. A new reason put in the middle
// would change how stored numbers are read.
const char* const kCancelReasons[8] = {" ",
                                       "Finance Not Approved",
                                       "Subject Sale Fallen Through",
                                       "Special Conditions Not Fulfilled",
                                       "Mutual Agreement",
                                       "No Longer Acting For",
                                       "File Entered Twice In Error",
                                       "Contract Terminated"};

// Runs parallel to the letters "SVCPEIODB" in UsageCode and UsagePosition: position 3, primary
// production land, is stored as "P". Change the order or the length in all three places together.
const char* const kPropertyUsages[9] = {"Residential Established",
                                        "Residential Vacant Land ",
                                        "Residential Vacant Land with Building Contract",
                                        "Primary Production Land",
                                        "Industrial/Commerical Established",
                                        "Industrial/Commercial Land",
                                        "Other",
                                        "Sub Division",
                                        "Business"};

namespace {

// A position outside the table, such as -1, becomes a blank code instead of reading past the
// string.
CString CodeOf(const char* codes, int count, int position) {
    return position >= 0 && position < count ? CString(codes[position]) : CString(" ");
}

// The position of the stored first character in `codes`, or `fallback`. A blank field is
// the blank code.
int PositionOf(const char* codes, int count, const CString& stored, int fallback) {
    // Only the first character counts. An empty text is looked up as a blank, which finds position
    // 0 in each table that starts with one.
    const char c = stored.IsEmpty() ? ' ' : stored[0];
    for (int i = 0; i < count; ++i)
        if (codes[i] == c) return i;
    return fallback;
}

}  // namespace

CString ProceedsMethodCode(int position) { return CodeOf(" CDEPT", 6, position); }
// Searches one code fewer than the save uses: "T" and any unlisted letter fall back to 5, which
// saves as "T", while a blank gives 0.
int ProceedsMethodPosition(const CString& stored) { return PositionOf(" CDEP", 5, stored, 5); }
CString PartOrFullCode(int position) { return CodeOf(" PF", 3, position); }
int PartOrFullPosition(const CString& stored) { return PositionOf(" PF", 3, stored, 0); }
// "PSSO" has a letter of its own: "F" would bring it back as "Fi-Fa".
CString EncumbranceModeCode(int position) { return CodeOf(" CMWFP", 6, position); }
// An unlisted letter comes back as 0, so the next save of the record replaces it with a blank.
int EncumbranceModePosition(const CString& stored) { return PositionOf(" CMWFP", 6, stored, 0); }
CString TermiteCode(int position) { return CodeOf(" VP", 3, position); }
int TermitePosition(const CString& stored) { return PositionOf(" VP", 3, stored, 0); }
CString UsageCode(int position) { return CodeOf("SVCPEIODB", 9, position); }
// This table has no blank code, so an empty or blank field gives kUsageUnknown, the same answer as
// an unlisted letter; "S" gives 0 and "B" gives 8.
int UsagePosition(const CString& stored) {
    if (stored.IsEmpty() || stored[0] == ' ') return kUsageUnknown;
    return PositionOf("SVCPEIODB", 9, stored, kUsageUnknown);
}

namespace {

CString Numbered(const char* format, int n) {
    CString name;
    name.Format(format, n);
    return name;
}

// Every field once, in one list for both directions.
template <class Io>
void ExchangeFields(Io& io, ContractDetailsRecord& r) {
    // Io is Loader or Saver: the same call copies field to member in the one and member to field
    // in the other. Both classes therefore need every method used here, with matching parameters,
    // and a field added to this list is both loaded and saved.
    io.Text("ACCENQNUM", r.easNumber);
    io.Date("DATECONT", r.contractDate);
    io.Date("DATEPOSS", r.possessionDate);
    io.Date("DATESETT", r.settlementDate);
    io.Date("DATEADJU", r.adjustmentDate);
    io.Date("DATEASET", r.actualSettlement);
    io.Date("DATECANC", r.cancelDate);
    // The date goes along because the save stores reason 0 when it is blank; the load ignores it.
    io.CancelReason("REASCANC", r.cancelReason, r.cancelDate);
    io.Amount("SALEEXCL", r.salePrice);
    io.Amount("SALEGST", r.saleGst);
    io.Text("SALEC", r.saleTaxCode);
    io.Amount("CHATTELS", r.chattels);
    io.Amount("GOODWILL", r.goodwill);
    io.Amount("PLANT", r.plant);
    io.Amount("STOCK", r.stock);
    io.Amount("SALEPRICE", r.statementsPrice);
    io.Logical("SALECLAUSE", r.noGstInPrice);
    io.Amount("INIT_DEPOS", r.initialDeposit);
    io.Amount("FULL_DEPOS", r.fullDeposit);
    io.Date("DEPDUEDATE", r.depositDueDate);
    io.Logical("DEPDUEPAID", r.depositPaid);
    io.Logical("COSTSDISB", r.askRetention);
    io.Logical("LTAXADJUST", r.landTaxBySeller);
    io.Logical("METROFLAG", r.outsideMetro);
    io.Logical("PARA26FLAG", r.above26th);
    io.AsStored("STIMEASET", r.bookingStart);
    io.AsStored("ETIMEASET", r.bookingEnd);
    io.AsStored("PLACEASET", r.bookingPlace);

    io.Logical("SUBFINANCE", r.subjectToFinance);
    io.Amount("FINANCE", r.financeAmount);
    io.Text("FINCODE", r.lenderCode);
    io.Text("FINREF", r.lenderReference);
    io.Text("FINNAME", r.lenderName);
    io.Text("FINBRANCH", r.lenderBranch);
    io.Logical("FINFUNDS", r.fullFunds);
    io.Text("AGENTCODE", r.brokerCode);
    io.Text("FINNAMED", r.brokerName);
    io.Date("FINDATE", r.financeDueDate);
    io.Date("FINADATE", r.financeApproved);
    io.Text("FHOGNAME", r.grantName);
    io.Amount("FHOGAMOUNT", r.grantAmount);
    io.Logical("SUBSALE", r.subjectToSale);
    io.Amount("SALEFUNDS", r.saleFunds);
    // Both conversions are passed each time: the save calls the first, position to letter, and the
    // load the second, letter to position.
    io.Code("SALEFUNDPF", r.saleFundsPartFull, &PartOrFullCode, &PartOrFullPosition);
    io.Text("SALEADDR", r.saleAddress);
    io.Date("SALEDATE", r.saleDueDate);
    io.Text("SALEREFNUM", r.saleReference);
    io.Amount("PROCFUNDS", r.proceeds);
    io.Code("PROCFUNDPF", r.proceedsPartFull, &PartOrFullCode, &PartOrFullPosition);
    io.Code("PROCEEDM", r.proceedsMethod, &ProceedsMethodCode, &ProceedsMethodPosition);
    io.Text("PROCADDR", r.purchaseAddress);
    io.Text("PROCREFNUM", r.purchaseReference);
    io.Text("BANKCODE", r.bankCode);
    io.Text("BSB_NUM", r.bsb);
    io.Text("ACC_NUM", r.accountNumber);

    for (int n = 1; n <= 4; ++n) {
        // Field names count from 1 and the array from 0, so MORT1CODE belongs to mortgages[0] and
        // MORT4CODE to mortgages[3].
        ContractMortgage& m = r.mortgages[n - 1];
        io.Text(Numbered("MORT%dCODE", n), m.code);
        io.Text(Numbered("MORT%dNAME", n), m.name);
        io.Text(Numbered("MORT%dNUMB", n), m.number);
        io.Text(Numbered("MORT%dREF", n), m.reference);
        io.Amount(Numbered("MORT%d", n), m.amount);
        io.Text(Numbered("MORT%dNAMED", n), m.agent);
        io.Amount(Numbered("MORT%dDIS", n), m.fee);
        io.Text(Numbered("MORT%dDISC", n), m.feeTaxCode);
        io.Amount(Numbered("MORT%dGST", n), m.feeGst);
    }
    for (int n = 1; n <= 4; ++n) {
        ContractEncumbrance& e = r.encumbrances[n - 1];
        io.Text(Numbered("ENCUM%dNAME", n), e.name);
        io.Text(Numbered("ENCUM%dNUMB", n), e.number);
        io.Code(Numbered("ENCUM%dMODE", n), e.mode, &EncumbranceModeCode, &EncumbranceModePosition);
        io.Amount(Numbered("ENCUM%d", n), e.amount);
        io.Text(Numbered("ENCUM%dNAMD", n), e.agent);
        io.Amount(Numbered("ENCUM%dDIS", n), e.fee);
        io.Text(Numbered("ENCUM%dDISC", n), e.feeTaxCode);
        io.Amount(Numbered("ENCUM%dGST", n), e.feeGst);
    }
    for (int n = 1; n <= 20; ++n) io.Text(Numbered("ADDENCUM%d", n), r.remainingEncumbrances[n - 1]);

    io.Code("PROPUSAGE", r.usage, &UsageCode, &UsagePosition);
    io.Logical("ASKTAXINV", r.askTaxInvoice);
    io.Text("OWNER30JUN", r.owner30June);
    io.Logical("OWNER30JUO", r.ownerOccupies);
    io.Logical("PURCHOCCUP", r.buyerOccupies);
    io.Code("WHITEANT", r.termite, &TermiteCode, &TermitePosition);
    io.Text("LOCALAUTH", r.localAuthority);
    io.Text("WATERAUTH", r.waterAuthority);
    io.Integer("WATERCALC", r.waterCalc);

    for (int n = 1; n <= 10; ++n) {
        ContractSpecialCondition& c = r.special[n - 1];
        // The first condition has field names of its own for three of its five fields: LINE1,
        // SPECDATE and SUBSPECIAL, where the second has SPECLINE2, SPECDATE2 and SUBSPEC2. SUBREP
        // and SUBDAYS are numbered from 1. The last argument has the save trim the first
        // description on both sides.
        io.Description(n == 1 ? CString("LINE1") : Numbered("SPECLINE%d", n), c.description, n == 1);
        io.Date(n == 1 ? CString("SPECDATE") : Numbered("SPECDATE%d", n), c.complyDate);
        io.Logical(n == 1 ? CString("SUBSPECIAL") : Numbered("SUBSPEC%d", n), c.subject);
        io.Text(Numbered("SUBREP%d", n), c.listText);
        io.Days(Numbered("SUBDAYS%d", n), c.days);
    }
    // Loaded but not written back: the save's Unedited does nothing, so a change to line2 in the
    // record stays out of the table.
    io.Unedited("LINE2", r.line2);
}

class Loader {
public:
    explicit Loader(DATA4* t) : m_t(t) {}
    void Text(const CString& name, CString& v) {
        // When no field is found the member keeps the value it had, here and in the other load
        // methods, so defaults set by the caller survive.
        if (FIELD4* f = field(name)) v = StoredTrimmedRight(f);
    }
    void AsStored(const CString& name, CString& v) {
        // The full field width, with its trailing blanks, unlike Text.
        if (FIELD4* f = field(name)) v = f4str(f);
    }
    void Unedited(const CString& name, CString& v) { Text(name, v); }
    void Description(const CString& name, CString& v, bool) { Text(name, v); }
    void Date(const CString& name, CString& v) {
        if (FIELD4* f = field(name)) v = DbfDateToText(f4str(f));
    }
    void Logical(const CString& name, int& v) {
        if (FIELD4* f = field(name)) v = f4true(f) ? 1 : 0;
    }
    // A record appended blank holds spaces in its numbers: that is 0, and shows as 0.00.
    void Amount(const CString& name, CString& v) {
        if (FIELD4* f = field(name)) {
            v = TrimBoth(f4str(f));
            if (v.IsEmpty()) v.Format("%.*f", f4decimals(f), 0.0);
        }
    }
    void Integer(const CString& name, int& v) {
        // A field of blanks reads as 0, since atoi finds no digits.
        if (FIELD4* f = field(name)) v = std::atoi(f4str(f));
    }
    void Days(const CString& name, int& v) { Integer(name, v); }
    void CancelReason(const CString& name, int& v, const CString&) { Integer(name, v); }
    void Code(const CString& name, int& v, CString (*)(int), int (*position)(const CString&)) {
        if (FIELD4* f = field(name)) v = position(CString(f4str(f)));
    }

private:
    FIELD4* field(const CString& name) { return FindField(m_t, name); }
    static CString StoredTrimmedRight(FIELD4* f) {
        // f4str on a memo field would give the reference kept in the record, not the text, so
        // memos are read through f4memoStr.
        CString v = f4type(f) == r4memo ? CString(f4memoStr(f)) : CString(f4str(f));
        v.TrimRight();
        return v;
    }
    DATA4* m_t;
};

class Saver {
public:
    explicit Saver(DATA4* t) : m_t(t) {}
    // The first negative engine code met, 0 while there is none. A failure does not stop the
    // exchange: the remaining fields are still assigned.
    int error = 0;

    void Text(const CString& name, CString& v) {
        if (FIELD4* f = field(name)) AssignFieldText(f, v);
        check();
    }
    void AsStored(const CString& name, CString& v) { Text(name, v); }
    void Unedited(const CString&, CString&) {}
    void Description(const CString& name, CString& v, bool trim) {
        // Trims and flattens only what is stored; the member keeps its line breaks. The result
        // goes through the private Text overload, which takes a const reference.
        Text(name, FlattenLineBreaks(trim ? TrimBoth(v) : v));
    }
    void Date(const CString& name, CString& v) {
        if (FIELD4* f = field(name)) AssignFieldText(f, TextDateToDbf(TrimBoth(v)));
        check();
    }
    void Logical(const CString& name, int& v) {
        if (FIELD4* f = field(name)) f4assign(f, v ? "T" : "F");
        check();
    }
    void Amount(const CString& name, CString& v) {
        if (FIELD4* f = field(name)) f4assignDouble(f, ParseAmount(v));
        check();
    }
    void Integer(const CString& name, int& v) {
        if (FIELD4* f = field(name)) f4assignLong(f, v);
        check();
    }
    void Days(const CString& name, int& v) {
        CString text;
        text.Format("%d", v);
        if (FIELD4* f = field(name)) AssignFieldText(f, text);
        check();
    }
    void CancelReason(const CString& name, int& v, const CString& cancelDate) {
        // With a blank cancellation date, reason 2 is stored as 0. The change is made in a local,
        // so the member still holds 2.
        int reason = TrimBoth(cancelDate).IsEmpty() ? 0 : v;
        Integer(name, reason);
    }
    void Code(const CString& name, int& v, CString (*code)(int), int (*)(const CString&)) {
        if (FIELD4* f = field(name)) AssignFieldText(f, code(v));
        check();
    }

private:
    void Text(const CString& name, const CString& v) {
        // The named copy is not const, so the call below picks the public overload; passing v
        // itself would call this one again without end.
        CString copy = v;
        Text(name, copy);
    }
    FIELD4* field(const CString& name) { return FindField(m_t, name); }
    void check() {
        if (error) return;
        CODE4* c4 = d4code(m_t);
        // Negative codes are the engine's errors; positive ones are ordinary results such as end
        // of file and are not kept.
        if (c4 && c4->errorCode < 0) error = c4->errorCode;
    }
    DATA4* m_t;
};

double Amount(const CString& text) { return ParseAmount(text); }

CString Plain(double value) {
    CString text;
    text.Format("%f", value);
    return text;
}

}  // namespace

// Reads the record conds is positioned on, and leaves the members alone when conds is null. The
// fees price, the stamp duty price and the fees with GST have no field in the exchange, so
// SetDerivedPrices has to follow before they are used.
void LoadContractDetails(DATA4* conds, ContractDetailsRecord& record) {
    if (!conds) return;
    Loader loader(conds);
    ExchangeFields(loader, record);
}

// Assigns to the current record's fields only: it does not position, lock or flush, which is left
// to the caller. Returns 0, or the first engine error.
int SaveContractDetails(DATA4* conds, const ContractDetailsRecord& record) {
    if (!conds) return e4parmNull;
    Saver saver(conds);
    // The exchange takes members by non-const reference because the load writes to them, so the
    // save runs on a copy.
    ContractDetailsRecord copy = record;
    ExchangeFields(saver, copy);
    return saver.error;
}

void SetDerivedPrices(ContractDetailsRecord& r, bool feesWithGst) {
    const double price = Amount(r.salePrice), gst = Amount(r.saleGst);
    r.feesPrice = Plain(feesWithGst ? price + gst : price);
    // Price 100000, GST 10000, chattels 2000 and stock 3000 give 105000.000000. GST is included
    // here whatever feesWithGst says, and goodwill and plant are not taken off.
    r.stampDutyPrice = Plain(price + gst - Amount(r.chattels) - Amount(r.stock));
    // Same amount, only rewritten in the "%f" form of the other prices: "450000" becomes
    // "450000.000000".
    r.statementsPrice = Plain(Amount(r.statementsPrice));
    for (ContractMortgage& m : r.mortgages) m.feeWithGst = Plain(Amount(m.fee) + Amount(m.feeGst));
    for (ContractEncumbrance& e : r.encumbrances) e.feeWithGst = Plain(Amount(e.fee) + Amount(e.feeGst));
}

CString ContractStatus(const ContractDetailsRecord& r) {
    // Tested first, so a cancellation outranks a settlement date: both dates with reason 5 give
    // "T", with reason 2 "F". A cancellation date with reason 0 does not count as cancelled and
    // falls through to the tests below.
    if (!TrimBoth(r.cancelDate).IsEmpty() && r.cancelReason != 0) return r.cancelReason >= 4 ? "T" : "F";
    if (!TrimBoth(r.actualSettlement).IsEmpty()) return "S";
    bool conditional = r.subjectToFinance || r.subjectToSale;
    // One subject-to flag is enough, be it finance, sale or any special condition; whether its
    // date has passed or finance was approved plays no part.
    for (const ContractSpecialCondition& c : r.special) conditional = conditional || c.subject;
    return conditional ? "C" : "U";
}

std::array<int, 10> SpecialConditionDays(const ContractDetailsRecord& r) {
    std::array<int, 10> days{};
    // Entry 0 is the first condition, loaded from SUBDAYS1.
    for (int i = 0; i < 10; ++i) days[i] = r.special[i].days;
    return days;
}
