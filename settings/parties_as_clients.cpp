// Adding sellers and buyers as clients: see parties_as_clients.h.
#include "settings/parties_as_clients.h"

#include "core/progress.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/user_message.h"
#include "platform/xbase/xbase.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace {

constexpr int kCompanyTable = 0;
constexpr int kPurchTable = 32;
constexpr int kVendorTable = 39;
constexpr int kLocalAuthorityTable = 103;
constexpr int kClientsTable = 104;
constexpr int kCompanyCodeIndex = 1;
constexpr int kAuthorityCodeIndex = 50;
constexpr int kClientsCodeIndex = 52;
constexpr int kClientsNameIndex = 53;
constexpr int kNoCodesAfter = 26 * 1000;  // Z999 is the last

// The key text padded (or cut) to the width of the table's field, so a seek matches it whole.
CString Padded(DATA4* t, const char* field, const CString& text) {
    // Without such a field the key keeps the length of the text and is neither padded nor cut.
    FIELD4* f = FindField(t, field);
    const int width = f ? int(f4len(f)) : text.GetLength();
    CString key = text.Left(width);
    while (key.GetLength() < width) key += ' ';
    return key;
}

// A live record whose `field` (the selected tag's key) holds `text`, ignoring trailing blanks.
bool LiveRecordHolds(DATA4* t, const char* field, const CString& text) {
    // d4seek reports success only for a match; when it stops at a later key instead, no record
    // holds the text.
    if (d4seek(t, Padded(t, field, text)) != r4success) return false;
    for (; !d4eof(t); d4skip(t, 1)) {
        // Records with equal keys stand together in the tag's order, so the walk passes deleted
        // ones and ends at the first different text.
        if (FieldTextTrimmed(t, field) != text) return false;
        if (!d4deleted(t)) return true;
    }
    return false;
}

// 1005 becomes "B005": 1005 / 1000 moves one letter on from A, and the remainder 5 is padded to
// three digits. The number must lie from 0 to 25999, or the letter leaves A to Z.
CString CodeOf(int n) {
    CString code;
    code.Format("%c%03d", 'A' + n / 1000, n % 1000);
    return code;
}

}  // namespace

// The reverse of CodeOf: "B005" gives 1 x 1000 + 5 = 1005. Reading stops at the first character
// that is no digit, so the trailing blanks of a table field do no harm.
int ClientCodeNumber(const char* code) {
    if (!code || code[0] < 'A' || code[0] > 'Z') return -1;
    int number = 0;
    for (const char* p = code + 1; *p >= '0' && *p <= '9'; ++p) number = number * 10 + (*p - '0');
    return (code[0] - 'A') * 1000 + number;
}

