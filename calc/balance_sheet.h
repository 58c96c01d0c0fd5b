// The balance sheet of a settlement file without its window: the record's fields, the sheet's
// lines and working values that the window and the line builders share, the process-wide
// journal codes and their fill from the journal options, and the two operations through which
// every builder adds a line. The builders themselves are in balance_sheet_builders.h.
//
// Invariants of a built sheet:
//  1. Lines are filled from line 1 upwards; a line never written has a blank payee, a blank
//     amount text (which reads as 0) and every flag false.
//  2. The counters count every line a builder asked for, also those beyond the sheet: a
//     counter above 30 (cheques) or 10 (receipts) means lines were left out.
//  3. A cheque line's journal target (CheqRef) comes only from AddChequeLine: the journal
//     code of its kind, or for the settlement fee the sales rep's fee ledger.
//  4. Slots 0 and 1 of the journal codes are always blank, so kinds 0 and 1 never journal.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>

class CSettlementDoc;

// ---- the record (vededove\balance, table 28; archive\abalance, table 54) ----------------------
// One record per settlement file, found by seeking the file's reference key (REFNUM, index 9;
// 35 for the archive). Per receipt line n (1 to 10): ReceFrom<n> C 50, ReceFor<n> C 30,
// ReceTA<n> L, Rece<n> N 11.2. Per cheque line n (1 to 30): CHEQTO<n> C 50, CheqFor<n> C 30
// (C 10 on lines 26 to 30), CheqTA<n> L, Cheq<n> N 11.2, CheqRef<n> C 9, CheqTyp<n> L,
// BankChq<n> L. Totals ReceTotal, RECETATOT, CheqTotal, CHEQTATOT N 12.2; CheqFin, CheqAJou,
// CheqAPay, BALCHEQ, BALAUTO L; BALDATE D 8. Then the settlement-instruction fields (PARTY1 to
// PARTY6 C 50 and the others of a new office's table, core/starting_tables_file.cpp).
namespace balance_record {
constexpr int kReceiptLines = 10;
constexpr int kChequeLines = 30;
// CheqRef of a line whose trust cheque was cancelled.
constexpr const char* kCancelledRef = "_________";
// The field of line `n` of a line field: Field("CheqRef", 7) is "CheqRef7".
CString Field(const char* stem, int n);
}  // namespace balance_record

// ---- the sheet ----------------------------------------------------------------------------------
struct BalanceReceiptLine {
    CString receivedFrom;  // ReceFrom: "Received From"
    CString details;       // ReceFor: "Details"
    CString amount;        // Rece as text: "%.02f" when built, as stored when loaded
    bool trust = false;    // ReceTA: the "T" column
};

struct BalanceChequeLine {
    CString payee;        // CHEQTO: "Pay To"
    CString details;      // CheqFor: "Details"
    CString amount;       // Cheq as text
    bool trust = false;   // CheqTA: the "T" column
    CString journal;      // CheqRef: the "Journal" column
    CString loadedJournal;  // CheqRef as the load found it: a save keeps what a trust run posted since
    bool cheque = false;  // CheqTyp: the "Chq" mark
    bool bank = false;    // BankChq: the "Bank" mark
};

struct BalanceSheetModel {
    // A blank sheet; mortgageJournal false.
    BalanceSheetModel() = default;
    // A blank sheet with mortgageJournal from the installation's firm code
    // (FirmSelectsMortgageJournal, core/installation.h).
    explicit BalanceSheetModel(const CSettlementDoc& doc);

    // Line n (1-based); null outside 1 to 10 or 1 to 30.
    BalanceReceiptLine* Receipt(int n);
    BalanceChequeLine* Cheque(int n);
    const BalanceReceiptLine* Receipt(int n) const;
    const BalanceChequeLine* Cheque(int n) const;

    BalanceReceiptLine receipts[balance_record::kReceiptLines];  // line n is receipts[n - 1]
    BalanceChequeLine cheques[balance_record::kChequeLines];     // line n is cheques[n - 1]

    // The number of the last line a builder asked for (invariant 2).
    int receiptCount = 0;
    int chequeCount = 0;

    // What the window shows and saves: the four totals as texts ("Total Receipts $",
    // "T/A Receipts $", "Total Cheques $", "T/A Cheques $"), CheqFin as loaded, BALDATE.
    CString totalReceipts;
    CString trustReceipts;
    CString totalCheques;
    CString trustCheques;
    bool finalised = false;
    CString balDate;

    // For the builders: the transfer fee's GST that the duty lines leave for the tax-office
    // line; props FROMCOMP without trailing blanks; props STRATACNEW; the plan word and number
    // of the property (the strata payee "Owners of %s %s").
    double carried = 0;
    CString fromComp;
    bool strataCNew = false;
    CString planWord;
    CString planNumber;
    // Set by BuildFeeLines, read by BuildRatesLines: the strata enquiry fee and its GST, with
    // the levies or (a new strata company with GST) with the firm's enquiry fees.
    double StrataEnqFeeForLevies = 0;
    double StrataEnqGstForLevies = 0;
    double StrataEnqFeeForFirm = 0;
    double StrataEnqGstForFirm = 0;

