// The search of the third-party lists: see third_party_search.h.
#include "parties/third_party_search.h"

#include "core/date_text.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/text_helpers.h"
#include "parties/third_party_record.h"
#include "platform/xbase/xbase.h"

namespace parties {

namespace {

// Name is the default case. The query and the sort both take their field from here, so they stay
// on the same one.
const char* FieldOf(SearchColumn column) {
    switch (column) {
        case SearchColumn::Code: return "CODE";
        case SearchColumn::Class: return "CLASS";
        default: return "NAME";
    }
}

// As FieldTextTrimmed gives it, into `out`'s own buffer.
void ReadTrimmed(FIELD4* field, CString& out) {
    // A field the table lacks comes as null and reads as empty text; emptying the buffer keeps the
    // previous row's value from lingering.
    if (!field) {
        out.Empty();
        return;
    }
    const int type = f4type(field);
    const char* text = (type == r4memo || type == r4memoBin) ? f4memoStr(field) : f4str(field);
    out.str().assign(text ? text : "");
    out.TrimRight();
}

}  // namespace

CString ThirdPartySearchQuery(const CString& searchText, SearchColumn column) {
    CString text = EngineUpper(searchText);
    // Double quotes go before the text is made a literal: ab"c becomes ABC, and on NAME the query
    // asks for live records with ABC inside UPPER(NAME). A text of nothing but quotes ends up
    // empty and adds no condition.
    text.Remove('"');
    CString query = ".NOT. DELETED()";
    if (!text.IsEmpty()) {
        query += " .AND. ";
        query += xbase::quoteLiteral(text.str()).c_str();
        query += " $ UPPER(";
        query += FieldOf(column);
        query += ")";
    }
    return query;
}

CString ThirdPartySearchSort(SearchColumn column) { return CString("UPPER(") + FieldOf(column) + ")"; }

bool FindThirdParties(CSettlementDoc& doc, const CString& mode, const CString& searchText, SearchColumn column,
                      const std::function<void(int matches)>& started,
                      const std::function<void(const FoundParty&)>& row) {
    TableHandle table;
    if (OpenTable(doc, table.Slot(), ThirdPartyTableOf(mode), 0) != 1) return false;
    DATA4* t = table.get();
    const bool clients = mode == kClientMode;
    RELATE4* relation = relate4init(t);
    // The chain stops at the first refusal and leaves ok false, yet the release and the error
    // reset below still run.
    bool ok = relation && relate4querySet(relation, ThirdPartySearchQuery(searchText, column)) == 0 &&
              relate4sortSet(relation, ThirdPartySearchSort(column)) == 0;
    if (ok) {
        if (started) started(int(relate4count(relation)));
        // The fields found once, and each row's texts read into the same buffers.
        FIELD4* const code = FindField(t, "CODE");
        FIELD4* const name = FindField(t, "NAME");
        FIELD4* const classLetter = FindField(t, "CLASS");
        FIELD4* const add1 = FindField(t, "ADD1");
        FIELD4* const add2 = FindField(t, "ADD2");
        FIELD4* const add3 = FindField(t, "ADD3");
        FIELD4* const tel = FindField(t, "TEL");
        FIELD4* const civDate = clients ? FindField(t, "CIVDATE") : nullptr;
        // One row object serves the whole loop, so a callback must copy what it wants to keep.
        FoundParty found;
        CString line, date;
        for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
            ReadTrimmed(code, found.code);
            ReadTrimmed(name, found.name);
            ReadTrimmed(classLetter, found.classLetter);
            ReadTrimmed(add1, found.address);
            // The blanks go in whatever the parts hold: 1 High St, PERTH and an empty ADD3 give "1
            // High St PERTH " with a blank at the end.
            found.address.str() += ' ';
            ReadTrimmed(add2, line);
            found.address.str() += line.str();
            found.address.str() += ' ';
            ReadTrimmed(add3, line);
            found.address.str() += line.str();
            ReadTrimmed(tel, found.tel);
            if (clients) {
                ReadTrimmed(civDate, date);
                found.idDate = DbfDateToText(date);
            }
            if (row) row(found);
        }
    }
    // The 0 leaves the table open for its handle to close; the relation goes first because it
    // works on that table.
    if (relation) relate4free(relation, 0);
    // A negative code left in the engine would make later calls fail, so it is reset whatever the
    // result.
    if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
    return ok;
}

}  // namespace parties
