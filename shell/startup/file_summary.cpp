// The current-file summary and status text: see file_summary.h.
#include "shell/startup/file_summary.h"

#include "core/current_file.h"
#include "core/date_text.h"
#include "core/document_paths.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <cmath>
#include <cstdint>

namespace shell {

namespace {

// Reads one settlement file's records from nine tables and turns them into the short summary lines
// kept in the document. RefreshFileSummary opens the tables, runs one step per subject area,
// closes them, and then refreshes the main title and the status text. The steps share a FileFacts
// value: the property step fills in the strata details, the contract step adds whether settlement
// is booked, and later steps read both, so their order matters. BuildStatusText works from the
// document alone and needs no open table.
constexpr int kUnpresentedChequesTable = 52;
constexpr int kUnpresentedReceiptsTable = 53;

// The tables of a refresh in the order they are opened, with the index each is sought by.
enum SummaryTable { kCompany, kProps, kConds, kRates, kBalance, kCheques, kReceipts, kInterest, kLedgers, kCount };
struct TableAndIndex {
    int table;
    int index;
};
// Rows are matched to SummaryTable by position, so a new enumerator needs its row at the same
// place; a row left out at the end would be zero-filled without a compile error.
constexpr TableAndIndex kTables[kCount] = {
    {kCompanyTable, 1},   {kPropsTable, 11},  {kCondsTable, 10},
    {kRatesTable, 15},    {kBalanceTable, 9}, {kUnpresentedChequesTable, 25},
    {kUnpresentedReceiptsTable, 27}, {kNewIntBearTable, 32}, {kLedgersTable, 24},
};

// The order is that of the document's rate summaries 0 to 5. Each text serves as a format with
// exactly one %s, and must fit in 16 characters with its terminator.
constexpr char kRateLabels[6][16] = {"Water:\t %s", "Shire:\t %s", "Strata:\t %s",
                                     "Consump.:\t %s", "Land Tax:\t %s", "Extra:\t\t %s"};

// Passes the text as an argument, so a percent sign in the data is harmless; one inside the format
// would be interpreted.
CString Fmt(const char* format, const CString& a) {
    CString out;
    out.Format(format, a.GetString());
    return out;
}

CString Fmt(const char* format, const CString& a, const CString& b) {
    CString out;
    out.Format(format, a.GetString(), b.GetString());
    return out;
}

// True only for a successful seek, not when the seek stops at a later key. It also leaves the
// table on the found record, which the field reads that follow rely on.
bool Found(DATA4* table, const CString& key) { return d4seek(table, key) == r4success && !d4eof(table); }

// A date field holds a date when it is not blank.
CString DateField(DATA4* table, const char* name) { return TrimBoth(FieldTextTrimmed(table, name)); }

// Amounts in whole cents, so that sums of amounts compare with zero without rounding noise.
int64_t Cents(DATA4* table, const char* name) { return std::llround(FieldDouble(table, name) * 100.0); }

CString Today() { return TimeToDbfDate(win::nowSeconds()); }

// Reports the agent as none, found, or not in the company table. The code is padded with spaces to
// six characters for the seek, so "AB" is sought as "AB" and four spaces. The company table is
// left on another record afterwards.
void OtherAgent(CSettlementDoc& doc, DATA4* company, const char* label, const CString& code) {
    if (code.IsEmpty()) {
        doc.SetOtherAgentsSummary(CString(label) + ": None");
        return;
    }
    CString key;
    key.Format("%-6s", code.GetString());
    if (Found(company, key)) {
        doc.SetOtherAgentsSummary(Fmt((CString(label) + ": %s %s ").GetString(), FieldTextTrimmed(company, "CODE"),
                                      FieldTextTrimmed(company, "TEL")));
    } else {
        doc.SetOtherAgentsSummary(Fmt((CString(label) + ": %s *** MISSING ***").GetString(), code));
    }
}

// The defaults are what later steps see when the property or contract record is not found: no
// strata, no plan number, not booked.
struct FileFacts {
    bool strata = false;
    CString planNumber;
    bool booked = false;
};

// Fills the lines that come from the property record and works out whom the firm acts for by
// comparing its own code with the buyer's and the seller's agent codes. The acting code is "B" for
// both, "P" for the buyer, "V" for the seller and a blank for neither. Only when one side is the
// firm's is the other side's agent looked up in the company table.
FileFacts Property(CSettlementDoc& doc, DATA4* props, DATA4* company, const CString& key) {
    FileFacts facts;
    if (!Found(props, key)) {
        const CString none = "No Property in Database";
        doc.SetConveyancerSummary(none);
        doc.SetSellerSummary(none);
        doc.SetBuyerSummary(none);
        doc.SetPropertySummary(none);
        doc.SetActingForSummary(none);
        doc.SetOtherAgentsSummary(none);
        doc.SetCommentsSummary(none);
        doc.SetActingCode(" ");
        return facts;
    }
    const CString mode = FieldTextTrimmed(props, "MODE");
    doc.SetFileMode(mode);
    doc.SetCommentsSummary(FieldTextTrimmed(props, "COMMENTS").IsEmpty() ? "Comments: No comments"
                                                                   : "Comments: Comments on File");
    doc.SetFileOpenYear(OpenDateFileYear(FieldText(props, "OPENDATE")));
    doc.SetConveyancerSummary(Fmt("Conveyancer: %s ", FieldTextTrimmed(props, "CONVEY")));
    doc.SetSellerSummary(Fmt("Seller: %s ", FieldTextTrimmed(props, "VENDOR")));
    doc.SetBuyerSummary(Fmt("Buyer: %s", FieldTextTrimmed(props, "PURCHASER")));
    doc.SetPropertySummary(Fmt("Prop : %s ", FieldTextTrimmed(props, "PROPADD")));
    doc.SetPropertyPostcode(FieldTextTrimmed(props, "POSTCODE"));
    doc.SetFileLocationSummary(FieldTextTrimmed(props, "FILELOC"));

    const CString firm = doc.GetFirmCode(false);
    const CString buyersAgent = FieldTextTrimmed(props, "P_SETTCOMP");
    const CString sellersAgent = FieldTextTrimmed(props, "V_SETTCOMP");
    const bool forBuyer = buyersAgent == firm;
    const bool forSeller = sellersAgent == firm;
    if (forBuyer && forSeller) {
        doc.SetActingForSummary("Acting for Both");
        doc.SetOtherAgentsSummary("Other Agent is not Applicable ");
        doc.SetActingCode("B");
    } else if (forBuyer) {
        doc.SetActingForSummary("Acting for Buyer");
        doc.SetActingCode("P");
        OtherAgent(doc, company, "SAgent", sellersAgent);
    } else if (forSeller) {
        doc.SetActingForSummary("Acting for Seller:");
        doc.SetActingCode("V");
        OtherAgent(doc, company, "BAgent", buyersAgent);
    } else {
        doc.SetActingForSummary("Acting for Nobody.");
        doc.SetOtherAgentsSummary(Fmt("Other Agents %s & %s.", sellersAgent, buyersAgent));
        doc.SetActingCode(" ");
    }

    // Only the first letter of the mode decides: S or Y makes the file a strata file, which
    // affects the conditions line and the strata rate.
    const CString first = mode.Left(1);
    facts.strata = first == "S" || first == "Y";
    facts.planNumber = TrimBoth(FieldTextTrimmed(props, "NUMBER"));
    return facts;
}

// Picks one line by priority: open conditions first, then a strata file still without a plan
// number, then the unconditional texts. With sale and special both open the result is the "Sale,
// Spec." line; the sale's reference number is shown only when sale is the sole condition.
CString ConditionsLine(DATA4* conds, const FileFacts& facts) {
    const bool sale = FieldTrue(conds, "SUBSALE");
    const bool finance = FieldTrue(conds, "SUBFINANCE");
    bool special = FieldTrue(conds, "SUBSPECIAL");
    // Special conditions are spread over SUBSPECIAL and SUBSPEC2 to SUBSPEC10; one that is set is
    // enough, so the loop ends there.
    for (int n = 2; n <= 10 && !special; ++n) {
        CString name;
        name.Format("SUBSPEC%d", n);
        special = FieldTrue(conds, name.GetString());
    }
    if (sale && finance) return special ? "Conditinal upon Sa, Fi, Sp." : "Conditinal upon Sale, Fin.";
    if (sale && special) return "Conditinal upon Sale, Spec.";
    if (sale) {
        const CString reference = FieldTextTrimmed(conds, "SALEREFNUM");
        return reference.IsEmpty() ? CString("Conditional upon Sale") : Fmt("Conditional upon #: %s.", reference);
    }
    if (finance) return special ? "Conditional upon Fin, Spec." : "Conditional upon Finance.";
    if (special) return "Conditional upon Special.";
    if (facts.strata && facts.planNumber.IsEmpty()) return "Waiting for Strata Plan #.";
    // A finance name or a sale address shows that the file once had such a condition, hence "now
    // Unconditional".
    if (!TrimBoth(FieldTextTrimmed(conds, "FINNAME")).IsEmpty() || !TrimBoth(FieldTextTrimmed(conds, "SALEADDR")).IsEmpty())
        return "File is now Unconditional";
    return "File is Unconditional";
}

// Writes the conditions and settlement lines and records in the facts whether a settlement date is
// booked. Without a contract record, facts.booked stays false and the file location set by the
// property step is replaced by the notice.
void Contract(CSettlementDoc& doc, DATA4* conds, const CString& key, FileFacts& facts) {
    if (!Found(conds, key)) {
        const CString none = "No Conditions in Database";
        doc.SetConditionsSummary(none);
        doc.SetSettlementSummary(none);
        doc.SetFileLocationSummary(none);
        return;
    }
    const CString cancelled = DateField(conds, "DATECANC");
    // A cancellation date takes the place of the conditions line, and the authorities and water
    // setting are then not read. The settlement line below is still worked out.
    if (!cancelled.IsEmpty()) {
        CString line;
        line.Format("File Fallen Through %s, Reason %02d", DbfDateToText(cancelled).GetString(),
                    FieldInt(conds, "REASCANC"));
        doc.SetConditionsSummary(line);
    } else {
        doc.SetLocalAuthority(FieldTextTrimmed(conds, "LOCALAUTH"));
        doc.SetWaterAuthority(FieldTextTrimmed(conds, "WATERAUTH"));
        doc.m_waterCalc = FieldInt(conds, "WATERCALC");
        doc.SetConditionsSummary(ConditionsLine(conds, facts));
    }

    // The dates are compared as text, which works because year, month and day stand in that order:
    // "20240131" sorts before "20240201". A date equal to today is not yet past, so a settlement
    // booked for today still reads "Settlement Booked".
    const CString today = Today();
    const CString booked = DateField(conds, "DATEASET");
    const CString due = DateField(conds, "DATESETT");
    facts.booked = !booked.IsEmpty();
    if (facts.booked)
        doc.SetSettlementSummary(Fmt(booked < today ? "Settled on %s" : "Settlement Booked %s", DbfDateToText(booked)));
    else if (due.IsEmpty())
        doc.SetSettlementSummary("Settlement Date not entered");
    else
        doc.SetSettlementSummary(Fmt(due < today ? "Settlement was due %s" : "Settlement Due on %s", DbfDateToText(due)));
}

// A current amount wins over held ones, so "Held" appears only when there is no current entry.
const char* RateWord(bool current, bool held) { return current ? "Yes" : held ? "Held" : "No"; }

// Gives each rate the word Yes, Held or No. Consumption goes by its date field instead of a
// current amount, and strata reads "N/A" unless the property step found a strata file. Without a
// rates record all six lines get the same notice, without their labels.
void Rates(CSettlementDoc& doc, DATA4* rates, const CString& key, const FileFacts& facts) {
    if (!Found(rates, key)) {
        for (int i = 0; i < 6; ++i) doc.SetRateSummary(i, "No Rates in Database");
        return;
    }
    auto set = [&](int index, const char* word) { doc.SetRateSummary(index, Fmt(kRateLabels[index], word)); };
    // The two sides are tested separately and not added, so 50.00 for the buyer and -50.00 for the
    // seller still count as held.
    auto held = [&](const char* buyer, const char* seller) { return Cents(rates, buyer) != 0 || Cents(rates, seller) != 0; };
    set(0, RateWord(Cents(rates, "WAWACur") != 0, held("WAWAPTru", "WAWAVTru")));
    set(3, RateWord(!DateField(rates, "WAEXDAT1").IsEmpty(), Cents(rates, "WAEXTru") != 0));
    set(1, RateWord(Cents(rates, "SHIRCUR") != 0, held("SHIRPtru", "SHIRVtru")));
    set(4, RateWord(Cents(rates, "TAXABLEVAL") != 0, held("ltaxptru", "ltaxvtru")));
    set(2, facts.strata ? RateWord(Cents(rates, "STRACUR") != 0, held("STRAPTRU", "STRAVTRU")) : "N/A");
    // The extra rate adds up nine sets of fields, the base one and ext1 to ext8. Only the totals
    // are tested, so entries that cancel out exactly count as nothing entered.
    int64_t current = Cents(rates, "extrcur");
    int64_t buyerHeld = Cents(rates, "extrptru");
    int64_t sellerHeld = Cents(rates, "extrvtru");
    for (int n = 1; n <= 8; ++n) {
        CString name;
        name.Format("ext%dcur", n);
        current += Cents(rates, name.GetString());
        name.Format("ext%dptru", n);
        buyerHeld += Cents(rates, name.GetString());
        name.Format("ext%dvtru", n);
        sellerHeld += Cents(rates, name.GetString());
    }
    set(5, RateWord(current != 0, buyerHeld != 0 || sellerHeld != 0));
}

// Compares the cheque and receipt totals in whole cents, where equal means balanced and both zero
// means unused. The instructions line depends on facts.booked, so the contract step has to run
// first.
void BalanceSheet(CSettlementDoc& doc, DATA4* balance, const CString& key, const FileFacts& facts) {
    if (!Found(balance, key)) {
        doc.SetBalanceSheetSummary("No Balance in Database");
        doc.SetInstructionsSummary("No Balance in Database");
        return;
    }
    const int64_t cheques = Cents(balance, "CHEQTOTAL");
    const int64_t receipts = Cents(balance, "RECETOTAL");
    const int64_t given = Cents(balance, "GIVTOTAL");
    const CString party = TrimBoth(FieldTextTrimmed(balance, "PARTY1"));
    if (cheques == 0 && receipts == 0) doc.SetBalanceSheetSummary("Balance Sheet not yet used");
    else doc.SetBalanceSheetSummary(cheques == receipts ? "Balance Sheet is balanced" : "Balance Sheet is unbalanced");
    // Instructions count as started only with a booked date and a first party. Receipts or a given
    // total then make them "used"; otherwise they are "not complete".
    if (facts.booked && !party.IsEmpty())
        doc.SetInstructionsSummary(receipts != 0 || given != 0 ? "Sett. Instructions are used."
                                                                : "Sett Instruct. not complete.");
    else
        doc.SetInstructionsSummary("Sett Instruct. not used yet");
}

// Tells whether a ledger with a zero balance still has something outstanding: an unpresented
// cheque or receipt, or an interest record that is not deleted. For cheques and receipts it looks
// at the record the seek lands on; the interest records of the file are walked one by one.
bool HasOpenTrustItems(DATA4* cheques, DATA4* receipts, DATA4* interest, const CString& key) {
    if (Found(cheques, key) && !FieldTrue(cheques, "PRESENTED")) return true;
    if (Found(receipts, key) && !FieldTrue(receipts, "PRESENTED")) return true;
    // The key may be padded on the right while the field is read trimmed, so the padding is
    // removed before the two are compared. A different REFNUM marks the end of this file's
    // records.
    CString wanted = key;
    wanted.TrimRight();
    for (int rc = d4seek(interest, key); rc == r4success && !d4eof(interest); rc = d4skip(interest, 1)) {
        if (FieldTextTrimmed(interest, "REFNUM") != wanted) break;
        if (!d4deleted(interest)) return true;
    }
    return false;
}

// A deleted ledger record is treated like none at all. A balance other than zero is reported by
// its sign with the amount: -12.50 becomes -1250 cents and reads as negative. With a zero balance,
// TRANSTOT separates a ledger that was used from one that never was, and only a used one is
// searched for open items.
void TrustLedger(CSettlementDoc& doc, DATA4* const* t, const CString& key) {
    DATA4* ledgers = t[kLedgers];
    if (!Found(ledgers, key) || d4deleted(ledgers)) {
        doc.SetTrustLedgerSummary("No Trust Ledger in Database");
        return;
    }
    // The double serves only for the displayed amount; the decisions use the rounded cents, so a
    // remainder such as 0.004 counts as zero.
    const double closing = FieldDouble(ledgers, "CLOSINGBAL");
    const int64_t closingCents = Cents(ledgers, "CLOSINGBAL");
    if (closingCents != 0) {
        doc.SetTrustLedgerSummary(Fmt("%s ($%s)", closingCents > 0 ? "Trust Ledger Still Active" : "Trust Ledger is Negative",
                                      FormatMoney(closing)));
    } else if (Cents(ledgers, "TRANSTOT") != 0) {
        doc.SetTrustLedgerSummary(HasOpenTrustItems(t[kCheques], t[kReceipts], t[kInterest], key)
                                      ? "Trust Ledger Still in Use"
                                      : "Trust Ledger not Active");
    } else {
        doc.SetTrustLedgerSummary("Trust ledger not used yet");
    }
}

// Opens the nine tables with their indexes; false (all closed again) when any fails.
bool OpenSummaryTables(CSettlementDoc& doc, TableHandle (&tables)[kCount]) {
    for (int i = 0; i < kCount; ++i) {
        INDEX4* index = nullptr;
        if (OpenTable(doc, tables[i].Slot(), kTables[i].table, 0) != 1 ||
            OpenIndex(doc, tables[i].get(), &index, kTables[i].index) != 1) {
            // Closes the whole array, including handles that were not reached yet, so the caller
            // gets either all nine tables or none.
            for (TableHandle& t : tables) t.Close();
            return false;
        }
    }
    return true;
}

}  // namespace

// With a blank key, or when a table fails to open, the steps are skipped and the document keeps
// the summaries it already has. The title and status text are rebuilt in either case.
void RefreshFileSummary(CSettlementDoc& doc) {
    const CString key = doc.GetCurrentRefNumKey();
    TableHandle tables[kCount];
    if (!TrimBoth(key).IsEmpty() && OpenSummaryTables(doc, tables)) {
        DATA4* t[kCount];
        for (int i = 0; i < kCount; ++i) t[i] = tables[i].get();
        // Must come first: its strata flag and plan number are needed by the contract and rates
        // steps, and the contract step then adds the booking that the balance sheet step reads.
        FileFacts facts = Property(doc, t[kProps], t[kCompany], key);
        Contract(doc, t[kConds], key, facts);
        Rates(doc, t[kRates], key, facts);
        BalanceSheet(doc, t[kBalance], key, facts);
        TrustLedger(doc, t, key);
        for (TableHandle& table : tables) table.Close();
    }
    UpdateMainTitle(doc);
    BuildStatusText(doc);
}

// Puts the document's summaries together into one text with CR LF line ends. It sets no summary
// itself, so it shows whatever the last refresh left there.
void BuildStatusText(CSettlementDoc& doc) {
    CString text;
    text.Format("SN - %s %s (%s)\r\n", doc.GetAdapterAddress().GetString(), doc.GetServerAddress().GetString(),
                doc.GetSessionName().GetString());
    CString key = doc.GetCurrentRefNumKey();
    if (TrimBoth(key).IsEmpty()) {
        text += "No File Selected\r\n";
    } else {
        // Works on a local copy, so the padding on the left disappears from the display and not
        // from the document's key.
        key.TrimLeft();
        text += Fmt("File Status - %s\r\n", key);
        for (const CString& line : {doc.GetConveyancerSummary(), doc.GetPropertyAddress(), doc.GetSellerSummary(),
                                    doc.GetBuyerSummary()})
            text += line + "\r\n";
        text += "\r\n";
        text += doc.GetActingForSummary() + "\r\n";
        text += doc.GetOtherAgentsSummary() + "\r\n";
        text += "\r\n";
        text += doc.GetConditionsSummary() + " " + doc.GetFileLocationSummary() + "\r\n";
        text += doc.GetSettlementSummary() + "\r\n";
        text += "\r\n\tRates Entered & Adjusted :-\r\n";
        // Prints the six rates in two columns, each with the one three places on: Water beside
        // Consump., Shire beside Land Tax, Strata beside Extra. The width of 12 pads short texts
        // but does not cut long ones.
        for (int i = 0; i < 3; ++i) text += Fmt("%-12s\t%-12s\r\n", doc.GetRateSummary(i), doc.GetRateSummary(i + 3));
        text += "\r\n";
        text += doc.GetBalanceSheetSummary() + "\r\n";
        text += doc.GetInstructionsSummary() + "\r\n";
        text += doc.GetTrustLedgerSummary() + "\r\n";
        text += doc.GetCommentsSummary();
    }
    doc.m_statusText = text;
    // Set on every call, even when the new text equals the old one.
    doc.m_statusTextChanged = 1;
}

}  // namespace shell
