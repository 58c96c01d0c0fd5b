// The balance sheet's record names, lines, journal codes and line adding: see balance_sheet.h.
#include "calc/balance_sheet.h"

#include "core/installation.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <cctype>
#include <cstdlib>

namespace {

// Journal codes are loaded once for a settlement file into a process-wide table, and each cheque
// line added later looks its code up there, so FillJournalCodes has to run for the file before its
// lines are built. The line adders write where the sheet's counter points, which the caller has
// already raised. The counters may run past the arrays: the line lookups then give null, the
// adders write nothing, and LeftOutLinesText works out the excess from the counters alone.
constexpr int kAutoJOptTable = 78;
constexpr int kRepTable = 35;
constexpr int kRepIndex = 16;
// A mortgage file of the variant journals kinds 2 to 21 into the mortgage set.
constexpr int kMortgageSetOffset = 20;

CString Money(double amount) {
    CString text;
    text.Format("%.02f", amount);
    return text;
}

// The sales rep's fee ledger for the file, or "" when there is none to be had.
CString RepFeeLedger(CSettlementDoc& doc, const CString& key, bool mortgageJournal) {
    // Mid counts from 0, so a key beginning "ABCDEF" gives "CD" in the variant and "E" otherwise.
    const CString code = mortgageJournal ? key.Mid(2, 2) : key.Mid(4, 1);
    if (TrimBoth(code).IsEmpty()) return CString();
    CString rep;
    rep.Format("%-8s", code.GetString());
    TableHandle reps;
    INDEX4* index = nullptr;
    if (OpenTable(doc, reps.Slot(), kRepTable, 1) != 1 || OpenIndex(doc, reps.get(), &index, kRepIndex) != 1)
        return CString();
    if (d4seek(reps.get(), rep) != r4success) return CString();
    // A blank ledger comes back as "", which AddChequeLine takes as a sign to keep the journal
    // code it already has.
    return FieldTextTrimmed(reps.get(), "LEDGERNUM");
}

// A time that cannot be converted counts as January, an odd month, so FillJournalCodes then reads
// ODDMONTH.
int LocalMonth(int64_t time) {
    SYSTEMTIME st{};
    return win::localTimeFromSeconds(time, st) ? st.wMonth : 1;
}

}  // namespace

namespace balance_record {
CString Field(const char* stem, int n) {
    CString name;
    name.Format("%s%d", stem, n);
    return name;
}
}  // namespace balance_record

BalanceSheetModel::BalanceSheetModel(const CSettlementDoc& doc)
    : mortgageJournal(FirmSelectsMortgageJournal(doc.GetFirmCode(false))) {}

BalanceReceiptLine* BalanceSheetModel::Receipt(int n) {
    return n >= 1 && n <= balance_record::kReceiptLines ? &receipts[n - 1] : nullptr;
}
BalanceChequeLine* BalanceSheetModel::Cheque(int n) {
    return n >= 1 && n <= balance_record::kChequeLines ? &cheques[n - 1] : nullptr;
}
const BalanceReceiptLine* BalanceSheetModel::Receipt(int n) const {
    // The non-const overload only finds an address and changes nothing, so one bounds check serves
    // both forms.
    return const_cast<BalanceSheetModel*>(this)->Receipt(n);
}
const BalanceChequeLine* BalanceSheetModel::Cheque(int n) const {
    return const_cast<BalanceSheetModel*>(this)->Cheque(n);
}

CString JournalCodeTable::Code(int slot) const { return slot >= 0 && slot < kSlots ? m_codes[slot] : CString(); }

void JournalCodeTable::SetCode(int slot, const CString& code) {
    // The lower bound of 2 is what keeps slots 0 and 1 blank, whatever a caller passes.
    if (slot >= 2 && slot < kSlots) m_codes[slot] = code;
}

void JournalCodeTable::Blank() {
    for (CString& code : m_codes) code.Empty();
}

JournalCodeTable& JournalCodes() {
    static JournalCodeTable table;
    return table;
}

