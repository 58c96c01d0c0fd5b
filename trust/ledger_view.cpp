// The ledger view's data: see ledger_view.h.
#include "trust/ledger_view.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "platform/xbase/xbase.h"
#include "trust/iba_accounts.h"
#include "trust/trust_tables.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace trust {

// Reads one ledger's tables and turns them into plain cell text, colours and header figures for a
// grid. A fill looks up the ledger, loads the unpresented and uncleared items into sets, then
// walks the transactions and checks them against those sets. Two row walkers do the reading: one
// runs a relation query, the other follows a tag from a seek. Both put the table on a record and
// then call a callback that takes no arguments and reads the fields itself. The paging functions
// change just the caller's page end, so the caller must pass the same variables to another fill to
// see the move.
const char kUnableToFindLedgerMessage[] = "Unable to find ledger";

namespace {

constexpr int kPropsRefIndex = 11;

CString Literal(const CString& text) { return xbase::quoteLiteral(text.GetString()).c_str(); }

// The filter tests deletion itself, so callers need no check of their own. `key` is expected in
// the form ReferenceKey gives, as both callers pass it.
CString LiveQuery(const CString& key) {
    CString q;
    q.Format("REFNUM = %s .AND. .NOT. DELETED()", Literal(key).GetString());
    return q;
}

// Runs `each` over the rows of a query in the relation's order (sorted when `sort` is set).
template <class Each>
long ForEachQueried(DATA4* table, const CString& query, const char* sort, Each each, ProgressSink* progress = nullptr) {
    RELATE4* r = relate4init(table);
    if (!r) return 0;
    long count = 0;
    // A null `sort` skips relate4sortSet. If the query or the sort is rejected, no row is visited
    // and 0 is returned, but the relation is still freed below.
    if (relate4querySet(r, query) == 0 && (!sort || relate4sortSet(r, sort) == 0)) {
        if (progress) {
            // The lower bound of 1 keeps the range valid when the query matches nothing.
            progress->SetRange(1, int(std::max(1L, relate4count(r))));
            progress->SetStep(1);
        }
        for (int rc = relate4top(r); rc == r4success; rc = relate4skip(r, 1)) {
            ++count;
            each();
        }
    }
    // The 0 leaves the data file open: the table belongs to the caller, which goes on using it.
    relate4free(r, 0);
    return count;
}

// Runs `each` over the ledger's rows that meet `query`, found through the production tag on
// reference and number: from the seek on `key` (and `first`, when paged) to the ledger's end
// (or past `last`). The rows come in TRANSNUM order, rows of one number in NUMBER order and
// then record order, as a sort on TRANSNUM over the NUMBER tag gives them.
template <class Each>
long ForEachLedgerRow(DATA4* table, TAG4* tag, const CString& key, const CString& query, bool paged, long first,
                      long last, Each each, ProgressSink* progress) {
    // The tag narrows the walk to one reference and, when paged, a span of numbers. The remaining
    // conditions, such as dates and deletion, are tested by evaluating this expression on each
    // record reached.
    EXPR4* test = expr4parse(table, query);
    if (!test) {
        // Resets the engine's error code left by the failed parse, which would otherwise make
        // later CodeBase calls on this session fail.
        error4set(d4code(table), 0);
        return 0;
    }
    // Matches are noted by record number first and visited later, because the order wanted differs
    // from the order in which the tag yields them.
    struct Found {
        double number;
        CString name;
        long record;
    };
    std::vector<Found> found;
    TAG4* selected = d4tagSelected(table);
    d4tagSelect(table, tag);
    CString probe = key;
    // The number is padded to ten places to continue the key: a page starting at 150 seeks the
    // reference followed by "       150". Without paging the reference alone finds the ledger's
    // first entry.
    if (paged) probe.AppendFormat("%10ld", first);
    // r4after means there is no exact entry but the table stands on the next higher one, so a page
    // whose first number is absent still starts at the following row.
    for (int rc = d4seek(table, probe); rc == r4success || rc == r4after; rc = d4skip(table, 1)) {
        // Entries of one reference stand together in the tag, so the first different REFNUM ends
        // the ledger.
        if (d4eof(table) || FieldText(table, "REFNUM") != key) break;
        const double number = FieldDouble(table, "TRANSNUM");
        // Numbers from 0 up sort as numbers in the key; a negative one is never on a page.
        if (paged && number > double(last)) break;
        // expr4true gives a negative value on an error, so testing for more than 0 leaves such a
        // row out.
        if (expr4true(test) > 0) found.push_back({number, FieldText(table, "NUMBER"), d4recNo(table)});
    }
    expr4free(test);
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.number != b.number) return a.number < b.number;
        return std::string(a.name.GetString()) < std::string(b.name.GetString());
    });
    if (progress) {
        progress->SetRange(1, int(std::max<size_t>(1, found.size())));
        progress->SetStep(1);
    }
    for (const Found& f : found)
        if (d4go(table, f.record) == 0) each();
    // Puts back the tag the caller had selected, since the selection belongs to the table and
    // outlives this call.
    d4tagSelect(table, selected);
    return long(found.size());
}

