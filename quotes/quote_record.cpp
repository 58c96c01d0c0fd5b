// The quote record and the quotes list without windows: see quote_record.h.
#include "quotes/quote_record.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/mfc/datetime.h"
#include "platform/xbase/xbase.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace quotes {

// Moves quotes between the table's fields and the values the pages hold, and builds, filters and
// deletes from the list of quotes. Writing and reading walk the same field tables, so a column
// listed there is handled in both directions. The list is made by one QuoteEntryReader going
// through the records that are not deleted, and FilterQuoteList then picks positions from it
// without touching the table. WriteQuoteRecord, ReadQuoteRecord and QuoteDataFromRecord work on
// the table's current record, so the caller positions it, and for writing also locks it.
const char* const kStatusTexts[5] = {"Pending", "Accepted", "Declined", "Allocated", "Not Sold Yet"};

// Indexed by usage position, in the order of the letters in UsageCode: position 1 is 'V', position
// 8 is 'B'.
const char* const kUsageTexts[9] = {"Residential Established",
                                    "Residential Vacant Land ",
                                    "Residential Vacant Land with Building Contract",
                                    "Primary Production Land",
                                    "Industrial/Commerical Established",
                                    "Industrial/Commercial Land",
                                    "Other",
                                    "Sub Division",
                                    "Business"};

// The leading blank is part of the marker, and the search for it is case-sensitive.
const char kInactiveMarker[] = " (InActive)";

// Codes 0 to 3 have their own text; 4, negative and larger codes all read "Not Sold Yet".
CString QuoteStatusText(int code) { return code >= 0 && code <= 3 ? kStatusTexts[code] : kStatusTexts[4]; }

// Any position other than 0 and 1 is stored as "B", which PartyPosition reads back as 2.
CString PartyCode(int position) { return position == 0 ? "V" : position == 1 ? "P" : "B"; }

// The position is the index into the letters, so 3 gives "P". Positions outside 0 to 8 give "S",
// the letter of position 0.
CString UsageCode(int position) {
    static const char kCodes[] = "SVCPEIODB";
    return position >= 0 && position <= 8 ? CString(kCodes[position]) : CString("S");
}

// A name without the marker comes back unchanged, other brackets included: "Clerk (InActive)"
// gives "Clerk", "Clerk (North)" stays.
CString WithoutInactiveMarker(const CString& name) {
    if (name.Find(kInactiveMarker) < 0) return name;
    return name.Left(name.Find(" ("));
}

// Takes the highest number in use plus one, not the record count: numbers 12, 15 and 9 give 16. An
// empty table gives 1. The scan moves the table's position, so a caller must position it again
// before writing.
long NextQuoteNumber(DATA4* quotes) {
    long highest = 0;
    FIELD4* number = FindField(quotes, "QUOTENUM");
    if (!number) return 1;
    const long count = d4recCount(quotes);
    for (long r = 1; r <= count; ++r) {
        // A record that cannot be reached is passed over and the scan goes on.
        if (d4go(quotes, r) != 0) continue;
        // Blank or non-numeric text converts to 0 and so never raises the highest number.
        const long n = std::atol(f4str(number));
        if (n > highest) highest = n;
    }
    return highest + 1;
}

