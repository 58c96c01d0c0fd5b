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

const char* FieldOf(SearchColumn column) {
    switch (column) {
        case SearchColumn::Code: return "CODE";
        case SearchColumn::Class: return "CLASS";
        default: return "NAME";
    }
}

}  // namespace

CString ThirdPartySearchQuery(const CString& searchText, SearchColumn column) {
    CString text = EngineUpper(searchText);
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
    bool ok = relation && relate4querySet(relation, ThirdPartySearchQuery(searchText, column)) == 0 &&
              relate4sortSet(relation, ThirdPartySearchSort(column)) == 0;
    if (ok) {
        if (started) started(int(relate4count(relation)));
        FoundParty found;
        for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
            found.code = FieldTextTrimmed(t, "CODE");
            found.name = FieldTextTrimmed(t, "NAME");
            found.classLetter = FieldTextTrimmed(t, "CLASS");
            found.address =
                FieldTextTrimmed(t, "ADD1") + " " + FieldTextTrimmed(t, "ADD2") + " " + FieldTextTrimmed(t, "ADD3");
            found.tel = FieldTextTrimmed(t, "TEL");
            found.idDate = clients ? DbfDateToText(FieldTextTrimmed(t, "CIVDATE")) : CString();
            if (row) row(found);
        }
    }
    if (relation) relate4free(relation, 0);
    if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
    return ok;
}

}  // namespace parties
