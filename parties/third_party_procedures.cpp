// The record procedures of the third-party tables: see third_party_procedures.h.
#include "parties/third_party_procedures.h"

#include "core/db_connection.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace parties {

namespace {

constexpr int kLastClientNumber = 999;

CString Format1(const char* format, const CString& value) {
    CString text;
    text.Format(format, static_cast<const char*>(value));
    return text;
}

CString ClientCode(const CString& prefix, int number) {
    CString code;
    code.Format("%s%03d", static_cast<const char*>(prefix), number);
    return code;
}

// The number after a code's first three characters, as far as digits go.
int CodeNumber(const CString& code) {
    int number = 0;
    for (int i = 3; i < code.GetLength() && std::isdigit(static_cast<unsigned char>(code.GetAt(i))); ++i)
        number = number * 10 + (code.GetAt(i) - '0');
    return number;
}

// A failed step leaves the engine's error set, which would refuse every later write of the
// session: it has been reported, so it is cleared.
void ClearEngineError(CSettlementDoc& doc) {
    if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
}

// Whether a table standing on its CODE index holds the padded code.
enum class Held { No, Live, Deleted, Unknown };
Held SeekHeld(DATA4* table, const CString& padded) {
    const int rc = d4seek(table, padded);
    if (rc < 0) return Held::Unknown;
    if (rc != r4success) return Held::No;
    return d4deleted(table) ? Held::Deleted : Held::Live;
}

// The tables other than the mode's own, in the order they are asked.
std::vector<int> OtherTables(const CString& mode) {
    if (mode.IsEmpty()) return {103, 104};
    if (mode == kAuthorityMode) return {kCompanyTable, 104};
    if (mode == kClientMode) return {kCompanyTable, 103};
    return {};
}

// The rows of a buyer or seller table that name the client in CLIENTCODE and are not
// deleted. The code is padded to the field, so "SMI00" never finds SMI001.
std::vector<long> RowsNamingClient(DATA4* parties, const CString& clientCode) {
    std::vector<long> rows;
    FIELD4* field = FindField(parties, "CLIENTCODE");
    if (!field) return rows;
    CString padded;
    padded.Format("%-*s", int(f4len(field)), static_cast<const char*>(clientCode));
    const std::string query = "CLIENTCODE = " + xbase::quoteLiteral(padded.str()) + " .AND. .NOT. DELETED()";
    RELATE4* relation = relate4init(parties);
    if (!relation) return rows;
    if (relate4querySet(relation, query.c_str()) == 0)
        for (int rc = relate4top(relation); rc == r4success; rc = relate4skip(relation, 1)) rows.push_back(d4recNo(parties));
    relate4free(relation, 0);
    return rows;
}

// Of those rows, the ones whose file is unsettled: booked for today or later, or not booked,
// and not cancelled. A row whose file has no conditions record is passed over.
std::vector<long> UnsettledRows(DATA4* parties, DATA4* conds, const CString& clientCode, const CString& today) {
    std::vector<long> unsettled;
    for (long row : RowsNamingClient(parties, clientCode)) {
        if (d4go(parties, row) != 0) continue;
        if (d4seek(conds, FieldText(parties, "REFNUM")) != r4success) continue;
        const CString booked = FieldTextTrimmed(conds, "DATEASET");
        if ((booked.IsEmpty() || booked.Compare(today) >= 0) && FieldTextTrimmed(conds, "DATECANC").IsEmpty())
            unsettled.push_back(row);
    }
    return unsettled;
}

// Copies the client's details into each row it can reach and lock; the number written.
int CopyClientInto(CSettlementDoc& doc, DATA4* parties, const std::vector<long>& rows, const ThirdPartyRecord& c) {
    int updated = 0;
    for (long row : rows) {
        if (d4go(parties, row) != 0 || d4lock(parties, row) != 0) {
            ClearEngineError(doc);
            continue;
        }
        SetFieldText(parties, "NAME", c.name);
        SetFieldText(parties, "GREETING", c.greeting);
        SetFieldText(parties, "SENDNAME", c.postalName);
        SetFieldText(parties, "B_ADD1", c.postal[0]);
        SetFieldText(parties, "B_ADD2", c.postal[1]);
        SetFieldText(parties, "B_ADD3", c.postal[2]);
        SetFieldText(parties, "B_TELHOME", c.tel);
        SetFieldText(parties, "TELFAX", c.fax);
        SetFieldText(parties, "TELBUSI", c.businessPhone);
        SetFieldTrue(parties, "COMPFLAG", !c.isIndividual);
        SetFieldText(parties, "COMPACN", c.acn);
        SetFieldText(parties, "EMAIL", c.email);
        SetFieldText(parties, "ABN", c.abn);
        SetFieldText(parties, "TELMOBI", c.mobile);
        SetFieldInt(parties, "COMPTYPE", c.companyType);
        if (d4unlock(parties) == 0) ++updated;
        else ClearEngineError(doc);
    }
    return updated;
}

// True when a live buyer or seller row names the client, or when that cannot be told.
bool ClientNamedInFiles(CSettlementDoc& doc, const CString& clientCode) {
    for (int number : {kPurchTable, kVendorTable}) {
        TableHandle table;
        if (OpenTable(doc, table.Slot(), number, 0) != 1) return true;
        if (!RowsNamingClient(table.get(), clientCode).empty()) return true;
    }
    return false;
}

// Restores the connection's lock attempts when the delete ends.
class LockAttempts {
public:
    LockAttempts(CODE4* c4, int attempts) : m_c4(c4), m_saved(c4 ? c4->lockAttempts : 0) {
        if (m_c4) m_c4->lockAttempts = attempts;
    }
    ~LockAttempts() {
        if (m_c4) m_c4->lockAttempts = m_saved;
    }
    LockAttempts(const LockAttempts&) = delete;
    LockAttempts& operator=(const LockAttempts&) = delete;

private:
    CODE4* m_c4;
    int m_saved;
};

}  // namespace

