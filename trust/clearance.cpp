// Receipt clearance: see clearance.h.
#include "trust/clearance.h"

#include "core/date_text.h"
#include "core/money.h"
#include "core/record_fields.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"
#include "trust/trust_tables.h"

#include <algorithm>

namespace trust {

// Turns the clearance types into a sum of uncleared receipts for one ledger and decides whether a
// posting may draw on it. Data runs from the cleardays rows into a ClearanceList, through
// ComputeCutOffs, into query text and then a sum over ureceipt, which FundsAvailable and
// UnclearedFundsRefuse weigh against the balance. ComputeCutOffs has to run between loading a list
// and querying with it, because the query text uses cutOff as it stands. The functions that add
// and edit types change only the list in memory.
const char kUnclearedFundsMessage[] =
    "There are not enough funds available as some presented receipts have not cleared.\n";
const char kDrawUnclearedQuestion[] = "Continue to draw on these funds?.\n";
const char kJournalUnclearedQuestion[] = "Continue to journal these funds?.\n";
const char kTooManyTypesMessage[] = "No more than ten clearance types can be kept";
const char kNoRenameMessage[] = "The Clearance Type for this entry cannot be renamed";

// A field absent from the table leaves the name empty or the value 0 rather than dropping the row,
// so list positions still follow the rows. A null table gives an empty list.
ClearanceList LoadClearanceList(DATA4* cleardays) {
    ClearanceList list;
    if (!cleardays) return list;
    FIELD4* name = FindField(cleardays, "CLEARNAME");
    FIELD4* days = FindField(cleardays, "NUMDAYS");
    FIELD4* type = FindField(cleardays, "TYPE");
    FIELD4* bank = FindField(cleardays, "BANK");
    for (int rc = d4top(cleardays); rc == r4success && !d4eof(cleardays); rc = d4skip(cleardays, 1)) {
        auto row = std::make_unique<CClearanceArray>();
        if (name) {
            row->name = f4str(name);
            row->name.TrimRight();
        }
        row->days = days ? f4int(days) : 0;
        row->type = type ? f4int(type) : 0;
        row->bank = bank && f4true(bank) ? 1 : 0;
        list.push_back(std::move(row));
    }
    return list;
}

bool ReadClearanceList(CSettlementDoc& doc, ClearanceList& list) {
    // Cleared first so that a failed open can't leave the previous types behind.
    list.clear();
    DATA4* cleardays = nullptr;
    if (OpenTable(doc, &cleardays, kCleardaysTable, 0) != 1) return false;
    list = LoadClearanceList(cleardays);
    d4close(cleardays);
    return true;
}

int64_t ClearanceCutOff(int days) {
    const int64_t now = win::nowSeconds();
    // The trip through date text drops the time of day, which leaves midnight to step back from.
    int64_t t = DbfDateToTimeChecked(TimeToDbfDate(now));
    constexpr int64_t kDay = 86400;
    for (int i = 0; i < days; ++i) {
        t -= kDay;
        SYSTEMTIME st{};
        if (!win::localTimeFromSeconds(t, st)) continue;
        // The step has just landed on a weekend day, so move on to Friday. With one day and today
        // a Monday, t reaches Sunday and goes back two more to Friday; a second day then gives
        // Thursday.
        if (st.wDayOfWeek == 6) t -= kDay;
        else if (st.wDayOfWeek == 0) t -= 2 * kDay;
    }
    return t;
}

void ComputeCutOffs(ClearanceList& list) {
    for (auto& entry : list) entry->cutOff = ClearanceCutOff(entry->days);
}

CString UnclearedTerms(const ClearanceList& list) {
    CString terms;
    for (const auto& entry : list) {
        CString term;
        // The comparison is strict: a receipt dated on the cut-off day itself counts as cleared.
        // The single character works only for identifiers 0 to 9; 10 would give a colon.
        term.Format("(TYPE = \"%c\" .AND. TRANSDATE > STOD(\"%s\"))", char('0' + entry->type),
                    TimeToDbfDate(entry->cutOff).GetString());
        if (!terms.IsEmpty()) terms += " .OR. ";
        terms += term;
    }
    return terms;
}

CString UnclearedQuery(const CString& reference, const ClearanceList& list) {
    const CString terms = UnclearedTerms(list);
    if (terms.IsEmpty()) return CString();
    const std::string key = xbase::quoteLiteral(ReferenceKey(reference).str());
    CString query;
    // The parentheses round the terms matter: .AND. binds tighter than .OR., so without them the
    // second and later types would match receipts of other ledgers.
    query.Format("REFNUM = %s .AND. (PRESENTED .OR. ((.NOT. PRESENTED) .AND. (.NOT. DELETED()))) .AND. (%s)",
                 key.c_str(), terms.GetString());
    return query;
}

UnclearedReceipts QueryUnclearedReceipts(CSettlementDoc& doc, DATA4* ureceipt, const CString& reference,
                                         const ClearanceList& list) {
    UnclearedReceipts result;
    const CString query = UnclearedQuery(reference, list);
    if (query.IsEmpty() || !ureceipt) return result;
    RELATE4* relation = relate4init(ureceipt);
    if (!relation) return result;
    FIELD4* amount = FindField(ureceipt, "AMOUNT");
    FIELD4* number = FindField(ureceipt, "NUMBER");
    if (relate4querySet(relation, query) == 0) {
        result.queried = true;
        double sum = 0;
        for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) {
            if (amount) sum += f4double(amount);
            if (number) result.numbers.push_back(f4long(number));
        }
        result.amount = RoundAmount(sum, 2);
    }
    relate4free(relation, 0);
    // A query the engine refused, or a read that failed on the way, counts nothing; the
    // session's next operation must not inherit the error.
    if (doc.m_engine && (!result.queried || error4code(doc.m_engine) < 0)) {
        error4set(doc.m_engine, 0);
        result = {};
    }
    return result;
}