namespace {

using V = QuoteRecordValues;

// Pairs a column with the member that holds its text. The member pointer lets one row serve both
// the writer and the reader.
struct TextAmount {
    const char* field;
    CString V::*member;
};
// A disbursement line takes three columns, for amount, code and GST, which together fill one
// QuoteLine.
struct LineFields {
    const char* amount;
    const char* code;
    const char* gst;
    QuoteLine V::*member;
};

// Amounts the pages hold as box texts, in the order the writer assigns them.
const TextAmount kSellerAmounts[] = {
    {"SALEEXCL", &V::saleExcl},   {"SALEGST", &V::saleGst},     {"SALEPRICE", &V::salePrice},
    {"VSETTFEE", &V::vSettFee},   {"VSETTGST", &V::vSettGst},   {"AGENTSFEE", &V::agentsFee},
    {"ADVERTISE", &V::advertise}, {"REGO", &V::rego},           {"VPETTIES", &V::vPetties},
    {"VPETTGST", &V::vPettGst},   {"VTOTAL", &V::vTotal},       {"VBALANCE", &V::vBalance},
    {"VTOTALDB", &V::vTotalDb},   {"VTOTALCR", &V::vTotalCr},
};
// PDISCOUNT is in this table and so is written as a number, whereas the seller's VDISCOUNT is
// written separately as text.
const TextAmount kBuyerAmounts[] = {
    {"PURCEXCL", &V::purcExcl},   {"PURCGST", &V::purcGst},     {"PURCPRICE", &V::purcPrice},
    {"PDISCOUNT", &V::pDiscount}, {"PSETTFEE", &V::pSettFee},   {"PSETTGST", &V::pSettGst},
    {"STAMPDUTY", &V::stampDuty}, {"TRANSFER", &V::transfer},   {"PPETTIES", &V::pPetties},
    {"PPETTGST", &V::pPettGst},   {"PTOTAL", &V::pTotal},       {"PBALANCE", &V::pBalance},
    {"PTOTALDB", &V::pTotalDb},   {"PTOTALCR", &V::pTotalCr},
};
// The three names of a line share no fixed ending (VPHOTO, VPHOTOC, VPHOTGST), so they are listed
// and not built from a stem.
const LineFields kLines[] = {
    {"VTITLE", "VTITLEC", "VTITLEGST", &V::vTitle},
    {"VBANKCHFEE", "VBANKCHC", "VBANKCHGST", &V::vBankCheque},
    {"VPOSTAGE", "VPOSTC", "VPOSTGST", &V::vPostage},
    {"VCOUR", "VCOURC", "VCOURGST", &V::vCourier},
    {"VPHONE", "VPHONC", "VPHONGST", &V::vPhone},
    {"VCOMPS", "VCOMPSC", "VCOMPSGST", &V::vCompanySearch},
    {"VPHOTO", "VPHOTOC", "VPHOTGST", &V::vPhoto},
    {"PTITLE", "PTITLEC", "PTITLEGST", &V::pTitle},
    {"PBANKCHFEE", "PBANKCHC", "PBANKCHGST", &V::pBankCheque},
    {"PPOSTAGE", "PPOSTC", "PPOSTGST", &V::pPostage},
    {"PCOUR", "PCOURC", "PCOURGST", &V::pCourier},
    {"PPHONE", "PPHONC", "PPHONGST", &V::pPhone},
    {"PCOMPS", "PCOMPSC", "PCOMPSGST", &V::pCompanySearch},
    {"PPHOTO", "PPHOTOC", "PPHOTGST", &V::pPhoto},
};
const LineFields kEnquiries[] = {
    {"WAWAENQFEE", "WAWAENQC", "WAWAENQGST", &V::waterEnquiry},
    {"SHIRENQFEE", "SHIRENQC", "SHIRENQGST", &V::shireEnquiry},
    {"LTAXENQFEE", "LTAXENQC", "LTAXENQGST", &V::landTaxEnquiry},
    {"STRAENQFEE", "STRAENQC", "STRAENQGST", &V::strataEnquiry},
    {"CL42ENQFEE", "CL42ENQC", "CL42ENQGST", &V::clause42Enquiry},
    {"BWBENQFEE", "BWBENQC", "BWBENQGST", &V::busseltonEnquiry},
    {"AQBENQFEE", "AQBENQC", "AQBENQGST", &V::aqwestEnquiry},
};

// The boxes hold text but the columns take numbers, so each amount is parsed on its way into the
// record.
void Amount(DATA4* t, const char* field, const CString& text) { SetFieldDouble(t, field, ParseAmount(text)); }

void Line(DATA4* t, const LineFields& f, const QuoteLine& line) {
    Amount(t, f.amount, line.amount);
    SetFieldText(t, f.code, line.code);
    Amount(t, f.gst, line.gst);
}

}  // namespace