long WriteNewThirdParty(CSettlementDoc& doc, DATA4* t, ThirdPartyRecord& values) {
    bool appending = false;
    if (d4seek(t, PadCode(kDeletedCode)) == r4success) {
        // The deleted record's place is reused, none of its old values.
        d4recall(t);
        d4blank(t);
    } else {
        // Nothing is written when the append cannot start: the values would land on the
        // record the table happens to stand on.
        if (AppendStartChecked(t, 0) != 0) {
            ClearEngineError(doc);
            return 0;
        }
        d4blank(t);
        appending = true;
    }
    SaveRecord(doc, t, values);
    const int rc = appending ? AppendRecordChecked(t) : d4flush(t);
    if (rc != 0) {
        if (!appending) ShowEngineError(rc, "flush");
        ClearEngineError(doc);
        d4changed(t, 0);
        return 0;
    }
    return d4recNo(t);
}

bool OpenThirdPartyTable(CSettlementDoc& doc, const CString& mode, TableHandle& table) {
    const int number = ThirdPartyTableOf(mode);
    return number >= 0 && OpenIndexedTable(doc, table, number, ThirdPartyIndexRowsOf(mode));
}

CString ClientCodePrefix(const CString& name) {
    CString kept;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char c = char(std::toupper(static_cast<unsigned char>(name.GetAt(i))));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) kept += c;
    }
    CString prefix = (kept + "000").Left(3);
    return prefix;
}

CString NextClientCode(DATA4* clients, const CString& name) {
    const CString prefix = ClientCodePrefix(name);
    int largest = 0;
    for (int rc = d4seek(clients, prefix); rc == r4success || rc == r4after; rc = d4skip(clients, 1)) {
        if (d4eof(clients)) break;
        const CString code = FieldText(clients, "CODE");
        if (code.Left(3) != prefix) break;
        largest = std::max(largest, CodeNumber(code));
    }
    if (largest >= kLastClientNumber) return CString();
    return ClientCode(prefix, largest + 1);
}

