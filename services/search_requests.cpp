// A title search request without its windows: see search_requests.h.
#include "services/search_requests.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/mfc/ole_datetime.h"
#include "platform/xbase/xbase.h"
#include "services/search_list.h"

namespace services {

namespace {

// Fills a search request from the current file or from its stored record, and writes it back as a
// new or a changed record. NewSearchRequest or ReadSearch gives the form its values; AppendSearch,
// WriteSearchEdit and WriteSearchView store them, all three through WriteFormFields. No table or
// lock is held while the user types: each call opens what it needs, and the record number is the
// only link between a reading and a later write. Dates are day-first text in the request and are
// converted on the way in and out.
constexpr int kPropsIndex = 11;
constexpr int kCompanyCodeIndex = 1;
constexpr int kSearchCodeIndex = 7;
constexpr int kSearchNumberIndex = 8;

// The writers open both index files so that the keys of new and changed records are kept up in
// each. ReadSearch goes by record number and opens none.
bool OpenSearchTable(CSettlementDoc& doc, TableHandle& table) {
    return OpenIndexedTable(doc, table, kSearchTable, {kSearchCodeIndex, kSearchNumberIndex});
}

// Changes only the record in memory, so the caller must already hold the lock and stand on the
// right record. MODE and the request, order and receipt dates are left out, which is why Edit
// cannot alter them.
void WriteFormFields(DATA4* t, const SearchRequest& r) {
    SetFieldText(t, "ORDERED_BY", r.orderedBy);
    SetFieldText(t, "CODE", r.code);
    SetFieldText(t, "DATE_REORD", TextDateToDbf(TrimBoth(r.reorderDate)));
    SetFieldTrue(t, "WANT_FAX", r.wantFax);
    SetFieldTrue(t, "URGENT", r.urgent);
    SetFieldText(t, "NUMBER", r.number);
    SetFieldTrue(t, "NUMBERFLAG", r.informationSupplied);
    SetFieldText(t, "ADDRESS", r.address);
    SetFieldText(t, "OWNER", r.owner);
    SetFieldText(t, "LINE1", r.line1);
    SetFieldText(t, "LINE2", r.line2);
}

// Positions the record and takes its lock.
SearchWrite LockRecord(DATA4* t, long record) {
    // The record is reached before the lock is asked for, so a number that leads nowhere gives
    // Failed and not Locked.
    if (GoRecordChecked(t, record) != 0) return SearchWrite::Failed;
    if (d4lock(t, record) != 0) {
        error4set(d4code(t), 0);
        return SearchWrite::Locked;
    }
    // Goes to the record a second time because the first read came before the lock, when another
    // user could still change it. Written means here only that the record is locked and current;
    // nothing has been stored yet.
    return GoRecordChecked(t, record) == 0 ? SearchWrite::Written : SearchWrite::Failed;
}

}  // namespace

const char* const kSearchInUseMessage = "The search file is in use by another user.";

SearchRequest NewSearchRequest(CSettlementDoc& doc, SearchFileDefaults& defaults) {
    SearchRequest r;
    const CString key = doc.GetCurrentRefNumKey();
    // Without a current file the user's name stands alone, padded to its 11 places.
    const CString fileKey = TrimBoth(key).IsEmpty() ? CString() : key;
    // The fixed width lets the print take the text apart again: "JOHN" becomes 11 places and a
    // nine-character key follows, 20 in all, from which OrderedByText reads the last nine as the
    // key and the first ten as the name.
    r.orderedBy.Format("%-11s%s", (LPCTSTR)doc.GetUserName(false), (LPCTSTR)fileKey);
    r.code = doc.GetFirmCode(false);
    // Cleared before the lookup, so that values of an earlier file do not stay when there is no
    // current one.
    defaults = SearchFileDefaults{};
    if (!TrimBoth(key).IsEmpty()) {
        TableHandle props;
        // If the table does not open or holds no live record for the key, the request simply
        // starts with an empty address and owner.
        if (OpenIndexedTable(doc, props, kPropsTable, kPropsIndex) && SeekLive(props.get(), key)) {
            DATA4* p = props.get();
            r.address = FieldTextTrimmed(p, "PROPADD");
            r.owner = FieldTextTrimmed(p, "VENDOR");
            defaults.lot = FieldTextTrimmed(p, "LOTNO");
            defaults.strataPlan = FieldTextTrimmed(p, "NUMBER");
            defaults.volumeFolio = FieldTextTrimmed(p, "VOLFOLNUM");
        }
    }
    // Position 0 matches the type a fresh SearchRequest starts with, so number and notes agree
    // with the type the form shows first.
    const SearchTypeDefaults start = DefaultsForType(0, defaults);
    r.number = start.number;
    r.line1 = start.line1;
    return r;
}

SearchTypeDefaults DefaultsForType(int type, const SearchFileDefaults& file) {
    SearchTypeDefaults d;
    CString lotAndPlan;
    // Both parts are needed: lot "5" and plan "1234" give "on Lot 5 Strata Plan 1234", and with
    // either missing the text stays empty.
    if (!file.lot.IsEmpty() && !file.strataPlan.IsEmpty())
        lotAndPlan.Format("on Lot %s Strata Plan %s", (LPCTSTR)file.lot, (LPCTSTR)file.strataPlan);
    // The cases are positions in kSearchTypes: 0 is Land Title, 1 Strata Plan and 11 Check Search,
    // and they must move with the table's rows.
    switch (type) {
        case 0:
            d.label = "Volumer/Folio #";
            d.number = file.volumeFolio;
            d.line1 = lotAndPlan;
            d.informationShown = true;
            break;
        case 1:
            d.label = "Strata Plan #";
            d.number = file.strataPlan;
            d.line1.Format("Lot %s", (LPCTSTR)file.lot);
            break;
        case 11:
            d.label = "Check Vol/Fol";
            d.number = file.volumeFolio;
            d.line1 = lotAndPlan;
            break;
        default:
            // The remaining types take their label from the table and start with an empty number
            // and notes line; a position outside the table leaves the label empty too.
            if (type >= 0 && type < kSearchTypeCount) d.label = kSearchTypes[type].label;
            break;
    }
    return d;
}

SearchWrite AppendSearch(CSettlementDoc& doc, const SearchRequest& r, long* record) {
    TableHandle search;
    if (!OpenSearchTable(doc, search)) return SearchWrite::Failed;
    DATA4* t = search.get();
    // The whole table is locked because an append lengthens the file, which two users must not do
    // at once.
    if (d4lockAll(t) != 0) {
        error4set(d4code(t), 0);
        return SearchWrite::Locked;
    }
    SearchWrite result = SearchWrite::Failed;
    if (AppendStartChecked(t, 0) == 0) {
        // The new record starts with whatever the buffer held, so it is blanked first; the order
        // and receipt fields, not set below, are empty for this reason.
        d4blank(t);
        WriteFormFields(t, r);
        const COleDateTime now = COleDateTime::GetCurrentTime();
        SetFieldText(t, "DATE_REQ", now.Format("%Y%m%d"));
        SetFieldText(t, "TIME_REQ", now.Format("%H:%M:%S"));
        // A type outside the table is stored as position 0, letter "L", which keeps the index
        // below within bounds. The request's own mode is not looked at.
        const int type = r.type >= 0 && r.type < kSearchTypeCount ? r.type : 0;
        SetFieldText(t, "MODE", CString(kSearchTypes[type].mode));
        if (AppendRecordChecked(t) == 0) {
            result = SearchWrite::Written;
            // The caller's number is set only after a successful append and otherwise keeps its
            // old value.
            if (record) *record = d4recNo(t);
        }
    }
    d4unlock(t);
    return result;
}

bool ReadSearch(CSettlementDoc& doc, long record, SearchRequest& r) {
    TableHandle search;
    if (OpenTable(doc, search.Slot(), kSearchTable, 0) != 1) return false;
    DATA4* t = search.get();
    if (GoRecordChecked(t, record) != 0) return false;
    // Reset only once the record is reached, so a failed read leaves the caller's request as it
    // was.
    r = SearchRequest{};
    r.mode = FieldText(t, "MODE");
    // An unknown letter gives -1, which becomes type 0. The mode keeps the stored letter, so
    // SearchNumberLabel still returns an empty label for it.
    r.type = std::max(0, SearchTypePosition(r.mode));
    r.orderedBy = FieldTextTrimmed(t, "ORDERED_BY");
    r.code = FieldTextTrimmed(t, "CODE");
    // Only the right side is trimmed, so leading blanks in a number survive reading and writing
    // back.
    r.number = FieldText(t, "NUMBER");
    r.number.TrimRight();
    r.address = FieldTextTrimmed(t, "ADDRESS");
    r.owner = FieldTextTrimmed(t, "OWNER");
    r.line1 = FieldTextTrimmed(t, "LINE1");
    r.line2 = FieldTextTrimmed(t, "LINE2");
    r.reorderDate = DbfDateToText(FieldTextTrimmed(t, "DATE_REORD"));
    r.wantFax = FieldTrue(t, "WANT_FAX");
    r.urgent = FieldTrue(t, "URGENT");
    r.informationSupplied = FieldTrue(t, "NUMBERFLAG");
    r.dateRequested = DbfDateToText(FieldTextTrimmed(t, "DATE_REQ"));
    r.timeRequested = FieldTextTrimmed(t, "TIME_REQ");
    r.dateOrdered = DbfDateToText(FieldTextTrimmed(t, "DATE_ORD"));
    r.timeOrdered = FieldTextTrimmed(t, "TIME_ORD");
    r.dateReceived = DbfDateToText(FieldTextTrimmed(t, "DATE_REC"));
    r.timeReceived = FieldTextTrimmed(t, "TIME_REC");
    // Records with the deleted mark are read like the others, which lets the view show a cancelled
    // search and bring it back.
    r.cancelled = d4deleted(t) != 0;
    return true;
}

CompanyLookup LookupSearchCompany(CSettlementDoc& doc, const CString& code, SearchCompany& company) {
    // An empty code is answered without opening the table. It clears the details, whereas
    // Unavailable below leaves them as the caller passed them.
    if (code.IsEmpty()) {
        company = SearchCompany{};
        return CompanyLookup::Missing;
    }
    TableHandle companies;
    if (!OpenIndexedTable(doc, companies, kCompanyTable, kCompanyCodeIndex)) return CompanyLookup::Unavailable;
    company = SearchCompany{};
    CString key;
    // Pads the code to six places for the seek: "AB" becomes "AB" and four blanks.
    key.Format("%-6s", (LPCTSTR)code);
    DATA4* c = companies.get();
    if (!SeekLive(c, key)) return CompanyLookup::Missing;
    company.name = FieldTextTrimmed(c, "NAME");
    company.address1 = FieldTextTrimmed(c, "ADD1");
    company.address2 = FieldTextTrimmed(c, "ADD2");
    company.address3 = FieldTextTrimmed(c, "ADD3");
    return CompanyLookup::Found;
}

CString SearchNumberLabel(const CString& mode) {
    const int position = SearchTypePosition(mode);
    return position >= 0 ? CString(kSearchTypes[position].label) : CString();
}

SearchWrite WriteSearchEdit(CSettlementDoc& doc, long record, const SearchRequest& r) {
    TableHandle search;
    if (!OpenSearchTable(doc, search)) return SearchWrite::Failed;
    DATA4* t = search.get();
    const SearchWrite locked = LockRecord(t, record);
    if (locked != SearchWrite::Written) return locked;
    WriteFormFields(t, r);
    // The fields changed so far are in memory; unlocking writes the record to disk and then frees
    // it for others.
    d4unlock(t);
    return SearchWrite::Written;
}

SearchWrite WriteSearchView(CSettlementDoc& doc, long record, const SearchRequest& r) {
    TableHandle search;
    if (!OpenSearchTable(doc, search)) return SearchWrite::Failed;
    DATA4* t = search.get();
    const SearchWrite locked = LockRecord(t, record);
    if (locked != SearchWrite::Written) return locked;
    WriteFormFields(t, r);
    // These four are stored just as the request holds them, so a caller should start from what
    // ReadSearch returned: a field left empty wipes the stored date or time.
    SetFieldText(t, "DATE_REC", TextDateToDbf(r.dateReceived));
    SetFieldText(t, "TIME_REC", r.timeReceived);
    SetFieldText(t, "DATE_ORD", TextDateToDbf(r.dateOrdered));
    SetFieldText(t, "TIME_ORD", r.timeOrdered);
    // The mark is touched only when it differs from the request: a live record with cancelled set
    // is deleted, a deleted one without it is recalled, and otherwise nothing happens.
    if (r.cancelled && !d4deleted(t)) d4delete(t);
    else if (!r.cancelled && d4deleted(t)) d4recall(t);
    d4unlock(t);
    return SearchWrite::Written;
}

}  // namespace services