// TRANSNUM right-justified to six places: text order is number order, and the column
// stays narrow whatever the field's width.
CString TransNumText(DATA4* table) {
    CString number = FieldTextTrimmed(table, "TRANSNUM");
    number.TrimLeft();
    CString text;
    // For example 42 becomes "    42" and 100 becomes "   100"; a blank sorts before a digit, so
    // 42 comes first. This holds up to 999999, as longer numbers are not cut.
    text.Format("%6s", number.GetString());
    return text;
}

CString Money(double amount) {
    CString text;
    text.Format("%.02f", amount);
    return text;
}

enum class Kind { None, Cheque, Receipt, Eft };

// The zero test applies to "CH" alone: "CH000000" is Eft and "CH000123" is Cheque, while
// "RE000000" remains a Receipt. The comparison is case-sensitive.
Kind KindOf(const CString& number) {
    const CString head = number.Left(2);
    if (head == "CH") return number.Right(6) == "000000" ? Kind::Eft : Kind::Cheque;
    if (head == "RE") return Kind::Receipt;
    if (head == "EF") return Kind::Eft;
    return Kind::None;
}

// `amount` is stored already rounded to two decimals, so that it can be compared with == against a
// row amount rounded the same way.
struct UnpresentedEft {
    CString add1;
    double amount;
};

// The sign chooses the column and is then dropped: -12.5 gives "12.50" under debit, 12.5 gives it
// under credit. Zero counts as a credit, and the other cell stays empty.
void AmountCells(LedgerViewRow& row, double amount) {
    if (amount < 0) row.cells[6] = Money(-amount);
    else row.cells[7] = Money(amount);
}

}  // namespace

std::vector<CString> LedgerViewTabs(CSettlementDoc& doc, const CString& reference) {
    std::vector<CString> tabs;
    TableHandle accounts;
    if (!OpenIndexedTable(doc, accounts, kNewIntBearTable, {kNewIntBearRefIndex})) return tabs;
    DATA4* t = accounts.get();
    ForEachQueried(t, LiveQuery(ReferenceKey(reference)), nullptr, [&] {
        CString tab;
        // The text before the number is exactly nine characters long. FillLedgerView cuts the
        // account number out of the tab text at that offset, so the two must change together.
        tab.Format("IBA Acc #%s", FieldTextTrimmed(t, "BANKACCOUN").GetString());
        tabs.push_back(tab);
    });
    return tabs;
}

