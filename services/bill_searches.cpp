// Billing of title searches without its windows: see bill_searches.h.
#include "services/bill_searches.h"

#include "core/date_text.h"
#include "core/file_helpers.h"
#include "core/money.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/mfc/ole_datetime.h"
#include "platform/xbase/xbase.h"
#include "services/search_list.h"

#include <set>
#include <string>

namespace services {

namespace {

// Prices title searches, lists those received but not yet billed, groups them by company and marks
// them billed. LoadBillSearches drives a find: it gathers the company codes and fees first, then
// reopens the search table by its code index and has CollectUnbilledSearches append each company's
// rows to one vector. GroupByCompany and BillPartFileNames build on that vector and need each
// company's rows to stay adjacent. FlagSearchesBilled returns to the table through the record
// numbers kept in the rows.
constexpr int kCompanyCodeIndex = 1;
constexpr int kSearchCodeIndex = 7;
constexpr int kSettingsTable = 10;
constexpr int kCodeWidth = 6;

}  // namespace

const char kBillSearchesNoneSelected[] = "You have not selected any Bill Searches?";
const char kBillSearchesQuestion[] = "Are you sure you want to Flag the Searches as Billed?";
const char kBillSearchesNotPrinted[] = "*** BILL SEARCHES HAVE NOT BEEN PRINTED ***\n\n";
const char kBillSearchesLocked[] = "Unable to lock search file. Try again";
const char kBillSearchesUnreadCompany[] = "The searches of company %s could not be selected.\nNothing was listed.";
const char kBillSearchesSaveFailed[] =
    "Failed to save the Bill Search Report.\nPlease generate it again and contact Ferrowin if the problem persists";

// SplitGst hands the tax back through its third argument, so its call has to finish before the sum
// is formed. In one expression, the order of reading gst and making the call would be open.
double GrossFee(double amount, char taxCode) {
    double gst = 0;
    const double net = SplitGst(amount, taxCode, gst);
    return net + gst;
}

// The tax code of a fee is in the field named like its amount with a C added, so the two names of
// a pair must change together.
SearchFees ReadSearchFees(const OfficeSettingsRecord& settings) {
    auto fee = [&](const char* amount, const char* code) {
        return GrossFee(settings.Number(amount), settings.Code(code));
    };
    SearchFees fees;
    fees.title = fee("RateSeaN", "RateSeaNC");
    fees.findVolFol = fee("RateSeaE", "RateSeaEC");
    fees.document = fee("RateSeaP", "RateSeaPC");
    fees.check = fee("RateSeaC", "RateSeaCC");
    fees.extra = fee("RateSeaF", "RateSeaFC");
    return fees;
}

// With fees of 20 for a title, 5 for finding it and 3 as the extra, a Land Title without a number
// that is both faxed and urgent costs 20 + 5 + 3 + 3 = 31.
double SearchCost(const SearchFees& fees, const CString& mode, const CString& number, bool fax, bool urgent) {
    double cost = 0;
    switch (SearchTypePosition(mode)) {
        case 0: {
            cost = fees.title;
            const CString trimmed = TrimBoth(number);
            // A lone slash counts as no number, just as blanks do, so the finding fee comes on top
            // of the title fee.
            if (trimmed.IsEmpty() || trimmed == "/") cost += fees.findVolFol;
            break;
        }
        case 1:  // Strata Plan
        case 3:  // Plan
        case 4:  // Diagram
            cost = fees.title;
            break;
        case 11: cost = fees.check; break;
        // A mode outside the type table has no base fee, but the fax and urgent extras below still
        // apply to it.
        case -1: break;
        default: cost = fees.document; break;  // the document searches
    }
    if (fax) cost += fees.extra;
    if (urgent) cost += fees.extra;
    return cost;
}

CString BillDateText(const CString& stored) {
    // The length is tested first because stored[5] needs six characters. "05/03/2024" comes back
    // unchanged, while "20240305" has a digit in third place and is converted.
    if (stored.GetLength() >= 6 && stored[2] == '/' && stored[5] == '/') return stored;
    return DbfDateToText(stored);
}

CString BillOrderedBy(const CString& stored) {
    CString text = stored;
    text.TrimRight();
    const int blank = text.Find(' ');
    // "JSMITH 12" gives "JSMITH". Find returns -1 without a blank and 0 for a leading one, and
    // both keep the whole text.
    return blank > 0 ? text.Left(blank) : text;
}

CString BillCodeKey(const CString& typed) {
    CString code = typed;
    code.MakeUpper();
    CString key;
    // The format pads but does not cut: "ab" becomes "AB" and four blanks, while a code longer
    // than six characters keeps its full length.
    key.Format("%-*s", kCodeWidth, (LPCTSTR)code);
    return key;
}

// 1 January 1990 divides set dates from blank ones, as a blank date sorts before it. A search
// without DATE_REC is therefore left out and one without DATE_BIL is let in, until flagging gives
// it today's date.
CString UnbilledSearchQuery(const CString& code) {
    CString query;
    query.Format("(CODE = %s) .AND. (DATE_REC >= STOD(\"19900101\")) .AND. (DATE_BIL <= STOD(\"19900101\")) .AND. "
                 ".NOT. DELETED()",
                 xbase::quoteLiteral(code.str()).c_str());
    return query;
}

std::vector<CString> BillSearchCodes(DATA4* search, const CString& typed) {
    // A box of blanks is a blank box: every company, as its note says.
    if (!TrimBoth(typed).IsEmpty()) return {BillCodeKey(typed)};
    // std::string orders by unsigned bytes, as the CODE tag does.
    std::set<std::string> codes;
    for (int rc = d4top(search); rc == r4success && !d4eof(search); rc = d4skip(search, 1)) {
        const CString code = FieldText(search, "CODE");
        // The code goes in with its stored blanks, so the query literal later built from it
        // matches the field at full width. Rows ZED, ABC, ABC leave ABC and ZED.
        if (!TrimBoth(code).IsEmpty()) codes.insert(code.str());
    }
    std::vector<CString> out;
    for (const std::string& code : codes) out.emplace_back(code.c_str());
    return out;
}

// Rows are appended without clearing out, and those read before a failure stay in it, so the
// caller must discard them when this returns false.
bool CollectUnbilledSearches(CSettlementDoc& doc, DATA4* search, const CString& code, const SearchFees& fees,
                             std::vector<CSearchData>& out) {
    RELATE4* relation = relate4init(search);
    if (!relation) return false;
    bool read = relate4querySet(relation, UnbilledSearchQuery(code)) == 0;
    if (read) {
        // The relation moves the search table itself, which is why the field reads below go
        // through the table's own handle.
        int rc = relate4top(relation);
        for (; rc == r4success; rc = relate4skip(relation, 1)) {
            CSearchData data;
            data.code = code;
            const CString mode = FieldText(search, "MODE");
            const int type = SearchTypePosition(mode);
            if (type >= 0) {
                data.type = kSearchTypes[type].text;
            } else {
                data.type = TrimBoth(mode);
                data.type.MakeUpper();
            }
            data.number = FieldText(search, "NUMBER");
            data.address = FieldTextTrimmed(search, "ADDRESS");
            data.requested = BillDateText(FieldText(search, "DATE_REQ"));
            data.received = BillDateText(FieldText(search, "DATE_REC"));
            data.orderedBy = BillOrderedBy(FieldText(search, "ORDERED_BY"));
            const bool fax = FieldTrue(search, "WANT_FAX"), urgent = FieldTrue(search, "URGENT");
            data.fax = fax ? "Y" : "N";
            data.urgent = urgent ? "Y" : "N";
            data.record = d4recNo(search);
            data.cost = SearchCost(fees, mode, data.number, fax, urgent);
            out.push_back(std::move(data));
        }
        // A walk the engine broke off has read only some of the company's searches.
        read = rc >= 0;
    }
    // Runs after success and failure alike. The engine's error code is reset so that a failed
    // query does not carry over into later database calls.
    relate4free(relation, 0);
    error4set(doc.m_engine, 0);
    return read;
}

bool LoadBillSearches(CSettlementDoc& doc, const CString& typed, std::vector<CSearchData>& searches,
                      const BillSearchProgress& progress) {
    searches.clear();
    std::vector<CString> codes;
    SearchFees fees;
    {
        TableHandle search, company, settings;
        if (OpenTable(doc, search.Slot(), kSearchTable, 0) != 1) return false;
        if (!OpenIndexedTable(doc, company, kCompanyTable, kCompanyCodeIndex)) return false;
        if (OpenTable(doc, settings.Slot(), kSettingsTable, 0) != 1) return false;
        codes = BillSearchCodes(search.get(), typed);
        // Without a settings record every fee is blank.
        OfficeSettingsRecord record;
        if (d4recCount(settings.get()) > 0 && !d4eof(settings.get())) record.ReadFrom(settings.get());
        fees = ReadSearchFees(record);
    }
    // Both callbacks are optional, and calling an empty std::function would throw. With no codes,
    // start receives 0 and step is not called.
    if (progress.start) progress.start(int(codes.size()));
    TableHandle search;
    if (!OpenIndexedTable(doc, search, kSearchTable, kSearchCodeIndex)) return false;
    for (const CString& code : codes) {
        if (!CollectUnbilledSearches(doc, search.get(), code, fees, searches)) {
            // Rows of the companies already read are dropped too, so a partial list can't be
            // billed.
            searches.clear();
            CString text;
            text.Format(kBillSearchesUnreadCompany, TrimTrailing(code).GetString());
            ShowMessageBox(text, MB_OK);
            return false;
        }
        if (progress.step) progress.step();
    }
    return true;
}

std::vector<BillSearchGroup> GroupByCompany(const std::vector<CSearchData>& searches) {
    std::vector<BillSearchGroup> groups;
    for (size_t i = 0; i < searches.size(); ++i) {
        // A change of code opens a new group. Costs 20 and 25 for ABC, then 20 for XYZ, give ABC
        // with first 0, count 2, total 45, and XYZ with first 2, count 1, total 20.
        if (groups.empty() || searches[i].code != groups.back().code) groups.push_back({searches[i].code, i, 0, 0});
        ++groups.back().count;
        groups.back().total += searches[i].cost;
    }
    return groups;
}

std::vector<CString> BillPartFileNames(const std::vector<BillSearchGroup>& groups) {
    std::vector<CString> names;
    std::set<std::string> taken;
    for (const BillSearchGroup& group : groups) {
        // Beyond what a file name cannot hold: a "." would read as the name's extension.
        std::string code = SafeFileName(TrimBoth(group.code)).str();
        for (char& c : code)
            if (static_cast<unsigned char>(c) < 0x20 || c == '.') c = '_';
        CString name;
        name.Format("BillSearch-%s.pdf", code.c_str());
        // Names are compared in capitals because Windows ignores case in file names, but the name
        // itself keeps its case. Codes "ab" and "AB" give "BillSearch-ab.pdf" and
        // "BillSearch-AB-2.pdf".
        for (int n = 2; !taken.insert(CString(name).MakeUpper().str()).second; ++n)
            name.Format("BillSearch-%s-%d.pdf", code.c_str(), n);
        names.push_back(name);
    }
    return names;
}

BillFlag FlagSearchesBilled(CSettlementDoc& doc, std::vector<CSearchData>& searches) {
    TableHandle search;
    if (OpenTable(doc, search.Slot(), kSearchTable, 0) != 1) return BillFlag::Failed;
    DATA4* t = search.get();
    if (d4lockAll(t) != 0) {
        error4set(d4code(t), 0);
        return BillFlag::Locked;
    }
    // Taken once before the loop, so a run across midnight gives all its searches the same billing
    // date.
    const CString today = COleDateTime::GetCurrentTime().Format("%Y%m%d");
    std::vector<CSearchData> kept;
    for (CSearchData& data : searches) {
        if (GoRecordChecked(t, data.record) != 0) {
            error4set(d4code(t), 0);
            kept.push_back(std::move(data));
            continue;
        }
        SetFieldText(t, "DATE_BIL", today);
    }
    d4unlock(t);
    // Only rows that could not be reached remain. The result is Flagged even then, so a caller
    // must look at the list to learn whether some were left.
    searches = std::move(kept);
    return BillFlag::Flagged;
}

}  // namespace services