int AddPartiesAsClients(CSettlementDoc& doc) {
    if (ShowMessageBox("Do You Want To AUTOMATICALLY Add All The Vendors & Purchasers as Clients", MB_YESNO) != IDYES)
        return 0;
    if (ShowMessageBox("PLEASE HAVE ALL YOUR CONVEYANCERS EXIT NORVA.", MB_YESNO) != IDYES) return 0;

    TableHandle purch, vendor, clients, company, authority;
    if (OpenTable(doc, purch.Slot(), kPurchTable, 0) != 1 || OpenTable(doc, vendor.Slot(), kVendorTable, 0) != 1 ||
        !OpenIndexedTable(doc, clients, kClientsTable, {kClientsCodeIndex, kClientsNameIndex}) ||
        !OpenIndexedTable(doc, company, kCompanyTable, {kCompanyCodeIndex}) ||
        !OpenIndexedTable(doc, authority, kLocalAuthorityTable, {kAuthorityCodeIndex}))
        return 0;
    DATA4* c = clients.get();
    // Held for the whole run, so no other station adds a client with one of these codes.
    if (d4lockAll(c) != 0) {
        // CodeBase keeps its error code until it is reset, and later calls on the same engine
        // would fail because of it.
        error4set(doc.m_engine, 0);
        ShowMessageBox("Error Locking Company File");
        return 0;
    }

    // With no usable code in the table the first new client gets number 0, A000.
    int highest = -1;
    // The scan goes by record number and needs no index order.
    d4tagSelect(c, nullptr);
    for (long r = 1; r <= d4recCount(c); ++r) {
        if (d4go(c, r) != 0 || d4deleted(c)) continue;
        highest = std::max(highest, ClientCodeNumber(FieldText(c, "CODE")));
    }
    // From here on LiveRecordHolds seeks clients by name, which needs this tag selected. A client
    // added in this run is found too, so a name shared by a vendor and a purchaser is added once.
    d4tagSelect(c, d4tag(c, "NAME_TAG"));

    std::unique_ptr<ProgressSink> progress = OpenProgress("Updating Company Databases");
    if (progress) {
        progress->SetText("Processing Vendor and Purchaser File");
        progress->SetRange(0, int(d4recCount(vendor.get()) + d4recCount(purch.get())));
    }
    int added = 0;
    bool exhausted = false;
    for (DATA4* parties : {vendor.get(), purch.get()}) {
        for (long r = 1; !exhausted && r <= d4recCount(parties); ++r) {
            // Stepped before the row is judged, because the range counts deleted and unflagged
            // rows as well.
            if (progress) progress->StepIt();
            if (d4go(parties, r) != 0 || d4deleted(parties) || !FieldTrue(parties, "FLAG")) continue;
            const CString name = FieldTextTrimmed(parties, "NAME");
            if (name.IsEmpty() || LiveRecordHolds(c, "NAME", name)) continue;

            // Numbering goes on from the highest client code and does not fill gaps below it. With
            // A004 the highest and A005 held by a company, the next client gets A006.
            int n = highest + 1;
            while (n < kNoCodesAfter &&
                   (LiveRecordHolds(company.get(), "CODE", CodeOf(n)) || LiveRecordHolds(authority.get(), "CODE", CodeOf(n))))
                ++n;
            if (n >= kNoCodesAfter) {
                ShowMessageBox("There are no client codes left for Z999");
                // The break leaves only the current table; this flag also keeps the purchasers
                // from being started after the vendors.
                exhausted = true;
                break;
            }
            // A failed start leaves the table on its current client: nothing may be written then.
            if (AppendStartChecked(c, 0) != 0) {
                error4set(doc.m_engine, 0);
                continue;
            }
            // Clears what the record buffer still holds, so that fields not set below do not carry
            // over the values of another client.
            d4blank(c);
            SetFieldText(c, "CODE", CodeOf(n));
            SetFieldText(c, "NAME", FieldText(parties, "NAME"));
            SetFieldText(c, "CLASS", "C");
            SetFieldText(c, "ABN", FieldText(parties, "ABN"));
            SetFieldText(c, "ACN", FieldText(parties, "COMPACN"));
            SetFieldText(c, "GREETING", "");
            // The two flags are opposites: a party marked as a company becomes a client that is
            // not an individual.
            SetFieldTrue(c, "INDIVIFLAG", !FieldTrue(parties, "COMPFLAG"));
            SetFieldTrue(c, "CLIENTFLAG", true);
            SetFieldText(c, "ADD1", FieldText(parties, "B_ADD1"));
            SetFieldText(c, "ADD2", FieldText(parties, "B_ADD2"));
            SetFieldText(c, "ADD3", FieldText(parties, "B_ADD3"));
            SetFieldText(c, "TEL", FieldText(parties, "TELBUSI"));
            SetFieldText(c, "FAX", FieldText(parties, "TELFAX"));
            SetFieldTrue(c, "NOMAILFLAG", false);
            SetFieldText(c, "TELMOBI", FieldText(parties, "TELMOBI"));
            SetFieldText(c, "NOTES", "");
            SetFieldDouble(c, "FEES_REQ", 0);
            SetFieldText(c, "FEES_REQC", "N");
            SetFieldTrue(c, "FEES_REQYN", false);
            // The number and the count move on only after a successful append, so after a failure
            // the next party is offered the same code.
            if (AppendRecordChecked(c) != 0) {
                error4set(doc.m_engine, 0);
                continue;
            }
            highest = n;
            ++added;
        }
    }
    d4unlock(c);
    return added;
}
