// The quote record and the quotes list without windows: the codes a quote stores, the quote
// number rule, the writer of a whole record from the values the details sheet holds, the
// list's entries as loaded from the table and the filter that decides which are shown, and
// the delete of chosen records.
//
// Rules every routine here keeps:
//  1. Records marked deleted are never listed, reported or written; their numbers still
//     count for the next quote number.
//  2. A user name carries no " (InActive)" marker into the table.
//  3. Nothing here shows a message of its own; the table opener and the checked record
//     operations show theirs.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"

#include <cstdint>
#include <vector>

struct DATA4;
struct FIELD4;

namespace quotes {

constexpr int kQuotesIndexRow = 14;    // QUOTENUM, tag QUOTE_TAG
constexpr int kReferrerTable = 36;     // referedbylist
constexpr int kReferrerIndexRow = 17;  // NAMECODE

// "Pending", "Accepted", "Declined", "Allocated", "Not Sold Yet": the Status list in order.
extern const char* const kStatusTexts[5];
// The status's text; any code outside 0 to 3 reads "Not Sold Yet".
CString QuoteStatusText(int code);

// MODE and VPCLASS: Seller "V", Buyer "P", anything else "B".
CString PartyCode(int position);
// The Prop Usage list in order, and its codes ("S" for a position outside the list).
extern const char* const kUsageTexts[9];
CString UsageCode(int position);
constexpr int kVacantLandUsage = 1;

extern const char kInactiveMarker[];  // " (InActive)"
// The name without the marker: cut at the start of its own " (" when it holds the marker.
CString WithoutInactiveMarker(const CString& name);

// One more than the highest QUOTENUM of every record, deleted ones included; 1 for none.
long NextQuoteNumber(DATA4* quotes);

// A disbursement line of a page as its three boxes hold it.
struct QuoteLine {
    CString amount, code, gst;
};

// Every value of a quote as the details sheet holds it: box texts as typed, list positions,
// ticks, and the few amounts the pages keep as numbers.
struct QuoteRecordValues {
    // The client page.
    CString quoteNumber, quoteDate;  // date as "dd/mm/yyyy"
    CString quotedBy, fileOwner;     // as the lists show them, marker and all
    CString name, greeting, sendName, add1, add2, add3;
    CString telHome, telFax, telBusi, telMobi, email, repsCode, reffCode, comments;
    CString gstFlag;
    int status = 0, clientKind = 0, mode = 0;  // list positions
    bool company = false, roundUp = false;

    // The seller page.
    CString vPropAdd, saleExcl, saleGst, salePrice, vDiscount, vSettFee, vSettGst, agentsFee, advertise, rego;
    QuoteLine vTitle, vBankCheque, vPostage, vCourier, vPhone, vCompanySearch, vPhoto;
    CString vOther, vOtherGst;
    CString vPetties, vPettGst, vTotal, vBalance, vTotalDb, vTotalCr;
    bool vVacant = false, vStrata = false, vBusiness = false, feeWithGst = false;
    double vSettFeeB = 0, vFidTax = 0;

    // The buyer page.
    CString pPropAdd, purcExcl, purcGst, purcPrice, pDiscount, pSettFee, pSettGst, stampDuty, transfer;
    QuoteLine pTitle, pBankCheque, pPostage, pCourier, pPhone, pCompanySearch, pPhoto;
    QuoteLine waterEnquiry, shireEnquiry, landTaxEnquiry, strataEnquiry, clause42Enquiry, busseltonEnquiry,
        aqwestEnquiry;
    CString pOther, pOtherGst;
    CString pPetties, pPettGst, pTotal, pBalance, pTotalDb, pTotalCr;
    int usage = 0;  // Prop Usage position
    bool pStrata = false, buyerOccupies = false, firstHomeBuyer = false, above26 = false, nominee = false;
    double pSettFeeB = 0, nomineeFee = 0, stampNorm = 0, stampOccu = 0, stampFhos = 0, stampConc = 0, pFidTax = 0;
    double stampForms = 0;
};

// Writes every field of the table's current record from the values; the caller positioned
// and locked the record and flushes and unlocks it. The two user names lose their marker
// in `values` too. Amounts typed as text are read by ParseAmount; a text longer than its
// field is cut.
void WriteQuoteRecord(QuoteRecordValues& values, DATA4* table);
// The reverse for the fields the writer writes as they are (AGENTSGST aside): texts trimmed
// at the right, amounts as their stored digits, the flags, the status and the codes' first
// letters. The date, the party codes and the usage are read by LoadQuoteRecord.
void ReadQuoteRecord(DATA4* table, QuoteRecordValues& values);

// One entry of the quotes list.
struct CQuoteData {
    CString number;    // trimmed at both ends
    CString name, quotedBy, fileOwner, property;
    long record = 0;
    CString date;      // "dd/mm/yyyy"
    int status = 0;
};

// VPROPADD, " - " when it is not empty, PPROPADD, trimmed at the right.
CString QuotePropertyText(const CString& sellerAddress, const CString& buyerAddress);
// The entry of the table's current record.
CQuoteData QuoteDataFromRecord(DATA4* table);
// The same for many records of one table: its fields are looked up once.
class QuoteEntryReader {
public:
    explicit QuoteEntryReader(DATA4* table);
    CQuoteData Read() const;

private:
    DATA4* m_table;
    FIELD4 *m_number, *m_name, *m_quotedBy, *m_convey, *m_seller, *m_buyer, *m_date, *m_status;
};

// Every live quote of the table, last record first, with the progress window of the list's
// load. False when the table did not open (its opener told the user); `entries` then empty.
bool LoadQuoteList(CSettlementDoc& doc, std::vector<CQuoteData>& entries);

// The indexes of the entries the grid lists, in entry order: dated at or after `now` less
// `days` days (every valid date for 0), and, with a search text (upper case), whose number
// begins with it or whose name, file owner, property or quoted-by name holds it.
std::vector<size_t> FilterQuoteList(const std::vector<CQuoteData>& entries, int64_t now, int days,
                                    const CString& searchText);

// Marks the records deleted under the whole table's lock, in order. A record that cannot be
// positioned ("go" shown) is skipped. False when the table, its index or the lock could not
// be had (nothing marked). `deleted` receives the records marked.
bool DeleteQuotes(CSettlementDoc& doc, const std::vector<long>& records, std::vector<long>& deleted);

}  // namespace quotes