UnclearedReceipts ReadUnclearedReceipts(CSettlementDoc& doc, const CString& reference, const ClearanceList& list) {
    if (list.empty()) return {};
    DATA4* ureceipt = nullptr;
    if (OpenTable(doc, &ureceipt, kUreceiptTable, 0) != 1) return {};
    INDEX4* index = nullptr;
    if (OpenIndex(doc, ureceipt, &index, kUreceiptRefIndex) != 1) {
        d4close(ureceipt);
        return {};
    }
    UnclearedReceipts result = QueryUnclearedReceipts(doc, ureceipt, reference, list);
    d4close(ureceipt);
    return result;
}

double FundsAvailable(double closingBalance, double uncleared, double amount) {
    return RoundAmount(closingBalance - uncleared - amount, 2);
}

bool UnclearedFundsRefuse(const CSettlementDoc& doc, UnclearedDraw kind, double uncleared, double availableAfter) {
    const double held = RoundAmount(uncleared, 2);
    // A negative uncleared sum counts for a cheque but not for a journal. With nothing held, an
    // overdrawn result passes here, since only drawing on uncleared money is tested.
    const bool drawsOnUncleared = kind == UnclearedDraw::Journal ? held > 0 : held != 0;
    // With a balance of 1000, 250 uncleared and a posting of 800, FundsAvailable gives -50 and the
    // code goes on to the message; a posting of 750 leaves exactly 0 and passes.
    if (!drawsOnUncleared || !(RoundAmount(availableAfter, 2) < 0)) return false;
    if (doc.UserRights.TRUST_FLAG & kDrawUnclearedRight) {
        CString question = kUnclearedFundsMessage;
        question += kind == UnclearedDraw::Journal ? kJournalUnclearedQuestion : kDrawUnclearedQuestion;
        return ShowMessageBox(question, MB_YESNO) != IDYES;
    }
    ShowMessageBox(kUnclearedFundsMessage, MB_OK);
    return true;
}

bool CanAddClearanceType(const ClearanceList& list) { return list.size() < size_t(kMaxClearanceTypes); }

bool AddClearanceType(ClearanceList& list, const CString& name, int days, bool bank) {
    if (!CanAddClearanceType(list)) return false;
    int next = 0;
    for (const auto& entry : list) next = std::max(next, entry->type + 1);
    auto row = std::make_unique<CClearanceArray>();
    row->name = name;
    row->days = days;
    row->type = next;
    row->bank = bank ? 1 : 0;
    list.push_back(std::move(row));
    return true;
}

bool EditClearanceType(ClearanceList& list, int position, const CString& name, int days, bool bank) {
    if (position < 0 || size_t(position) >= list.size()) return false;
    CClearanceArray& entry = *list[size_t(position)];
    if (position != 1 && name != entry.name) return false;
    entry.name = name;
    // cutOff keeps the value worked out from the old days until ComputeCutOffs runs again.
    entry.days = days;
    entry.bank = bank ? 1 : 0;
    return true;
}

}  // namespace trust
