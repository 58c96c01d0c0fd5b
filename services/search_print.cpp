// The Search List's print without its windows: see search_print.h.
#include "services/search_print.h"

#include "core/file_helpers.h"
#include "core/office_settings.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/mfc/ole_datetime.h"
#include "platform/xbase/xbase.h"
#include "services/search_list.h"
#include "services/search_requests.h"

namespace services {

namespace {

// Turns the search table into the text of the Search List's print, can mark the printed searches
// as ordered, and gives chosen records the deleted mark. SearchPrintHeader and BuildSearchPrint
// take the same options, and in both "ordered" outranks "mark". BuildSearchPrint walks the table
// once, adding a search's rows before it tries to mark that search, while OrderedByText looks up
// the settlement file in a second table held open for the whole walk. DeleteSearches works apart
// from the print, from a list of record numbers.
constexpr int kPropsIndex = 11;
constexpr int kSearchCodeIndex = 7;
constexpr int kSearchNumberIndex = 8;

// Who ordered, with the side the office acts for on the file named by the last nine
// characters of ORDERED_BY.
CString OrderedByText(CSettlementDoc& doc, DATA4* props, const CString& code, const CString& orderedBy) {
    // Only requests under the office's own code get this text; for others, or without the props
    // table, the third cell stays empty.
    if (code != doc.GetFirmCode(false) || !props) return CString();
    const CString key = orderedBy.GetLength() >= 9 ? orderedBy.Right(9) : orderedBy;
    CString text;
    // Without a live file for the key there is no side to name, so the text ends after the code.
    if (!SeekLive(props, key)) {
        text.Format("Ordered by : %s", (LPCTSTR)code);
        return text;
    }
    const CString seller = FieldTextTrimmed(props, "V_SETTCOMP"), buyer = FieldTextTrimmed(props, "P_SETTCOMP");
    // The office's code on both sides gives "[B]" and on the seller's alone "[V]"; what remains
    // gives "[P]", a file with the code on neither side included.
    const char* side = seller == code && buyer == code ? "[B]" : seller == code ? "[V]" : "[P]";
    // The first ten characters hold the user's name with its padding: code "ABC" and user "JOHN"
    // on the seller's side print "ABC-JOHN", six blanks, a tab and "[V]".
    text.Format("Ordered by : %s-%s\t%s", (LPCTSTR)code, (LPCTSTR)orderedBy.Left(10), side);
    return text;
}

}  // namespace

const char* const kDeleteSearchesQuestion =
    "Do you wish to Delete all the selected search records?\n(These can be recalled later)";

CString SearchPrintHeader(const SearchPrintOptions& options, const COleDateTime& now, const CString& firmName,
                          const CString& account, const CString& box) {
    const CString stamp = now.Format("%d/%m/%Y %H:%M:%S");
    CString text;
    // The order of the tests matters: the letter needs both the mark and an account number, and
    // marking without an account falls through to the plain "to be Ordered" title.
    if (options.ordered) {
        text.Format("Ordered Searches as at %s\n", (LPCTSTR)stamp);
    } else if (options.mark && !account.IsEmpty()) {
        CString part;
        text.Format("%s - Search Request List.\n\n", (LPCTSTR)firmName);
        part.Format("Date\t: %s\n\n", (LPCTSTR)now.Format("%d/%m/%Y"));
        text += part;
        part.Format("Please deliver searches to L.T.O. Box Number : %s\n\n", (LPCTSTR)box);
        text += part;
        part.Format("Account Number\t: %s\n\n", (LPCTSTR)account);
        text += part;
        text += "    If Cancelled Certificate of Title, please supply a copy of new C/T.\n";
        text += "    If Subject to Dealing, please isssue Subject to Dealing Search\n";
    } else if (options.mark) {
        text.Format("Searches to be Ordered as at %s\n", (LPCTSTR)stamp);
    } else {
        text.Format("Unordered Searches as at %s\n", (LPCTSTR)stamp);
    }
    return text;
}

bool BuildSearchPrint(CSettlementDoc& doc, const SearchPrintOptions& options, std::vector<SearchPrintRow>& rows) {
    rows.clear();
    TableHandle props;
    // The result is not tested because OrderedByText accepts a null table; the print can do
    // without the sides but not without the search table.
    OpenIndexedTable(doc, props, kPropsTable, kPropsIndex);
    TableHandle search;
    if (OpenTable(doc, search.Slot(), kSearchTable, 0) != 1) return false;
    DATA4* t = search.get();
    const bool mark = options.mark && !options.ordered;
    std::unique_ptr<ProgressSink> progress = OpenProgress("Searching Ordered Searches");
    if (progress) {
        progress->SetText("Please wait while Searches are processed.......");
        progress->SetRange(0, int(d4recCount(t)));
        progress->SetStep(1);
    }
    for (int rc = d4top(t); rc == r4success && !d4eof(t); rc = d4skip(t, 1)) {
        if (progress) progress->StepIt();
        if (d4deleted(t)) continue;
        const bool isOrdered = !FieldTextTrimmed(t, "DATE_ORD").IsEmpty();
        const bool isReceived = !FieldTextTrimmed(t, "DATE_REC").IsEmpty();
        // The ordered list takes searches ordered and not yet received. The other list looks at
        // the order date alone, so a record with only a receipt date is still listed there, though
        // SearchStateOf calls it Received.
        if (options.ordered ? !(isOrdered && !isReceived) : isOrdered) continue;
        // NUMBER "1234/567" has 8 characters and is padded to 15, so after the blank "*URGENT*"
        // starts at the 17th place.
        CString urgency;
        // The number without the padding of a wider field, so that the urgency lines up.
        urgency.Format("%-15s %-8s", (LPCTSTR)FieldTextTrimmed(t, "NUMBER"), FieldTrue(t, "URGENT") ? "*URGENT*" : " ");
        rows.push_back({SearchNumberLabel(FieldText(t, "MODE")), urgency,
                        OrderedByText(doc, props.get(), FieldTextTrimmed(t, "CODE"), FieldText(t, "ORDERED_BY"))});
        rows.push_back({"Property Addr", FieldTextTrimmed(t, "ADDRESS"), ""});
        rows.push_back({"Owner's Name", FieldTextTrimmed(t, "OWNER"), ""});
        const CString line1 = FieldTextTrimmed(t, "LINE1"), line2 = FieldTextTrimmed(t, "LINE2");
        // The second notes line prints only beneath a first one. A search thus takes four rows
        // without notes, five with one line and six with two, counting the blank row that parts it
        // from the next.
        if (!line1.IsEmpty()) {
            rows.push_back({"Notes", line1, ""});
            if (!line2.IsEmpty()) rows.push_back({"", line2, ""});
        }
        rows.push_back({"", "", ""});
        // The rows are already in the list by now, so a search that cannot be marked is printed
        // all the same.
        if (mark) {
            const long record = d4recNo(t);
            if (d4lock(t, record) == 0) {
                // The walk read the record before the lock: read it again, so that another
                // user's change since then is not written over, and mark it only while it
                // is still live and unordered.
                d4refresh(t);
                if (d4recNo(t) == record && !d4eof(t) && !d4deleted(t) && FieldTextTrimmed(t, "DATE_ORD").IsEmpty()) {
                    // Taken afresh for each record, so the order time stored can be later than the
                    // time in the header.
                    const COleDateTime now = COleDateTime::GetCurrentTime();
                    SetFieldText(t, "TIME_ORD", now.Format("%H:%M:%S"));
                    SetFieldText(t, "DATE_ORD", now.Format("%Y%m%d"));
                    SetFieldText(t, "DATE_REORD", "");
                }
                // Unlocking also writes the changed record to disk, so it must come after the last
                // field is set and before the walk moves on.
                d4unlock(t);
            } else {
                // Resets the engine's error code so that one refused lock does not stop the rest
                // of the walk.
                error4set(d4code(t), 0);
            }
        }
    }
    if (progress) progress->Hide();
    return true;
}

CString SearchPrintPdfPath(const CSettlementDoc& doc, const COleDateTime& now) {
    CString path;
    // The time runs to the second, so prints made in different seconds get files of their own. A
    // scratch folder ending in a backslash would double it here, hence the collapse below.
    path.Format("%s\\SearchList_%s.pdf", (LPCTSTR)doc.GetScratchFolder(), (LPCTSTR)now.Format("%Y%m%d%H%M%S"));
    return CollapseBackslashes(path);
}

SearchDelete DeleteSearches(CSettlementDoc& doc, const std::vector<long>& records) {
    TableHandle search;
    if (!OpenIndexedTable(doc, search, kSearchTable, {kSearchCodeIndex, kSearchNumberIndex})) return SearchDelete::Failed;
    DATA4* t = search.get();
    // One lock covers the whole list and is taken before the first mark, so another user's lock
    // cannot leave the list half done.
    if (d4lockAll(t) != 0) {
        error4set(d4code(t), 0);
        return SearchDelete::Locked;
    }
    // A record that cannot be reached is passed over, and the result is still Deleted. The mark
    // removes no data: WriteSearchView can recall the record.
    for (long record : records)
        if (GoRecordChecked(t, record) == 0) d4delete(t);
    d4unlock(t);
    return SearchDelete::Deleted;
}

}  // namespace services