CodeCheck CodeUsedElsewhere(CSettlementDoc& doc, const CString& mode, const CString& code, DATA4* own) {
    CodeCheck check;
    const std::vector<int> others = OtherTables(mode);
    if (others.size() != 2) return check;
    TableHandle first, second;
    if (!OpenIndexedTable(doc, first, others[0], {CodeIndexRowOfTable(others[0])}) ||
        !OpenIndexedTable(doc, second, others[1], {CodeIndexRowOfTable(others[1])}))
        return check;
    check.checked = true;
    CString candidate = code;
    for (;;) {
        const CString padded = PadCode(candidate);
        check.code = padded;
        // A record of the first table counts even when marked deleted.
        const Held inFirst = SeekHeld(first.get(), padded);
        const Held inSecond = inFirst == Held::No ? SeekHeld(second.get(), padded) : Held::No;
        const Held inOwn = mode == kClientMode ? SeekHeld(own, padded) : Held::No;
        if (inFirst == Held::Unknown || inSecond == Held::Unknown || inOwn == Held::Unknown) {
            ClearEngineError(doc);
            check.checked = false;
            return check;
        }
        check.taken = inFirst != Held::No || inSecond == Held::Live;
        check.tableName = ThirdPartyTableName(inFirst != Held::No ? others[0] : others[1]);
        if (mode != kClientMode) return check;
        if (!check.taken && inOwn != Held::Live) return check;
        const int next = CodeNumber(candidate) + 1;
        if (next > kLastClientNumber) {
            check.taken = false;
            check.exhausted = true;
            return check;
        }
        candidate = ClientCode(candidate.Left(3), next);
    }
}

SaveResult SaveNewThirdParty(CSettlementDoc& doc, const CString& mode, ThirdPartyRecord& values,
                             const EditAgain& editAgain) {
    for (;;) {
        ConnectDatabaseServer(doc);
        TableHandle table;
        if (!OpenThirdPartyTable(doc, mode, table)) return {};
        DATA4* t = table.get();
        // The code is made or tested only once the table is ours, so that no other station
        // can store the same code between the test and the write.
        if (d4lockAll(t) != 0) {
            ClearEngineError(doc);
            ShowMessageBox("Error Locking Company File");
            return {};
        }

        CString refusal;
        if (mode == kClientMode) {
            const CString first = NextClientCode(t, values.name);
            CodeCheck check;
            if (!first.IsEmpty()) {
                check = CodeUsedElsewhere(doc, mode, first, t);
                if (!check.checked) return {};
            }
            if (first.IsEmpty() || check.exhausted)
                refusal = Format1("There are no client codes left for %s", ClientCodePrefix(values.name));
            else
                values.code = check.code;
        } else {
            const CString padded = PadCode(values.code);
            const CodeCheck check = CodeUsedElsewhere(doc, mode, padded, t);
            const Held inOwn = check.checked ? SeekHeld(t, padded) : Held::Unknown;
            if (inOwn == Held::Unknown) {
                ClearEngineError(doc);
                return {};
            }
            if (check.taken)
                refusal = Format1(mode.IsEmpty() ? "This Company Code Already Exists in the %s File.\n\rTry Again"
                                                 : "This Local Authority Code Already Exists in the %s File.\n\rTry Again",
                                  check.tableName);
            else if (inOwn == Held::Live)
                refusal = mode.IsEmpty() ? "This Company Code Already Exists.\n\rTry Again"
                                         : "This Local Authority Code Already Exists.\n\rTry Again";
        }

        if (refusal.IsEmpty()) {
            SaveResult result;
            result.recordNumber = WriteNewThirdParty(doc, t, values);
            result.saved = result.recordNumber > 0;
            // The client is written at the unlock: saved only once it has gone down.
            if (UnlockAfterWrite(t, !result.saved) != 0) return {};
            return result;
        }

        d4unlock(t);
        table.Close();
        ShowMessageBox(refusal);
        if (!editAgain || !editAgain(values)) return {};
    }
}

