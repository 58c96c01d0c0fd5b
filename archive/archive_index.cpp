// The archive index's search and entry: see archive_index.h.
#include "archive/archive_index.h"

#include "core/date_text.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

#include <memory>
#include <string>

namespace archive {

// Searches the archive index table and loads one of its entries as display texts. A search turns
// the chosen field and text into a filter expression, runs it as a relation over the caller's open
// table and copies the matching records into a list of hits. Loading an entry opens the table
// itself, seeks the reference, copies the fields of the record it lands on and then looks up five
// company codes in the company table. Field reads work on a table's current record, so the
// positioning calls have to come first.
const char kNotArchivedMessage[] = "Reference number has not been archived.";
const char kCannotOpenArchiveMessage[] = "Cannot open the Archive File.\nPlease contact Ferrowin with details of problem.";

namespace {
constexpr int kCompanyTable = 0;
constexpr int kCompanyCodeIndex = 1;
}  // namespace

// The dBASE operator $ asks whether its left text occurs in its right one, so this finds a text
// anywhere in the field. With kSearchAddress and HIGH ST the query is the quoted HIGH ST, then $
// UPPER(PROPADD) .AND. .NOT. DELETED(). The field alone is put in capitals here, so lower-case
// search text would match nothing. An empty text selects the undeleted records whatever the field.
CString ArchiveSearchQuery(int field, const CString& text) {
    const CString notDeleted = ".NOT. DELETED()";
    if (text.IsEmpty()) return notDeleted;
    const CString literal = xbase::quoteLiteral(std::string(text)).c_str();
    auto in = [&](const char* name) { return literal + " $ UPPER(" + name + ")"; };
    switch (field) {
    case kSearchConveyancer: return in("CONVEY") + " .AND. " + notDeleted;
    case kSearchAddress: return in("PROPADD") + " .AND. " + notDeleted;
    // The brackets matter: .AND. binds tighter than .OR., so without them a deleted record with a
    // matching PURCHASER would become a hit.
    case kSearchBuyerSeller: return "(" + in("PURCHASER") + " .OR. " + in("VENDOR") + ") .AND. " + notDeleted;
    default: return in("REFNUM") + " .AND. " + notDeleted;
    }
}

void SearchArchiveIndex(DATA4* index, int field, const CString& text, std::vector<CArchiveDataList>& hits) {
    std::unique_ptr<ProgressSink> progress = OpenProgress("Searching Archive Information...");
    if (progress) {
        // A provisional range; the real one is set once the relation has been counted.
        progress->SetRange(0, 10);
        progress->SetStep(1);
        progress->SetText("Please wait while Archive files retrieved.......");
    }
    hits.clear();
    if (!index) return;
    RELATE4* relation = relate4init(index);
    if (!relation) return;
    relate4querySet(relation, ArchiveSearchQuery(field, text));
    const long count = relate4count(relation);
    // A negative count, which signals an engine error, ends here as well as an empty result. The
    // progress window is closed before the message box so that it does not stay open behind it.
    if (count <= 0) {
        relate4free(relation, 0);
        progress.reset();
        ShowMessageBox(kNotArchivedMessage, MB_OK);
        return;
    }
    if (progress) progress->SetRange(0, int(count));
    for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
        if (progress) progress->StepIt();
        CArchiveDataList hit;
        hit.m_reference = FieldText(index, "REFNUM");
        hit.m_convey = FieldTextTrimmed(index, "CONVEY");
        hit.m_address = FieldTextTrimmed(index, "PROPADD");
        hit.m_purchaser = FieldTextTrimmed(index, "PURCHASER");
        hit.m_vendor = FieldTextTrimmed(index, "VENDOR");
        hit.m_recordNumber = d4recNo(index);
        hit.m_diskNumber = FieldInt(index, "DISKNUM");
        hits.push_back(hit);
    }
    // The 0 leaves the data file open: the table belongs to the caller.
    relate4free(relation, 0);
}

namespace {

CString Amount(double value) {
    CString text;
    text.Format("%.02f", value);
    return text;
}

// The company's NAME as stored; "" for an empty code, a code not found or a deleted company.
CString CompanyName(DATA4* company, const CString& storedCode) {
    CString code = storedCode;
    code.TrimRight();
    if (!company || code.IsEmpty()) return "";
    // On a character tag d4seek matches just the length it is given, so success alone does not
    // prove that the whole code is equal.
    if (d4seek(company, code) != r4success || d4eof(company) || d4deleted(company)) return "";
    // A shorter code's seek may stop on a longer one: only the code itself names it.
    if (FieldTextTrimmed(company, "CODE") != code) return "";
    return FieldText(company, "NAME");
}

}  // namespace