bool FillJournalCodes(CSettlementDoc& doc, const CString& settlementDateText, int64_t settlementTime, bool autoCreate) {
    JournalCodeTable& codes = JournalCodes();
    // Blank first: a fill that cannot run must not leave an earlier file's ledgers behind.
    codes.Blank();
    TableHandle options;
    if (OpenTable(doc, options.Slot(), kAutoJOptTable, 0) != 1) return false;
    const char* field = LocalMonth(settlementTime) % 2 == 0 ? "EVENMONTH" : "ODDMONTH";
    const bool dated = !TrimBoth(settlementDateText).IsEmpty();
    const bool monthLedgers = autoCreate && doc.m_conversionType == 1;
    bool configured = false;
    const long count = d4recCount(options.get());
    for (long r = 1; r <= count && r + 1 < JournalCodeTable::kSlots; ++r) {
        // An unreadable record ends the fill: slots already set stay, and the later ones remain
        // blank from the blanking above.
        if (d4go(options.get(), r) != r4success) break;
        const CString raw = FieldTextTrimmed(options.get(), field);
        // The placeholder test runs on a copy, so "__/__" counts as not configured while "12_34"
        // is stored with its underscore.
        CString plain = raw;
        plain.Replace('_', ' ');
        plain.Replace('/', ' ');
        CString code;
        if (!TrimBoth(plain).IsEmpty()) {
            configured = true;
            if (dated) code = raw;
        }
        const CString trimmed = TrimBoth(code);
        // Without a settlement date the code is still empty here, so it never takes the month
        // form.
        if (monthLedgers && trimmed.GetLength() == 2) {
            // The casts matter because isdigit is undefined for negative char values, which
            // accented letters can have.
            const bool digits =
                isdigit(static_cast<unsigned char>(trimmed[0])) && isdigit(static_cast<unsigned char>(trimmed[1]));
            SYSTEMTIME today{};
            GetLocalTime(&today);
            // The year and month are today's, not the settlement's: "AB" in June 2024 gives
            // "240600".
            code.Format("%02d%02d%02d", today.wYear % 100, today.wMonth, digits ? atoi(trimmed.GetString()) : 0);
        }
        codes.SetCode(int(r) + 1, code);
    }
    return configured;
}

void AddChequeLine(CSettlementDoc& doc, BalanceSheetModel& sheet, const CString& payee, const CString& details,
                   int kind, double amount, bool trust) {
    BalanceChequeLine* line = sheet.Cheque(sheet.chequeCount);
    if (!line) return;
    // The length is tested before the ninth character is read. The upper bound of 21 keeps the
    // raised kind within the table, 21 becoming 41, the last slot.
    const CString key = doc.GetCurrentRefNumKey();
    // Kinds 0 and 1 are never journalled, on a mortgage file too.
    if (sheet.mortgageJournal && key.GetLength() >= 9 && key[8] == 'M' && kind >= 2 && kind <= 21)
        kind += kMortgageSetOffset;
    CString code = JournalCodes().Code(kind);
    // Both numbers are needed because the kind may already have been raised: the settlement fee is
    // 12 on an ordinary file and 32 on a mortgage file of the variant.
    if (kind == 12 || kind == 32) {
        const CString ledger = RepFeeLedger(doc, key, sheet.mortgageJournal);
        if (!ledger.IsEmpty()) code = ledger;
    }
    line->payee = payee;
    line->details = details;
    line->amount = Money(amount);
    line->trust = trust;
    line->journal = code;
}

void AddReceiptLine(BalanceSheetModel& sheet, const CString& receivedFrom, const CString& details, double amount,
                    bool trust) {
    BalanceReceiptLine* line = sheet.Receipt(sheet.receiptCount);
    if (!line) return;
    line->receivedFrom = receivedFrom;
    line->details = details;
    line->amount = Money(amount);
    line->trust = trust;
}

CString LeftOutLinesText(const BalanceSheetModel& sheet) {
    // A cheque counter of 33 gives 3 left out; one of 30 or less gives 0, not a negative count.
    const int cheques =
        sheet.chequeCount > balance_record::kChequeLines ? sheet.chequeCount - balance_record::kChequeLines : 0;
    const int receipts =
        sheet.receiptCount > balance_record::kReceiptLines ? sheet.receiptCount - balance_record::kReceiptLines : 0;
    CString text;
    if (cheques || receipts)
        text.Format("The Balance Sheet could not hold every line: %d cheque and %d receipt lines were left out.",
                    cheques, receipts);
    return text;
}