void WriteQuoteRecord(QuoteRecordValues& v, DATA4* t) {
    // Changes the caller's values as well as the record, which is why they are passed by plain
    // reference. It has to precede the CONVEY and QUOTEBY writes, or the marker would be stored as
    // part of the name.
    v.fileOwner = WithoutInactiveMarker(v.fileOwner);
    v.quotedBy = WithoutInactiveMarker(v.quotedBy);

    // The client page's texts.
    SetFieldText(t, "QUOTENUM", v.quoteNumber);
    SetFieldText(t, "CONVEY", v.fileOwner);
    SetFieldText(t, "QUOTEBY", v.quotedBy);
    SetFieldText(t, "NAME", v.name);
    SetFieldText(t, "GREETING", v.greeting);
    SetFieldText(t, "SENDNAME", v.sendName);
    SetFieldText(t, "ADD1", v.add1);
    SetFieldText(t, "ADD2", v.add2);
    SetFieldText(t, "ADD3", v.add3);
    SetFieldText(t, "TELHOME", v.telHome);
    SetFieldText(t, "TELFAX", v.telFax);
    SetFieldText(t, "TELBUSI", v.telBusi);
    SetFieldText(t, "TELMOBI", v.telMobi);
    SetFieldText(t, "EMAIL", v.email);
    SetFieldText(t, "REPSCODE", v.repsCode);
    SetFieldText(t, "REFFCODE", v.reffCode);
    SetFieldText(t, "COMMENTS", v.comments);
    SetFieldText(t, "GSTFLAG", v.gstFlag);
    // The page's date text is turned into the table's form; LoadQuoteRecord makes the reverse
    // conversion.
    SetFieldText(t, "QUOTEDATE", TextDateToDbf(v.quoteDate));

    // The seller page.
    SetFieldText(t, "VPROPADD", v.vPropAdd);
    for (const TextAmount& a : kSellerAmounts) Amount(t, a.field, v.*a.member);
    SetFieldText(t, "VDISCOUNT", v.vDiscount);
    SetFieldDouble(t, "VSETTFEEB", v.vSettFeeB);
    SetFieldDouble(t, "VFIDTAX", v.vFidTax);
    // No member stands behind this column, so each write sets it to 0, whatever the record held.
    SetFieldDouble(t, "AGENTSGST", 0);

    // The buyer page.
    SetFieldText(t, "PPROPADD", v.pPropAdd);
    for (const TextAmount& a : kBuyerAmounts) Amount(t, a.field, v.*a.member);
    SetFieldDouble(t, "PSETTFEEB", v.pSettFeeB);
    SetFieldDouble(t, "PFIDTAX", v.pFidTax);
    // Written here but not read back by ReadQuoteRecord: LoadQuoteRecord takes the fee from the
    // current rate.
    SetFieldDouble(t, "NOMINFEE", v.nomineeFee);
    SetFieldDouble(t, "STAMPNORM", v.stampNorm);
    SetFieldDouble(t, "STAMPOCCU", v.stampOccu);
    SetFieldDouble(t, "STAMPFHOS", v.stampFhos);
    SetFieldDouble(t, "STAMPCONC", v.stampConc);
    // The column holds a whole number, so a fraction is dropped toward zero: 2.9 is stored as 2.
    SetFieldInt(t, "STAMPFORMS", int(std::trunc(v.stampForms)));

    // The status and the codes.
    SetFieldInt(t, "STATUS", v.status);
    SetFieldText(t, "MODE", PartyCode(v.mode));
    SetFieldText(t, "VPCLASS", PartyCode(v.clientKind));

    // The disbursement lines, then the enquiry fees.
    for (const LineFields& f : kLines) Line(t, f, v.*f.member);
    // "Other Fees" has an amount and GST but no code column, so it cannot be a row of kLines.
    Amount(t, "VOTHER", v.vOther);
    Amount(t, "VOTHERGST", v.vOtherGst);
    Amount(t, "POTHER", v.pOther);
    Amount(t, "POTHERGST", v.pOtherGst);
    for (const LineFields& f : kEnquiries) Line(t, f, v.*f.member);

    // The usage and the flags.
    SetFieldText(t, "PROPUSAGE", UsageCode(v.usage));
    // Derived from the usage, so the flag and the usage letter agree in each record written here.
    // On loading, LoadQuoteRecord lets a set flag override the letter.
    SetFieldTrue(t, "PVACANT", v.usage == kVacantLandUsage);
    SetFieldTrue(t, "COMPFLAG", v.company);
    SetFieldTrue(t, "VSTRATA", v.vStrata);
    SetFieldTrue(t, "VVACANT", v.vVacant);
    SetFieldTrue(t, "VBUSINESS", v.vBusiness);
    SetFieldTrue(t, "PSTRATA", v.pStrata);
    SetFieldTrue(t, "PURCHOCCUP", v.buyerOccupies);
    SetFieldTrue(t, "PURCHFHB", v.firstHomeBuyer);
    SetFieldTrue(t, "PARA26FLAG", v.above26);
    SetFieldTrue(t, "NOMINFLAG", v.nominee);
    SetFieldTrue(t, "FEEWITHGST", v.feeWithGst);
    SetFieldTrue(t, "ROUNDUP", v.roundUp);
}