    // The mortgage-journal variant of the installation.
    bool mortgageJournal = false;
};

// ---- journal codes --------------------------------------------------------------------------
// 42 codes (trust ledger references), slot = a cheque line's journal kind. Slot s from 2 to 41
// is filled from journal-options record s - 1 (records 1 to 20 the ordinary set, 21 to 40
// the mortgage set); slots 0 and 1 stay blank. Kinds the builders give:
//   0 never journalled   2 "Bank Charges."     3 "Courier."          4 "Company Search."
//   5 "Clause 42 Certificate."   6 "Disburse GST"/"Total GST"   7 "DLI Clause 42 Enquiry
//   Fee." and "Enquiry Fees."   9 "Postage/Petties."   10 "Transfer"   11 "Searches."
//   12 the settlement fee ("Our Fees", "Sett. Fees")   13 "Disburse."   14 "Duty"
//   15 "Proceeds"   16 "Postage."   17 "Phone/Fax."   18 "Misc/Photo."   19 "Sett Fee GST"
//   20 "DLI Enquiry Fee."   21 "Misc. Amnt"   22 to 41: kinds 2 to 21 on a mortgage file of
//   the variant (32 the settlement fee).
class JournalCodeTable {
public:
    static constexpr int kSlots = 42;
    // The code of the slot; "" for a blank slot and for a slot outside 0 to 41.
    CString Code(int slot) const;
    // Sets slot 2 to 41; slots 0, 1 and any outside are left as they are.
    void SetCode(int slot, const CString& code);
    // Every slot blank.
    void Blank();

private:
    CString m_codes[kSlots];
};

// The process's one table. It lives for the whole run and starts blank.
JournalCodeTable& JournalCodes();

// Fills JournalCodes() for a file from AutoJOpt (table 78, opened with OpenTable, messages
// on): first every slot is blanked; then for each record r (1 to the last, slot r + 1, records
// past 40 ignored) the raw code is EVENMONTH when the local month of `settlementTime` is even,
// else ODDMONTH, without its trailing blanks. A code whose text with "_" and "/" read as blanks
// is blank counts as not configured and gives a blank slot; any other is configured and goes
// in as stored when `settlementDateText` is not blank, else blank. With `autoCreate` and the
// session's CONVTYPE (m_conversionType) 1, a code of exactly two characters once trimmed
// becomes the program clock's local today "%y%m" and those two characters as "%02d" (two
// digits, else 0): "07" in June 2024 gives "240607"; any other code stays as it is (" 5"
// stays " 5"). Returns true when any record holds a configured code (also when the date text
// is blank and every slot is left blank); false when none does or the table did not open (the
// slots then all blank). The session's load runs it only for a file with a conds record and
// blanks the table itself otherwise.
bool FillJournalCodes(CSettlementDoc& doc, const CString& settlementDateText, int64_t settlementTime, bool autoCreate);

// ---- adding lines -----------------------------------------------------------------------------
// The caller adds 1 to the sheet's counter first; the operation writes the line whose number is
// the counter (cheques 1 to 30, receipts 1 to 10) and writes nothing for any other number. It
// never changes the counter, returns nothing and shows no message.

// Cheque line chequeCount: CHEQTO `payee`, CheqFor `details`, Cheq "%.02f" of `amount`,
// CheqTA `trust`, CheqRef the journal target; CheqTyp and BankChq are not touched. The target:
// on a sheet of the mortgage-journal variant whose file key (GetCurrentRefNumKey) has "M" as
// its ninth character, kinds 2 to 21 are raised by 20 (kinds 0 and 1 stay, blank); then the
// code of that slot (JournalCodes()); for slot 12 or 32, the sales rep's fee ledger replaces it
// when there is one: the rep code is characters 3 and 4 of the key in the variant, else
// character 5, sought as "%-8s" in reprlist (table 35, index 16; a blank code is not sought)
// and its LEDGERNUM without trailing blanks taken when not blank. A reprlist that does not open,
// a rep not found or a blank ledger keep the code. A kind outside 0 to 41 gives a blank target.
void AddChequeLine(CSettlementDoc& doc, BalanceSheetModel& sheet, const CString& payee, const CString& details,
                   int kind, double amount, bool trust);
// Receipt line receiptCount: ReceFrom `receivedFrom`, ReceFor `details`, Rece "%.02f" of
// `amount`, ReceTA `trust`.
void AddReceiptLine(BalanceSheetModel& sheet, const CString& receivedFrom, const CString& details, double amount,
                    bool trust);

// The lines the counters asked for beyond the sheet: "The Balance Sheet could not hold every
// line: %d cheque and %d receipt lines were left out." with the two counts, or "" when every
// line found a place.
CString LeftOutLinesText(const BalanceSheetModel& sheet);
