// The balance-sheet tests' office: see balance_sheet_office.h.
#include "calc/tests/balance_sheet_office.h"

#include "core/schema.h"
#include "core/starting_tables.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"

#include <strings.h>

namespace balancetest {

namespace {

// A new office's fields of the table: its starting fields (a listed field in its listed form),
// the other fields of its version-79 list, then what its index keys need.
std::vector<coretest::TestField> NewOfficeFields(int table) {
    std::vector<coretest::TestField> fields;
    // Names compare without regard to case and the first one added wins, so the order of the
    // passes below decides a field's type and width, and a field found in several sources is
    // created once.
    auto add = [&](const coretest::TestField& f) {
        for (const coretest::TestField& have : fields)
            if (strcasecmp(have.name, f.name) == 0) return;
        fields.push_back(f);
    };
    // The loop does not stop at a match, so the last step for the table in DatabaseSchema supplies
    // the list. With no step the pointer stays null and the loops guarded by it add nothing.
    const SchemaStep* list = nullptr;
    for (const SchemaStep& step : DatabaseSchema)
        if (step.table == table) list = &step;
    auto listed = [&](const char* name) -> const SchemaField* {
        for (int i = 0; list && i < list->fieldCount; ++i)
            if (strcasecmp(list->fields[i].name, name) == 0) return &list->fields[i];
        return nullptr;
    };
    if (const std::vector<StartingField>* start = StartingFieldsOf(table))
        for (const StartingField& f : *start) {
            const SchemaField* l = listed(f.name);
            add(l ? coretest::TestField{l->name, l->type, unsigned(l->width), unsigned(l->decimals)}
                  : coretest::TestField{f.name, f.type, f.width, f.decimals});
        }
    for (int i = 0; list && i < list->fieldCount; ++i) {
        const SchemaField& f = list->fields[i];
        add({f.name, f.type, unsigned(f.width), unsigned(f.decimals)});
    }
    // The catalogue's file name has one leading character that Mid(1) drops before the comparison.
    // The whole key expression serves as a field name, and the 10-character text field is added
    // only if no earlier pass gave that name.
    for (const IndexCatalogEntry& row : IndexCatalog)
        if (CString(row.tableFile).Mid(1).CompareNoCase(TableCatalog[table]) == 0) add({row.keyExpression, 'C', 10});
    return fields;
}

// Builds a one-tag index file for a table that must already exist, then closes the table again.
// The empty second entry ends the tag array for i4create. Clearing the error code keeps a failure
// here from blocking later calls on the same CODE4; the caller learns of it from the result alone.
bool MakeIndex(CODE4* c4, const CString& dataDir, int row) {
    const IndexCatalogEntry& entry = IndexCatalog[row];
    DATA4* t = d4open(c4, dataDir + entry.tableFile);
    TAG4INFO tags[] = {{entry.tagName, entry.keyExpression, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    const bool ok = t && i4create(t, dataDir + entry.indexFile, tags) != nullptr;
    if (t) d4close(t);
    error4set(c4, 0);
    return ok;
}

// If the index fails to open, the table stays open in *table, and the owner of that pointer must
// close it.
bool OpenWithIndex(CSettlementDoc& doc, DATA4** table, int number, int indexRow) {
    INDEX4* index = nullptr;
    if (OpenTable(doc, table, number, 0) != 1) return false;
    return OpenIndex(doc, *table, &index, indexRow) == 1;
}

std::string Flag(bool value) { return value ? "T" : "F"; }

}  // namespace

BalanceOffice::BalanceOffice() {
    if (!CalcOffice::Ready()) return;
    m_ready = true;
    for (int table : {calctest::kProps, calctest::kConds, kCompany, kLocalAuthority, kReps, kAutoJOpt, calctest::kBalance})
        m_ready = m_ready && office.MakeCatalogTable(table, NewOfficeFields(table));
    // The indexes come after the tables because MakeIndex opens the table it indexes. Once one
    // step fails, m_ready stays false and the && skips the remaining ones.
    for (int row : {11, 10, 1, 50, 16, 9}) m_ready = m_ready && MakeIndex(office.Builder(), office.dataDir, row);
    doc->SetActingCode("B");
    doc->SetBuyerSummary("Buyer: SMITH, Jo");
    JournalCodes().Blank();
}

// Entries past the 40th are ignored. A failed append stops at once and leaves the records already
// written, and a second call appends another 40.
bool BalanceOffice::AddJournalOptions(const std::vector<CString>& odd, const std::vector<CString>& even) {
    for (size_t r = 0; r < 40; ++r) {
        const CString o = r < odd.size() ? odd[r] : CString();
        const CString e = r < even.size() ? even[r] : CString();
        if (!AddRecord(kAutoJOpt, {{"ODDMONTH", o}, {"EVENMONTH", e}})) return false;
    }
    return true;
}

bool BalanceOffice::MakeAgenda() {
    bool ok = office.MakeCatalogTable(27, NewOfficeFields(27));
    for (int row : {21, 22, 23}) ok = ok && MakeIndex(office.Builder(), office.dataDir, row);
    return ok;
}

// Opening stops at the first failure, which shows only in m_ready. The constructor still returns
// normally, so the destructor runs and closes whatever was opened.
BalanceOffice::Tables::Tables(CSettlementDoc& doc) {
    m_ready = OpenWithIndex(doc, &t.props, calctest::kProps, 11) &&
              OpenWithIndex(doc, &t.conds, calctest::kConds, 10) &&
              OpenWithIndex(doc, &t.rates, calctest::kRates, 15) && OpenWithIndex(doc, &t.company, kCompany, 1) &&
              OpenWithIndex(doc, &t.localAuthority, kLocalAuthority, 50);
}

BalanceOffice::Tables::~Tables() {
    for (DATA4* table : {t.props, t.conds, t.rates, t.company, t.localAuthority})
        if (table) d4close(table);
}

// Lines are numbered from 1. The second bound stops a counter larger than the sheet's capacity
// from reading past the last line. An empty journal leaves a trailing bar, as in
// "Seller|Proceeds|600.00|T|" for an amount held as "600.00".
std::vector<std::string> Cheques(const BalanceSheetModel& sheet) {
    std::vector<std::string> lines;
    for (int n = 1; n <= sheet.chequeCount && n <= balance_record::kChequeLines; ++n) {
        const BalanceChequeLine& c = *sheet.Cheque(n);
        lines.push_back(std::string(c.payee.GetString()) + "|" + c.details.GetString() + "|" + c.amount.GetString() +
                        "|" + Flag(c.trust) + "|" + c.journal.GetString());
    }
    return lines;
}

std::vector<std::string> Receipts(const BalanceSheetModel& sheet) {
    std::vector<std::string> lines;
    for (int n = 1; n <= sheet.receiptCount && n <= balance_record::kReceiptLines; ++n) {
        const BalanceReceiptLine& r = *sheet.Receipt(n);
        lines.push_back(std::string(r.receivedFrom.GetString()) + "|" + r.details.GetString() + "|" +
                        r.amount.GetString() + "|" + Flag(r.trust));
    }
    return lines;
}

}  // namespace balancetest