// Returns early with `found` false when the ledger cannot be read. Once it is found, the header
// figures and the opening row are filled even if a later table does not open. `pageEnd` and
// `pageTotal` are written just once, on the first trust-tab fill of a system ledger; after that
// they are read as the caller left them.
LedgerViewFill FillLedgerView(CSettlementDoc& doc, const CString& reference, const CString& ibaTab,
                              const CString& fromDate, const CString& toDate, int& pageEnd, int& pageTotal,
                              const ClearanceList& types, ProgressSink* progress) {
    LedgerViewFill fill;
    fill.fromDate = fromDate;
    fill.toDate = toDate;
    const CString key = ReferenceKey(reference);
    // Trim changes the string in place, hence the copy. A blank reference skips both lookups
    // below, and the fill comes back as not found.
    const bool blank = CString(reference).Trim().IsEmpty();
    {
        TableHandle props;
        // This lookup is optional: a failure leaves the conveyancer and second address line empty
        // and the fill goes on. d4seek can land on a record marked deleted, so that is tested
        // separately.
        if (!blank && OpenIndexedTable(doc, props, kPropsTable, {kPropsRefIndex}) &&
            d4seek(props.get(), key) == r4success && !d4deleted(props.get())) {
            fill.conveyancer = FieldTextTrimmed(props.get(), "CONVEY");
            fill.secondAddressLine = FieldTextTrimmed(props.get(), "BUSSNAME");
        }
    }
    CString openDate, openingBalance;
    long transTot = 0;
    {
        TableHandle ledgers;
        if (blank || !OpenIndexedTable(doc, ledgers, kLedgersTable, {kLedgersRefIndex}) || !SeekLedger(ledgers.get(), key))
            return fill;
        DATA4* l = ledgers.get();
        fill.found = true;
        fill.propertyAddress = FieldTextTrimmed(l, "PROPADD");
        fill.vendor = FieldTextTrimmed(l, "VENDOR");
        fill.purchaser = FieldTextTrimmed(l, "PURCHASER");
        fill.systemLedger = FieldTrue(l, "SYSTEMFLAG");
        transTot = long(FieldDouble(l, "TRANSTOT"));
        fill.lastUpdated = DbfDateToText(FieldTextTrimmed(l, "LASTDATE"));
        fill.closingBalance = CString(FieldTextTrimmed(l, "CLOSINGBAL")).TrimLeft();
        openDate = DbfDateToText(FieldTextTrimmed(l, "OPENDATE"));
        openingBalance = CString(FieldTextTrimmed(l, "OPENINGBAL")).TrimLeft();
    }
    fill.page.shown = fill.systemLedger;
    if (fill.fromDate.IsEmpty()) fill.fromDate = openDate;
    if (fill.toDate.IsEmpty()) fill.toDate = fill.lastUpdated;

    LedgerViewRow opening;
    opening.cells[3] = openDate;
    opening.cells[5] = "Opening Balance";
    opening.cells[8] = openingBalance;
    // Added before the transaction tables are opened, so the grid has this row even when one of
    // them fails to open or the ledger has no transactions.
    fill.rows.push_back(opening);

    TableHandle ucheque, ureceipt, transact, accounts, ibatrans;
    // The chain stops at the first table that does not open; the funds and interest-bearing
    // figures then keep their "0.00" defaults.
    if (OpenIndexedTable(doc, ucheque, kUchequeTable, {kUchequeRefIndex}) &&
        OpenIndexedTable(doc, ureceipt, kUreceiptTable, {kUreceiptRefIndex, kUreceiptNumIndex}) &&
        OpenIndexedTable(doc, transact, kTransactTable, {kTransactRefIndex, kTransactNumIndex}) &&
        OpenIndexedTable(doc, accounts, kNewIntBearTable, {kNewIntBearRefIndex}) &&
        OpenIndexedTable(doc, ibatrans, kIbatransTable, {kIbatransRefIndex})) {
        const CString quotedKey = Literal(key);
        CString unpresentedQuery;
        unpresentedQuery.Format("REFNUM = %s .AND. .NOT. PRESENTED .AND. .NOT. DELETED()", quotedKey.GetString());
        std::set<long> cheques, receipts, uncleared;
        std::vector<UnpresentedEft> efts;
        DATA4* uc = ucheque.get();
        ForEachQueried(uc, unpresentedQuery, nullptr, [&] {
            const long number = long(FieldDouble(uc, "NUMBER"));
            // An item numbered 0 cannot be recognised by number, so it joins the electronic ones
            // and is matched on text and amount instead.
            if (!FieldTrue(uc, "EFTCHQ") && number != 0) cheques.insert(number);
            else efts.push_back({FieldTextTrimmed(uc, "ADD1"), RoundAmount(FieldDouble(uc, "AMOUNT"), 2)});
        });
        DATA4* ur = ureceipt.get();
        ForEachQueried(ur, unpresentedQuery, nullptr, [&] { receipts.insert(long(FieldDouble(ur, "NUMBER"))); });
        const UnclearedReceipts pending = QueryUnclearedReceipts(doc, ur, key, types);
        fill.unclearedFunds.Format("%.2f", pending.amount);
        uncleared.insert(pending.numbers.begin(), pending.numbers.end());

        double ibaTotal = 0;
        DATA4* na = accounts.get();
        // Sums the live accounts of the ledger whichever tab is being filled, because the total
        // belongs to the header.
        ForEachQueried(na, LiveQuery(key), nullptr, [&] { ibaTotal += FieldDouble(na, "AMOUNT"); });
        fill.ibaAmount.Format("%.2f", ibaTotal);

        if (ibaTab.IsEmpty()) {
            // The filter compares dates as DTOS text, yyyymmdd, where text order is date order.
            // The dd/mm/yyyy form must be converted first, as it does not sort that way.
            const CString from = Literal(TextDateToDbf(fill.fromDate));
            const CString to = Literal(TextDateToDbf(fill.toDate));
            CString query;
            if (fill.systemLedger) {
                // -1 marks a dialog that has not been filled yet. The view then opens on the last
                // page: with a TRANSTOT of 250, both the end and the total become 250.
                if (pageTotal == -1) pageTotal = pageEnd = int(transTot);
                fill.page.end = pageEnd;
                fill.page.total = pageTotal;
                // Both ends are inclusive, so neighbouring pages share one number: an end of 250
                // shows 150 to 250, and the page before it shows 50 to 150. An end of 100 or less
                // starts at 1.
                fill.page.start = pageEnd <= kLedgerPageSize ? 1 : pageEnd - kLedgerPageSize;
                query.Format("REFNUM = %s .AND. DTOS(TRANSDATE) >= %s .AND. DTOS(TRANSDATE) <= %s .AND. TRANSNUM >= %d "
                             ".AND. TRANSNUM <= %d .AND. .NOT. DELETED()",
                             quotedKey.GetString(), from.GetString(), to.GetString(), fill.page.start, pageEnd);
                // Enabled first, then switched off at either end. A ledger of 80 transactions
                // meets both conditions below and has no button enabled.
                fill.page.first = fill.page.previous = fill.page.next = fill.page.last = true;
                if (pageEnd == pageTotal) fill.page.next = fill.page.last = false;
                if (pageEnd <= kLedgerPageSize) fill.page.first = fill.page.previous = false;
                fill.page.label.Format("%d->%d of %d", fill.page.start, pageEnd, pageTotal);
            } else {
                query.Format("REFNUM = %s .AND. DTOS(TRANSDATE) >= %s .AND. DTOS(TRANSDATE) <= %s .AND. .NOT. DELETED()",
                             quotedKey.GetString(), from.GetString(), to.GetString());
            }
            std::map<long, CString> typeNames;
            for (const auto& type : types) typeNames[type->type] = type->name;
            DATA4* tr = transact.get();
            // d4seekDouble in addRow searches the selected tag, so the receipts table must be on
            // its number tag before the rows are walked.
            d4tagSelect(ur, d4tag(ur, "NUM_TAG"));
            auto addRow = [&] {
                if (progress) progress->StepIt();
                // Compares the whole reference again, since = on text in an xBase expression can
                // accept a match on the leading part. Both sides lose trailing blanks first. The
                // progress step comes before this, so a skipped row still counts.
                if (FieldTextTrimmed(tr, "REFNUM") != CString(key).TrimRight()) return;
                LedgerViewRow row;
                const CString number = FieldTextTrimmed(tr, "NUMBER");
                row.cells[0] = TransNumText(tr);
                row.cells[1] = number;
                row.cells[2] = FieldTextTrimmed(tr, "NAME");
                row.cells[3] = DbfDateToText(FieldTextTrimmed(tr, "TRANSDATE"));
                row.cells[4] = FieldTextTrimmed(tr, "TRANSNAME");
                row.cells[5] = FieldTextTrimmed(tr, "DETAILS");
                const double amount = FieldDouble(tr, "AMOUNT");
                AmountCells(row, amount);
                row.cells[8] = Money(FieldDouble(tr, "BALANCE"));
                // Turns the last six characters into the numeric form held in the sets: "RE000123"
                // gives 123.
                const long item = std::atol(number.Right(6).GetString());
                switch (KindOf(number)) {
                case Kind::Cheque:
                    if (cheques.count(item)) row.colour = kRowUnpresented;
                    break;
                case Kind::Receipt:
                    if (receipts.count(item)) row.colour = kRowUnpresented;
                    else if (uncleared.count(item)) row.colour = kRowUncleared;
                    // Looks up the receipt's own record for its TYPE, whose name goes on a second
                    // line of the details cell. A receipt or type that is not found leaves the
                    // details as they are.
                    if (d4seekDouble(ur, double(item)) == r4success) {
                        const auto name = typeNames.find(long(FieldDouble(ur, "TYPE")));
                        if (name != typeNames.end()) row.cells[5] += "\r\n" + name->second;
                    }
                    break;
                case Kind::Eft: {
                    // A payment of -150.00 becomes 150.00 here, to match the unpresented item.
                    // Rounding on both sides keeps binary fractions from spoiling the equality
                    // test.
                    const double positive = RoundAmount(amount < 0 ? -amount : amount, 2);
                    for (const UnpresentedEft& e : efts)
                        if (e.add1 == row.cells[5] && e.amount == positive) row.colour = kRowUnpresented;
                    break;
                }
                case Kind::None: break;
                }
                fill.rows.push_back(row);
            };
            // An office not yet given the tag on reference and number reads the NUMBER tag's order.
            if (TAG4* byNumber = FindTag(tr, kLedgerNumberTag))
                ForEachLedgerRow(tr, byNumber, key, query, fill.systemLedger, fill.page.start, pageEnd, addRow, progress);
            else
                ForEachQueried(tr, query, "TRANSNUM", addRow, progress);
        } else {
            // Skips the nine characters of "IBA Acc #", so "IBA Acc #12345" gives "12345".
            const CString account = ibaTab.Mid(9);
            DATA4* it = ibatrans.get();
            ForEachQueried(it, IbaTransactionQuery(key, account), "TRANSNUM", [&] {
                if (FieldTextTrimmed(it, "REFNUM") != CString(key).TrimRight()) return;
                LedgerViewRow row;
                row.cells[0] = TransNumText(it);
                row.cells[1] = FieldTextTrimmed(it, "NUMBER");
                row.cells[2] = FieldTextTrimmed(it, "NAME");
                row.cells[3] = DbfDateToText(FieldTextTrimmed(it, "TRANSDATE"));
                row.cells[4] = FieldTextTrimmed(it, "TRANSNAME");
                row.cells[5] = FieldTextTrimmed(it, "DETAILS");
                AmountCells(row, FieldDouble(it, "AMOUNT"));
                row.cells[8] = Money(FieldDouble(it, "BALANCE"));
                fill.rows.push_back(row);
            });
        }
    }
    // The sort must be stable: rows with the same number keep the order in which they were read,
    // which on the tag path is NUMBER order.
    std::stable_sort(fill.rows.begin(), fill.rows.end(), [](const LedgerViewRow& a, const LedgerViewRow& b) {
        return std::string(a.cells[0].GetString()) < std::string(b.cells[0].GetString());
    });
    return fill;
}