namespace {
// Numeric columns are stored right-aligned, so blanks are taken from both ends: "   550.00"
// becomes "550.00".
CString Digits(DATA4* t, const char* field) {
    CString text = FieldText(t, field);
    text.Trim();
    return text;
}
// An empty field or a zero byte gives a single blank, so a line's code always has a character to
// show.
CString FirstLetter(DATA4* t, const char* field) {
    const CString text = FieldText(t, field);
    return text.IsEmpty() || text[0] == 0 ? CString(" ") : CString(text[0]);
}
}  // namespace

// Leaves the quote date, mode, client kind, usage and nominee fee as they are in v. A caller that
// needs those must set them itself, as LoadQuoteRecord does.
void ReadQuoteRecord(DATA4* t, QuoteRecordValues& v) {
    // The first entry spells out std::pair because the type of the whole list is deduced from it;
    // the other entries are bare braces and cannot supply one.
    for (auto [field, member] : {std::pair{"QUOTENUM", &V::quoteNumber}, {"CONVEY", &V::fileOwner},
                                 {"QUOTEBY", &V::quotedBy}, {"NAME", &V::name}, {"GREETING", &V::greeting},
                                 {"SENDNAME", &V::sendName}, {"ADD1", &V::add1}, {"ADD2", &V::add2},
                                 {"ADD3", &V::add3}, {"TELHOME", &V::telHome}, {"TELFAX", &V::telFax},
                                 {"TELBUSI", &V::telBusi}, {"TELMOBI", &V::telMobi}, {"EMAIL", &V::email},
                                 {"REPSCODE", &V::repsCode}, {"REFFCODE", &V::reffCode},
                                 {"COMMENTS", &V::comments}, {"GSTFLAG", &V::gstFlag},
                                 {"VPROPADD", &V::vPropAdd}, {"VDISCOUNT", &V::vDiscount},
                                 {"PPROPADD", &V::pPropAdd}})
        v.*member = FieldTextTrimmed(t, field);
    // A number may be padded in front, so both ends are trimmed, as is done for the list entry's
    // number.
    v.quoteNumber.Trim();
    for (const TextAmount& a : kSellerAmounts) v.*a.member = Digits(t, a.field);
    for (const TextAmount& a : kBuyerAmounts) v.*a.member = Digits(t, a.field);
    // Reads the three columns that Line writes, and serves both the disbursement and the enquiry
    // tables.
    auto line = [t](const LineFields& f, QuoteLine& l) {
        l.amount = Digits(t, f.amount);
        l.code = FirstLetter(t, f.code);
        l.gst = Digits(t, f.gst);
    };
    for (const LineFields& f : kLines) line(f, v.*f.member);
    for (const LineFields& f : kEnquiries) line(f, v.*f.member);
    v.vOther = Digits(t, "VOTHER");
    v.vOtherGst = Digits(t, "VOTHERGST");
    v.pOther = Digits(t, "POTHER");
    v.pOtherGst = Digits(t, "POTHERGST");
    v.vSettFeeB = FieldDouble(t, "VSETTFEEB");
    v.vFidTax = FieldDouble(t, "VFIDTAX");
    v.pSettFeeB = FieldDouble(t, "PSETTFEEB");
    v.pFidTax = FieldDouble(t, "PFIDTAX");
    v.stampNorm = FieldDouble(t, "STAMPNORM");
    v.stampOccu = FieldDouble(t, "STAMPOCCU");
    v.stampFhos = FieldDouble(t, "STAMPFHOS");
    v.stampConc = FieldDouble(t, "STAMPCONC");
    v.stampForms = FieldInt(t, "STAMPFORMS");
    v.status = FieldInt(t, "STATUS");
    v.company = FieldTrue(t, "COMPFLAG");
    v.vVacant = FieldTrue(t, "VVACANT");
    v.vStrata = FieldTrue(t, "VSTRATA");
    v.vBusiness = FieldTrue(t, "VBUSINESS");
    v.pStrata = FieldTrue(t, "PSTRATA");
    v.firstHomeBuyer = FieldTrue(t, "PURCHFHB");
    v.buyerOccupies = FieldTrue(t, "PURCHOCCUP");
    v.above26 = FieldTrue(t, "PARA26FLAG");
    v.nominee = FieldTrue(t, "NOMINFLAG");
    v.feeWithGst = FieldTrue(t, "FEEWITHGST");
    v.roundUp = FieldTrue(t, "ROUNDUP");
}