SaveResult UpdateThirdParty(CSettlementDoc& doc, const CString& mode, long recordNumber, ThirdPartyRecord& values) {
    TableHandle table;
    if (!OpenThirdPartyTable(doc, mode, table)) return {};
    DATA4* t = table.get();
    if (GoRecordChecked(t, recordNumber) != 0 || d4lock(t, recordNumber) != 0) {
        ClearEngineError(doc);
        ShowMessageBox("Error Locking Company File");
        return {};
    }
    // Another station may have deleted the record, or reused its place, since it was loaded.
    if (d4go(t, recordNumber) != 0 || d4deleted(t) || FieldText(t, "CODE") != PadCode(values.code)) {
        ClearEngineError(doc);
        d4unlock(t);
        ShowMessageBox("This record has been deleted or replaced by another user. Nothing was saved.");
        return {};
    }
    SaveRecord(doc, t, values);
    if (const int rc = d4unlock(t); rc != 0) {
        ShowEngineError(rc, "unlock");
        ClearEngineError(doc);
        return {};
    }
    SaveResult result;
    result.saved = true;
    result.recordNumber = recordNumber;
    if (mode == kClientMode) {
        UpdateClientParties(doc, values);
        if (d4go(t, recordNumber) == 0) result.civDate = FieldTextTrimmed(t, "CIVDATE");
        ClearEngineError(doc);
    }
    return result;
}

bool DeleteThirdParty(CSettlementDoc& doc, const CString& mode, const CString& code) {
    ConnectDatabaseServer(doc);
    CODE4* c4 = doc.m_engine;
    code4lockClear(c4);
    LockAttempts attempts(c4, 2);
    TableHandle table;
    if (!OpenThirdPartyTable(doc, mode, table)) return false;
    DATA4* t = table.get();
    d4lockAddAll(t);
    if (code4lock(c4) != 0) {
        code4lockClear(c4);
        ClearEngineError(doc);
        ShowMessageBox("Unable to Lock company files as it is in use. Delete Aborted");
        return false;
    }
    bool deleted = false;
    CString trimmed = code;
    trimmed.TrimRight();
    if (!trimmed.IsEmpty() && SeekHeld(t, PadCode(trimmed)) == Held::Live) {
        // A client's code is handed out again once deleted: while files name the client,
        // they would come to name whoever gets the code next.
        if (mode == kClientMode && ClientNamedInFiles(doc, PadCode(trimmed))) {
            ShowMessageBox("This client is still named in settlement files and cannot be deleted.");
        } else {
            SetFieldText(t, "CODE", kDeletedCode);
            SetFieldText(t, "NAME", "");
            SetFieldText(t, "CLASS", "");
            d4delete(t);
            deleted = true;
        }
    }
    if (d4unlock(t) != 0) {
        ClearEngineError(doc);
        deleted = false;
    }
    return deleted;
}

int UpdateClientParties(CSettlementDoc& doc, const ThirdPartyRecord& client) {
    TableHandle purch, conds, vendor;
    if (!OpenIndexedTable(doc, purch, kPurchTable, {13}) || !OpenIndexedTable(doc, conds, kCondsTable, {10}) ||
        !OpenIndexedTable(doc, vendor, kVendorTable, {20}))
        return 0;
    char today[9] = {};
    date4today(today);
    const CString code = PadCode(TrimBoth(client.code));
    const std::vector<long> buyers = UnsettledRows(purch.get(), conds.get(), code, today);
    const std::vector<long> sellers = UnsettledRows(vendor.get(), conds.get(), code, today);
    const int rows = int(buyers.size() + sellers.size());
    if (rows == 0) return 0;
    CString question;
    question.Format("There are %d unsettled files for this Client that I can update with this information. "
                    "Do you want me to update these ?.",
                    rows);
    if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    const int updated = CopyClientInto(doc, vendor.get(), sellers, client) + CopyClientInto(doc, purch.get(), buyers, client);
    purch.Close();
    conds.Close();
    vendor.Close();
    if (updated > 0) {
        CString done;
        done.Format("There were %d clients updated with these new details", updated);
        ShowMessageBox(done);
    }
    return updated;
}

}  // namespace parties