// The first page ends at 100, not at 1, because a page is identified by its end. Returns false
// when that page is already shown or there is just one.
bool FirstLedgerPage(int& pageEnd, int pageTotal) {
    if (pageTotal > kLedgerPageSize && pageEnd > kLedgerPageSize) {
        pageEnd = kLedgerPageSize;
        return true;
    }
    return false;
}

bool PreviousLedgerPage(int& pageEnd, int pageTotal) {
    if (pageTotal > kLedgerPageSize && pageEnd > kLedgerPageSize) {
        // Stops at the first full page: from 250 the end goes to 150, then to 100 rather than 50.
        pageEnd = std::max(kLedgerPageSize, pageEnd - kLedgerPageSize);
        return true;
    }
    return false;
}

bool NextLedgerPage(int& pageEnd, int pageTotal) {
    if (pageEnd < pageTotal) {
        // Stops at the total: with 250 transactions, 100 goes to 200 and then to 250. Before the
        // first fill both values are -1, so nothing moves.
        pageEnd = std::min(pageTotal, pageEnd + kLedgerPageSize);
        return true;
    }
    return false;
}

bool LastLedgerPage(int& pageEnd, int pageTotal) {
    // A ledger that fits on one page has nowhere to move, and an end already at the total returns
    // false, which spares the caller a refill.
    if (pageTotal > kLedgerPageSize && pageEnd != pageTotal) {
        pageEnd = pageTotal;
        return true;
    }
    return false;
}

}  // namespace trust