// Joins the two addresses with " - " only when the seller's is not blank: "A" and "B" give "A -
// B", while a blank and "B" give "B".
CString QuotePropertyText(const CString& sellerAddress, const CString& buyerAddress) {
    CString seller = sellerAddress;
    seller.Trim();
    CString text = seller;
    if (!seller.IsEmpty()) text += " - ";
    text += buyerAddress;
    text.TrimRight();
    return text;
}

// Looks the fields up by name once, so that reading a long list does not repeat the search for
// each record. The pointers belong to the open table, so the reader must not be used after it is
// closed.
QuoteEntryReader::QuoteEntryReader(DATA4* t)
    : m_table(t),
      m_number(FindField(t, "QUOTENUM")),
      m_name(FindField(t, "NAME")),
      m_quotedBy(FindField(t, "QUOTEBY")),
      m_convey(FindField(t, "CONVEY")),
      m_seller(FindField(t, "VPROPADD")),
      m_buyer(FindField(t, "PPROPADD")),
      m_date(FindField(t, "QUOTEDATE")),
      m_status(FindField(t, "STATUS")) {}

// Reads whichever record is current and does not move the table. A column that was not found gives
// empty text, or 0 for the status.
CQuoteData QuoteEntryReader::Read() const {
    auto text = [](FIELD4* f) { return f ? CString(f4str(f)) : CString(); };
    auto trimmed = [&](FIELD4* f) {
        CString value = text(f);
        value.TrimRight();
        return value;
    };
    CQuoteData e;
    e.number = text(m_number);
    e.number.Trim();
    e.name = trimmed(m_name);
    e.quotedBy = trimmed(m_quotedBy);
    e.fileOwner = trimmed(m_convey);
    e.property = QuotePropertyText(text(m_seller), text(m_buyer));
    // The record number is kept so that the quote can be found again later, for a store or a
    // delete.
    e.record = d4recNo(m_table);
    e.date = DbfDateToText(text(m_date));
    e.status = m_status ? f4int(m_status) : 0;
    return e;
}

// Builds a reader for a single record; for many records keep one reader, as LoadQuoteList does.
CQuoteData QuoteDataFromRecord(DATA4* t) { return QuoteEntryReader(t).Read(); }

