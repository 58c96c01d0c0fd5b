// Opening and adding a quote without windows: see quote_open.h.
#include "quotes/quote_open.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "platform/xbase/xbase.h"

namespace quotes {

namespace {

// Reads a stored quote into the values the details sheet shows, gives a new quote its starting
// values, and stores either kind under a lock. Loading lets ReadQuoteRecord copy the plain fields,
// then adds what needs converting: the date, the party and usage positions, and the sums. The two
// stores share one path: lock, position or append, WriteQuoteRecord, unlock.
CString Money(double amount) {
    CString text;
    text.Format("%.2f", amount);
    return text;
}

char FirstChar(const CString& text) { return text.IsEmpty() ? '\0' : text[0]; }

// Reverse of PartyCode: V gives 0, P gives 1, and any other letter or a blank gives 2.
int PartyPosition(char letter) { return letter == 'V' ? 0 : letter == 'P' ? 1 : 2; }

int UsagePosition(char letter) {
    if (letter == '\0' || letter == ' ') return 0;
    // Same letters in the same order as in UsageCode, so change both together: 'C' gives 2, blank
    // gives 0, 'X' gives -1.
    static const char kCodes[] = "SVCPEIODB";
    for (int i = 0; i < 9; ++i)
        if (kCodes[i] == letter) return i;
    return -1;
}

}  // namespace

LoadedQuote LoadQuoteRecord(DATA4* t, double rateNominee) {
    LoadedQuote q;
    QuoteRecordValues& v = q.values;
    // Must come first: the lines below overwrite some of its texts and fill the date, mode, client
    // kind, usage and nominee fee, which it leaves alone.
    ReadQuoteRecord(t, v);
    q.quoteDateText = FieldText(t, "QUOTEDATE");
    v.quoteDate = DbfDateToText(q.quoteDateText);
    v.mode = PartyPosition(FirstChar(FieldText(t, "MODE")));
    v.clientKind = PartyPosition(FirstChar(FieldText(t, "VPCLASS")));
    q.vTotalSettFee = Money(FieldDouble(t, "VSETTFEE") + FieldDouble(t, "VSETTGST"));
    q.pTotalSettFee = Money(FieldDouble(t, "PSETTFEE") + FieldDouble(t, "PSETTGST"));
    v.advertise = Money(FieldDouble(t, "ADVERTISE"));
    v.rego = Money(FieldDouble(t, "REGO"));
    q.vScaledFee = Money(v.vSettFeeB);
    // Adds ten percent: 400.00 shows as "440.00".
    q.vScaledWithGst = Money(v.vSettFeeB * 1.1);
    q.pScaledFee = Money(v.pSettFeeB);
    q.pScaledWithGst = Money(v.pSettFeeB * 1.1);
    // A vacant tick stands for the vacant-land usage and is not shown as a tick again.
    q.pVacant = FieldTrue(t, "PVACANT");
    char usage = FirstChar(FieldText(t, "PROPUSAGE"));
    if (q.pVacant) {
        usage = 'V';
        q.pVacant = false;
    }
    q.usage = UsagePosition(usage);
    // The caller can still see -1 in q.usage, while the values hold a position within the list.
    v.usage = q.usage < 0 ? 0 : q.usage;
    v.nomineeFee = rateNominee;
    q.roundUp = v.roundUp;
    return q;
}

QuoteRecordValues NewQuoteValues(long number, const CString& today, const CString& user, double rateDiscount,
                                 double rateNominee) {
    QuoteRecordValues v;
    v.quoteNumber.Format("%ld", number);
    v.quoteDate = today;
    CString name = user;
    name.TrimRight();
    v.fileOwner = v.quotedBy = name;
    v.gstFlag = "T";
    v.status = 0;
    v.roundUp = true;
    v.vDiscount = v.pDiscount = Money(rateDiscount);
    v.feeWithGst = true;
    v.nomineeFee = rateNominee;
    return v;
}

StoreResult StoreDisplayedQuote(DATA4* t, long record, QuoteRecordValues& values) {
    if (d4lock(t, record) != 0) return StoreResult::LockRefused;
    if (d4recNo(t) != record && GoRecordChecked(t, record) != 0) {
        d4unlock(t);
        return StoreResult::Failed;
    }
    WriteQuoteRecord(values, t);
    // Flushed while the lock is held; the result is kept so that the unlock runs either way.
    const int flushed = d4flush(t);
    d4unlock(t);
    return flushed == 0 ? StoreResult::Stored : StoreResult::Failed;
}

StoreResult StoreNewQuote(DATA4* t, QuoteRecordValues& values, CQuoteData& entry, const AppendSteps& steps) {
    if (d4lockAll(t) != 0) return StoreResult::LockRefused;
    // Counted again under the table lock, so two users adding at once cannot get the same number.
    values.quoteNumber.Format("%ld", NextQuoteNumber(t));
    // After a refused start the table still stands on an old record: nothing may be written.
    if (steps.start(t) != 0) {
        d4unlock(t);
        return StoreResult::Failed;
    }
    d4blank(t);
    WriteQuoteRecord(values, t);
    if (steps.finish(t) != 0) {
        d4unlock(t);
        return StoreResult::Failed;
    }
    // Needs the appended record to be current, so it is read before the unlock.
    entry = QuoteDataFromRecord(t);
    d4unlock(t);
    return StoreResult::Stored;
}

}  // namespace quotes