ArchiveEntryTexts LoadArchiveEntry(CSettlementDoc& doc, const CString& reference) {
    ArchiveEntryTexts e;
    TableHandle index;
    if (!OpenIndexedTable(doc, index, kArchiveIndexTableNumber, kArchiveIndexRefIndex)) return e;
    DATA4* d = index.get();
    // A de-archived file leaves its index row deleted: that row is no entry any more.
    const CString key = CString(reference).TrimRight();
    // Compares the whole trimmed reference. This rejects a longer reference that a partial seek
    // stopped on, and it also ends the walk below once the rows of this reference run out. With a
    // deleted row followed by a live one for the same reference, the walk skips once and loads the
    // live one.
    auto same = [&] { return !d4eof(d) && FieldTextTrimmed(d, "REFNUM") == key; };
    int rc = d4seek(d, reference);
    while (rc == r4success && same() && d4deleted(d)) rc = d4skip(d, 1);
    if (rc != r4success || !same() || d4deleted(d)) return e;
    e.found = true;
    e.reference = reference;
    e.convey = FieldText(d, "CONVEY");
    e.address = FieldText(d, "PROPADD");
    e.vendor = FieldText(d, "VENDOR");
    e.purchaser = FieldText(d, "PURCHASER");
    e.openDate = DbfDateToText(FieldText(d, "OPENDATE"));
    e.cancelDate = DbfDateToText(FieldText(d, "DATECANC"));
    e.settleDate = DbfDateToText(FieldText(d, "DATESETT"));
    e.archiveDate = DbfDateToText(FieldText(d, "DATEARCH"));
    e.salePrice = FieldText(d, "SALEPRICE");
    e.disburse = FieldText(d, "DISBURSE");
    e.disburseGst = FieldText(d, "DISBGST");
    e.diskNumber.Format("%d", FieldInt(d, "DISKNUM"));
    const double settFee = FieldDouble(d, "SETTFEES"), settGst = FieldDouble(d, "SETTGST");
    e.settScale = Amount(FieldDouble(d, "SETTFEESB"));
    e.settFee = Amount(settFee);
    e.settGst = Amount(settGst);
    // Added from the stored numbers, not from the formatted texts: 500 and 50 give 550.00. The
    // scale amount above is shown but is no part of the total.
    e.settTotal = Amount(settFee + settGst);
    const double agentFee = FieldDouble(d, "AGENTSFEE"), agentGst = FieldDouble(d, "AGENTSGST");
    e.agentScale = Amount(FieldDouble(d, "AGENTSFEEB"));
    e.agentFee = Amount(agentFee);
    e.agentGst = Amount(agentGst);
    e.agentTotal = Amount(agentFee + agentGst);
    e.fromName = FieldText(d, "FROMNAME");
    e.fromComp = FieldText(d, "FROMCOMP");
    e.vRealName = FieldText(d, "V_REALNAME");
    e.vRealComp = FieldText(d, "V_REALCOMP");
    e.vSettName = FieldText(d, "V_SETTNAME");
    e.vSettComp = FieldText(d, "V_SETTCOMP");
    e.pRealName = FieldText(d, "P_REALNAME");
    e.pRealComp = FieldText(d, "P_REALCOMP");
    e.pSettName = FieldText(d, "P_SETTNAME");
    e.pSettComp = FieldText(d, "P_SETTCOMP");

    TableHandle company;
    // If the company table does not open, the entry still counts as found and its company names
    // stay empty.
    if (OpenIndexedTable(doc, company, kCompanyTable, kCompanyCodeIndex)) {
        e.fromCompName = CompanyName(company.get(), e.fromComp);
        e.vRealCompName = CompanyName(company.get(), e.vRealComp);
        e.vSettCompName = CompanyName(company.get(), e.vSettComp);
        e.pRealCompName = CompanyName(company.get(), e.pRealComp);
        e.pSettCompName = CompanyName(company.get(), e.pSettComp);
    }
    return e;
}

}  // namespace archive