// Returns false only when the table does not open. If the query cannot be set up, the result is
// true with an empty list.
bool LoadQuoteList(CSettlementDoc& doc, std::vector<CQuoteData>& entries) {
    entries.clear();
    TableHandle table;
    if (OpenTable(doc, table.Slot(), kQuotesTable, 0) != 1) return false;
    DATA4* t = table.get();
    std::unique_ptr<ProgressSink> progress = OpenProgress("Getting Quote Information...");
    CString text;
    text.Format("Please wait while Quote files retrieved (%d).......", int(d4recCount(t)));
    if (progress) progress->SetText(text);
    RELATE4* relation = relate4init(t);
    // The filter leaves out records marked as deleted, which remain in the file after
    // DeleteQuotes.
    if (relation && relate4querySet(relation, ".NOT. DELETED()") == 0) {
        // Counted ahead of the reading pass to give the progress bar its range and the vector its
        // size.
        const long matching = relate4count(relation);
        if (progress) {
            progress->SetRange(0, int(matching));
            progress->SetStep(1);
            text.Format("Please wait while Quote files retrieved (%d).......", int(matching));
            progress->SetText(text);
        }
        std::vector<CQuoteData> inOrder;
        // A negative count would turn into a huge size when converted, so it is taken as 0.
        inOrder.reserve(size_t(matching > 0 ? matching : 0));
        const QuoteEntryReader reader(t);
        // Any nonzero result ends the loop, whether it is the end of the set or an error; entries
        // read up to then are kept.
        for (int rc = relate4top(relation); rc == 0; rc = relate4skip(relation, 1)) {
            inOrder.push_back(reader.Read());
            if (progress) progress->StepIt();
        }
        // Each entry goes to the front: the last record comes first.
        entries.assign(inOrder.rbegin(), inOrder.rend());
    }
    // Freed whether or not the query was set; the 0 leaves the table itself open.
    if (relation) relate4free(relation, 0);
    // The engine refuses further calls while a negative error code stands, so it is cleared before
    // leaving.
    if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
    if (progress) progress->Hide();
    return true;
}

// Returns positions in entries, in list order, so they hold only as long as that vector is
// unchanged. The search text must already be in upper case: the entries' texts are raised before
// comparing, but it is not.
std::vector<size_t> FilterQuoteList(const std::vector<CQuoteData>& entries, int64_t now, int days,
                                    const CString& searchText) {
    // Zero days means no recent limit, only a fixed date in 1980. Otherwise 30 days puts the limit
    // 2592000 seconds before now; the product is taken in 64 bits so that a large day count cannot
    // overflow.
    const int64_t cutOff = days == 0 ? CTime(1980, 1, 1, 1, 1, 1).GetTime() : now - int64_t(days) * 86400;
    std::vector<size_t> shown;
    auto upper = [](CString text) {
        text.MakeUpper();
        return text;
    };
    // Many quotes share a day: each date text is converted once a refresh.
    std::unordered_map<std::string, int64_t> times;
    for (size_t i = 0; i < entries.size(); ++i) {
        const CQuoteData& e = entries[i];
        // Inserts a placeholder 0 and reports whether the date text is new; only then is it
        // converted.
        auto [at, fresh] = times.try_emplace(e.date.str(), 0);
        if (fresh) at->second = TextDateToTime(e.date);
        if (at->second < cutOff) continue;
        if (!searchText.IsEmpty()) {
            // The number has to start with the search text, while the other fields may contain it
            // anywhere: "12" finds quote 123 but not 512 by number.
            const bool match = upper(e.number).Left(searchText.GetLength()) == searchText ||
                               upper(e.name).Find(searchText) >= 0 || upper(e.fileOwner).Find(searchText) >= 0 ||
                               upper(e.property).Find(searchText) >= 0 || upper(e.quotedBy).Find(searchText) >= 0;
            if (!match) continue;
        }
        shown.push_back(i);
    }
    return shown;
}

// False means that nothing was marked. True can still mean that some records were skipped, so the
// caller must go by the list in deleted.
bool DeleteQuotes(CSettlementDoc& doc, const std::vector<long>& records, std::vector<long>& deleted) {
    deleted.clear();
    TableHandle table;
    if (OpenTable(doc, table.Slot(), kQuotesTable, 0) != 1) return false;
    INDEX4* index = nullptr;
    if (OpenIndex(doc, table.get(), &index, kQuotesIndexRow) != 1) return false;
    DATA4* t = table.get();
    // One lock on the whole table covers the loop, so no record needs its own. A refusal ends the
    // call before any mark is made.
    if (d4lockAll(t) != 0) {
        if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
        return false;
    }
    for (long record : records) {
        // A record that cannot be positioned keeps the table where it stood: no mark there.
        if (record <= 0 || GoRecordChecked(t, record) != 0 || d4recNo(t) != record) {
            if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
            continue;
        }
        // Only marks the record; it stays in the file, so the record numbers still to be handled
        // keep their meaning.
        d4delete(t);
        deleted.push_back(record);
    }
    d4unlock(t);
    return true;
}

}  // namespace quotes
